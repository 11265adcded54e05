#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include "common/common_global.h"

class QFile;
class QQmlEngine;
class QJSEngine;

namespace tesyra::common {

// Process-wide helper for paths, URLs, remembered folders and the private
// temporary folder. Published to QML as the singleton "PathTool".
class TESYRA_COMMON_EXPORT PathTool : public QObject
{
    Q_OBJECT
public:
    static PathTool& GetInstance();
    static QObject* qmlInstance(QQmlEngine* engine, QJSEngine* scriptEngine);

    // A tool whose temporary folder is chosen inside parentFolder; the
    // process-wide instance uses the system temporary folder.
    explicit PathTool(const QString& parentFolder);
    ~PathTool() override;

    // Creates the last level of path when missing (mode 0700), then checks that
    // it is a real folder (no symbolic link) owned by the current user with
    // mode 0700. True when it may be used as a private folder.
    static bool makePrivateFolder(const QString& path);

    // parentFolder/name when makePrivateFolder accepts it; otherwise, with a
    // warning, parentFolder/name-<user id>, and as a last resort a new unique
    // folder inside parentFolder. Returns the absolute path ("" on failure).
    static QString choosePrivateFolder(const QString& parentFolder, const QString& name);

    // True when path (a path or a "file:" URL) names a regular file right
    // inside a media folder ("resources", "definitions", "images", "videos",
    // "preview") of a course folder: of courseFolder when given, or of any
    // folder the private temporary folder holds. Links are followed first.
    bool isCourseFile(const QString& path, const QString& courseFolder = QString()) const;
    // The pattern (for QTemporaryDir) of a package staging folder of this
    // process in the private temporary folder. Staging folders and locks
    // left by processes that have ended are removed when a tool starts.
    QString stagingFolderPattern() const;

    Q_INVOKABLE bool isFile(const QString& path) const;
    Q_INVOKABLE bool canWrite(const QString& path) const;
    Q_INVOKABLE QString getFileName(const QUrl& url) const;
    Q_INVOKABLE QString getFileName(const QString& path) const;
    Q_INVOKABLE QString getAbsolutePath(const QUrl& url) const;
    Q_INVOKABLE QString getAbsolutePath(const QString& path) const;
    Q_INVOKABLE QUrl toUrl(const QString& path) const;
    Q_INVOKABLE QUrl toLocalUrl(const QString& path) const;
    Q_INVOKABLE QString getSuffix(const QUrl& url) const;
    Q_INVOKABLE QString getSuffix(const QString& path) const;
    Q_INVOKABLE QString getTempPath() const;
    Q_INVOKABLE QString getTempFilePath(const QString& suffix) const;
    Q_INVOKABLE QString getTempImagePath() const;
    Q_INVOKABLE QString getCurrentPath(const QString& key) const;
    Q_INVOKABLE QString getCurrentPath() const;
    Q_INVOKABLE void setCurrentPath(QString path, const QString& key);
    Q_INVOKABLE void setCurrentPath(const QString& path);
    Q_INVOKABLE bool copy(const QString& source, const QString& destination, bool overwrite) const;
    Q_INVOKABLE bool copy(const QString& source, const QString& destination) const;
    Q_INVOKABLE QString getSeparator() const;
    Q_INVOKABLE QString removeAccents(const QString& text) const;
    Q_INVOKABLE bool exists(const QUrl& url) const;
    Q_INVOKABLE bool exists(const QString& file) const;

private:
    QString uniqueTempName(const QString& suffix) const;
    void registerUse();
    void releaseUse();
    void removeStaleEntries();

    QString m_tempPath;
    QString m_lockPath;
    bool m_ownsFolder = false;
    int m_lockFd = -1;
    QFile* m_lockFile = nullptr;
};

} // namespace tesyra::common
