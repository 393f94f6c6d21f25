#include "platform/linux/desktopentry.h"

#include "platform/files.h"
#include "platform/platformlogging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>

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

QString execLine(const QString& target, const QString& arguments)
{
    // The program is always quoted, as desktops expect of a full path.
    QString line = quoteExecArgument(target, true);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& argument : arguments.split(blanks, Qt::SkipEmptyParts))
        line += u' ' + quoteExecArgument(argument);
    return line;
}

QString actionGroup(const QString& target, const ShortcutAction& action)
{
    return QStringLiteral("\n[Desktop Action ") + action.id + QStringLiteral("]\n") +
           QStringLiteral("Name=") + escapeValue(action.name) + u'\n' + QStringLiteral("Exec=") +
           escapeValue(execLine(target, action.arguments)) + u'\n';
}

// An action's id names a group and is listed after "Actions=".
bool isActionId(const QString& id)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9-]+$"));
    return plain.match(id).hasMatch();
}

class DesktopEntryShortcuts final : public Shortcuts
{
public:
    QString fileSuffix() const override { return QStringLiteral(".desktop"); }

    Status save(const QString& path, const ShortcutDefinition& definition) const override
    {
        for (const ShortcutAction& action : definition.actions) {
            if (!isActionId(action.id))
                return fail(ErrorCode::InvalidInput, QStringLiteral("no action id: ") + action.id);
        }
        // Desktops start launchers on the desktop only when they are
        // executable; the bit is set before the entry appears, so a crash
        // never leaves one without it.
        QFile::Permissions mode = QFile::permissions(path);
        if (!mode)
            mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        mode |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        Status written = atomicWriteFile(path, desktopEntryText(definition), mode);
        if (!written)
            return written;
        // Desktops without the attribute still start the entry after asking.
        if (const Status trusted = markTrusted(path); !trusted)
            qCDebug(lcPlatform) << "desktop entry" << path
                                << "not marked trusted:" << trusted.errorText();
        return success();
    }

    Result<QString> installIcon(const QString& name, const QByteArray& png) const override
    {
        Result<QString> path = iconPath(name, png);
        if (!path)
            return path;
        if (const Status written = atomicWriteFile(path.value(), png); !written)
            return fail(written.errorCode(), written.errorText(), written.systemError());
        return name;
    }

    QStringList iconFiles(const QString& name) const override
    {
        QStringList files;
        const QString theme = hicolorFolder();
        if (theme.isEmpty() || !isPlainName(name))
            return files;
        const QDir sizes(theme);
        for (const QString& size : sizes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString file = theme + u'/' + size + QStringLiteral("/apps/") + name + u".png";
            if (QFileInfo::exists(file))
                files.append(file);
        }
        return files;
    }

private:
    // The user's part of the hicolor theme, which every desktop searches
    // when an entry names an icon without a path.
    static QString hicolorFolder()
    {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        return data.isEmpty() ? QString() : data + QStringLiteral("/icons/hicolor");
    }

    static bool isPlainName(const QString& name)
    {
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]*$"));
        return plain.match(name).hasMatch();
    }

    // <theme>/<w>x<h>/apps/<name>.png, the size read from the PNG header.
    static Result<QString> iconPath(const QString& name, const QByteArray& png)
    {
        if (!isPlainName(name))
            return fail(ErrorCode::InvalidInput, QStringLiteral("no plain icon name: ") + name);
        const QSize size = pngSize(png);
        if (size.isEmpty() || size.width() != size.height())
            return fail(ErrorCode::InvalidInput,
                        QStringLiteral("icon %1 is no square PNG").arg(name));
        const QString theme = hicolorFolder();
        if (theme.isEmpty())
            return fail(ErrorCode::NotFound, QStringLiteral("no data folder for icons"));
        const QString folder =
            theme + QStringLiteral("/%1x%2/apps").arg(size.width()).arg(size.height());
        if (!QDir().mkpath(folder))
            return fail(ErrorCode::AccessDenied, QStringLiteral("cannot create ") + folder);
        return QString(folder + u'/' + name + u".png");
    }
};

} // namespace

QSize pngSize(const QByteArray& png)
{
    // Signature, then the IHDR chunk: length, type, width, height (big endian).
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (png.size() < 24 || !png.startsWith(signature) || png.mid(12, 4) != "IHDR")
        return {};
    const auto width = qFromBigEndian<quint32>(png.constData() + 16);
    const auto height = qFromBigEndian<quint32>(png.constData() + 20);
    constexpr quint32 kLargest = 1024; // icon themes stop at 512
    if (width == 0 || height == 0 || width > kLargest || height > kLargest)
        return {};
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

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
    text += QStringLiteral("Exec=") +
            escapeValue(execLine(definition.target, definition.arguments)) + u'\n';
    if (!definition.iconPath.isEmpty())
        text += QStringLiteral("Icon=") + escapeValue(definition.iconPath) + u'\n';
    if (!definition.windowClass.isEmpty())
        text += QStringLiteral("StartupWMClass=") + escapeValue(definition.windowClass) + u'\n';
    if (!definition.categories.isEmpty())
        text += QStringLiteral("Categories=") + escapeValue(definition.categories) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    QString actionIds;
    QString groups;
    for (const ShortcutAction& action : definition.actions) {
        actionIds += action.id + u';';
        groups += actionGroup(definition.target, action);
    }
    if (!actionIds.isEmpty())
        text += QStringLiteral("Actions=") + actionIds + u'\n';
    return (text + groups).toUtf8();
}

const Shortcuts& Shortcuts::system()
{
    static const DesktopEntryShortcuts shortcuts;
    return shortcuts;
}

} // namespace launcher
