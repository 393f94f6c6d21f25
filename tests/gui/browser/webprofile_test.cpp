// Where the web engine writes: the profile's own folder and nothing beside
// it in the data home (the uninstaller clears only the install folder).
#include "browser/webprofile.h"

#include "support/temphome.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QScopeGuard>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace launcher;

namespace {

// Collects each file under root, hidden and system ones included, whose path is not inside folder.
// The added "/" keeps a sibling such as "web2" from passing as inside "web".
QStringList filesOutside(const QString& root, const QString& folder)
{
    QStringList outside;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.startsWith(folder + u'/'))
            outside << path;
    }
    return outside;
}

TEST(WebProfileStorage, TheEngineWritesOnlyIntoTheProfileFolder)
{
    const QString dataHome = testsupport::makeTemporaryFolder(QStringLiteral("data-home"));
    // The old value is saved so the scope guard can put it back when the test ends, even after a
    // failed assertion.
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome.toUtf8());
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", oldDataHome); });
    // Checks that QStandardPaths follows the override before the test relies on it.
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), dataHome);
    const QString folder = dataHome + QStringLiteral("/tivrun/qnbx/res/web");
    const QString applicationName = QCoreApplication::applicationName();

    auto profile = std::make_unique<WebProfile>(folder);
    // Making the profile must leave the application name as it was.
    EXPECT_EQ(QCoreApplication::applicationName(), applicationName);
    // The profile is destroyed before the scan.
    profile.reset();

    EXPECT_EQ(filesOutside(dataHome, folder), QStringList())
        << "the engine wrote beside its folder";
}

} // namespace
