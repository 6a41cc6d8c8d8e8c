// The exhaustive scan of a shape model search's top level: spread orientation responses
// of the image, every template's responses accumulated over the domain, and the local
// maxima as candidates for the refinement.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "shape_model_search.h"
#include "simd_internal.h"

namespace mv {
namespace shape {

namespace {

// Response of orientation bin o to a set of present bins, as two tables over the low and
// high 8 bits of the set: the squared cosine of the nearest present bin, sharper than the
// cosine itself, so that the coarse scan separates the shape from clutter better.
const std::vector<std::uint8_t>& responseTable(bool polarity)
{
    auto build = [](bool pol) {
        const int nBins = pol ? 16 : 8;
        std::vector<std::uint8_t> lut(static_cast<std::size_t>(nBins) * 2 * 256, 0);
        const double binAngle = (pol ? 2 * M_PI : M_PI) / nBins;
        for (int o = 0; o < nBins; ++o)
            for (int half = 0; half < 2; ++half)
                for (int v = 0; v < 256; ++v) {
                    double best = 0;
                    for (int b = 0; b < 8; ++b) {
                        const int bin = b + 8 * half;
                        if (!(v & (1 << b)) || bin >= nBins)
                            continue;
                        const double c = std::cos((o - bin) * binAngle);
                        const double r = std::max(pol ? c : std::abs(c), 0.0);
                        best = std::max(best, r * r);
                    }
                    lut[(static_cast<std::size_t>(o) * 2 + half) * 256 + v] =
                        static_cast<std::uint8_t>(std::lround(best * kResponseMax));
                }
        return lut;
    };
    static const std::vector<std::uint8_t> withPolarity = build(true), withoutPolarity = build(false);
    return polarity ? withPolarity : withoutPolarity;
}

// Candidates of the top-level scan: those at or above the threshold, and the best ones
// below it, which the caller keeps in a few slots of their own.
struct TopCandidates {
    std::vector<Cand> strong, weak;
    std::uint32_t collected = 0;
    // Once the weak list has been cut to the best ones, a weak candidate ranked below the
    // last of them could only be cut again: such candidates are not collected.
    bool cut = false;
    Cand weakLast{};
};

// Work buffers of the scan, kept with the thread so that a search does not fault in fresh
// pages. They reach the scan's functions as a plain reference: code in a shared library
// that uses a thread-local object in a loop may look up its address on every use.
struct ScanBuffers {
    std::vector<std::uint16_t> bits, raw, tmp, acc, hmax, vmax;
    std::vector<std::uint8_t> resp;
    std::vector<const std::uint8_t*> bases;
    std::vector<const TopTemplate*> group;
    std::vector<std::size_t> groupStart;
    cv::Mat dr, dc; // derivatives of the top level
    TopCandidates cands;
};

// Out of line: inlined, the compiler may look the address up again at every use.
[[gnu::noinline]] ScanBuffers& scanBuffers()
{
    thread_local ScanBuffers buffers;
    return buffers;
}

// Spread orientation responses of the top level: one map per orientation bin, padded so
// that template offsets never leave them. For the scan of every second position
// (stride 2) each map is stored as its four phases (even/odd row and column), so that
// the scan still reads contiguous memory.
struct TopMaps {
    int TH = 0, TW = 0;  // the top level's size
    int nBins = 0;
    int pad = 0, PW = 0, PH = 0;
    int stride = 1;
    int PWs = 0, PHs = 0; // a phase's size (stride 2)
    std::vector<std::uint8_t>* resp = nullptr; // nBins maps of PW x PH, or nBins x 4 phases of PWs x PHs
};

void buildTopMaps(const cv::Mat& topImg, const ShapeModel& m, const TopSet& top, int stride, ScanBuffers& buf,
                  TopMaps& out)
{
    const int TH = topImg.rows, TW = topImg.cols;
    const bool polarity = m.metric == Metric::UsePolarity;
    const int nBins = polarity ? 16 : 8;
    for (cv::Mat* d : {&buf.dr, &buf.dc})
        if (d->rows < TH || d->cols < TW)
            d->create(std::max(d->rows, TH), std::max(d->cols, TW), CV_32F);
    cv::Mat tgr = buf.dr(cv::Rect(0, 0, TW, TH)), tgc = buf.dc(cv::Rect(0, 0, TW, TH));
    gradients(topImg, tgr, tgc);
    std::vector<std::uint16_t>& bits = buf.bits;
    std::vector<std::uint16_t>& raw = buf.raw;
    std::vector<std::uint16_t>& tmp = buf.tmp;
    const std::size_t npx = static_cast<std::size_t>(TH) * TW;
    bits.assign(npx, 0);
    raw.resize(npx);
    tmp.assign(npx, 0);
    const float mc2 = m.minContrast * m.minContrast;
    for (int y = 0; y < TH; ++y) {
        const float* r = tgr.ptr<float>(y);
        const float* c = tgc.ptr<float>(y);
        std::uint16_t* o = raw.data() + static_cast<std::size_t>(y) * TW;
        for (int x = 0; x < TW; ++x) {
            const float m2 = r[x] * r[x] + c[x] * c[x];
            o[x] = m2 >= mc2 && m2 > 0 ? static_cast<std::uint16_t>(1u << orientationBin(r[x], c[x], polarity)) : 0;
        }
    }
    // spread: OR over the (2k+1)^2 neighbourhood, separably, in loops without bounds tests
    for (int y = 0; y < TH; ++y) {
        const std::uint16_t* src = raw.data() + static_cast<std::size_t>(y) * TW;
        std::uint16_t* dst = tmp.data() + static_cast<std::size_t>(y) * TW;
        for (int d = -kSpread; d <= kSpread; ++d)
            for (int x = std::max(0, -d); x < std::min(TW, TW - d); ++x)
                dst[x] |= src[x + d];
    }
    for (int y = 0; y < TH; ++y) {
        std::uint16_t* dst = bits.data() + static_cast<std::size_t>(y) * TW;
        for (int yy = std::max(0, y - kSpread); yy <= std::min(TH - 1, y + kSpread); ++yy) {
            const std::uint16_t* src = tmp.data() + static_cast<std::size_t>(yy) * TW;
            for (int x = 0; x < TW; ++x)
                dst[x] |= src[x];
        }
    }

    int pad = 1;
    for (const TopTemplate& t : top.templates)
        pad = std::max({pad, -t.minR, t.maxR, -t.minC, t.maxC});
    pad += 1;
    const int PW = TW + 2 * pad, PH = TH + 2 * pad;
    const int PWs = (PW + stride - 1) / stride, PHs = (PH + stride - 1) / stride;
    std::vector<std::uint8_t>& resp = buf.resp;
    const std::size_t mapSize = static_cast<std::size_t>(PW) * PH, phaseSize = static_cast<std::size_t>(PWs) * PHs;
    resp.assign(stride == 1 ? nBins * mapSize : nBins * 4 * phaseSize, 0);
    const std::vector<std::uint8_t>& lut = responseTable(polarity);
    for (int o = 0; o < nBins; ++o) {
        const std::uint8_t* lo = &lut[(static_cast<std::size_t>(o) * 2) * 256];
        const std::uint8_t* hi = lo + 256;
        for (int y = 0; y < TH; ++y) {
            const std::uint16_t* v = bits.data() + static_cast<std::size_t>(y) * TW;
            const int Y = y + pad;
            if (stride == 1) {
                std::uint8_t* dst = resp.data() + o * mapSize + static_cast<std::size_t>(Y) * PW + pad;
                for (int x = 0; x < TW; ++x)
                    dst[x] = std::max(lo[v[x] & 0xFF], hi[v[x] >> 8]);
            } else {
                // column X = x + pad goes to phase X & 1 at X >> 1
                for (int px = 0; px < 2; ++px) {
                    std::uint8_t* dst = resp.data() + ((o * 2 + (Y & 1)) * 2 + px) * phaseSize +
                                        static_cast<std::size_t>(Y >> 1) * PWs;
                    for (int X = std::max(pad, px) + ((std::max(pad, px) - px) & 1); X < TW + pad; X += 2)
                        dst[X >> 1] = std::max(lo[v[X - pad] & 0xFF], hi[v[X - pad] >> 8]);
                }
            }
        }
    }
    out.TH = TH;
    out.TW = TW;
    out.nBins = nBins;
    out.pad = pad;
    out.PW = PW;
    out.PH = PH;
    out.stride = stride;
    out.PWs = PWs;
    out.PHs = PHs;
    out.resp = &resp;
}

// Positions to scan: the pooled domain's bounding box at the top level, widened by the
// origin offset (the reference point may lie off the domain by it). False when empty.
struct ScanArea {
    int ty0 = 0, tx0 = 0, AW = 0, AH = 0;
};

bool scanArea(const cv::Mat& tmask, const ShapeModel& m, const Request& q, double fT, ScanArea& out)
{
    const int TH = tmask.rows, TW = tmask.cols;
    int ty0 = TH, ty1 = -1, tx0 = TW, tx1 = -1;
    for (int y = 0; y < TH; ++y) {
        const std::uint8_t* mk = tmask.ptr<std::uint8_t>(y);
        for (int x = 0; x < TW; ++x)
            if (mk[x]) {
                ty0 = std::min(ty0, y); ty1 = std::max(ty1, y);
                tx0 = std::min(tx0, x); tx1 = std::max(tx1, x);
            }
    }
    if (ty1 < 0)
        return false;
    const int oPad = static_cast<int>(std::ceil(std::hypot(q.originR, q.originC) * m.scaleMax / fT)) + 1;
    ty0 = std::max(0, ty0 - oPad); tx0 = std::max(0, tx0 - oPad);
    ty1 = std::min(TH - 1, ty1 + oPad); tx1 = std::min(TW - 1, tx1 + oPad);
    out = {ty0, tx0, tx1 - tx0 + 1, ty1 - ty0 + 1};
    return true;
}

// Best first; a function object, so that the sorts inline the comparison.
struct ByScore {
    bool operator()(const Cand& a, const Cand& b) const { return a.score > b.score; }
};
constexpr ByScore byScore{};

// Best first, equal scores in the order of collection: the cut of the weak list keeps the
// same candidates however often and wherever it cuts.
struct ByRank {
    bool operator()(const Cand& a, const Cand& b) const
    {
        return a.score > b.score || (a.score == b.score && a.seq < b.seq);
    }
};
constexpr ByRank byRank{};

// Templates summed together, and rows per strip (see scanTop).
constexpr std::size_t kGroupTemplates = 8;
constexpr int kStripRows = 8;

// Fine detail blurs away at the top level, so a true match may stay below the threshold
// there: candidates down to this fraction of the minimum score are kept by rank.
constexpr double kWeakFactor = 0.25;

// Local maxima (3x3) of one template's accumulated responses at or above floorThr whose
// origin lies in the domain, sorted into strong (>= thr) and weak candidates. The 3x3
// maximum of every position, taken first in loops the compiler turns into vector code,
// leaves the exact test (ties go to the earlier neighbour) to the few positions that
// equal it.
void collectPeaks(const std::uint16_t* acc, int accStride, int AWs, int AHs, int st, const ScanArea& area,
                  const TopTemplate& t, int thr, int floorThr, const cv::Mat& tmask, const Request& q, double fT,
                  std::size_t weakKeep, ScanBuffers& buf, TopCandidates& out)
{
    const double n = static_cast<double>(t.pts.size());
    const int TH = tmask.rows, TW = tmask.cols;
    // origin of this template at the top level, for the domain test
    const double ca = std::cos(t.angle), sa = std::sin(t.angle);
    const int oR = static_cast<int>(std::lround(t.scale * (q.originR * ca - q.originC * sa) / fT));
    const int oC = static_cast<int>(std::lround(t.scale * (q.originR * sa + q.originC * ca) / fT));
    // positions below the weak list's cut are not looked at (strong ones always are)
    int low = std::max(floorThr, 1);
    if (out.cut)
        low = std::min(thr, std::max(low, static_cast<int>(std::floor(out.weakLast.score * n * kResponseMax))));
    // the exact test of a position that equals its 3x3 maximum
    auto consider = [&](int x, int y, int v) {
        bool isMax = true;
        for (int dy = -1; dy <= 1 && isMax; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (!dy && !dx) continue;
                const int yy = y + dy, xx = x + dx;
                if (yy < 0 || yy >= AHs || xx < 0 || xx >= AWs) continue;
                const int w = acc[static_cast<std::size_t>(yy) * accStride + xx];
                if (w > v || (w == v && (dy < 0 || (dy == 0 && dx < 0)))) { isMax = false; break; }
            }
        if (!isMax)
            return;
        const int py = area.ty0 + st * y, px = area.tx0 + st * x;
        const int gy = py + oR, gx = px + oC;
        if (gy < 0 || gy >= TH || gx < 0 || gx >= TW || !tmask.at<std::uint8_t>(gy, gx))
            return;
        const Cand found{static_cast<double>(py), static_cast<double>(px), t.angle, t.scale,
                         v / (n * kResponseMax), out.collected++};
        if (v >= thr) {
            out.strong.push_back(found);
        } else if (!out.cut || byRank(found, out.weakLast)) {
            out.weak.push_back(found);
            if (out.weak.size() >= 4 * weakKeep) {
                const auto last = out.weak.begin() + static_cast<std::ptrdiff_t>(weakKeep) - 1;
                std::nth_element(out.weak.begin(), last, out.weak.end(), byRank);
                out.weak.resize(weakKeep);
                out.weakLast = out.weak.back();
                out.cut = true;
            }
        }
    };

    // Row maxima over three columns, from a copy of the row with a zero on either side
    // (no sum is below zero); rows padded to whole blocks of 8.
    const int HS = (AWs + 7) & ~7;
    std::vector<std::uint16_t>& hmax = buf.hmax;
    std::vector<std::uint16_t>& pad = buf.vmax;
    hmax.resize(static_cast<std::size_t>(AHs) * HS);
    pad.assign(static_cast<std::size_t>(HS) + 16, 0);
    for (int y = 0; y < AHs; ++y) {
        const std::uint16_t* row = acc + static_cast<std::size_t>(y) * accStride;
        std::copy(row, row + AWs, pad.begin() + 1);
        const std::uint16_t* pp = pad.data();
        std::uint16_t* h = hmax.data() + static_cast<std::size_t>(y) * HS;
        int x = 0;
#if defined(MV_HAVE_X86_KERNELS)
        for (; x < HS; x += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pp + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pp + x + 1));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pp + x + 2));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(h + x), _mm_max_epi16(_mm_max_epi16(a, b), c));
        }
