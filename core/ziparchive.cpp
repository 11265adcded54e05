#include "core/ziparchive.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTextCodec>
#include <QThread>
#include <quazip/quazip.h>
#include <quazip/unzip.h>
#include <quazip/zip.h>

#include <zlib.h>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tesyra::core {

namespace {

constexpr qint64 cst_chunk = 256 * 1024;
// The longest name a zip record can hold.
constexpr int cst_name_max = 0xffff;
constexpr quint64 cst_max32 = 0xffffffffu;
// Files read in one piece are deflated into memory ahead of their entry;
// larger ones are deflated as they are written: a large buffer of their
// own would cost more than the threads win.
constexpr qint64 cst_pooled_max = cst_chunk - 1;
// Threads that deflate, the writer's own included.
constexpr int cst_threads_max = 4;

// Made by Unix, version 3.0, as QuaZip marks what it writes.
constexpr uLong cst_version_made_by = (3 << 8) | 30;
constexpr quint16 cst_flag_encrypted = 0x0001;
constexpr quint16 cst_flag_utf8 = 0x0800;

// The DOS time of a local time given by its parts; before 1980 counts as
// 1980.
uLong dosTime(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 1980)
        return (1u << 5 | 1u) << 16;
    const quint32 date = quint32(((year - 1980) & 0x7f) << 9 | month << 5 | day);
    const quint32 clock = quint32(hour << 11 | minute << 5 | second / 2);
    return date << 16 | clock;
}

// MS-DOS time and date of a local time; before 1980 counts as 1980.
uLong dosTime(const QDateTime& time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    if (!time.isValid())
        return dosTime(0, 0, 0, 0, 0, 0);
    return dosTime(date.year(), date.month(), date.day(), clock.hour(), clock.minute(), clock.second());
}

// The Unix mode of a file's permissions and type, as the high half of the
// external attributes.
uLong unixAttributes(QFileDevice::Permissions permissions, bool folder)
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
    return uLong(mode) << 16;
}

// The time, the attributes and the size of an open file, as an entry
// records them.
struct FileStamp
{
    uLong dosDate = 0;
    uLong attributes = 0;
    qint64 size = 0;
};

} // namespace

