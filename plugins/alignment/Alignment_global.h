/*
 * Exports the plug-in's symbols when ALIGNMENT_LIBRARY is defined, and imports them otherwise.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(ALIGNMENT_LIBRARY)
#define ALIGNMENT_EXPORT Q_DECL_EXPORT
#else
#define ALIGNMENT_EXPORT Q_DECL_IMPORT
#endif
