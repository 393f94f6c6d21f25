#include "zipwriter.h"

#include "littleendian.h"

#include <stdexcept>
#include <zlib.h>

namespace {

constexpr quint16 kVersion = 20;  // 2.0: deflate
constexpr quint16 kHostMsDos = 0; // high byte of version-made-by
constexpr quint16 kMethodDeflate = 8;

QByteArray RawDeflate(const QByteArray& input)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    QByteArray output(static_cast<qsizetype>(deflateBound(&stream, uLong(input.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    const int result = deflate(&stream, Z_FINISH);
    output.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return output;
}

quint32 DosTime(const QDateTime& t)
{
    return quint32(t.time().hour() << 11 | t.time().minute() << 5 | t.time().second() / 2);
}

quint32 DosDate(const QDateTime& t)
{
    return quint32((t.date().year() - 1980) << 9 | t.date().month() << 5 | t.date().day());
}

} // namespace

void ZipWriter::add(const Entry& entry)
{
    Written w{entry, RawDeflate(entry.content), 0, 0};
    w.crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(entry.content.constData()),
                          uInt(entry.content.size())));
    m_entries.append(w);
}

// From "version needed" to the extra field's length: alike in both headers.
void ZipWriter::PutSharedFields(QByteArray& out, const Written& w)
{
    Put16(out, kVersion);
    Put16(out, 0); // flags
    Put16(out, kMethodDeflate);
    Put16(out, DosTime(w.entry.localTime));
    Put16(out, DosDate(w.entry.localTime));
    Put32(out, w.crc);
    Put32(out, quint32(w.compressed.size()));
    Put32(out, quint32(w.entry.content.size()));
    Put16(out, quint32(w.entry.name.toUtf8().size()));
    Put16(out, quint32(w.entry.extraField.size()));
}

QByteArray ZipWriter::localHeader(const Written& w) const
{
    QByteArray out;
    const QByteArray name = w.entry.name.toUtf8();
    Put32(out, 0x04034b50);
    PutSharedFields(out, w);
    return out + name + w.entry.extraField;
}

QByteArray ZipWriter::centralHeader(const Written& w) const
{
    QByteArray out;
    const QByteArray name = w.entry.name.toUtf8();
    Put32(out, 0x02014b50);
    Put16(out, kHostMsDos << 8 | kVersion);
    PutSharedFields(out, w);
    Put16(out, 0); // comment length
    Put16(out, 0); // disk number
    Put16(out, 0); // internal attributes
    Put32(out, w.entry.externalAttributes);
    Put32(out, w.localOffset);
    return out + name + w.entry.extraField;
}

QByteArray ZipWriter::finish() const
{
    QByteArray archive;
    QList<Written> placed = m_entries;
    for (Written& w : placed) {
        w.localOffset = quint32(archive.size());
        archive += localHeader(w) + w.compressed;
    }
    const quint32 directoryOffset = quint32(archive.size());
    for (const Written& w : placed)
        archive += centralHeader(w);
    const quint32 directorySize = quint32(archive.size()) - directoryOffset;
    Put32(archive, 0x06054b50);
    Put16(archive, 0); // this disk
    Put16(archive, 0); // disk with the directory
    Put16(archive, quint32(placed.size()));
    Put16(archive, quint32(placed.size()));
    Put32(archive, directorySize);
    Put32(archive, directoryOffset);
    Put16(archive, 0); // comment length
    return archive;
}

QByteArray NtfsTimeField(const QDateTime& moment)
{
    // 100-ns units since 1601-01-01 UTC.
    const quint64 fileTime =
        quint64(moment.toMSecsSinceEpoch()) * 10000 + 11644473600ULL * 10000000ULL;
    QByteArray data;
    Put32(data, 0); // reserved
    Put16(data, 1); // attribute tag 1: the three times
    Put16(data, 24);
    Put64(data, fileTime);
    Put64(data, fileTime);
    Put64(data, fileTime);
    QByteArray field;
    Put16(field, 0x000A);
    Put16(field, quint32(data.size()));
    return field + data;
}
