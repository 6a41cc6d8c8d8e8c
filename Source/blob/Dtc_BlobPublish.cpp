// The end of a blob run: the accepted blobs numbered and sorted, the result
// arrays handed out, the overlay flags and index map written, the verdict.

#include "Dtc_Blob.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "AuxiliaryImaging.h"
#include "Blob.h"
#include "BlobFeatures.h"
#include "Image.h"
#include "Log.h"
#include "Roi.h"

#include "Dtc_BlobScratch.h"

using namespace blobdetail;

namespace {

// Overlay flags of a binary byte but the blob flags (the overlay writer adds
// those): each flag is one bit of the byte moved, so that the loops vectorise.
static_assert(BLOB_BIT_OFF_MASK == 0x40 && BLOB_OVERLAY_OFF_MASK == 0x01 && BLOB_BIT_FOREGROUND == 0x08 &&
                  BLOB_OVERLAY_SELECTED == 0x02 && BIN_CONTOUR == 0x04 && BLOB_OVERLAY_CONTOUR == 0x08 &&
                  BIN_OUT_OF_BAND == 0x10 && BLOB_OVERLAY_OUT_OF_BAND == 0x10 && BIN_DEFECT == 0x20 &&
                  BLOB_OVERLAY_DEFECT == 0x20,
              "overlay flags are the binary bits moved");
inline unsigned char OverlayFlags(unsigned char b)
{
    return (unsigned char)(((b >> 6) & 0x01) | ((b >> 2) & 0x02) | ((b << 1) & 0x08) | (b & 0x30));
}

#if defined(__SSE2__)
// OverlayFlags of sixteen bytes.
inline __m128i OverlayFlags16(__m128i b)
{
    const __m128i r = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(b, 6), _mm_set1_epi8(0x01)),
                                   _mm_and_si128(_mm_srli_epi16(b, 2), _mm_set1_epi8(0x02)));
    const __m128i s = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(b, 1), _mm_set1_epi8(0x08)),
                                   _mm_and_si128(b, _mm_set1_epi8(0x30)));
    return _mm_or_si128(r, s);
}
#endif

// One row of the overlay and the index map, written left to right from a copy
// of the row's binary bytes: the gaps between accepted spans get the flags and
// -1, an accepted span's foreground pixels also its blob's index and flags.
// Sixteen columns are written at a time while they lie in the row; columns
// written past the end of a gap or span hold the gap's values (taken from the
// copy, so a later span may write them again).
class OverlayRowWriter
{
public:
    OverlayRowWriter(const unsigned char* raw, unsigned char* overlay, int* indexMap, int cols)
        : m_raw(raw), m_overlay(overlay), m_index(indexMap), m_cols(cols)
    {
    }
    // Gap values up to column to - 1.
    void Gap(int to)
    {
        int x = m_done;
#if defined(__SSE2__)
        const __m128i none = _mm_set1_epi32(-1);
        for (; x < to && x + 16 <= m_cols; x += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_raw + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(m_overlay + x), OverlayFlags16(v));
            __m128i* out = reinterpret_cast<__m128i*>(m_index + x);
            _mm_storeu_si128(out, none);
            _mm_storeu_si128(out + 1, none);
            _mm_storeu_si128(out + 2, none);
            _mm_storeu_si128(out + 3, none);
        }
#endif
        for (; x < to; ++x) {
            m_overlay[x] = OverlayFlags(m_raw[x]);
            m_index[x] = -1;
        }
        m_done = std::max(m_done, x);
    }
    // Span first..last of the blob with the given index; add: the flags its pixels gain.
    void Span(int first, int last, int index, unsigned char add)
    {
        Gap(first);
        int x = first;
#if defined(__SSE2__)
        // lanes past the span keep the gap's values
        alignas(16) static const unsigned char kLanes[32] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                                             0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
        const __m128i foreground = _mm_set1_epi8(BLOB_BIT_FOREGROUND), gain = _mm_set1_epi8((char)add);
        const __m128i notIndex = _mm_set1_epi32(~index), ones = _mm_set1_epi32(-1);
        for (; x <= last && x + 16 <= m_cols; x += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_raw + x));
            __m128i on = _mm_cmpeq_epi8(_mm_and_si128(v, foreground), foreground);
            if (last - x < 15)
                on = _mm_and_si128(on, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLanes + 15 - (last - x))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(m_overlay + x),
                             _mm_or_si128(OverlayFlags16(v), _mm_and_si128(on, gain)));
            // on ? index : -1 as ~(on & ~index), four columns per store
            const __m128i lo = _mm_unpacklo_epi8(on, on), hi = _mm_unpackhi_epi8(on, on);
            __m128i* out = reinterpret_cast<__m128i*>(m_index + x);
            _mm_storeu_si128(out, _mm_xor_si128(_mm_and_si128(_mm_unpacklo_epi16(lo, lo), notIndex), ones));
            _mm_storeu_si128(out + 1, _mm_xor_si128(_mm_and_si128(_mm_unpackhi_epi16(lo, lo), notIndex), ones));
            _mm_storeu_si128(out + 2, _mm_xor_si128(_mm_and_si128(_mm_unpacklo_epi16(hi, hi), notIndex), ones));
            _mm_storeu_si128(out + 3, _mm_xor_si128(_mm_and_si128(_mm_unpackhi_epi16(hi, hi), notIndex), ones));
        }