#endif
        for (; x < HS; ++x)
            h[x] = std::max(std::max(pp[x], pp[x + 1]), pp[x + 2]);
    }
    // Positions at or above the floor that equal their 3x3 maximum: eight at a time. The
    // sums stay far below 2^15 (at most kResponseMax per point), so signed compares hold.
    for (int y = 0; y < AHs; ++y) {
        const std::uint16_t* row = acc + static_cast<std::size_t>(y) * accStride;
        const std::uint16_t* hc = hmax.data() + static_cast<std::size_t>(y) * HS;
        const std::uint16_t* hu = y > 0 ? hc - HS : hc;
        const std::uint16_t* hd = y + 1 < AHs ? hc + HS : hc;
        int x = 0;
#if defined(MV_HAVE_X86_KERNELS)
        const __m128i below = _mm_set1_epi16(static_cast<short>(low - 1));
        for (; x + 8 <= AWs; x += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i m = _mm_max_epi16(_mm_max_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hu + x)),
                                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(hc + x))),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(hd + x)));
            const __m128i hit = _mm_andnot_si128(_mm_cmpgt_epi16(m, v), _mm_cmpgt_epi16(v, below));
            unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(hit));
            while (bits) {
                const int k = __builtin_ctz(bits) >> 1;
                bits &= ~(3u << (2 * k));
                consider(x + k, y, row[x + k]);
            }
        }
