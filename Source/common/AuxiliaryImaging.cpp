/*
 * Provides the sampling, geometry and sorting helpers that work on image planes and regions.
 * Subimages and projections walk a rotated grid line by line: a line whose two ends lie inside the
 * image takes a fast vector path, any other is sampled point by point with border tests. The
 * vector kernels repeat the arithmetic of the scalar code, so the path chosen affects speed and
 * not values. Distances from points to rectangles are computed here, those to ellipses by the
 * mvlib library. Pixel centres lie on whole coordinates, which explains the half-pixel shifts
 * throughout.
 */
#include "AuxiliaryImaging.h"
#include "AngleConstants.h"
#include "Log.h"

#include "SimdDispatch.h"

#include <mvlib/mvlib.h>

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(ZENTO_HAVE_AVX2_KERNELS)
#include <immintrin.h>
#endif
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Turns a half extent into an odd pixel count around a centre pixel: 2.4 rounds to 2 and gives 5,
// 2.5 rounds to 3 and gives 7. A half extent below -0.5 or a NaN gives 0, which callers treat as
// no size; huge values stop at the largest int.
int naturalSize(double half)
{
    const double n = 2.0 * std::floor(half + 0.5) + 1.0;
    if (!(n > 0))
        return 0;
    return n > 2147483647.0 ? 2147483647 : static_cast<int>(n);
}

// Sorts arr ascending and applies each move to brr as well, so pairs stay together. It partitions
// around a median of three and finishes short pieces by insertion, with an explicit stack in place
// of recursion. Entries with equal keys may change their relative order.
template <class K, class C>
int quickSort2(K* arr, C* brr, int n)
{
    constexpr int M = 7;
    constexpr int NSTACK = 64;
    if (!arr || !brr || n < 2)
        return 0;
    int istack[NSTACK];
    int jstack = -1;
    int l = 0, ir = n - 1;
    for (;;) {
        // Pieces of at most 7 elements are finished by insertion. This also guarantees that the
        // partitioning below has enough elements for its three samples and the two inner
        // positions.
        if (ir - l < M) {
            for (int j = l + 1; j <= ir; ++j) {
                const K a = arr[j];
                const C b = brr[j];
                int i = j - 1;
                for (; i >= l; --i) {
                    if (arr[i] <= a)
                        break;
                    arr[i + 1] = arr[i];
                    brr[i + 1] = brr[i];
                }
                arr[i + 1] = a;
                brr[i + 1] = b;
            }
            // An empty stack means that no piece is waiting, so the whole array is in order.
            if (jstack < 0)
                break;
            ir = istack[jstack--];
            l = istack[jstack--];
        } else {
            // The middle element moves to l + 1 and the three exchanges leave arr[l] <= arr[l + 1]
            // <= arr[ir]. The outer two then act as sentinels, so the scans below need no bounds
            // test.
            const int k = (l + ir) >> 1;
            std::swap(arr[k], arr[l + 1]);
            std::swap(brr[k], brr[l + 1]);
            if (arr[l] > arr[ir]) {
                std::swap(arr[l], arr[ir]);
                std::swap(brr[l], brr[ir]);
            }
            if (arr[l + 1] > arr[ir]) {
                std::swap(arr[l + 1], arr[ir]);
                std::swap(brr[l + 1], brr[ir]);
            }
            if (arr[l] > arr[l + 1]) {
                std::swap(arr[l], arr[l + 1]);
                std::swap(brr[l], brr[l + 1]);
            }
            int i = l + 1, j = ir;
            const K a = arr[l + 1];
            const C b = brr[l + 1];
            // Both scans stop on keys equal to the pivot. That costs some exchanges but splits
            // runs of duplicates evenly instead of leaving them all on one side.
            for (;;) {
                do
                    ++i;
                while (arr[i] < a);
                do
                    --j;
                while (arr[j] > a);
                if (j < i)
                    break;
                std::swap(arr[i], arr[j]);
                std::swap(brr[i], brr[j]);
            }
            // j now stands on the last element not above the pivot, so exchanging it with l + 1
            // puts the pivot in its final place. Neither remaining piece includes it.
            arr[l + 1] = arr[j];
            arr[j] = a;
            brr[l + 1] = brr[j];
            brr[j] = b;
            jstack += 2;
            if (jstack >= NSTACK) {
                LogMessage(1, "Error: NSTACK too small in QuickSort2()!\n");
                return -1;
            }
            // The larger piece is stacked and the smaller one is handled next. Each stacked pair
            // thus at least halves the work in hand, and the 32 pairs that fit in the stack
            // suffice for any int count.
            if (ir - i + 1 >= j - l) {
                istack[jstack] = ir;
                istack[jstack - 1] = i;
                ir = j - 1;
            } else {
                istack[jstack] = j - 1;
                istack[jstack - 1] = l;
                l = i;
            }
        }
    }
    return 0;
}

} // namespace

float SqrtF(float x) { return std::sqrt(x); }
float FabsF(float x) { return std::fabs(x); }

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. Adding 0.5 to a negative value would
// pull it the wrong way, because the cast truncates toward zero. The result must fit an int.
int RoundToInt(double x)
{
    return x < 0 ? static_cast<int>(x - 0.5) : static_cast<int>(x + 0.5);
}

double DegToRad(double x) { return x * 0.017453292519943295; }
double RadToDeg(double x) { return x * 57.29577951308232; }

double NormalizeAngle(double x)
{
    // Subtracting a turn from infinity changes nothing, so the loops below would not end;
    // infinities and NaN are handed back as they came.
    if (!std::isfinite(x))
        return x;
    if (std::fabs(x) > 64.0 * kPi) // keep the loops short for wild inputs
        x = std::remainder(x, kTwoPi);
    while (x <= -kPi)
        x += kTwoPi;
    while (x > kPi)
        x -= kTwoPi;
    return x;
}

