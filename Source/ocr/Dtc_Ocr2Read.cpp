// The read of the OCR detector: input checks, the work image, segmentation by
// the text model or by threshold, classification and the results.

#include "Dtc_Ocr2.h"

#include "AuxiliaryImaging.h"
#include "AuxiliaryMvlib.h"
#include "CodeReaderSupport.h"
#include "DynamicThreshold.h"
#include "Log.h"
#include "OcrLookAlikes.h"
#include "Timer.h"

#include <mvlib/mvlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

const char* const kTimeoutText = "Warning: CDtc_Ocr2::Execute() timed out.\n";

// 0 when the detector and the image allow a read.
int checkReadInput(CDtc_Ocr2& d, const CImage* image)
{
    if (!image) {
        LogMessage(1, "Error: Invalid image pointer!\n");
        return 1;
    }
    if (d.m_bTeachRequired && !d.m_bTaught) {
        LogMessage(1, "Error: Detector has not been teached!\n");
        return 1;
    }
    if (d.m_hClassifier < 0) {
        LogMessage(1, "Error: Classifier not available!\n");
        return 1;
    }
    if (CheckReaderInput(&d, image) != 0)
        return 1;
    if (d.m_lMaxLengthDecodedString > OCR_MAX_STRING_LENGTH) {
        LogMessage(1, "Error: MaxLengthDecodedString %d exceeds limit of %d!\n", d.m_lMaxLengthDecodedString,
                   OCR_MAX_STRING_LENGTH);
        return 1;
    }
    if (d.m_eTextOrientation != OCR_ORIENTATION_HORIZONTAL_IN_IMAGE &&
        d.m_eTextOrientation != OCR_ORIENTATION_HORIZONTAL_IN_ROI) {
        LogMessage(1, "Error: Invalid value for text orientation!\n");
        return 1;
    }
    if (d.m_lNumRoi == 0 || !d.m_ppRoi[0]) {
        LogMessage(1, "Error: ROI not existing!\n");
        return 1;
    }
    return 0;
}

// The image the characters are segmented and classified in: the search
// region's part of the image, or the region rectified so that its rows run
// along the text (fromRoi maps its pixels back into the image).
struct WorkImage {
    mv::Object whole;
    mv::Object work;
    mv::Tuple fromRoi;
};

int makeWorkImage(const CDtc_Ocr2& d, const CImage* image, const CTransformation* pose, const CRoi_Rectangle& moved,
                  WorkImage* w)
{
    mv::Herror err = GenImageOverPlane(&w->whole, image->m_pPlane[0], image->m_nRows, image->m_nCols);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Creating image failed! (Error %u)\n", err);
        return 1;
    }
    if (d.m_eTextOrientation == OCR_ORIENTATION_HORIZONTAL_IN_IMAGE)
        return SearchDomainImage(d.m_ppRoi[0], image, pose, &w->work) != 0 ? 1 : 0;
    int columns = 0, rows = 0;
    GetRoiSize(&columns, &moved, &rows);
    mv::Tuple toRoi;
    err = mv::vector_angle_to_rigid(moved.GetCenterRow(), moved.GetCenterCol(), moved.GetAngle(), (rows - 1) / 2.0,
                                    (columns - 1) / 2.0, 0.0, &toRoi);
    if (err == mv::H_MSG_TRUE)
        err = mv::affine_trans_image_size(w->whole, &w->work, toRoi, "bilinear", std::max(columns, 1),
                                          std::max(rows, 1));
    if (err == mv::H_MSG_TRUE)
        err = mv::hom_mat2d_invert(toRoi, &w->fromRoi);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Rectifying search region failed! (Error %u)\n", err);
        return 1;
    }
    return 0;
}

int segmentByTextModel(const CDtc_Ocr2& d, const mv::Object& work, mv::Object* chars)
{
    mv::Tuple result;
    mv::Herror err = mv::find_text(work, mv::Tuple(d.m_hTextModel), &result);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Finding text failed. (Error %u)\n", err);
        return 1;
    }
    err = mv::get_text_object(chars, result, "all_lines");
    mv::clear_text_result(result);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Getting text object failed. (Error %u)\n", err);
        return 1;
    }
    return 0;
}

// The grey interval of the ink: from the grey statistics of the moved search
// region in the input image when automatic, else the manual one.
int inkInterval(const CDtc_Ocr2& d, const CImage* image, const CRoi_Rectangle& moved, unsigned char* lo,
                unsigned char* hi)
{
    *lo = d.m_ucThresholdMin;
    *hi = d.m_ucThresholdMax;
    if (!d.m_bThresholdAutoActive)
        return 0;
    unsigned char split = 0;
    double means[2] = {0, 0}, deviations[2] = {0, 0};
    CImage view(image->m_pPlane[0], image->m_nRows, image->m_nCols);
    if (ComputeRoiGreyStatistics(&moved, &view, &split, means, deviations) != 0)
        return 1;
    ComputeDynamicThreshold(split, d.m_fThresholdFactor, means, d.m_lPolarity, lo, hi);
    return 0;
}

// Closes gaps inside characters: with a vertical, a horizontal and both
// diagonal lines of the closing size.
int closeCharacterGaps(int size, mv::Object* regions)
{
    const int s = size, k = s / 2 + 1;
    mv::Object line1, line2;
    mv::Herror err = mv::closing_rectangle1(*regions, regions, 1, s);
    if (err == mv::H_MSG_TRUE)
        err = mv::closing_rectangle1(*regions, regions, s, 1);
    if (err == mv::H_MSG_TRUE)
        err = mv::gen_rectangle2(&line1, k, k, M_PI / 4, k, 0);
    if (err == mv::H_MSG_TRUE)
        err = mv::closing(*regions, line1, regions);
    if (err == mv::H_MSG_TRUE)
        err = mv::gen_rectangle2(&line2, k, k, 3 * M_PI / 4, k, 0);
    if (err == mv::H_MSG_TRUE)
        err = mv::closing(*regions, line2, regions);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Closing failed. (Error %u)\n", err);
        return 1;
    }
    return 0;
}

