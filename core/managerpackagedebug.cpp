#include <QSettings>
#include <QTimer>

#include "core/managerpackage.h"
#include "core/packagereader.h"
#include "datamodel/tesyrapath.h"

// The debug mode's simulated transfers: progress over the debug duration,
// then the sample package (download) or the upload's end.
namespace tesyra::core {

const int ManagerPackage::cst_debug_duration = 1500;
const int ManagerPackage::cst_debug_step = 10;
const QString ManagerPackage::cst_setting_debug_duration = QStringLiteral("debug_transfer_duration");

int ManagerPackage::debugDuration()
{
    bool ok = false;
    const int value = QSettings().value(cst_setting_debug_duration, cst_debug_duration).toInt(&ok);
    return ok && value > 0 ? value : cst_debug_duration;
}

void ManagerPackage::debugDownloadFinished()
{
    const qint64 elapsed = m_debugTimer.elapsed();
    if (elapsed <= m_debugDuration) {
        setProgress(int(elapsed * 100 / m_debugDuration));
        const quint64 serial = m_debugSerial;
        QTimer::singleShot(cst_debug_step, this, [this, serial] {
            if (serial == m_debugSerial)
                debugDownloadFinished();
        });
        return;
    }
    // The sample is read on this thread, without a thread of its own.
    const QString data = datamodel::TesyraPath::getDataPath();
    PackageReader reader(data + QStringLiteral("/sample.zip"), data + QStringLiteral("/sample_output"));
    reader.run();
    m_package = reader.getPackage();
    emit packageDownloaded();
}

void ManagerPackage::debugUploadFinished()
{
    const qint64 elapsed = m_debugTimer.elapsed();
    if (elapsed <= m_debugDuration) {
        setProgress(int(elapsed * 100 / m_debugDuration));
        QTimer::singleShot(cst_debug_step, this, &ManagerPackage::debugUploadFinished);
        return;
    }
    emit packageUploaded();
}

} // namespace tesyra::core
