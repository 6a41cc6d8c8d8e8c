#pragma once
// What the blob detector's pages share.

#include <FrameworkAccess.h>

#include <QCoreApplication>

namespace BlobUi {

inline QString trIn(const char* context, const char* key) { return QCoreApplication::translate(context, key); }

} // namespace BlobUi