// Connected components, with the library's connection limit raised for the
// call and set back after it.
int connectRegions(mv::Object* regions)
{
    mv::Tuple saved;
    mv::Herror err = mv::H_MSG_TRUE;
    if ((err = mv::get_system("max_connection", &saved)) != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Failed to get system parameter 'max_connection'. (Error %u)\n", err);
        return 1;
    }
    if ((err = mv::set_system("max_connection", 200)) != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Failed to set system parameter 'max_connection'. (Error %u)\n", err);
        return 1;
    }
    err = mv::connection(*regions, regions);
    mv::set_system("max_connection", saved);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Connection failed. (Error %u)\n", err);
        return 1;
    }
    return 0;
}

// Keeps the candidates whose height, width and area lie within the active
// ranges (factors of the expected character size).
int selectBySize(const CDtc_Ocr2& d, mv::Object* regions)
{
    mv::Tuple features, mins, maxs;
    if (d.m_bHeightSelectActive) {
        features.append(mv::TupleValue("height"));
        mins.append(mv::TupleValue(d.m_fHeightSelectFactorMin * d.m_lCharHeight));
        maxs.append(mv::TupleValue(d.m_fHeightSelectFactorMax * d.m_lCharHeight));
    }
    if (d.m_bWidthSelectActive) {
        features.append(mv::TupleValue("width"));
        mins.append(mv::TupleValue(d.m_fWidthSelectFactorMin * d.m_lCharWidth));
        maxs.append(mv::TupleValue(d.m_fWidthSelectFactorMax * d.m_lCharWidth));
    }
    if (d.m_bAreaSelectActive) {
        features.append(mv::TupleValue("area"));
        mins.append(mv::TupleValue(static_cast<double>(d.m_fAreaSelectFactorMin) * d.m_lCharHeight * d.m_lCharWidth));
        maxs.append(mv::TupleValue(static_cast<double>(d.m_fAreaSelectFactorMax) * d.m_lCharHeight * d.m_lCharWidth));
    }
    mv::Herror err = mv::H_MSG_TRUE;
    if (features.Length() > 0 &&
        (err = mv::select_shape(*regions, regions, features, "and", mins, maxs)) != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Selecting shape failed. (Error %u)\n", err);
        return 1;
    }
    return 0;
}

// The pixels on the border of the work image's domain.
mv::Object domainBorder(const mv::Object& work)
{
    mv::Object domain, border;
    mv::Tuple rows, cols;
    mv::get_domain(work, &domain);
    mv::get_region_contour(domain, &rows, &cols);
    mv::gen_region_points(&border, rows, cols);
    return border;
}

// Drops the candidates with a pixel on the border of the work image's domain.
void dropBorderCharacters(const mv::Object& work, mv::Object* regions)
{
    mv::select_shape_proto(*regions, domainBorder(work), regions, "overlaps_abs", 0, 0);
}

// The ground the region cuts (a dark margin, a label's printed band, the
// background beside a label) is no text, even where characters cut by the
// border are kept: a component on the border that is taller or wider than
// several characters is dropped before partitioning could cut it into
// character-sized pieces.
int dropBorderGround(const CDtc_Ocr2& d, const mv::Object& work, mv::Object* regions)
{
    mv::Object cut, ground;
    mv::Herror err = mv::select_shape_proto(*regions, domainBorder(work), &cut, "overlaps_abs", 1, 1e12);
    mv::Tuple features, mins, maxs;
    features.append(mv::TupleValue("height"));
    features.append(mv::TupleValue("width"));
    mins.append(mv::TupleValue(std::floor(2.5 * d.m_lCharHeight) + 1));
    mins.append(mv::TupleValue(std::floor(3.0 * d.m_lCharWidth) + 1));
    maxs.append(mv::TupleValue(1e12));
    maxs.append(mv::TupleValue(1e12));
    if (err == mv::H_MSG_TRUE)
        err = mv::select_shape(cut, &ground, features, "or", mins, maxs);
    // Components do not overlap: whatever shares no pixel with the ground stays.
    if (err == mv::H_MSG_TRUE)
        err = mv::select_shape_proto(*regions, ground, regions, "overlaps_abs", 0, 0);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Selecting shape failed. (Error %u)\n", err);
        return 1;
    }
    return 0;
}

// The character candidates the thresholded parts of a character leave once
// cut, intersected and selected.
int shapeCandidates(const CDtc_Ocr2& d, const mv::Object& ink, mv::Object* regions)
{
    mv::Herror err = mv::H_MSG_TRUE;
    if (d.m_bPartitioningActive &&
        (err = mv::partition_dynamic(*regions, regions, d.m_lCharWidth, d.m_fPartitioningPercent)) != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Partitioning of blobs failed. (Error %u)\n", err);
        return 1;
    }
    if (d.m_bIntersectionActive && (err = mv::intersection(*regions, ink, regions)) != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Intersection failed. (Error %u)\n", err);
        return 1;
    }
    return selectBySize(d, regions);
}

int segmentByThreshold(const CDtc_Ocr2& d, const CImage* image, const CRoi_Rectangle& moved, const mv::Object& work,
                       mv::Object* chars)
{
    unsigned char lo = 0, hi = 0;
    if (inkInterval(d, image, moved, &lo, &hi) != 0)
        return 1;
    mv::Object ink, regions;
    mv::Herror err = mv::threshold(work, &ink, lo, hi);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Thresholding failed. (Error %u)\n", err);
        return 1;
    }
    regions = ink;
    if (d.m_bMorphologyActive && d.m_lMorphologySize > 0 && closeCharacterGaps(d.m_lMorphologySize, &regions) != 0)
        return 1;
    if (connectRegions(&regions) != 0)
        return 1;
    // Codes in the region are no text: neither cut into pieces nor read.
    if ((err = mv::select_text_regions(regions, &regions)) != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Selecting text regions failed. (Error %u)\n", err);
        return 1;
    }
    if (dropBorderGround(d, work, &regions) != 0)
        return 1;
    if (shapeCandidates(d, ink, &regions) != 0)
        return 1;
    if (d.m_bNoBorderCharActive)
        dropBorderCharacters(work, &regions);
    if ((err = mv::sort_region(regions, chars, "character", "true", "row")) != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Sorting failed. (Error %u)\n", err);
        return 1;
    }
    return 0;
}

