/*
 * Exports the marked classes when HARLINK_LIBRARY is defined, otherwise imports them.
 */
#pragma once

#include <QtGlobal>

#if defined(HARLINK_LIBRARY)
#define HARLINK_EXPORT Q_DECL_EXPORT
#else
#define HARLINK_EXPORT Q_DECL_IMPORT
#endif
