/*
 * Holds an INI text as a list of raw byte lines, each keeping its own line end, so toBytes gives
 * back untouched lines byte for byte. Lookups go through findSection, which spans from a header to
 * the next header, and findKey, which scans that span for the first matching key line; value and
 * setValue both build on them. setValue checks the names and value before touching anything. It
 * then replaces a line in place, inserts a key after the section's last non-blank line, or appends
 * a new section at the end of the file.
 */
#include "settings/inidocument.h"

namespace launcher {
namespace {

// Every line this code writes ends in CRLF, whatever ends the lines around it.
const QByteArray kCrLf("\r\n");

// Drops a trailing \n, then a trailing \r, so both "k=v\r\n" and "k=v\n" give "k=v".
QByteArray lineContent(const QByteArray& line)
{
    QByteArray content = line;
    if (content.endsWith('\n'))
        content.chop(1);
    if (content.endsWith('\r'))
        content.chop(1);
    return content;
}

// A header is a trimmed line starting with '[' and holding a ']'; the name is what lies between
// them, trimmed, and text after ']' is ignored: " [ Main ] ;x" gives "Main".
std::optional<QString> sectionName(const QByteArray& line)
{
    const QByteArray content = lineContent(line).trimmed();
    const qsizetype close = content.indexOf(']');
    if (!content.startsWith('[') || close < 0)
        return std::nullopt;
    return QString::fromUtf8(content.mid(1, close - 1)).trimmed();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

} // namespace

// Splits after each \n so every line keeps its own end; a last line without one is kept as it is,
// and empty input gives no lines.
IniDocument::IniDocument(const QByteArray& bytes)
{
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', start);
        const qsizetype end = newline < 0 ? bytes.size() : newline + 1;
        m_lines.append(bytes.mid(start, end - start));
        start = end;
    }
}

// The first header whose name matches wins, so a later section of the same name is never seen. The
// range stops at the next header or the end of the text: "[a]\nk=1\n[b]\n" gives header 0, end 2.
std::optional<IniDocument::Range> IniDocument::findSection(const QString& section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const std::optional<QString> name = sectionName(m_lines[i]);
        if (!name || !sameName(*name, section))
            continue;
        Range range{i, i + 1};
        while (range.end < m_lines.size() && !sectionName(m_lines[range.end]))
            ++range.end;
        return range;
    }
    return std::nullopt;
}

// Only lines holding '=' count, and the key is the trimmed text before the first '='. The first
// match is returned, so a repeated key is read and written only at its first copy.
std::optional<qsizetype> IniDocument::findKey(const Range& range, const QString& key) const
{
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        const QByteArray content = lineContent(m_lines[i]);
        const qsizetype equals = content.indexOf('=');
        if (equals >= 0 && sameName(QString::fromUtf8(content.left(equals)).trimmed(), key))
            return i;
    }
    return std::nullopt;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const
{
    const std::optional<Range> range = findSection(section);
    if (!range)
        return std::nullopt;
    const std::optional<qsizetype> line = findKey(*range, key);
    if (!line)
        return std::nullopt;
    const QByteArray content = lineContent(m_lines[*line]);
    // Everything after the first '=' is the value, so "k = a=b " reads as "a=b".
    return QString::fromUtf8(content.mid(content.indexOf('=') + 1)).trimmed();
}

// Keeps an appended line from being glued onto a last line that had no line end.
void IniDocument::ensureLastLineEnds()
{
    if (!m_lines.isEmpty() && !m_lines.last().endsWith('\n'))
        m_lines.last().append(kCrLf);
}

Status IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    // Each refused case would read back differently: a line break splits the line, a ']' ends the
    // header early and an '=' ends the key early.
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty() || hasLineBreak(section) ||
        hasLineBreak(key) || hasLineBreak(value) || section.contains(u']') || key.contains(u'='))
        return fail(ErrorCode::InvalidInput,
                    QStringLiteral("invalid setting name or value: [%1] %2").arg(section, key));
    const QByteArray newLine = key.toUtf8() + '=' + value.toUtf8() + kCrLf;
    const std::optional<Range> range = findSection(section);
    // A missing section goes at the end of the text, header first and then the key.
    if (!range) {
        ensureLastLineEnds();
        m_lines.append('[' + section.toUtf8() + ']' + kCrLf);
        m_lines.append(newLine);
        return success();
    }
    if (const std::optional<qsizetype> line = findKey(*range, key)) {
        const QByteArray& old = m_lines[*line];
        const bool keepsEnd = old.endsWith('\n');
        // An existing line keeps its own end: the new text without its CRLF, then the old line's
        // end bytes. For example, old "k=1\n" with value 2 becomes "k=2\n", so an LF file stays
        // LF.
        m_lines[*line] = keepsEnd ? newLine.chopped(2) + old.mid(lineContent(old).size()) : newLine;
        return success();
    }
    // After the section's last non-blank line, before any blank lines that follow it.
    qsizetype insertAt = range->end;
    while (insertAt > range->header + 1 && lineContent(m_lines[insertAt - 1]).trimmed().isEmpty())
        --insertAt;
    // insertAt never drops below header + 1, so the line before it exists; it gets an end only
    // when it is the text's unterminated last line.
    if (!m_lines[insertAt - 1].endsWith('\n'))
        m_lines[insertAt - 1].append(kCrLf);
    m_lines.insert(insertAt, newLine);
    return success();
}

QByteArray IniDocument::toBytes() const
{
    QByteArray bytes;
    for (const QByteArray& line : m_lines)
        bytes += line;
    return bytes;
}

} // namespace launcher
