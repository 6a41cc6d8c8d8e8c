/*
 * Measures the distance between two edges, or from a region's start to an edge, in a grey image.
 * Execute clears the old results, places the two search regions under the pose, measures one edge
 * per ray, merges each search's rays into one edge point and projects the two points onto search
 * 0's axis. The stages hand results on through the detector's own public fields, while per-ray
 * numbers live in a RayMeasurements object for one run only. Ray counts size several arrays, so
 * they must be checked and final before measuring starts. After a successful run only the pixels
 * under each region are kept, and ProbeImage turns them into a rectified view when first asked.
 */
#include "Dtc_Caliper.h"
#include "AngleConstants.h"
#include "AuxiliaryImaging.h"
#include "EdgeSearch.h"
#include "Log.h"
#include "Timer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {


// Per-ray measurements of one search during a run.
struct SearchRays
{
    // Indexed by ray; pixels along the search direction, counted from the region's centre, so the
    // values left of the centre are negative.
    std::vector<double> position;
    // Edge strength in percent, the unit of m_dThreshold.
    std::vector<double> amplitude;
    // Nonzero when an edge was located, even one too weak to count; the result view shows these
    // rays too.
    std::vector<int> found;
    // Set only by RayMeasurements::accept. Bytes rather than bool, because the median search needs
    // a plain array and std::vector<bool> has no data().
    std::vector<unsigned char> valid;
    // Both sums cover accepted rays only, so dividing by the detector's m_nNumValidRay gives the
    // mean.
    double sumAmplitude = 0.0;
    double sumPosition = 0.0;
    int minRay = -1; // smallest signed position
    int maxRay = -1; // largest signed position
};

// Guards every allocation and loop sized by a ray count, since the count is a public field that
// can hold any integer.
bool validRayCount(int n)
{
    return n >= 1 && n <= CALIPER_MAX_RAYS;
}

// ExtractProjection for the rays of one probe. Neighbouring rays overlap when a
// probe has more rays than half its height in pixels: a ray's lines then lie
// where lines of earlier rays lay (to rounding), and such a line is sampled
// once and its samples reused.
class RayLines
{
public:
    // Must run before the first project() of a run: cached lines are recognised by geometry alone,
    // so samples of an earlier image would otherwise be taken for the new one. clear() keeps the
    // vectors' capacity for the next run.
    void start(const CImage* image, bool interpolate)
    {
        m_image = image;
        m_interpolate = interpolate;
        m_lines.clear();
        m_samples.clear();
    }

    // Sums the H sample lines of a ray column by column into W totals. On success the caller owns
    // *profile and must release it with delete[]; lineLength tells how many samples went into each
    // total.
    int project(const CRoi& ray, int** profile, int* length, int* lineLength)
    {
        const CImage* image = m_image;
        int W = 0, H = 0;
        GetRoiSize(&ray, &W, &H);
        // Cases the line cache does not handle go to ExtractProjection, whose return code is
        // passed on. The cell count is formed in double because W * H could overflow an int.
        if (!image || image->m_nRows < 1 || image->m_nCols < 1 || image->m_eColor != COLOR_SINGLE ||
            !image->m_pPlane[0] || W <= 0 || H <= 0 || double(W) * double(H) > double(ROI_MAX_MASK_CELLS))
            return ExtractProjection(&ray, image, m_interpolate, profile, length, lineLength);
        int* out = new (std::nothrow) int[W]();
        if (!out) {
            LogMessage(1, "Error: new() failed!\n");
            return -1;
        }
        const double angle = ray.GetAngle();
        const double cs = std::cos(angle), sn = std::sin(angle);
        const double cr = ray.GetCenterRow(), cc = ray.GetCenterCol();
        const double hr = (H - 1) / 2.0, hc = (W - 1) / 2.0;
        bool outside = false;
        // The lines lie symmetrically about the ray's centre: with H = 5, hr is 2 and di runs over
        // -2, -1, 0, 1, 2 along the row axis (cs, sn).
        for (int i = 0; i < H; ++i) {
            const double di = i - hr;
            const Line& line = lineAt(cr + di * cs, cc + di * sn, sn, cs, hc, W);
            // The sample pointer is fetched anew for each line, since lineAt may grow m_samples
            // and move its storage.
            const int* v = m_samples.data() + line.at;
            for (int j = 0; j < W; ++j)
                out[j] += v[j];
            // The flag is stored with the line, so a ray made up wholly of reused lines still
            // gives the warning, once per ray.
            outside = outside || line.outside;
        }
        if (outside)
            LogMessage(1, "Warning: Pixel outside image!\n");
        *profile = out;
        *length = W;
        *lineLength = H;
        return 0;
    }

private:
    struct Line
    {
        double key;  // position along the probe's row axis
        double row, col, sn, cs, hc;
        int width;
        // An offset and not a pointer, because m_samples reallocates as lines are added.
        size_t at;  // first sample in m_samples
        bool outside;
    };

