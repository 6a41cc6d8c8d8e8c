/*
 * Exports marked classes when building the library, imports them otherwise.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(PEXWICK_LIBRARY)
#define PEXWICK_EXPORT Q_DECL_EXPORT
#else
#define PEXWICK_EXPORT Q_DECL_IMPORT
#endif
