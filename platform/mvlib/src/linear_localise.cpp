// Candidate regions of the linear-code reader: regions of strong, coherent gradient.
//
// The stages, in order: the structure tensor summed over cells of the image and
// smoothed over a few elements, a cell row at a time (smoothedCellRows); per cell
// its energy and doubled-angle direction where the gradient is coherent (coherentCells);
// regions grown from the strongest cells while their orientation stays together
// (bucketSeeds, growRegion); each region's oriented box (candidateOf); and for
// RSS, the pieces of one symbol joined (joinPieces).
#include "linear_cell_tensor.h"
#include "linear_scan_internal.h"
#include "linear_scratch.h"
#include "simd_internal.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace mv {
namespace linear {
namespace scan {

namespace {

// A candidate with the cells of its region (a range of Workspace::cells).
struct Piece {
    Candidate c;
    std::size_t begin = 0, end = 0;
    // A tall region's cells (a range of Workspace::members) and its frame, for its band.
    std::size_t keptBegin = 0, keptEnd = 0;
    double mx = 0, my = 0, vMin = 0, vMax = 0, cv = 0;
};

// Buffers of the localisation, kept per thread: fresh large blocks cost page
// faults on every image, which took more time than the arithmetic. The label grid
// holds the cells with a border cell on every side (rows of stride cols + 2),
// never on, so that the growth reads the four neighbours of any cell without
// testing the grid's bounds. Only the cells that are on (mostly a third or less)
// keep their values, in a list in grid order, and the lists are not cleared. The
// arrays lie in one block on huge pages (linear_scratch.h), those of the cells that
// are on in the room they need (placeMembers): the first read of a process pays for
// every page it touches, and a VGA frame's arrays mostly fit in one 2 MB page.
struct Workspace {
    int rows = 0, cols = 0, stride = 0;
    // cells of the grid with its one-cell border
    std::size_t padded() const { return static_cast<std::size_t>(rows + 2) * static_cast<std::size_t>(stride); }
    ScratchBlock block;
    // the scan lines' room in front of the block (setLineRoom): values per buffer, bytes
    std::size_t lineValues = 0, lineBytes = 0;
    // -1 for a cell that is off or the border, -2 - k for a free cell that is on
    // (the list's k-th), else the region's id
    int* label = nullptr;
    // The list of cells that are on: energy and doubled-angle direction, onCount used
    // and eight more (a row's cells are written eight at a time).
    float *onE = nullptr, *onC2 = nullptr, *onS2 = nullptr;
    int onCount = 0;
    char* blockEnd = nullptr;
    std::vector<float> rowE, rowC2, rowS2; // one row's values before the list takes those of its cells on
    // Of onCount cells (a cell joins one region at most): grid index and place in the
    // list. The members of the tall regions kept for their bands lie below memberTop,
    // those of the region growing from there on.
    int *members = nullptr, *memberCell = nullptr;
    std::size_t memberTop = 0;
    // a cell row's first and last member while a region is measured, else the largest and least int
    int *rowMin = nullptr, *rowMax = nullptr;
    std::uint32_t* seedAt = nullptr; // of onCount
    char* smoothing = nullptr;       // the smoothing's scratch (smoothedCellRows)
    // A bucket's keys (sortedBin): on the block past the seeds where they fit, whose
    // huge page the localisation has touched already; the vector's growth took fresh
    // heap pages of a first read.
    std::uint64_t* keyRoom = nullptr;
    std::size_t keyRoomSize = 0;
    // Room lent by SpentRoom (from the keys' room once the regions are grown, past the
    // look's images) and the rooms lent now.
    char *spentTop = nullptr, *spentEnd = nullptr;
    int lent = 0;
    std::vector<std::uint64_t> binKeys;
    std::uint32_t *binStart = nullptr, *binAt = nullptr; // of kMaxBins + 1
    std::vector<cv::Point2f> pts, cells;
    std::vector<double> band, bandSmooth;
    std::vector<int> bandRowStart;
    std::vector<float> bandTensor;
    int f = 2;
    std::vector<Piece> pieces;
    std::size_t at(int x, int y) const { return static_cast<std::size_t>(y + 1) * stride + static_cast<std::size_t>(x + 1); }
};

// Out of line: where it is inlined, the compiler may find a thread-local object's
// address anew (a call into the loader) at each of its many uses in the loops.
__attribute__((noinline)) Workspace& workspace()
{
    thread_local Workspace w;
    return w;
}

// The cell grid over the image: f x f pixels a cell, one pixel of border left
// for the 3x3 derivative.
struct Grid {
    int f = 2;
    int rows = 1, cols = 1;
};

Grid gridOf(const cv::Mat& grey)
{
    Grid g;
    g.f = std::max(grey.rows, grey.cols) > 700 ? 4 : 2;
    g.rows = std::max(1, (grey.rows - 2) / g.f);
    g.cols = std::max(1, (grey.cols - 2) / g.f);
    return g;
}

// Most seed buckets (bucketSeeds).
constexpr int kMaxBins = 1 << 12;

// The per-cell buffers for a grid of rows x cols cells, and the smoothing's scratch
// for a window of win cells, all laid out on the workspace's block after the scan
// lines' room for lineValues values per buffer.
void cellBuffers(int rows, int cols, int win, std::size_t lineValues, Workspace& ws)
{
    ws.rows = rows;
    ws.cols = cols;
    ws.stride = cols + 2;
    const std::size_t padded = ws.padded();
    const std::size_t smoothing = smoothedRowsScratch(rows, cols, win);
    const std::size_t bins = kMaxBins + 1, lines = static_cast<std::size_t>(rows);
    ws.rowE.resize(static_cast<std::size_t>(cols));
    ws.rowC2.resize(static_cast<std::size_t>(cols));
    ws.rowS2.resize(static_cast<std::size_t>(cols));
    ws.onCount = 0;
    assert(ws.lent == 0);
    ws.spentTop = ws.spentEnd = nullptr;
    // The last list may take every cell, and so may the members and seeds after it.
    using C = ScratchCarver;
    ws.lineValues = lineValues;
    ws.lineBytes = lineRoomBytes(lineValues);
    const std::size_t size = ws.lineBytes + C::bytes<char>(smoothing) + C::bytes<std::uint32_t>(bins) * 2 +
                             C::bytes<int>(lines) * 2 + C::bytes<int>(padded) + C::bytes<float>(padded + 8) * 3 +
                             C::bytes<int>(padded) * 3;
    ScratchCarver carve(ws.block.reserve(size), size);
    setLineRoom(carve.take<char>(ws.lineBytes), lineValues);
    ws.smoothing = carve.take<char>(smoothing);
    ws.binStart = carve.take<std::uint32_t>(bins);
    ws.binAt = carve.take<std::uint32_t>(bins);
    ws.rowMin = carve.take<int>(lines);
    ws.rowMax = carve.take<int>(lines);
    ws.label = carve.take<int>(padded);
    ws.onE = carve.take<float>(padded + 8);
    ws.onC2 = carve.take<float>(padded + 8);
    ws.onS2 = reinterpret_cast<float*>(carve.at());
    ws.blockEnd = carve.at() + carve.left();
    // (left so by every use)
    std::fill_n(ws.rowMin, rows, std::numeric_limits<int>::max());
    std::fill_n(ws.rowMax, rows, std::numeric_limits<int>::min());
}

// The members and seeds, once the cells that are on are counted: after the last list.
void placeMembers(Workspace& ws)
{
    using C = ScratchCarver;
    const std::size_t on = static_cast<std::size_t>(ws.onCount);
    char* at = reinterpret_cast<char*>(ws.onS2) + C::bytes<float>(on + 8);
    ScratchCarver carve(at, static_cast<std::size_t>(ws.blockEnd - at));
    ws.members = carve.take<int>(on);
    ws.memberCell = carve.take<int>(on);
    ws.seedAt = carve.take<std::uint32_t>(on);
    // The keys no further than the 2 MB page the seeds end in: another would be cleared
    // whole for them.
    constexpr std::size_t kPage = std::size_t{2} << 20;
    const std::size_t used = static_cast<std::size_t>(carve.at() - ws.block.data());
    const std::size_t room = std::min(carve.left(), (used + kPage - 1) / kPage * kPage - used);
    ws.keyRoom = reinterpret_cast<std::uint64_t*>(carve.at());
    ws.keyRoomSize = room / sizeof(std::uint64_t);
}

#if MV_HAVE_X86_KERNELS
// For each set of eight cells (bit i for cell i), the cells that are in it in order
// (the rest 0) and each cell's place among them: the list takes a row's cells that
// are on eight at a time. Made by the compiler.
struct PackTables {
    std::uint8_t order[256][8];
    std::uint8_t rank[256][8];
};

constexpr PackTables packTables()
{
    PackTables t{};
    for (int m = 0; m < 256; ++m) {
        int in = 0;
        for (int i = 0; i < 8; ++i) {
            t.rank[m][i] = static_cast<std::uint8_t>(in);
            if (m >> i & 1)
                t.order[m][in++] = static_cast<std::uint8_t>(i);
        }
    }
    return t;
}

constexpr PackTables kPack = packTables();

// The cells of a row eight at a time while they reach to cols, with the operations of
// coherentCells below in the same order; the largest energy into *eMax. Returns the
// first cell left. The cells that are on go straight onto the list (from *n on, which
// grows by them), packed by the table below.
MV_TARGET_AVX2 int coherentRowAvx2(const float* a, const float* b, const float* c, const std::uint8_t* kn, int cols,
                                   float floorF, int* label, int* n, float* e, float* c2, float* s2, float* eMax)
{
    __m256 vMax = _mm256_setzero_ps();
    const __m256 four = _mm256_set1_ps(4.f), two = _mm256_set1_ps(2.f), share = _mm256_set1_ps(0.45f);
    const __m256 vFloor = _mm256_set1_ps(floorF);
    int x = 0;
    for (; x + 8 <= cols; x += 8) {
        const __m256 va = _mm256_loadu_ps(a + x), vb = _mm256_loadu_ps(b + x), vc = _mm256_loadu_ps(c + x);
        const __m256 sum = _mm256_add_ps(va, vb);
        const __m256 d = _mm256_sub_ps(va, vb);
        const __m256 diff =
            _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(d, d), _mm256_mul_ps(_mm256_mul_ps(four, vc), vc)));
        vMax = _mm256_max_ps(diff, vMax);
        __m256i in = _mm256_castps_si256(_mm256_and_ps(_mm256_cmp_ps(diff, _mm256_mul_ps(share, sum), _CMP_GT_OQ),
                                                       _mm256_cmp_ps(sum, vFloor, _CMP_GT_OQ)));
        if (kn) {
            std::int64_t k8;
            std::memcpy(&k8, kn + x, sizeof k8);
            const __m256i k32 = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(k8));
            in = _mm256_andnot_si256(_mm256_cmpeq_epi32(k32, _mm256_setzero_si256()), in);
        }
        // in: all ones where on; the label is -2 - the list's place there and -1 elsewhere
        const unsigned m = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(in)));
        std::int64_t pack8, rank8;
        std::memcpy(&pack8, kPack.order[m], sizeof pack8);
        std::memcpy(&rank8, kPack.rank[m], sizeof rank8);
        const __m256i order = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(pack8));
        const __m256i place = _mm256_sub_epi32(_mm256_set1_epi32(-2 - *n), _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(rank8)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(label + x), _mm256_blendv_epi8(_mm256_set1_epi32(-1), place, in));
        _mm256_storeu_ps(e + *n, _mm256_permutevar8x32_ps(diff, order));
        _mm256_storeu_ps(c2 + *n, _mm256_permutevar8x32_ps(_mm256_div_ps(d, diff), order));
        _mm256_storeu_ps(s2 + *n, _mm256_permutevar8x32_ps(_mm256_div_ps(_mm256_mul_ps(two, vc), diff), order));
        *n += __builtin_popcount(m);
    }
    float lanes[8];
    _mm256_storeu_ps(lanes, vMax);
    for (float l : lanes)
        *eMax = std::max(*eMax, l);
    return x;
}