// The same reduction by half turns, into (-pi/2, pi/2], for directions where an angle and its
// opposite mean the same: 135 degrees becomes -45.
double NormalizeAngleHalf(double x)
{
    if (!std::isfinite(x))
        return x;
    if (std::fabs(x) > 64.0 * kPi)
        x = std::remainder(x, kPi);
    while (x <= -kPi / 2)
        x += kPi;
    while (x > kPi / 2)
        x -= kPi;
    return x;
}

// Returns the unsigned smaller angle between two directions, from 0 to pi. For 350 and 10 degrees,
// given in radians, the raw difference corresponds to 340 and the result to 20.
float AngleDifference(float a, float b)
{
    float d = std::fabs(a - b);
    if (!std::isfinite(d))
        return d;
    if (d > 64.0f * 6.2831855f)
        d = std::fmod(d, 6.2831855f);
    while (d > 6.2831855f)
        d -= 6.2831855f;
    return d > 3.1415927f ? 6.2831855f - d : d;
}

// The strict comparison returns the first of several equal minima. Index 0 is also the answer for
// a null array or fewer than two values, so it does not prove that an element exists.
int IndexOfMinimum(int n, const double* values)
{
    if (n < 2 || !values)
        return 0;
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (values[i] < values[best])
            best = i;
    return best;
}

// A null region yields 0 by 0 and the return value is still 0, so callers have to test the sizes.
// Either output may be null.
int GetRoiSize(const CRoi* region, int* columns, int* rows)
{
    const int r = region ? naturalSize(region->GetHalfHeight()) : 0;
    const int c = region ? naturalSize(region->GetHalfWidth()) : 0;
    if (rows)
        *rows = r;
    if (columns)
        *columns = c;
    return 0;
}

// The same function with the arguments in another order; only the position of the region tells the
// two overloads apart.
int GetRoiSize(int* columns, const CRoi* region, int* rows)
{
    return GetRoiSize(region, columns, rows);
}

// The half-pixel shift maps a pixel's centre to the middle of its enlarged square: pixel 0 at zoom
// 4 covers 0 to 4 and is drawn at 2. DisplayToPixel undoes this, 2 / 4 - 0.5 being 0.
int PixelToDisplay(float row, float column, float zoom, float* outRow, float* outColumn)
{
    if (outRow)
        *outRow = (row + 0.5f) * zoom;
    if (outColumn)
        *outColumn = (column + 0.5f) * zoom;
    return 0;
}

int DisplayToPixel(float x, float y, float zoom, float* outRow, float* outColumn)
{
    // The limit refuses zero and negative zooms as well as tiny ones before the division. The
    // outputs are set to -1 so that they are defined after the error.
    if (zoom < 1.1920929e-7f) {
        if (outRow)
            *outRow = -1.0f;
        if (outColumn)
            *outColumn = -1.0f;
        LogMessage(1, "Error: Zoom factor too small!\n");
        return -1;
    }
    // The first coordinate gives the row and the second the column, matching the order in
    // PixelToDisplay.
    if (outRow)
        *outRow = x / zoom - 0.5f;
    if (outColumn)
        *outColumn = y / zoom - 0.5f;
    return 0;
}

namespace {

// The 18-bit fixed-point interpolation for a position inside [0, rows-1] x [0, columns-1].
inline unsigned char bilinearCore(const unsigned char* plane, int rows, int columns, double y, double x)
{
    int r = static_cast<int>(y);
    int c = static_cast<int>(x);
    // The base pixel stays one short of the last row so that its lower neighbour exists. At y = 4
    // in 5 rows, r becomes 3 and the whole weight falls on row 4. With a single row, both
    // neighbours are row 0.
    if (r > rows - 2)
        r = rows - 2 < 0 ? 0 : rows - 2;
    if (c > columns - 2)
        c = columns - 2 < 0 ? 0 : columns - 2;
    const int r1 = r + 1 < rows ? r + 1 : rows - 1;
    const int c1 = c + 1 < columns ? c + 1 : columns - 1;
    // Fractions are scaled by 262144, which is 2 to the 18th. The product weight is formed from
    // the already scaled wy, so it has the same scale, and the four weights add up to exactly
    // 262144.
    const int wy = static_cast<int>((y - r) * 262144.0);
    const int wx = static_cast<int>((x - c) * 262144.0);
    const int wxy = static_cast<int>((x - c) * wy);
    const int64_t p00 = plane[static_cast<size_t>(r) * columns + c];
    const int64_t p01 = plane[static_cast<size_t>(r) * columns + c1];
    const int64_t p10 = plane[static_cast<size_t>(r1) * columns + c];
    const int64_t p11 = plane[static_cast<size_t>(r1) * columns + c1];
    // Adding 131072, half the scale, rounds to nearest before the shift. Pixels 10, 20, 30 and 40
    // at the middle point each get the weight 65536; the sum stands for 25, and with the half
    // added 25.5 is cut to 25.
    const int64_t v =
        (p01 * (wx - wxy) + p00 * (int64_t(wxy) - wx - wy + 262144) + p10 * (wy - wxy) + p11 * wxy + 131072) >> 18;
    return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// The samples of one line inside the grid, at (rowBase - (j - hc) sn,
// colBase + (j - hc) cs) for j = 0..count-1, handed to emit(j, value). Two
// positions and their weights are computed at once with the very operations
// bilinearCore performs, so every value is identical to it.
template <class Emit>
inline void bilinearLine(const unsigned char* plane, int rows, int columns, double rowBase, double colBase, double sn,
                         double cs, double hc, int count, Emit emit, int first = 0)
{
    // A caller that has done the first samples with a wider kernel passes the next index here, and
    // the loops carry on from it.
    int j = first;
#if defined(__SSE2__)
    const __m128d vsn = _mm_set1_pd(sn), vcs = _mm_set1_pd(cs), vrb = _mm_set1_pd(rowBase), vcb = _mm_set1_pd(colBase);
    const __m128d vhc = _mm_set1_pd(hc), scale = _mm_set1_pd(262144.0);
    const int rMax = rows - 2, cMax = columns - 2;
    alignas(16) int ri[4], ci[4], wyi[4], wxi[4], wxyi[4];
    for (; j + 2 <= count; j += 2) {
        // _mm_set_pd takes the high lane first, so sample j sits in the low lane and k = 0 below
        // refers to it.
        const __m128d dj = _mm_sub_pd(_mm_set_pd(double(j + 1), double(j)), vhc);
        const __m128d y = _mm_sub_pd(vrb, _mm_mul_pd(dj, vsn));
        const __m128d x = _mm_add_pd(vcb, _mm_mul_pd(dj, vcs));
        const __m128i r = _mm_cvttpd_epi32(y);
        const __m128i c = _mm_cvttpd_epi32(x);
        const __m128i wy = _mm_cvttpd_epi32(_mm_mul_pd(_mm_sub_pd(y, _mm_cvtepi32_pd(r)), scale));
        const __m128d fx = _mm_sub_pd(x, _mm_cvtepi32_pd(c));
        const __m128i wx = _mm_cvttpd_epi32(_mm_mul_pd(fx, scale));
        const __m128i wxy = _mm_cvttpd_epi32(_mm_mul_pd(fx, _mm_cvtepi32_pd(wy)));
        _mm_store_si128(reinterpret_cast<__m128i*>(ri), r);
        _mm_store_si128(reinterpret_cast<__m128i*>(ci), c);
        _mm_store_si128(reinterpret_cast<__m128i*>(wyi), wy);
        _mm_store_si128(reinterpret_cast<__m128i*>(wxi), wx);
        _mm_store_si128(reinterpret_cast<__m128i*>(wxyi), wxy);
        for (int k = 0; k < 2; ++k) {
            // The direct path reads one pixel to the right and one row down. A base in the last
            // row or column would read past the image, so such a sample goes through the clamping
            // scalar code.
            if (ri[k] > rMax || ci[k] > cMax || ri[k] < 0 || ci[k] < 0) {
                // clamped at the last row or column: the plain path
                alignas(16) double ys[2], xs[2];
                _mm_store_pd(ys, y);
                _mm_store_pd(xs, x);
                emit(j + k, bilinearCore(plane, rows, columns, ys[k], xs[k]));
                continue;
            }
            const unsigned char* p0 = plane + static_cast<size_t>(ri[k]) * columns + ci[k];
            const unsigned char* p1 = p0 + columns;
            const int64_t a = wxi[k], b = wyi[k], ab = wxyi[k];
            const int64_t v = (p0[1] * (a - ab) + p0[0] * (ab - a - b + 262144) + p1[0] * (b - ab) + p1[1] * ab + 131072) >> 18;
            emit(j + k, static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v)));
        }
    }
#endif
    // Finishes the odd sample left by the pairs, or does the entire line where SSE2 is not
    // available.
    for (; j < count; ++j) {
        const double dj = j - hc;
        emit(j, bilinearCore(plane, rows, columns, rowBase - dj * sn, colBase + dj * cs));
    }
}

