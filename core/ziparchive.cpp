#include "core/ziparchive.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTextCodec>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace tesyra::core {

namespace {

constexpr qint64 cst_chunk = 256 * 1024;

constexpr quint32 cst_local_signature = 0x04034b50;
constexpr quint32 cst_central_signature = 0x02014b50;
constexpr quint32 cst_end_signature = 0x06054b50;
constexpr quint32 cst_end64_signature = 0x06064b50;
constexpr quint32 cst_locator64_signature = 0x07064b50;
constexpr quint32 cst_descriptor_signature = 0x08074b50;
constexpr qint64 cst_local_size = 30;
constexpr qint64 cst_central_size = 46;
constexpr qint64 cst_end_size = 22;
constexpr qint64 cst_locator64_size = 20;
constexpr qint64 cst_end64_size = 56;
constexpr quint16 cst_zip64_tag = 0x0001;
constexpr quint32 cst_max32 = 0xffffffffu;
constexpr quint16 cst_max16 = 0xffffu;

// Made by Unix, version 3.0; version 2.0 (deflate) needed to extract.
constexpr quint16 cst_version_made_by = (3 << 8) | 30;
constexpr quint16 cst_version_needed = 20;
constexpr quint16 cst_version_needed64 = 45;
// The sizes and checksum follow the data.
constexpr quint16 cst_flag_descriptor = 0x0008;
constexpr quint16 cst_flag_encrypted = 0x0001;
constexpr quint16 cst_flag_utf8 = 0x0800;

quint16 u16(const uchar* p)
{
    return quint16(p[0] | (p[1] << 8));
}

quint32 u32(const uchar* p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

quint64 u64(const uchar* p)
{
    return quint64(u32(p)) | (quint64(u32(p + 4)) << 32);
}

void put16(QByteArray& out, quint16 value)
{
    const char bytes[2] = { char(value & 0xff), char(value >> 8) };
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    const char bytes[4] = { char(value & 0xff), char((value >> 8) & 0xff), char((value >> 16) & 0xff),
                            char(value >> 24) };
    out.append(bytes, 4);
}

void put64(QByteArray& out, quint64 value)
{
    put32(out, quint32(value & cst_max32));
    put32(out, quint32(value >> 32));
}

// MS-DOS time and date of a local time; before 1980 counts as 1980.
quint32 dosTime(const QDateTime& time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    if (!time.isValid() || date.year() < 1980)
        return (1u << 5 | 1u) << 16;
    const quint32 day = quint32(((date.year() - 1980) & 0x7f) << 9 | date.month() << 5 | date.day());
    const quint32 hour = quint32(clock.hour() << 11 | clock.minute() << 5 | clock.second() / 2);
    return day << 16 | hour;
}

// The Unix mode of a file's permissions and type, as the high half of the
// external attributes.
quint32 unixAttributes(QFileDevice::Permissions permissions, bool folder)
{
    static const struct
    {
        QFileDevice::Permission permission;
        quint32 mode;
    } bits[] = { { QFileDevice::ReadOwner, 0400 }, { QFileDevice::WriteOwner, 0200 }, { QFileDevice::ExeOwner, 0100 },
                 { QFileDevice::ReadGroup, 040 },  { QFileDevice::WriteGroup, 020 },  { QFileDevice::ExeGroup, 010 },
                 { QFileDevice::ReadOther, 04 },   { QFileDevice::WriteOther, 02 },   { QFileDevice::ExeOther, 01 } };
    quint32 mode = folder ? 0040000u : 0100000u;
    for (const auto& bit : bits) {
        if (permissions & bit.permission)
            mode |= bit.mode;
    }
    return mode << 16;
}

QTextCodec* nameCodec()
{
    QTextCodec* codec = QTextCodec::codecForLocale();
    return codec ? codec : QTextCodec::codecForName("UTF-8");
}

} // namespace

// ----------------------------------------------------------------- reading

struct ZipReader::Inflater
{
    z_stream stream {};
    bool ready = false;
    ~Inflater()
    {
        if (ready)
            inflateEnd(&stream);
    }
};

bool ZipReader::Entry::isSymbolicLink() const
{
    return ((externalAttributes >> 16) & 0170000u) == 0120000u;
}

ZipReader::ZipReader(const QString& path)
    : m_file(path)
{
}

ZipReader::~ZipReader() = default;

bool ZipReader::readAt(quint64 offset, char* data, qint64 size)
{
    if (offset > quint64(m_archiveSize) || quint64(size) > quint64(m_archiveSize) - offset)
        return false;
    return m_file.seek(qint64(offset)) && m_file.read(data, size) == size;
}

ZipReader::Status ZipReader::open()
{
    if (!QFileInfo(m_file.fileName()).isFile() || !m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Status::CannotOpen;
    m_archiveSize = m_file.size();
    if (m_archiveSize < cst_end_size)
        return Status::CannotOpen;

    // The end record is in the last 64 kB and 22 bytes (a comment may follow it).
    const qint64 tail = std::min<qint64>(m_archiveSize, cst_end_size + cst_max16);
    QByteArray bytes(int(tail), Qt::Uninitialized);
    if (!readAt(quint64(m_archiveSize - tail), bytes.data(), tail))
        return Status::CannotOpen;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    qint64 end = -1;
    for (qint64 i = tail - cst_end_size; i >= 0; --i) {
        if (data[i] == 'P' && u32(data + i) == cst_end_signature) {
            end = i;
            break;
        }
    }
    if (end < 0)
        return Status::CannotOpen;
    const uchar* record = data + end;
    const quint64 endPosition = quint64(m_archiveSize - tail + end);
    quint64 disk = u16(record + 4);
    quint64 directoryDisk = u16(record + 6);
    quint64 diskEntries = u16(record + 8);
    quint64 entries = u16(record + 10);
    quint64 directorySize = u32(record + 12);
    quint64 directoryOffset = u32(record + 16);
    // Where the directory is expected to end: before the end record, or
    // before the zip64 end record that a locator points to.
    quint64 directoryLimit = endPosition;

    if (end >= cst_locator64_size && u32(record - cst_locator64_size) == cst_locator64_signature) {
        const uchar* locator = record - cst_locator64_size;
        const quint64 end64 = u64(locator + 8);
        const quint64 locatorPosition = endPosition - cst_locator64_size;
        uchar buffer[cst_end64_size];
        if (u32(locator + 16) > 1 || end64 > locatorPosition || locatorPosition - end64 < quint64(cst_end64_size)
            || !readAt(end64, reinterpret_cast<char*>(buffer), cst_end64_size)
            || u32(buffer) != cst_end64_signature)
            return Status::CannotOpen;
        disk = u32(buffer + 16);
        directoryDisk = u32(buffer + 20);
        diskEntries = u64(buffer + 24);
        entries = u64(buffer + 32);
        directorySize = u64(buffer + 40);
        directoryOffset = u64(buffer + 48);
        directoryLimit = end64;
    }
    // One disk only, and a directory that fits before its end record.
    if (disk != 0 || directoryDisk != 0 || diskEntries != entries || directorySize > directoryLimit
        || directoryOffset > directoryLimit - directorySize)
        return Status::CannotOpen;
    m_before = directoryLimit - directorySize - directoryOffset;
    m_entryCount = entries;
    m_next = m_before + directoryOffset;
    m_directoryEnd = m_next + directorySize;
    m_windowStart = m_next;
    m_window.clear();
    m_entriesRead = 0;
    m_damaged = false;
    return entries == 0 ? Status::Empty : Status::Ok;
}

const uchar* ZipReader::window(qint64 size)
{
    if (quint64(size) > m_directoryEnd - m_next)
        return nullptr;
    const quint64 windowEnd = m_windowStart + quint64(m_window.size());
    if (m_next < m_windowStart || m_next + quint64(size) > windowEnd) {
        const qint64 length = qint64(std::min<quint64>(std::max<qint64>(size, cst_chunk), m_directoryEnd - m_next));
        m_window.resize(int(length));
        m_windowStart = m_next;
        if (!readAt(m_next, m_window.data(), length)) {
            m_window.clear();
            return nullptr;
        }
    }
    return reinterpret_cast<const uchar*>(m_window.constData()) + (m_next - m_windowStart);
}

bool ZipReader::next(Entry& entry)
{
    if (m_damaged || m_entriesRead >= m_entryCount)
        return false;
    const uchar* header = window(cst_central_size);
    if (!header || u32(header) != cst_central_signature) {
        m_damaged = true;
        return false;
    }
    const quint16 nameLength = u16(header + 28);
    const quint16 extraLength = u16(header + 30);
    const quint16 commentLength = u16(header + 32);
    const qint64 recordSize = cst_central_size + nameLength + extraLength + commentLength;
    const uchar* record = window(recordSize);
    if (!record) {
        m_damaged = true;
        return false;
    }
    entry.versionMadeBy = u16(record + 4);
    entry.flags = u16(record + 8);
    entry.method = u16(record + 10);
    entry.crc = u32(record + 16);
    entry.compressedSize = u32(record + 20);
    entry.size = u32(record + 24);
    entry.externalAttributes = u32(record + 38);
    entry.offset = u32(record + 42);

    // The zip64 extra field holds, in this order, the values stored as all ones.
    const uchar* extra = record + cst_central_size + nameLength;
    for (qint64 at = 0; at + 4 <= extraLength;) {
        const quint16 tag = u16(extra + at);
        const quint16 length = u16(extra + at + 2);
        if (at + 4 + length > extraLength)
            break;
        if (tag == cst_zip64_tag) {
            const uchar* field = extra + at + 4;
            qint64 left = length;
            const auto take = [&](quint64& value) {
                if (left >= 8) {
                    value = u64(field);
                    field += 8;
                    left -= 8;
                }
            };
            if (entry.size == cst_max32)
                take(entry.size);
            if (entry.compressedSize == cst_max32)
                take(entry.compressedSize);
            if (entry.offset == cst_max32)
                take(entry.offset);
            break;
        }
        at += 4 + length;
    }

    const QByteArray name(reinterpret_cast<const char*>(record + cst_central_size), nameLength);
    entry.name = (entry.flags & cst_flag_utf8) ? QString::fromUtf8(name) : nameCodec()->toUnicode(name);
    m_next += quint64(recordSize);
    ++m_entriesRead;
    return true;
}

bool ZipReader::read(const Entry& entry, const Sink& sink)
{
    m_refused = false;
    if ((entry.flags & cst_flag_encrypted) || (entry.method != 0 && entry.method != Z_DEFLATED))
        return false;
    if (entry.method == 0 && entry.compressedSize != entry.size)
        return false;
    if (m_in.isEmpty()) {
        m_in.resize(int(cst_chunk));
        m_out.resize(int(cst_chunk));
    }
    // The local header and, for a small entry, its data in one read.
    const quint64 start = m_before + entry.offset;
    if (start > quint64(m_archiveSize) || quint64(m_archiveSize) - start < quint64(cst_local_size))
        return false;
    const qint64 first = qint64(std::min<quint64>(
        { quint64(cst_chunk), quint64(m_archiveSize) - start,
          quint64(cst_local_size) + 2 * quint64(cst_max16) + entry.compressedSize }));
    char* in = m_in.data();
    if (!readAt(start, in, first))
        return false;
    const auto* local = reinterpret_cast<const uchar*>(in);
    if (u32(local) != cst_local_signature)
        return false;
    const quint64 dataOffset = quint64(cst_local_size) + u16(local + 26) + u16(local + 28);
    const quint64 dataStart = start + dataOffset;
    if (dataStart > quint64(m_archiveSize) || entry.compressedSize > quint64(m_archiveSize) - dataStart)
        return false;

    // The part of the data the first read brought, then the rest in pieces.
    quint64 buffered = dataOffset < quint64(first) ? std::min<quint64>(quint64(first) - dataOffset, entry.compressedSize) : 0;
    const char* pending = in + (buffered ? dataOffset : 0);
    quint64 position = dataStart + buffered;
    quint64 left = entry.compressedSize - buffered;
    const auto more = [&]() -> qint64 {
        if (buffered) {
            const qint64 count = qint64(buffered);
            buffered = 0;
            return count;
        }
        if (left == 0)
            return 0;
        const qint64 count = qint64(std::min<quint64>(left, quint64(cst_chunk)));
        if (!readAt(position, in, count))
            return -1;
        pending = in;
        position += quint64(count);
        left -= quint64(count);
        return count;
    };

    uLong crc = crc32(0L, Z_NULL, 0);
    quint64 total = 0;
    const auto deliver = [&](const char* data, qint64 count) {
        total += quint64(count);
        if (total > entry.size)
            return false;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), uInt(count));
        if (!sink(data, count)) {
            m_refused = true;
            return false;
        }
        return true;
    };

