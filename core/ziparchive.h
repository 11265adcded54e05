#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>

#include "core/core_global.h"

class QuaZip;
class QIODevice;

namespace tesyra::core {

// Reads the entries of a zip archive through QuaZip: the central directory
// is walked front to back once, and the data of every entry is taken raw
// from the archive in large pieces and inflated with one stream that is
// reset between entries. QuaZip reads the archive from two windows of it
// held in memory, one over the directory and one over the entries' data,
// so that neither walk moves the other's file position. Stored and deflated entries are read; any other
// method and encrypted entries fail. The data's size and checksum are
// checked against the directory's.
class TESYRA_CORE_EXPORT ZipReader
{
public:
    struct Entry
    {
        QString name;
        quint64 compressedSize = 0;
        quint64 size = 0;
        // Of the entry's record in the central directory.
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

    // Opens the archive: CannotOpen for a missing file or one QuaZip cannot
    // open, Empty for an archive without entries.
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
    bool readEntry(const Entry& entry, const Sink& sink);

    class Source;

    QString m_path;
    // QuaZip reads from the source: it goes after QuaZip.
    std::unique_ptr<Source> m_source;
    std::unique_ptr<QuaZip> m_zip;
    qint64 m_archiveSize = 0;
    quint64 m_entryCount = 0;
    quint64 m_entriesRead = 0;
    bool m_damaged = false;
    bool m_refused = false;
    QByteArray m_name;
    QByteArray m_in;
    QByteArray m_out;
    struct Inflater;
    std::unique_ptr<Inflater> m_inflater;
};

// Writes a zip archive into an open device through QuaZip, entry by entry,
// laid out as QuaZip's own compressor does: a file deflated at the default
// level and handed to QuaZip raw with its checksum and size. A file of a
// kind that is compressed already (pictures, sound, video, archives: by its
// name's suffix), or that deflate does not shrink (a large one: its first
// 256 KB), is stored as it is. Large
// files get zip64 records. Small files are read and deflated on a few
// threads, each with one stream reset between entries, while the writer
// hands the entries before them to QuaZip in the order they were added;
// the archive is the same whatever the number of threads. What QuaZip writes is
// gathered in one buffer and handed to a random-access device in large
// pieces; QuaZip's step back to an entry's header to fill in its checksum
// and sizes lands in that buffer.
class TESYRA_CORE_EXPORT ZipWriter
{
public:
    // threads: how many deflate, the caller's included; 0 for as many as
    // the machine has, up to a few.
    explicit ZipWriter(QIODevice* device, int threads = 0);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Packs the file at path, deflated or stored, as entry name, with the file's
    // time and permissions. The file is opened at once; a failure to read
    // or write it may show only at a later call or at finish(). Once
    // anything failed, every call fails.
    bool addFile(const QString& name, const QString& path);
    // A folder entry (name ends with "/") with the time and permissions of
    // the folder at path.
    bool addFolder(const QString& name, const QString& path);
    // Writes the entries still queued, the central directory and the end
    // record.
    bool finish();

private:
    struct Job;
    struct Deflater;
    class Compressor;
    class Output;
    class InputFile;

    bool start();
    bool queue(std::unique_ptr<Job> job);
    // Writes the entries done at the head of the queue, waiting for them
    // when all or when the queue is full.
    bool drain(bool all);
    bool fail();
    bool openEntry(const Job& job);
    bool writeEntry(const Job& job);

    QIODevice* m_device;
    int m_threads;
    // QuaZip writes into the output: it goes after QuaZip.
    std::unique_ptr<Output> m_output;
    std::unique_ptr<QuaZip> m_zip;
    bool m_started = false;
    bool m_failed = false;
    // The writer's own stream.
    std::unique_ptr<Deflater> m_deflater;
    std::unique_ptr<Compressor> m_compressor;
};

} // namespace tesyra::core
