/*
 * Reads CPUID leaf 0 with the compiler's own intrinsic and joins its registers into a text.
 */
#include "common/machineid.h"

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#define TESYRA_HAS_CPUID 1
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <intrin.h>
#define TESYRA_HAS_CPUID 1
#endif

namespace tesyra::common {

QString MachineId::GetUniqueId()
{
#ifdef TESYRA_HAS_CPUID
    unsigned int regs[4] = { 0, 0, 0, 0 };
#if defined(_MSC_VER)
    int info[4];
    __cpuid(info, 0);
    for (int i = 0; i < 4; ++i)
        regs[i] = static_cast<unsigned int>(info[i]);
#else
    __cpuid(0, regs[0], regs[1], regs[2], regs[3]);
#endif
    // Leaf 0 returns the highest supported leaf in its first register.
    if (regs[0] < 4)
        return QString();
    QString id;
    // The signed cast is part of the text's form: 0xFFFFFFFF adds "-1", not "4294967295".
    for (unsigned int reg : regs)
        id += QString::number(static_cast<qint32>(reg));
    return id;
#else
    return QString();
#endif
}

} // namespace tesyra::common
