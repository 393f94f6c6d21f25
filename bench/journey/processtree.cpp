#include "processtree.h"

#include "support/processrunner.h"

#include <QDir>
#include <QFile>
#include <QHash>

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
    return text.mid(text.lastIndexOf(')') + 2).split(' ');
}

QHash<pid_t, pid_t> parentsOfAll()
{
    QHash<pid_t, pid_t> parents;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        const pid_t pid = entry.toInt();
        const QList<QByteArray> fields = pid > 0 ? statFields(pid) : QList<QByteArray>();
        if (fields.size() > 1)
            parents.insert(pid, fields[1].toInt());
    }
    return parents;
}

qint64 pssKiBOf(pid_t pid)
{
    const QByteArray rollup = readProc(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    for (const QByteArray& line : rollup.split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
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

QString ProcessTree::describe() const
{
    QString text;
    for (const pid_t pid : members()) {
        const QByteArray command =
            readProc(QStringLiteral("/proc/%1/cmdline").arg(pid)).replace('\0', ' ');
        text += QStringLiteral("  %1 %2 MiB %3\n")
                    .arg(pid)
                    .arg(static_cast<double>(pssKiBOf(pid)) / 1024.0, 7, 'f', 1)
                    .arg(QString::fromUtf8(command.left(160)));
    }
    return text;
}

void ProcessTree::kill() const
{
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
    if (fields.size() < 13)
        return 0;
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}
