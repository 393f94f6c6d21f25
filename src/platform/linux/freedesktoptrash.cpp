#include "platform/trash.h"

#include <QFile>

namespace launcher {
namespace {

// The freedesktop.org trash: files go to the trash folder of their volume
// with an info file that remembers the original path.
class FreedesktopTrash final : public Trash
{
public:
    Status moveToTrash(const QString& path) const override
    {
        QFile item(path);
        if (!item.exists())
            return fail(ErrorCode::NotFound, QStringLiteral("%1 does not exist").arg(path));
        if (!item.moveToTrash())
            return fail(
                ErrorCode::Io,
                QStringLiteral("cannot move %1 to the trash: %2").arg(path, item.errorString()));
        return success();
    }
};

} // namespace

const Trash& Trash::system()
{
    static const FreedesktopTrash trash;
    return trash;
}

} // namespace launcher
