#include "Alg_Edge2.h"

#include "EdgeSearch.h"
#include "Log.h"
#include "Timer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A ray whose edge lies further than this from the line through the others
// saw something else.
constexpr double kMaxRayResidual = 1.5;
// The two edges' tilts differ by more than this: not one turned part.
constexpr double kMaxTiltDisagreement = 0.035; // 2 degrees
// Half the width of a ray when a region has several.
constexpr double kRayHalfWidth = 2.0;

int MeasureEdge(const CImage* image, const CRoi* rectangle, int transition, int* count, double* position,
                double* strength, double sigma, double threshold, bool centred);

} // namespace

CAlg_Edge2::CAlg_Edge2(int rows, int columns)
    : CAlignment(rows, columns), m_nSearchOrder(2), m_bTeaching(false), m_dThresholdHorz(3.0),
      m_dThresholdVert(3.0), m_dSigmaHorz(1.0), m_dSigmaVert(1.0), m_nTransitionHorz(0), m_nTransitionVert(0),
      m_nNumRaysHorz(1), m_nNumRaysVert(1), m_bResultHorz(false), m_bResultVert(false), m_dScoreHorz(-1.0),
      m_dScoreVert(-1.0), m_bFoundHorz(0), m_bFoundVert(0), m_dPosRow(0.0), m_dPosCol(0.0), m_dDeltaRow(0.0),
      m_dDeltaCol(0.0), m_dAngle(0.0)
{
    InitRois(2);
    m_dResultMin = 0.0;
    m_dResultMax = 100.0;
    m_bTeachRequired = true;
}

CAlg_Edge2::~CAlg_Edge2()
{
    ResetResults();
    DeleteRois();
}

int CAlg_Edge2::GetType()
{
    return ALIGNMENT_EDGE;
}

int CAlg_Edge2::SetRoi(CRoi* region, int index)
{
    if (index != 0 && index != 1) {
        LogMessage(1, "Error: Bad ROI index!\n");
        return -1;
    }
    if (!region || region->GetType() != ROI_RECTANGLE) {
        LogMessage(1, "Error: Bad ROI type!\n");
        return -1;
    }
    AdjustPurpose(region, ROI_PURPOSE_SEARCH);
    StoreRoi(region, index);
    return 0;
}

void CAlg_Edge2::ResetResults()
{
    m_dResult = m_dScoreHorz = m_dScoreVert = -1.0;
    m_bPass = m_bValid = m_bTimeout = false;
    m_bResultHorz = m_bResultVert = false;
    m_bFoundHorz = m_bFoundVert = 0;
    m_nExecTime = -1;
    m_dPosRow = m_dPosCol = m_dDeltaRow = m_dDeltaCol = m_dAngle = 0.0;
}

int CAlg_Edge2::Teach(CImage* image)
{
    m_bTaught = false;
    if (image && AdoptImage(image) != 0)
        return -1;
    CRoi* horz = GetRoi(0);
    CRoi* vert = GetRoi(1);
    if (horz && !horz->IsInsideImage(m_nRows, m_nCols))
        LogMessage(2, "Warning: Horizontal search ROI not completely inside image!\n");
    if (vert && !vert->IsInsideImage(m_nRows, m_nCols))
        LogMessage(2, "Warning: Vertical search ROI not completely inside image!\n");
    if (!horz || !vert)
        return -1;
    if (!image) {
        m_bTaught = true;
        return 0;
    }
    m_bTeaching = true;
    const int rc = Execute(image, 0);
    m_bTeaching = false;
    if (rc != 0)
        return 0;
    // Without the edges there is no reference position: the last found pose
    // belongs to another image and must not become the teach pose.
    if (!m_bPass) {
        LogMessage(1, "Error: Teach failed, edge not found!\n");
        return 1;
    }
    m_bTaught = true;
    m_TeachPose = m_FoundPose;
    return 0;
}