#endif
        for (; x < AWs; ++x) {
            const int v = row[x];
            if (v >= low && v >= std::max(std::max(hu[x], hc[x]), hd[x]))
                consider(x, y, v);
        }
    }
}

// One template's sums over rows y0 to y1 of the scan area: acc[y * accStride + x] is the sum
// over the points of base[p][y * mapStride + x], for x below `width` (a multiple of 16; the
// columns beyond the scan area are scratch). A block of a row stays in registers while every point adds
// to it, so the sums are stored once per block instead of once per point.
using AccumulateFn = void (*)(const std::uint8_t* const* base, std::size_t nPts, std::size_t mapStride, int y0,
                              int y1, int width, std::uint16_t* acc, std::size_t accStride);

void accumulateScalar(const std::uint8_t* const* base, std::size_t nPts, std::size_t mapStride, int y0, int y1,
                    int width, std::uint16_t* acc, std::size_t accStride)
{
    for (int y = y0; y < y1; ++y) {
        std::uint16_t* dst = acc + static_cast<std::size_t>(y) * accStride;
        std::fill(dst, dst + width, std::uint16_t(0));
        const std::size_t off = static_cast<std::size_t>(y) * mapStride;
        for (std::size_t p = 0; p < nPts; ++p) {
            const std::uint8_t* src = base[p] + off;
            for (int x = 0; x < width; ++x)
                dst[x] = static_cast<std::uint16_t>(dst[x] + src[x]);
        }
    }
}