#endif

// The cells of a row from x on that are on (label 0) onto the list.
void appendOn(std::size_t row, int x, int cols, Workspace& ws)
{
    int* label = ws.label + row;
    for (; x < cols; ++x)
        if (label[x] == 0) {
            const std::size_t k = static_cast<std::size_t>(ws.onCount);
            ws.onE[k] = ws.rowE[static_cast<std::size_t>(x)];
            ws.onC2[k] = ws.rowC2[static_cast<std::size_t>(x)];
            ws.onS2[k] = ws.rowS2[static_cast<std::size_t>(x)];
            label[x] = -2 - ws.onCount++;
        }
}

// Per cell: energy and the gradient direction as a doubled-angle unit vector,
// so that orientations are compared without trigonometry. A cell is on where
// the gradient is coherent, strong enough (eFloor) and inside the known domain;
// it goes onto the list of cells that are on, and its label names its place there;
// that of every other cell and of the border is -1. The smoothed tensor comes a
// row at a time; c2 and s2 are read only where a cell is on; they are written for
// every cell of the row, so that the loop runs four cells at a time with the same
// operations in the same order as one at a time. Returns the largest energy.
float coherentCells(const cv::Mat& grey, int f, int win, const cv::Mat& knownSmall, double eFloor, Workspace& ws)
{
    const int rows = ws.rows, cols = ws.cols;
    // the border rows
    std::fill_n(ws.label, ws.stride, -1);
    std::fill_n(ws.label + ws.at(-1, rows), ws.stride, -1);
    // The largest float not above eFloor: a float sum exceeds the one exactly
    // where it exceeds the other.
    float floorF = static_cast<float>(eFloor);
    if (static_cast<double>(floorF) > eFloor)
        floorF = std::nextafter(floorF, -std::numeric_limits<float>::infinity());
    float eMax = 0;
#if MV_HAVE_X86_KERNELS
    const bool avx2 = simd_level() == SimdLevel::Avx2;
#endif
    const auto onRow = [&](int y, const float* a, const float* b, const float* c) {
        const std::uint8_t* kn = knownSmall.empty() ? nullptr : knownSmall.ptr<std::uint8_t>(y);
        const std::size_t row = ws.at(0, y);
        float* e = ws.rowE.data();
        float* c2 = ws.rowC2.data();
        float* s2 = ws.rowS2.data();
        int* label = ws.label + row;
        label[-1] = label[cols] = -1;
        int x = 0, listed = 0; // the cells before listed are on the list already
#if MV_HAVE_X86_KERNELS
        if (avx2)
            x = coherentRowAvx2(a, b, c, kn, cols, floorF, label, &ws.onCount, ws.onE, ws.onC2,
                                ws.onS2, &eMax);
        listed = x;
        __m128 vMax = _mm_setzero_ps();
        const __m128 four = _mm_set1_ps(4.f), two = _mm_set1_ps(2.f), share = _mm_set1_ps(0.45f);
        const __m128 vFloor = _mm_set1_ps(floorF);
        for (; x + 4 <= cols; x += 4) {
            const __m128 va = _mm_loadu_ps(a + x), vb = _mm_loadu_ps(b + x), vc = _mm_loadu_ps(c + x);
            const __m128 sum = _mm_add_ps(va, vb);
            const __m128 d = _mm_sub_ps(va, vb);
            const __m128 diff = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(d, d), _mm_mul_ps(_mm_mul_ps(four, vc), vc)));
            _mm_storeu_ps(e + x, diff);
            vMax = _mm_max_ps(diff, vMax);
            __m128i in = _mm_castps_si128(_mm_and_ps(_mm_cmpgt_ps(diff, _mm_mul_ps(share, sum)), _mm_cmpgt_ps(sum, vFloor)));
            if (kn) {
                std::int32_t k4;
                std::memcpy(&k4, kn + x, sizeof k4);
                const __m128i k8 = _mm_cvtsi32_si128(k4), zero = _mm_setzero_si128();
                const __m128i k32 = _mm_unpacklo_epi16(_mm_unpacklo_epi8(k8, zero), zero);
                in = _mm_andnot_si128(_mm_cmpeq_epi32(k32, zero), in);
            }
            // in: all ones where on; the label is 0 there and -1 elsewhere
            _mm_storeu_si128(reinterpret_cast<__m128i*>(label + x), _mm_xor_si128(in, _mm_set1_epi32(-1)));
            _mm_storeu_ps(c2 + x, _mm_div_ps(d, diff));
            _mm_storeu_ps(s2 + x, _mm_div_ps(_mm_mul_ps(two, vc), diff));
        }
        float lanes[4];
        _mm_storeu_ps(lanes, vMax);
        for (float l : lanes)
            eMax = std::max(eMax, l);
