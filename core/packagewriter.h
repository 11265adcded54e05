#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QThread>

#include "core/core_global.h"
#include "datamodel/package.h"

namespace tesyra::core {

// Packs a course package into an archive on its own thread: gathers its
// media into a private staging folder under plain file names, writes
// "data.json" and compresses the folder. The archive replaces an existing
// file only once it has been written completely.
class TESYRA_CORE_EXPORT PackageWriter : public QThread
{
    Q_OBJECT
public:
    PackageWriter(const QString& archivePath, const datamodel::Package& package, QThread* parent = nullptr);
    ~PackageWriter() override;

    bool getResult() const;
    QString getError() const;
    datamodel::Package getPackage() const;

signals:
    void written();

public slots:
    void run() override;
    virtual void stop();
    virtual bool isStopped() const;

private:
    QString copyFile(const QString& folder, const QString& value);
    void copyResource(const QString& folder, const QString& path);
    bool compress(const QString& folder);
    void fail(const QString& error);

    QString m_archivePath;
    bool m_stopped = false;
    bool m_result = false;
    QString m_error;
    datamodel::Package m_package;
    // Per target folder: source file -> name given to it.
    QHash<QString, QHash<QString, QString>> m_copied;
    bool m_copyFailed = false;

    static QMutex s_mutex;
};

} // namespace tesyra::core