#if defined(MV_HAVE_X86_KERNELS)
// The vector kernels add the bytes of two points first (a response is at most kResponseMax,
// so a pair fits a byte), then split the pair sums into the even and the odd columns with a
// mask and a shift instead of widening each point's bytes: half the additions of 16-bit
// lanes and no shuffles per point. The even and odd sums are interleaved once per block.
static_assert(2 * kResponseMax <= 255, "two responses must fit a byte");

void accumulateSse2(const std::uint8_t* const* base, std::size_t nPts, std::size_t mapStride, int y0, int y1,
                    int width, std::uint16_t* acc, std::size_t accStride)
{
    const __m128i zero = _mm_setzero_si128(), low = _mm_set1_epi16(0x00FF);
    const std::size_t pairs = nPts / 2;
    for (int y = y0; y < y1; ++y) {
        std::uint16_t* dst = acc + static_cast<std::size_t>(y) * accStride;
        const std::size_t off = static_cast<std::size_t>(y) * mapStride;
        for (int x = 0; x < width; x += 32) {
            // two blocks of 16 columns while the row has them, one at its end
            const bool two = x + 32 <= width;
            __m128i e0 = zero, o0 = zero, e1 = zero, o1 = zero;
            for (std::size_t k = 0; k < pairs; ++k) {
                const std::uint8_t* a = base[2 * k] + off + x;
                const std::uint8_t* b = base[2 * k + 1] + off + x;
                const __m128i s0 = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
                e0 = _mm_add_epi16(e0, _mm_and_si128(s0, low));
                o0 = _mm_add_epi16(o0, _mm_srli_epi16(s0, 8));
                if (two) {
                    const __m128i s1 = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16)),
                                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16)));
                    e1 = _mm_add_epi16(e1, _mm_and_si128(s1, low));
                    o1 = _mm_add_epi16(o1, _mm_srli_epi16(s1, 8));
                }
            }
            if (nPts & 1) {
                const std::uint8_t* a = base[nPts - 1] + off + x;
                const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
                e0 = _mm_add_epi16(e0, _mm_and_si128(s0, low));
                o0 = _mm_add_epi16(o0, _mm_srli_epi16(s0, 8));
                if (two) {
                    const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16));
                    e1 = _mm_add_epi16(e1, _mm_and_si128(s1, low));
                    o1 = _mm_add_epi16(o1, _mm_srli_epi16(s1, 8));
                }
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_unpacklo_epi16(e0, o0));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 8), _mm_unpackhi_epi16(e0, o0));
            if (two) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 16), _mm_unpacklo_epi16(e1, o1));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 24), _mm_unpackhi_epi16(e1, o1));
            }
        }
    }
}