namespace {

// The straight line through the rays' edges: offset = lineOffset + slope *
// lateral. A ray far off the line through the others (a hole, a burr) is
// dropped from the three lists while two remain; `fitted` stays false when
// the rays left lie off their line or side by side.
struct RayLine
{
    bool fitted = false;
    double lineOffset = 0.0, slope = 0.0;
    double weight = 0.0; // sum of the squared lateral spread
};

RayLine FitRayLine(std::vector<double>& laterals, std::vector<double>& offsets, std::vector<double>& strengths)
{
    RayLine line;
    while (laterals.size() >= 2) {
        const double n = static_cast<double>(laterals.size());
        double ml = 0.0, mo = 0.0;
        for (size_t i = 0; i < laterals.size(); ++i) {
            ml += laterals[i] / n;
            mo += offsets[i] / n;
        }
        double sll = 0.0, slo = 0.0;
        for (size_t i = 0; i < laterals.size(); ++i) {
            sll += (laterals[i] - ml) * (laterals[i] - ml);
            slo += (laterals[i] - ml) * (offsets[i] - mo);
        }
        if (sll <= 0.0)
            break;
        const double slope = slo / sll;
        size_t worst = 0;
        double worstResidual = -1.0;
        for (size_t i = 0; i < laterals.size(); ++i) {
            const double r = std::fabs(offsets[i] - (mo + slope * (laterals[i] - ml)));
            if (r > worstResidual) {
                worstResidual = r;
                worst = i;
            }
        }
        if (worstResidual <= kMaxRayResidual) {
            line.fitted = true;
            line.lineOffset = mo - slope * ml; // at the region's centre line
            line.slope = slope;
            line.weight = sll;
            break;
        }
        if (laterals.size() == 2)
            break;
        laterals.erase(laterals.begin() + static_cast<std::ptrdiff_t>(worst));
        offsets.erase(offsets.begin() + static_cast<std::ptrdiff_t>(worst));
        strengths.erase(strengths.begin() + static_cast<std::ptrdiff_t>(worst));
    }
    return line;
}

} // namespace

bool CAlg_Edge2::MeasureRay(const RaySearch& search, double halfWidth, double centre, bool centred, double* position,
                            double* strength, bool* ok)
{
    const CRoi* region = search.region;
    CRoi_Rectangle strip;
    static_cast<CRoi&>(strip) = *region;
    strip.m_dHalfHeight = halfWidth;
    if (search.alongColumns)
        strip.m_dCenterCol = region->GetCenterCol() + centre;
    else
        strip.m_dCenterRow = region->GetCenterRow() + centre;
    int count = 0;
    if (MeasureEdge(search.image, &strip, search.transition, &count, position, strength, search.sigma,
                    search.thresholdPercent * 0.01, centred) != 0) {
        LogMessage(1, "Error: Edge alignment2 failed.\n");
        *ok = false;
        return false;
    }
    // Strength compared in percent, as the threshold is given.
    return count > 0 && *strength * 100.0 >= search.thresholdPercent;
}

void CAlg_Edge2::NearestEdge(const RaySearch& search, EdgeFit* fit, bool* ok)
{
    const double h = search.region->GetHalfHeight();
    double best = search.region->GetHalfWidth() + 1.0;
    for (int i = 0; i < search.rays; ++i) {
        double position = 0.0, s = 0.0;
        if (MeasureRay(search, h / search.rays, -h + (2 * i + 1) * h / search.rays, false, &position, &s, ok) &&
            position < best) {
            best = position;
            fit->accepted = true;
            fit->strength = s;
        }
    }
    fit->offset = best;
}

