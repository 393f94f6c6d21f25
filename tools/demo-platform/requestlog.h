#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

class QHttpServerRequest;

// What the clients fetched: a count per path (query left out) and one line
// per request, "METHOD path?query STATUS", in arrival order, with the
// Cookie header each request carried (empty without one). A request is
// counted when it arrives; its status is filled in when it is answered.
class RequestLog
{
public:
    struct Ticket
    {
        quint64 generation = 0;
        qsizetype index = -1;
    };

    // "METHOD /path?query"
    static QString describe(const QHttpServerRequest& request);

    Ticket record(const QHttpServerRequest& request);
    void setStatus(const Ticket& ticket, int status);
    QJsonObject toJson() const;
    void clear();

private:
    struct Entry
    {
        QString request;
        QString cookies;
        int status = 0; // 0: not answered yet
    };

    QMap<QString, int> m_counts;
    QList<Entry> m_entries;
    quint64 m_generation = 1;
};