// Sums of 32 columns in even and odd 16-bit lanes back in column order: within each
// 128-bit lane the unpacks give columns 0-7 | 16-23 and 8-15 | 24-31.
MV_TARGET_AVX2 inline void storeInterleaved(std::uint16_t* dst, __m256i even, __m256i odd)
{
    const __m256i lo = _mm256_unpacklo_epi16(even, odd), hi = _mm256_unpackhi_epi16(even, odd);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 16), _mm256_permute2x128_si256(lo, hi, 0x31));
}

MV_TARGET_AVX2 inline __m256i load(const std::uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

MV_TARGET_AVX2 void accumulateAvx2(const std::uint8_t* const* base, std::size_t nPts, std::size_t mapStride, int y0,
                                   int y1, int width, std::uint16_t* acc, std::size_t accStride)
{
    const __m256i low = _mm256_set1_epi16(0x00FF);
    const std::size_t pairs = nPts / 2;
    for (int y = y0; y < y1; ++y) {
        std::uint16_t* dst = acc + static_cast<std::size_t>(y) * accStride;
        const std::size_t off = static_cast<std::size_t>(y) * mapStride;
        int x = 0;
        for (; x + 64 <= width; x += 64) {
            __m256i e0 = _mm256_setzero_si256(), o0 = e0, e1 = e0, o1 = e0;
            for (std::size_t k = 0; k < pairs; ++k) {
                const std::uint8_t* a = base[2 * k] + off + x;
                const std::uint8_t* b = base[2 * k + 1] + off + x;
                const __m256i s0 = _mm256_add_epi8(load(a), load(b));
                const __m256i s1 = _mm256_add_epi8(load(a + 32), load(b + 32));
                e0 = _mm256_add_epi16(e0, _mm256_and_si256(s0, low));
                o0 = _mm256_add_epi16(o0, _mm256_srli_epi16(s0, 8));
                e1 = _mm256_add_epi16(e1, _mm256_and_si256(s1, low));
                o1 = _mm256_add_epi16(o1, _mm256_srli_epi16(s1, 8));
            }
            if (nPts & 1) {
                const std::uint8_t* a = base[nPts - 1] + off + x;
                const __m256i s0 = load(a), s1 = load(a + 32);
                e0 = _mm256_add_epi16(e0, _mm256_and_si256(s0, low));
                o0 = _mm256_add_epi16(o0, _mm256_srli_epi16(s0, 8));
                e1 = _mm256_add_epi16(e1, _mm256_and_si256(s1, low));
                o1 = _mm256_add_epi16(o1, _mm256_srli_epi16(s1, 8));
            }
            storeInterleaved(dst + x, e0, o0);
            storeInterleaved(dst + x + 32, e1, o1);
        }
        if (x + 32 <= width) {
            __m256i e = _mm256_setzero_si256(), o = e;
            for (std::size_t k = 0; k < pairs; ++k) {
                const __m256i s = _mm256_add_epi8(load(base[2 * k] + off + x), load(base[2 * k + 1] + off + x));
                e = _mm256_add_epi16(e, _mm256_and_si256(s, low));
                o = _mm256_add_epi16(o, _mm256_srli_epi16(s, 8));
            }
            if (nPts & 1) {
                const __m256i s = load(base[nPts - 1] + off + x);
                e = _mm256_add_epi16(e, _mm256_and_si256(s, low));
                o = _mm256_add_epi16(o, _mm256_srli_epi16(s, 8));
            }
            storeInterleaved(dst + x, e, o);
            x += 32;
        }
        // the rest of the row: a block of 16 columns at most
        const __m128i low128 = _mm_set1_epi16(0x00FF);
        for (; x < width; x += 16) {
            __m128i e = _mm_setzero_si128(), o = e;
            for (std::size_t k = 0; k < pairs; ++k) {
                const __m128i s = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base[2 * k] + off + x)),
                                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(base[2 * k + 1] + off + x)));
                e = _mm_add_epi16(e, _mm_and_si128(s, low128));
                o = _mm_add_epi16(o, _mm_srli_epi16(s, 8));
            }
            if (nPts & 1) {
                const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base[nPts - 1] + off + x));
                e = _mm_add_epi16(e, _mm_and_si128(s, low128));
                o = _mm_add_epi16(o, _mm_srli_epi16(s, 8));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_unpacklo_epi16(e, o));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 8), _mm_unpackhi_epi16(e, o));
        }
    }
}
#endif

