#include "Alg_Correlation3.h"

#include "Alignment.h"
#include "AuxiliaryImaging.h"
#include "Correlation3B.h"
#include "CorrelationPyramid.h"
#include "Log.h"
#include "ShapeModelSupport.h"
#include "TaughtOrientation.h"
#include "Timer.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

constexpr double kMaxCoarseStep = 0.13962634015954636; // 8 degrees
// The sweep pyramid's coarsest level keeps at least this many pixels across
// and this many in all.
constexpr int kMinSweepSide = 5;
constexpr int kMinSweepPixels = 40;

// Rows x cols grey values smoothed by the binomial 1 4 6 4 1 along both
// axes (edges repeated): what the image holds between its pixels then comes
// from the smooth part, not from noise that sampling there averages away.
std::vector<float> Smoothed(const unsigned char* grey, int rows, int cols, int stride)
{
    std::vector<float> across(static_cast<size_t>(rows) * cols), out(across.size());
    constexpr float w[5] = {1 / 16.f, 4 / 16.f, 6 / 16.f, 4 / 16.f, 1 / 16.f};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            float v = 0;
            for (int k = -2; k <= 2; ++k)
                v += w[k + 2] * grey[static_cast<size_t>(r) * stride + std::clamp(c + k, 0, cols - 1)];
            across[static_cast<size_t>(r) * cols + c] = v;
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            float v = 0;
            for (int k = -2; k <= 2; ++k)
                v += w[k + 2] * across[static_cast<size_t>(std::clamp(r + k, 0, rows - 1)) * cols + c];
            out[static_cast<size_t>(r) * cols + c] = v;
        }
    return out;
}

// The correlation of a smoothed pattern turned about its centre with a
// smoothed part of the image, sampled bilinearly between its pixels.
struct TurnedCorrelation
{
    std::vector<float> pattern, window;
    const unsigned char* mask; // cells 3 belong to the pattern; null: all
    int rows, cols;            // the pattern
    int top, left, height, width; // the window in the image
    int stride;                // every stride-th row and column of the pattern

    // At the pattern centre (row, col) turned by `angle`; -1 when the pattern
    // leaves the window or either side is flat.
    double operator()(double row, double col, double angle) const
    {
        const double cs = std::cos(angle), sn = std::sin(angle);
        const double hr = (rows - 1) / 2.0, hc = (cols - 1) / 2.0;
        double sp = 0, spp = 0, sg = 0, sgg = 0, spg = 0;
        int n = 0;
        // The pattern's smoothing repeated its edges, the window's saw the
        // image beyond them: its outer two pixels are left out.
        for (int r = 2; r + 2 < rows; r += stride) {
            const double dr = r - hr;
            for (int c = 2; c + 2 < cols; c += stride) {
                const size_t at = static_cast<size_t>(r) * cols + c;
                if (mask && mask[at] != 3)
                    continue;
                const double dc = c - hc;
                const double y = row + dr * cs - dc * sn - top, x = col + dc * cs + dr * sn - left;
                const double y0 = std::floor(y), x0 = std::floor(x);
                if (!(y0 >= 0 && x0 >= 0 && y0 + 1 < height && x0 + 1 < width))
                    return -1.0;
                const double fy = y - y0, fx = x - x0;
                const float* q = window.data() + static_cast<size_t>(y0) * width + static_cast<size_t>(x0);
                const double g = (1 - fy) * ((1 - fx) * q[0] + fx * q[1]) + fy * ((1 - fx) * q[width] + fx * q[width + 1]);
                const double p = pattern[at];
                sp += p;
                spp += p * p;
                sg += g;
                sgg += g * g;
                spg += p * g;
                ++n;
            }
        }
        if (n < 2)
            return -1.0;
        const double vp = spp - sp * sp / n, vg = sgg - sg * sg / n;
        if (!(vp > 0) || !(vg > 0))
            return -1.0;
        return (spg - sp * sg / n) / std::sqrt(vp * vg);
    }
};

} // namespace

CAlg_Correlation3::CAlg_Correlation3(int rows, int columns)
    : CAlignment(rows, columns), m_pPattern(nullptr), m_nNumLevel(3), m_dAngleStart(0.0), m_dAngleExtent(0.0),
      m_dAngleStep(0.0), m_nNumInstances(0), m_dRow(0.0), m_dCol(0.0), m_dAngle(0.0), m_dDeltaRow(0.0),
      m_dDeltaCol(0.0), m_dDeltaAngle(0.0), m_nLengthPatternArray(0), m_ppPatternPyramid(nullptr),
      m_ppMaskPyramid(nullptr), m_pnWorkspace(nullptr), m_pfMean(nullptr), m_pfVariance(nullptr)
{
    InitRois(2);
    m_bTeachRequired = true;
}

