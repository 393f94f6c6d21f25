#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// The HTML pages, kept as resources under :/pages. {{STYLE}} takes the
// shared style sheet; every other {{KEY}} takes its value, HTML-escaped.
class Pages
{
public:
    using Values = QList<std::pair<QString, QString>>;

    static QByteArray render(const QString& name, const Values& values = {});
    static QByteArray resource(const QString& path);
};