#endif
        for (; x < cols; ++x) {
            const float xx = a[x], yy = b[x], xy = c[x];
            const float sum = xx + yy;
            const float diff = std::sqrt((xx - yy) * (xx - yy) + 4 * xy * xy);
            e[x] = diff; // the sum times the coherence diff / sum
            eMax = std::max(eMax, diff);
            const bool on = diff > 0.45f * sum && sum > floorF && (!kn || kn[x]);
            label[x] = on - 1;
            if (on) {
                c2[x] = (xx - yy) / diff;
                s2[x] = 2 * xy / diff;
            }
        }
        appendOn(row, listed, cols, ws);
    };
    smoothedCellRows(grey, f, rows, cols, win, simd_level(), onRow, ws.smoothing);
    return eMax;
}

#if MV_HAVE_X86_KERNELS
// Calls seed(i, e) for the cells i.. that are on (label -2 or less) with energy e
// eThr or more, in index order, told eight at a time while they reach to cells: the
// energies of a block's cells that are on lie side by side in the list from *next,
// which moves past them. Returns the first cell left.
template <class Seed>
MV_TARGET_AVX2 std::size_t seedsAvx2(const int* label, std::size_t i, std::size_t cells, const float** next,
                                     float eThr, Seed& seed)
{
    const __m256i off = _mm256_set1_epi32(-1);
    const __m256 thr = _mm256_set1_ps(eThr);
    const float* e = *next;
    for (; i + 8 <= cells; i += 8) {
        const unsigned m = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(
            _mm256_cmpgt_epi32(off, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(label + i))))));
        if (!m)
            continue;
        const int on = __builtin_popcount(m);
        // the block's seeds in list order (the list has room for eight past its end)
        unsigned s = static_cast<unsigned>(_mm256_movemask_ps(_mm256_cmp_ps(_mm256_loadu_ps(e), thr, _CMP_GE_OQ))) &
                     ((1u << on) - 1);
        for (; s; s &= s - 1) {
            const int p = __builtin_ctz(s);
            seed(i + kPack.order[m][p], e[p]);
        }
        e += on;
    }
    *next = e;
    return i;
}
#endif