// Nearest pixels of one line whose ends (and so all its samples) lie inside
// the image: plane[(int)(y + 0.5)][(int)(x + 0.5)] at the positions of
// bilinearLine, two positions at once, handed to emit(j, value).
template <class Emit>
inline void nearestLine(const unsigned char* plane, int columns, double rowBase, double colBase, double sn, double cs,
                        double hc, int count, Emit emit, int first = 0)
{
    int j = first;
#if defined(__SSE2__)
    const __m128d vsn = _mm_set1_pd(sn), vcs = _mm_set1_pd(cs), vrb = _mm_set1_pd(rowBase), vcb = _mm_set1_pd(colBase);
    const __m128d vhc = _mm_set1_pd(hc), half = _mm_set1_pd(0.5), vcols = _mm_set1_pd(double(columns));
    const __m128d four = _mm_set1_pd(4.0);
    // The index row * columns + column is formed in doubles, exact for any image size.
    auto index = [&](__m128d jv) {
        // Half a pixel is added before the truncating conversion. Since the line lies inside the
        // image the sum is not negative, so truncation selects the nearest pixel.
        const __m128d dj = _mm_sub_pd(jv, vhc);
        const __m128d y = _mm_add_pd(_mm_sub_pd(vrb, _mm_mul_pd(dj, vsn)), half);
        const __m128d x = _mm_add_pd(_mm_add_pd(vcb, _mm_mul_pd(dj, vcs)), half);
        const __m128d r = _mm_cvtepi32_pd(_mm_cvttpd_epi32(y));
        const __m128d c = _mm_cvtepi32_pd(_mm_cvttpd_epi32(x));
        return _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(r, vcols), c));
    };
    // The counters are kept as doubles and advanced by 4. Whole numbers of this size are exact in
    // a double, so no drift builds up along the line.
    __m128d j0 = _mm_set_pd(double(j + 1), double(j)), j2 = _mm_set_pd(double(j + 3), double(j + 2));
    for (; j + 4 <= count; j += 4) {
        const __m128i a = index(j0), b = index(j2);
        j0 = _mm_add_pd(j0, four);
        j2 = _mm_add_pd(j2, four);
        const unsigned char v0 = plane[_mm_cvtsi128_si32(a)];
        const unsigned char v1 = plane[_mm_cvtsi128_si32(_mm_shuffle_epi32(a, 1))];
        const unsigned char v2 = plane[_mm_cvtsi128_si32(b)];
        const unsigned char v3 = plane[_mm_cvtsi128_si32(_mm_shuffle_epi32(b, 1))];
        emit(j, v0);
        emit(j + 1, v1);
        emit(j + 2, v2);
        emit(j + 3, v3);
    }
#endif
    // Does the last one to three samples, using the same order of operations as the vector lanes
    // so that rounding agrees.
    for (; j < count; ++j) {
        const double dj = j - hc;
        const int r = static_cast<int>(rowBase - dj * sn + 0.5);
        const int c = static_cast<int>(colBase + dj * cs + 0.5);
        emit(j, plane[static_cast<size_t>(r) * columns + c]);
    }
}

