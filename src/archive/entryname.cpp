/*
 * Cleans stored entry names and checks destination names before files are written.
 * cleanEntryName() applies stripOnce() until no rule matches. Each pass removes a drive prefix,
 * one leading separator, or everything up to and including the first separator-dot-dot-separator
 * pattern it finds.
 */
#include "archive/entryname.h"

#include "base/paths.h"

#include <QDir>

namespace launcher {
namespace {

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

// Applies the first rule that matches; false when none did.
bool stripOnce(QString& name)
{
    // Any name whose second character is ':' counts as having a drive letter, so "a:b" loses "a:".
    if (name.size() >= 2 && name[1] == u':') {
        name.remove(0, 2);
        return true;
    }
    if (!name.isEmpty() && isSeparator(name[0])) {
        name.remove(0, 1);
        return true;
    }
    // The order of the patterns decides, not where they stand in the name.
    static const QString patterns[] = {QStringLiteral("\\..\\"), QStringLiteral("\\../"),
                                       QStringLiteral("/../"), QStringLiteral("/..\\")};
    // Example: "a/b/../c" finds "/../" at position 3 and keeps "c"; "C:\..\x" loses "C:", then the
    // separator, and stays "..\x".
    for (const QString& pattern : patterns) {
        const qsizetype at = name.indexOf(pattern);
        if (at >= 0) {
            name.remove(0, at + pattern.size());
            return true;
        }
    }
    return false;
}

} // namespace

QString cleanEntryName(const QString& storedName)
{
    QString name = storedName;
    while (stripOnce(name)) {
    }
    return name;
}

bool isAbsoluteDestination(const QString& name)
{
    return (!name.isEmpty() && isSeparator(name[0])) || (name.size() >= 2 && name[1] == u':');
}

bool staysInside(const QString& base, const QString& relativeName)
{
    const QString root = QDir::cleanPath(nativePath(base));
    const QString target = QDir::cleanPath(root + u'/' + nativePath(relativeName));
    // cleanPath has resolved ".." and dropped trailing separators. So base "/opt/g/" with "../x"
    // gives /opt/x and fails, and an empty name gives /opt/g itself and fails too. A root of "/"
    // needs its own test because "//" never matches.
    return target.startsWith(root + u'/') || (root == u'/' && target.size() > 1);
}

} // namespace launcher
