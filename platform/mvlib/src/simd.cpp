#include "simd_internal.h"

#include <algorithm>
#include <atomic>

namespace mv {

namespace {
std::atomic<int> g_limit{static_cast<int>(SimdLevel::Avx2)};

int processorLevel()
{
#if defined(MV_HAVE_X86_KERNELS)
    static const int level = __builtin_cpu_supports("avx2") ? static_cast<int>(SimdLevel::Avx2)
                                                            : static_cast<int>(SimdLevel::Sse2);
    return level;
#else
    return static_cast<int>(SimdLevel::Scalar);
#endif
}
} // namespace

// Asked on every read: kept beside the read path's functions in the hot subsection.
__attribute__((hot)) SimdLevel simd_level()
{
    return static_cast<SimdLevel>(std::min(processorLevel(), g_limit.load(std::memory_order_relaxed)));
}

SimdLevel set_simd_limit(SimdLevel limit)
{
    return static_cast<SimdLevel>(g_limit.exchange(static_cast<int>(limit)));
}

} // namespace mv
