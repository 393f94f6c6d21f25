#include "browser/downloadname.h"

namespace launcher {

namespace {

// Leaves room for " (NNN)" within the 255 bytes a Linux file name may have.
constexpr qsizetype kMaxNameBytes = 240;

bool isUnsafe(QChar c)
{
    return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control;
}

QString cutToBytes(const QString& name, qsizetype maxBytes)
{
    QString cut = name;
    while (cut.toUtf8().size() > maxBytes)
        cut.chop(cut.size() > 1 && cut.back().isLowSurrogate() ? 2 : 1);
    return cut;
}

// Where the extension starts: "client.zip" at ".zip", "patch.tar.gz" at
// ".tar.gz", "README" at its end.
qsizetype extensionStart(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return name.size();
    const qsizetype inner = name.lastIndexOf(u'.', dot - 1);
    if (inner > 0 && name.mid(inner, dot - inner).compare(u".tar", Qt::CaseInsensitive) == 0)
        return inner;
    return dot;
}

} // namespace

QString DownloadName::safe(const QString& suggested)
{
    QString name;
    name.reserve(suggested.size());
    for (const QChar c : suggested)
        name.append(isUnsafe(c) ? u'_' : c);
    // A leading dot would hide the file; ".." and "." would name folders.
    qsizetype start = 0;
    while (start < name.size() && (name.at(start) == u'.' || name.at(start).isSpace()))
        ++start;
    name = name.mid(start).trimmed();
    if (name.isEmpty())
        return QString(kFallback);
    const qsizetype extension = extensionStart(name);
    const QString tail = cutToBytes(name.mid(extension), kMaxNameBytes / 2);
    return cutToBytes(name.left(extension), kMaxNameBytes - tail.toUtf8().size()) + tail;
}

QString DownloadName::unique(const QString& name, const std::function<bool(const QString&)>& taken)
{
    if (!taken(name))
        return name;
    const qsizetype extension = extensionStart(name);
    const QString stem = name.left(extension);
    const QString tail = name.mid(extension);
    for (int number = 1;; ++number) {
        QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(number).arg(tail);
        if (!taken(candidate))
            return candidate;
    }
}

} // namespace launcher
