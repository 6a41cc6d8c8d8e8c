#include "RegionScan.h"
#include "AuxiliaryImaging.h"
#include "Log.h"
#include "SimdDispatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(ZENTO_HAVE_AVX2_KERNELS)
#include <immintrin.h>
#endif

namespace {

// Result images are freed and re-created on every run; fresh large buffers
// cost a page fault per page each time. A few released buffers are kept for
// the next run instead (the library runs on one thread; the lock is cheap).
constexpr size_t kSpareImages = 4;
constexpr size_t kLargestSpare = size_t(32) << 20;
std::mutex g_spareLock;
std::vector<CImage*> g_spare;
bool g_spareAlive = true;

struct SpareImages
{
    ~SpareImages()
    {
        std::lock_guard<std::mutex> lock(g_spareLock);
        g_spareAlive = false;
        for (CImage* img : g_spare)
            delete img;
        g_spare.clear();
    }
} g_spareOwner;

CImage* takeSpare(int rows, int cols)
{
    std::lock_guard<std::mutex> lock(g_spareLock);
    if (!g_spareAlive)
        return nullptr;
    const size_t want = static_cast<size_t>(rows) * static_cast<size_t>(cols);
    for (size_t i = 0; i < g_spare.size(); ++i) {
        CImage* img = g_spare[i];
        if (static_cast<size_t>(img->m_nRows) * static_cast<size_t>(img->m_nCols) == want) {
            g_spare.erase(g_spare.begin() + static_cast<std::ptrdiff_t>(i));
            img->m_nRows = rows;
            img->m_nCols = cols;
            return img;
        }
    }
    return nullptr;
}

} // namespace

void FreeResultImage(CImage** image)
{
    if (!image || !*image)
        return;
    CImage* img = *image;
    *image = nullptr;
    const size_t size = static_cast<size_t>(img->m_nRows) * static_cast<size_t>(img->m_nCols);
    if (!img->m_bBorrowed && img->m_eColor == COLOR_SINGLE && img->m_pPlane[0] && size > 0 && size <= kLargestSpare) {
        std::lock_guard<std::mutex> lock(g_spareLock);
        if (!g_spareAlive) {
            delete img;
            return;
        }
        if (g_spare.size() < kSpareImages) {
            g_spare.push_back(img);
            return;
        }
        // keep the newest: drop the oldest spare
        delete g_spare.front();
        g_spare.erase(g_spare.begin());
        g_spare.push_back(img);
        return;
    }
    delete img;
}

namespace {

struct ScanTable
{
    int* rows = nullptr;
    int* first = nullptr;
    int* last = nullptr;
    int count = 0;
    ~ScanTable() { FreeScanLines(rows, first, last); }
};

// A single-channel image of the given size filled with 0, or null (logged).
CImage* newResultImage(int rows, int cols)
{
    if (rows <= 0 || cols <= 0 || double(rows) * double(cols) > double(ROI_MAX_MASK_CELLS)) {
        LogMessage(1, "Error: Initialize() failed!\n");
        return nullptr;
    }
    if (CImage* spare = takeSpare(rows, cols)) {
        spare->Fill(0);
        return spare;
    }
    auto* img = new (std::nothrow) CImage(0, 0, COLOR_SINGLE);
    if (!img) {
        LogMessage(1, "Error: Initialize() failed!\n");
        return nullptr;
    }
    if (img->Initialize(COLOR_SINGLE, nullptr, rows, cols) != 0) {
        LogMessage(1, "Error: Initialize() failed!\n");
        delete img;
        return nullptr;
    }
    img->Fill(0);
    return img;
}

} // namespace

CImage* NewResultImage(int rows, int columns)
{
    return newResultImage(rows, columns);
}

namespace {

std::unique_ptr<CRoi> localCopy(const CRoi* roi)
{
    std::unique_ptr<CRoi> copy;
    switch (roi->GetType()) {
    case ROI_CIRCLE: copy.reset(new CRoi_Circle); break;
    case ROI_RECTANGLE: copy.reset(new CRoi_Rectangle); break;
    case ROI_ELLIPSE: copy.reset(new CRoi_Ellipse); break;
    case ROI_RECTANGLE_MASK: copy.reset(new CRoi_RectangleMask); break;
    default: return nullptr;
    }
    copy->m_nPurpose = roi->m_nPurpose;
    if (copy->Assign(roi, false) != 0) // a masked rectangle borrows the cells
        return nullptr;
    return copy;
}

#if defined(ZENTO_HAVE_AVX2_KERNELS)
// byteSum's 64-byte steps, 32 bytes to a register; the tail as the SSE2 path.
ZENTO_TARGET_AVX2 uint64_t byteSumAvx2(const unsigned char* p, int n, int* done)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i a0 = zero, a1 = zero;
    int i = 0;
    for (; i + 64 <= n; i += 64) {
        a0 = _mm256_add_epi64(a0, _mm256_sad_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)), zero));
        a1 = _mm256_add_epi64(a1, _mm256_sad_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32)), zero));
    }
    const __m256i acc = _mm256_add_epi64(a0, a1);
    const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
    alignas(16) uint64_t lanes[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), half);
    *done = i;
    return lanes[0] + lanes[1];
}
#endif

