#include "platform/linux/desktopentry.h"

#include "platform/files.h"
#include "platform/platformlogging.h"

#include <QFile>
#include <QRegularExpression>

namespace launcher {
namespace {

// Escapes for a string value of the file format.
QString escapeValue(const QString& value)
{
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString execLine(const ShortcutDefinition& definition)
{
    // The program is always quoted, as desktops expect of a full path.
    QString line = quoteExecArgument(definition.target, true);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& argument : definition.arguments.split(blanks, Qt::SkipEmptyParts))
        line += u' ' + quoteExecArgument(argument);
    return line;
}

class DesktopEntryShortcuts final : public Shortcuts
{
public:
    QString fileSuffix() const override { return QStringLiteral(".desktop"); }

    Status save(const QString& path, const ShortcutDefinition& definition) const override
    {
        const Status written = atomicWriteFile(path, desktopEntryText(definition));
        if (!written)
            return written;
        // Desktops start launchers on the desktop only when they are executable.
        if (!QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner |
                                             QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther))
            return fail(ErrorCode::AccessDenied,
                        QStringLiteral("cannot make %1 executable").arg(path));
        // Desktops without the attribute still start the entry after asking.
        if (const Status trusted = markTrusted(path); !trusted)
            qCDebug(lcPlatform) << "desktop entry" << path
                                << "not marked trusted:" << trusted.errorText();
        return success();
    }
};

} // namespace

QString quoteExecArgument(const QString& argument, bool alwaysQuote)
{
    static const QRegularExpression reserved(QStringLiteral("[\\s\"'\\\\><~|&;$*?#()`]"));
    QString text = argument;
    text.replace(u'%', QStringLiteral("%%")); // never a field code
    if (!alwaysQuote && !text.isEmpty() && !text.contains(reserved))
        return text;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

QByteArray desktopEntryText(const ShortcutDefinition& definition)
{
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.0\n");
    text += QStringLiteral("Name=") + escapeValue(definition.name) + u'\n';
    text += QStringLiteral("Exec=") + escapeValue(execLine(definition)) + u'\n';
    if (!definition.iconPath.isEmpty())
        text += QStringLiteral("Icon=") + escapeValue(definition.iconPath) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

const Shortcuts& Shortcuts::system()
{
    static const DesktopEntryShortcuts shortcuts;
    return shortcuts;
}

} // namespace launcher