    // Returns the cached line at this place or samples it now. The key narrows the candidates by
    // binary search, then the full geometry is compared. Positions may differ by rounding, but sn
    // and cs must be equal, which holds within a probe because its rays share one angle. The
    // reference is valid only until the next call, which may insert into m_lines.
    const Line& lineAt(double row, double col, double sn, double cs, double hc, int width)
    {
        constexpr double kSame = 1e-9;
        const double key = row * cs + col * sn;
        auto it = std::lower_bound(m_lines.begin(), m_lines.end(), key - kSame,
                                   [](const Line& l, double k) { return l.key < k; });
        for (auto at = it; at != m_lines.end() && at->key <= key + kSame; ++at)
            if (std::fabs(at->row - row) <= kSame && std::fabs(at->col - col) <= kSame && at->sn == sn &&
                at->cs == cs && at->hc == hc && at->width == width)
                return *at;
        const size_t first = m_samples.size();
        m_samples.resize(first + size_t(width), 0);
        const bool outside =
            AddProjectionLine(m_image, m_interpolate, row, col, sn, cs, hc, width, m_samples.data() + first) != 0;
        // Inserting at the lower bound keeps m_lines ordered by key, which the binary search above
        // relies on.
        return *m_lines.insert(it, Line{key, row, col, sn, cs, hc, width, first, outside});
    }

    const CImage* m_image = nullptr;
    bool m_interpolate = false;
    std::vector<Line> m_lines;  // by key
    std::vector<int> m_samples;
};

} // namespace

const char* CaliperRoiName(int probeType)
{
    // The order must follow the values of TCaliper_Roi, which serve as the index.
    static const char* const names[] = {"one_roi_width", "one_roi_distance", "two_roi_width", "two_roi_distance"};
    return (probeType >= 0 && probeType <= 3) ? names[probeType] : nullptr;
}

const char* CaliperDistanceModeName(int mode)
{
    static const char* const names[] = {"minimum", "maximum", "mean", "median"};
    return (mode >= 0 && mode <= 3) ? names[mode] : nullptr;
}

// Changes the rectangle in place, so callers pass a fresh copy for every ray. With half height 30
// and 3 rays, each ray gets half height 10 and the centres move by -20, 0 and 20. For a width,
// search 1 is turned by half a circle and extraAngle adds another half, so its rays are counted in
// the same direction as those of search 0. k itself is not checked.
int MakeCaliperRay(int rays, int k, double extraAngle, CRoi* rect)
{
    if (rays < 1) {
        LogMessage(1, "Error: nNumRay < 1!\n");
        return -1;
    }
    if (!rect)
        return -1;
    const double h = rect->m_dHalfHeight;
    const double step = (k - (rays - 1) / 2.0) * 2.0 * h / rays;
    const double a = rect->m_dAngle + extraAngle;
    rect->m_dHalfHeight = h / rays;
    rect->m_dCenterRow += step * std::cos(a);
    rect->m_dCenterCol += step * std::sin(a);
    return 0;
}

// All buffer pointers must be null before ResetResults runs in the body, because it deletes
// whatever they hold.
CDtc_Caliper::CDtc_Caliper(int rows, int columns)
    : m_eProbeType(CALIPER_ONE_ROI_WIDTH), m_bInterpolation(false), m_dThreshold{3.0, 3.0}, m_dSigma{1.0, 1.0},
      m_nTransition{0, 0}, m_nNumRay{3, 3}, m_eDistanceMode(CALIPER_DISTANCE_MEAN), m_dDistanceMin(10.0),
      m_dDistanceMax(100.0), m_bDistanceInvert(false), m_bAutoDisplayRay{true, true}, m_nDisplayRay{0, 0},
      m_bSearchOk{false, false}, m_dSearchScore{-1, -1}, m_nWinnerRay{-1, -1}, m_nNumValidRay{0, 0},
      m_dResultRow{-1, -1}, m_dResultCol{-1, -1}, m_dSearchLinePos{-1, -1}, m_dDistance(0.0), m_dAuxRow(-1),
      m_dAuxCol(-1), m_pProbeImage{nullptr, nullptr}, m_pProfile{nullptr, nullptr}, m_nProfileLen{0, 0},
      m_dProbeRow{-1, -1}, m_dProbeCol{-1, -1}, m_pRayFound{nullptr, nullptr}, m_pRayRow{nullptr, nullptr},
      m_pRayCol{nullptr, nullptr}, m_dRayHalfHeight{-1, -1}
{
    InitDetector(rows, columns, 2);
    ResetResults();
}

CDtc_Caliper::~CDtc_Caliper()
{
    DeleteRois();
    FreeResultBuffers();
    for (ProbeSource& p : m_probeSource)
        delete p.pixels;
}

