/*
 * Hands out ids in two forms: numbers counted up from 1 within the process, and UUID texts derived
 * from a prefix, the time and a suffix.
 */
#pragma once

#include <QMutex>
#include <QString>

#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// Process-unique numbers and name-based UUID texts.
class TESYRA_DATAMODEL_EXPORT Identification
{
public:
    static qint64 makeUniqueId();
    static QString makeUniqueRef(const QString& prefix, const QString& suffix);

private:
    Identification() = default;

    static qint64 s_counter;
    static QMutex s_mutex;
};

} // namespace tesyra::datamodel
