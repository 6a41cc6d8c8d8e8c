#pragma once

#include "mvlib/export.h"

namespace mv {

// Vector kernels of the library, chosen at run time: SSE2 on every x86-64
// processor, AVX2 where the processor has it, plain C++ elsewhere. Every level
// computes exactly the same results; tests lower the limit to check that.
enum class SimdLevel { Scalar = 0, Sse2 = 1, Avx2 = 2 };

// The level in use: the highest the processor runs, at most the limit.
MVLIB_EXPORT SimdLevel simd_level();

// Sets the highest level the library may use (process-wide); returns the former limit.
MVLIB_EXPORT SimdLevel set_simd_limit(SimdLevel limit);

} // namespace mv