// The search region in work-image coordinates: its centre, axis and half
// sizes, and what maps work points into the input image.
struct RegionFrame {
    double row0, col0, cosA, sinA, halfU, halfV;
    bool rectified;
    const mv::Tuple* fromRoi;
    // Along (u) and across (v) the region from its centre.
    double u(double r, double c) const { return (c - col0) * cosA - (r - row0) * sinA; }
    double v(double r, double c) const { return (c - col0) * sinA + (r - row0) * cosA; }
    bool inside(double r, double c) const { return std::fabs(u(r, c)) <= halfU && std::fabs(v(r, c)) <= halfV; }
};

bool regionFrame(const CDtc_Ocr2& d, const CRoi_Rectangle& moved, const WorkImage& w, RegionFrame* f)
{
    f->rectified = d.m_eTextOrientation == OCR_ORIENTATION_HORIZONTAL_IN_ROI;
    f->fromRoi = &w.fromRoi;
    double angle = moved.GetAngle();
    f->row0 = moved.GetCenterRow();
    f->col0 = moved.GetCenterCol();
    f->halfU = moved.GetHalfWidth();
    f->halfV = moved.GetHalfHeight();
    if (f->rectified) {
        mv::Tuple width, height;
        if (mv::get_image_size(w.work, &width, &height) != mv::H_MSG_TRUE)
            return false;
        f->halfU = f->col0 = (width.D(0) - 1) / 2.0;
        f->halfV = f->row0 = (height.D(0) - 1) / 2.0;
        angle = 0.0;
    }
    f->cosA = std::cos(angle);
    f->sinA = std::sin(angle);
    return true;
}

// The search region's frame and the border pixels of the work image's domain.
struct RegionEdge {
    RegionFrame frame;
    mv::Object border;
};

// The mean grey of the input image at work-image points (nearest pixel; points
// outside the image left out), or -1 without any.
double meanGrey(const CImage* image, const RegionFrame& f, const std::vector<double>& rows,
                const std::vector<double>& cols, std::vector<int>* each = nullptr)
{
    // The rectified region's map into the image, applied point by point: a
    // tuple of the points cost more than the looking up.
    double a[6] = {1, 0, 0, 0, 1, 0};
    if (f.rectified && !rows.empty()) {
        const mv::Tuple& m = *f.fromRoi;
        const bool projective = m.Length() == 9 && (std::fabs(m.D(6)) > 1e-12 || std::fabs(m.D(7)) > 1e-12 ||
                                                     std::fabs(m.D(8) - 1.0) > 1e-12);
        if ((m.Length() != 6 && m.Length() != 9) || !m.allNumbers() || projective)
            return -1.0;
        for (std::size_t i = 0; i < 6; ++i)
            a[i] = m.D(i);
    }
    double sum = 0;
    int n = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double r = f.rectified ? a[0] * rows[i] + a[1] * cols[i] + a[2] : rows[i];
        const double c = f.rectified ? a[3] * rows[i] + a[4] * cols[i] + a[5] : cols[i];
        const long y = std::lround(r), x = std::lround(c);
        int g = -1;
        if (y >= 0 && x >= 0 && y < image->m_nRows && x < image->m_nCols) {
            g = image->m_pPlane[0][static_cast<std::size_t>(y) * static_cast<std::size_t>(image->m_nCols) +
                                   static_cast<std::size_t>(x)];
            sum += g;
            ++n;
        }
        if (each)
            each->push_back(g);
    }
    return n > 0 ? sum / n : -1.0;
}

// The piece's grey (ink) and that of the rest of its box inside the region (ground).
void inkAndGround(const CImage* image, const RegionFrame& f, const mv::Tuple& rows, const mv::Tuple& cols,
                  double* ink, double* ground)
{
    int r0 = INT_MAX, c0 = INT_MAX, r1 = INT_MIN, c1 = INT_MIN;
    std::vector<double> inkRows, inkCols, groundRows, groundCols;
    for (std::size_t i = 0; i < rows.Length(); ++i) {
        inkRows.push_back(rows.D(i));
        inkCols.push_back(cols.D(i));
        r0 = std::min(r0, static_cast<int>(rows.I(i)));
        r1 = std::max(r1, static_cast<int>(rows.I(i)));
        c0 = std::min(c0, static_cast<int>(cols.I(i)));
        c1 = std::max(c1, static_cast<int>(cols.I(i)));
    }
    *ink = meanGrey(image, f, inkRows, inkCols);
    *ground = -1.0;
    if (inkRows.empty())
        return;
    const int margin = 2, boxCols = c1 - c0 + 1 + 2 * margin;
    std::vector<char> inPiece(static_cast<std::size_t>(r1 - r0 + 1 + 2 * margin) * static_cast<std::size_t>(boxCols), 0);
    auto at = [&](int r, int c) {
        return static_cast<std::size_t>(r - r0 + margin) * static_cast<std::size_t>(boxCols) +
               static_cast<std::size_t>(c - c0 + margin);
    };
    for (std::size_t i = 0; i < rows.Length(); ++i)
        inPiece[at(static_cast<int>(rows.I(i)), static_cast<int>(cols.I(i)))] = 1;
    for (int r = r0 - margin; r <= r1 + margin; ++r)
        for (int c = c0 - margin; c <= c1 + margin; ++c)
            if (!inPiece[at(r, c)] && f.inside(r, c)) {
                groundRows.push_back(r);
                groundCols.push_back(c);
            }
    *ground = meanGrey(image, f, groundRows, groundCols);
}