    if (entry.method == 0) {
        for (qint64 count = more(); count != 0; count = more()) {
            if (count < 0 || !deliver(pending, count))
                return false;
        }
    } else {
        if (!m_inflater)
            m_inflater = std::make_unique<Inflater>();
        z_stream& stream = m_inflater->stream;
        stream.avail_in = 0;
        if (!m_inflater->ready) {
            if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
                return false;
            m_inflater->ready = true;
        } else if (inflateReset(&stream) != Z_OK) {
            return false;
        }
        int status = Z_OK;
        while (status != Z_STREAM_END) {
            if (stream.avail_in == 0) {
                const qint64 count = more();
                if (count <= 0)
                    return false;
                stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pending));
                stream.avail_in = uInt(count);
            }
            stream.next_out = reinterpret_cast<Bytef*>(m_out.data());
            stream.avail_out = uInt(cst_chunk);
            status = inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                return false;
            const qint64 produced = cst_chunk - qint64(stream.avail_out);
            if (produced > 0 && !deliver(m_out.constData(), produced))
                return false;
        }
        stream.avail_in = 0;
    }
    return total == entry.size && quint32(crc) == entry.crc;
}

// ----------------------------------------------------------------- writing

struct ZipWriter::Deflater
{
    z_stream stream {};
    bool ready = false;
    ~Deflater()
    {
        if (ready)
            deflateEnd(&stream);
    }
};

