#include "zipwriter.h"

#include "littleendian.h"

#include <stdexcept>
#include <zlib.h>

namespace {

constexpr quint16 kVersion = 20;  // 2.0: deflate
constexpr quint16 kHostMsDos = 0; // high byte of version-made-by
constexpr quint16 kMethodDeflate = 8;

QByteArray rawDeflate(const QByteArray& input)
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

quint32 dosTime(const QDateTime& t)
{
    return quint32(t.time().hour() << 11 | t.time().minute() << 5 | t.time().second() / 2);
}

quint32 dosDate(const QDateTime& t)
{
    return quint32((t.date().year() - 1980) << 9 | t.date().month() << 5 | t.date().day());
}

} // namespace

void ZipWriter::add(const Entry& entry)
{
    Written w{entry, rawDeflate(entry.content), 0, 0};
    w.crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(entry.content.constData()),
                          uInt(entry.content.size())));
    m_entries.append(w);
}

// From "version needed" to the extra field's length: alike in both headers.
void ZipWriter::putSharedFields(QByteArray& out, const Written& w)
{
    put16(out, kVersion);
    put16(out, 0); // flags
    put16(out, kMethodDeflate);
    put16(out, dosTime(w.entry.localTime));
    put16(out, dosDate(w.entry.localTime));
    put32(out, w.crc);
    put32(out, quint32(w.compressed.size()));
    put32(out, quint32(w.entry.content.size()));
    put16(out, quint32(w.entry.name.toUtf8().size()));
    put16(out, quint32(w.entry.extraField.size()));
}

QByteArray ZipWriter::localHeader(const Written& w) const
{
    QByteArray out;
    const QByteArray name = w.entry.name.toUtf8();
    put32(out, 0x04034b50);
    putSharedFields(out, w);
    return out + name + w.entry.extraField;
}

QByteArray ZipWriter::centralHeader(const Written& w) const
{
    QByteArray out;
    const QByteArray name = w.entry.name.toUtf8();
    put32(out, 0x02014b50);
    put16(out, kHostMsDos << 8 | kVersion);
    putSharedFields(out, w);
    put16(out, 0); // comment length
    put16(out, 0); // disk number
    put16(out, 0); // internal attributes
    put32(out, w.entry.externalAttributes);
    put32(out, w.localOffset);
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
    put32(archive, 0x06054b50);
    put16(archive, 0); // this disk
    put16(archive, 0); // disk with the directory
    put16(archive, quint32(placed.size()));
    put16(archive, quint32(placed.size()));
    put32(archive, directorySize);
    put32(archive, directoryOffset);
    put16(archive, 0); // comment length
    return archive;
}

QByteArray ntfsTimeField(const QDateTime& moment)
{
    // 100-ns units since 1601-01-01 UTC.
    const quint64 fileTime =
        quint64(moment.toMSecsSinceEpoch()) * 10000 + 11644473600ULL * 10000000ULL;
    QByteArray data;
    put32(data, 0); // reserved
    put16(data, 1); // attribute tag 1: the three times
    put16(data, 24);
    put64(data, fileTime);
    put64(data, fileTime);
    put64(data, fileTime);
    QByteArray field;
    put16(field, 0x000A);
    put16(field, quint32(data.size()));
    return field + data;
}