// The sides of the search region (a bit each) past which a piece that
// touches two sides or more goes on: most of its pixels on that side see ink,
// not ground, just beyond the region.
int inkBeyondSides(const CImage* image, const RegionFrame& f, const mv::Object& border, const mv::Object& one,
                   unsigned* beyondSides)
{
    *beyondSides = 0;
    const double beyond = 2.0;
    // Outward steps (row, column) of the sides left, right, top and bottom.
    const double outward[4][2] = {{f.sinA, -f.cosA}, {-f.sinA, f.cosA}, {-f.cosA, -f.sinA}, {f.cosA, f.sinA}};
    mv::Object contact;
    mv::Tuple rows, cols;
    if (mv::intersection(one, border, &contact) != mv::H_MSG_TRUE ||
        mv::get_region_points(contact, &rows, &cols) != mv::H_MSG_TRUE)
        return 1;
    // Each contact pixel's side (the nearest) and the point just beyond it.
    std::vector<double> probeRows, probeCols;
    std::vector<int> side;
    unsigned sides = 0;
    for (std::size_t i = 0; i < rows.Length(); ++i) {
        const double u = f.u(rows.D(i), cols.D(i)), v = f.v(rows.D(i), cols.D(i));
        const int s = f.halfU - std::fabs(u) <= f.halfV - std::fabs(v) ? (u < 0 ? 0 : 1) : (v < 0 ? 2 : 3);
        sides |= 1u << s;
        side.push_back(s);
        probeRows.push_back(rows.D(i) + beyond * outward[s][0]);
        probeCols.push_back(cols.D(i) + beyond * outward[s][1]);
    }
    if ((sides & (sides - 1)) == 0)
        return 0;
    mv::Tuple pr, pc;
    if (mv::get_region_points(one, &pr, &pc) != mv::H_MSG_TRUE)
        return 1;
    double ink = -1.0, ground = -1.0;
    inkAndGround(image, f, pr, pc, &ink, &ground);
    std::vector<int> probes;
    meanGrey(image, f, probeRows, probeCols, &probes);
    int seen[4] = {0, 0, 0, 0}, inkBeyond[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < probes.size(); ++i) {
        ++seen[side[i]];
        inkBeyond[side[i]] += probes[i] >= 0 && ink >= 0 && ground >= 0 &&
                              std::fabs(probes[i] - ink) < std::fabs(probes[i] - ground);
    }
    for (int s = 0; s < 4; ++s)
        if (seen[s] > 0 && 2 * inkBeyond[s] > seen[s])
            *beyondSides |= 1u << s;
    return 0;
}

int countSides(unsigned sides)
{
    int n = 0;
    for (; sides != 0; sides &= sides - 1)
        ++n;
    return n;
}

