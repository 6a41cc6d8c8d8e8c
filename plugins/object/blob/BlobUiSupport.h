#pragma once
// What the blob detector's pages share.

#include <CDalvin.h>

#include <QCoreApplication>

namespace BlobUi {

inline CDalvin* fw() { return CDalvin::getInstance(); }

inline QString trIn(const char* context, const char* key) { return QCoreApplication::translate(context, key); }

} // namespace BlobUi
