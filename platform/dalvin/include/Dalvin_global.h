/*
 * Switches DALVIN_EXPORT between exporting and importing symbols, depending on DALVIN_LIBRARY.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(DALVIN_LIBRARY)
#define DALVIN_EXPORT Q_DECL_EXPORT
#else
#define DALVIN_EXPORT Q_DECL_IMPORT
#endif