struct ZipWriter::Written
{
    quint64 offset = 0;
    quint64 compressedSize = 0;
    quint64 size = 0;
    quint32 crc = 0;
    quint32 time = 0;
    quint32 externalAttributes = 0;
    quint16 internalAttributes = 0;
    quint16 method = 0;
    bool zip64 = false;
};

ZipWriter::ZipWriter(QIODevice* device)
    : m_device(device)
    , m_base(quint64(std::max<qint64>(0, device->pos())))
{
}

ZipWriter::~ZipWriter() = default;

bool ZipWriter::put(const QByteArray& bytes)
{
    if (m_failed)
        return false;
    if (m_device->write(bytes) != bytes.size()) {
        m_failed = true;
        return false;
    }
    m_position += quint64(bytes.size());
    return true;
}

bool ZipWriter::writeLocal(Written& entry, const QByteArray& name, const char* data, qint64 size)
{
    entry.offset = m_position;
    QByteArray header;
    header.reserve(int(cst_local_size) + name.size() + 20 + int(size));
    put32(header, cst_local_signature);
    put16(header, entry.zip64 ? cst_version_needed64 : cst_version_needed);
    put16(header, cst_flag_descriptor);
    put16(header, entry.method);
    put32(header, entry.time);
    // The descriptor after the data repeats the checksum and sizes.
    put32(header, entry.crc);
    put32(header, entry.zip64 ? cst_max32 : quint32(entry.compressedSize));
    put32(header, entry.zip64 ? cst_max32 : quint32(entry.size));
    put16(header, quint16(name.size()));
    put16(header, entry.zip64 ? 20 : 0);
    header.append(name);
    if (entry.zip64) {
        put16(header, cst_zip64_tag);
        put16(header, 16);
        put64(header, 0);
        put64(header, 0);
    }
    if (size > 0)
        header.append(data, int(size));
    return put(header);
}

