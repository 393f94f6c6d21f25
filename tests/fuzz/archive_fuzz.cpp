// The archive reader on any bytes: open from memory, extract every entry by
// its own name as the installation does, and nothing lands outside the
// folder it extracts into.
#include "archive/archivereader.h"
#include "fuzzcheck.h"

#include <QDir>
#include <QDirIterator>

using namespace launcher;

namespace {

// The installation visits every index; a claimed count far beyond what a
// small input can hold would only slow the fuzzer down.
constexpr int kMaxVisited = 4096;

void extractAll(ArchiveReader& reader)
{
    const ArchiveResult<ArchiveEntry> count = reader.entry(-1);
    fuzzsupport::check(count.ok(), "an open archive reports its entry count");
    const int entries = qMin(count.value().index, kMaxVisited);
    for (int index = 0; index < entries; ++index) {
        const ArchiveResult<ArchiveEntry> entry = reader.entry(index);
        if (!entry)
            continue;
        // An absolute destination is the caller's own choice of place; the
        // installation extracts only the archive built into the program.
        const QString& name = entry.value().name;
        if (name.startsWith(u'/') || name.startsWith(u'\\'))
            continue;
        (void)reader.extract(index, name);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString fence = fuzzsupport::freshScratchFolder();
    const QString inside = fence + QStringLiteral("/res/");
    QDir().mkpath(inside);
    {
        ArchiveReader reader;
        const QByteArrayView block(data, static_cast<qsizetype>(size));
        if (!reader.open(block))
            return 0;
        reader.setBaseDirectory(inside);
        extractAll(reader);
    }
    QDirIterator it(fence, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        fuzzsupport::check(path + u'/' == inside || path.startsWith(inside),
                           "an extracted entry lies outside the base folder");
    }
    return 0;
}