CAlg_Correlation3::~CAlg_Correlation3()
{
    ResetResults();
    delete m_pPattern;
    ReleasePyramid();
    DeleteRois();
}

int CAlg_Correlation3::GetType()
{
    return ALIGNMENT_CORRELATION;
}

void CAlg_Correlation3::ReleasePyramid()
{
    ReleaseCorrelationPyramid(
        {m_ppPatternPyramid, m_ppMaskPyramid, m_pnWorkspace, m_pfMean, m_pfVariance, m_nLengthPatternArray});
    ReleaseCorrelationPyramid(
        {m_ppSweepPatterns, m_ppSweepMasks, m_pnSweepWorkspace, m_pfSweepMean, m_pfSweepVariance, m_nSweepLevels});
}

void CAlg_Correlation3::BuildSweepPyramid(CRoi_RectangleMask* mask)
{
    CorrelationPyramid sweep{m_ppSweepPatterns, m_ppSweepMasks, m_pnSweepWorkspace,
                             m_pfSweepMean,     m_pfSweepVariance, m_nSweepLevels};
    if (BuildCorrelationPyramid(sweep, m_pPattern, mask, m_nNumLevel + 1) != 0)
        return;
    const int top = m_nSweepLevels - 1;
    const CImage* shape = m_ppSweepMasks ? m_ppSweepMasks[top] : m_ppSweepPatterns[top];
    const CImage* pixels = m_ppSweepPatterns[top];
    if (!shape || !pixels || shape->m_nRows < kMinSweepSide || shape->m_nCols < kMinSweepSide ||
        pixels->m_nRows * pixels->m_nCols < kMinSweepPixels)
        ReleaseCorrelationPyramid(sweep);
}

int CAlg_Correlation3::SetRoi(CRoi* region, int index)
{
    if (AdjustPatternSlot(region, index) != 0)
        return -1;
    if (index == 1) {
        // The mask pyramid borrows the old teach region's cells.
        ReleasePyramid();
        delete m_pPattern;
        m_pPattern = nullptr;
        m_bTaught = false;
    }
    StoreRoi(region, index);
    return 0;
}

void CAlg_Correlation3::ResetResults()
{
    m_dResult = -1.0;
    m_bPass = m_bValid = m_bTimeout = false;
    m_nExecTime = -1;
    m_nNumInstances = 0;
    m_dRow = m_dCol = m_dAngle = 0.0;
    m_dDeltaRow = m_dDeltaCol = m_dDeltaAngle = 0.0;
}

int CAlg_Correlation3::Teach(CImage* image)
{
    if (image) {
        delete m_pPattern;
        m_pPattern = nullptr;
    }
    ReleasePyramid();
    m_bTaught = false;
    if (!image && !m_pPattern) {
        LogMessage(1, "Error: Teaching needs either image or stored pattern!\n");
        return -1;
    }
    if (image && AdoptImage(image) != 0)
        return -1;
    if (m_nNumLevel < 1) {
        LogMessage(1, "Error: No. of levels smaller than 1!\n");
        return -1;
    }
    CRoi* teachRoi = GetRoi(1);
    if (!teachRoi)
        return -1;
    CRoi_RectangleMask* maskRoi = nullptr;
    int rows = 0, cols = 0;
    if (TeachPatternSize(teachRoi, image ? nullptr : m_pPattern, &maskRoi, &rows, &cols) != 0)
        return -1;
    const CTransformation place = PatternTeachPlace(teachRoi);
    if (image) {
        m_pPattern = new (std::nothrow) CImage(rows, cols, COLOR_SINGLE);
        if (!m_pPattern || (rows > 0 && cols > 0 && !m_pPattern->m_pPlane[0])) {
            LogMessage(1, "Error: new() failed!\n");
            delete m_pPattern;
            m_pPattern = nullptr;
            return -1;
        }
        if (ExtractSubimage(image, m_pPattern, place.m_dRow, place.m_dCol, place.m_dAngle) != 0) {
            LogMessage(1, "Error: ExtractSubimage() failed!\n");
            delete m_pPattern;
            m_pPattern = nullptr;
            return -1;
        }
    }
    if (BuildCorrelationPyramid(
            {m_ppPatternPyramid, m_ppMaskPyramid, m_pnWorkspace, m_pfMean, m_pfVariance, m_nLengthPatternArray},
            m_pPattern, maskRoi, m_nNumLevel) != 0)
        return -1;
    // Each level halves the one above it (and a mask may keep no cell of it):
    // a coarsest level without pixels could never be searched.
    const CImage* coarsest = m_ppPatternPyramid ? m_ppPatternPyramid[m_nNumLevel - 1] : nullptr;
    if (!coarsest || coarsest->m_nRows < 1 || coarsest->m_nCols < 1) {
        LogMessage(1, "Error: Pattern too small for %d pyramid levels, the coarsest level is empty!\n", m_nNumLevel);
        ReleasePyramid();
        return -1;
    }
    BuildSweepPyramid(maskRoi);
    m_bRotationSymmetric = PatternIsRotationSymmetric(m_pPattern, maskRoi);
    m_bTaught = true;
    if (image)
        m_TeachPose = place;
    return 0;
}