AccumulateFn accumulateKernel()
{
#if defined(MV_HAVE_X86_KERNELS)
    switch (simd_level()) {
    case SimdLevel::Avx2: return accumulateAvx2;
    case SimdLevel::Sse2: return accumulateSse2;
    default: break;
    }
#endif
    return accumulateScalar;
}

// Exhaustive scan of the top level: every template near the search range accumulates its
// points' responses over the scan area. H_ERR_TIMEOUT when the deadline passes.
Herror scanTop(const TopSet& top, const TopMaps& tm, const ScanArea& area, const cv::Mat& tmask, const Request& q,
               double fT, const Deadline& dl, std::size_t weakKeep, ScanBuffers& buf, TopCandidates& out)
{
    // Candidate threshold at the top level: quantised, spread responses run slightly
    // above the exact score on a true match and the greedier the search, the closer
    // the threshold comes to the minimum score.
    const double topFactor = 0.7 + 0.2 * q.greed;
    const int PW = tm.PW, PH = tm.PH;
    const int st = tm.stride;
    const int AWs = (area.AW + st - 1) / st, AHs = (area.AH + st - 1) / st;
    const int PWs = tm.PWs, PHs = tm.PHs;
    // rows are summed in blocks of 16 columns: the last block of the last row reads up to
    // 15 bytes past the scan area, which the maps' padding or this slack holds
    const int width = (AWs + 15) & ~15;
    std::vector<std::uint8_t>& maps = *tm.resp;
    maps.resize(maps.size() + 32, 0);
    const std::size_t mapStride = static_cast<std::size_t>(st == 1 ? PW : PWs);
    std::vector<std::uint16_t>& acc = buf.acc;
    std::vector<const std::uint8_t*>& bases = buf.bases;
    const int accStride = width;
    const std::size_t plane = static_cast<std::size_t>(AHs) * accStride;
    const AccumulateFn accumulate = accumulateKernel();
    // Templates next to each other in angle read nearly the same parts of the maps: a group
    // of them is summed strip by strip of rows, so that those parts are still in the cache
    // for the next template (on a large level the maps far exceed it). Each template's
    // maxima are then collected in order, as one template at a time would give them.
    std::vector<const TopTemplate*>& group = buf.group;
    std::vector<std::size_t>& start = buf.groupStart; // bases of member g: [start[g], start[g + 1])
    group.clear();
    bases.clear();
    start.assign(1, 0);
    auto flush = [&] {
        const std::size_t G = group.size();
        if (acc.size() < G * plane)
            acc.resize(G * plane);
        for (int y0 = 0; y0 < AHs; y0 += kStripRows) {
            const int y1 = std::min(AHs, y0 + kStripRows);
            for (std::size_t g = 0; g < G; ++g)
                accumulate(bases.data() + start[g], start[g + 1] - start[g], mapStride, y0, y1, width,
                           acc.data() + g * plane, static_cast<std::size_t>(accStride));
        }
        for (std::size_t g = 0; g < G; ++g) {
            const TopTemplate& t = *group[g];
            const double n = static_cast<double>(t.pts.size());
            const int thr = static_cast<int>(std::ceil(q.minScore * topFactor * n * kResponseMax));
            const int floorThr = static_cast<int>(std::ceil(q.minScore * kWeakFactor * n * kResponseMax));
            collectPeaks(acc.data() + g * plane, accStride, AWs, AHs, st, area, t, thr, floorThr, tmask, q, fT,
                         weakKeep, buf, out);
        }
        group.clear();
        bases.clear();
        start.assign(1, 0);
    };
    for (const TopTemplate& t : top.templates) {
        if (dl.expired())
            return H_ERR_TIMEOUT;
        // templates next to the range too: their refinement lands inside it
        if (t.scale < q.sMin - 0.5 * top.scaleInc - 1e-9 || t.scale > q.sMax + 0.5 * top.scaleInc + 1e-9)
            continue;
        if (!q.angleNear(t.angle, 0.5 * top.angleInc))
            continue;
        for (const TopPoint& p : t.pts) {
            const int rowBase = area.ty0 + p.dr + tm.pad, colBase = area.tx0 + p.dc + tm.pad;
            bases.push_back(st == 1 ? maps.data() + static_cast<std::size_t>(p.bin) * PW * PH +
                                          static_cast<std::size_t>(rowBase) * PW + colBase
                                    : maps.data() +
                                          static_cast<std::size_t>((p.bin * 2 + (rowBase & 1)) * 2 + (colBase & 1)) *
                                              PWs * PHs +
                                          static_cast<std::size_t>(rowBase >> 1) * PWs + (colBase >> 1));
        }
        group.push_back(&t);
        start.push_back(bases.size());
        if (group.size() == kGroupTemplates)
            flush();
    }
    flush();
    return H_MSG_TRUE;
}