#endif
        for (; x <= last; ++x) {
            const bool on = (m_raw[x] & BLOB_BIT_FOREGROUND) != 0;
            m_overlay[x] = (unsigned char)(OverlayFlags(m_raw[x]) | (on ? add : 0));
            m_index[x] = on ? index : -1;
        }
        m_done = std::max(m_done, x);
    }

private:
    const unsigned char* m_raw;
    unsigned char* m_overlay;
    int* m_index;
    int m_cols;
    int m_done = 0; // columns written so far
};

// f(i, L) for every result index i and its label L, i ascending: through
// labelOf when the results are sorted, else in label order through finalIndex.
template <typename F>
void ForEachResult(bool sorted, int k, int n, const int* labelOf, const int* finalIndex, F f)
{
    if (sorted) {
        for (int i = 0; i < k; ++i)
            f(i, labelOf[i]);
    } else {
        for (int L = 1; L <= n; ++L)
            if (finalIndex[L] >= 0)
                f(finalIndex[L], L);
    }
}

} // namespace

// The overlay flags (in place of the binary bytes) and the index map of the
// accepted blobs.
void CDtc_Blob::WriteOverlay(unsigned char* binary, std::size_t cells, int cols, const int* finalIndex)
{
    // Row by row from the labeller's strip spans: the foreground pixels of an
    // accepted blob's span are the blob's, every other pixel is off every blob.
    const CBlobLabeller& labeller = m_pScratch->labeller;
    const int rows = cols > 0 ? (int)(cells / (std::size_t)cols) : 0;
    const int highlighted = m_nHighlightedBlob;
    std::vector<unsigned char> raw((std::size_t)std::max(cols, 0));
    for (int r = 0; r < rows; ++r) {
        unsigned char* overlay = binary + (std::size_t)r * cols;
        std::memcpy(raw.data(), overlay, (std::size_t)cols);
        OverlayRowWriter row(raw.data(), overlay, m_pOverlayBlobIndex + (std::size_t)r * cols, cols);
        int count = 0;
        const BlobStripSpan* spans = labeller.StripSpans(r >> 1, &count);
        for (int k = 0; k < count; ++k) {
            const int index = finalIndex[spans[k].label];
            if (index >= 0)
                row.Span(spans[k].first, spans[k].last, index,
                         index == highlighted ? BLOB_OVERLAY_BLOB | BLOB_OVERLAY_HIGHLIGHT : BLOB_OVERLAY_BLOB);
        }
        row.Gap(cols);
    }
}
// Result indices in label order in place of the accepted labels; their count,
// or -1 after logging.
int CDtc_Blob::NumberResults(int n)
{
    std::vector<int>& labelMap = m_pScratch->labelMap;
    int k = 0;
    labelMap[0] = -1;
    for (int L = 1; L <= n; ++L)
        labelMap[L] = labelMap[L] >= 0 ? k++ : -1;
    for (int L = 0; L <= n; ++L) {
        if (labelMap[L] < -1 || labelMap[L] >= k) {
            LogMessage(LOG_LEVEL_ERROR, "Invalid blob mapping!\n");
            return -1;
        }
    }
    return k;
}

// Sorting: the label of each result index, moved with its key, so that labelOf
// (the scratch's result index) becomes the label of each result position;
// false, and labelOf released, when the results stay in label order (labelMap
// then gives the same pairs).
bool CDtc_Blob::SortResults(int n, int k, std::vector<float>* keys)
{
    Scratch& S = *m_pScratch;
    const std::vector<int>& labelMap = S.labelMap;
    std::vector<int>& labelOf = S.resultIndex;
    if (m_nSortingProperty != 0 && k > 0) {
        if (!ValidId(m_nSortingProperty)) {
            LogMessage(LOG_LEVEL_ERROR, "Invalid property!\n");
        } else if (!m_bComputeProperty[m_nSortingProperty]) {
            LogMessage(LOG_LEVEL_ERROR, "Error: Property '%s' not available!\n", BlobPropertyName(m_nSortingProperty));
        } else {
            labelOf.resize((std::size_t)k + 1);
            for (int L = 1; L <= n; ++L)
                if (labelMap[L] >= 0)
                    labelOf[labelMap[L]] = L;
            keys->resize((std::size_t)k);
            for (int i = 0; i < k; ++i)
                (*keys)[i] = S.values[m_nSortingProperty][labelOf[i]];
            QuickSort2(keys->data(), labelOf.data(), k);
            if (m_nSortingOrder == 1)
                std::reverse(labelOf.begin(), labelOf.begin() + k);
            return true;
        }
    }
    std::vector<int>().swap(labelOf);
    return false;
}