int CAlg_Correlation3::Execute(CImage* image, int timeLimitMs)
{
    TimerData timer;
    TimerStart(&timer);
    ResetResults();
    auto refuse = [&]() {
        m_nExecTime = TimerElapsedMs(&timer);
        return -1;
    };

    if (m_bTeachRequired && !m_bTaught) {
        LogMessage(1, "Error: Alignment has not been teached!\n");
        return refuse();
    }
    if (!image || AdoptImage(image) != 0)
        return refuse();
    if (!m_pPattern) {
        LogMessage(1, "Error: No pattern available!\n");
        return refuse();
    }
    if (m_nNumLevel != m_nLengthPatternArray) {
        LogMessage(2, "Warning: m_nNumLevel and m_nLengthPatternArray are not consistent! TeachInternal() is called!\n");
        TeachInternal();
        // A failed rebuild leaves nothing that could be searched.
        if (!m_ppPatternPyramid || m_nLengthPatternArray != m_nNumLevel)
            return refuse();
    }
    CRoi* teachRoi = GetRoi(1);
    CRoi* searchRoi = GetRoi(0);
    if (!teachRoi || !searchRoi)
        return refuse();
    if (teachRoi->GetType() == ROI_RECTANGLE_MASK) {
        const CRoi_RectangleMask* maskRoi = static_cast<const CRoi_RectangleMask*>(teachRoi);
        if (!m_ppMaskPyramid || !m_ppMaskPyramid[0] || m_ppMaskPyramid[0]->m_pPlane[0] != maskRoi->m_pMask ||
            m_ppMaskPyramid[0]->m_nRows != maskRoi->m_nMaskRows || m_ppMaskPyramid[0]->m_nCols != maskRoi->m_nMaskCols) {
            LogMessage(1, "Error: Mask of teach ROI and internal mask are different!\n");
            return refuse();
        }
    }

    const int rc = FindOverAngles(image, searchRoi, timeLimitMs, &timer);
    if (rc == 4) {
        m_bTimeout = true;
        LogMessage(3, "Preset timeout: %d ms, consumed time: %d\n", timeLimitMs, TimerElapsedMs(&timer));
        LogMessage(2, "Warning: CAlg_Correlation3::Execute() timed out.\n");
    } else if (rc != 0) {
        LogMessage(2, "Warning: Correlation3B_Find() failed. (Error %d)\n", rc);
    } else {
        m_bValid = true;
    }
    if (m_nNumInstances > 0) {
        m_dResult *= 100.0;
        m_dDeltaRow = m_dRow - m_TeachPose.m_dRow;
        m_dDeltaCol = m_dCol - m_TeachPose.m_dCol;
        m_dDeltaAngle = NormalizeAngle(m_dAngle - m_TeachPose.m_dAngle);
    }
    CheckResultRange();
    if (m_bPass)
        m_FoundPose = CTransformation(m_dRow, m_dCol, m_dAngle);
    m_nExecTime = TimerElapsedMs(&timer);
    PrintResults(stdout);
    return 0;
}