// Best candidates first, one per neighbourhood; then the best-ranked ones below the
// threshold, in a few slots of their own.
std::vector<Cand> selectCandidates(TopCandidates& tc, const ShapeModel& m, const Request& q, const TopSet& top,
                                   double fT, std::size_t maxCands, std::size_t weakSlots)
{
    std::sort(tc.strong.begin(), tc.strong.end(), byScore);
    std::sort(tc.weak.begin(), tc.weak.end(), byScore);
    std::vector<Cand> kept;
    const double sep = std::max(2.0, 0.25 * m.radius * q.sMin / fT);
    const double mergeAngle = q.wideMergeAngle > 0 ? q.wideMergeAngle : std::min(0.35, 1.5 * top.angleInc);
    auto keepDistinct = [&](const std::vector<Cand>& list, std::size_t limit) {
        for (const Cand& c : list) {
            if (kept.size() >= limit)
                break;
            bool near = false;
            for (const Cand& k : kept)
                if (std::abs(k.r - c.r) <= sep && std::abs(k.c - c.c) <= sep) {
                    // the same hypothesis only within the angle the refinement below
                    // reaches (one template step): a finer start level must not merge
                    // a true pose into a better-scoring one it cannot turn back from
                    double da = std::abs(std::remainder(k.a - c.a, 2 * M_PI));
                    if (da < mergeAngle) { near = true; break; }
                }
            if (!near)
                kept.push_back(c);
        }
    };
    keepDistinct(tc.strong, maxCands);
    keepDistinct(tc.weak, kept.size() + weakSlots);
    return kept;
}

} // namespace