// Byte sum of a contiguous run. psadbw against zero adds 8 bytes into a 64-bit
// lane in one step, so the loop is bound by memory, not by widening.
inline uint64_t byteSum(const unsigned char* p, int n, bool avx2)
{
    uint64_t total = 0;
    int i = 0;
#if defined(ZENTO_HAVE_AVX2_KERNELS)
    if (avx2 && n >= 64)
        total = byteSumAvx2(p, n, &i);
#else
    (void)avx2;
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
    for (; i + 64 <= n; i += 64) {
        a0 = _mm_add_epi64(a0, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), zero));
        a1 = _mm_add_epi64(a1, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16)), zero));
        a2 = _mm_add_epi64(a2, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 32)), zero));
        a3 = _mm_add_epi64(a3, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 48)), zero));
    }
    for (; i + 16 <= n; i += 16)
        a0 = _mm_add_epi64(a0, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), zero));
    const __m128i acc = _mm_add_epi64(_mm_add_epi64(a0, a1), _mm_add_epi64(a2, a3));
    alignas(16) uint64_t lanes[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), acc);
    total += lanes[0] + lanes[1];
#endif
    uint32_t rest = 0;
    for (; i < n; ++i)
        rest += p[i];
    return total + rest;
}

// Sum (and sum of squares) of a contiguous run of grey values. Blocks keep the
// 32-bit lane accumulators from overflowing and let the compiler vectorise.
inline void sumRun(const unsigned char* p, int n, uint64_t* sum, uint64_t* sq, bool squares, bool avx2)
{
    if (!squares) {
        *sum += byteSum(p, n, avx2);
        return;
    }
    constexpr int kBlock = 1 << 15; // 32768 * 255^2 < 2^32
    while (n > 0) {
        const int len = n < kBlock ? n : kBlock;
        uint32_t s = 0;
        if (squares) {
            uint32_t q = 0;
            for (int i = 0; i < len; ++i) {
                const uint32_t g = p[i];
                s += g;
                q += g * g;
            }
            *sq += q;
        } else {
            for (int i = 0; i < len; ++i)
                s += p[i];
        }
        *sum += s;
        p += len;
        n -= len;
    }
}

// Hits of a contiguous run against the grey range, writing the hit-image cells.
inline uint64_t hitRun(const unsigned char* p, int n, unsigned lo, unsigned hi, bool invert, unsigned char* hitRow)
{
    uint32_t hits = 0;
    const unsigned inv = invert ? 1u : 0u;
    if (hitRow) {
        for (int i = 0; i < n; ++i) {
            const unsigned g = p[i];
            const unsigned h = ((g >= lo) & (g <= hi)) ^ inv;
            hits += h;
            hitRow[i] = static_cast<unsigned char>(2 + h);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            const unsigned g = p[i];
            hits += ((g >= lo) & (g <= hi)) ^ inv;
        }
    }
    return hits;
}

struct MaskedRunResult
{
    uint64_t count = 0, sum = 0, squares = 0, hits = 0;
};

// One block of a masked run; the flags are compile-time so the loop has no branches.
template <bool kGrey, bool kMark, bool kHit>
void maskedBlock(const unsigned char* m, const unsigned char* g, int n, unsigned char* mk, unsigned char* ht,
                 unsigned lo, unsigned hi, unsigned inv, MaskedRunResult* r)
{
    uint32_t cnt = 0, sum = 0, sq = 0, hits = 0;
    for (int k = 0; k < n; ++k) {
        const unsigned in = m[k] == ROI_MASK_INSIDE;
        const unsigned v = g[k] & (0u - in); // unconditional load: the run lies inside the image
        cnt += in;
        sum += v;
        sq += v * v;
        if (kGrey) {
            const unsigned h = in & (((v >= lo) & (v <= hi)) ^ inv);
            hits += h;
            if (kHit)
                ht[k] = static_cast<unsigned char>(in ? 2 + h : 1);
        }
        if (kMark)
            mk[k] = static_cast<unsigned char>(2 + in);
    }
    r->count += cnt;
    r->sum += sum;
    r->squares += sq;
    r->hits += hits;
}

