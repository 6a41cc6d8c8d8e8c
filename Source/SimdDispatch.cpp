/*
 * Permits AVX2 kernels only when the build includes them, the CPU reports support, and a shared
 * atomic switch, initially on, allows it.
 */
#include "SimdDispatch.h"

#include <atomic>

namespace ZentoSimd {

namespace {
std::atomic<bool> g_allowed{true};
}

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
    return g_allowed.load(std::memory_order_relaxed) && Avx2Available();
}

bool SetAvx2Allowed(bool allowed)
{
    return g_allowed.exchange(allowed);
}

}  // namespace ZentoSimd
