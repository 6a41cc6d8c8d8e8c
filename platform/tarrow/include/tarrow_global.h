/*
 * Exports the library's symbols while it is built, imports them elsewhere.
 */
#pragma once

#include <QtGlobal>

#if defined(TARROW_LIBRARY)
#define TARROW_EXPORT Q_DECL_EXPORT
#else
#define TARROW_EXPORT Q_DECL_IMPORT
#endif