void ZipWriter::record(const Written& entry, const QByteArray& name)
{
    const bool bigOffset = entry.offset >= cst_max32;
    QByteArray extra;
    if (entry.zip64) {
        put64(extra, entry.size);
        put64(extra, entry.compressedSize);
    }
    if (bigOffset)
        put64(extra, entry.offset);
    put32(m_directory, cst_central_signature);
    put16(m_directory, cst_version_made_by);
    put16(m_directory, extra.isEmpty() ? cst_version_needed : cst_version_needed64);
    put16(m_directory, cst_flag_descriptor);
    put16(m_directory, entry.method);
    put32(m_directory, entry.time);
    put32(m_directory, entry.crc);
    put32(m_directory, entry.zip64 ? cst_max32 : quint32(entry.compressedSize));
    put32(m_directory, entry.zip64 ? cst_max32 : quint32(entry.size));
    put16(m_directory, quint16(name.size()));
    put16(m_directory, extra.isEmpty() ? 0 : quint16(extra.size() + 4));
    put16(m_directory, 0);
    put16(m_directory, 0);
    put16(m_directory, entry.internalAttributes);
    put32(m_directory, entry.externalAttributes);
    put32(m_directory, bigOffset ? cst_max32 : quint32(entry.offset));
    m_directory.append(name);
    if (!extra.isEmpty()) {
        put16(m_directory, cst_zip64_tag);
        put16(m_directory, quint16(extra.size()));
        m_directory.append(extra);
    }
    ++m_entries;
}

