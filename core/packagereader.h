#pragma once

#include <QMutex>
#include <QString>
#include <QThread>

#include "core/core_global.h"
#include "datamodel/package.h"

namespace tesyra::core {

// Unpacks a course package archive into a folder on its own thread, reads
// its "data.json" and turns every media reference into an absolute path
// inside the unpacked folders. Entries that would land outside the folder
// (absolute names, ".." components) and symbolic links are never written.
class TESYRA_CORE_EXPORT PackageReader : public QThread
{
    Q_OBJECT
public:
    PackageReader(const QString& archivePath, const QString& destination, QThread* parent = nullptr);
    ~PackageReader() override;

    bool getResult() const;
    QString getError() const;
    datamodel::Package getPackage() const;

    // Media folders of a package archive.
    static const QString cst_resources;
    static const QString cst_definitions;
    static const QString cst_images;
    static const QString cst_videos;
    static const QString cst_preview;
    static const QString cst_data_file;

    // Web addresses and inline data that media references may hold instead
    // of a file name.
    static bool isWebReference(const QString& value);

public slots:
    void run() override;
    virtual void stop();
    virtual bool isStopped() const;

private:
    QString getAbsolutePath(const QString& folder, const QString& value) const;
    void setOutcome(bool result, const QString& error);

    QString m_archivePath;
    QString m_destination;
    bool m_stopped = false;
    bool m_result = false;
    QString m_error;
    datamodel::Package m_package;

    static QMutex s_mutex;
};

} // namespace tesyra::core