// Copies the part of the image that the rectified view will sample, so the view can still be built
// once the caller's image has changed or gone. Any early return leaves ready false, and ProbeImage
// then has nothing to build from.
void CDtc_Caliper::KeepProbeSource(int i, const CImage* image, const CRoi_Rectangle& rect, bool mirrored)
{
    ProbeSource& p = m_probeSource[i];
    p.ready = false;
    GetRoiSize(&rect, &p.columns, &p.rows);
    if (p.rows < 1 || p.columns < 1 || !image->m_pPlane[0])
        return;
    // Bounding box of every sample position plus a margin for the sampling
    // neighbourhood, cut at the image border (where the image's own border rules apply).
    const double cs = std::fabs(std::cos(rect.m_dAngle)), sn = std::fabs(std::sin(rect.m_dAngle));
    // Half extents of the sample grid, turned into an upright box below. A 21 by 41 grid at angle
    // 0 centred on (50, 60) gives hr = 10 and hc = 20, so rows 38 to 62 and columns 38 to 82 are
    // kept, each side including the margin of 2.
    const double hr = (p.rows - 1) / 2.0, hc = (p.columns - 1) / 2.0;
    const double rowExt = hr * cs + hc * sn, colExt = hr * sn + hc * cs;
    const int top = std::max(0, int(std::floor(rect.m_dCenterRow - rowExt)) - 2);
    const int bottom = std::min(image->m_nRows - 1, int(std::ceil(rect.m_dCenterRow + rowExt)) + 2);
    const int left = std::max(0, int(std::floor(rect.m_dCenterCol - colExt)) - 2);
    const int right = std::min(image->m_nCols - 1, int(std::ceil(rect.m_dCenterCol + colExt)) + 2);
    if (bottom < top || right < left)
        return;
    const int rows = bottom - top + 1, cols = right - left + 1;
    // The buffer of the previous run is reused when its size still fits, which saves an allocation
    // when the regions stay in place.
    if (!p.pixels || p.pixels->m_nRows != rows || p.pixels->m_nCols != cols || !p.pixels->m_pPlane[0]) {
        delete p.pixels;
        p.pixels = new (std::nothrow) CImage(rows, cols, COLOR_SINGLE);
        if (!p.pixels || !p.pixels->m_pPlane[0])
            return;
    }
    for (int r = 0; r < rows; ++r)
        std::memcpy(p.pixels->m_pPlane[0] + size_t(r) * cols,
                    image->m_pPlane[0] + size_t(top + r) * image->m_nCols + left, size_t(cols));
    p.top = top;
    p.left = left;
    // The centre moves into the coordinates of the copy: in the example above (50, 60) becomes
    // (12, 22). The angle needs no change.
    p.centreRow = rect.m_dCenterRow - top;
    p.centreCol = rect.m_dCenterCol - left;
    p.angle = rect.m_dAngle;
    p.interpolate = m_bInterpolation;
    p.mirrored = mirrored;
    p.ready = true;
}

// Builds the view on first use and keeps it in m_pProbeImage. The detector owns the returned
// image, and the next ResetResults or SetRoi deletes it, so callers must not hold on to it.
const CImage* CDtc_Caliper::ProbeImage(int i)
{
    if (i < 0 || i > 1)
        return nullptr;
    if (m_pProbeImage[i])
        return m_pProbeImage[i];
    const ProbeSource& p = m_probeSource[i];
    if (!p.ready || !p.pixels)
        return nullptr;
    // Held by a unique_ptr until complete, so a failed Initialize frees it and leaves
    // m_pProbeImage null for another try.
    std::unique_ptr<CImage> probe(new (std::nothrow) CImage(0, 0, COLOR_SINGLE));
    if (!probe || probe->Initialize(COLOR_SINGLE, nullptr, p.rows, p.columns) != 0) {
        LogMessage(1, "Error: Initialize() failed!\n");
        return nullptr;
    }
    ExtractSubimage(p.pixels, p.interpolate, probe.get(), p.centreRow, p.centreCol, p.angle);
    // Search 1 of a width lies half a turn away from search 0; turning its view back makes both
    // views face the same way.
    if (p.mirrored)
        probe->Rotate180();
    m_pProbeImage[i] = probe.release();
    return m_pProbeImage[i];
}

int CDtc_Caliper::GetType() { return DETECTOR_CALIPER; }

// Pointers are nulled after deletion, so repeated calls do no harm. The pixel copies are only
// marked stale here, which lets KeepProbeSource reuse them; the destructor deletes them.
void CDtc_Caliper::FreeResultBuffers()
{
    for (int i = 0; i < 2; ++i) {
        delete m_pProbeImage[i];
        m_pProbeImage[i] = nullptr;
        m_probeSource[i].ready = false;
        delete[] m_pProfile[i];
        m_pProfile[i] = nullptr;
        m_nProfileLen[i] = 0;
        delete[] m_pRayFound[i];
        m_pRayFound[i] = nullptr;
        delete[] m_pRayRow[i];
        m_pRayRow[i] = nullptr;
        delete[] m_pRayCol[i];
        m_pRayCol[i] = nullptr;
    }
}

// Sizes the per-ray arrays from the current m_nNumRay, so it must be called again after a count
// changes. A count out of range leaves all three pointers null, which the users of the arrays test
// for.
void CDtc_Caliper::AllocateRayArrays()
{
    for (int i = 0; i < 2; ++i) {
        delete[] m_pRayFound[i];
        delete[] m_pRayRow[i];
        delete[] m_pRayCol[i];
        m_pRayFound[i] = nullptr;
        m_pRayRow[i] = m_pRayCol[i] = nullptr;
        // Counts come from parameter blocks and maps: never allocate from an unchecked one.
        if (!validRayCount(m_nNumRay[i]))
            continue;
        const int n = m_nNumRay[i];
        m_pRayFound[i] = new unsigned char[n]();
        m_pRayRow[i] = new double[n];
        m_pRayCol[i] = new double[n];
        // A column of -1 stays in place for each ray on which no edge is found.
        std::fill(m_pRayRow[i], m_pRayRow[i] + n, -1.0);
        std::fill(m_pRayCol[i], m_pRayCol[i] + n, -1.0);
    }
}