// Seeds in falling energy, equal energies by index: the middle of a code has
// its truest orientation. Positive floats order like their bit patterns, so a
// seed's key is the inverted bits of its energy above its index. The seeds'
// indices are counted into buckets over the span of those inverted bits from
// eMax down to eThr, then written each into its bucket (ws.seedAt, bucket b from
// ws.binStart[b] to ws.binStart[b + 1]), in index order. Each bucket, mostly a few
// seeds, is sorted only when the growth reaches it (sortedBin): by then many of
// its seeds lie in regions grown from stronger ones. The buckets only spare
// sorting all seeds at once: the order of the seeds taken is that of their keys,
// however many buckets there are and wherever they part. Returns the number of
// buckets.
int bucketSeeds(float eThr, float eMax, Workspace& ws)
{
    if (!(eMax >= eThr) || ws.onCount == 0)
        return 0;
    const std::size_t cells = static_cast<std::size_t>(ws.rows + 1) * ws.stride;
    const float* onE = ws.onE;
    const int* label = ws.label;
    std::uint32_t lo, hi;
    std::memcpy(&lo, &eMax, sizeof lo);
    std::memcpy(&hi, &eThr, sizeof hi);
    lo = ~lo;
    hi = ~hi;
    // About two cells that are on a bucket, at most 4096 buckets.
    int kBins = 16;
    while (kBins < kMaxBins && kBins * 2 < ws.onCount)
        kBins *= 2;
    int shift = 0;
    while (((hi - lo) >> shift) >= static_cast<std::uint32_t>(kBins))
        ++shift;
    std::uint32_t* count = ws.binStart;
    std::fill_n(count, kBins + 1, 0u);
    // bucket + 1 of a seed's energy, 0 below eThr
    const auto binOf = [&](float e) {
        std::uint32_t bits;
        std::memcpy(&bits, &e, sizeof bits);
        return e >= eThr ? ((~bits - lo) >> shift) + 1 : 0u;
    };
    // Counted in list order (count[0] takes the cells below eThr)...
    const int onCount = ws.onCount;
    for (int k = 0; k < onCount; ++k)
        ++count[binOf(onE[k])];
    count[0] = 0;
    for (int b = 0; b < kBins; ++b)
        count[b + 1] += count[b];
    const std::uint32_t n = count[kBins];
    if (n == 0)
        return 0;
    // ... then written as the label grid tells their indices, eight cells at a time:
    // the list holds the cells that are on in grid order. (Only an index a seed: a
    // first read in a new process pays for every page it touches.) at[b + 1] is the
    // next place in bucket b; at[0], past the seeds, takes the cells below eThr.
    std::uint32_t* at = ws.binAt;
    at[0] = n;
    std::copy(count, count + kBins, at + 1);
    std::uint32_t* seeds = ws.seedAt;
    const float* next = onE;
    std::size_t i = static_cast<std::size_t>(ws.stride);
#if MV_HAVE_X86_KERNELS
    if (simd_level() == SimdLevel::Avx2) {
        const auto seed = [&](std::size_t cell, float e) {
            seeds[at[binOf(e)]++] = static_cast<std::uint32_t>(cell);
        };
        i = seedsAvx2(label, i, cells, &next, eThr, seed);
    }
#endif
    for (; i < cells; ++i)
        if (label[i] < -1) {
            const std::uint32_t b = binOf(*next++);
            seeds[at[b]] = static_cast<std::uint32_t>(i);
            at[b] += b != 0;
        }
    return kBins;
}

// The seeds of bucket b not yet in a region, as keys (see bucketSeeds), sorted, in
// [*first, *last): a seed already grown over would be passed over anyway.
void sortedBin(int b, Workspace& ws, std::uint64_t** first, std::uint64_t** last)
{
    const std::uint32_t* begin = ws.seedAt + ws.binStart[static_cast<std::size_t>(b)];
    const std::uint32_t* end = ws.seedAt + ws.binStart[static_cast<std::size_t>(b) + 1];
    const int* label = ws.label;
    const float* onE = ws.onE;
    const std::size_t most = static_cast<std::size_t>(end - begin);
    std::uint64_t* k0 = ws.keyRoom;
    if (most > ws.keyRoomSize) {
        if (ws.binKeys.size() < most)
            ws.binKeys.resize(most);
        k0 = ws.binKeys.data();
    }
    std::uint64_t* k1 = k0;
    for (const std::uint32_t* p = begin; p < end; ++p) {
        const int l = label[*p];
        if (l < -1) { // free
            std::uint32_t bits;
            std::memcpy(&bits, &onE[-2 - l], sizeof bits);
            *k1++ = static_cast<std::uint64_t>(~bits) << 32 | *p;
        }
    }
    if (k1 - k0 > 32) {
        std::sort(k0, k1);
    } else {
        for (std::uint64_t* p = k0 + 1; p < k1; ++p)
            for (std::uint64_t* q = p; q > k0 && q[-1] > q[0]; --q)
                std::swap(q[-1], q[0]);
    }
    *first = k0;
    *last = k1;
}

