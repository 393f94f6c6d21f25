// The INI document: after a write of [S] K=V, reading K gives V as the
// settings file reads it (trimmed, cut to 259 characters) and every other
// line keeps its bytes; a refused write leaves the document untouched.
//
// Input: section NUL key NUL value NUL document bytes.
#include "fuzzcheck.h"
#include "settings/inidocument.h"
#include "settings/settingsfile.h"

#include <QList>

using namespace launcher;

namespace {

QList<QByteArray> linesOf(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype newline = bytes.indexOf('\n', start);
        const qsizetype end = newline < 0 ? bytes.size() : newline + 1;
        lines << bytes.mid(start, end - start);
        start = end;
    }
    return lines;
}

bool sameLine(const QByteArray& now, const QByteArray& old)
{
    return now == old || (!old.endsWith('\n') && now == old + "\r\n");
}

// Apart from one stretch, the old lines are in the new document as they
// were (a line that had no line end may have gained one); the stretch
// replaced at most one old line (the key's) with at most two (a section and
// its key).
bool othersKeptTheirBytes(const QByteArray& before, const QByteArray& after)
{
    const QList<QByteArray> old = linesOf(before);
    const QList<QByteArray> now = linesOf(after);
    qsizetype head = 0;
    while (head < old.size() && head < now.size() && sameLine(now[head], old[head]))
        ++head;
    qsizetype tail = 0;
    while (tail < old.size() - head && tail < now.size() - head &&
           sameLine(now[now.size() - 1 - tail], old[old.size() - 1 - tail]))
        ++tail;
    return old.size() - head - tail <= 1 && now.size() - head - tail <= 2;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> parts = input.split('\0');
    if (parts.size() < 4)
        return 0;
    const QString section = QString::fromUtf8(parts[0]);
    const QString key = QString::fromUtf8(parts[1]);
    const QString value = QString::fromUtf8(parts[2]);
    const QByteArray before = input.mid(parts[0].size() + parts[1].size() + parts[2].size() + 3);
    IniDocument document(before);
    fuzzsupport::check(document.toBytes() == before, "a document keeps its bytes when read");
    if (!document.setValue(section, key, value)) {
        fuzzsupport::check(document.toBytes() == before, "a refused write changes nothing");
        return 0;
    }
    const std::optional<QString> read = document.value(section, key);
    fuzzsupport::check(read.has_value(), "a written key is found again");
    fuzzsupport::check(read->left(kSettingValueLimit) == value.trimmed().left(kSettingValueLimit),
                       "a written value reads back");
    fuzzsupport::check(othersKeptTheirBytes(before, document.toBytes()),
                       "a write keeps every other line's bytes");
    return 0;
}