CorrelationHit CAlg_Correlation3::SearchAtAngle(CImage* image, CRoi* region, double angle, bool sweep,
                                                int timeLimitMs, TimerData* timer)
{
    sweep = sweep && m_nSweepLevels > 0;
    CorrelationHit h;
    int left = 0;
    if (timeLimitMs > 0) {
        left = timeLimitMs - TimerElapsedMs(timer);
        if (left <= 0) {
            h.rc = 4;
            return h;
        }
    }
    const float turned = static_cast<float>(m_TeachPose.m_dAngle + angle);
    if (sweep)
        h.rc = Correlation3B_Find(image, m_ppSweepPatterns, m_ppSweepMasks, m_pnSweepWorkspace, m_pfSweepMean,
                                  m_pfSweepVariance, m_nSweepLevels, turned, region, left, &h.score, &h.row, &h.col,
                                  &h.angle, &h.found);
    else
        h.rc = Correlation3B_Find(image, m_ppPatternPyramid, m_ppMaskPyramid, m_pnWorkspace, m_pfMean, m_pfVariance,
                                  m_nNumLevel, turned, region, left, &h.score, &h.row, &h.col, &h.angle, &h.found);
    h.angle = angle;
    return h;
}

void CAlg_Correlation3::KeepHit(const CorrelationHit& h)
{
    m_dResult = h.score;
    m_dRow = h.row;
    m_dCol = h.col;
    m_dAngle = NormalizeAngle(m_TeachPose.m_dAngle + h.angle);
    m_nNumInstances = h.found;
}

double CAlg_Correlation3::CoarseAngleStep(double fine, int levels) const
{
    // A turn of the pattern moves its corners by radius x angle: the coarse
    // steps stay below two pixels at the search's coarsest level. A power of
    // two times the fine step, so that halving it ends on the fine grid.
    const CImage* pattern = m_ppPatternPyramid[0];
    const double radius = std::max(1.0, 0.5 * std::hypot(pattern->m_nRows, pattern->m_nCols));
    const double tolerated = std::min(kMaxCoarseStep, std::ldexp(2.0, levels - 1) / radius);
    double coarse = fine;
    while (coarse * 2.0 <= tolerated)
        coarse *= 2.0;
    return coarse;
}

CRoi_Rectangle CAlg_Correlation3::AroundMatch(CRoi* searchRoi, const CorrelationHit& best) const
{
    // The match moves by a fraction of a pixel between neighbouring angles:
    // three pixels of the coarsest level about it hold it, and there its
    // coarsest level is searched as in the whole region (equal results).
    // Only an axis-parallel search region is cut to this box.
    if (searchRoi->GetAngle() != 0.0)
        return CRoi_Rectangle(searchRoi->GetCenterRow(), searchRoi->GetCenterCol(), searchRoi->GetHalfHeight(),
                              searchRoi->GetHalfWidth(), searchRoi->GetAngle());
    const double reach = 3.0 * std::ldexp(1.0, m_nNumLevel - 1);
    const double top = std::max(best.row - reach, searchRoi->GetCenterRow() - searchRoi->GetHalfHeight());
    const double bottom = std::min(best.row + reach, searchRoi->GetCenterRow() + searchRoi->GetHalfHeight());
    const double leftmost = std::max(best.col - reach, searchRoi->GetCenterCol() - searchRoi->GetHalfWidth());
    const double rightmost = std::min(best.col + reach, searchRoi->GetCenterCol() + searchRoi->GetHalfWidth());
    return CRoi_Rectangle((top + bottom) / 2.0, (leftmost + rightmost) / 2.0, std::max(0.0, (bottom - top) / 2.0),
                          std::max(0.0, (rightmost - leftmost) / 2.0), 0.0);
}