#if defined(ZENTO_HAVE_AVX2_KERNELS)
// Integer position and 18-bit weights of four samples j (as doubles), as
// bilinearCore forms them.
ZENTO_TARGET_AVX2 inline void bilinearLanes(__m256d jv, __m256d vhc, __m256d vrb, __m256d vcb, __m256d vsn,
                                            __m256d vcs, __m256d scale, __m128i* r, __m128i* c, __m128i* wy,
                                            __m128i* wx, __m128i* wxy)
{
    // Along a line the row falls with the sine and the column grows with the cosine. The order of
    // these operations must match bilinearCore's callers, or samples near a rounding boundary
    // would differ between processors.
    const __m256d dj = _mm256_sub_pd(jv, vhc);
    const __m256d y = _mm256_sub_pd(vrb, _mm256_mul_pd(dj, vsn));
    const __m256d x = _mm256_add_pd(vcb, _mm256_mul_pd(dj, vcs));
    *r = _mm256_cvttpd_epi32(y);
    *c = _mm256_cvttpd_epi32(x);
    *wy = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_sub_pd(y, _mm256_cvtepi32_pd(*r)), scale));
    const __m256d fx = _mm256_sub_pd(x, _mm256_cvtepi32_pd(*c));
    *wx = _mm256_cvttpd_epi32(_mm256_mul_pd(fx, scale));
    *wxy = _mm256_cvttpd_epi32(_mm256_mul_pd(fx, _mm256_cvtepi32_pd(*wy)));
}

// bilinearLine for a profile of a line inside the grid: samples added to
// acc[j], eight at a time with the very operations of bilinearCore in eight
// lanes. Sample positions move monotonically along the line, so every sample
// of a line whose ends lie inside the grid has its 2 x 2 neighbourhood inside
// the image. Returns the first sample not done.
ZENTO_TARGET_AVX2 int bilinearLineAddAvx2(const unsigned char* plane, int rows, int columns, double rowBase,
                                          double colBase, double sn, double cs, double hc, int count, int* acc)
{
    // Two rows are needed for the row below and four columns for a four-byte read, and the indices
    // must fit 32-bit lanes. Returning 0 leaves the whole line to bilinearLine.
    const int64_t size = int64_t(rows) * columns;
    if (rows < 2 || columns < 4 || size > 2147483647LL - 8)
        return 0;
    const __m256d vsn = _mm256_set1_pd(sn), vcs = _mm256_set1_pd(cs), vrb = _mm256_set1_pd(rowBase);
    const __m256d vcb = _mm256_set1_pd(colBase), vhc = _mm256_set1_pd(hc), scale = _mm256_set1_pd(262144.0);
    const __m256d eight = _mm256_set1_pd(8.0);
    const __m256i vcols = _mm256_set1_epi32(columns), zero = _mm256_setzero_si256();
    // Four-byte reads end inside the image: the last ones start up to two
    // bytes early and are shifted down.
    const __m256i idxMax = _mm256_set1_epi32(int(size - columns - 4));
    const __m256i one = _mm256_set1_epi32(262144), round = _mm256_set1_epi32(131072);
    const __m256i lowByte = _mm256_set1_epi32(0xFF), maxValue = _mm256_set1_epi32(255);
    const int* base = reinterpret_cast<const int*>(plane);
    const int* below = reinterpret_cast<const int*>(plane + columns);
    __m256d j0 = _mm256_setr_pd(0, 1, 2, 3), j4 = _mm256_setr_pd(4, 5, 6, 7);
    int j = 0;
    for (; j + 8 <= count; j += 8) {
        __m128i r0, c0, wy0, wx0, wxy0, r1, c1, wy1, wx1, wxy1;
        bilinearLanes(j0, vhc, vrb, vcb, vsn, vcs, scale, &r0, &c0, &wy0, &wx0, &wxy0);
        bilinearLanes(j4, vhc, vrb, vcb, vsn, vcs, scale, &r1, &c1, &wy1, &wx1, &wxy1);
        j0 = _mm256_add_pd(j0, eight);
        j4 = _mm256_add_pd(j4, eight);
        const __m256i r = _mm256_set_m128i(r1, r0), c = _mm256_set_m128i(c1, c0);
        const __m256i wy = _mm256_set_m128i(wy1, wy0), wx = _mm256_set_m128i(wx1, wx0);
        const __m256i wxy = _mm256_set_m128i(wxy1, wxy0);
        // With 10 rows of 100 columns the highest start is 1000 - 100 - 4 = 896. A sample at row
        // 8, column 98 wants 898, so it reads bytes 896 to 899 and shifts right by 16 bits, after
        // which bytes 0 and 1 are pixels 898 and 899. The read one row below then ends at byte
        // 999, the last of the image.
        const __m256i wanted = _mm256_max_epi32(_mm256_add_epi32(_mm256_mullo_epi32(r, vcols), c), zero);
        const __m256i idx = _mm256_min_epi32(wanted, idxMax);
        const __m256i early = _mm256_slli_epi32(_mm256_sub_epi32(wanted, idx), 3);
        // 32-bit reads: bytes 0 and 1 are the left and right pixel
        const __m256i top = _mm256_srlv_epi32(_mm256_i32gather_epi32(base, idx, 1), early);
        const __m256i bottom = _mm256_srlv_epi32(_mm256_i32gather_epi32(below, idx, 1), early);
        const __m256i p00 = _mm256_and_si256(top, lowByte), p01 = _mm256_and_si256(_mm256_srli_epi32(top, 8), lowByte);
        const __m256i p10 = _mm256_and_si256(bottom, lowByte);
        const __m256i p11 = _mm256_and_si256(_mm256_srli_epi32(bottom, 8), lowByte);
        // 32-bit lanes are wide enough: the weights add up to 262144, so the weighted sum is at
        // most 255 times that, about 67 million.
        __m256i v = _mm256_mullo_epi32(p01, _mm256_sub_epi32(wx, wxy));
        v = _mm256_add_epi32(
            v, _mm256_mullo_epi32(p00, _mm256_add_epi32(_mm256_sub_epi32(_mm256_sub_epi32(wxy, wx), wy), one)));
        v = _mm256_add_epi32(v, _mm256_mullo_epi32(p10, _mm256_sub_epi32(wy, wxy)));
        v = _mm256_add_epi32(v, _mm256_mullo_epi32(p11, wxy));
        v = _mm256_srai_epi32(_mm256_add_epi32(v, round), 18);
        v = _mm256_min_epi32(_mm256_max_epi32(v, zero), maxValue);
        __m256i* out = reinterpret_cast<__m256i*>(acc + j);
        _mm256_storeu_si256(out, _mm256_add_epi32(_mm256_loadu_si256(out), v));
    }
    // This is a multiple of 8; the caller passes it to bilinearLine as the first sample still to
    // do.
    return j;
}

