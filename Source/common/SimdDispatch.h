#pragma once
// Run-time choice between the SSE2 kernels every x86-64 processor runs and the
// AVX2 kernels where the processor has them. Both paths compute the same
// integers, so results never depend on the processor; tests switch AVX2 off to
// check exactly that.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZENTO_HAVE_AVX2_KERNELS 1
#define ZENTO_TARGET_AVX2 __attribute__((target("avx2")))
#else
#define ZENTO_TARGET_AVX2
#endif

namespace ZentoSimd {

// The processor runs AVX2 instructions.
bool Avx2Available();

// AVX2 kernels are to be used: available and not switched off.
bool UseAvx2();

// Allows or forbids the AVX2 kernels (process-wide, the library's switch too);
// returns the former setting.
bool SetAvx2Allowed(bool allowed);

}  // namespace ZentoSimd
