#include "platform/processstarter.h"

#include "support/filebytes.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include <QFile>

#include <cerrno>
#include <gtest/gtest.h>

using namespace launcher;

namespace {

QString ReadWhenWritten(const QString& path)
{
    if (!testsupport::WaitFor([&] { return QFile::exists(path); }))
        return QStringLiteral("<nothing written>");
    return QString::fromUtf8(testsupport::ReadFileBytes(path));
}

} // namespace

TEST(ProcessStarter, TheReceiverSeesExactlyTheCommandLine)
{
    const QString dir = testsupport::MakeTemporaryFolder(QStringLiteral("starter"));
    const QString probe = QStringLiteral(ARGV_PROBE_EXE);
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("-d /home/p/a folder/quorvel-launcher"),
         QStringLiteral("-d /home/p/a folder/quorvel-launcher")},
        {QString(), probe}, // no command line: the program path itself
        {QStringLiteral("-u \"quoted\" 'x' $HOME"), QStringLiteral("-u \"quoted\" 'x' $HOME")},
    };
    int n = 0;
    for (const auto& [commandLine, expected] : cases) {
        const QString out = dir + QStringLiteral("/out%1").arg(++n);
        qputenv("ARGV_PROBE_OUT", QFile::encodeName(out));
        const Status started = ProcessStarter::system().startDetached(probe, commandLine);
        ASSERT_TRUE(started.ok()) << started.errorText().toStdString();
        EXPECT_EQ(ReadWhenWritten(out), expected);
    }
}

TEST(ProcessStarter, FailuresCarryTheSystemError)
{
    const QString dir = testsupport::MakeTemporaryFolder(QStringLiteral("starter-fail"));
    const Status missing =
        ProcessStarter::system().startDetached(dir + QStringLiteral("/none"), {});
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.errorCode(), ENOENT);

    const QString plain = dir + QStringLiteral("/plain");
    ASSERT_TRUE(testsupport::WriteFileBytes(plain, "#!/bin/sh\n"));
    QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner);
    const Status notExecutable = ProcessStarter::system().startDetached(plain, {});
    EXPECT_FALSE(notExecutable.ok());
}