// How far (pixels) a piece's ink goes on past the search region's edge: the
// ink outside the region that joins the piece where it comes within `near`
// pixels of the edge, followed up to `reach` pixels beyond it. A segmented
// piece may stop a pixel or two short of the edge while the stroke runs on
// over it, so the strip of that width inside the edge is followed too. Ink
// is what differs from the ground by more than a third of the piece's
// contrast: glare across a bar just past the edge halves its contrast there
// (a guard bar so split read as a 1 before the digits and passed).
int inkDepthBeyond(const CImage* image, const RegionFrame& f, const mv::Object& one, int near, int reach,
                   double* depth)
{
    *depth = 0.0;
    mv::Tuple pr, pc;
    if (mv::get_region_points(one, &pr, &pc) != mv::H_MSG_TRUE)
        return 1;
    // Past the edge (positive) or inside it (negative).
    auto beyondEdge = [&f](double r, double c) {
        return std::max(std::fabs(f.u(r, c)) - f.halfU, std::fabs(f.v(r, c)) - f.halfV);
    };
    mv::Tuple rows, cols;
    for (std::size_t i = 0; i < pr.Length(); ++i)
        if (beyondEdge(pr.D(i), pc.D(i)) >= -near - 0.5) {
            rows.append(pr[i]);
            cols.append(pc[i]);
        }
    if (rows.Length() == 0)
        return 0;
    double ink = -1.0, ground = -1.0;
    inkAndGround(image, f, pr, pc, &ink, &ground);
    if (ink < 0 || ground < 0)
        return 0;
    // The cells past the edge or in the strip inside it around the contact pixels.
    int r0 = INT_MAX, c0 = INT_MAX, r1 = INT_MIN, c1 = INT_MIN;
    for (std::size_t i = 0; i < rows.Length(); ++i) {
        r0 = std::min(r0, static_cast<int>(rows.I(i)));
        r1 = std::max(r1, static_cast<int>(rows.I(i)));
        c0 = std::min(c0, static_cast<int>(cols.I(i)));
        c1 = std::max(c1, static_cast<int>(cols.I(i)));
    }
    const int margin = reach + 1;
    r0 -= margin;
    c0 -= margin;
    r1 += margin;
    c1 += margin;
    const int width = c1 - c0 + 1;
    const std::size_t cells = static_cast<std::size_t>(r1 - r0 + 1) * static_cast<std::size_t>(width);
    std::vector<double> outRows, outCols;
    std::vector<int> index(cells, -1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (beyondEdge(r, c) >= -near - 0.5) {
                index[static_cast<std::size_t>(r - r0) * static_cast<std::size_t>(width) + static_cast<std::size_t>(c - c0)] =
                    static_cast<int>(outRows.size());
                outRows.push_back(r);
                outCols.push_back(c);
            }
    std::vector<int> grey;
    meanGrey(image, f, outRows, outCols, &grey);
    auto cellAt = [&](int r, int c) {
        if (r < r0 || r > r1 || c < c0 || c > c1)
            return -1;
        return index[static_cast<std::size_t>(r - r0) * static_cast<std::size_t>(width) + static_cast<std::size_t>(c - c0)];
    };
    auto isInk = [&](int k) {
        return k >= 0 && grey[static_cast<std::size_t>(k)] >= 0 &&
               3.0 * std::fabs(grey[static_cast<std::size_t>(k)] - ground) > std::fabs(ink - ground);
    };
    // From the contact pixels through ink in the strip and past the edge.
    std::vector<char> seen(outRows.size(), 0);
    std::vector<int> todo;
    auto visit = [&](int r, int c) {
        const int k = cellAt(r, c);
        if (k >= 0 && !seen[static_cast<std::size_t>(k)] && isInk(k)) {
            seen[static_cast<std::size_t>(k)] = 1;
            todo.push_back(k);
        }
    };
    for (std::size_t i = 0; i < rows.Length(); ++i)
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                visit(static_cast<int>(rows.I(i)) + dr, static_cast<int>(cols.I(i)) + dc);
    while (!todo.empty()) {
        const int k = todo.back();
        todo.pop_back();
        const double r = outRows[static_cast<std::size_t>(k)], c = outCols[static_cast<std::size_t>(k)];
        const double beyond = beyondEdge(r, c);
        *depth = std::max(*depth, beyond);
        if (beyond >= reach)
            continue;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                visit(static_cast<int>(r) + dr, static_cast<int>(c) + dc);
    }
    return 0;
}

// A piece whose ink goes on past the search region's border on two of its
// sides runs through the region: a line (a label's border, a frame, an edge)
// or the ground beside it, whose shape is the region's cut, not a glyph; a
// line piece classifies as an I, a 1 or a 0 at high confidence. A character
// lies inside the region or is cut on one side; one that a tight region's
// border grazes ends there, with ground beyond.
int dropPiecesThroughRegion(const CImage* image, const RegionEdge& edge, mv::Object* chars)
{
    mv::Object kept;
    for (const auto& piece : chars->elements()) {
        mv::Object one;
        one.elements().push_back(piece);
        unsigned through = 0;
        if (inkBeyondSides(image, edge.frame, edge.border, one, &through) != 0)
            return 1;
        if (countSides(through) < 2)
            kept.elements().push_back(piece);
    }
    *chars = kept;
    return 0;
}

// Whether the region's edge cuts one of the characters read: its ink goes on
// more than two pixels past the edge (a region that grazes a character's
// anti-aliased rim does not cut it). Half a 0 reads as a T, a code's guard bar
// cut by the region's top as a 1, each at high confidence; such a text is no
// read of what is printed.
int findCutCharacter(const CImage* image, const RegionEdge& edge, const mv::Object& chars, bool* cut)
{
    *cut = false;
    for (const auto& piece : chars.elements()) {
        mv::Object one;
        one.elements().push_back(piece);
        double depth = 0.0;
        if (inkDepthBeyond(image, edge.frame, one, 2, 3, &depth) != 0)
            return 1;
        if (depth > 2.5) {
            *cut = true;
            return 0;
        }
    }
    return 0;
}

// Ink the region's edge cuts, followed on a lattice of cells a pixel apart:
// step s along the edge, step t across it (t = `inside` just inside the
// edge, smaller inward, larger beyond). `place` maps (s, t) to work-image
// coordinates.
struct EdgeLattice {
    int along, inside, across; // cells along; cells inward of the edge, and in all across
    std::vector<int> grey;     // -1 outside the image
    std::vector<char> read;    // a pixel of a character read
    std::size_t cell(int s, int t) const
    {
        return static_cast<std::size_t>(s) * static_cast<std::size_t>(across) + static_cast<std::size_t>(t);
    }
};

template <class Place>
EdgeLattice edgeLattice(const CImage* image, const RegionFrame& f, const std::vector<std::pair<long, long>>& read,
                        int along, int inside, int across, Place place)
{
    EdgeLattice l{along, inside, across, {}, {}};
    std::vector<double> rows, cols;
    for (int s = 0; s < along; ++s)
        for (int t = 0; t < across; ++t) {
            double r = 0, c = 0;
            place(s, t - inside, &r, &c);
            rows.push_back(r);
            cols.push_back(c);
            const std::pair<long, long> pixel(std::lround(r), std::lround(c));
            l.read.push_back(std::binary_search(read.begin(), read.end(), pixel));
        }
    meanGrey(image, f, rows, cols, &l.grey);
    return l;
}

// One piece of unread ink through the lattice: from the ink just inside the
// edge at s0, how far it goes inward and beyond, and its extent along.
struct EdgePiece {
    int inward = 0, beyond = 0, first = 0, last = 0;
    bool read = false;
};

template <class IsInk>
EdgePiece followEdgePiece(const EdgeLattice& l, int s0, std::vector<char>* seen, IsInk isInk)
{
    EdgePiece p;
    p.first = p.last = s0;
    std::vector<std::pair<int, int>> todo{{s0, l.inside}};
    (*seen)[l.cell(s0, l.inside)] = 1;
    while (!todo.empty()) {
        const auto [s, t] = todo.back();
        todo.pop_back();
        p.inward = std::max(p.inward, l.inside - t);
        p.beyond = std::max(p.beyond, t - l.inside);
        p.first = std::min(p.first, s);
        p.last = std::max(p.last, s);
        p.read = p.read || l.read[l.cell(s, t)];
        for (int ds = -1; ds <= 1; ++ds)
            for (int dt = -1; dt <= 1; ++dt) {
                const int ns = s + ds, nt = t + dt;
                if (ns < 0 || ns >= l.along || nt < 0 || nt >= l.across || (*seen)[l.cell(ns, nt)] ||
                    !isInk(l.cell(ns, nt)))
                    continue;
                (*seen)[l.cell(ns, nt)] = 1;
                todo.emplace_back(ns, nt);
            }
    }
    return p;
}

// Whether the region's edge cuts a character that was left unread: a sliver
// of it inside the region is too small to segment, or a character that lost
// a few pixels to the edge no longer classifies, so the text reads short and
// whole ("5O" where "500" is printed, "17" of a date whose other digits a
// leaning region cut). Such a character is ink of the characters' grey, apart
// from the characters read, that lies more than two pixels inside the edge
// and goes on beyond it: at either end across the rows of the characters read
// there (give or take a quarter of their height), on the long sides where
// the characters read come up to the side too, ending within a character
// height beyond and no wider than two.
// Ground, a margin, a border line or a code's bars run on past those bounds
// and are no character; an edge that only touches the rim of a character
// outside does not cut it.
int findUnreadCutCharacter(const CImage* image, const RegionFrame& f, const mv::Object& chars, bool* cut)
{
    *cut = false;
    // Each character's extent along (u) and across (v) the region.
    struct Extent {
        double u0, u1, v0, v1;
    };
    std::vector<Extent> extents;
    mv::Tuple rows, cols;
    for (const auto& piece : chars.elements()) {
        mv::Object one;
        one.elements().push_back(piece);
        mv::Tuple r, c;
        if (mv::get_region_points(one, &r, &c) != mv::H_MSG_TRUE)
            return 1;
        Extent e{1e300, -1e300, 1e300, -1e300};
        for (std::size_t i = 0; i < r.Length(); ++i) {
            const double u = f.u(r.D(i), c.D(i)), v = f.v(r.D(i), c.D(i));
            e.u0 = std::min(e.u0, u);
            e.u1 = std::max(e.u1, u);
            e.v0 = std::min(e.v0, v);
            e.v1 = std::max(e.v1, v);
            rows.append(r[i]);
            cols.append(c[i]);
        }
        if (r.Length() > 0)
            extents.push_back(e);
    }
    if (extents.empty())
        return 0;
    double ink = -1.0, ground = -1.0;
    inkAndGround(image, f, rows, cols, &ink, &ground);
    if (ink < 0 || ground < 0)
        return 0;
    std::vector<std::pair<long, long>> read; // the pixels of the characters read, sorted
    for (std::size_t i = 0; i < rows.Length(); ++i)
        read.emplace_back(rows.I(i), cols.I(i));
    std::sort(read.begin(), read.end());
    std::vector<double> heights;
    for (const Extent& e : extents)
        heights.push_back(e.v1 - e.v0);
    std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2), heights.end());
    const double height = std::max(heights[heights.size() / 2], 1.0);
    const auto isInkIn = [&](const EdgeLattice& l) {
        return [&l, ink, ground](std::size_t k) {
            const int g = l.grey[k];
            return g >= 0 && std::fabs(g - ink) < std::fabs(g - ground);
        };
    };
    // A point at u along and v across the region in work-image coordinates.
    const auto at = [&f](double u, double v, double* r, double* c) {
        *r = f.row0 - u * f.sinA + v * f.cosA;
        *c = f.col0 + u * f.cosA + v * f.sinA;
    };
    const int inside = 3; // cells inward: the last lies 3.5 pixels inside
    for (const double side : {-1.0, 1.0}) {
        // The ends, across the rows of the characters near each: a line that
        // leans in the region has other rows at its other end.
        const auto endmost = std::max_element(extents.begin(), extents.end(), [side](const Extent& a, const Extent& b) {
            return side * (a.u0 + a.u1) < side * (b.u0 + b.u1);
        });
        double vMin = 1e300, vMax = -1e300;
        for (const Extent& e : extents)
            if (std::fabs((e.u0 + e.u1) - (endmost->u0 + endmost->u1)) / 2 <= 3 * height) {
                vMin = std::min(vMin, e.v0);
                vMax = std::max(vMax, e.v1);
            }
        const int margin = std::max(3, static_cast<int>(std::lround(0.25 * (vMax - vMin))));
        const int first = static_cast<int>(std::floor(vMin)) - margin;
        const int span = static_cast<int>(std::ceil(vMax)) + margin - first + 1;
        const EdgeLattice end = edgeLattice(image, f, read, span, inside, inside + 4,
                                            [&](int s, int t, double* r, double* c) {
                                                at(side * (f.halfU - 0.5 + t), first + s, r, c);
                                            });
        std::vector<char> seen(end.grey.size(), 0);
        const auto endInk = isInkIn(end);
        for (int s = margin; s < span - margin; ++s) {
            if (seen[end.cell(s, inside)] || !endInk(end.cell(s, inside)))
                continue;
            const EdgePiece p = followEdgePiece(end, s, &seen, endInk);
            if (p.inward == inside && p.beyond == 3 && p.first > 0 && p.last < span - 1 && !p.read) {
                *cut = true;
                return 0;
            }
        }
        // The long sides, along the whole region and a bit past its ends,
        // where characters read come up to them.
        const auto reachesSide = [&](const Extent& e) {
            return side * (side < 0 ? e.v0 : e.v1) >= f.halfV - inside - 1.5;
        };
        if (std::none_of(extents.begin(), extents.end(), reachesSide))
            continue;
        // Followed a character height beyond at most (and no further than
        // 100 pixels, which keeps the lattice small for any region).
        const int reach = static_cast<int>(std::ceil(std::min(height, 100.0)));
        const int wide = static_cast<int>(std::ceil(2 * height));
        const int start = static_cast<int>(std::floor(-f.halfU)) - 3;
        const int length = static_cast<int>(std::ceil(f.halfU)) + 3 - start + 1;
        const EdgeLattice edge = edgeLattice(image, f, read, length, inside, inside + 1 + reach,
                                             [&](int s, int t, double* r, double* c) {
                                                 at(start + s, side * (f.halfV - 0.5 + t), r, c);
                                             });
        std::vector<char> edgeSeen(edge.grey.size(), 0);
        const auto edgeInk = isInkIn(edge);
        for (int s = 3; s < length - 3; ++s) {
            if (edgeSeen[edge.cell(s, inside)] || !edgeInk(edge.cell(s, inside)))
                continue;
            const EdgePiece p = followEdgePiece(edge, s, &edgeSeen, edgeInk);
            if (p.inward < inside || p.beyond < 3 || p.beyond >= reach || p.last - p.first >= wide || p.read)
                continue;
            // Only where the side runs through the line itself: characters
            // read near the piece come up to the side too. A neighbouring
            // line the side cuts lies past a gap and is not the text read.
            const double u = start + (p.first + p.last) / 2.0;
            for (const Extent& e : extents)
                if (std::fabs((e.u0 + e.u1) / 2 - u) <= 3 * height && reachesSide(e)) {
                    *cut = true;
                    return 0;
                }
        }
    }
    return 0;
}