int CDtc_Caliper::SetRoi(CRoi* region, unsigned int index)
{
    if (index > 1) {
        LogMessage(1, "Error: Bad ROI index!\n");
        return -1;
    }
    if (!region || region->GetType() != ROI_RECTANGLE) {
        LogMessage(1, "Error: Bad ROI type!\n");
        return -1;
    }
    // The purpose is corrected in the caller's own object, before it is handed to StoreRoi.
    if (region->m_nPurpose != ROI_PURPOSE_SEARCH) {
        LogMessage(1, "Warning: ROI purpose adjusted!\n");
        region->m_nPurpose = ROI_PURPOSE_SEARCH;
    }
    StoreRoi(region, index);
    // Views of the old region no longer apply. The ray arrays are null from here until the next
    // ResetResults, which Execute calls first.
    FreeResultBuffers();
    return 0;
}

void CDtc_Caliper::SetRayCount(int probe, int rays)
{
    if (probe < 0 || probe > 1 || m_nNumRay[probe] == rays)
        return;
    // The new count must be stored before the reset, which sizes the arrays from it. A count out
    // of range is stored as well; the arrays then stay null and Execute refuses to run.
    m_nNumRay[probe] = rays;
    ResetResults();
}

// Puts every result back to its "no result" value: -1 for scores, positions and the winner, 0 for
// counts and the distance. Parameters and regions are left alone.
int CDtc_Caliper::ResetResults()
{
    FreeResultBuffers();
    AllocateRayArrays();
    for (int i = 0; i < 2; ++i) {
        m_bSearchOk[i] = false;
        m_dSearchScore[i] = -1.0;
        m_nWinnerRay[i] = -1;
        m_nNumValidRay[i] = 0;
        m_dResultRow[i] = m_dResultCol[i] = -1.0;
        m_dSearchLinePos[i] = -1.0;
        m_dProbeRow[i] = m_dProbeCol[i] = -1.0;
        m_dRayHalfHeight[i] = -1.0;
    }
    m_dDistance = 0.0;
    m_dAuxRow = m_dAuxCol = -1.0;
    ClearDetectorResult(this);
    return 0;
}

namespace {

// How the probe type arranges the two searches: which region each one uses, whether
// search 0 is measured (not so for one_roi_distance, which starts at the region's start),
// whether search 1 looks the other way (one_roi_width: the same region, turned), and the
// sign that orders the rays' positions.
struct Arrangement
{
    // The members are initialised in the order declared here, so width must stay ahead of extra
    // and sign, which read it.
    int type;
    bool width;        // a width: the two searches look towards each other
    double extra;      // turn of search 1 relative to search 0
    double sign[2];
    // The slots are {0, 0} for one_roi_width, {1, 1} for one_roi_distance and {0, 1} for both
    // two-region types. Thus one_roi_distance works on region 1, not region 0.
    unsigned slot[2];  // region index of each search
    bool measured[2];
    bool turned[2];