size_t CAlg_Edge2::FitStraightEdge(const RaySearch& search, EdgeFit* fit, bool* ok, double* weakest)
{
    // Thin lines side by side across the region, so that a tilted edge stays
    // sharp in each; the edge is the straight line through them.
    const double h = search.region->GetHalfHeight();
    const double middle = search.alongColumns ? search.region->GetCenterCol() : search.region->GetCenterRow();
    std::vector<double> laterals, offsets, strengths;
    for (int i = 0; i < search.rays; ++i) {
        // On a whole or half pixel the line's pixels lie evenly about its
        // centre, which is then the place its edge belongs to.
        const double centre = std::round(2.0 * (middle - h + (2 * i + 1) * h / search.rays)) / 2.0 - middle;
        double position = 0.0, s = 0.0;
        if (MeasureRay(search, std::min(h / search.rays, kRayHalfWidth), centre, true, &position, &s, ok)) {
            laterals.push_back(centre);
            offsets.push_back(position);
            strengths.push_back(s);
        }
    }
    const RayLine line = FitRayLine(laterals, offsets, strengths);
    fit->fitted = line.fitted;
    fit->lineOffset = line.lineOffset;
    fit->slope = line.slope;
    fit->weight = line.weight;
    *weakest = strengths.empty() ? 0.0 : *std::min_element(strengths.begin(), strengths.end());
    return laterals.size();
}

bool CAlg_Edge2::SearchRays(const CImage* image, const CRoi* region, bool alongColumns, int rays, int transition,
                            double sigma, double thresholdPercent, EdgeFit* fit)
{
    const RaySearch search{image, region, alongColumns, rays, transition, sigma, thresholdPercent};
    bool ok = true;
    *fit = EdgeFit();
    // One or two rays: the nearest edge over them; two give the edge's slope
    // as well (a line through their edges).
    if (rays < 3)
        NearestEdge(search, fit, &ok);
    if (rays < 2)
        return ok;
    double weakest = 0.0;
    const size_t onLine = FitStraightEdge(search, fit, &ok, &weakest);
    if (rays < 3)
        return ok;
    // Three rays or more must find a straight edge: more than half of them,
    // and three at least, on the line. A curve, a hole or a corner gives none,
    // and the search fails rather than take the nearest edge of something that
    // is not the part's straight side; the edge is where the line crosses the
    // region's centre line.
    const size_t need = std::max<size_t>(3, static_cast<size_t>(rays) / 2 + 1);
    if (!fit->fitted || onLine < need) {
        fit->fitted = false;
        if (onLine > 0)
            LogMessage(2, "Warning: No straight edge in the search region!\n");
        return ok;
    }
    fit->accepted = true;
    fit->offset = fit->lineOffset;
    fit->strength = weakest;
    return ok;
}

const char* CAlg_Edge2::RefusalOf(const CImage* image, bool horzOn, bool vertOn)
{
    CRoi* horz = GetRoi(0);
    CRoi* vert = GetRoi(1);
    if (!horz || !vert)
        return "";
    if (m_bTeachRequired && !m_bTeaching && !m_bTaught)
        return "Error: Alignment has not been teached!\n";
    if (!image || image->m_nRows != m_nRows || image->m_nCols != m_nCols)
        return "Error: Bad size of image!\n";
    if (image->m_eColor != m_eColorModel)
        return "Error: Image with wrong color type!\n";
    if (CheckChannels(image) != 0)
        return "Error: Not all channels of image available!\n";
    if (horzOn && m_nNumRaysHorz < 1)
        return "Error: Invalid number of horizontal rays!\n";
    if (vertOn && m_nNumRaysVert < 1)
        return "Error: Invalid number of vertical rays!\n";
    if (horzOn && !horz->IsInsideImage(m_nRows, m_nCols))
        return "Error: Horizontal search ROI not completely inside image!\n";
    if (vertOn && !vert->IsInsideImage(m_nRows, m_nCols))
        return "Error: Vertical search ROI not completely inside image!\n";
    return nullptr;
}

