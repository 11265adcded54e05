#pragma once

#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>

#include "core/core_global.h"
#include "datamodel/package.h"

namespace tesyra::core {

// Unpacks a course archive into a folder, reads its "data.json" and turns
// every media reference into an absolute path inside that folder. Runs on
// its own thread; the owner reads the outcome after the thread has ended.
//
// Entries that are absolute, hold a ".." component or are symbolic links
// are never written: nothing lands outside the destination.
class TESYRA_CORE_EXPORT PackageReader : public QThread
{
    Q_OBJECT
public:
    PackageReader(const QString& archivePath, const QString& destination, QThread* parent = nullptr);
    ~PackageReader() override;

    void run() override;

public slots:
    virtual void stop();
    virtual bool isStopped();

public:
    bool getResult() const;
    QString getError() const;
    datamodel::Package getPackage() const;

private:
    // Unpacks every safe entry; false on a failure that ends the read.
    bool extract(const QString& target, QStringList& files, QStringList& folders);
    // Makes relative (a folder below target, "" for target itself) and its
    // parents, refusing links and files in their place.
    bool makeFolder(const QString& target, const QString& relative, QStringList& folders);
    void readDocument(const QString& target, datamodel::Package& package);
    QString getAbsolutePath(const QString& folder, const QString& value) const;

    void setOutcome(bool result, const QString& error);
    void setError(const QString& error);

    QString m_archivePath;
    QString m_destination;
    bool m_stopped = false;
    bool m_result = false;
    QString m_error;
    datamodel::Package m_package;

    // Folders below the target already checked or made during this run.
    QSet<QString> m_knownFolders;

    static QMutex s_mutex;
};

} // namespace tesyra::core
