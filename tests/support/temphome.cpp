#include "support/temphome.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace testsupport {
namespace {

std::vector<std::unique_ptr<QTemporaryDir>>& folders()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;
    return folders;
}

const char* const kXdgVariables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                     "XDG_DESKTOP_DIR", "XDG_STATE_HOME"};

} // namespace

QString makeTemporaryFolder(const QString& name)
{
    auto dir =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + u'/' + name + QStringLiteral("-XXXXXX"));
    QString path = dir->path();
    folders().push_back(std::move(dir));
    return path;
}

QString setUpTemporaryHome()
{
    QString home = makeTemporaryFolder(QStringLiteral("launcher-home"));
    qputenv("HOME", QFile::encodeName(home));
    for (const char* name : kXdgVariables)
        qunsetenv(name);
    return home;
}

QStringList childEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    for (const char* name : kXdgVariables)
        env.remove(QString::fromLatin1(name));
    return env.toStringList();
}

} // namespace testsupport
