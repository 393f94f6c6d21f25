// GLib before any Qt header: Qt's keyword macros clash with GLib's field names.
#include <gio/gio.h>

#include "platform/linux/desktopentry.h"

#include <QFile>

namespace launcher {

Status markTrusted(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    GFile* file = g_file_new_for_path(native.constData());
    GError* failure = nullptr;
    const gboolean done = g_file_set_attribute_string(file, "metadata::trusted", "true",
                                                      G_FILE_QUERY_INFO_NONE, nullptr, &failure);
    g_object_unref(file);
    if (done)
        return success();
    const QString text = QString::fromUtf8(failure ? failure->message : "unknown error");
    const int code = failure ? failure->code : 0;
    if (failure)
        g_error_free(failure);
    return fail(ErrorCode::Unsupported, text, code);
}

} // namespace launcher
