#pragma once

// Symbols of libmvlib.so; everything else stays hidden.
#if defined(MVLIB_LIBRARY)
#define MVLIB_EXPORT __attribute__((visibility("default")))
#else
#define MVLIB_EXPORT
#endif
