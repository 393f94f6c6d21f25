/*
 * Finds a process tree by reading every /proc/<pid>/stat for parent pids and walking down from the
 * root. It sums memory from each member's smaps_rollup, breaks one process's smaps down by
 * mapping, and kills the tree. Each call re-reads /proc, so members that appeared or exited since
 * the last call are counted as they are now.
 */
#include "processtree.h"

#include "support/processrunner.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <utility>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readProc(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fields of /proc/<pid>/stat after the name, which may hold blanks.
QList<QByteArray> statFields(pid_t pid)
{
    const QByteArray text = readProc(QStringLiteral("/proc/%1/stat").arg(pid));
    // The name sits in parentheses and may hold ')' itself, so the last ')' is used; +2 skips ")
    // ", leaving the state as field 0 and the parent pid as field 1. An unreadable file yields a
    // single empty field.
    return text.mid(text.lastIndexOf(')') + 2).split(' ');
}

QHash<pid_t, pid_t> parentsOfAll()
{
    QHash<pid_t, pid_t> parents;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        // Non-numeric entries such as "self" convert to 0 and are skipped.
        const pid_t pid = entry.toInt();
        const QList<QByteArray> fields = pid > 0 ? statFields(pid) : QList<QByteArray>();
        // Processes that vanished between the listing and the read give fewer than two fields and
        // are left out.
        if (fields.size() > 1)
            parents.insert(pid, fields[1].toInt());
    }
    return parents;
}

// "Pss:   1234 kB" -> {"Pss", 1234}; nothing for other lines.
std::optional<std::pair<QByteArray, qint64>> kibField(const QByteArray& line)
{
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || !line.endsWith(" kB"))
        return std::nullopt;
    bool ok = false;
    // chopped(3) removes " kB" before the number is read.
    const qint64 value = line.mid(colon + 1).chopped(3).trimmed().toLongLong(&ok);
    return ok ? std::optional(std::pair(line.left(colon), value)) : std::nullopt;
}

QHash<QByteArray, qint64> rollupOf(pid_t pid)
{
    QHash<QByteArray, qint64> fields;
    const QByteArray rollup = readProc(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    for (const QByteArray& line : rollup.split('\n')) {
        if (const auto field = kibField(line))
            fields.insert(field->first, field->second);
    }
    return fields;
}

qint64 pssKiBOf(pid_t pid)
{
    // A missing "Pss" line, as for a process that has ended, counts as 0.
    return rollupOf(pid).value("Pss");
}

QString mib(qint64 kib)
{
    return QString::number(static_cast<double>(kib) / 1024.0, 'f', 1);
}

struct Mapping
{
    QString name;
    qint64 pss = 0;
    qint64 privateKiB = 0;
    qint64 size = 0;
};

// The mappings of /proc/<pid>/smaps, file mappings summed by path.
QList<Mapping> mappingsOf(pid_t pid)
{
    // Matches only the address-range lines that start each mapping; the field lines below begin
    // with a name, not hex digits.
    static const QRegularExpression header(
        QStringLiteral("^[0-9a-f]+-[0-9a-f]+ \\S+ \\S+ \\S+ \\S+\\s*(.*)$"));
    QList<Mapping> anonymous;
    QMap<QString, Mapping> files;
    Mapping* current = nullptr;
    const QByteArray smaps = readProc(QStringLiteral("/proc/%1/smaps").arg(pid));
    for (const QByteArray& line : smaps.split('\n')) {
        const QRegularExpressionMatch match = header.match(QString::fromUtf8(line));
        if (match.hasMatch()) {
            const QString path = match.captured(1);
            const bool file = path.startsWith(u'/');
            // File mappings with the same path share one entry; each anonymous mapping gets its
            // own, named by its address range and any bracketed label such as [heap].
            current = file ? &files[path] : &anonymous.emplaceBack();
            current->name = file ? path
                                 : QStringLiteral("[anonymous] ") +
                                       QString::fromUtf8(line.left(line.indexOf(' ')));
            if (!file && !path.isEmpty())
                current->name += u' ' + path;
            continue;
        }
        const auto field = kibField(line);
        // Field lines before the first header, or lines without a kB value, are ignored.
        if (!current || !field)
            continue;
        if (field->first == "Pss")
            current->pss += field->second;
        else if (field->first == "Private_Clean" || field->first == "Private_Dirty")
            current->privateKiB += field->second;
        else if (field->first == "Size")
            current->size += field->second;
    }
    QList<Mapping> all = files.values();
    all += anonymous;
    return all;
}

bool exists(pid_t pid)
{
    return QFile::exists(QStringLiteral("/proc/%1").arg(pid));
}

} // namespace