    explicit Arrangement(int t)
        : type(t),
          width(t == CALIPER_ONE_ROI_WIDTH || t == CALIPER_TWO_ROI_WIDTH),
          extra(width ? kPi : 0.0),
          sign{1.0, width ? -1.0 : 1.0},
          slot{t == CALIPER_ONE_ROI_DISTANCE ? 1u : 0u, t == CALIPER_ONE_ROI_WIDTH ? 0u : 1u},
          measured{t != CALIPER_ONE_ROI_DISTANCE, true},
          turned{false, t == CALIPER_ONE_ROI_WIDTH}
    {
    }
};

// The two search regions under the pose, checked: defined, rectangles of some height,
// oriented as the arrangement wants, inside the image, with a valid number of rays.
bool placeSearchRegions(const CDtc_Caliper& d, const Arrangement& arr, const CImage* image,
                        const CTransformation* pose, CRoi_Rectangle rect[2])
{
    static const CTransformation identity;
    const CTransformation* p = pose ? pose : &identity;
    for (int i = 0; i < 2; ++i) {
        const CRoi* roi = (d.m_ppRoi && arr.slot[i] < d.m_nNumRoi) ? d.m_ppRoi[arr.slot[i]] : nullptr;
        if (!roi) {
            LogMessage(1, "Error: Search ROI %d not defined!\n", i);
            return false;
        }
        if (roi->GetType() != ROI_RECTANGLE) {
            LogMessage(1, "Error: Search ROI %d is not rectangle!\n", i);
            return false;
        }
        // Written as a negated comparison so that a NaN height is refused too.
        if (!(roi->GetHalfHeight() >= 1e-6)) {
            LogMessage(1, "Error: Search ROI %d with insufficient height!\n", i);
            return false;
        }
        // Assigns only the CRoi part; rect[i] remains a CRoi_Rectangle, and the taught region is
        // not touched by the transform that follows.
        static_cast<CRoi&>(rect[i]) = *roi; // purpose and geometry
        rect[i].Transform(p);
        if (arr.turned[i])
            rect[i].m_dAngle += kPi;
        // Search 0 has already been placed when i is 1. The angles must differ by 0 for a distance
        // and by pi for a width, within 0.001 radians, because measureDistance projects both edges
        // onto search 0's axis alone.
        if (i == 1 &&
            std::fabs(AngleDifference(float(rect[0].m_dAngle), float(rect[1].m_dAngle)) - arr.extra) > 0.001) {
            LogMessage(1, "Error: Relative orientation of search ROIs invalid!\n");
            return false;
        }
        if (!rect[i].IsInsideImage(image->m_nRows, image->m_nCols)) {
            LogMessage(1, "Error: Search ROI %d not completely inside image!\n", i);
            return false;
        }
        if (!validRayCount(d.m_nNumRay[i])) {
            LogMessage(1, "Error: Invalid number of rays for ROI %d!\n", i);
            return false;
        }
    }
    return true;
}

// The rays of both searches during a run, and how each ray counts.
class RayMeasurements
{
public:
    // Sizes the vectors from m_nNumRay, so the counts must be checked and final by now. Only
    // references to the detector and the arrangement are kept; both must outlive this object.
    RayMeasurements(CDtc_Caliper& d, const Arrangement& arr) : m_d(d), m_arr(arr)
    {
        for (int i = 0; i < 2; ++i) {
            const int n = d.m_nNumRay[i];
            m_s[i].position.assign(n, 0.0);
            m_s[i].amplitude.assign(n, 0.0);
            m_s[i].found.assign(n, 0);
            m_s[i].valid.assign(n, 0);
        }
    }

    const SearchRays& operator[](int i) const { return m_s[i]; }

    // A ray whose edge is strong enough: counted, and its position kept in the extremes.
    void accept(int i, int k)
    {
        SearchRays& sr = m_s[i];
        sr.valid[k] = 1;
        ++m_d.m_nNumValidRay[i];
        sr.sumAmplitude += sr.amplitude[k];
        sr.sumPosition += sr.position[k];
        // The sign expresses both searches in search 0's direction. In a width, search 1 looks
        // backwards, so its positions -9 and -7 count as 9 and 7. On a tie the earlier ray stays.
        const double signedPos = m_arr.sign[i] * sr.position[k];
        if (sr.minRay < 0 || signedPos < m_arr.sign[i] * sr.position[sr.minRay])
            sr.minRay = k;
        if (sr.maxRay < 0 || signedPos > m_arr.sign[i] * sr.position[sr.maxRay])
            sr.maxRay = k;
    }

    // Search 0 of one_roi_distance: one ray at the region's start.
    void startOfRegion(const CRoi_Rectangle& rect)
    {
        // The start lies half a width before the centre. An amplitude of 100 percent keeps this
        // artificial edge from lowering the final score, which is the smaller of the two search
        // scores.
        m_s[0].position[0] = -rect.m_dHalfWidth;
        m_s[0].amplitude[0] = 100.0;
        m_s[0].found[0] = 1;
        accept(0, 0);
    }