int CAlg_Correlation3::FindOverAngles(CImage* image, CRoi* searchRoi, int timeLimitMs, TimerData* timer)
{
    // Without an angle range the pattern is searched as taught.
    const double first = m_dAngleStart, last = m_dAngleStart + m_dAngleExtent;
    if (!(m_dAngleExtent > 0.0) || !(m_dAngleStep > 0.0) || !std::isfinite(first) || !std::isfinite(last)) {
        const CorrelationHit h = SearchAtAngle(image, searchRoi, 0.0, false, timeLimitMs, timer);
        KeepHit(h);
        return h.rc;
    }
    // Coarse steps over the range in the whole search region on the sweep
    // pyramid, then halving steps about the best angle down to the user's
    // step near the match on the taught one, and a parabola through the best
    // fine step and its neighbours gives the angle between them.
    const double fine = std::max(m_dAngleStep, 0.001);
    const double coarse = CoarseAngleStep(fine, m_nSweepLevels > 0 ? m_nSweepLevels : m_nNumLevel);
    bool sweep = true;
    CorrelationHit best;
    bool any = false;
    CRoi* region = searchRoi;
    std::vector<CorrelationHit> seen; // an angle is searched once
    auto consider = [&](double a) {
        if (a < first - 1e-9 || a > last + 1e-9)
            return CorrelationHit{};
        for (const CorrelationHit& h : seen)
            if (std::fabs(h.angle - a) < 1e-9)
                return h;
        const CorrelationHit h = SearchAtAngle(image, region, a, sweep, timeLimitMs, timer);
        seen.push_back(h);
        if (h.rc == 0 && h.found && (!any || h.score > best.score)) {
            best = h;
            any = true;
        }
        return h;
    };
    // The coarse grid holds angle 0, so the taught image is searched as taught.
    for (double k = std::ceil(first / coarse); k * coarse <= last + 1e-9; k += 1.0) {
        if (consider(k * coarse).rc == 4)
            return 4;
    }
    if (!any) {
        const CorrelationHit h = SearchAtAngle(image, searchRoi, 0.0, false, timeLimitMs, timer);
        KeepHit(h);
        return h.rc;
    }
    // From here on the taught pyramid: the sweep's scores are left behind.
    CRoi_Rectangle near = AroundMatch(searchRoi, best);
    region = &near;
    sweep = false;
    seen.clear();
    const double coarseBest = best.angle;
    any = false;
    if (consider(coarseBest).rc == 4)
        return 4;
    for (double half = 0.5 * coarse; half >= fine - 1e-12; half *= 0.5) {
        const double centre = best.angle;
        if (consider(centre - half).rc == 4 || consider(centre + half).rc == 4)
            return 4;
    }
    // A pattern that shows its turns reads them, small ones too.
    if (!m_bRotationSymmetric) {
        KeepHit(best);
        RefineTurn(image, first, last, fine, best.angle);
        return 0;
    }
    // On a round hole the search settled on turns of up to 40 degrees on the
    // image it was taught on: the taught orientation of a pattern whose edges
    // show no turn, searched at full resolution where the match lies, stands
    // unless the turn scores clearly higher.
    if (best.angle != 0.0) {
        const CorrelationHit taught = consider(0.0);
        if (taught.rc == 4)
            return 4;
        if (taught.rc == 0 && taught.found && TaughtOrientationStands(taught.score, best.score)) {
            KeepHit(taught);
            return 0;
        }
    }
    const CorrelationHit lower = consider(best.angle - fine), upper = consider(best.angle + fine);
    return KeepInterpolated(image, region, best, lower, upper, fine, timeLimitMs, timer);
}

