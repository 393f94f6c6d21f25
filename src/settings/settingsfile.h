#pragma once

#include "base/result.h"

#include <QString>

namespace launcher {

// Values longer than this are cut when read.
inline constexpr qsizetype kSettingValueLimit = 259;

// One INI file, read and written one key at a time. Writes replace the file
// atomically, so a crash never leaves half a settings file.
class SettingsFile
{
public:
    explicit SettingsFile(QString path) : m_path(std::move(path)) {}

    // The stored value (at most 259 characters), or fallback when the file,
    // the section or the key is missing.
    QString read(const QString& section, const QString& key, const QString& fallback) const;
    // Updates the key in place, adds it at the end of its section, or adds
    // the section at the end of the file; creates the file when missing.
    Status write(const QString& section, const QString& key, const QString& value) const;

private:
    QString m_path;
};

// The launcher's own settings file in the install folder.
QString readSetting(const QString& section, const QString& key, const QString& fallback);
Status writeSetting(const QString& section, const QString& key, const QString& value);

} // namespace launcher
