#pragma once
#include <QtCore/qglobal.h>

#if defined(ZK_LIBRARY)
#define ZK_EXPORT Q_DECL_EXPORT
#else
#define ZK_EXPORT Q_DECL_IMPORT
#endif
