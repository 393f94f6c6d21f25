#include "game/cachefolder.h"

#include "game/gamelogging.h"

#include <filesystem>
#include <system_error>

namespace launcher {

namespace fs = std::filesystem;

namespace {

QString displayName(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

bool isSpared(const fs::path& name)
{
    return QString::fromStdString(name.string())
               .compare(QStringLiteral("desktop.ini"), Qt::CaseInsensitive) == 0;
}

void makeWritable(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || fs::is_symlink(status))
        return;
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, error);
}

void removeFile(const fs::path& path)
{
    const QString name = displayName(path.filename());
    std::error_code error;
    const bool removed = fs::remove(path, error);
    // Gone before we came to it counts as a failure of its own.
    if (!removed && !error)
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    if (removed) {
        qCDebug(lcCache).noquote() << QStringLiteral(u"开始清理%1文件夹").arg(name);
        return;
    }
    qCDebug(lcCache).noquote() << QStringLiteral(
                                      u"***********删除文件:%1失败，错误代码:%2******************")
                                      .arg(name)
                                      .arg(error.value());
}

Status cleanPath(const fs::path& folder)
{
    qCDebug(lcCache).noquote() << QStringLiteral(u"开始清理%1文件夹").arg(displayName(folder));
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error)
        return fail(error == std::errc::no_such_file_or_directory ? ErrorCode::NotFound
                    : error == std::errc::permission_denied       ? ErrorCode::AccessDenied
                                                                  : ErrorCode::Io,
                    QStringLiteral("cannot read %1: %2")
                        .arg(displayName(folder), QString::fromStdString(error.message())),
                    error.value());
    // Stepping with an error code: the range form throws when a step fails.
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::directory_entry& entry = *entries;
        const fs::path& path = entry.path();
        if (isSpared(path.filename()))
            continue;
        if (entry.is_directory(error) && !entry.is_symlink(error)) {
            // Removing an entry needs write permission on its folder only,
            // so files are left as they are: one system call less for each.
            makeWritable(path);
            logAndContinue(lcCache, cleanPath(path), "sub-folder not cleaned:");
            // Stays when something was kept inside; that is not a failure.
            fs::remove(path, error);
        } else {
            removeFile(path);
        }
    }
    return success();
}

} // namespace

Status cleanFolder(const QString& folder)
{
    return cleanPath(fs::path(folder.toStdString()));
}

} // namespace launcher
