/*
 * Marks symbols for export while the library itself is built with XW_LIBRARY defined, and for
 * import elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(XW_LIBRARY)
#define XW_EXPORT Q_DECL_EXPORT
#else
#define XW_EXPORT Q_DECL_IMPORT
#endif