// Row and column of cell i without an integer division, which cost a large
// share of the region growth: the product with the reciprocal is at most one
// off and corrected.
struct CellIndex {
    explicit CellIndex(int cols) : cols(cols), inv(1.0 / cols) {}
    void split(int i, int* x, int* y) const
    {
        int q = static_cast<int>(i * inv);
        int r = i - q * cols;
        if (r < 0) {
            --q;
            r += cols;
        } else if (r >= cols) {
            ++q;
            r -= cols;
        }
        *x = r;
        *y = q;
    }
    int cols;
    double inv;
};

// Breadth-first growth from cell i0 under label id into ws.members: a neighbour
// joins while its orientation stays within the limit of the region's running
// energy-weighted mean (sc, ss, the doubled angle, returned). Returns the
// number of members.
int growRegion(int i0, int id, double cosLimit, Workspace& ws, double* scOut, double* ssOut)
{
    const int stride = ws.stride;
    // Plain pointers and a queue as large as the grid, never reallocated: the
    // compiler keeps the sums and pointers in registers.
    const float* onE = ws.onE;
    const float* onC2 = ws.onC2;
    const float* onS2 = ws.onS2;
    int* label = ws.label;
    // the members double as the queue of the breadth-first growth, beside their places in the list
    int* members = ws.members + ws.memberTop;
    int* memberCell = ws.memberCell;
    int tail = 0;
    members[tail] = i0;
    memberCell[tail++] = -2 - label[static_cast<std::size_t>(i0)];
    label[static_cast<std::size_t>(i0)] = id;
    double sc = 0, ss = 0;
    for (int head = 0; head < tail; ++head) {
        const int i = members[head];
        const int k = memberCell[head];
        const double w = onE[k];
        sc += w * onC2[k];
        ss += w * onS2[k];
        double limit = 0;
        bool haveLimit = false; // only a neighbour that may join needs it
        // left, right, above, below
        for (const int j : {i - 1, i + 1, i - stride, i + stride}) {
            const int lj = label[j];
            if (lj > -2) // off, the border, or taken
                continue;
            if (!haveLimit) {
                limit = cosLimit * std::sqrt(sc * sc + ss * ss);
                haveLimit = true;
            }
            if (onC2[-2 - lj] * sc + onS2[-2 - lj] * ss < limit)
                continue;
            label[j] = id;
            members[tail] = j;
            memberCell[tail++] = -2 - lj;
        }
    }
    *scOut = sc;
    *ssOut = ss;
    return tail;
}

