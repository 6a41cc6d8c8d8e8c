#pragma once
// The angle constants of the library's sources, defined once: sources that compile together
// in one unity batch must not each bring their own. Internal: included by sources (and
// internal headers) only, never by a header the plug-ins or tests see.

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kDegToRad = 0.017453292519943295;
inline constexpr double kRadToDeg = 57.29577951308232;