// nearestLine for a profile, added to acc[j]: the indices of eight samples
// with its operations in four lanes, then eight plain reads (a line whose
// ends lie inside the image has every sample inside). Returns the first
// sample not done.
ZENTO_TARGET_AVX2 int nearestLineAddAvx2(const unsigned char* plane, int rows, int columns, double rowBase,
                                         double colBase, double sn, double cs, double hc, int count, int* acc)
{
    // Pixel indices are converted to 32-bit integers below, so a larger image is left to
    // nearestLine.
    if (int64_t(rows) * columns > 2147483647LL)
        return 0;
    const __m256d vsn = _mm256_set1_pd(sn), vcs = _mm256_set1_pd(cs), vrb = _mm256_set1_pd(rowBase);
    const __m256d vcb = _mm256_set1_pd(colBase), vhc = _mm256_set1_pd(hc), half = _mm256_set1_pd(0.5);
    const __m256d vcols = _mm256_set1_pd(double(columns)), four = _mm256_set1_pd(4.0);
    __m256d jv = _mm256_setr_pd(0, 1, 2, 3);
    int j = 0;
    alignas(32) int at[8];
    for (; j + 8 <= count; j += 8) {
        // Two rounds of four fill the eight indices. jv advances inside this loop, so it already
        // stands at the next group when the outer loop repeats.
        for (int half4 = 0; half4 < 8; half4 += 4) {
            const __m256d dj = _mm256_sub_pd(jv, vhc);
            jv = _mm256_add_pd(jv, four);
            const __m256d y = _mm256_add_pd(_mm256_sub_pd(vrb, _mm256_mul_pd(dj, vsn)), half);
            const __m256d x = _mm256_add_pd(_mm256_add_pd(vcb, _mm256_mul_pd(dj, vcs)), half);
            const __m256d r = _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(y));
            const __m256d c = _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(x));
            _mm_store_si128(reinterpret_cast<__m128i*>(at + half4),
                            _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(r, vcols), c)));
        }
        const __m256i v = _mm256_setr_epi32(plane[at[0]], plane[at[1]], plane[at[2]], plane[at[3]], plane[at[4]],
                                            plane[at[5]], plane[at[6]], plane[at[7]]);
        __m256i* out = reinterpret_cast<__m256i*>(acc + j);
        _mm256_storeu_si256(out, _mm256_add_epi32(_mm256_loadu_si256(out), v));
    }
    return j;
}
#endif

// True when the straight line of samples from (r0, c0) to (r1, c1) stays inside the interpolation grid.
inline bool lineInsideGrid(double r0, double c0, double r1, double c1, int rows, int cols)
{
    // Both ends being inside is enough because a straight line cannot leave a rectangle between
    // them. The small margin absorbs rounding at the samples in between. A line exactly on the
    // border therefore takes the point-by-point path, and an image with one row or column fails
    // the test entirely.
    const double lim = 1e-9;
    return r0 >= lim && r1 >= lim && c0 >= lim && c1 >= lim && r0 <= rows - 1 - lim && r1 <= rows - 1 - lim &&
           c0 <= cols - 1 - lim && c1 <= cols - 1 - lim;
}

} // namespace

// Returns 0 for a position outside the image, which cannot be told from a black pixel. The outside
// test is written so that a NaN coordinate fails it too and never reaches the integer conversion.
unsigned char InterpolateBilinear(const unsigned char* plane, int rows, double row, double column, int columns)
{
    if (!plane || rows < 1 || columns < 1)
        return 0;
    // Outside the image (more than half a pixel beyond the border centres).
    if (!(row >= -0.5 && row <= rows - 0.5 && column >= -0.5 && column <= columns - 0.5))
        return 0;
    // Inside the border half pixel: take the border value, never extrapolate.
    const double y = std::min(std::max(row, 0.0), double(rows - 1));
    const double x = std::min(std::max(column, 0.0), double(columns - 1));
    return bilinearCore(plane, rows, columns, y, x);
}

namespace {

// Nearest pixel, or -1 when the position lies outside the image. The shifted
// position is tested before the conversion, so truncation is the floor.
inline int nearestPixel(const CImage* img, double row, double column)
{
    // A row of -0.7 becomes -0.2, which a bare cast would turn into row 0; testing the shifted
    // value first reports it as outside.
    const double fr = row + 0.5;
    const double fc = column + 0.5;
    if (!(fr >= 0 && fr < img->m_nRows && fc >= 0 && fc < img->m_nCols))
        return -1;
    return img->m_pPlane[0][static_cast<size_t>(static_cast<int>(fr)) * img->m_nCols + static_cast<int>(fc)];
}

} // namespace