void CAlg_Edge2::CrossLines(const EdgeFit& h, const EdgeFit& v, double sh, double sv)
{
    // A turned part tilts both edges alike (a turn by a: dcol/drow = tan a on
    // the column edge, drow/dcol = -tan a on the row edge). Only when the two
    // lines agree on it is the turn taken, and the place is where they cross;
    // otherwise the edges give a shift alone. The horizontal line is col =
    // colAt + colSlope (row - row0), the vertical one row = rowAt + rowSlope
    // (col - col0).
    const CRoi* horz = GetRoi(0);
    const CRoi* vert = GetRoi(1);
    const double colSlope = sh * h.slope, rowSlope = sv * v.slope;
    const double tiltH = std::atan(colSlope), tiltV = -std::atan(rowSlope);
    if (std::fabs(tiltH - tiltV) > kMaxTiltDisagreement || std::fabs(1.0 - colSlope * rowSlope) <= 1e-6)
        return;
    const double row0 = horz->GetCenterRow(), col0 = vert->GetCenterCol();
    const double colAt = horz->GetCenterCol() + sh * h.lineOffset;
    const double rowAt = vert->GetCenterRow() + sv * v.lineOffset;
    m_dPosCol = (colAt + colSlope * (rowAt - rowSlope * col0 - row0)) / (1.0 - colSlope * rowSlope);
    m_dPosRow = rowAt + rowSlope * (m_dPosCol - col0);
    // Weighted by how well each line's slope is known.
    m_dAngle = (h.weight * tiltH + v.weight * tiltV) / (h.weight + v.weight);
}

int CAlg_Edge2::Execute(CImage* image, int)
{
    TimerData timer;
    TimerStart(&timer);
    ResetResults();
    const bool horzOn = m_nSearchOrder == 0 || m_nSearchOrder == 2;
    const bool vertOn = m_nSearchOrder == 1 || m_nSearchOrder == 2;
    if (const char* refusal = RefusalOf(image, horzOn, vertOn)) {
        if (*refusal)
            LogMessage(1, "%s", refusal);
        m_nExecTime = TimerElapsedMs(&timer);
        return -1;
    }
    CRoi* horz = GetRoi(0);
    CRoi* vert = GetRoi(1);

    // Each search gives the nearest edge over its rays and, with two rays or
    // more on a straight edge, a line through them.
    bool ok = true;
    EdgeFit h, v;
    double sh = 1.0, sv = 1.0;
    if (horzOn) {
        ok = SearchRays(image, horz, false, m_nNumRaysHorz, m_nTransitionHorz, m_dSigmaHorz, m_dThresholdHorz, &h) &&
             ok;
        if (h.accepted) {
            m_bResultHorz = true;
            m_bFoundHorz = 1;
            m_dScoreHorz = h.strength * 100.0;
            sh = std::cos(horz->GetAngle()) < 0.0 ? -1.0 : 1.0; // along +columns at 0 degrees, -columns at 180
            m_dPosCol = horz->GetCenterCol() + sh * h.offset;
        }
    }
    if (vertOn) {
        ok = SearchRays(image, vert, true, m_nNumRaysVert, m_nTransitionVert, m_dSigmaVert, m_dThresholdVert, &v) &&
             ok;
        if (v.accepted) {
            m_bResultVert = true;
            m_bFoundVert = 1;
            m_dScoreVert = v.strength * 100.0;
            sv = std::sin(vert->GetAngle()) > 0.0 ? -1.0 : 1.0; // along -rows at 90 degrees, +rows at 270
            m_dPosRow = vert->GetCenterRow() + sv * v.offset;
        }
    }
    if (m_bResultHorz && m_bResultVert && h.fitted && v.fitted)
        CrossLines(h, v, sh, sv);
    if (m_bResultHorz)
        m_dDeltaCol = m_dPosCol - m_TeachPose.m_dCol;
    if (m_bResultVert)
        m_dDeltaRow = m_dPosRow - m_TeachPose.m_dRow;

    if (horzOn && vertOn) {
        m_dResult = std::min(m_dScoreHorz, m_dScoreVert);
        m_bPass = m_bResultHorz && m_bResultVert;
    } else if (horzOn) {
        m_dResult = m_dScoreHorz;
        m_bPass = m_bResultHorz;
    } else if (vertOn) {
        m_dResult = m_dScoreVert;
        m_bPass = m_bResultVert;
    }
    m_bValid = ok;
    if (m_bPass)
        m_FoundPose = CTransformation(m_dPosRow, m_dPosCol, m_dAngle);
    m_nExecTime = TimerElapsedMs(&timer);
    PrintResults(stdout);
    return 0;
}

