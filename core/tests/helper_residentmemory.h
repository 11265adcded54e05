#pragma once

#include <QString>
#include <QtGlobal>

// The resident memory of this process, for tests and benchmarks that bound
// what a large transfer holds.
namespace residentmemory {

// Peak ("VmHWM:") or current ("VmRSS:") resident size in bytes; -1 when
// /proc does not tell.
qint64 value(const char* key);
// The peak so far.
inline qint64 peak()
{
    return value("VmHWM:");
}
// Starts a new peak measure; the resident size at rest.
qint64 restartPeak();
// True when the peak stayed below rest + bound; problem tells by how much
// it grew otherwise. Always true under AddressSanitizer: its quarantine of
// freed blocks says nothing about what the code holds.
bool peakWithin(qint64 rest, qint64 bound, QString* problem);

} // namespace residentmemory