// A file to pack, read front to back. On Unix it is read with the system's
// calls: one status of the open file gives its time, permissions and size.
// A member of the writer, not file-local: a job of the writer holds one.
class ZipWriter::InputFile
{
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
#ifdef Q_OS_UNIX
    ~InputFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool open(const QString& path, FileStamp& stamp)
    {
        const QByteArray name = QFile::encodeName(path);
        do {
            m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        } while (m_fd < 0 && errno == EINTR);
        struct stat status
        {
        };
        if (m_fd < 0 || ::fstat(m_fd, &status) != 0 || S_ISDIR(status.st_mode))
            return false;
        const time_t modified = status.st_mtime;
        struct tm local
        {
        };
        stamp.dosDate = localtime_r(&modified, &local) ? dosTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                                 local.tm_hour, local.tm_min, local.tm_sec)
                                                       : dosTime(QDateTime());
        stamp.attributes = uLong(0100000u | (quint32(status.st_mode) & 0777u)) << 16;
        stamp.size = qint64(status.st_size);
        return true;
    }

    // Up to count bytes, fewer only at the file's end; -1 on a failure.
    qint64 read(char* data, qint64 count)
    {
        qint64 done = 0;
        while (done < count) {
            const ssize_t got = ::read(m_fd, data + done, size_t(count - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return -1;
            if (got == 0)
                break;
            done += qint64(got);
        }
        return done;
    }

private:
    int m_fd = -1;
#else
    bool open(const QString& path, FileStamp& stamp)
    {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
        stamp.dosDate = dosTime(m_file.fileTime(QFileDevice::FileModificationTime));
        stamp.attributes = unixAttributes(m_file.permissions(), false);
        stamp.size = m_file.size();
        return true;
    }

    qint64 read(char* data, qint64 count)
    {
        return m_file.read(data, count);
    }

private:
    QFile m_file;
#endif
};

namespace {

QTextCodec* nameCodec()
{
    QTextCodec* codec = QTextCodec::codecForLocale();
    return codec ? codec : QTextCodec::codecForName("UTF-8");
}

// Whether a file of this name is of a kind that is compressed already
// (pictures, sound, video, archives): deflate would not shrink it.
bool isCompressedKind(const QString& name)
{
    static const char* const kinds[] = { "jpg", "jpeg", "png", "gif", "webp", "mp4", "m4v", "mov",  "ogv", "webm",
                                         "mkv", "mp3",  "ogg", "oga", "opus", "m4a", "aac", "flac", "zip", "gz" };
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || name.indexOf(QLatin1Char('/'), dot) >= 0)
        return false;
    const QStringRef suffix = name.midRef(dot + 1);
    for (const char* kind : kinds) {
        if (suffix.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// QuaZip does not open an archive without entries: its end record is then
// the first thing in the file.
bool isEmptyArchive(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.size() >= 22 && file.read(4) == QByteArray("PK\x05\x06", 4);
}

} // namespace

// ----------------------------------------------------------------- reading

// The archive as QuaZip reads it: every read is served from one of two
// windows of the file held in memory, and a read the windows miss refills
// the one used least recently. Walking the directory and reading the
// entries' data then take a few large reads of the file instead of a seek
// and a read for every header.
class ZipReader::Source : public QIODevice
{
public:
    explicit Source(const QString& path)
        : m_file(path)
    {
    }

    bool openFile()
    {
        if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
        m_size = m_file.size();
        return open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        qint64 at = pos();
        qint64 left = std::min(maxSize, m_size - at);
        qint64 done = 0;
        while (left > 0) {
            Window* window = nullptr;
            for (Window& candidate : m_windows) {
                if (at >= candidate.start && at < candidate.start + candidate.length)
                    window = &candidate;
            }
            if (!window) {
                // A read as large as a window goes straight to the caller.
                if (left >= cst_chunk) {
                    const qint64 count = readFile(at, data + done, left);
                    if (count <= 0)
                        break;
                    done += count;
                    break;
                }
                window = m_windows[0].used <= m_windows[1].used ? &m_windows[0] : &m_windows[1];
                if (window->bytes.isEmpty())
                    window->bytes.resize(int(cst_chunk));
                window->start = at;
                window->length = std::max<qint64>(0, readFile(at, window->bytes.data(), cst_chunk));
                if (window->length == 0) {
                    window->start = -1;
                    break;
                }
            }
            window->used = ++m_clock;
            const qint64 count = std::min(left, window->start + window->length - at);
            memcpy(data + done, window->bytes.constData() + (at - window->start), size_t(count));
            done += count;
            at += count;
            left -= count;
        }
        return done > 0 || maxSize == 0 || at >= m_size ? done : -1;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 readFile(qint64 at, char* data, qint64 count)
    {
        if (!m_file.seek(at))
            return -1;
        qint64 done = 0;
        while (done < count) {
            const qint64 read = m_file.read(data + done, count - done);
            if (read <= 0)
                break;
            done += read;
        }
        return done > 0 ? done : -1;
    }

    struct Window
    {
        QByteArray bytes;
        qint64 start = -1;
        qint64 length = 0;
        quint64 used = 0;
    };
    QFile m_file;
    qint64 m_size = 0;
    Window m_windows[2];
    quint64 m_clock = 0;
};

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
    : m_path(path)
{
}

ZipReader::~ZipReader()
{
    if (m_zip)
        m_zip->close();
    m_zip.reset();
}

ZipReader::Status ZipReader::open()
{
    m_entriesRead = 0;
    m_damaged = false;
    const QFileInfo info(m_path);
    if (!info.isFile())
        return Status::CannotOpen;
    m_zip.reset();
    m_source = std::make_unique<Source>(m_path);
    if (!m_source->openFile())
        return Status::CannotOpen;
    m_archiveSize = m_source->size();
    m_zip = std::make_unique<QuaZip>(m_source.get());
    if (!m_zip->open(QuaZip::mdUnzip)) {
        m_zip.reset();
        return isEmptyArchive(m_path) ? Status::Empty : Status::CannotOpen;
    }
    unz_global_info64 global {};
    if (unzGetGlobalInfo64(m_zip->getUnzFile(), &global) != UNZ_OK) {
        m_zip.reset();
        return Status::CannotOpen;
    }
    m_entryCount = global.number_entry;
    if (m_entryCount == 0)
        return Status::Empty;
    if (unzGoToFirstFile(m_zip->getUnzFile()) != UNZ_OK) {
        m_zip.reset();
        return Status::CannotOpen;
    }
    return Status::Ok;
}

bool ZipReader::next(Entry& entry)
{
    if (!m_zip || m_damaged || m_entriesRead >= m_entryCount)
        return false;
    unzFile file = m_zip->getUnzFile();
    if (m_entriesRead > 0 && unzGoToNextFile(file) != UNZ_OK) {
        m_damaged = true;
        return false;
    }
    if (m_name.isEmpty())
        m_name.resize(cst_name_max + 1);
    unz_file_info64 info {};
    if (unzGetCurrentFileInfo64(file, &info, m_name.data(), uLong(m_name.size()), nullptr, 0, nullptr, 0) != UNZ_OK
        || info.size_filename > uLong(cst_name_max)) {
        m_damaged = true;
        return false;
    }
    const QByteArray name = QByteArray::fromRawData(m_name.constData(), int(info.size_filename));
    entry.versionMadeBy = quint16(info.version);
    entry.flags = quint16(info.flag);
    entry.method = quint16(info.compression_method);
    entry.crc = quint32(info.crc);
    entry.compressedSize = info.compressed_size;
    entry.size = info.uncompressed_size;
    entry.externalAttributes = quint32(info.external_fa);
    entry.offset = unzGetOffset64(file);
    entry.name = (entry.flags & cst_flag_utf8) ? QString::fromUtf8(name) : nameCodec()->toUnicode(name);
    ++m_entriesRead;
    return true;
}

bool ZipReader::read(const Entry& entry, const Sink& sink)
{
    m_refused = false;
    if (!m_zip || (entry.flags & cst_flag_encrypted) || (entry.method != 0 && entry.method != Z_DEFLATED))
        return false;
    if (entry.method == 0 && entry.compressedSize != entry.size)
        return false;
    // The declared compressed size is bounded by the archive's.
    if (entry.compressedSize > quint64(m_archiveSize))
        return false;
    unzFile file = m_zip->getUnzFile();
    if (unzGetOffset64(file) != entry.offset && unzSetOffset64(file, entry.offset) != UNZ_OK)
        return false;
    // Raw: QuaZip hands over the stored bytes, the inflating is ours.
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(file, &method, &level, 1) != UNZ_OK)
        return false;
    const bool ok = readEntry(entry, sink);
    unzCloseCurrentFile(file);
    return ok;
}

bool ZipReader::readEntry(const Entry& entry, const Sink& sink)
{
    unzFile file = m_zip->getUnzFile();
    if (m_in.isEmpty()) {
        m_in.resize(int(cst_chunk));
        m_out.resize(int(cst_chunk));
    }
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
    const auto more = [&]() { return qint64(unzReadCurrentFile(file, m_in.data(), unsigned(cst_chunk))); };

    if (entry.method == 0) {
        for (qint64 count = more(); count != 0; count = more()) {
            if (count < 0 || !deliver(m_in.constData(), count))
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
                stream.next_in = reinterpret_cast<Bytef*>(m_in.data());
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

// What QuaZip writes, held in one buffer over the end of the device and
// handed to the device once the buffer is large, and at the end. Positions
// are the device's. A write before the buffer (the header of an entry larger
// than the buffer) goes to the device itself.
class ZipWriter::Output : public QIODevice
{
public:
    explicit Output(QIODevice* device)
        : m_device(device)
        , m_base(device->pos())
        , m_end(m_base)
    {
    }

    bool start() { return open(QIODevice::WriteOnly | QIODevice::Unbuffered) && QIODevice::seek(m_base); }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_end; }
    bool seek(qint64 at) override { return at >= 0 && at <= m_end && QIODevice::seek(at); }
    // Hands the buffer to the device; false once anything failed.
    bool drain()
    {
        if (!m_failed && m_size > 0) {
            if (m_device->write(m_buffer.get(), m_size) != m_size)
                m_failed = true;
            m_base += m_size;
            m_size = 0;
        }
        return !m_failed;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 count) override
    {
        const qint64 at = pos();
        if (m_failed)
            return -1;
        if (at < m_base) {
            // Before the buffer: the buffer goes first, then the device
            // is written where asked and set back to its end.
            if (!drain() || !m_device->seek(at) || m_device->write(data, count) != count) {
                m_failed = true;
                return -1;
            }
            m_end = std::max(m_end, at + count);
            m_base = m_end;
            if (!m_device->seek(m_base)) {
                m_failed = true;
                return -1;
            }
            return count;
        }
        const qint64 offset = at - m_base;
        if (offset + count > m_capacity) {
            // Grows only for a write larger than what QuaZip hands over.
            const qint64 capacity = std::max(offset + count, cst_flush + cst_flush / 4);
            std::unique_ptr<char[]> grown(new char[size_t(capacity)]);
            if (m_size > 0)
                memcpy(grown.get(), m_buffer.get(), size_t(m_size));
            m_buffer = std::move(grown);
            m_capacity = capacity;
        }
        memcpy(m_buffer.get() + offset, data, size_t(count));
        m_size = std::max(m_size, offset + count);
        m_end = std::max(m_end, at + count);
        if (m_size >= cst_flush && at + count == m_end && !drain())
            return -1;
        return count;
    }

private:
    // A few entries of small files, and every header of them, fit.
    static constexpr qint64 cst_flush = cst_chunk;

    QIODevice* m_device;
    std::unique_ptr<char[]> m_buffer;
    qint64 m_capacity = 0;
    qint64 m_size = 0;
    // Where the buffer starts on the device, and the end of what was written.
    qint64 m_base;
    qint64 m_end;
    bool m_failed = false;
};

// A deflate stream kept for many entries, reset between them, with the
// buffers it reads from and writes into.
struct ZipWriter::Deflater
{
    z_stream stream {};
    bool ready = false;
    QByteArray in;
    QByteArray out;
    ~Deflater()
    {
        if (ready)
            deflateEnd(&stream);
    }

    // The stream, set for a new entry.
    bool reset()
    {
        if (in.isEmpty()) {
            in.resize(int(cst_chunk));
            out.resize(int(cst_chunk));
        }
        if (ready)
            return deflateReset(&stream) == Z_OK;
        if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY)
            != Z_OK)
            return false;
        ready = true;
        return true;
    }
};

// An entry of the archive: a folder, or a file opened by the writer and
// read and deflated on a pool thread, or on the writer's own.
struct ZipWriter::Job
{
    enum class State { Queued, Running, Done };
    // Gets the deflated bytes of a file of more than one piece.
    using Sink = std::function<bool(const char* data, qint64 size)>;

    QByteArray name;
    zip_fileinfo info {};
    int zip64 = 0;
    bool folder = false;
    // Stored as it is, not deflated.
    bool stored = false;
    InputFile source;
    qint64 size = 0;
    // The deflated bytes, unless they went to a sink.
    QByteArray data;
    uLong crc = 0;
    quint64 total = 0;
    bool ok = false;
    // Set and read under the compressor's lock.
    State state = State::Queued;

    // Reads the file and packs it into data, or, for a file of more than
    // one piece, into sink after begin(). It is deflated unless stored is
    // set (a kind of file that is compressed already) or deflate does not
    // shrink it (a file of more than one piece: its first piece); it is
    // then stored as it is. The header of a deflated entry says whether the
    // file is text, as QuaZip's does: a file of one piece is deflated whole
    // first, a longer one's header is begun once its first block is out.
    void compress(Deflater& deflater, const std::function<bool()>& begin, const Sink& sink)
    {
        ok = false;
        if (!deflater.reset())
            return;
        z_stream& stream = deflater.stream;
        char* in = deflater.in.data();
        qint64 count = source.read(in, cst_chunk);
        if (count < 0)
            return;
        crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(in), uInt(count));
        total = quint64(count);

        if (count < cst_chunk) {
            if (!stored) {
                data.resize(int(deflateBound(&stream, uLong(count))));
                stream.next_in = reinterpret_cast<Bytef*>(in);
                stream.avail_in = uInt(count);
                stream.next_out = reinterpret_cast<Bytef*>(data.data());
                stream.avail_out = uInt(data.size());
                if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
                    return;
                const qint64 deflated = qint64(data.size()) - qint64(stream.avail_out);
                if (deflated < count) {
                    info.internal_fa = stream.data_type == Z_TEXT ? 1 : 0;
                    data.resize(int(deflated));
                    ok = true;
                    return;
                }
                stored = true;
            }
            info.internal_fa = 0;
            data = QByteArray(in, int(count));
            ok = true;
            return;
        }

        if (!stored) {
            // The first piece alone, into fewer bytes than it has: when it
            // does not fit, the file is stored.
            stream.next_in = reinterpret_cast<Bytef*>(in);
            stream.avail_in = uInt(count);
            stream.next_out = reinterpret_cast<Bytef*>(deflater.out.data());
            stream.avail_out = uInt(count - 1);
            const int status = deflate(&stream, Z_FINISH);
            if (status == Z_STREAM_ERROR || deflateReset(&stream) != Z_OK)
                return;
            stored = status != Z_STREAM_END;
        }
        if (stored) {
            info.internal_fa = 0;
            if (!begin())
                return;
            for (;;) {
                if (count > 0 && !sink(in, count))
                    return;
                if (count < cst_chunk)
                    break;
                count = source.read(in, cst_chunk);
                if (count < 0)
                    return;
                total += quint64(count);
                crc = crc32(crc, reinterpret_cast<const Bytef*>(in), uInt(count));
            }
            ok = zip64 || total < cst_max32;
            return;
        }

        // The first block's data tells whether the file is text: the header
        // is begun once it is out.
        bool begun = false;
        const auto deliver = [&](const char* bytes, qint64 produced) {
            if (!begun) {
                info.internal_fa = stream.data_type == Z_TEXT ? 1 : 0;
                if (!begin())
                    return false;
                begun = true;
            }
            return sink(bytes, produced);
        };
        for (bool finished = false;;) {
            stream.next_in = reinterpret_cast<Bytef*>(in);
            stream.avail_in = uInt(count);
            int status = Z_OK;
            do {
                stream.next_out = reinterpret_cast<Bytef*>(deflater.out.data());
                stream.avail_out = uInt(cst_chunk);
                status = deflate(&stream, finished ? Z_FINISH : Z_NO_FLUSH);
                if (status == Z_STREAM_ERROR)
                    return;
                const qint64 produced = cst_chunk - qint64(stream.avail_out);
                if (produced > 0 && !deliver(deflater.out.constData(), produced))
                    return;
            } while (stream.avail_out == 0 || (finished && status != Z_STREAM_END));
            if (finished)
                break;
            count = source.read(in, cst_chunk);
            if (count < 0)
                return;
            finished = count < cst_chunk;
            total += quint64(count);
            crc = crc32(crc, reinterpret_cast<const Bytef*>(in), uInt(count));
        }
        ok = begun && (zip64 || total < cst_max32);
    }

    // Packs into data, sized once for what the file's size may give.
    void compress(Deflater& deflater)
    {
        compress(
            deflater,
            [this, &deflater] {
                const uLong bound = deflateBound(&deflater.stream, uLong(size));
                if (bound < uLong(std::numeric_limits<int>::max()))
                    data.reserve(int(bound));
                return true;
            },
            [this](const char* bytes, qint64 count) {
                // A file that grew past what one buffer holds fails.
                if (count > qint64(std::numeric_limits<int>::max() - data.size()))
                    return false;
                data.append(bytes, int(count));
                return true;
            });
    }
};

// Threads that read and deflate the files queued in the archive's order,
// each with a stream of its own, while the writer writes the entries ahead
// of them. The writer deflates the first entry itself when it has to wait
// for it and no thread took it yet.
class ZipWriter::Compressor
{
public:
    explicit Compressor(int threads)
    {
        // Without threads, the writer deflates every entry itself.
        try {
            for (int i = 0; i < threads; ++i)
                m_threads.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
        }
    }

    ~Compressor()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    void add(std::unique_ptr<Job> job)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ahead += job->size;
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

    // Whether enough entries wait to be written.
    bool full() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_jobs.size() >= cst_ahead_entries || m_ahead >= cst_ahead_bytes;
    }

    // The first entry, done: deflated here when no thread took it yet, and
    // waited for when a thread has it. Without wait, only an entry already
    // done. Null when there is none.
    std::unique_ptr<Job> takeFirst(Deflater& deflater, bool wait)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_jobs.empty())
            return nullptr;
        Job* job = m_jobs.front().get();
        if (job->state != Job::State::Done && !wait)
            return nullptr;
        if (job->state == Job::State::Queued) {
            job->state = Job::State::Running;
            lock.unlock();
            job->compress(deflater);
            lock.lock();
            job->state = Job::State::Done;
        }
        m_done.wait(lock, [job] { return job->state == Job::State::Done; });
        std::unique_ptr<Job> first = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_ahead -= first->size;
        return first;
    }