Herror findTopCandidates(const ShapeModel& m, const Request& q, const TopSet& top, const cv::Mat& topImg,
                         const cv::Mat& tmask, const Deadline& dl, std::vector<Cand>& kept, bool& emptyDomain)
{
    emptyDomain = false;
    ScanBuffers& buf = scanBuffers();
    const double fT = std::ldexp(1.0, top.level);
    ScanArea area;
    if (!scanArea(tmask, m, q, fT, area)) {
        emptyDomain = true;
        return H_MSG_TRUE;
    }
    // A large top level is scanned on every second position; the spread responses cover
    // the position in between.
    TopMaps tm;
    buildTopMaps(topImg, m, top, area.AW * area.AH > kStrideArea ? 2 : 1, buf, tm);
    const long long nMatch = q.numMatches;
    const std::size_t maxCands = nMatch > 0 ? static_cast<std::size_t>(std::max<long long>(20, 8 * nMatch)) : 400;
    const std::size_t weakSlots = nMatch > 0 ? static_cast<std::size_t>(std::max<long long>(8, 4 * nMatch)) : 64;
    const std::size_t weakKeep = 64 * weakSlots; // before the neighbourhood merge
    TopCandidates& tc = buf.cands;
    tc.strong.clear();
    tc.weak.clear();
    tc.collected = 0;
    tc.cut = false;
    if (scanTop(top, tm, area, tmask, q, fT, dl, weakKeep, buf, tc) != H_MSG_TRUE)
        return H_ERR_TIMEOUT;
    kept = selectCandidates(tc, m, q, top, fT, maxCands, weakSlots);
    return H_MSG_TRUE;
}

} // namespace shape
} // namespace mv
