#pragma once
// Degrees shown for the radians the detectors keep. One definition for the whole plug-in:
// sources that compile together in one unity batch must not see two.
inline constexpr double kRadToDeg = 57.29577951308232;