template <bool kGrey, bool kMark, bool kHit>
void maskedRunT(const unsigned char* m, const unsigned char* g, int n, unsigned char* mk, unsigned char* ht,
                unsigned lo, unsigned hi, unsigned inv, MaskedRunResult* r)
{
    constexpr int kBlock = 1 << 15; // keeps the 32-bit sums of squares from overflowing
    for (int off = 0; off < n; off += kBlock) {
        const int len = n - off < kBlock ? n - off : kBlock;
        maskedBlock<kGrey, kMark, kHit>(m + off, g + off, len, kMark ? mk + off : nullptr, kHit ? ht + off : nullptr,
                                        lo, hi, inv, r);
    }
}

void maskedRun(const unsigned char* m, const unsigned char* g, int n, unsigned char* mk, unsigned char* ht,
               bool grey, unsigned lo, unsigned hi, bool invert, MaskedRunResult* r)
{
    const unsigned inv = invert ? 1u : 0u;
    if (grey) {
        if (mk && ht)
            maskedRunT<true, true, true>(m, g, n, mk, ht, lo, hi, inv, r);
        else if (ht)
            maskedRunT<true, false, true>(m, g, n, mk, ht, lo, hi, inv, r);
        else if (mk)
            maskedRunT<true, true, false>(m, g, n, mk, ht, lo, hi, inv, r);
        else
            maskedRunT<true, false, false>(m, g, n, mk, ht, lo, hi, inv, r);
    } else {
        if (mk)
            maskedRunT<false, true, false>(m, g, n, mk, ht, lo, hi, inv, r);
        else
            maskedRunT<false, false, false>(m, g, n, mk, ht, lo, hi, inv, r);
    }
}

// The region of the detector moved to the pose, once the detector, the image
// and the region have passed every check; null (logged) otherwise.
std::unique_ptr<CRoi> checkedScanRegion(CDetector* det, const CImage* image, const CTransformation* pose)
{
    if (det->m_bTeachRequired && !det->m_bTaught) {
        LogMessage(1, "Error: Detector has not been teached!\n");
        return nullptr;
    }
    if (!image || image->m_nRows != det->m_nRows || image->m_nCols != det->m_nCols) {
        LogMessage(1, "Error: Bad size of image!\n");
        return nullptr;
    }
    if (image->m_eColor != det->m_eColor) {
        LogMessage(1, "Error: Image with wrong color type!\n");
        return nullptr;
    }
    if (CheckChannels(det, image) != 0) {
        LogMessage(1, "Error: Not all channels of image available!\n");
        return nullptr;
    }
    const CRoi* stored = det->GetRoi(0);
    if (!stored)
        return nullptr;
    static const CTransformation identity;
    std::unique_ptr<CRoi> moved = localCopy(stored);
    if (!moved) {
        LogMessage(1, "Error: Bad ROI type!\n");
        return nullptr;
    }
    moved->Transform(pose ? pose : &identity);

    if (stored->GetType() != ROI_RECTANGLE_MASK) {
        if (!moved->IsInsideImage(image->m_nRows, image->m_nCols)) {
            LogMessage(1, "Error: Search ROI not completely inside image!\n");
            return nullptr;
        }
        return moved;
    }
    const auto* maskRoi = static_cast<const CRoi_RectangleMask*>(stored);
    if (!maskRoi->m_pMask) {
        LogMessage(1, "Error: No mask is allocated for ROI!\n");
        return nullptr;
    }
    const double nr = 2.0 * std::floor(maskRoi->m_dHalfHeight + 0.5);
    const double nc = 2.0 * std::floor(maskRoi->m_dHalfWidth + 0.5);
    if (!(std::fabs(maskRoi->m_nMaskRows - nr) <= 1.0 && std::fabs(maskRoi->m_nMaskCols - nc) <= 1.0)) {
        LogMessage(1, "Error: Mask and ROI do not match in size!\n");
        return nullptr;
    }
    // A masked region may reach beyond the image, but not to where pixel
    // coordinates stop being exact: that is no region of this image.
    const double limit = 1e7;
    if (!(std::fabs(moved->GetCenterRow()) < limit && std::fabs(moved->GetCenterCol()) < limit &&
          std::isfinite(moved->GetAngle()))) {
        LogMessage(1, "Error: Search ROI not completely inside image!\n");
        return nullptr;
    }
    return moved;
}

