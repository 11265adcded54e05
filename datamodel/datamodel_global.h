/*
 * Exports the library's classes while it is built, imports them elsewhere.
 */
#pragma once

#include <QtGlobal>

#if defined(TESYRA_DATAMODEL_LIBRARY)
#define TESYRA_DATAMODEL_EXPORT Q_DECL_EXPORT
#else
#define TESYRA_DATAMODEL_EXPORT Q_DECL_IMPORT
#endif
