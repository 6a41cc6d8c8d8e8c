/*
 * Switches KANVEL_EXPORT between exporting the library's symbols and importing them.
 */
#pragma once

#include <QtGlobal>

#if defined(KANVEL_LIBRARY)
#define KANVEL_EXPORT Q_DECL_EXPORT
#else
#define KANVEL_EXPORT Q_DECL_IMPORT
#endif