private:
    void work()
    {
        Deflater deflater;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            Job* job = nullptr;
            m_wake.wait(lock, [&] {
                for (const std::unique_ptr<Job>& queued : m_jobs) {
                    if (queued->state == Job::State::Queued) {
                        job = queued.get();
                        break;
                    }
                }
                return m_stopping || job;
            });
            if (m_stopping)
                return;
            job->state = Job::State::Running;
            lock.unlock();
            job->compress(deflater);
            lock.lock();
            job->state = Job::State::Done;
            m_done.notify_all();
        }
    }

    // Entries and bytes of files queued ahead of the one written.
    static constexpr size_t cst_ahead_entries = 16;
    static constexpr qint64 cst_ahead_bytes = 32 * 1024 * 1024;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::unique_ptr<Job>> m_jobs;
    qint64 m_ahead = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

ZipWriter::ZipWriter(QIODevice* device, int threads)
    : m_device(device)
    , m_threads(threads > 0 ? threads : std::min(cst_threads_max, std::max(1, QThread::idealThreadCount())))
{
}

ZipWriter::~ZipWriter()
{
    m_compressor.reset();
    if (m_zip && m_zip->isOpen())
        m_zip->close();
    m_zip.reset();
}

bool ZipWriter::start()
{
    if (m_started)
        return !m_failed;
    m_started = true;
    // A device written front to back only gets what QuaZip writes as it is.
    QIODevice* device = m_device;
    if (m_device->isOpen() && !m_device->isSequential()) {
        m_output = std::make_unique<Output>(m_device);
        if (!m_output->start()) {
            m_failed = true;
            return false;
        }
        device = m_output.get();
    }
    m_zip = std::make_unique<QuaZip>(device);
    m_zip->setAutoClose(false);
    if (!m_zip->open(QuaZip::mdCreate))
        m_failed = true;
    m_deflater = std::make_unique<Deflater>();
    // The writer's thread deflates too: the others are the rest.
    if (!m_failed && m_threads > 1)
        m_compressor = std::make_unique<Compressor>(m_threads - 1);
    return !m_failed;
}

