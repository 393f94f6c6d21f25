#include "platform/userfolders.h"

#include <QStandardPaths>

namespace launcher {
namespace {

// XDG: the desktop and download directories of user-dirs.dirs (the download
// one falls back to ~/Downloads), and the applications folder of the data
// home, where menus look for desktop entries.
class XdgUserFolders final : public UserFolders
{
public:
    QString desktop() const override
    {
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    }
    QString programs() const override
    {
        return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    }
    QString downloads() const override
    {
        return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    }
};

} // namespace

const UserFolders& UserFolders::system()
{
    static const XdgUserFolders folders;
    return folders;
}

} // namespace launcher
