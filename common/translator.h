#pragma once

#include <QObject>

#include "common/common_global.h"

namespace tesyra {

// Gives every library one translation context, "tesyra::Translator".
class TESYRA_COMMON_EXPORT Translator : public QObject
{
    Q_OBJECT
private:
    Translator() = default;
};

} // namespace tesyra
