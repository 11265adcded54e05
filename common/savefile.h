#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <memory>

#include "common/common_global.h"

class QFile;
class QTemporaryFile;

namespace tesyra::common {

// Writes a file whole or not at all, as QSaveFile does, through a temporary
// file beside it whose name carries the program's own marker:
// ".<file name>.tesyra-tmp-XXXXXX" (the file name shortened to fit a file
// system's 255 bytes). The temporary file is readable by its owner only and
// takes the file's place on commit(); until then the file is unchanged.
// Where the file system has unnamed files (Linux's O_TMPFILE), the
// temporary file gets its name only in commit(), just before the rename.
class TESYRA_COMMON_EXPORT SaveFile
{
public:
    // The longest file name, in UTF-8 bytes, that the file systems take.
    static constexpr int cst_name_limit = 255;

    explicit SaveFile(const QString& file);
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Makes the temporary file; false (errorString()) when it cannot be made.
    bool open();
    // The temporary file to write into, null before open().
    QFile* device() const;
    qint64 write(const char* data, qint64 size);
    qint64 write(const QByteArray& data);
    bool flush();
    QFileDevice::FileError error() const;
    QString errorString() const;
    // The next commit() removes the temporary file and fails.
    void cancelWriting();
    // Puts the written bytes in the file's place; false (errorString()) on
    // any failure, the file then as it was. Without replace, a file already
    // there is kept and the commit fails.
    bool commit(bool replace = true);

    QString fileName() const { return m_file; }

    // The QTemporaryFile template of a file's temporary file.
    static QString temporaryPattern(const QString& file);
    // Whether a file name is one that temporaryPattern() gives.
    static bool isTemporaryName(const QString& fileName);
    // prefix + name + suffix when that fits within cst_name_limit bytes;
    // otherwise name's part before its last "." is cut and followed by "~"
    // and eight hexadecimal digits of a hash of the whole name, so the
    // shortened names of two names differ.
    static QString fitName(const QString& name, const QString& prefix, const QString& suffix);

private:
    void fail(const QString& text);

    QString m_file;
    std::unique_ptr<QTemporaryFile> m_temp;
    QString m_error;
    bool m_cancelled = false;
};

} // namespace tesyra::common