bool ZipWriter::addFolder(const QString& name, const QString& path)
{
    if (!m_failed && !packFolder(name, path))
        m_failed = true;
    return !m_failed;
}

bool ZipWriter::addFile(const QString& name, const QString& path)
{
    if (!m_failed && !packFile(name, path))
        m_failed = true;
    return !m_failed;
}

bool ZipWriter::packFolder(const QString& name, const QString& path)
{
    const QFileInfo info(path);
    Written entry;
    entry.time = dosTime(info.lastModified());
    entry.externalAttributes = unixAttributes(info.permissions(), true);
    const QByteArray encoded = nameCodec()->fromUnicode(name);
    if (encoded.size() > cst_max16 || !writeLocal(entry, encoded, nullptr, 0))
        return false;
    QByteArray descriptor;
    put32(descriptor, cst_descriptor_signature);
    put32(descriptor, 0);
    put32(descriptor, 0);
    put32(descriptor, 0);
    if (!put(descriptor))
        return false;
    record(entry, encoded);
    return true;
}

bool ZipWriter::packFile(const QString& name, const QString& path)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray encoded = nameCodec()->fromUnicode(name);
    if (encoded.size() > cst_max16)
        return false;

    Written entry;
    entry.method = Z_DEFLATED;
    entry.time = dosTime(source.fileTime(QFileDevice::FileModificationTime));
    entry.externalAttributes = unixAttributes(source.permissions(), false);
    // A size near 4 GB: the local header makes room for 64-bit sizes.
    entry.zip64 = source.size() >= qint64(cst_max32) - 64 * 1024 * 1024;

    if (!m_deflater)
        m_deflater = std::make_unique<Deflater>();
    z_stream& stream = m_deflater->stream;
    if (!m_deflater->ready) {
        if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        m_deflater->ready = true;
    } else if (deflateReset(&stream) != Z_OK) {
        return false;
    }
    if (m_in.isEmpty()) {
        m_in.resize(int(cst_chunk));
        m_out.resize(int(cst_chunk));
    }

    // The first piece of compressed bytes goes out with the header: for a
    // file that deflates into one piece, with its checksum and sizes known.
    // Those of a larger file are written into its header afterwards.
    bool headerWritten = false;
    bool patch = false;
    uLong crc = crc32(0L, Z_NULL, 0);
    quint64 compressed = 0;
    quint64 total = 0;
    const auto flush = [&](qint64 count, bool last) {
        compressed += quint64(count);
        if (!headerWritten) {
            headerWritten = true;
            if (last) {
                entry.crc = quint32(crc);
                entry.size = total;
                entry.compressedSize = compressed;
            } else {
                patch = true;
            }
            return writeLocal(entry, encoded, m_out.constData(), count);
        }
        return put(QByteArray::fromRawData(m_out.constData(), int(count)));
    };
    bool finished = false;
    while (!finished) {
        const qint64 count = source.read(m_in.data(), cst_chunk);
        if (count < 0)
            return false;
        finished = count < cst_chunk;
        total += quint64(count);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(m_in.constData()), uInt(count));
        stream.next_in = reinterpret_cast<Bytef*>(m_in.data());
        stream.avail_in = uInt(count);
        int status = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(m_out.data());
            stream.avail_out = uInt(cst_chunk);
            status = deflate(&stream, finished ? Z_FINISH : Z_NO_FLUSH);
            if (status == Z_STREAM_ERROR)
                return false;
            const qint64 produced = cst_chunk - qint64(stream.avail_out);
            if (produced > 0 && !flush(produced, status == Z_STREAM_END))
                return false;
        } while (stream.avail_out == 0 || (finished && status != Z_STREAM_END));
    }
    if (!headerWritten && !writeLocal(entry, encoded, nullptr, 0))
        return false;
    entry.crc = quint32(crc);
    entry.size = total;
    entry.compressedSize = compressed;
    entry.internalAttributes = stream.data_type == Z_TEXT ? 1 : 0;
    if (!entry.zip64 && (total >= cst_max32 || compressed >= cst_max32))
        return false;

    QByteArray descriptor;
    put32(descriptor, cst_descriptor_signature);
    put32(descriptor, entry.crc);
    if (entry.zip64) {
        put64(descriptor, entry.compressedSize);
        put64(descriptor, entry.size);
    } else {
        put32(descriptor, quint32(entry.compressedSize));
        put32(descriptor, quint32(entry.size));
    }
    if (!put(descriptor))
        return false;
    if (patch && !entry.zip64 && !m_device->isSequential()) {
        QByteArray known;
        put32(known, entry.crc);
        put32(known, quint32(entry.compressedSize));
        put32(known, quint32(entry.size));
        if (!m_device->seek(qint64(m_base + entry.offset + 14)) || m_device->write(known) != known.size()
            || !m_device->seek(qint64(m_base + m_position)))
            return false;
    }

    record(entry, encoded);
    return true;
}