// The band of a tall region (ws.members, cells around mx, my, v from vMin to vMax) where
// the edges across its direction u gather: text lines that run along a code join its
// region through their stems, and lines spread over the whole region cross the code only
// by chance. The cells' own tensors (unsmoothed, so that the bars' band keeps its edges,
// and made again here: few regions need them)
// give the edge energy along u less that across it (round letters) per line across u;
// the band is the run above half the peak with the most energy, kept where it covers
// at most a third of the region.
void bandOf(const cv::Mat& grey, Workspace& ws, const int* members, int count, double mx, double my, double ux,
            double uy, double vMin, double vMax, double cv_, int f, Candidate* c)
{
    const int bins = static_cast<int>(vMax - vMin) + 1;
    std::vector<double>& prof = ws.band;
    prof.assign(static_cast<std::size_t>(bins), 0.0);
    const CellIndex index(ws.stride);
    const double uu = ux * ux - uy * uy, uv = 2 * ux * uy;
    // The members' tensors a cell row at a time, over the span of the row's members
    // (vector kernels), their edge energies kept in the members' order, in which the
    // profile sums them: the members by row first (a count of each row's). The
    // localisation's scratch, spent by now and touched already, holds the order (the
    // members' places in the list), each member's row (in the list's energies) and
    // energy along u (in the halves of its direction): a first read in a new process
    // pays for every page it touches.
    int yLo = ws.rows, yHi = -1;
    int* rowMin = ws.rowMin;
    int* rowMax = ws.rowMax;
    float* rows = ws.onE;
    const auto rowOf = [&](int k) {
        int y;
        std::memcpy(&y, &rows[k], sizeof y);
        return y;
    };
    for (int k = 0; k < count; ++k) {
        int x, y;
        index.split(members[k], &x, &y);
        --x;
        --y;
        std::memcpy(&rows[k], &y, sizeof y);
        rowMin[y] = std::min(rowMin[y], x);
        rowMax[y] = std::max(rowMax[y], x);
        yLo = std::min(yLo, y);
        yHi = std::max(yHi, y);
    }
    std::vector<int>& rowStart = ws.bandRowStart;
    rowStart.assign(static_cast<std::size_t>(yHi - yLo + 2), 0);
    for (int k = 0; k < count; ++k)
        ++rowStart[static_cast<std::size_t>(rowOf(k) - yLo + 1)];
    for (std::size_t r = 1; r < rowStart.size(); ++r)
        rowStart[r] += rowStart[r - 1];
    int* byRow = ws.memberCell;
    for (int k = 0; k < count; ++k)
        byRow[rowStart[static_cast<std::size_t>(rowOf(k) - yLo)]++] = k;
    float* acrossLo = ws.onC2;
    float* acrossHi = ws.onS2;
    const auto putAcross = [&](int k, double v) {
        float h[2];
        std::memcpy(h, &v, sizeof v);
        acrossLo[k] = h[0];
        acrossHi[k] = h[1];
    };
    const auto across = [&](int k) {
        const float h[2] = {acrossLo[k], acrossHi[k]};
        double v;
        std::memcpy(&v, h, sizeof v);
        return v;
    };
    std::vector<float>& t = ws.bandTensor;
    t.resize(3 * static_cast<std::size_t>(ws.cols));
    float* txx = t.data();
    float* tyy = txx + ws.cols;
    float* txy = tyy + ws.cols;
    const SimdLevel level = simd_level();
    const int block = 32 / f; // cells of a block of the vector kernels
    for (int y = yLo, at = 0; y <= yHi; ++y) {
        const int end = rowStart[static_cast<std::size_t>(y - yLo)]; // (moved on to the next row's start)
        if (at < end) {
            // whole blocks, as far as the row reaches
            const int blocks = (rowMax[y] - rowMin[y] + block) / block;
            const int c1 = std::min(ws.cols, rowMin[y] + blocks * block);
            cellTensorRow(grey, f, y, std::max(0, c1 - blocks * block), c1, txx, tyy, txy, level);
        }
        const int rowBase = (y + 1) * ws.stride + 1;
        for (; at < end; ++at) {
            const int k = byRow[at];
            const int x = members[k] - rowBase;
            const double a = txx[x], b = tyy[x], cxy = txy[x];
            putAcross(k, (a - b) * uu + 2 * cxy * uv); // along u less across it
        }
        rowMin[y] = std::numeric_limits<int>::max();
        rowMax[y] = std::numeric_limits<int>::min();
    }
    for (int k = 0; k < count; ++k) {
        const int y = rowOf(k), x = members[k] - (y + 1) * ws.stride - 1;
        const double v = -(static_cast<float>(x) - mx) * uy + (static_cast<float>(y) - my) * ux;
        const double e = across(k);
        if (e > 0)
            prof[static_cast<std::size_t>(std::clamp(static_cast<int>(v - vMin + 0.5), 0, bins - 1))] += e;
    }
    // Smoothed over about eight pixels, so that the gaps between a bar's cells close.
    const int r = std::max(1, 4 / f);
    std::vector<double>& sm = ws.bandSmooth;
    sm.assign(prof.size(), 0.0);
    for (int b = 0; b < bins; ++b)
        for (int d = -r; d <= r; ++d)
            sm[static_cast<std::size_t>(b)] += prof[static_cast<std::size_t>(std::clamp(b + d, 0, bins - 1))];
    const double half = 0.5 * *std::max_element(sm.begin(), sm.end());
    int bestLo = -1, bestHi = -1;
    double best = 0;
    for (int b = 0; b < bins;) {
        if (sm[static_cast<std::size_t>(b)] <= half) {
            ++b;
            continue;
        }
        int e = b;
        double sum = 0;
        while (e < bins && sm[static_cast<std::size_t>(e)] > half)
            sum += prof[static_cast<std::size_t>(e++)];
        if (sum > best) {
            best = sum;
            bestLo = b;
            bestHi = e - 1;
        }
        b = e;
    }
    if (bestLo < 0 || 3 * (bestHi - bestLo + 1) > bins)
        return;
    c->bandV = ((bestLo + bestHi) / 2.0 + vMin - cv_) * f;
    c->bandHalf = (bestHi - bestLo + 1) * f / 2.0;
}

// The oriented box of a grown region (ws.members) in image pixels: u across the
// bars from the mean doubled angle (sc, ss), centred on the energy-weighted
// centre; with keepCells, the members' cells are left in ws.pts for the long axis.
// False when the region is too short to hold a code.
bool candidateOf(Workspace& ws, int count, double sc, double ss, const Grid& g, const Settings& s, bool keepCells,
                 Candidate* out, Piece* frame)
{
    const int f = g.f;
    const double t = 0.5 * std::atan2(ss, sc);
    Candidate c;
    c.ux = std::cos(t);
    c.uy = std::sin(t);
    // (no call in the loop over the cells: a call may overwrite every vector register,
    // and the sums lived in memory, each cell waiting on the last one's store)
    double sumX = 0, sumY = 0, wsum = 0;
    std::vector<cv::Point2f>& pts = ws.pts;
    pts.clear();
    if (keepCells)
        pts.resize(static_cast<std::size_t>(count));
    cv::Point2f* kept = pts.data();
    // The first and last cell of each row of the region: the extents along u and v,
    // sums of rounded products, never fall as a cell's column grows (or never rise),
    // so along each row they are reached at its ends.
    int* rowMin = ws.rowMin;
    int* rowMax = ws.rowMax;
    int yLo = ws.rows, yHi = -1;
    const CellIndex index(ws.stride);
    const float* onE = ws.onE;
    for (int k = 0; k < count; ++k) {
        const int i = ws.members[ws.memberTop + static_cast<std::size_t>(k)];
        int x, y;
        index.split(i, &x, &y);
        --x;
        --y;
        const double w = onE[ws.memberCell[static_cast<std::size_t>(k)]];
        sumX += w * x;
        sumY += w * y;
        wsum += w;
        rowMin[y] = std::min(rowMin[y], x);
        rowMax[y] = std::max(rowMax[y], x);
        yLo = std::min(yLo, y);
        yHi = std::max(yHi, y);
        if (keepCells)
            kept[k] = cv::Point2f(static_cast<float>(x), static_cast<float>(y));
    }
    const double mx = sumX / wsum, my = sumY / wsum;
    double uMin = 1e9, uMax = -1e9, vMin = 1e9, vMax = -1e9;
    auto extend = [&](int x, int y) {
        const double dx = static_cast<float>(x) - mx, dy = static_cast<float>(y) - my;
        const double u = dx * c.ux + dy * c.uy, v = -dx * c.uy + dy * c.ux;
        uMin = std::min(uMin, u);
        uMax = std::max(uMax, u);
        vMin = std::min(vMin, v);
        vMax = std::max(vMax, v);
    };
    for (int y = yLo; y <= yHi; ++y) {
        if (rowMin[y] > rowMax[y])
            continue;
        extend(rowMin[y], y);
        if (rowMax[y] != rowMin[y])
            extend(rowMax[y], y);
        rowMin[y] = std::numeric_limits<int>::max();
        rowMax[y] = std::numeric_limits<int>::min();
    }
    const double cu = (uMin + uMax) / 2, cv_ = (vMin + vMax) / 2;
    c.cx = (mx + cu * c.ux - cv_ * c.uy) * f + (f - 1) / 2.0 + 1;
    c.cy = (my + cu * c.uy + cv_ * c.ux) * f + (f - 1) / 2.0 + 1;
    c.halfU = (uMax - uMin + 1) * f / 2.0;
    c.halfV = (vMax - vMin + 1) * f / 2.0;
    // A code is several elements long; a symbol of the packaged decoder's format at
    // least as long as its smallest one, in elements no narrower than the least
    // accepted (0.9 of the set minimum). The region covers the bars (at least 1.05
    // times their length on the photos of our corpus); a fifth of slack for a region
    // whose end cells fall short.
    const double modules = std::max(6.0, 0.9 * 0.8 * (s.own == OwnCode::None ? smallestSymbol(s.format).modules : 0));
    if (2 * c.halfU < modules * s.elementSizeMin)
        return false;
    // A region tall enough to hold a band keeps its cells and frame for it.
    // (They stay where they grew: a copy would touch as many pages more.)
    frame->keptBegin = frame->keptEnd = ws.memberTop;
    if (vMax - vMin + 1 >= 24) {
        ws.memberTop += static_cast<std::size_t>(count);
        frame->keptEnd = ws.memberTop;
        frame->mx = mx;
        frame->my = my;
        frame->vMin = vMin;
        frame->vMax = vMax;
        frame->cv = cv_;
    }
    c.weight = wsum;
    *out = c;
    return true;
}