bool ZipWriter::addFolder(const QString& name, const QString& path)
{
    if (!start())
        return false;
    auto job = std::make_unique<Job>();
    job->folder = true;
    job->state = Job::State::Done;
    job->name = nameCodec()->fromUnicode(name);
    if (job->name.size() > cst_name_max)
        return fail();
    const QFileInfo info(path);
    job->info.dosDate = dosTime(info.lastModified());
    job->info.external_fa = unixAttributes(info.permissions(), true);
    return queue(std::move(job));
}

bool ZipWriter::addFile(const QString& name, const QString& path)
{
    if (!start())
        return false;
    auto job = std::make_unique<Job>();
    FileStamp stamp;
    if (!job->source.open(path, stamp))
        return fail();
    job->name = nameCodec()->fromUnicode(name);
    if (job->name.size() > cst_name_max)
        return fail();
    job->info.dosDate = stamp.dosDate;
    job->info.external_fa = stamp.attributes;
    job->size = stamp.size;
    job->stored = isCompressedKind(name);
    // A size near 4 GB: the entry gets 64-bit sizes.
    job->zip64 = stamp.size >= qint64(cst_max32) - 64 * 1024 * 1024 ? 1 : 0;
    if (stamp.size > cst_pooled_max) {
        // More than one piece: written while it is read, after the entries
        // before it.
        if (!drain(true))
            return false;
        bool opened = false;
        job->compress(
            *m_deflater, [&] { return opened = openEntry(*job); },
            [&](const char* data, qint64 count) {
                return zipWriteInFileInZip(m_zip->getZipFile(), data, unsigned(count)) == ZIP_OK;
            });
        if (!opened)
            return writeEntry(*job) || fail();
        const bool closed = zipCloseFileInZipRaw64(m_zip->getZipFile(), job->total, job->crc) == ZIP_OK;
        return (job->ok && closed) || fail();
    }
    return queue(std::move(job));
}

