#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Writes a small ZIP archive the way an MS-DOS host would: deflated entries,
// DOS attribute bits, local time stamps and optional extra fields.
class ZipWriter
{
public:
    struct Entry
    {
        QString name;
        QByteArray content;
        QDateTime localTime; // the DOS stamp, as wall-clock time
        quint32 externalAttributes = 0;
        QByteArray extraField; // written to the local and the central header
    };

    void add(const Entry& entry);
    QByteArray finish() const;

private:
    struct Written
    {
        Entry entry;
        QByteArray compressed;
        quint32 crc = 0;
        quint32 localOffset = 0;
    };
    static void putSharedFields(QByteArray& out, const Written& w);
    QByteArray localHeader(const Written& w) const;
    QByteArray centralHeader(const Written& w) const;

    QList<Written> m_entries;
};

// The NTFS time extra field (tag 0x000A) with modification, access and
// creation time all set to the given moment.
QByteArray ntfsTimeField(const QDateTime& moment);
