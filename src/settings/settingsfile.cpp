/*
 * Reads and writes single INI keys by loading the whole file into an IniDocument on each call,
 * with nothing cached between calls. A write rebuilds the document from the file's current bytes,
 * changes one key and replaces the file through atomicWriteFile.
 */
#include "settings/settingsfile.h"

#include "base/paths.h"
#include "platform/files.h"
#include "settings/inidocument.h"
#include "settings/settingslogging.h"

#include <QFile>

namespace launcher {

QString SettingsFile::read(const QString& section, const QString& key,
                           const QString& fallback) const
{
    QFile file(m_path);
    // A file that exists but cannot be opened reads like a missing one: the fallback comes back.
    if (!file.open(QIODevice::ReadOnly))
        return fallback;
    const std::optional<QString> value = IniDocument(file.readAll()).value(section, key);
    return value ? value->left(kSettingValueLimit) : fallback;
}

Status SettingsFile::write(const QString& section, const QString& key, const QString& value) const
{
    QByteArray bytes;
    QFile file(m_path);
    // A missing file starts as an empty document. An existing file that cannot be read fails the
    // write rather than be overwritten.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return fail(ErrorCode::AccessDenied,
                        QStringLiteral("cannot read %1: %2").arg(m_path, file.errorString()));
        bytes = file.readAll();
        file.close();
    }
    IniDocument document(bytes);
    Status changed = document.setValue(section, key, value);
    // A refused name or value leaves the file untouched.
    if (!changed)
        return changed;
    Status written = atomicWriteFile(m_path, document.toBytes());
    if (!written)
        qCWarning(lcSettings) << "settings not saved:" << written.errorText();
    return written;
}

// Each call opens the settings file anew.
QString readSetting(const QString& section, const QString& key, const QString& fallback)
{
    return SettingsFile(settingsFilePath()).read(section, key, fallback);
}

Status writeSetting(const QString& section, const QString& key, const QString& value)
{
    return SettingsFile(settingsFilePath()).write(section, key, value);
}

} // namespace launcher
