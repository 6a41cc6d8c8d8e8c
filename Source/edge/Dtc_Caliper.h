#pragma once
// Caliper: distance between two edges (or between a region's start and an
// edge) along the column axis of rotated rectangular search regions. Each
// search divides its rectangle into parallel rays, finds one edge per ray
// (EdgeSearch.h) and combines the rays by the distance mode.

#include "Detector.h"

// Probe arrangement.
enum TCaliper_Roi
{
    CALIPER_ONE_ROI_WIDTH = 0,     // "one_roi_width"
    CALIPER_ONE_ROI_DISTANCE = 1,  // "one_roi_distance"
    CALIPER_TWO_ROI_WIDTH = 2,     // "two_roi_width"
    CALIPER_TWO_ROI_DISTANCE = 3   // "two_roi_distance"
};

// How the rays of a search are combined.
enum TCaliper_DistanceMode
{
    CALIPER_DISTANCE_MINIMUM = 0,
    CALIPER_DISTANCE_MAXIMUM = 1,
    CALIPER_DISTANCE_MEAN = 2,
    CALIPER_DISTANCE_MEDIAN = 3
};

// Word of an arrangement ("one_roi_width", ...), or null outside 0..3.
const char* CaliperRoiName(int probeType);
// Word of a distance mode ("minimum", "maximum", "mean", "median"), or null outside 0..3.
const char* CaliperDistanceModeName(int mode);

// Largest number of rays per search.
constexpr int CALIPER_MAX_RAYS = 4096;

// Ray k of n of a search: the rectangle's half height becomes h / n and its
// centre moves by (k - (n - 1) / 2) * 2h / n along (cos, sin)(angle + extraAngle).
int MakeCaliperRay(int rays, int k, double extraAngle, CRoi* rectangle);

class CDtc_Caliper : public CDetector
{
public:
    CDtc_Caliper(int rows, int columns);
    ~CDtc_Caliper() override;

    int GetType() override;
    int SetRoi(CRoi* region, unsigned int index) override;
    int ResetResults() override;
    // Sets a probe's ray count. A changed count drops the results, whose ray
    // arrays were sized for the old one and would be read past by any view.
    void SetRayCount(int probe, int rays);
    // 0 success, 1 failure; the time limit is not used.
    int Execute(CImage* image, const CTransformation* pose, int timeLimitMs) override;
    int PrintResults(FILE* stream) override;
    int PrintParameters(FILE* stream) override;

    int32_t m_eProbeType;
    bool m_bInterpolation;
    double m_dThreshold[2];       // minimum edge amplitude, percent of full scale
    double m_dSigma[2];           // Gaussian smoothing of the gradient (0: none)
    int32_t m_nTransition[2];     // TEdge_Transition
    int32_t m_nNumRay[2];
    int32_t m_eDistanceMode;      // TCaliper_DistanceMode
    double m_dDistanceMin;
    double m_dDistanceMax;
    bool m_bDistanceInvert;
    bool m_bAutoDisplayRay[2];
    int32_t m_nDisplayRay[2];
    bool m_bSearchOk[2];
    double m_dSearchScore[2];
    int32_t m_nWinnerRay[2];
    int32_t m_nNumValidRay[2];
    double m_dResultRow[2];
    double m_dResultCol[2];
    double m_dSearchLinePos[2];
    double m_dDistance;
    double m_dAuxRow;
    double m_dAuxCol;
    // Search region i rectified into its own frame, for the result view. A run
    // keeps only the pixels under each region; the rectified image is built on
    // the first request after the run (null before a run and after a failed one).
    const CImage* ProbeImage(int i);
    CImage* m_pProbeImage[2];     // built by ProbeImage (or set by the caller)
    int* m_pProfile[2];           // gradient curve of the displayed ray, percent
    int32_t m_nProfileLen[2];
    double m_dProbeRow[2];
    double m_dProbeCol[2];
    unsigned char* m_pRayFound[2];
    double* m_pRayRow[2];
    double* m_pRayCol[2];
    double m_dRayHalfHeight[2];

private:
    // What ProbeImage needs: the pixels of the region's bounding box and where it lies.
    struct ProbeSource
    {
        CImage* pixels = nullptr;
        int top = 0, left = 0;
        double centreRow = 0, centreCol = 0, angle = 0;
        int rows = 0, columns = 0;
        bool interpolate = false, mirrored = false, ready = false;
    };
    ProbeSource m_probeSource[2];
    void KeepProbeSource(int i, const CImage* image, const CRoi_Rectangle& rect, bool mirrored);
    void FreeResultBuffers();
    void AllocateRayArrays();
};
