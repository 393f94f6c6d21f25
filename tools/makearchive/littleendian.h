#pragma once

#include <QByteArray>
#include <QtEndian>

// Appends little-endian integers, as ZIP and ICO headers store them.
inline void put16(QByteArray& out, quint32 value)
{
    char bytes[2];
    qToLittleEndian<quint16>(static_cast<quint16>(value), bytes);
    out.append(bytes, 2);
}

inline void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    out.append(bytes, 4);
}

inline void put64(QByteArray& out, quint64 value)
{
    char bytes[8];
    qToLittleEndian<quint64>(value, bytes);
    out.append(bytes, 8);
}
