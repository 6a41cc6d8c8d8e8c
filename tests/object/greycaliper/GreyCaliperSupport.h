/*
 * Registers the grey-level and caliper detectors with the framework once, then creates their
 * instances by identifier and encodes expected numbers through CTarrow. make runs the registration
 * before asking the handler, so a test needs no earlier set-up call.
 */
#pragma once
// The object plug-in's test set-up, with the grey-level and caliper
// detectors registered as well.
#include "QJTestSupport.h"

#include <CDetectorInfo.h>
#include <CTarrow.h>

#include <memory>

namespace gctest {

inline const char* kGrey = "Navigatable.Detector.Grey";
inline const char* kCaliper = "Navigatable.Detector.Caliper";

inline void ensureFramework()
{
    qjtest::ensureFramework();
    static const bool registered = [] {
        CDalvin::getInstance()->registerDetectorHandler(qjtest::handler(), {kGrey, kCaliper});
        return true;
    }();
    (void)registered;
}

template <typename T>
std::unique_ptr<T> make(const char* id)
{
    ensureFramework();
    // The cast is unchecked: T must be the class the handler creates for id.
    return std::unique_ptr<T>(static_cast<T*>(qjtest::handler()->createDetectorInfo(QString::fromLatin1(id))));
}

inline QByteArray floatBytes(float v)
{
    QByteArray b;
    CTarrow::floatTo4Byte(v, b, 0);
    return b;
}

inline QByteArray intBytes(int v)
{
    QByteArray b;
    CTarrow::intTo4Byte(v, b, 0);
    return b;
}

using plugintest::blockOf;

} // namespace gctest