bool ZipWriter::finish()
{
    if (m_failed)
        return false;
    const quint64 directoryOffset = m_position;
    const quint64 directorySize = quint64(m_directory.size());
    if (!put(m_directory))
        return false;
    const bool zip64 = m_entries >= cst_max16 || directoryOffset >= cst_max32 || directorySize >= cst_max32;
    QByteArray end;
    if (zip64) {
        const quint64 end64 = m_position;
        put32(end, cst_end64_signature);
        put64(end, cst_end64_size - 12);
        put16(end, cst_version_made_by);
        put16(end, cst_version_needed64);
        put32(end, 0);
        put32(end, 0);
        put64(end, m_entries);
        put64(end, m_entries);
        put64(end, directorySize);
        put64(end, directoryOffset);
        put32(end, cst_locator64_signature);
        put32(end, 0);
        put64(end, end64);
        put32(end, 1);
    }
    put32(end, cst_end_signature);
    put16(end, 0);
    put16(end, 0);
    put16(end, zip64 ? cst_max16 : quint16(m_entries));
    put16(end, zip64 ? cst_max16 : quint16(m_entries));
    put32(end, zip64 ? cst_max32 : quint32(directorySize));
    put32(end, zip64 ? cst_max32 : quint32(directoryOffset));
    put16(end, 0);
    return put(end);
}

} // namespace tesyra::core