// Light characters on dark ground are inverted: the classifier reads dark ink.
int invertForClassifier(const CDtc_Ocr2& d, mv::Object* work)
{
    const int polarity = d.m_eSegmentation == OCR_SEGMENTATION_TEXT_MODEL ? d.m_lTextModelPolarity : d.m_lPolarity;
    if (polarity != 1)
        return 0;
    mv::Object inverted;
    mv::Herror err = mv::H_MSG_TRUE;
    if ((err = mv::invert_image(*work, &inverted)) != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Inverting image failed! (Error %u)\n", err);
        return 1;
    }
    *work = inverted;
    return 0;
}

// The classified text before it becomes the result.
struct Word {
    std::string text;
    std::vector<double> confidence;
    double score = 0.0;
};

int classifyMlp(const CDtc_Ocr2& d, const mv::Object& chars, const mv::Object& work, Word* word)
{
    const char* expression = d.m_bCompareString && d.m_pszReferenceString ? d.m_pszReferenceString : ".*";
    mv::Tuple classes, conf, w, s;
    const mv::Herror err = mv::do_ocr_word_mlp(chars, work, mv::Tuple(d.m_hClassifier), expression,
                                               d.m_lNumAlternatives, d.m_lNumCorrections, &classes, &conf, &w, &s);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Classifying characters failed. (Error %u)\n", err);
        return 1;
    }
    word->text = w.S(0);
    word->score = s.D(0);
    for (std::size_t i = 0; i < conf.Length(); ++i)
        word->confidence.push_back(conf.D(i));
    // A reference's expression already chose among the alternatives.
    if (std::strcmp(expression, ".*") == 0)
        ReconsiderLookAlikes(d.m_hClassifier, chars, work, &word->text, &word->confidence);
    return 0;
}