QList<pid_t> ProcessTree::members() const
{
    const QHash<pid_t, pid_t> parents = parentsOfAll();
    QList<pid_t> found;
    if (parents.contains(m_root))
        found.append(m_root);
    // Breadth-first: found grows while it is walked, so children of newly found members are picked
    // up too. The contains test keeps each pid once.
    for (qsizetype i = 0; i < found.size(); ++i) {
        for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
            if (it.value() == found[i] && !found.contains(it.key()))
                found.append(it.key());
        }
    }
    return found;
}

qint64 ProcessTree::pssKiB() const
{
    qint64 total = 0;
    for (const pid_t pid : members())
        total += pssKiBOf(pid);
    return total;
}

qint64 ProcessTree::anonymousPssKiB() const
{
    qint64 total = 0;
    for (const pid_t pid : members())
        total += rollupOf(pid).value("Pss_Anon");
    return total;
}

QString ProcessTree::describe() const
{
    QString text;
    for (const pid_t pid : members()) {
        const QByteArray command =
            readProc(QStringLiteral("/proc/%1/cmdline").arg(pid)).replace('\0', ' ');
        const QHash<QByteArray, qint64> r = rollupOf(pid);
        text +=
            QStringLiteral("  %1 %2 MiB (anon %3, file %4, shmem %5; private %6, rss %7) %8\n")
                .arg(pid)
                .arg(mib(r.value("Pss")), 6)
                .arg(mib(r.value("Pss_Anon")), mib(r.value("Pss_File")), mib(r.value("Pss_Shmem")),
                     mib(r.value("Private_Clean") + r.value("Private_Dirty")), mib(r.value("Rss")),
                     QString::fromUtf8(command.left(160)));
    }
    return text;
}

QString ProcessTree::largestMappings(pid_t pid, int count)
{
    QList<Mapping> all = mappingsOf(pid);
    qint64 anonymousPss = 0;
    qint64 anonymousPrivate = 0;
    for (const Mapping& m : all) {
        if (!m.name.startsWith(u'/')) {
            anonymousPss += m.pss;
            anonymousPrivate += m.privateKiB;
        }
    }
    // Sorted by PSS, largest first, so mid(0, count) keeps the top count entries, or all of them
    // when there are fewer.
    std::sort(all.begin(), all.end(),
              [](const Mapping& a, const Mapping& b) { return a.pss > b.pss; });
    QString text = QStringLiteral("  all anonymous mappings: PSS %1 MiB, private %2 MiB\n")
                       .arg(mib(anonymousPss), mib(anonymousPrivate));
    for (const Mapping& m : all.mid(0, count)) {
        text += QStringLiteral("  %1 MiB PSS, %2 MiB private, %3 MiB mapped: %4\n")
                    .arg(mib(m.pss), 6)
                    .arg(mib(m.privateKiB), 6)
                    .arg(mib(m.size), 6)
                    .arg(m.name);
    }
    return text;
}

void ProcessTree::kill() const
{
    // The members are listed once, before any signal, so the wait below checks exactly the
    // processes that were killed. It gives up after 30 s.
    const QList<pid_t> all = members();
    for (const pid_t pid : all)
        ::kill(pid, SIGKILL);
    testsupport::waitFor(
        [&] {
            bool gone = true;
            for (const pid_t pid : all) {
                // Reaps our own children; the others go with their parent.
                ::waitpid(pid, nullptr, WNOHANG);
                gone = gone && !exists(pid);
            }
            return gone;
        },
        30000);
}

qint64 ProcessTree::voluntarySwitches(pid_t pid)
{
    qint64 total = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray status = readProc(tasks + u'/' + task + QStringLiteral("/status"));
        for (const QByteArray& line : status.split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                total += line.mid(24).trimmed().toLongLong();
        }
    }
    return total;
}

double ProcessTree::cpuMs(pid_t pid)
{
    // utime and stime are the 14th and 15th fields, in clock ticks.
    const QList<QByteArray> fields = statFields(pid);
    // A process that is gone yields too few fields and reports 0.
    if (fields.size() < 13)
        return 0;
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    // Clock ticks to milliseconds: 250 ticks at 100 per second is 2500 ms.
    return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}