namespace {

// The centre of mass of the edge's gradient lobe about index *p, weighted by
// what lies above a fifth of its peak. A blurred or resampled edge keeps that
// centre, where the peak of a stepped rim (a dark outline before the bright
// part) jumps between its steps with the sub-pixel phase of the edge. False
// when the lobe reaches an end of the profile: the search holds only part of
// that edge (a rim cut by the region's start shows its inner step alone).
bool LobeCentre(const std::vector<int>& g, int count, double* p)
{
    if (count < 1)
        return false;
    const int k = std::clamp(static_cast<int>(std::lround(*p)), 0, count - 1);
    const double sign = g[k] < 0 ? -1.0 : 1.0;
    const double cut = 0.2 * sign * g[k];
    int lo = k, hi = k;
    while (lo > 0 && sign * g[lo - 1] > cut)
        --lo;
    while (hi + 1 < count && sign * g[hi + 1] > cut)
        ++hi;
    if (!(cut > 0.0) || lo == 0 || hi == count - 1)
        return false;
    double sum = 0.0, moment = 0.0;
    for (int i = lo; i <= hi; ++i) {
        const double w = sign * g[i] - cut;
        sum += w;
        moment += w * i;
    }
    if (sum > 0.0)
        *p = moment / sum;
    return true;
}

// MeasureEdgePosition; with `centred` the edge's place is its gradient lobe's
// centre of mass instead of the parabola through its peak.
int MeasureEdge(const CImage* image, const CRoi* rectangle, int transition, int* count, double* position,
                double* strength, double sigma, double threshold, bool centred)
{
    if (count)
        *count = 0;
    if (position)
        *position = 0.0;
    if (strength)
        *strength = 0.0;
    const float a = static_cast<float>(rectangle->GetAngle());
    int direction;
    if (a > -0.001f && a < 0.001f)
        direction = 0;
    else if (a > 1.569796326747399f && a < 1.571796326842394f)
        direction = 1;
    else if (a > 3.1405926535422957f && a < 3.1425926536372906f)
        direction = 2;
    else if (a > 4.711388980337192f && a < 4.713388980432187f)
        direction = 3;
    else {
        LogMessage(1, "Error: Search region with invalid angle!\n");
        return -1;
    }
    if (!image || !image->m_pPlane[0] || image->m_nRows < 1 || image->m_nCols < 1)
        return 0;

    const double r = rectangle->GetCenterRow(), c = rectangle->GetCenterCol();
    const double w = rectangle->GetHalfWidth(), h = rectangle->GetHalfHeight();
    const bool alongColumns = direction == 0 || direction == 2;
    const double halfRows = alongColumns ? h : w, halfCols = alongColumns ? w : h;
    const int firstRow = std::max(0, static_cast<int>(std::floor(r - halfRows)));
    const int lastRow = std::min(image->m_nRows - 1, static_cast<int>(std::ceil(r + halfRows)));
    const int firstCol = std::max(0, static_cast<int>(std::floor(c - halfCols)));
    const int lastCol = std::min(image->m_nCols - 1, static_cast<int>(std::ceil(c + halfCols)));
    if (lastRow < firstRow || lastCol < firstCol)
        return 0;

    const unsigned char* plane = image->m_pPlane[0];
    const int cols = image->m_nCols;
    std::vector<int> profile;
    int lineLength;
    if (alongColumns) {
        profile.assign(static_cast<size_t>(lastCol - firstCol + 1), 0);
        lineLength = lastRow - firstRow + 1;
        for (int row = firstRow; row <= lastRow; ++row) {
            const unsigned char* p = plane + static_cast<size_t>(row) * cols;
            for (int col = firstCol; col <= lastCol; ++col)
                profile[col - firstCol] += p[col];
        }
        if (direction == 2)
            std::reverse(profile.begin(), profile.end());
    } else {
        profile.assign(static_cast<size_t>(lastRow - firstRow + 1), 0);
        lineLength = lastCol - firstCol + 1;
        for (int row = firstRow; row <= lastRow; ++row) {
            const unsigned char* p = plane + static_cast<size_t>(row) * cols;
            int sum = 0;
            for (int col = firstCol; col <= lastCol; ++col)
                sum += p[col];
            profile[row - firstRow] = sum;
        }
        if (direction == 1)
            std::reverse(profile.begin(), profile.end());
    }

    int found = 0;
    double t = 0.0, s = 0.0;
    thread_local std::vector<int> gradient;
    gradient.assign(profile.size(), 0);
    Caliper_MeasurePos(lineLength, transition, &found, &t, &s, centred ? gradient.data() : nullptr, sigma, threshold,
                       profile.data(), static_cast<int>(profile.size()));
    if (centred && found) {
        double index = t - 0.5;
        if (LobeCentre(gradient, static_cast<int>(profile.size()) - 1, &index))
            t = index + 0.5;
        else
            found = 0;
    }
    double offset = 0.0;
    switch (direction) {
    case 0: offset = firstCol + t - c; break;
    case 1: offset = r - (lastRow - t); break;
    case 2: offset = c - (lastCol - t); break;
    default: offset = firstRow + t - r; break;
    }
    if (count)
        *count = found;
    if (position)
        *position = offset;
    if (strength)
        *strength = s;
    return 0;
}

} // namespace