// Fills the target by walking its pixels and looking each one up in the source, so the target has
// no gaps at any angle. The target's middle falls on the given centre. Only plane 0 is read and
// written. An empty target returns 0 with nothing done, and samples outside the source become 0.
int ExtractSubimage(const CImage* source, bool interpolate, CImage* target, double centreRow, double centreColumn,
                    double angle)
{
    if (!source || !target || source->m_nRows < 1 || source->m_nCols < 1 || !source->m_pPlane[0]) {
        LogMessage(1, "Error: Bad size of image!\n");
        return -1;
    }
    if (source->m_eColor != COLOR_SINGLE && target->m_eColor == COLOR_SINGLE) {
        LogMessage(1, "Error: Mismatch of color type of images!\n");
        return -1;
    }
    unsigned char* out = target->m_pPlane[0];
    const int R = target->m_nRows, C = target->m_nCols;
    if (!out || R < 1 || C < 1)
        return 0;
    const double cs = std::cos(angle), sn = std::sin(angle);
    // The half sizes are kept fractional so that even sizes are centred as well: 4 columns give
    // offsets -1.5, -0.5, 0.5 and 1.5.
    const double hr = (R - 1) / 2.0, hc = (C - 1) / 2.0;
    const unsigned char* src = source->m_pPlane[0];
    const int srcRows = source->m_nRows, srcCols = source->m_nCols;
    for (int i = 0; i < R; ++i) {
        const double di = i - hr;
        const double rowBase = centreRow + di * cs;
        const double colBase = centreColumn + di * sn;
        unsigned char* dst = out + static_cast<size_t>(i) * C;
        // Unrotated window on whole pixels: both samplings give the pixels themselves.
        const double r0 = rowBase - (0 - hc) * sn, c0 = colBase + (0 - hc) * cs;
        // Exact comparison is intended: only a window with no rotation at all and a whole-numbered
        // start can be copied. A window of 4 columns around a whole-numbered centre starts at a
        // half pixel and takes the sampling paths.
        if (sn == 0.0 && cs == 1.0 && r0 == std::floor(r0) && c0 == std::floor(c0)) {
            const double cEnd = c0 + (C - 1);
            // The copy needs the entire line inside the source; a line that sticks out falls
            // through to the paths that handle the border.
            if (r0 >= 0 && r0 < srcRows && c0 >= 0 && cEnd < srcCols) {
                std::memcpy(dst, src + static_cast<size_t>(r0) * srcCols + static_cast<size_t>(c0), C);
                continue;
            }
        }
        // The two points are the positions of samples 0 and C - 1, whose offsets from the centre
        // are -hc and +hc.
        if (interpolate && lineInsideGrid(rowBase + hc * sn, colBase - hc * cs, rowBase - hc * sn, colBase + hc * cs,
                                          srcRows, srcCols)) {
            bilinearLine(src, srcRows, srcCols, rowBase, colBase, sn, cs, hc, C,
                         [dst](int j, unsigned char v) { dst[j] = v; });
            continue;
        }
        if (!interpolate) {
            // Both ends inside: every nearest pixel of the line is (see ExtractProjection).
            const double fr0 = rowBase + hc * sn + 0.5, fc0 = colBase - hc * cs + 0.5;
            const double fr1 = rowBase - hc * sn + 0.5, fc1 = colBase + hc * cs + 0.5;
            const double lim = 1e-9;
            if (fr0 >= lim && fr0 < srcRows - lim && fc0 >= lim && fc0 < srcCols - lim && fr1 >= lim &&
                fr1 < srcRows - lim && fc1 >= lim && fc1 < srcCols - lim) {
                nearestLine(src, srcCols, rowBase, colBase, sn, cs, hc, C, [dst](int j, unsigned char v) { dst[j] = v; });
                continue;
            }
        }
        // Lines that touch or cross the border are tested sample by sample; whatever lies outside
        // is written as 0.
        for (int j = 0; j < C; ++j) {
            const double dj = j - hc;
            const double sr = rowBase - dj * sn;
            const double sc = colBase + dj * cs;
            if (interpolate) {
                dst[j] = InterpolateBilinear(src, srcRows, sr, sc, srcCols);
            } else {
                const int v = nearestPixel(source, sr, sc);
                dst[j] = static_cast<unsigned char>(v < 0 ? 0 : v);
            }
        }
    }
    return 0;
}

// Adds one line of samples onto profile, which therefore must hold valid sums, or zeros, before
// the first call. It returns 1 when nearest sampling met a position outside the image. With
// interpolation it returns 0 even then, and the outside samples add 0.
int AddProjectionLine(const CImage* image, bool interpolate, double rowBase, double colBase, double sn, double cs,
                      double hc, int count, int* profile)
{
    int* out = profile;
    const int W = count;
    const unsigned char* plane = image->m_pPlane[0];
    const int rows = image->m_nRows, cols = image->m_nCols;
    if (interpolate) {
        if (lineInsideGrid(rowBase + hc * sn, colBase - hc * cs, rowBase - hc * sn, colBase + hc * cs, rows, cols)) {
            int first = 0;
#if defined(ZENTO_HAVE_AVX2_KERNELS)
            // The wide kernel does whole groups of eight and the narrower loops the rest: for 21
            // samples it covers 0 to 15, the SSE2 pairs 16 to 19 and the scalar loop 20.
            if (ZentoSimd::UseAvx2())
                first = bilinearLineAddAvx2(plane, rows, cols, rowBase, colBase, sn, cs, hc, W, out);
#endif
            bilinearLine(plane, rows, cols, rowBase, colBase, sn, cs, hc, W,
                         [out](int j, unsigned char v) { out[j] += v; }, first);
        } else {
            for (int j = 0; j < W; ++j) {
                const double dj = j - hc;
                out[j] += InterpolateBilinear(plane, rows, rowBase - dj * sn, colBase + dj * cs, cols);
            }
        }
        return 0;
    }
    // Positions move linearly along the line: when both ends lie inside, all do.
    const double fr0 = rowBase + hc * sn + 0.5, fc0 = colBase - hc * cs + 0.5;
    const double fr1 = rowBase - hc * sn + 0.5, fc1 = colBase + hc * cs + 0.5;
    const double lim = 1e-9; // keep clear of the border against rounding along the line
    if (fr0 >= lim && fr0 < rows - lim && fc0 >= lim && fc0 < cols - lim && fr1 >= lim && fr1 < rows - lim &&
        fc1 >= lim && fc1 < cols - lim) {
        int first = 0;
#if defined(ZENTO_HAVE_AVX2_KERNELS)
        if (ZentoSimd::UseAvx2())
            first = nearestLineAddAvx2(plane, rows, cols, rowBase, colBase, sn, cs, hc, W, out);
#endif
        nearestLine(plane, cols, rowBase, colBase, sn, cs, hc, W, [out](int j, unsigned char v) { out[j] += v; },
                    first);
        return 0;
    }
    // An outside sample adds nothing and no count of it is kept, so such columns hold sums over
    // fewer lines than the others.
    int outside = 0;
    for (int j = 0; j < W; ++j) {
        const double dj = j - hc;
        const int v = nearestPixel(image, rowBase - dj * sn, colBase + dj * cs);
        if (v < 0) {
            outside = 1;
            continue;
        }
        out[j] += v;
    }
    return outside;
}

