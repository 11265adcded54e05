/*
 * Exports the marked symbols while the library is built and imports them elsewhere.
 */
#pragma once

#include <QtGlobal>

#if defined(TESYRA_CORE_LIBRARY)
#define TESYRA_CORE_EXPORT Q_DECL_EXPORT
#else
#define TESYRA_CORE_EXPORT Q_DECL_IMPORT
#endif
