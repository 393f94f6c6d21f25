#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace launcher {

// An INI text edited one key at a time. Lines that are not touched keep
// their bytes exactly, line ends included; new lines end in CRLF.
class IniDocument
{
public:
    explicit IniDocument(const QByteArray& bytes);

    // Section and key names match without regard to case. Values come back
    // without blanks at either end, as the Windows profile functions give
    // them: " x " is written as it stands and read as "x".
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Refuses, and changes nothing, when the names could not be read back:
    // empty, blanks at either end, line breaks, a section with "]", a key
    // with "=" or starting with "["; or when the value holds a line break.
    Status setValue(const QString& section, const QString& key, const QString& value);

    static bool isSectionNameWritable(const QString& section);
    static bool isKeyNameWritable(const QString& key);

    QByteArray toBytes() const;

private:
    struct Range
    {
        qsizetype header = -1; // index of the "[section]" line
        qsizetype end = 0;     // one past the section's last line
    };
    std::optional<Range> findSection(const QString& section) const;
    std::optional<qsizetype> findKey(const Range& range, const QString& key) const;
    void ensureLastLineEnds();

    QList<QByteArray> m_lines; // each with its own line end, if it had one
};

} // namespace launcher