// The long axis of a candidate: the longer side of its cells' smallest enclosing
// rectangle. A cell whose four neighbours belong to its region lies inside the
// hull and is left out: the rectangle comes from the hull alone, and sorting
// every cell of a large region cost more than the rest of the localisation.
void longAxis(Workspace& ws, Piece* p)
{
    const std::size_t stride = static_cast<std::size_t>(ws.stride);
    const int* label = ws.label;
    std::vector<cv::Point2f>& pts = ws.pts;
    pts.clear();
    for (std::size_t k = p->begin; k < p->end; ++k) {
        const cv::Point2f q = ws.cells[k];
        // the border's label is never a region's
        const std::size_t i = ws.at(static_cast<int>(q.x), static_cast<int>(q.y));
        const int id = label[i];
        if (label[i - 1] == id && label[i + 1] == id && label[i - stride] == id && label[i + stride] == id)
            continue;
        pts.push_back(q);
    }
    const cv::RotatedRect rr = cv::minAreaRect(pts);
    const double ra = rr.angle * kPi / 180.0;
    double ax = std::cos(ra), ay = std::sin(ra);
    if (rr.size.height > rr.size.width) {
        const double t2 = ax;
        ax = -ay;
        ay = t2;
    }
    p->c.ax = ax;
    p->c.ay = ay;
}

// The wide elements of RSS finder patterns leave gaps in the gradient energy:
// pieces of one symbol in line along their bar normal are joined.
void joinPieces(double maxDiff, const Settings& s, std::vector<Piece>* out)
{
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < out->size() && !merged; ++i)
            for (std::size_t j = i + 1; j < out->size() && !merged; ++j) {
                Candidate& a = (*out)[i].c;
                const Candidate& b = (*out)[j].c;
                if (std::fabs(a.ux * b.uy - a.uy * b.ux) > std::sin(maxDiff))
                    continue;
                const double dx = b.cx - a.cx, dy = b.cy - a.cy;
                const double along = dx * a.ux + dy * a.uy, across = -dx * a.uy + dy * a.ux;
                if (std::fabs(across) > 0.5 * std::max(a.halfV, b.halfV) ||
                    std::fabs(along) - a.halfU - b.halfU > 12.0 * std::max(2.0, s.elementSizeMax))
                    continue;
                const double u0 = std::min(-a.halfU, along - b.halfU), u1 = std::max(a.halfU, along + b.halfU);
                const double v0 = std::min(-a.halfV, across - b.halfV), v1 = std::max(a.halfV, across + b.halfV);
                const double cu = (u0 + u1) / 2, cv_ = (v0 + v1) / 2;
                a.cx += cu * a.ux - cv_ * a.uy;
                a.cy += cu * a.uy + cv_ * a.ux;
                a.halfU = (u1 - u0) / 2;
                a.halfV = (v1 - v0) / 2;
                a.weight += b.weight;
                (*out)[i].keptEnd = (*out)[i].keptBegin; // a joined frame: no band
                out->erase(out->begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
    }
}

} // namespace