    // The edge of every ray of the measured searches; false when a projection fails.
    bool measure(const CImage* image, const CRoi_Rectangle rect[2]);

private:
    CDtc_Caliper& m_d;
    const Arrangement& m_arr;
    SearchRays m_s[2];
};

bool RayMeasurements::measure(const CImage* image, const CRoi_Rectangle rect[2])
{
    CDtc_Caliper& d = m_d;
    const int type = m_arr.type;
    // Rays actually measured; in arrangement 0 search 1 reuses search 0's profiles,
    // so it can use no more rays than search 0 has.
    int rays[2] = {d.m_nNumRay[0], d.m_nNumRay[1]};
    if (type == CALIPER_ONE_ROI_WIDTH)
        rays[1] = std::min(rays[1], rays[0]);
    // Kept per thread so that the vectors' storage carries over between runs; one cache for each
    // search, as their regions may differ.
    thread_local RayLines rayLines[2];
    for (RayLines& l : rayLines)
        l.start(image, d.m_bInterpolation);
    std::unique_ptr<int[]> profile0; // search 0's profile of the current ray (arrangement 0)
    int length0 = 0, lineLength0 = 0;
    const int maxRays = std::max(rays[0], rays[1]);
    // Rays run in the outer loop and searches in the inner one, because in one_roi_width search 1
    // needs the profile that search 0 has just left for the same k.
    for (int k = 0; k < maxRays; ++k) {
        for (int i = 0; i < 2; ++i) {
            if (!m_arr.measured[i] || k >= rays[i])
                continue;
            std::unique_ptr<int[]> own;
            int* profile = nullptr;
            int length = 0, lineLength = 0;
            if (i == 1 && type == CALIPER_ONE_ROI_WIDTH) {
                profile = profile0.get();
                length = length0;
                lineLength = lineLength0;
                // Looking from the other side is the same as reading the profile backwards: of 41
                // samples, index 30 becomes 10, so position 10 becomes -10. The reversal is done
                // in place, which is fine because search 0 has finished with this profile.
                std::reverse(profile, profile + length);
            } else {
                CRoi_Rectangle ray = rect[i];
                MakeCaliperRay(d.m_nNumRay[i], k, i * m_arr.extra, &ray);
                int* raw = nullptr;
                if (rayLines[i].project(ray, &raw, &length, &lineLength) != 0) {
                    LogMessage(1, "Error: ExtractProjection() failed!\n");
                    return false;
                }
                // Owns the profile until the end of this pass, unless search 0 hands it to
                // profile0 below.
                own.reset(raw);
                profile = raw;
            }
            int found = 0;
            double pos = 0.0, amp = 0.0;
            Caliper_MeasurePos(lineLength, d.m_nTransition[i], &found, &pos, &amp, nullptr, d.m_dSigma[i],
                               d.m_dThreshold[i] * 0.01, profile, length);
            SearchRays& sr = m_s[i];
            // Moves the origin from the first sample to the middle: with length 41, position 25.5
            // becomes 5.5.
            sr.position[k] = pos - (length - 1) / 2.0;
            sr.amplitude[k] = amp * 100.0;
            sr.found[k] = found;
            // An edge that does not exceed the threshold keeps its found mark but takes no part in
            // the counts, sums or extremes.
            if (found >= 1 && sr.amplitude[k] > d.m_dThreshold[i])
                accept(i, k);
            if (i == 0 && type == CALIPER_ONE_ROI_WIDTH) {
                profile0 = std::move(own);
                length0 = length;
                lineLength0 = lineLength;
            }
        }
    }
    return true;
}

// The rays of each search combined by the distance mode into its edge: score, position
// along the search and image point.
void combineRays(CDtc_Caliper& d, const RayMeasurements& s, const CRoi_Rectangle rect[2])
{
    // The two searches are independent. One without an accepted ray is passed over and keeps its
    // reset values, with m_bSearchOk false.
    for (int i = 1; i >= 0; --i) {
        if (d.m_nNumValidRay[i] < 1)
            continue;
        const SearchRays& sr = s[i];
        int winner = -1;
        switch (d.m_eDistanceMode) {
        // The closest pair is the rightmost edge of search 0 and the leftmost of search 1, seen in
        // search 0's direction. With -12 and -10 against 9 and 7, the minimum takes -10 and 7, a
        // distance of 17, and the maximum takes -12 and 9, a distance of 21.
        case CALIPER_DISTANCE_MINIMUM: winner = i == 0 ? sr.maxRay : sr.minRay; break;
        case CALIPER_DISTANCE_MAXIMUM: winner = i == 0 ? sr.minRay : sr.maxRay; break;
        case CALIPER_DISTANCE_MEDIAN: MaskedMedianIndex(sr.position.data(), sr.valid.data(), d.m_nNumRay[i], &winner); break;
        // The mean belongs to no single ray, so m_nWinnerRay stays at -1.
        case CALIPER_DISTANCE_MEAN:
            d.m_dSearchScore[i] = sr.sumAmplitude / d.m_nNumValidRay[i];
            d.m_dSearchLinePos[i] = sr.sumPosition / d.m_nNumValidRay[i];
            break;
        // This continue acts on the for loop: an unknown mode leaves the search without a result.
        default: continue;
        }
        if (d.m_eDistanceMode != CALIPER_DISTANCE_MEAN) {
            if (winner < 0)
                continue;
            d.m_nWinnerRay[i] = winner;
            d.m_dSearchScore[i] = sr.amplitude[winner];
            d.m_dSearchLinePos[i] = sr.position[winner];
        }
        d.m_bSearchOk[i] = true;
        // The column axis of the rectangle is (-sin, cos) in row and column terms, so at angle 0
        // the position is simply added to the centre column.
        d.m_dResultRow[i] = rect[i].m_dCenterRow - std::sin(rect[i].m_dAngle) * d.m_dSearchLinePos[i];
        d.m_dResultCol[i] = rect[i].m_dCenterCol + std::cos(rect[i].m_dAngle) * d.m_dSearchLinePos[i];
    }
}

// Distance between the two edges along search 0, the foot of edge 1 on search 0's line,
// and the pass decision.
void measureDistance(CDtc_Caliper& d, const CRoi_Rectangle rect[2])
{
    if (!d.m_bSearchOk[0] || !d.m_bSearchOk[1])
        return;
    // The weaker of the two edges sets the detector's score.
    d.m_dResult = std::min(d.m_dSearchScore[0], d.m_dSearchScore[1]);
    const double phi = rect[0].m_dAngle;
    const double dr = d.m_dResultRow[1] - d.m_dResultRow[0];
    const double dc = d.m_dResultCol[1] - d.m_dResultCol[0];
    // Only the part of the offset along search 0's axis counts; a shift across it is ignored. At
    // angle 0 an offset of 5 rows and 40 columns gives 40. The result is signed and turns negative
    // when edge 1 lies before edge 0.
    d.m_dDistance = std::cos(phi) * dc - std::sin(phi) * dr;
    d.m_dAuxRow = d.m_dResultRow[0] - std::sin(phi) * d.m_dDistance;
    d.m_dAuxCol = d.m_dResultCol[0] + std::cos(phi) * d.m_dDistance;
    // Compared as floats, so tiny double rounding does not decide at a limit: 100.000000001 still
    // passes a maximum of 100. The limits themselves belong to the normal range and therefore fail
    // when inverted.
    const float dist = float(d.m_dDistance), lo = float(d.m_dDistanceMin), hi = float(d.m_dDistanceMax);
    d.m_bPass = d.m_bDistanceInvert ? (dist < lo || dist > hi) : (lo <= dist && dist <= hi);
}

// Result views of search i: the gradient curve of the displayed ray and the ray points,
// in the rectified probe's frame (mirrored for search 1 of a width).
void fillResultView(CDtc_Caliper& d, const Arrangement& arr, int i, const CImage* image, const CRoi_Rectangle& rect,
                    const SearchRays& sr)
{
    int probeCols = 0, probeRows = 0;
    GetRoiSize(&rect, &probeCols, &probeRows);
    const bool mirrored = arr.width && i == 1;
    const int n = d.m_nNumRay[i];
    // Automatic choice shows the winner where one ray decided, and ray 0 where there is none to
    // name.
    if (d.m_bAutoDisplayRay[i]) {
        if (d.m_eDistanceMode == CALIPER_DISTANCE_MEAN || (i == 0 && arr.type == CALIPER_ONE_ROI_DISTANCE))
            d.m_nDisplayRay[i] = 0;
        else
            d.m_nDisplayRay[i] = d.m_nWinnerRay[i];
    }
    // Also catches a winner of -1 from a search without a result, and a ray set by hand for a
    // larger count.
    if (d.m_nDisplayRay[i] < 0 || d.m_nDisplayRay[i] > n - 1)
        d.m_nDisplayRay[i] = 0;

    CRoi_Rectangle ray = rect;
    MakeCaliperRay(n, d.m_nDisplayRay[i], i * arr.extra, &ray);
    int* curve = nullptr;
    int length = 0, lineLength = 0;
    // The run keeps no profiles, so the displayed ray is projected again. On failure m_pProfile
    // stays null with length 0.
    if (ExtractProjection(&ray, image, d.m_bInterpolation, &curve, &length, &lineLength) == 0) {
        std::unique_ptr<int[]> raw(curve);
        d.m_pProfile[i] = new int[length];
        d.m_nProfileLen[i] = length;
        Caliper_MeasurePos(lineLength, d.m_nTransition[i], nullptr, nullptr, nullptr, d.m_pProfile[i], d.m_dSigma[i],
                           d.m_dThreshold[i] * 0.01, raw.get(), length);
        // Full scale is lineLength samples of 255 each. With 20 lines that is 5100, so a curve
        // value of 2550 becomes 50 percent.
        const double factor = lineLength < 1 ? 0.0 : 100.0 / (double(lineLength) * 255.0);
        for (int j = 0; j < length; ++j) {
            const double v = d.m_pProfile[i][j] * factor;
            // The cast cuts towards zero, so half is added away from zero first: -24.6 becomes
            // -25.
            d.m_pProfile[i][j] = static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
        }
    }

    if (mirrored) {
        // The first length - 1 entries are reversed and the last stays where it is: 1 2 3 4 0
        // becomes 4 3 2 1 0.
        const int len = d.m_nProfileLen[1] - 1;
        if (len < 0)
            LogMessage(1, "Error: Length of vector negative!\n");
        else if (d.m_pProfile[1])
            std::reverse(d.m_pProfile[1], d.m_pProfile[1] + len);
    }
    const double centreRow = (probeRows - 1) / 2.0;
    const double centreCol = (probeCols - 1) / 2.0;
    d.m_dProbeRow[i] = centreRow;
    d.m_dProbeCol[i] = centreCol + (mirrored ? -d.m_dSearchLinePos[i] : d.m_dSearchLinePos[i]);
    d.m_dRayHalfHeight[i] = rect.m_dHalfHeight / n;
    if (d.m_pRayRow[i]) {
        for (int j = 0; j < n; ++j) {
            // The same spacing as in MakeCaliperRay, so each point lies on its ray's middle line:
            // half height 30 and 3 rays give centreRow - 20, centreRow and centreRow + 20.
            d.m_pRayRow[i][j] = (j - (n - 1) / 2.0) * 2.0 * d.m_dRayHalfHeight[i] + centreRow;
            d.m_pRayFound[i][j] = sr.found[j] != 0;
            if (sr.found[j])
                d.m_pRayCol[i][j] = centreCol + (mirrored ? -sr.position[j] : sr.position[j]);
        }
    }
}

} // namespace