int MeasureEdgePosition(const CImage* image, const CRoi* rectangle, int transition, int* count, double* position,
                        double* strength, double sigma, double threshold)
{
    return MeasureEdge(image, rectangle, transition, count, position, strength, sigma, threshold, false);
}

int CAlg_Edge2::PrintResults(FILE* stream)
{
    PrintResultHead(stream, "edge2 alignment", m_nExecTime, m_bPass);
    PrintToStream(stream, 3, "\tScore: \t\t\t\t%2.3f\n", m_dResult);
    PrintToStream(stream, 3, "\tScore horizontal: \t\t%2.3f\n", m_dScoreHorz);
    PrintToStream(stream, 3, "\tScore vertical: \t\t%2.3f\n", m_dScoreVert);
    PrintToStream(stream, 3, "\tPosition: \t\t\t(");
    if (m_bFoundVert)
        PrintToStream(stream, 3, "%2.3f, ", m_dPosRow);
    else
        PrintToStream(stream, 3, "---, ");
    if (m_bFoundHorz)
        PrintToStream(stream, 3, "%2.3f)\n", m_dPosCol);
    else
        PrintToStream(stream, 3, "---)\n");
    PrintToStream(stream, 3, "\tDelta pos.: \t\t\t(");
    if (m_bFoundVert)
        PrintToStream(stream, 3, "%2.3f, ", m_dDeltaRow);
    else
        PrintToStream(stream, 3, "---, ");
    if (m_bFoundHorz)
        PrintToStream(stream, 3, "%2.3f)\n", m_dDeltaCol);
    else
        PrintToStream(stream, 3, "---)\n");
    return 0;
}

int CAlg_Edge2::PrintParameters(FILE* stream)
{
    PrintToStream(stream, 3, "Parameters of edge2 alignment: \n");
    PrintToStream(stream, 3, "\tType of horz. search ROI: \t%d\n", m_pRoi[0] ? m_pRoi[0]->GetType() : 0);
    PrintToStream(stream, 3, "\tType of vert. search ROI: \t%d\n", m_pRoi[1] ? m_pRoi[1]->GetType() : 0);
    return 0;
}