void CAlg_Correlation3::RefineTurn(const CImage* image, double first, double last, double fine, double grid)
{
    // The search turns the pattern by moving each pixel to the nearest image
    // pixel: exact only in the taught orientation, whose score stands out
    // above the turns next to it, so that a slot turned by 1 and 2 degrees
    // read 0.4 and 0. The image sampled between its pixels under the turned
    // pattern scores every turn alike: the best turn and place there, a
    // parabola through each step and its neighbours in turn.
    const CImage* pattern = m_pPattern;
    const double teach = m_TeachPose.m_dAngle;
    double row = m_dRow, col = m_dCol, turn = NormalizeAngle(m_dAngle - teach);
    // The window holds the pattern turned anywhere it is tried.
    const int reach = static_cast<int>(std::ceil(0.5 * std::hypot(pattern->m_nRows, pattern->m_nCols))) + 3;
    const int top = std::max(0, static_cast<int>(row) - reach), left = std::max(0, static_cast<int>(col) - reach);
    const int bottom = std::min(image->m_nRows, static_cast<int>(row) + reach + 2);
    const int right = std::min(image->m_nCols, static_cast<int>(col) + reach + 2);
    if (bottom - top < 2 || right - left < 2)
        return;
    const TurnedCorrelation TurnedScore{
        Smoothed(pattern->m_pPlane[0], pattern->m_nRows, pattern->m_nCols, pattern->m_nCols),
        Smoothed(image->m_pPlane[0] + static_cast<size_t>(top) * image->m_nCols + left, bottom - top, right - left,
                 image->m_nCols),
        m_ppMaskPyramid && m_ppMaskPyramid[0] ? m_ppMaskPyramid[0]->m_pPlane[0] : nullptr,
        pattern->m_nRows, pattern->m_nCols, top, left, bottom - top, right - left,
        // some 16000 pixels tell a large pattern's turn as well as all of them
        std::max(1, static_cast<int>(std::sqrt(pattern->m_nRows * double(pattern->m_nCols) / 16384.0)))};
    double here = TurnedScore(row, col, teach + turn);
    if (here < 0.0)
        return;
    auto vertex = [](double below, double at, double above, double step) {
        const double curve = below - 2.0 * at + above;
        return curve < 0.0 ? std::clamp(0.5 * step * (below - above) / curve, -step, step) : 0.0;
    };
    double angleStep = fine, placeStep = 0.5;
    for (int round = 0; round < 4; ++round) {
        const double a0 = std::max(first, turn - angleStep), a1 = std::min(last, turn + angleStep);
        if (a0 < turn && a1 > turn) {
            const double moved = turn + vertex(TurnedScore(row, col, teach + a0), here,
                                               TurnedScore(row, col, teach + a1), angleStep);
            const double score = TurnedScore(row, col, teach + moved);
            if (score > here) {
                turn = moved;
                here = score;
            }
        }
        for (int axis = 0; axis < 2; ++axis) {
            const double dr = axis == 0 ? placeStep : 0.0, dc = axis == 1 ? placeStep : 0.0;
            const double below = TurnedScore(row - dr, col - dc, teach + turn);
            const double above = TurnedScore(row + dr, col + dc, teach + turn);
            const double t = vertex(below, here, above, placeStep) / placeStep;
            const double score = TurnedScore(row + t * dr, col + t * dc, teach + turn);
            if (score > here) {
                row += t * dr;
                col += t * dc;
                here = score;
            }
        }
        angleStep *= 0.5;
        placeStep *= 0.5;
    }
    // Next to the search's step the turn is within the noise of the scores:
    // the match stays as found (a part only moved keeps its taught turn).
    if (std::fabs(turn - grid) <= 0.1 * fine)
        return;
    m_dRow = row;
    m_dCol = col;
    m_dAngle = NormalizeAngle(teach + turn);
}

int CAlg_Correlation3::KeepInterpolated(CImage* image, CRoi* region, const CorrelationHit& best,
                                        const CorrelationHit& lower, const CorrelationHit& upper, double fine,
                                        int timeLimitMs, TimerData* timer)
{
    double angle = best.angle;
    if (lower.found && upper.found) {
        const double curve = lower.score - 2.0 * best.score + upper.score;
        // An offset below a tenth of the step is within the scores' noise:
        // the pattern stays at the grid angle (the taught one on its image).
        const double offset = curve < 0.0 ? 0.5 * fine * (lower.score - upper.score) / curve : 0.0;
        if (std::fabs(offset) > 0.1 * fine)
            angle += std::clamp(offset, -0.5 * fine, 0.5 * fine);
    }
    CorrelationHit result = best;
    if (angle != best.angle) {
        // The position of the pattern at the interpolated angle.
        const CorrelationHit at = SearchAtAngle(image, region, angle, false, timeLimitMs, timer);
        if (at.rc == 4)
            return 4;
        if (at.rc == 0 && at.found) {
            result = at;
            result.score = std::max(at.score, best.score);
        }
    }
    KeepHit(result);
    return 0;
}

int CAlg_Correlation3::PrintResults(FILE* stream)
{
    PrintResultHead(stream, "correlation3 alignment", m_nExecTime, m_bPass);
    PrintMatchResults(stream, {m_nNumInstances, m_dResult, m_dRow, m_dCol, m_dAngle, nullptr, m_dDeltaRow, m_dDeltaCol,
                              m_dDeltaAngle, nullptr});
    return 0;
}

int CAlg_Correlation3::PrintParameters(FILE* stream)
{
    PrintToStream(stream, 3, "Parameters of correlation3 alignment: \n");
    PrintToStream(stream, 3, "\tType of search ROI: \t\t%s\n", SlotTypeName(0));
    PrintToStream(stream, 3, "\tType of teach ROI: \t\t%s\n", SlotTypeName(1));
    PrintToStream(stream, 3, "\tm_nNumLevel: \t\t\t%d\n", m_nNumLevel);
    return 0;
}
