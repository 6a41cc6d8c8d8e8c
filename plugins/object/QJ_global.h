/*
 * Exports the marked symbols when QJ_LIBRARY is defined and imports them otherwise.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(QJ_LIBRARY)
#define QJ_EXPORT Q_DECL_EXPORT
#else
#define QJ_EXPORT Q_DECL_IMPORT
#endif
