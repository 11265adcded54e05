/*
 * Exports the library's symbols when TESYRA_COMMON_LIBRARY is defined, otherwise imports them.
 */
#pragma once

#include <QtGlobal>

#if defined(TESYRA_COMMON_LIBRARY)
#define TESYRA_COMMON_EXPORT Q_DECL_EXPORT
#else
#define TESYRA_COMMON_EXPORT Q_DECL_IMPORT
#endif
