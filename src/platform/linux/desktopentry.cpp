#include "platform/linux/desktopentry.h"

#include "platform/files.h"
#include "platform/platformlogging.h"

#include <QFile>
#include <QRegularExpression>

namespace launcher {
namespace {

// Escapes for a string value of the file format.
QString EscapeValue(const QString& value)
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

QString ExecLine(const ShortcutDefinition& definition)
{
    // The program is always quoted, as desktops expect of a full path.
    QString line = QuoteExecArgument(definition.target, true);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& argument : definition.arguments.split(blanks, Qt::SkipEmptyParts))
        line += u' ' + QuoteExecArgument(argument);
    return line;
}

class DesktopEntryShortcuts final : public Shortcuts
{
public:
    QString fileSuffix() const override { return QStringLiteral(".desktop"); }

    Status save(const QString& path, const ShortcutDefinition& definition) const override
    {
        const Status written = AtomicWriteFile(path, DesktopEntryText(definition));
        if (!written)
            return written;
        // Desktops start launchers on the desktop only when they are executable.
        if (!QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner |
                                             QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther))
            return Fail(QStringLiteral("cannot make %1 executable").arg(path));
        QString error;
        if (!MarkTrusted(path, &error))
            qCDebug(lcPlatform) << "desktop entry" << path << "not marked trusted:" << error;
        return Success();
    }
};

} // namespace

QString QuoteExecArgument(const QString& argument, bool alwaysQuote)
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

QByteArray DesktopEntryText(const ShortcutDefinition& definition)
{
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.0\n");
    text += QStringLiteral("Name=") + EscapeValue(definition.name) + u'\n';
    text += QStringLiteral("Exec=") + EscapeValue(ExecLine(definition)) + u'\n';
    if (!definition.iconPath.isEmpty())
        text += QStringLiteral("Icon=") + EscapeValue(definition.iconPath) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

const Shortcuts& Shortcuts::system()
{
    static const DesktopEntryShortcuts shortcuts;
    return shortcuts;
}

} // namespace launcher
