/*
 * Numbers come from a counter kept under a mutex, reference texts from a hash of prefix, time and
 * suffix.
 */
#include "datamodel/identification.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QUuid>

namespace tesyra::datamodel {

qint64 Identification::s_counter = 0;
QMutex Identification::s_mutex;

qint64 Identification::makeUniqueId()
{
    // Increment and read share one lock, so two threads cannot get the same number.
    QMutexLocker lock(&s_mutex);
    return ++s_counter;
}

QString Identification::makeUniqueRef(const QString& prefix, const QString& suffix)
{
    const QString text =
        QStringLiteral("%1_%2_%3").arg(prefix, QString::number(QDateTime::currentMSecsSinceEpoch()), suffix);
    return QUuid::createUuidV3(QUuid(), text).toString();
}

} // namespace tesyra::datamodel