// Sums the pixels of a region across its height, giving one value per column of the rotated
// rectangle. The outputs are cleared before any check, so after -1 the profile is null and the
// lengths are 0. On success the caller owns the array and releases it with delete[].
int ExtractProjection(const CRoi* region, const CImage* image, bool interpolate, int** profile, int* length,
                      int* lineLength)
{
    if (profile)
        *profile = nullptr;
    if (length)
        *length = 0;
    if (lineLength)
        *lineLength = 0;
    if (!image || image->m_nRows < 1 || image->m_nCols < 1) {
        LogMessage(1, "Error: Bad size of image!\n");
        return -1;
    }
    if (image->m_eColor != COLOR_SINGLE || !image->m_pPlane[0]) {
        LogMessage(1, "Error: Image with wrong color type!\n");
        return -1;
    }
    int W = 0, H = 0;
    // A null region comes back as 0 by 0 and is refused by the size check, which is why region can
    // be used without a test further down. That check multiplies in double because the product
    // could overflow an int.
    GetRoiSize(region, &W, &H);
    // A profile longer than any image could hold is a broken region, not a request.
    if (W <= 0 || H <= 0 || !profile || double(W) * double(H) > double(ROI_MAX_MASK_CELLS)) {
        LogMessage(1, "Error: Bad size of subimage!\n");
        return -1;
    }
    // The parentheses zero the array, which is required because AddProjectionLine only adds to it.
    int* out = new (std::nothrow) int[W]();
    if (!out) {
        LogMessage(1, "Error: new() failed!\n");
        return -1;
    }
    const double angle = region->GetAngle();
    const double cs = std::cos(angle), sn = std::sin(angle);
    const double cr = region->GetCenterRow(), cc = region->GetCenterCol();
    const double hr = (H - 1) / 2.0, hc = (W - 1) / 2.0;
    bool warned = false;
    for (int i = 0; i < H; ++i) {
        const double di = i - hr;
        // The call comes first in the condition so that every line is still summed after the
        // warning has been given; only the message is limited to one.
        if (AddProjectionLine(image, interpolate, cr + di * cs, cc + di * sn, sn, cs, hc, W, out) && !warned) {
            LogMessage(1, "Warning: Pixel outside image!\n");
            warned = true;
        }
    }
    *profile = out;
    if (length)
        *length = W;
    if (lineLength)
        *lineLength = H;
    return 0;
}

