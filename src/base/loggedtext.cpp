#include "base/loggedtext.h"

namespace launcher {

namespace {

// The character at i as the log shows it; a surrogate pair is one
// character, and i then moves past its second half.
QString shownCharacter(const QString& text, qsizetype& i)
{
    const char16_t unit = text.at(i).unicode();
    if (unit == u'\n')
        return QStringLiteral("\\n");
    if (unit == u'\r')
        return QStringLiteral("\\r");
    if ((unit < 0x20 && unit != u'\t') || unit == 0x7f)
        return QStringLiteral("\\x%1").arg(unit, 2, 16, QLatin1Char('0'));
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        ++i;
        return text.mid(i - 1, 2);
    }
    return QString(QChar(unit));
}

struct Shown
{
    QString text;
    bool whole = true;
};

// Whole characters and whole escapes only, up to the limit.
Shown shownWithin(const QString& text)
{
    Shown shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString next = shownCharacter(text, i);
        if (shown.text.size() + next.size() > kLoggedTextLimit) {
            shown.whole = false;
            break;
        }
        shown.text += next;
    }
    return shown;
}

QString withLength(const QString& head, qsizetype length)
{
    return head + QStringLiteral("… (") + QString::number(length) + QStringLiteral(" characters)");
}

} // namespace

QString loggedText(const QString& text)
{
    const Shown shown = shownWithin(text);
    return shown.whole ? shown.text : withLength(shown.text, text.size());
}

QString loggedUrl(const QUrl& url)
{
    if (url.scheme() == QLatin1String("data")) {
        const QString text = url.toString();
        return withLength(shownWithin(text.left(text.indexOf(u',') + 1)).text, text.size());
    }
    QString shown =
        url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
    if (url.hasQuery())
        shown += QStringLiteral("?…");
    if (url.hasFragment())
        shown += QStringLiteral("#…");
    return loggedText(shown);
}

} // namespace launcher
