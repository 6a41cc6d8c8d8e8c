#pragma once
// Edge alignment. One edge along a horizontal search region gives a column,
// one along a vertical search region gives a row; each region is cut into
// parallel rays; the edge nearest the start of the search over all rays gives
// the place. With two rays or more on each edge the rays' edges give two
// lines: when their tilts agree (one turned part), the lines cross at the
// found place and the tilt is the part's turn.
//
// Region slots: 0 horizontal search, 1 vertical search (rectangles, axis
// parallel: region 0 at 0 or 180 degrees, region 1 at 90 or 270 degrees).

#include "Alignment.h"

class CAlg_Edge2 : public CAlignment
{
public:
    CAlg_Edge2(int rows, int columns);
    ~CAlg_Edge2() override;

    int GetType() override;
    int SetRoi(CRoi* region, int index) override;
    // Null image: taught at once (the teach pose stays as set). With an image
    // the found position becomes the teach pose. 0, or -1 for a refused image.
    int Teach(CImage* image) override;
    void ResetResults() override;
    // 0, or -1 for a refused image or configuration; the time limit is not used.
    int Execute(CImage* image, int timeLimitMs) override;
    int PrintResults(FILE* stream) override;
    int PrintParameters(FILE* stream) override;

    int32_t m_nSearchOrder; // 0 horizontal only, 1 vertical only, 2 both
    bool m_bTeaching;
    double m_dThresholdHorz;
    double m_dThresholdVert;
    double m_dSigmaHorz;
    double m_dSigmaVert;
    int32_t m_nTransitionHorz;
    int32_t m_nTransitionVert;
    int32_t m_nNumRaysHorz;
    int32_t m_nNumRaysVert;
    bool m_bResultHorz;
    bool m_bResultVert;
    double m_dScoreHorz;
    double m_dScoreVert;
    int32_t m_bFoundHorz;
    int32_t m_bFoundVert;
    double m_dPosRow;
    double m_dPosCol;
    double m_dDeltaRow;
    double m_dDeltaCol;
    double m_dAngle; // turn of the edge lines, 0 with one ray per search

private:
    struct EdgeFit
    {
        bool accepted = false; // an edge strong enough (with several rays: a straight one)
        double offset = 0.0;   // of the edge along the search from the region centre
        double strength = 0.0; // fraction (with several rays: the weakest on the line)
        bool fitted = false;   // a line through two rays or more:
        double lineOffset = 0.0; // its offset at the region's centre line
        double slope = 0.0;    // offset per lateral step
        double weight = 0.0;   // sum of the squared lateral spread
    };
    // One search region and its settings.
    struct RaySearch
    {
        const CImage* image;
        const CRoi* region;
        bool alongColumns; // the rays lie side by side along the columns (vertical search)
        int rays;
        int transition;
        double sigma;
        double thresholdPercent;
    };
    // Runs the rays of one search. Returns false when a measurement failed;
    // *fit describes the kept edge (fitted: the line's offset at the centre line).
    bool SearchRays(const CImage* image, const CRoi* region, bool alongColumns, int rays, int transition,
                    double sigma, double thresholdPercent, EdgeFit* fit);
    // The edge on the ray of the given half width about the lateral centre
    // (centred: its gradient lobe's centre); false when none strong enough,
    // and *ok cleared when the measurement failed.
    bool MeasureRay(const RaySearch& search, double halfWidth, double centre, bool centred, double* position,
                    double* strength, bool* ok);
    // The edge nearest the start of the search over the region's strips.
    void NearestEdge(const RaySearch& search, EdgeFit* fit, bool* ok);
    // The line through the thin rays' edges into *fit; returns how many rays
    // lie on it, *weakest the least strength among them.
    size_t FitStraightEdge(const RaySearch& search, EdgeFit* fit, bool* ok, double* weakest);
    // Why Execute refuses: the line to log ("" for none), or null to go on.
    const char* RefusalOf(const CImage* image, bool horzOn, bool vertOn);
    // The place and turn where the two edge lines cross, when they agree on a turn.
    void CrossLines(const EdgeFit& h, const EdgeFit& v, double sh, double sv);
};

// Measures the first edge in an axis-parallel search rectangle (angle 0, 90,
// 180 or 270 degrees; the search runs along its width, towards increasing
// columns, decreasing rows, decreasing columns or increasing rows). threshold
// is a fraction of the largest grey step. The outputs may be null: edge count
// (0 or 1), offset of the edge from the region centre along the search
// direction, strength (0 to 1). 0, or -1 after an error line for another angle.
int MeasureEdgePosition(const CImage* image, const CRoi* rectangle, int transition, int* count, double* position,
                        double* strength, double sigma, double threshold);