// The value arrays handed out compacted in place, and the boxes and centres of
// the k results; finalIndex: the result index of each label.
void CDtc_Blob::HandOutResults(const BlobImage& img, int k, bool sorted, const int* finalIndex,
                               std::vector<float>& keys)
{
    Scratch& S = *m_pScratch;
    const int n = img.n, R0 = img.R0, C0 = img.C0;
    const int* labelOf = S.resultIndex.data();
    // In label order each result's label lies at or after its position, so a
    // forward copy reads nothing it wrote; sorted values go through the spent
    // sort keys.
    for (int id = 0; id < BLOB_NUM_PROPERTY; ++id) {
        if (!m_bComputeProperty[id] || k == 0)
            continue;
        float* v = S.values[id];
        if (sorted) {
            for (int i = 0; i < k; ++i)
                keys[i] = v[labelOf[i]];
            std::copy(keys.begin(), keys.begin() + k, v);
        } else {
            ForEachResult(false, k, n, labelOf, finalIndex, [v](int i, int L) { v[i] = v[L]; });
        }
        m_pPropertyValue[id] = S.spareValues[id].release();
        S.valueCapacity[id] = S.spareValueCapacity[id];
        S.issuedValues[id] = m_pPropertyValue[id];
    }
    const BlobLabelStats* st = S.stats.data();
    ForEachResult(sorted, k, n, labelOf, finalIndex, [&](int i, int L) {
        const BlobLabelStats& s = st[L];
        float meanRow = 0, meanCol = 0;
        DeriveBlobLabelValues(s, nullptr, &meanRow, &meanCol, nullptr, nullptr, nullptr);
        m_pBlobRow1[i] = R0 + s.minRow;
        m_pBlobColumn1[i] = C0 + s.minColumn;
        m_pBlobRow2[i] = R0 + s.maxRow;
        m_pBlobColumn2[i] = C0 + s.maxColumn;
        m_pBlobCenterRow[i] = R0 + RoundToInt(meanRow);
        m_pBlobCenterColumn[i] = C0 + RoundToInt(meanCol);
    });
}

// Result indices of the accepted blobs, sorted; the result arrays, the mask
// image, the highlighted blob, the overlay and the verdict.
int CDtc_Blob::PublishResults(CImage* image, const CRoi* roi, bool isMask, const BlobImage& img)
{
    Scratch& S = *m_pScratch;
    const int n = img.n, R0 = img.R0, C0 = img.C0;
    const int k = NumberResults(n);
    if (k < 0)
        return RUN_ERROR;
    if (AllocateOverlay2(k) != 0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: AllocateOverlay2() failed!\n");
        return RUN_ERROR;
    }
    m_nOverlayRow = R0;
    m_nOverlayColumn = C0;

    std::vector<float> keys;
    const bool sorted = SortResults(n, k, &keys);
    // label -> final (sorted) result index, in place of the label-order index
    int* finalIndex = S.labelMap.data();
    if (sorted)
        for (int i = 0; i < k; ++i)
            finalIndex[S.resultIndex[i]] = i;
    HandOutResults(img, k, sorted, finalIndex, keys);

    if (isMask && m_pMaskImage)
        ExtractSubimage(image, true, m_pMaskImage, roi->GetCenterRow(), roi->GetCenterCol(), roi->GetAngle());

    if (!m_bHighlightByIndex) {
        const int r = m_nHighlightRow - R0, c = m_nHighlightColumn - C0;
        int index = -1;
        if (r >= 0 && r < img.rows && c >= 0 && c < img.cols) {
            const int L = S.labeller.LabelAt(r, c);
            if (L >= 1 && L <= n)
                index = finalIndex[L];
        }
        m_nHighlightedBlob = index;
    }

    WriteOverlay(img.binary, img.cells, img.cols, finalIndex);

    // Pass or fail on the number of blobs.
    m_nNumBlob = k;
    bool pass = true;
    if (m_bNumBlobActive) {
        const bool inside = m_nNumBlobMin <= k && k <= m_nNumBlobMax;
        pass = m_bNumBlobInvert ? !inside : inside;
    }
    m_bPass = pass;
    m_dResult = pass ? 100.0 : 0.0;
    m_bValid = true;
    return RUN_OK;
}