// Writes one signed distance for each point, negative inside the rectangle and positive outside.
// With half sizes 2 by 3 around the origin and no rotation, the point (-5, 7) faces the top side
// by 3 and the right side by 4, so its distance to the corner (-2, 3) is 5. The point (0, 1) lies
// inside and gets -2.
int DistancePointsToRectangle(const CRoi* rectangle, const double* rows, const double* columns, int count,
                              double* distances)
{
    if (!rectangle || !rows || !columns || !distances || count <= 0)
        return 0;
    const double hh = rectangle->GetHalfHeight(), hw = rectangle->GetHalfWidth();
    const double angle = rectangle->GetAngle();
    const double cs = std::cos(angle), sn = std::sin(angle);
    // Unrotated, the corners run top right, top left, bottom left, bottom right, and sides 0 to 3
    // are top, left, bottom and right. kCorner depends on this order, so the two must change
    // together.
    const double us[4] = {-hh, -hh, +hh, +hh};
    const double vs[4] = {+hw, -hw, -hw, +hw};
    double kr[4], kc[4], nc[4], ns[4];
    for (int k = 0; k < 4; ++k) {
        kr[k] = rectangle->GetCenterRow() + us[k] * cs - vs[k] * sn;
        kc[k] = rectangle->GetCenterCol() + us[k] * sn + vs[k] * cs;
        // Each side's normal is turned a quarter further than the one before. A side's distance is
        // measured from corner k, which lies on it, and is positive on the outer side.
        const double theta = angle + k * (kPi / 2);
        nc[k] = std::cos(theta);
        ns[k] = std::sin(theta);
    }
    // Per point: with at most one side facing it, the distance is the largest
    // signed side distance (the nearest side from inside); with two, the
    // distance to their corner. Sides k-1 and k meet at corner k, sides 0 and 3
    // at corner 0; a table over the facing sides' bits keeps the loop free of
    // data-dependent branches. 4: more than two sides face the point.
    static const signed char kCorner[16] = {-1, -1, -1, 1, -1, 2, 2, 4, -1, 0, 3, 4, 3, 4, 4, 4};
    bool warned = false;
    auto finish = [&](int p, const double* side, double largest, int facing) {
        const int corner = kCorner[facing];
        double d = largest;
        if (corner >= 0 && corner < 4) {
            const double dr = rows[p] - kr[corner], dc = columns[p] - kc[corner];
            d = std::sqrt(dr * dr + dc * dc); // hypot's care only where the squares overflow
            if (d == HUGE_VAL)
                d = std::hypot(dr, dc);
        } else if (corner == 4) {
            if (!warned)
                LogMessage(1, "Warning: Number of positive distance greater 2!\n");
            warned = true;
            // Opposite sides cannot both face a point while the half sizes are not negative, so
            // this serves degenerate rectangles. It takes the side distance of smallest magnitude,
            // with its sign.
            int smallest = 0;
            for (int k = 1; k < 4; ++k)
                if (std::fabs(side[k]) < std::fabs(side[smallest]))
                    smallest = k;
            d = side[smallest];
        }
        distances[p] = d;
    };
    int p = 0;
#if defined(__SSE2__)
    // two points at a time, each lane with the scalar operations
    const __m128d sign = _mm_set1_pd(-0.0), zero = _mm_setzero_pd();
    for (; p + 2 <= count; p += 2) {
        const __m128d row = _mm_loadu_pd(rows + p), col = _mm_loadu_pd(columns + p);
        __m128d side[4];
        int facing0 = 0, facing1 = 0;
        for (int k = 0; k < 4; ++k) {
            // Flipping the sign bit reproduces the scalar loop's negation exactly, including for
            // zero, where subtracting from 0 would give a different sign.
            const __m128d across = _mm_xor_pd(_mm_sub_pd(row, _mm_set1_pd(kr[k])), sign);
            side[k] = _mm_sub_pd(_mm_mul_pd(across, _mm_set1_pd(nc[k])),
                                 _mm_mul_pd(_mm_sub_pd(col, _mm_set1_pd(kc[k])), _mm_set1_pd(ns[k])));
            // The mask has one bit per lane: bit 0 belongs to point p and bit 1 to p + 1. Each is
            // moved to bit k of its point's facing set.
            const int m = _mm_movemask_pd(_mm_cmpgt_pd(side[k], zero));
            facing0 |= (m & 1) << k;
            facing1 |= (m >> 1) << k;
        }
        // std::max(a, b) keeps a unless a < b: _mm_max_pd(b, a)
        const __m128d largest =
            _mm_max_pd(side[3], _mm_max_pd(side[2], _mm_max_pd(side[1], side[0])));
        // If neither point needs a corner, the largest side distance is the answer for both and
        // can be stored at once. Otherwise both go through finish, even when just one needs it.
        if ((facing0 | facing1) == 0 || (kCorner[facing0] < 0 && kCorner[facing1] < 0)) {
            _mm_storeu_pd(distances + p, largest);
            continue;
        }
        double lane[4][2], big[2];
        for (int k = 0; k < 4; ++k)
            _mm_storeu_pd(lane[k], side[k]);
        _mm_storeu_pd(big, largest);
        // The vectors hold one side for two points, whereas finish expects four sides of one
        // point, so the values are regrouped.
        const double side0[4] = {lane[0][0], lane[1][0], lane[2][0], lane[3][0]};
        const double side1[4] = {lane[0][1], lane[1][1], lane[2][1], lane[3][1]};
        finish(p, side0, big[0], facing0);
        finish(p + 1, side1, big[1], facing1);
    }
#endif
    for (; p < count; ++p) {
        const double row = rows[p], col = columns[p];
        double side[4];
        for (int k = 0; k < 4; ++k)
            side[k] = -(row - kr[k]) * nc[k] - (col - kc[k]) * ns[k];
        const double largest = std::max(std::max(std::max(side[0], side[1]), side[2]), side[3]);
        // Each comparison yields 0 or 1. For a point beyond the top and right sides, bits 0 and 3
        // give 9, which kCorner maps to corner 0.
        const int facing = (side[0] > 0) | (side[1] > 0) << 1 | (side[2] > 0) << 2 | (side[3] > 0) << 3;
        finish(p, side, largest, facing);
    }
    return 0;
}

// Wraps the points in a contour and has the library measure them all in one call. Missing
// arguments or an empty count return 0 with nothing written. A library error returns 1, not -1,
// and leaves distances untouched, because results are copied only after both calls have succeeded.
int DistancePointsToEllipse(const CRoi* ellipse, const double* rows, const double* columns, int count,
                            double* distances)
{
    if (count <= 0 || !ellipse || !rows || !columns || !distances)
        return 0;
    mv::Object contour; // released by its destructor on every path
    const mv::Tuple rowTuple(rows, static_cast<size_t>(count));
    const mv::Tuple colTuple(columns, static_cast<size_t>(count));
    mv::Herror err = mv::gen_contour_polygon_xld(&contour, rowTuple, colTuple);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Creating contour object failed! (Error %u)\n", static_cast<unsigned>(err));
        return 1;
    }
    mv::Tuple result;
    // The half width is passed as the first radius, the one that lies along the angle, and the
    // half height as the second. Swapping them would turn the ellipse by a quarter.
    err = mv::dist_ellipse_contour_points_xld(contour, "signed", 0, ellipse->GetCenterRow(), ellipse->GetCenterCol(),
                                              ellipse->GetAngle(), ellipse->GetHalfWidth(),
                                              ellipse->GetHalfHeight(), &result);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Calculating distances to ellipses failed! (Error %u)\n", static_cast<unsigned>(err));
        return 1;
    }
    for (int i = 0; i < count; ++i)
        distances[i] = result.D(static_cast<size_t>(i));
    return 0;
}

int QuickSort2(float* keys, int32_t* companion, int n) { return quickSort2(keys, companion, n); }
int QuickSort2(double* keys, int* companion, int n) { return quickSort2(keys, companion, n); }

// Finds which element is the median of the values whose mask is not zero and returns its position
// in the original array. For 9, 4, 7, 1 with the 7 masked out, the sorted keys are 1, 4, 9 and the
// index is 1. It returns -1, with the index at -1, when nothing is selected.
int MaskedMedianIndex(const double* values, const unsigned char* mask, int count, int* index)
{
    if (index)
        *index = -1;
    if (!values || !mask || count <= 0)
        return -1;
    std::vector<double> keys;
    std::vector<int> pos;
    for (int i = 0; i < count; ++i)
        if (mask[i]) {
            keys.push_back(values[i]);
            pos.push_back(i);
        }
    if (keys.empty())
        return -1;
    // The sort works on copies, so the caller's values keep their order, and pos carries each
    // key's original position along.
    QuickSort2(keys.data(), pos.data(), static_cast<int>(keys.size()));
    // For an even number of values this takes the upper of the two middle ones, since an index
    // must name an existing element and cannot be an average.
    if (index)
        *index = pos[keys.size() / 2];
    return 0;
}
