#pragma once

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QThread>

#include "core/core_global.h"
#include "datamodel/package.h"

namespace tesyra::core {

// Packs a package into a course archive: gathers its media into a staging
// folder of its own under plain file names, writes "data.json" there and
// compresses the folder. Runs on its own thread; the owner reads the
// outcome after written() or finished().
class TESYRA_CORE_EXPORT PackageWriter : public QThread
{
    Q_OBJECT
public:
    PackageWriter(const QString& archivePath, const datamodel::Package& package, QThread* parent = nullptr);
    ~PackageWriter() override;

    void run() override;

public slots:
    virtual void stop();
    virtual bool isStopped();

public:
    bool getResult() const;
    QString getError() const;

signals:
    // End of a run that was not stopped, whether the archive was written or not.
    void written();

private:
    // The name under which the media file value was stored in folder, or
    // value itself when it names no local file (web addresses stay).
    QString copyFile(const QString& folder, const QString& value);
    // Copies source into folder under name, or under a numbered variant of
    // name when another file already took it; the same source is stored
    // once. The stored name, or "" after a failure.
    QString store(const QString& folder, const QFileInfo& source, const QString& name);
    void gather(const QString& staging, datamodel::Package& package);
    bool compress(const QString& staging);
    bool failed() const { return !m_failure.isEmpty(); }

    void setOutcome(bool result, const QString& error);

    QString m_archivePath;
    bool m_stopped = false;
    bool m_result = false;
    QString m_error;
    datamodel::Package m_package;

    // State of one run: stored names (folder and lower-case name) with
    // their source, and the first failure.
    QHash<QString, QString> m_stored;
    QString m_failure;

    static QMutex s_mutex;
};

} // namespace tesyra::core