// What every scan line reads and writes: the image, the grey range, the
// result images over the box the lines span, and for a masked rectangle its
// mask and the single-precision geometry of the moved region.
struct ScanLineContext
{
    const unsigned char* plane = nullptr;
    int rows = 0, cols = 0;
    bool squares = false, greyRange = false, inv = false;
    bool avx2 = false; // the byte sum may take its AVX2 path
    unsigned lo = 0, hi = 0;
    CImage* mark = nullptr;
    CImage* hit = nullptr;
    int boxRow = 0, boxCol = 0;
    const unsigned char* cells = nullptr;
    int maskRows = 0, maskCols = 0;
    float fRow = 0, fCol = 0, fSin = 0, fCos = 1, halfMaskRows = 0, halfMaskCols = 0;

    unsigned char* cell(CImage* img, int y, int x) const
    {
        return img->m_pPlane[0] + static_cast<size_t>(y - boxRow) * img->m_nCols + (x - boxCol);
    }
};

// Totals of one masked line.
struct LineTotals
{
    uint64_t count = 0, sum = 0, squares = 0, hits = 0;
    bool outside = false, offMask = false;
};

// The box the scan lines span: its corner, and the result images the caller
// asked for (the sample only for a masked region, the mark image too).
void placeScanImages(const ScanTable& table, bool masked, const RegionScanImages& images, ScanLineContext& c)
{
    FreeResultImage(images.sample);
    FreeResultImage(images.mark);
    FreeResultImage(images.hit);
    if (table.count > 0) {
        int minFirst = table.first[0], maxLast = table.last[0];
        for (int i = 1; i < table.count; ++i) {
            minFirst = std::min(minFirst, table.first[i]);
            maxLast = std::max(maxLast, table.last[i]);
        }
        c.boxRow = table.rows[0];
        c.boxCol = minFirst;
        const int64_t boxRows = int64_t(table.rows[table.count - 1]) - c.boxRow + 1;
        const int64_t boxCols = int64_t(maxLast) - minFirst + 1;
        const int bh = static_cast<int>(std::min<int64_t>(boxRows, INT32_MAX));
        const int bw = static_cast<int>(std::max<int64_t>(std::min<int64_t>(boxCols, INT32_MAX), 0));
        if (images.markRow)
            *images.markRow = c.boxRow;
        if (images.markCol)
            *images.markCol = c.boxCol;
        if (masked && images.sample && c.maskRows > 0 && c.maskCols > 0)
            *images.sample = newResultImage(c.maskRows, c.maskCols);
        if (masked && images.mark)
            *images.mark = newResultImage(bh, bw);
        if (images.hit)
            *images.hit = newResultImage(bh, bw);
    }
    c.mark = images.mark ? *images.mark : nullptr;
    c.hit = images.hit ? *images.hit : nullptr;
}

// A line of a region that lies inside the image (inlined: it runs once a
// line of the hottest path).
[[gnu::always_inline]] inline void scanPlainLine(const ScanLineContext& c, int y, int x0, int x1, RegionScanStats* stats, uint64_t* sqInt)
{
    // The region lies inside the image; clip anyway so a rounding slip never reads outside.
    if (y < 0 || y >= c.rows)
        return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, c.cols - 1);
    if (x0 > x1)
        return;
    const int n = x1 - x0 + 1;
    const unsigned char* p = c.plane + static_cast<size_t>(y) * c.cols + x0;
    stats->count += n;
    if (c.greyRange) {
        stats->hits += hitRun(p, n, c.lo, c.hi, c.inv, c.hit ? c.cell(c.hit, y, x0) : nullptr);
    } else {
        sumRun(p, n, &stats->sum, sqInt, c.squares, c.avx2);
    }
    if (c.mark)
        std::memset(c.cell(c.mark, y, x0), 3, n);
}

// One masked pixel outside the vector runs: grey g (0 off the image) counts
// when its cell is inside the mask; its hit and mark cells are set either way.
inline void tallyMaskedPixel(const ScanLineContext& c, bool counted, unsigned g, unsigned char* hitCell,
                             unsigned char* markCell, LineTotals& t)
{
    if (counted) {
        ++t.count;
        t.sum += g;
        t.squares += g * g;
        if (c.greyRange) {
            const bool h = ((g >= c.lo) && (g <= c.hi)) != c.inv;
            t.hits += h;
            if (hitCell)
                *hitCell = h ? 3 : 2;
        }
    } else if (hitCell) {
        *hitCell = 1;
    }
    if (markCell)
        *markCell = counted ? 3 : 2;
}

