/*
 * Takes repeated readings of a process tree. Each read() sums the members' PSS and private memory
 * and appends one line per member to the log. m_seen keeps every pid ever met with its first and
 * last CPU time and private memory, so CPU used by members that have ended still counts.
 * mostGrown() then picks out the member whose private memory rose the most.
 */
#include "treewatch.h"

#include "beaconboard.h"
#include "processtree.h"

#include <QFile>

namespace {

struct Rollup
{
    qint64 pssKiB = 0;
    qint64 privateKiB = 0;
};

Rollup rollupOf(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    Rollup rollup;
    if (!file.open(QIODevice::ReadOnly))
        return rollup;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Takes the first word after the colon: "Pss:  1234 kB" gives 1234. The colon in the
        // tested prefixes keeps "Pss_Anon:" and the like out.
        const qint64 kiB =
            line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
        if (line.startsWith("Pss:"))
            rollup.pssKiB = kiB;
        else if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
            rollup.privateKiB += kiB;
    }
    return rollup;
}

QString nameOf(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Chromium writes its arguments back as one string with blanks.
    const QList<QByteArray> words = file.readAll().replace('\0', ' ').split(' ');
    // The base name of the first word, followed by each --type value, so that helpers of one
    // program can be told apart in the log.
    QString name = QString::fromUtf8(words.value(0)).section(u'/', -1);
    // The engine's and chromium's helpers differ only in their --type.
    for (const QByteArray& word : words) {
        if (word.startsWith("--type="))
            name += u' ' + QString::fromUtf8(word.mid(7));
    }
    return name;
}

} // namespace

TreeWatch::TreeWatch(pid_t root, QString logFile) : m_root(root), m_logFile(std::move(logFile))
{
    // Each watch starts its log afresh, because read() only appends.
    QFile::remove(m_logFile);
}

bool TreeWatch::read()
{
    const QList<pid_t> members = ProcessTree(m_root).members();
    if (members.isEmpty())
        return false;
    const bool first = m_readings.empty();
    Reading reading;
    reading.atMs = BeaconBoard::nowMs();
    QString lines;
    for (const pid_t pid : members) {
        const Rollup rollup = rollupOf(pid);
        const double cpu = ProcessTree::cpuMs(pid);
        auto it = m_seen.find(pid);
        if (it == m_seen.end()) {
            // A process born after the first reading used all its time here.
            it = m_seen.insert(pid, Seen{nameOf(pid), first ? cpu : 0.0, cpu, rollup.privateKiB,
                                         rollup.privateKiB});
        }
        it->lastCpuMs = cpu;
        it->lastPrivateKiB = rollup.privateKiB;
        reading.pssKiB += rollup.pssKiB;
        reading.privateKiB += rollup.privateKiB;
        lines += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                     .arg(reading.atMs, 0, 'f', 0)
                     .arg(pid)
                     .arg(rollup.pssKiB)
                     .arg(rollup.privateKiB)
                     .arg(cpu, 0, 'f', 0)
                     .arg(it->name);
    }
    // Processes that ended keep the time they used.
    for (const Seen& seen : std::as_const(m_seen))
        reading.cpuMs += seen.lastCpuMs - seen.firstCpuMs;
    m_readings.push_back(reading);
    QFile log(m_logFile);
    if (log.open(QIODevice::Append))
        log.write(lines.toUtf8());
    return true;
}

TreeWatch::Process TreeWatch::mostGrown() const
{
    Process most;
    for (auto it = m_seen.cbegin(); it != m_seen.cend(); ++it) {
        const qint64 growth = it->lastPrivateKiB - it->firstPrivateKiB;
        // The first entry is always taken, and after that only strictly larger growth replaces it;
        // with nothing seen, pid stays 0.
        if (most.pid == 0 || growth > most.lastPrivateKiB - most.firstPrivateKiB)
            most = Process{it.key(), it->name, it->firstPrivateKiB, it->lastPrivateKiB};
    }
    return most;
}