// Regions of strong, coherent gradient: bars give gradients of one direction.
// Neighbouring pixels join a region while their orientation stays within
// maxDiffOrient of the region's mean orientation.
std::vector<Candidate> localise(const cv::Mat& grey, const cv::Mat& known, const Settings& s)
{
    std::vector<Candidate> out;
    if (grey.rows < 8 || grey.cols < 8)
        return out;
    const Grid g = gridOf(grey);
    Workspace& ws = workspace();
    cv::Mat knownSmall;
    if (!known.empty())
        cv::resize(known(cv::Rect(1, 1, g.cols * g.f, g.rows * g.f)), knownSmall, cv::Size(g.cols, g.rows), 0, 0,
                   cv::INTER_NEAREST);
    // Energy of an edge of the smallest contrast the thresholds accept, spread over elements.
    const double minEdge = std::max(4.0, s.measThreshAbs);
    const double eFloor = minEdge * minEdge / std::max(2.0, s.elementSizeMax) * 0.5;
    // The smoothing window spans a few elements, so that bars and spaces average out.
    const int win = std::max(3, static_cast<int>(std::lround(std::clamp(2.5 * s.elementSizeMax, 8.0, 48.0) / g.f)) | 1);
    // The longest scan line of a candidate (scanCandidate: its length and the quiet zones
    // either side) and the level windows' padding (binariseLevels: at most 120 either side).
    const double diagonal = std::hypot(static_cast<double>(grey.cols), static_cast<double>(grey.rows));
    const std::size_t lineValues = static_cast<std::size_t>(1.35 * diagonal) + 80 + 2 * 120 + 16;
    cellBuffers(g.rows, g.cols, win, lineValues, ws);
    const float eMax = coherentCells(grey, g.f, win, knownSmall, eFloor, ws);
    placeMembers(ws);
    const int bins = bucketSeeds(std::max(static_cast<float>(eFloor), 0.02f * eMax), eMax, ws);
    const double maxDiff = std::clamp(s.maxDiffOrient, 0.5, 90.0) * kPi / 180.0;
    const double cosLimit = std::cos(2 * maxDiff);
    const bool keepCells = s.slanted != 0;
    // Room for every cell in the lists that grow by appends, so that no growth copies
    // them: a reserved page is touched only once written. They hold cells only for a
    // slanted search; else the room (a system mapping on a VGA frame, two fresh pages
    // of a first read on a small one) goes unused.
    if (keepCells) {
        for (auto* cells : {&ws.pts, &ws.cells})
            if (cells->capacity() < ws.padded())
                cells->reserve(ws.padded());
    }
    int next = 0;
    std::vector<Piece>& pieces = ws.pieces;
    pieces.clear();
    ws.cells.clear();
    ws.memberTop = 0;
    ws.f = g.f;
    for (int b = 0; b < bins; ++b) {
        std::uint64_t *first, *last;
        sortedBin(b, ws, &first, &last);
        for (const std::uint64_t* k = first; k < last; ++k) {
            const int seed = static_cast<int>(*k & 0xffffffffu);
            if (ws.label[static_cast<std::size_t>(seed)] > 0) // grown over
                continue;
            double sc = 0, ss = 0;
            const int count = growRegion(seed, ++next, cosLimit, ws, &sc, &ss);
            Piece p;
            if (count >= 6 && candidateOf(ws, count, sc, ss, g, s, keepCells, &p.c, &p)) {
                p.begin = ws.cells.size();
                ws.cells.insert(ws.cells.end(), ws.pts.begin(), ws.pts.end());
                p.end = ws.cells.size();
                pieces.push_back(p);
            }
        }
    }
    // The keys are spent: their room, on the page the seeds touched, is lent from here on.
    if (ws.block.huge()) {
        ws.spentTop = reinterpret_cast<char*>(ws.keyRoom);
        ws.spentEnd = ws.spentTop + ws.keyRoomSize * sizeof(std::uint64_t);
    }
    if (isRss(s))
        joinPieces(maxDiff, s, &pieces);
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.c.weight > b.c.weight; });
    // Only the strongest candidates are read: their long axes alone are needed, and
    // only where slanted symbols are scanned along them.
    if (pieces.size() > 40)
        pieces.resize(40);
    for (Piece& p : pieces) {
        if (keepCells)
            longAxis(ws, &p);
        out.push_back(p.c);
    }
    return out;
}

char* spentLocalisationRoom(std::size_t bytes)
{
    // after the scan lines' room: the look's lines are binarised there
    Workspace& ws = workspace();
    assert(ws.lent == 0);
    char* const before = ws.block.data();
    char* at = static_cast<char*>(ws.block.reserve(ws.lineBytes + bytes));
    setLineRoom(at, ws.lineValues);
    // the room lent stays past the look's images, or is none where the block moved
    const std::uintptr_t lookEnd = (reinterpret_cast<std::uintptr_t>(at) + ws.lineBytes + bytes + 63) / 64 * 64;
    if (at != before || lookEnd >= reinterpret_cast<std::uintptr_t>(ws.spentEnd))
        ws.spentTop = ws.spentEnd = nullptr;
    else if (lookEnd > reinterpret_cast<std::uintptr_t>(ws.spentTop))
        ws.spentTop = reinterpret_cast<char*>(lookEnd);
    return at + ws.lineBytes;
}

SpentRoom::SpentRoom(std::size_t bytes)
{
    Workspace& ws = workspace();
    const std::size_t need = (bytes + 63) / 64 * 64;
    if (ws.spentTop && need <= static_cast<std::size_t>(ws.spentEnd - ws.spentTop)) {
        at_ = top_ = ws.spentTop;
        ws.spentTop += need;
        ++ws.lent;
    }
}

SpentRoom::~SpentRoom()
{
    if (!at_)
        return;
    Workspace& ws = workspace();
    ws.spentTop = top_;
    --ws.lent;
}

void findBands(const cv::Mat& grey, std::vector<Candidate>* cands)
{
    Workspace& ws = workspace();
    for (std::size_t i = 0; i < cands->size() && i < ws.pieces.size(); ++i) {
        const Piece& p = ws.pieces[i];
        Candidate& c = (*cands)[i];
        c.bandV = c.bandHalf = 0;
        if (p.keptEnd > p.keptBegin)
            bandOf(grey, ws, ws.members + p.keptBegin, static_cast<int>(p.keptEnd - p.keptBegin), p.mx, p.my,
                   c.ux, c.uy, p.vMin, p.vMax, p.cv, ws.f, &c);
    }
}

} // namespace scan
} // namespace linear
} // namespace mv