// Returns 0 once all rays have been measured, even if no edge was found; m_bSearchOk and m_bPass
// tell the outcome.
int CDtc_Caliper::Execute(CImage* image, const CTransformation* pose, int)
{
    TimerData timer;
    TimerStart(&timer);
    ResetResults();
    // Failed runs also record their time and print, so the output shows them as well.
    auto fail = [&]() {
        m_nExecTime = TimerElapsedMs(&timer);
        PrintResults(stdout);
        return 1;
    };

    if (CheckTaughtImage(this, image) != 0)
        return fail();
    // Values that reach us from parameter blocks and maps: refuse what the algorithm has no meaning for.
    if (m_eProbeType < CALIPER_ONE_ROI_WIDTH || m_eProbeType > CALIPER_TWO_ROI_DISTANCE) {
        LogMessage(1, "Error: Invalid probe type!\n");
        return fail();
    }
    for (int i = 0; i < 2; ++i)
        if (m_nTransition[i] < EDGE_TRANSITION_ANY || m_nTransition[i] > EDGE_TRANSITION_FALLING) {
            LogMessage(1, "Error: Invalid value for edge transition!\n");
            return fail();
        }

    const Arrangement arr(m_eProbeType);
    if (arr.type == CALIPER_ONE_ROI_DISTANCE) {
        // The start of the region is a single artificial ray. ResetResults sized the arrays for
        // the earlier count, so they are allocated again; the count of 1 stays in the parameter
        // after the run.
        m_nNumRay[0] = 1;
        AllocateRayArrays();
    }
    CRoi_Rectangle rect[2];
    if (!placeSearchRegions(*this, arr, image, pose, rect))
        return fail();

    RayMeasurements rays(*this, arr);
    if (!arr.measured[0])
        rays.startOfRegion(rect[0]);
    if (!rays.measure(image, rect))
        return fail();
    combineRays(*this, rays, rect);
    measureDistance(*this, rect);

    // Result views: rectified probe, gradient curve of the displayed ray, ray points.
    for (int i = 0; i < 2; ++i) {
        // Reached only after a complete measurement, so after a failed run ProbeImage finds
        // nothing ready.
        KeepProbeSource(i, image, rect[i], arr.width && i == 1);
        fillResultView(*this, arr, i, image, rect[i], rays[i]);
    }

    m_nExecTime = TimerElapsedMs(&timer);
    PrintResults(stdout);
    return 0;
}

