#include "SimdDispatch.h"

#include "mvlib/simd.h"

namespace ZentoSimd {

// One process-wide switch: the vision kernels here and the library's own follow
// the library's level, so a test that forbids AVX2 forbids it everywhere.

bool Avx2Available()
{
#if defined(ZENTO_HAVE_AVX2_KERNELS)
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

bool UseAvx2()
{
    return mv::simd_level() == mv::SimdLevel::Avx2;
}

bool SetAvx2Allowed(bool allowed)
{
    if (allowed)
        return mv::set_simd_limit(mv::SimdLevel::Avx2) == mv::SimdLevel::Avx2;
    // Forbidding AVX2 keeps a lower limit someone else set.
    const mv::SimdLevel limit = mv::set_simd_limit(mv::SimdLevel::Sse2);
    if (limit < mv::SimdLevel::Sse2)
        mv::set_simd_limit(limit);
    return limit == mv::SimdLevel::Avx2;
}

}  // namespace ZentoSimd