bool ZipWriter::queue(std::unique_ptr<Job> job)
{
    if (!m_compressor) {
        if (!job->folder)
            job->compress(*m_deflater);
        return writeEntry(*job) || fail();
    }
    m_compressor->add(std::move(job));
    return drain(false);
}

bool ZipWriter::drain(bool all)
{
    if (!m_compressor)
        return !m_failed;
    while (!m_failed) {
        // Entries already done go out; the writer waits only when enough
        // are queued, or for all of them.
        std::unique_ptr<Job> job = m_compressor->takeFirst(*m_deflater, false);
        if (!job && (all || m_compressor->full()))
            job = m_compressor->takeFirst(*m_deflater, true);
        if (!job)
            break;
        if (!writeEntry(*job))
            fail();
    }
    return !m_failed;
}

bool ZipWriter::fail()
{
    m_failed = true;
    // What is still queued is not read any further.
    m_compressor.reset();
    return false;
}

bool ZipWriter::openEntry(const Job& job)
{
    return zipOpenNewFileInZip4_64(m_zip->getZipFile(), job.name.constData(), &job.info, nullptr, 0, nullptr, 0,
                                   nullptr, job.folder || job.stored ? 0 : Z_DEFLATED,
                                   job.stored ? 0 : Z_DEFAULT_COMPRESSION, job.folder ? 0 : 1, -MAX_WBITS,
                                   DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, cst_version_made_by, 0, job.zip64)
           == ZIP_OK;
}

bool ZipWriter::writeEntry(const Job& job)
{
    zipFile zip = m_zip->getZipFile();
    if (job.folder)
        return openEntry(job) && zipCloseFileInZip(zip) == ZIP_OK;
    if (!job.ok || !openEntry(job))
        return false;
    const bool written = zipWriteInFileInZip(zip, job.data.constData(), unsigned(job.data.size())) == ZIP_OK;
    const bool closed = zipCloseFileInZipRaw64(zip, job.total, job.crc) == ZIP_OK;
    return written && closed;
}

bool ZipWriter::finish()
{
    if (!start() || !drain(true))
        return false;
    m_compressor.reset();
    m_zip->close();
    const bool drained = !m_output || m_output->drain();
    return m_zip->getZipError() == ZIP_OK && drained;
}

} // namespace tesyra::core