int CDtc_Caliper::PrintResults(FILE* stream)
{
    PrintResultHead(stream, "caliper detector", m_nExecTime, m_bPass);
    PrintToStream(stream, 3, "\tScore: \t\t\t\t%2.3f\n", m_dResult);
    PrintToStream(stream, 3, "\tDistance: \t\t\t%2.3f\n", m_dDistance);
    for (int i = 0; i < 2; ++i) {
        PrintToStream(stream, 3, "\n");
        PrintToStream(stream, 3, "\tSearch %d:\n", i);
        PrintToStream(stream, 3, "\tResult: \t\t\t%d\n", m_bSearchOk[i] ? 1 : 0);
        PrintToStream(stream, 3, "\tScore: \t\t\t\t%2.3f\n", m_dSearchScore[i]);
        PrintToStream(stream, 3, "\tWinner ray: \t\t\t%d\n", m_nWinnerRay[i]);
        PrintToStream(stream, 3, "\tNo. rays with valid edge: \t%d\n", m_nNumValidRay[i]);
        PrintToStream(stream, 3, "\tResult point (IF): \t\t(%2.3f, %2.3f)\n", m_dResultRow[i], m_dResultCol[i]);
        PrintToStream(stream, 3, "\tSearch line pos (RF): \t\t%2.3f\n", m_dSearchLinePos[i]);
        PrintToStream(stream, 3, "\tResult point (PF): \t\t(%2.3f, %2.3f)\n", m_dProbeRow[i], m_dProbeCol[i]);
        PrintToStream(stream, 3, "\tResult point for each ray (PF):\n");
        // The arrays are null after SetRoi or with a count out of range; the list of rays is then
        // left out.
        if (m_pRayFound[i] && m_pRayRow[i] && m_pRayCol[i] && validRayCount(m_nNumRay[i]))
            for (int j = 0; j < m_nNumRay[i]; ++j)
                PrintToStream(stream, 3, "\t\t\t\t\t%d, (%-1.3f, %-1.3f)\n", m_pRayFound[i][j], m_pRayRow[i][j],
                              m_pRayCol[i][j]);
    }
    PrintToStream(stream, 3, "\n");
    PrintToStream(stream, 3, "\tAuxiliary point: \t\t%2.3f, %2.3f\n", m_dAuxRow, m_dAuxCol);
    return 0;
}

int CDtc_Caliper::PrintParameters(FILE* stream)
{
    PrintToStream(stream, 3, "Parameters of caliper detector: \n");
    for (int i = 0; i < 2; ++i) {
        // Lists the regions as they are stored, without any pose applied; an empty slot is
        // reported instead of read.
        const CRoi* roi = (m_ppRoi && unsigned(i) < m_nNumRoi) ? m_ppRoi[i] : nullptr;
        if (roi)
            PrintToStream(stream, 3, "\tType of search ROI %d: \t\t%s\n", i, RoiTypeName(roi->GetType()));
        else
            PrintToStream(stream, 3, "\tType of search ROI %d: \t\tROI not defined\n", i);
    }
    return 0;
}
