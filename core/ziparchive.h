#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>

#include "core/core_global.h"

namespace tesyra::core {

// Reads the entries of a zip archive: the central directory is read once,
// front to back, through a window of its own, and the data of every entry
// is read in large pieces and inflated with one stream that is reset
// between entries. Stored and deflated entries are read; any other method
// and encrypted entries fail. Every size and offset is checked against the
// archive's before it is used.
class TESYRA_CORE_EXPORT ZipReader
{
public:
    struct Entry
    {
        QString name;
        quint64 compressedSize = 0;
        quint64 size = 0;
        // Of the entry's local header, from the start of the archive.
        quint64 offset = 0;
        quint32 crc = 0;
        quint32 externalAttributes = 0;
        quint16 versionMadeBy = 0;
        quint16 flags = 0;
        quint16 method = 0;

        bool isSymbolicLink() const;
    };
    enum class Status { Ok, CannotOpen, Empty, Damaged };
    // Receives the unpacked bytes of an entry piece by piece; false stops
    // the read.
    using Sink = std::function<bool(const char* data, qint64 size)>;

    explicit ZipReader(const QString& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Opens the archive and reads its end record: CannotOpen for a missing
    // file or one without a consistent end record, Empty for an archive
    // without entries.
    Status open();
    quint64 entryCount() const { return m_entryCount; }
    qint64 archiveSize() const { return m_archiveSize; }

    // The next record of the central directory into entry; false at its
    // end, and on a damaged record (damaged() is then true).
    bool next(Entry& entry);
    bool damaged() const { return m_damaged; }

    // Unpacks entry into sink. False when the entry is damaged (its sizes,
    // data or checksum), cannot be read, or sink refused a piece
    // (refused() is then true).
    bool read(const Entry& entry, const Sink& sink);
    bool refused() const { return m_refused; }

private:
    bool readAt(quint64 offset, char* data, qint64 size);
    // Makes size bytes of the central directory from m_next on available in
    // the window.
    const uchar* window(qint64 size);

    QFile m_file;
    qint64 m_archiveSize = 0;
    // Bytes before the archive proper (a program it is appended to).
    quint64 m_before = 0;
    quint64 m_entryCount = 0;
    quint64 m_entriesRead = 0;
    quint64 m_next = 0;
    quint64 m_directoryEnd = 0;
    QByteArray m_window;
    quint64 m_windowStart = 0;
    bool m_damaged = false;
    bool m_refused = false;
    QByteArray m_in;
    QByteArray m_out;
    struct Inflater;
    std::unique_ptr<Inflater> m_inflater;
};

// Writes a zip archive into an open device, entry by entry, as QuaZip's
// compressor lays it out: every file deflated at the default level with one
// stream that is reset between entries, its checksum and sizes in its local
// header and in a descriptor after the data. A file that deflates into one
// piece goes out in one write with its header; the header of a larger one
// gets its checksum and sizes afterwards (on a device that can seek).
// Archives of more than 4 GB, or with more than 65535 entries, get the
// zip64 records.
class TESYRA_CORE_EXPORT ZipWriter
{
public:
    explicit ZipWriter(QIODevice* device);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Packs the file at path, deflated, as entry name, with the file's
    // time and permissions.
    bool addFile(const QString& name, const QString& path);
    // A folder entry (name ends with "/") with the time and permissions of
    // the folder at path.
    bool addFolder(const QString& name, const QString& path);
    // Writes the central directory and the end record.
    bool finish();

private:
    struct Written;
    bool packFile(const QString& name, const QString& path);
    bool packFolder(const QString& name, const QString& path);
    // The local header of entry at the current position, then size bytes of data.
    bool writeLocal(Written& entry, const QByteArray& name, const char* data, qint64 size);
    // The central directory record of entry.
    void record(const Written& entry, const QByteArray& name);
    bool put(const QByteArray& bytes);

    QIODevice* m_device;
    // Where the archive starts in the device, and the bytes written since.
    quint64 m_base = 0;
    quint64 m_position = 0;
    QByteArray m_directory;
    quint64 m_entries = 0;
    bool m_failed = false;
    QByteArray m_in;
    QByteArray m_out;
    struct Deflater;
    std::unique_ptr<Deflater> m_deflater;
};

} // namespace tesyra::core