// A masked line of an unrotated region on half-pixel steps: the walk adds
// exactly 0 to mr and exactly 1 to mc, so the cells of the line are one
// contiguous mask row, read in runs.
void scanUprightMaskLine(const ScanLineContext& c, int y, int x0, int x1, float mr, float mc, LineTotals& t)
{
    const bool rowInside = y >= 0 && y < c.rows;
    const unsigned char* line = rowInside ? c.plane + static_cast<size_t>(y) * c.cols : nullptr;
    unsigned char* markRow = c.mark ? c.cell(c.mark, y, x0) : nullptr;
    unsigned char* hitRow = c.hit ? c.cell(c.hit, y, x0) : nullptr;
    const int cr = static_cast<int>(mr + 0.5f);
    const int cc0 = static_cast<int>(mc + 0.5f);
    // x with a cell on the mask: cc0 + (x - x0) in [0, maskCols)
    const bool onMaskRow = static_cast<unsigned>(cr) < static_cast<unsigned>(c.maskRows);
    const int64_t xa64 = onMaskRow ? std::max<int64_t>(x0, int64_t(x0) - cc0) : int64_t(x1) + 1;
    const int64_t xb64 = onMaskRow ? std::min<int64_t>(x1, int64_t(x0) - cc0 + c.maskCols - 1) : int64_t(x1);
    const int xa = static_cast<int>(std::min<int64_t>(xa64, int64_t(x1) + 1));
    const int xb = static_cast<int>(std::max<int64_t>(xb64, int64_t(xa) - 1));
    if (xa > x0 || xb < x1)
        t.offMask = true;
    // cell of pixel x: maskRowCells[x + shift]
    const unsigned char* maskRowCells = onMaskRow ? c.cells + static_cast<size_t>(cr) * c.maskCols : nullptr;
    const int64_t shift = int64_t(cc0) - x0;
    // image part of the on-mask range
    const int ia = rowInside ? std::max(xa, 0) : xb + 1;
    const int ib = rowInside ? std::min(xb, c.cols - 1) : xb;
    for (int x = x0; x <= x1; ++x) {
        if (x < xa || x > xb) { // off the mask
            if (hitRow)
                hitRow[x - x0] = 1;
            if (markRow)
                markRow[x - x0] = 2;
            continue;
        }
        if (x >= ia && x <= ib) {
            // contiguous run with image pixels: tight loop
            const int n = ib - x + 1;
            MaskedRunResult rr;
            maskedRun(maskRowCells + (x + shift), line + x, n, markRow ? markRow + (x - x0) : nullptr,
                      hitRow ? hitRow + (x - x0) : nullptr, c.greyRange, c.lo, c.hi, c.inv, &rr);
            t.count += rr.count;
            t.sum += rr.sum;
            t.squares += rr.squares;
            t.hits += rr.hits;
            x = ib;
            continue;
        }
        // on the mask, outside the image: counted as 0, never read
        const bool counted = maskRowCells[x + shift] == ROI_MASK_INSIDE;
        t.outside = t.outside || counted;
        tallyMaskedPixel(c, counted, 0, hitRow ? hitRow + (x - x0) : nullptr, markRow ? markRow + (x - x0) : nullptr, t);
    }
}

// A masked line of a turned region: each pixel finds its mask cell.
void scanTurnedMaskLine(const ScanLineContext& c, int y, int x0, int x1, float mr, float mc, LineTotals& t)
{
    const bool rowInside = y >= 0 && y < c.rows;
    const unsigned char* line = rowInside ? c.plane + static_cast<size_t>(y) * c.cols : nullptr;
    unsigned char* markRow = c.mark ? c.cell(c.mark, y, x0) : nullptr;
    unsigned char* hitRow = c.hit ? c.cell(c.hit, y, x0) : nullptr;
    for (int x = x0; x <= x1; ++x, mr += c.fSin, mc += c.fCos) {
        const int cr = static_cast<int>(mr + 0.5f);
        const int cc = static_cast<int>(mc + 0.5f);
        bool counted = false;
        unsigned g = 0;
        if (static_cast<unsigned>(cr) >= static_cast<unsigned>(c.maskRows) ||
            static_cast<unsigned>(cc) >= static_cast<unsigned>(c.maskCols)) {
            t.offMask = true;
        } else if (c.cells[static_cast<size_t>(cr) * c.maskCols + cc] == ROI_MASK_INSIDE) {
            counted = true;
            if (rowInside && static_cast<unsigned>(x) < static_cast<unsigned>(c.cols))
                g = line[x];
            else
                t.outside = true; // counted as 0, never read
        }
        tallyMaskedPixel(c, counted, g, hitRow ? hitRow + (x - x0) : nullptr, markRow ? markRow + (x - x0) : nullptr, t);
    }
}