// One character at a time; the text ends at the first character without a class.
int classifyKnn(const CDtc_Ocr2& d, const mv::Object& chars, const mv::Object& work, int numChars, Word* word)
{
    LogMessage(2, "Warning: Classifier KNN does not take into account parameters ReferenceString, "
                  "NumAlternatives and NumCorrections!\n");
    for (int k = 1; k <= numChars; ++k) {
        mv::Object one;
        mv::copy_obj(chars, &one, k, 1);
        mv::Tuple classes, conf;
        const mv::Herror err = mv::do_ocr_single_class_knn(one, work, mv::Tuple(d.m_hClassifier), d.m_lNumClasses,
                                                           d.m_lNumClasses, &classes, &conf);
        if (err != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Classifying characters failed. (Error %u)\n", err);
            return 1;
        }
        char c = '\0';
        double cf = -1.0;
        if (classes.Length() >= 2) {
            c = classes.S(0).empty() ? '\0' : classes.S(0)[0];
            cf = conf.D(0) - conf.D(1);
        } else if (classes.Length() == 1) {
            c = classes.S(0).empty() ? '\0' : classes.S(0)[0];
            cf = conf.D(0);
        }
        if (c == '\0')
            break;
        word->text.push_back(c);
        word->confidence.push_back(cf);
    }
    // No score from k-NN: a reference comparison cannot succeed.
    word->score = 0.0;
    return 0;
}

// Regions the classifier takes for no character (code modules, specks,
// edges) are no text: they neither read nor count. The rest are read.
int classifyCharacters(const CDtc_Ocr2& d, const mv::Object& work, mv::Object* chars, int* numChars, Word* word)
{
    mv::Object characters;
    mv::Herror err = mv::H_MSG_TRUE;
    if ((err = mv::select_ocr_characters(*chars, work, mv::Tuple(d.m_hClassifier), &characters)) != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Classifying characters failed. (Error %u)\n", err);
        return 1;
    }
    *chars = characters;
    mv::Tuple count;
    mv::count_obj(*chars, &count);
    *numChars = static_cast<int>(count.I(0));
    if (*numChars <= 0)
        return 0;
    return d.m_eClassifier == OCR_CLASSIFIER_MLP ? classifyMlp(d, *chars, work, word)
                                                 : classifyKnn(d, *chars, work, *numChars, word);
}

// The characters in image coordinates.
int charactersInImage(const CDtc_Ocr2& d, const mv::Object& chars, int numChars, const mv::Tuple& fromRoi,
                      mv::Object* imageChars)
{
    *imageChars = chars;
    mv::Herror err = mv::H_MSG_TRUE;
    if (d.m_eTextOrientation == OCR_ORIENTATION_HORIZONTAL_IN_ROI && numChars > 0 &&
        (err = mv::affine_trans_region(chars, imageChars, fromRoi, "true")) != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Transforming regions failed. (Error %u)\n", err);
        return 1;
    }
    return 0;
}

// The smallest rotated rectangle around all characters, its width along the
// reading direction (`reading`, radians): a short text is often taller than
// wide, and its angle is still the line's, not a quarter turn off it.
void textRectangle(CDtc_Ocr2& d, const mv::Object& imageChars, double reading)
{
    mv::Object all;
    mv::Tuple row, col, phi, l1, l2;
    if (mv::union1(imageChars, &all) != mv::H_MSG_TRUE ||
        mv::smallest_rectangle2(all, &row, &col, &phi, &l1, &l2) != mv::H_MSG_TRUE)
        return;
    double angle = phi.D(0), along = l1.D(0), across = l2.D(0);
    // The rectangle's axis nearest the reading direction: turned by quarter turns
    // to within an eighth turn of it.
    const double off = std::remainder(angle - reading, M_PI / 2);
    if (std::lround((angle - reading - off) / (M_PI / 2)) % 2 != 0)
        std::swap(along, across);
    angle = reading + off;
    d.m_ResultRoi.m_dCenterRow = row.D(0);
    d.m_ResultRoi.m_dCenterCol = col.D(0);
    d.m_ResultRoi.m_dHalfWidth = along;
    d.m_ResultRoi.m_dHalfHeight = across;
    d.m_ResultRoi.m_dAngle = angle + 0.0; // no "-0.0"
}

// The text, its confidences and rectangle, the comparison with the reference
// and the quality check.
void storeText(CDtc_Ocr2& d, Word* word, const mv::Object& imageChars, double reading)
{
    // A class name may not smuggle a NUL into the text.
    word->text.resize(std::min(word->text.size(), word->text.find('\0')));
    int length = static_cast<int>(word->text.size());
    if (length <= 0)
        return;
    if (length > d.m_lMaxLengthDecodedString) {
        length = std::max(0, d.m_lMaxLengthDecodedString);
        d.m_bStringTruncated = true;
    }
    std::memcpy(d.m_pszDecodedString, word->text.data(), static_cast<std::size_t>(length));
    const std::vector<double>& confidence = word->confidence;
    for (int i = 0; i < length; ++i)
        d.m_pdConfidence[i] =
            (i < static_cast<int>(confidence.size()) ? confidence[static_cast<std::size_t>(i)] : 0.0) * 100.0;
    d.m_pszDecodedString[length] = '\0';
    d.m_lStringLength = length;
    textRectangle(d, imageChars, reading);
    if (d.m_bCompareString) {
        d.m_dStringComparison = word->score * 100.0;
        d.m_bStringComparison = d.m_dStringComparison >= d.m_dResultMin;
    }
    // The score is the similarity when a reference judges the text, else the
    // confidence of the least sure character.
    if (d.ReferenceJudges())
        d.m_dResult = d.m_dStringComparison;
    else if (length > 0)
        d.m_dResult = *std::min_element(d.m_pdConfidence, d.m_pdConfidence + length);
    d.m_bQualityCheck = true;
    for (int i = 0; i < length; ++i)
        if (d.m_pdConfidence[i] < d.m_dQualityThresholdMin) {
            d.m_bQualityCheck = false;
            // A NUL would cut the text short; the replacement is always printable.
            if (d.m_bQualityDefaultCharActive)
                d.m_pszDecodedString[i] = d.m_cQualityDefaultChar ? d.m_cQualityDefaultChar : '*';
        }
}

