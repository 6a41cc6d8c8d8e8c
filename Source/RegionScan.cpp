/*
 * Measures the pixels of a region of interest on the first plane of an image: count, grey sum, sum
 * of squares, or hits in a grey range. RunRegionScan checks detector, image and region, moves a
 * private copy of the region by the pose and turns it into scan lines. Plain shapes go as whole
 * runs to sumRun or hitRun; a masked rectangle looks up a mask cell per pixel, in blocks through
 * maskedRun where the line follows one mask row. Result images are made by newResultImage and
 * returned through FreeResultImage, which share a small lock-guarded list of spare buffers.
 */
#include "RegionScan.h"
#include "AuxiliaryImaging.h"
#include "Log.h"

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

namespace {

// Result images are freed and re-created on every run; fresh large buffers
// cost a page fault per page each time. A few released buffers are kept for
// the next run instead (the library runs on one thread; the lock is cheap).
constexpr size_t kSpareImages = 4;
// Counted in cells, 33,554,432 of them; with four spares the list never holds more than
// 134,217,728 cells.
constexpr size_t kLargestSpare = size_t(32) << 20;
std::mutex g_spareLock;
std::vector<CImage*> g_spare;
// Cleared at program exit. From then on takeSpare finds nothing and FreeResultImage deletes
// directly, so no image enters a list that nobody will empty again.
bool g_spareAlive = true;

// Empties the list at exit. Its one instance is defined after the lock, the list and the flag, so
// it is destroyed before them and can still use all three; keep that order.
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

// Hands out a kept buffer, or null if none fits. The image leaves the list, so the caller owns it,
// and it still holds the pixels of its last use.
CImage* takeSpare(int rows, int cols)
{
    std::lock_guard<std::mutex> lock(g_spareLock);
    if (!g_spareAlive)
        return nullptr;
    const size_t want = static_cast<size_t>(rows) * static_cast<size_t>(cols);
    for (size_t i = 0; i < g_spare.size(); ++i) {
        CImage* img = g_spare[i];
        // Only the cell total has to match, not the shape: a 20 x 30 buffer also serves a 30 x 20
        // request. That is why both dimensions are rewritten before it is returned; cellPtr takes
        // the row stride from m_nCols.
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

// Takes the image away from the caller and sets the caller's pointer to null, then either keeps
// the buffer for a later takeSpare or deletes it. A null argument or an already null pointer is
// accepted, so optional outputs can be passed unchecked.
void FreeResultImage(CImage** image)
{
    if (!image || !*image)
        return;
    CImage* img = *image;
    *image = nullptr;
    const size_t size = static_cast<size_t>(img->m_nRows) * static_cast<size_t>(img->m_nCols);
    // Only an image that owns its memory may be kept: a borrowed plane belongs to someone else and
    // could vanish while it waits in the list. Spares are handed out as single-channel images, so
    // other colour types are deleted, as are empty and very large ones.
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

// Owns the three parallel arrays filled by GetScanLines and releases them when it goes out of
// scope. Entry i describes one line: its row and its first and last column, both inclusive. Do not
// copy it, or the arrays would be freed twice.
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
    // The product is formed in double because int would overflow: 65536 x 65536 is already 2^32.
    // Zero and negative sizes are refused here as well.
    if (rows <= 0 || cols <= 0 || double(rows) * double(cols) > double(ROI_MAX_MASK_CELLS)) {
        LogMessage(1, "Error: Initialize() failed!\n");
        return nullptr;
    }
    // A spare still shows the previous result, so it is cleared just like a new image.
    if (CImage* spare = takeSpare(rows, cols)) {
        spare->Fill(0);
        return spare;
    }
    // The object is created empty and gets its pixels from Initialize, which reports failure by a
    // non-zero code. Until that succeeds nobody else knows the object, so it has to be deleted
    // here.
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

// Gives other code access to the same allocation path. The caller owns the image and should return
// it through FreeResultImage so that the buffer can be reused; null means a refused size or a
// failed allocation.
CImage* NewResultImage(int rows, int columns)
{
    return newResultImage(rows, columns);
}

namespace {

// Makes a region of the same concrete type that can be transformed without moving the one stored
// in the detector. Returns null for a type not listed or when Assign fails. Since a masked copy
// borrows its cells, the stored region must outlive it.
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

// Byte sum of a contiguous run. psadbw against zero adds 8 bytes into a 64-bit
// lane in one step, so the loop is bound by memory, not by widening.
inline uint64_t byteSum(const unsigned char* p, int n)
{
    uint64_t total = 0;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // Four independent accumulators, so that one addition need not wait for the previous one. Each
    // step adds at most 8 * 255 = 2040 to a 64-bit lane, so no block split is needed as in sumRun.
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
    total = lanes[0] + lanes[1];
#endif
    // With SSE2 at most 15 bytes are left for this loop. Without it the loop takes the whole run,
    // and 32 bits hold the sum of up to 16,843,009 bytes of value 255.
    uint32_t rest = 0;
    for (; i < n; ++i)
        rest += p[i];
    return total + rest;
}

// Sum (and sum of squares) of a contiguous run of grey values. Blocks keep the
// 32-bit lane accumulators from overflowing and let the compiler vectorise.
inline void sumRun(const unsigned char* p, int n, uint64_t* sum, uint64_t* sq, bool squares)
{
    if (!squares) {
        *sum += byteSum(p, n);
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

// Totals of one masked run. maskedBlock adds to them block by block, so they have to start at
// zero.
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
        // Subtracting 0 or 1 from 0u gives a mask of no bits or all bits, so v is the grey value
        // inside the mask and 0 elsewhere, and adds nothing to either sum there.
        const unsigned v = g[k] & (0u - in); // unconditional load: the run lies inside the image
        cnt += in;
        sum += v;
        sq += v * v;
        if (kGrey) {
            // The leading "in &" is needed: an excluded pixel has v = 0, which would otherwise
            // count as a hit when lo is 0, or when the range is inverted and starts above 0. Its
            // hit cell becomes 1, against 2 for a counted miss and 3 for a hit.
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
        // An absent output stays a null pointer in each block; no offset is added to it.
        maskedBlock<kGrey, kMark, kHit>(m + off, g + off, len, kMark ? mk + off : nullptr, kHit ? ht + off : nullptr,
                                        lo, hi, inv, r);
    }
}

// Turns the run-time choices into template flags once per run, so the pixel loop need not test
// them. Both m and g must be readable for all n cells, including pixels the mask excludes. The hit
// row is written only when grey is set.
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

} // namespace

// Returns 0 on success and -1 when a check fails. The statistics are reset first, so a failed run
// leaves them in their initial state, while the caller's earlier result images are released only
// after all checks have passed. A result image that cannot be allocated does not fail the run: its
// pointer stays null and the figures are still computed.
int RunRegionScan(CDetector* det, const CImage* image, const CTransformation* pose, const RegionScanParams& params,
                  const RegionScanImages& images, RegionScanStats* stats)
{
    *stats = RegionScanStats();
    if (det->m_bTeachRequired && !det->m_bTaught) {
        LogMessage(1, "Error: Detector has not been teached!\n");
        return -1;
    }
    if (!image || image->m_nRows != det->m_nRows || image->m_nCols != det->m_nCols) {
        LogMessage(1, "Error: Bad size of image!\n");
        return -1;
    }
    if (image->m_eColor != det->m_eColor) {
        LogMessage(1, "Error: Image with wrong color type!\n");
        return -1;
    }
    if (CheckChannels(det, image) != 0) {
        LogMessage(1, "Error: Not all channels of image available!\n");
        return -1;
    }
    const CRoi* stored = det->GetRoi(0);
    if (!stored)
        return -1;
    static const CTransformation identity;
    // The pose is applied to a copy, so repeated runs start from the same stored region and
    // movements do not add up.
    std::unique_ptr<CRoi> moved = localCopy(stored);
    if (!moved) {
        LogMessage(1, "Error: Bad ROI type!\n");
        return -1;
    }
    moved->Transform(pose ? pose : &identity);

    const bool masked = stored->GetType() == ROI_RECTANGLE_MASK;
    const auto* maskRoi = masked ? static_cast<const CRoi_RectangleMask*>(stored) : nullptr;
    if (masked) {
        if (!maskRoi->m_pMask) {
            LogMessage(1, "Error: No mask is allocated for ROI!\n");
            return -1;
        }
        // The mask may differ by one cell from the rounded region size. A half height of 10.3
        // gives 2 * floor(10.8) = 20, so 19 to 21 mask rows pass. The negated comparison also
        // refuses NaN, for which "<= 1.0" is false.
        const double nr = 2.0 * std::floor(maskRoi->m_dHalfHeight + 0.5);
        const double nc = 2.0 * std::floor(maskRoi->m_dHalfWidth + 0.5);
        if (!(std::fabs(maskRoi->m_nMaskRows - nr) <= 1.0 && std::fabs(maskRoi->m_nMaskCols - nc) <= 1.0)) {
            LogMessage(1, "Error: Mask and ROI do not match in size!\n");
            return -1;
        }
        // A masked region may reach beyond the image, but not to where pixel
        // coordinates stop being exact: that is no region of this image.
        const double limit = 1e7;
        // Negated for the same reason: a NaN centre fails the "<" tests and is refused. The limit
        // also stays below 2^24, up to which a float holds each whole number exactly.
        if (!(std::fabs(moved->GetCenterRow()) < limit && std::fabs(moved->GetCenterCol()) < limit &&
              std::isfinite(moved->GetAngle()))) {
            LogMessage(1, "Error: Search ROI not completely inside image!\n");
            return -1;
        }
    } else if (!moved->IsInsideImage(image->m_nRows, image->m_nCols)) {
        LogMessage(1, "Error: Search ROI not completely inside image!\n");
        return -1;
    }

    ScanTable table;
    moved->GetScanLines(&table.rows, &table.first, &table.last, &table.count);

    // Single-precision geometry of the moved region for the mask walk.
    const float fRow = static_cast<float>(moved->GetCenterRow());
    const float fCol = static_cast<float>(moved->GetCenterCol());
    const float fAngle = static_cast<float>(moved->GetAngle());
    const float fSin = std::sin(fAngle), fCos = std::cos(fAngle);
    const int maskRows = masked ? maskRoi->m_nMaskRows : 0;
    const int maskCols = masked ? maskRoi->m_nMaskCols : 0;
    // Index of the mask centre, in cells. With 20 rows it is 9.5, so the region centre falls
    // between cells 9 and 10; with 21 rows it is 10, the middle cell.
    const float halfMaskRows = (maskRows - 1) / 2.0f;
    const float halfMaskCols = (maskCols - 1) / 2.0f;

    // Result images for the box that the scan lines span.
    FreeResultImage(images.sample);
    FreeResultImage(images.mark);
    FreeResultImage(images.hit);
    int boxRow = 0, boxCol = 0;
    if (table.count > 0) {
        // The box reaches from the smallest first to the largest last column. Its rows are taken
        // from the first and last table entries, which relies on the lines being sorted by row.
        int minFirst = table.first[0], maxLast = table.last[0];
        for (int i = 1; i < table.count; ++i) {
            minFirst = std::min(minFirst, table.first[i]);
            maxLast = std::max(maxLast, table.last[i]);
        }
        boxRow = table.rows[0];
        boxCol = minFirst;
        // Widened to 64 bits before subtracting, because the distance between two int coordinates
        // need not fit an int. A size cut to INT32_MAX, or a width of 0, is then left to
        // newResultImage to judge.
        const int64_t boxRows = int64_t(table.rows[table.count - 1]) - boxRow + 1;
        const int64_t boxCols = int64_t(maxLast) - minFirst + 1;
        const int bh = static_cast<int>(std::min<int64_t>(boxRows, INT32_MAX));
        const int bw = static_cast<int>(std::max<int64_t>(std::min<int64_t>(boxCols, INT32_MAX), 0));
        if (images.markRow)
            *images.markRow = boxRow;
        if (images.markCol)
            *images.markCol = boxCol;
        // The sample has the shape of the mask, whereas the mark and hit images have the shape of
        // the box.
        if (masked && images.sample && maskRows > 0 && maskCols > 0)
            *images.sample = newResultImage(maskRows, maskCols);
        if (masked && images.mark)
            *images.mark = newResultImage(bh, bw);
        if (images.hit)
            *images.hit = newResultImage(bh, bw);
    }
    CImage* mark = images.mark ? *images.mark : nullptr;
    CImage* hit = images.hit ? *images.hit : nullptr;
    // Maps an image coordinate to its cell in a box image, without a range check; the box covers
    // each scan line, so pixels of a line always fit. With boxRow 10, boxCol 5 and 30 columns, row
    // 12 and column 9 give 2 * 30 + 4 = cell 64.
    auto cellPtr = [&](CImage* img, int y, int x) -> unsigned char* {
        return img->m_pPlane[0] + static_cast<size_t>(y - boxRow) * img->m_nCols + (x - boxCol);
    };

    const unsigned char* plane = image->m_pPlane[0];
    const int rows = image->m_nRows, cols = image->m_nCols;
    const bool squares = params.mode == REGION_SCAN_SUM_SQUARES;
    const bool greyRange = params.mode == REGION_SCAN_GREY_RANGE;
    const unsigned lo = params.greyMin, hi = params.greyMax;
    const bool inv = params.greyInvert;
    bool warnedMask = false;
    // Squares are added as integers, so no rounding builds up over the lines; the total becomes a
    // double once, at the end.
    uint64_t sqInt = 0;

    for (int i = 0; i < table.count; ++i) {
        const int y = table.rows[i];
        int x0 = table.first[i];
        int x1 = table.last[i];
        if (x0 > x1)
            continue;
        if (!masked) {
            // The region lies inside the image; clip anyway so a rounding slip never reads outside.
            if (y < 0 || y >= rows)
                continue;
            x0 = std::max(x0, 0);
            x1 = std::min(x1, cols - 1);
            if (x0 > x1)
                continue;
            const int n = x1 - x0 + 1;
            const unsigned char* p = plane + static_cast<size_t>(y) * cols + x0;
            // Without a mask each pixel of the run counts, so the count is just its length. In
            // grey-range mode a plain region yields count and hits only.
            stats->count += n;
            if (greyRange) {
                stats->hits += hitRun(p, n, lo, hi, inv, hit ? cellPtr(hit, y, x0) : nullptr);
            } else {
                sumRun(p, n, &stats->sum, &sqInt, squares);
            }
            if (mark)
                std::memset(cellPtr(mark, y, x0), 3, n);
            continue;
        }

        // Masked rectangle: walk the mask cells along the line in single precision.
        float mr = fCos * (y - fRow) + fSin * (x0 - fCol) + halfMaskRows;
        // The offset from the region centre is turned by the pose angle into mask rows and
        // columns. One pixel further along x adds fSin to mr and fCos to mc, which is what the
        // general walk below does.
        float mc = fCos * (x0 - fCol) - fSin * (y - fRow) + halfMaskCols;
        const bool rowInside = y >= 0 && y < rows;
        // Null for a row above or below the image. Both walks must check for that before they read
        // a pixel through it.
        const unsigned char* line = rowInside ? plane + static_cast<size_t>(y) * cols : nullptr;
        unsigned char* markRow = mark ? cellPtr(mark, y, x0) : nullptr;
        unsigned char* hitRow = hit ? cellPtr(hit, y, x0) : nullptr;
        const unsigned char* cells = maskRoi->m_pMask;
        uint64_t lineCount = 0, lineSum = 0, lineSq = 0, lineHits = 0;
        bool lineOutside = false, lineOffMask = false;

        // Unrotated region on half-pixel steps: the walk adds exactly 0 to mr and
        // exactly 1 to mc, so the cells of the line are one contiguous mask row.
        const float mcEnd = std::fabs(mc) + float(x1 - x0) + 2.0f;
        if (fSin == 0.0f && fCos == 1.0f && mr * 2.0f == std::floor(mr * 2.0f) && mc * 2.0f == std::floor(mc * 2.0f) &&
            mcEnd < 4194304.0f) {
            const int cr = static_cast<int>(mr + 0.5f);
            const int cc0 = static_cast<int>(mc + 0.5f);
            // x with a cell on the mask: cc0 + (x - x0) in [0, maskCols)
            const bool onMaskRow = static_cast<unsigned>(cr) < static_cast<unsigned>(maskRows);
            // On-mask columns as an inclusive range xa to xb. With x0 = 10, x1 = 40, cc0 = -3 and
            // 20 mask columns, xa is 13 and xb is 10 + 3 + 19 = 32, so 10 to 12 and 33 to 40 are
            // off the mask. If the whole row misses the mask, xa becomes x1 + 1 and the range is
            // empty. The 64-bit steps keep the differences from overflowing.
            const int64_t xa64 = onMaskRow ? std::max<int64_t>(x0, int64_t(x0) - cc0) : int64_t(x1) + 1;
            const int64_t xb64 = onMaskRow ? std::min<int64_t>(x1, int64_t(x0) - cc0 + maskCols - 1) : int64_t(x1);
            const int xa = static_cast<int>(std::min<int64_t>(xa64, int64_t(x1) + 1));
            const int xb = static_cast<int>(std::max<int64_t>(xb64, int64_t(xa) - 1));
            if (xa > x0 || xb < x1)
                lineOffMask = true;
            // cell of pixel x: maskRowCells[x + shift]
            const unsigned char* maskRowCells = onMaskRow ? cells + static_cast<size_t>(cr) * maskCols : nullptr;
            const int64_t shift = int64_t(cc0) - x0;
            // image part of the on-mask range
            const int ia = rowInside ? std::max(xa, 0) : xb + 1;
            const int ib = rowInside ? std::min(xb, cols - 1) : xb;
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
                              hitRow ? hitRow + (x - x0) : nullptr, greyRange, lo, hi, inv, &rr);
                    lineCount += rr.count;
                    lineSum += rr.sum;
                    lineSq += rr.squares;
                    lineHits += rr.hits;
                    // The block has covered everything up to ib; the loop increment then moves on
                    // to ib + 1.
                    x = ib;
                    continue;
                }
                // on the mask, outside the image: counted as 0, never read
                const bool counted = maskRowCells[x + shift] == ROI_MASK_INSIDE;
                if (counted) {
                    ++lineCount;
                    lineOutside = true;
                    if (greyRange) {
                        const bool h = (lo == 0) != inv; // grey 0 lies in [lo, hi] exactly when lo is 0
                        lineHits += h;
                        if (hitRow)
                            hitRow[x - x0] = h ? 3 : 2;
                    }
                } else if (hitRow) {
                    hitRow[x - x0] = 1;
                }
                if (markRow)
                    markRow[x - x0] = counted ? 3 : 2;
            }
        } else
        for (int x = x0; x <= x1; ++x, mr += fSin, mc += fCos) {
            // General walk for rotated or otherwise unaligned regions. mr and mc are accumulated,
            // not recomputed per pixel, so their rounding is part of the result: a direct formula
            // could pick another cell near a cell border.
            const int cr = static_cast<int>(mr + 0.5f);
            const int cc = static_cast<int>(mc + 0.5f);
            bool counted = false;
            unsigned g = 0;
            if (static_cast<unsigned>(cr) >= static_cast<unsigned>(maskRows) ||
                static_cast<unsigned>(cc) >= static_cast<unsigned>(maskCols)) {
                lineOffMask = true;
            } else if (cells[static_cast<size_t>(cr) * maskCols + cc] == ROI_MASK_INSIDE) {
                // The mask alone decides whether a pixel counts. One beyond the image still raises
                // the count but adds 0 to the sums, which lowers a mean formed from them;
                // stats->outside tells the caller that this happened.
                counted = true;
                if (rowInside && static_cast<unsigned>(x) < static_cast<unsigned>(cols))
                    g = line[x];
                else
                    lineOutside = true; // counted as 0, never read
            }
            if (counted) {
                ++lineCount;
                lineSum += g;
                lineSq += g * g;
                if (greyRange) {
                    const bool h = ((g >= lo) && (g <= hi)) != inv;
                    lineHits += h;
                    if (hitRow)
                        hitRow[x - x0] = h ? 3 : 2;
                }
            } else if (hitRow) {
                hitRow[x - x0] = 1;
            }
            if (markRow)
                markRow[x - x0] = counted ? 3 : 2;
        }
        // Logged once per run, however many lines leave the mask.
        if (lineOffMask && !warnedMask) {
            LogMessage(2, "Warning: Pixel outside mask!\n");
            warnedMask = true;
        }
        stats->count += lineCount;
        stats->sum += lineSum;
        stats->hits += lineHits;
        stats->outside = stats->outside || lineOutside;
        sqInt += lineSq;
    }
    stats->sumSquares = static_cast<double>(sqInt);

    // Uses the same single-precision centre and angle as the mask walk, so keep the two in step
    // when changing the geometry.
    if (images.sample && *images.sample)
        ExtractSubimage(image, true, *images.sample, fRow, fCol, fAngle);
    return 0;
}