// A masked line: the mask walk in single precision, upright runs where they apply.
LineTotals scanMaskedLine(const ScanLineContext& c, int y, int x0, int x1)
{
    const float mr = c.fCos * (y - c.fRow) + c.fSin * (x0 - c.fCol) + c.halfMaskRows;
    const float mc = c.fCos * (x0 - c.fCol) - c.fSin * (y - c.fRow) + c.halfMaskCols;
    LineTotals t;
    const float mcEnd = std::fabs(mc) + float(x1 - x0) + 2.0f;
    if (c.fSin == 0.0f && c.fCos == 1.0f && mr * 2.0f == std::floor(mr * 2.0f) && mc * 2.0f == std::floor(mc * 2.0f) &&
        mcEnd < 4194304.0f)
        scanUprightMaskLine(c, y, x0, x1, mr, mc, t);
    else
        scanTurnedMaskLine(c, y, x0, x1, mr, mc, t);
    return t;
}

} // namespace

int RunRegionScan(CDetector* det, const CImage* image, const CTransformation* pose, const RegionScanParams& params,
                  const RegionScanImages& images, RegionScanStats* stats)
{
    *stats = RegionScanStats();
    std::unique_ptr<CRoi> moved = checkedScanRegion(det, image, pose);
    if (!moved)
        return -1;
    const CRoi* stored = det->GetRoi(0);
    const bool masked = stored->GetType() == ROI_RECTANGLE_MASK;
    const auto* maskRoi = masked ? static_cast<const CRoi_RectangleMask*>(stored) : nullptr;

    ScanTable table;
    moved->GetScanLines(&table.rows, &table.first, &table.last, &table.count);

    ScanLineContext c;
    c.plane = image->m_pPlane[0];
    c.rows = image->m_nRows;
    c.cols = image->m_nCols;
    c.squares = params.mode == REGION_SCAN_SUM_SQUARES;
    c.greyRange = params.mode == REGION_SCAN_GREY_RANGE;
    c.lo = params.greyMin;
    c.hi = params.greyMax;
    c.inv = params.greyInvert;
    c.avx2 = ZentoSimd::UseAvx2();
    c.fRow = static_cast<float>(moved->GetCenterRow());
    c.fCol = static_cast<float>(moved->GetCenterCol());
    const float fAngle = static_cast<float>(moved->GetAngle());
    c.fSin = std::sin(fAngle);
    c.fCos = std::cos(fAngle);
    if (masked) {
        c.cells = maskRoi->m_pMask;
        c.maskRows = maskRoi->m_nMaskRows;
        c.maskCols = maskRoi->m_nMaskCols;
    }
    c.halfMaskRows = (c.maskRows - 1) / 2.0f;
    c.halfMaskCols = (c.maskCols - 1) / 2.0f;
    placeScanImages(table, masked, images, c);

    bool warnedMask = false;
    uint64_t sqInt = 0;
    for (int i = 0; i < table.count; ++i) {
        const int y = table.rows[i];
        const int x0 = table.first[i];
        const int x1 = table.last[i];
        if (x0 > x1)
            continue;
        if (!masked) {
            scanPlainLine(c, y, x0, x1, stats, &sqInt);
            continue;
        }
        const LineTotals t = scanMaskedLine(c, y, x0, x1);
        if (t.offMask && !warnedMask) {
            LogMessage(2, "Warning: Pixel outside mask!\n");
            warnedMask = true;
        }
        stats->count += t.count;
        stats->sum += t.sum;
        stats->hits += t.hits;
        stats->outside = stats->outside || t.outside;
        sqInt += t.squares;
    }
    stats->sumSquares = static_cast<double>(sqInt);

    if (images.sample && *images.sample)
        ExtractSubimage(image, true, *images.sample, c.fRow, c.fCol, fAngle);
    return 0;
}
