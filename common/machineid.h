#pragma once

#include <QString>

#include "common/common_global.h"

namespace tesyra::common {

// A text built from the processor's identification.
class TESYRA_COMMON_EXPORT MachineId
{
public:
    // The four registers of CPUID leaf 0 as signed decimals, one after another,
    // when the processor reports leaf 4 or more; "" otherwise and on
    // processors without that instruction.
    static QString GetUniqueId();

private:
    MachineId() = default;
};

} // namespace tesyra::common
