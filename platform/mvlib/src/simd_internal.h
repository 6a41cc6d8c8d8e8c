#pragma once

// Compile-time side of the run-time kernel choice (mvlib/simd.h): x86-64 builds
// carry SSE2 kernels (the baseline of the architecture) and AVX2 kernels compiled
// for that target alone, which run only where simd_level() says so.

#include "mvlib/simd.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MV_HAVE_X86_KERNELS 1
#define MV_TARGET_AVX2 __attribute__((target("avx2")))
#include <immintrin.h>
#endif