void decidePass(CDtc_Ocr2& d)
{
    d.m_bResultValid = true;
    if (d.m_dResult < 0.0)
        d.m_dResult = 0.0;
    d.m_bPass = d.m_lStringLength > 0;
    if (d.m_bCompareString && !d.m_bStringComparison)
        d.m_bPass = false;
    if (d.QualityDecides() && !d.m_bQualityCheck)
        d.m_bPass = false;
    if (d.m_bCharacterCut)
        d.m_bPass = false;
}

// Paints character k as k mod 255 + 1 into the label image and records its
// top and left pixel; false when a pixel lies outside the label image.
bool paintCharacter(CDtc_Ocr2& d, const mv::Object& imageChars, int k)
{
    mv::Object one;
    mv::copy_obj(imageChars, &one, k + 1, 1);
    mv::Tuple rows, cols;
    if (mv::get_region_points(one, &rows, &cols) != mv::H_MSG_TRUE)
        return true;
    CImage& label = *d.m_pOverlayImage;
    bool inside = true;
    int minRow = -1, minCol = -1;
    for (std::size_t i = 0; i < rows.Length(); ++i) {
        const int y = static_cast<int>(rows.I(i)) - d.m_lOverlayRow, x = static_cast<int>(cols.I(i)) - d.m_lOverlayCol;
        if (y < 0 || x < 0 || y >= label.m_nRows || x >= label.m_nCols) {
            inside = false;
            continue;
        }
        label.m_pPlane[0][static_cast<std::size_t>(y) * label.m_nCols + x] = static_cast<unsigned char>(k % 255 + 1);
        minRow = minRow < 0 ? y : std::min(minRow, y);
        minCol = minCol < 0 ? x : std::min(minCol, x);
    }
    d.m_plCharRow[k] = minRow;
    d.m_plCharCol[k] = minCol;
    return inside;
}

// The label image of the characters over the bounding box of the moved search region.
int drawLabelImage(CDtc_Ocr2& d, const CImage* image, const CRoi_Rectangle& moved, const mv::Object& imageChars,
                   int numChars)
{
    double rmin, rmax, cmin, cmax;
    moved.GetBoundingBox(&rmin, &rmax, &cmin, &cmax);
    auto limit = [](double v, int n) { return std::clamp(static_cast<int>(v), 0, std::max(n - 1, 0)); };
    const int r1 = limit(std::ceil(rmax), image->m_nRows), c1 = limit(std::ceil(cmax), image->m_nCols);
    const int r0 = std::min(limit(std::floor(rmin), image->m_nRows), r1);
    const int c0 = std::min(limit(std::floor(cmin), image->m_nCols), c1);
    if (d.CreateOverlayImage(r1 - r0 + 1, c1 - c0 + 1) != 0)
        return 1;
    d.m_lOverlayRow = r0;
    d.m_lOverlayCol = c0;
    if (numChars < d.m_lStringLength) {
        LogMessage(1, "Error: Number of regions smaller than string length.\n");
        return 1;
    }
    bool outside = false;
    for (int k = 0; k < d.m_lStringLength; ++k)
        outside = !paintCharacter(d, imageChars, k) || outside;
    if (outside)
        LogMessage(2, "Warning: Overlay out of image!\n");
    return 0;
}

} // namespace

int CDtc_Ocr2::Read(CImage* image, const CTransformation* pose, int timeLimitMs, TimerData* timer)
{
    if (checkReadInput(*this, image) != 0)
        return 1;
    CRoi_Rectangle moved;
    moved.Assign(m_ppRoi[0], false);
    const CTransformation identity;
    moved.Transform(pose ? pose : &identity);
    WorkImage w;
    if (makeWorkImage(*this, image, pose, moved, &w) != 0)
        return 1;
    if (ReaderTimeout(this, timer, timeLimitMs, kTimeoutText) != 0)
        return 4;
    mv::Object chars;
    const int segmented = m_eSegmentation == OCR_SEGMENTATION_TEXT_MODEL
                              ? segmentByTextModel(*this, w.work, &chars)
                              : segmentByThreshold(*this, image, moved, w.work, &chars);
    RegionEdge edge;
    if (segmented != 0 || !regionFrame(*this, moved, w, &edge.frame))
        return 1;
    edge.border = domainBorder(w.work);
    if (dropPiecesThroughRegion(image, edge, &chars) != 0)
        return 1;
    if (ReaderTimeout(this, timer, timeLimitMs, kTimeoutText) != 0)
        return 4;
    if (invertForClassifier(*this, &w.work) != 0)
        return 1;
    int numChars = 0;
    Word word;
    if (classifyCharacters(*this, w.work, &chars, &numChars, &word) != 0 ||
        findCutCharacter(image, edge, chars, &m_bCharacterCut) != 0 ||
        (!m_bCharacterCut && numChars > 0 && findUnreadCutCharacter(image, edge.frame, chars, &m_bCharacterCut) != 0))
        return 1;
    if (ReaderTimeout(this, timer, timeLimitMs, kTimeoutText) != 0)
        return 4;
    mv::Object imageChars;
    if (charactersInImage(*this, chars, numChars, w.fromRoi, &imageChars) != 0)
        return 1;
    // Rows of the work image run along the text: across the image, or along the region.
    storeText(*this, &word, imageChars,
              m_eTextOrientation == OCR_ORIENTATION_HORIZONTAL_IN_ROI ? moved.GetAngle() : 0.0);
    if (ReaderTimeout(this, timer, timeLimitMs, kTimeoutText) != 0)
        return 4;
    decidePass(*this);
    return drawLabelImage(*this, image, moved, imageChars, numChars);
}
