/*
 * Runs the two-search edge detector on synthetic images with known edge columns and compares
 * distances, ray results and messages. The tests choose an arrangement and ray settings, hand over
 * regions with SetRoi, call Execute and then read the members, where index 0 or 1 selects the
 * search. Regions that SetRoi accepts pass to the detector, so they are allocated for it. The last
 * test repeats the ray measurements through MakeCaliperRay, ExtractProjection and
 * Caliper_MeasurePos and compares them with the stored results.
 */
#include "Dtc_Caliper.h"
#include "AuxiliaryImaging.h"
#include "EdgeSearch.h"
#include "SimdDispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

// 100 x 200: dark, bright from column 50 to 99, dark again: edges at 49.5 and 99.5.
std::unique_ptr<CImage> barImage()
{
    std::unique_ptr<CImage> img(new CImage(100, 200, COLOR_SINGLE));
    for (int r = 0; r < 100; ++r)
        for (int c = 0; c < 200; ++c)
            img->m_pPlane[0][r * 200 + c] = (c >= 50 && c < 100) ? 200 : 0;
    return img;
}

// The region is allocated because an accepted SetRoi takes it over. If SetRoi refuses it, or it is
// never handed over, the caller has to delete it.
CRoi_Rectangle* rect(double row, double col, double hh, double hw, double angle = 0)
{
    auto* r = new CRoi_Rectangle(row, col, hh, hw, angle);
    r->m_nPurpose = ROI_PURPOSE_SEARCH;
    return r;
}

std::string out() { return testing::internal::GetCapturedStdout(); }

} // namespace

TEST(Caliper, DistancesInAllArrangements)
{
    auto img = barImage();
    // Distances follow from the edges at 49.5 and 99.5, which are 50 apart. With one region and a
    // distance, the region sits at index 1 and its start stands in for the first edge: 60 - 20 =
    // 40, and 49.5 - 40 = 9.5. The two-region width needs the second region turned by half a turn.
    struct Case
    {
        int type;
        CRoi_Rectangle* r0;
        CRoi_Rectangle* r1;
        double distance;
    } table[] = {
        {CALIPER_ONE_ROI_WIDTH, rect(50, 75, 20, 40), nullptr, 50},
        {CALIPER_ONE_ROI_DISTANCE, nullptr, rect(50, 60, 20, 20), 9.5},
        {CALIPER_TWO_ROI_WIDTH, rect(50, 50, 20, 15), rect(50, 100, 20, 15, kPi), 50},
        {CALIPER_TWO_ROI_DISTANCE, rect(50, 50, 20, 15), rect(50, 100, 20, 15), 50},
    };
    for (const auto& t : table) {
        for (int mode = CALIPER_DISTANCE_MINIMUM; mode <= CALIPER_DISTANCE_MEDIAN; ++mode) {
            for (bool interpolate : {false, true}) {
                CDtc_Caliper c(100, 200);
                c.m_eProbeType = t.type;
                c.m_eDistanceMode = mode;
                c.m_bInterpolation = interpolate;
                if (t.r0) {
                    // A copy is handed over in every pass, since the detector keeps what it
                    // accepts. The table's own regions serve the next mode and are deleted after
                    // the loops.
                    ASSERT_EQ(c.SetRoi(new CRoi_Rectangle(*t.r0), 0), 0);
                }
                if (t.r1) {
                    ASSERT_EQ(c.SetRoi(new CRoi_Rectangle(*t.r1), 1), 0);
                }
                ASSERT_EQ(c.Execute(img.get(), nullptr, 0), 0) << t.type;
                SCOPED_TRACE(testing::Message() << "type " << t.type << " mode " << mode);
                EXPECT_NEAR(c.m_dDistance, t.distance, 0.05);
                EXPECT_TRUE(c.m_bSearchOk[0]);
                EXPECT_TRUE(c.m_bSearchOk[1]);
                // Of the four distances, 9.5 is just below the range and has to fail although both
                // searches succeeded.
                EXPECT_EQ(c.m_bPass, t.distance >= 10) << c.m_dDistance; // default range 10..100
                EXPECT_FALSE(c.m_bValid);
                EXPECT_GT(c.m_dResult, 50);
                // In this arrangement search 0 is the region's start and has one ray, so the count
                // of three does not apply.
                if (t.type != CALIPER_ONE_ROI_DISTANCE) {
                    EXPECT_EQ(c.m_nNumValidRay[0], 3);
                }
                EXPECT_EQ(c.m_nNumValidRay[1], 3);
                // The mean mixes the rays, so no single ray can be named as the winner and -1 is
                // stored; the other modes pick one.
                EXPECT_EQ(c.m_nWinnerRay[0] == -1, mode == CALIPER_DISTANCE_MEAN);
                ASSERT_NE(c.ProbeImage(1), nullptr);
                ASSERT_NE(c.m_pProfile[1], nullptr);
                EXPECT_GT(c.m_nProfileLen[1], 0);
                // the auxiliary point lies on search 0's line, the distance away
                EXPECT_NEAR(c.m_dAuxCol - c.m_dResultCol[0], c.m_dDistance, 1e-9);
            }
        }
        delete t.r0;
        delete t.r1;
    }
}

TEST(Caliper, RotatedPoseAndResultViews)
{
    auto img = barImage();
    CDtc_Caliper c(100, 200);
    c.m_eProbeType = CALIPER_TWO_ROI_DISTANCE;
    c.SetRoi(rect(50, 50, 20, 15), 0);
    c.SetRoi(rect(50, 100, 20, 15), 1);
    // The pose moves the regions three rows down without turning them, so the centre row 50
    // becomes 53 while the columns stay.
    CTransformation shift(3, 0, 0);
    ASSERT_EQ(c.Execute(img.get(), &shift, 0), 0);
    EXPECT_NEAR(c.m_dDistance, 50, 0.05);
    EXPECT_NEAR(c.m_dResultRow[0], 53, 1e-9);
    EXPECT_NEAR(c.m_dResultCol[0], 49.5, 0.05);
    // probe image: 41 x 31, edge between its columns 14 and 15
    ASSERT_NE(c.ProbeImage(0), nullptr);
    EXPECT_EQ(c.m_pProbeImage[0]->m_nRows, 41);
    EXPECT_EQ(c.m_pProbeImage[0]->m_nCols, 31);
    EXPECT_EQ(c.m_pProbeImage[0]->m_pPlane[0][14], 0);
    EXPECT_EQ(c.m_pProbeImage[0]->m_pPlane[0][15], 200);
    // Probe coordinates count from the region's own first pixel. The region starts at image column
    // 50 - 15 = 35, so the edge at 49.5 is at 49.5 - 35 = 14.5; row 20 is the middle of 41 rows.
    EXPECT_NEAR(c.m_dProbeCol[0], 14.5, 0.05);
    EXPECT_EQ(c.m_dProbeRow[0], 20);
    // Three rays share the half height 20, so each takes 20 / 3 and their centres lie two of these
    // apart. The first is at 20 - 2 * 20 / 3, about 6.67.
    EXPECT_NEAR(c.m_dRayHalfHeight[0], 20.0 / 3, 1e-12);
    EXPECT_NEAR(c.m_pRayRow[0][0], 20 - 2 * 20.0 / 3, 1e-9);
    EXPECT_EQ(c.m_pRayFound[0][2], 1);
    EXPECT_NEAR(c.m_pRayCol[0][2], 14.5, 0.05);
    // gradient curve in percent: a step of 200 grey values peaks at 200/255 (the kernel's centre weight is 1)
    int peak = 0;
    for (int j = 0; j < c.m_nProfileLen[0]; ++j)
        peak = std::max(peak, c.m_pProfile[0][j]);
    EXPECT_EQ(peak, 78);
}

TEST(Caliper, WidthArrangementMirrorsSearchOne)
{
    auto img = barImage();
    CDtc_Caliper c(100, 200);
    c.m_eProbeType = CALIPER_TWO_ROI_WIDTH;
    c.SetRoi(rect(50, 50, 20, 15), 0);
    c.SetRoi(rect(50, 100, 20, 15, kPi), 1);
    ASSERT_EQ(c.Execute(img.get(), nullptr, 0), 0);
    // search 1 reads in the same direction as search 0 after the turn by 180 degrees
    ASSERT_NE(c.ProbeImage(1), nullptr);
    // The region covers image columns 85 to 115 and is read from left to right despite its own
    // turn. Probe column 14 is therefore image column 99, the last bright one, and 15 is column
    // 100.
    EXPECT_EQ(c.m_pProbeImage[1]->m_pPlane[0][14], 200);
    EXPECT_EQ(c.m_pProbeImage[1]->m_pPlane[0][15], 0);
    EXPECT_NEAR(c.m_dProbeCol[1], 14.5, 0.05);
}

// The probe view is built after the run from the pixels the run kept: it
// matches sampling the whole image, also for regions cut by the image border
// and after the image is gone.
TEST(Caliper, ProbeImageBuiltOnRequest)
{
    struct Case
    {
        double row, col, hh, hw, angle;
    };
    const Case cases[] = {{50, 60, 20, 30, 0.3}, {50.25, 50.7, 20, 44, -1.1}, {27.5, 150, 19.9, 20, 2.0}};
    for (const Case& t : cases)
        for (bool interpolate : {false, true}) {
            SCOPED_TRACE(testing::Message() << t.angle << " interpolate " << interpolate);
            std::unique_ptr<CImage> img(new CImage(100, 200, COLOR_SINGLE));
            for (int r = 0; r < 100; ++r)
                for (int c = 0; c < 200; ++c)
                    img->m_pPlane[0][r * 200 + c] = static_cast<unsigned char>((r * 37 + c * 11 + r * c) & 0xff);
            CDtc_Caliper c(100, 200);
            c.m_eProbeType = CALIPER_ONE_ROI_DISTANCE;
            c.m_bInterpolation = interpolate;
            c.SetRoi(rect(t.row, t.col, t.hh, t.hw, t.angle), 1);
            testing::internal::CaptureStdout();
            const int result = c.Execute(img.get(), nullptr, 0);
            out();
            // The return code is checked after out() has ended the capture, since a failed ASSERT
            // leaves the test at once and would keep the capture running.
            ASSERT_EQ(result, 0);
            EXPECT_EQ(c.m_pProbeImage[1], nullptr); // nothing built until asked
            int cols = 0, rows = 0;
            GetRoiSize(c.m_ppRoi[1], &cols, &rows);
            CImage direct(rows, cols, COLOR_SINGLE);
            ExtractSubimage(img.get(), interpolate, &direct, t.row, t.col, t.angle);
            // With the image gone, ProbeImage can work only from pixels the run kept. The
            // comparison image has to be sampled before this line.
            img.reset();
            const CImage* probe = c.ProbeImage(1);
            ASSERT_NE(probe, nullptr);
            ASSERT_EQ(probe->m_nRows, rows);
            ASSERT_EQ(probe->m_nCols, cols);
            int differing = 0;
            for (int k = 0; k < rows * cols; ++k)
                differing += std::abs(probe->m_pPlane[0][k] - direct.m_pPlane[0][k]) > 1;
            EXPECT_EQ(differing, 0);
            EXPECT_EQ(c.ProbeImage(1), probe); // built once
            // Resetting drops the cached view, so the pointer fetched above must not be used after
            // this call.
            c.ResetResults();
            EXPECT_EQ(c.ProbeImage(1), nullptr);
        }
}

TEST(Caliper, RaysWithoutEdges)
{
    // an edge only in the upper third of region 1: one valid ray of three
    std::unique_ptr<CImage> img(new CImage(100, 200, COLOR_SINGLE));
    for (int r = 0; r < 100; ++r)
        for (int c = 0; c < 200; ++c)
            img->m_pPlane[0][r * 200 + c] = (c >= 50 && (c < 100 || r < 37)) ? 200 : 0;
    CDtc_Caliper c(100, 200);
    c.m_eProbeType = CALIPER_TWO_ROI_DISTANCE;
    c.m_eDistanceMode = CALIPER_DISTANCE_MEDIAN;
    c.m_nNumRay[1] = 4;
    c.SetRoi(rect(50, 50, 20, 15), 0);
    // The region covers rows 20 to 70, and its four rays are centred near rows 26, 39, 51 and 64.
    // The first ends above row 37, where the columns from 100 on are still bright, so it sees no
    // edge; the other three do.
    c.SetRoi(rect(45, 120, 25, 40), 1);
    ASSERT_EQ(c.Execute(img.get(), nullptr, 0), 0);
    EXPECT_EQ(c.m_nNumValidRay[1], 3);
    EXPECT_EQ(c.m_pRayFound[1][0], 0);

    // no edge at all in search 1
    c.SetRoi(rect(50, 160, 20, 15), 1);
    // Over columns 145 to 175 every row has one constant grey value, so there is no edge along the
    // search. That is a result and not an error: Execute returns 0, and the failure shows in the
    // search flag, the result -1 and the pass flag.
    ASSERT_EQ(c.Execute(img.get(), nullptr, 0), 0);
    EXPECT_FALSE(c.m_bSearchOk[1]);
    EXPECT_EQ(c.m_dResult, -1);
    EXPECT_FALSE(c.m_bPass);
}

// A job file or the probe tab may change a ray count after a run; the result
// views read the ray arrays up to the count, so those must never be shorter.
TEST(Caliper, RayCountChangeKeepsRayArraysInStep)
{
    std::unique_ptr<CImage> img(new CImage(100, 200, COLOR_SINGLE));
    for (int r = 0; r < 100; ++r)
        for (int c = 0; c < 200; ++c)
            img->m_pPlane[0][r * 200 + c] = c >= 100 ? 200 : 0;
    CDtc_Caliper c(100, 200);
    c.m_eProbeType = CALIPER_TWO_ROI_DISTANCE;
    c.SetRoi(rect(50, 90, 20, 15), 0);
    c.SetRoi(rect(45, 110, 25, 40), 1);
    c.SetRayCount(1, 4);
    ASSERT_EQ(c.Execute(img.get(), nullptr, 0), 0);
    ASSERT_EQ(c.m_nNumValidRay[1], 4);

    c.SetRayCount(1, 4); // unchanged: the results stay
    EXPECT_EQ(c.m_nNumValidRay[1], 4);

    // Growing the count from 4 to 40 discards the old rays. Entries 4 to 39 would otherwise be
    // read beyond the end of the earlier arrays.
    c.SetRayCount(1, 40);
    EXPECT_EQ(c.m_nNumValidRay[1], 0);
    ASSERT_NE(c.m_pRayFound[1], nullptr);
    int found = 0;
    // The sum counts departures from the reset state, which is found = 0 and row and column = -1,
    // over the whole new count.
    for (int k = 0; k < c.m_nNumRay[1]; ++k)
        found += c.m_pRayFound[1][k] + (c.m_pRayRow[1][k] != -1) + (c.m_pRayCol[1][k] != -1);
    EXPECT_EQ(found, 0);
    ASSERT_EQ(c.Execute(img.get(), nullptr, 0), 0);
    EXPECT_EQ(c.m_nNumValidRay[1], 40);
}

TEST(Caliper, MedianTakesTheUpperMedian)
{
    // edge column grows by 2 per quarter of the region: rays 0..3 at 50, 52, 54, 56
    std::unique_ptr<CImage> img(new CImage(100, 200, COLOR_SINGLE));
    for (int r = 0; r < 100; ++r)
        for (int c = 0; c < 200; ++c)
            img->m_pPlane[0][r * 200 + c] = c >= 50 + 2 * ((r - 30) / 10) ? 200 : 0;
    CDtc_Caliper c(100, 200);
    c.m_eProbeType = CALIPER_ONE_ROI_DISTANCE;
    c.m_eDistanceMode = CALIPER_DISTANCE_MEDIAN;
    c.m_nNumRay[1] = 4;
    c.m_dSigma[1] = 0;
    // The first ray reads rows 30 to 40, eleven lines, of which row 40 has its edge two columns
    // later. That line alone makes a step of 200 / 11, about 18 grey values or 7 percent, well
    // below 30.
    c.m_dThreshold[1] = 30; // rays sample one row of their neighbours: ignore that faint edge
    c.SetRoi(rect(49.5, 50, 19.5, 20), 1);
    ASSERT_EQ(c.Execute(img.get(), nullptr, 0), 0);
    EXPECT_EQ(c.m_nNumValidRay[1], 4);
    // The ray distances from the start are 19.5, 21.5, 23.5 and 25.5. With four values the upper
    // middle one wins, which is ray 2 with its edge at 53.5.
    EXPECT_EQ(c.m_nWinnerRay[1], 2);
    EXPECT_NEAR(c.m_dResultCol[1], 53.5, 0.05);
    // arrangement 1: search 0 is the region's start with score 100
    EXPECT_EQ(c.m_nNumRay[0], 1);
    EXPECT_EQ(c.m_dSearchScore[0], 100);
    EXPECT_NEAR(c.m_dResultCol[0], 30, 1e-9);
    EXPECT_NEAR(c.m_dDistance, 23.5, 0.05);
}

TEST(Caliper, ErrorPaths)
{
    auto img = barImage();
    struct Case
    {
        const char* message;
        std::function<void(CDtc_Caliper&)> setup;
    } table[] = {
        {"Error: Search ROI 0 not defined!\n", [](CDtc_Caliper& c) { c.m_eProbeType = 3; }},
        {"Error: Search ROI 1 not defined!\n",
         [](CDtc_Caliper& c) { c.m_eProbeType = 3; c.SetRoi(rect(50, 50, 20, 15), 0); }},
        {"Error: Relative orientation of search ROIs invalid!\n",
         [](CDtc_Caliper& c) {
             // The width arrangement needs its two regions facing opposite ways. Both have angle 0
             // here, so the run is refused.
             c.m_eProbeType = 2;
             c.SetRoi(rect(50, 50, 20, 15), 0);
             c.SetRoi(rect(50, 100, 20, 15), 1);
         }},
        {"Error: Search ROI 0 with insufficient height!\n",
         [](CDtc_Caliper& c) { c.SetRoi(rect(50, 50, 0, 15), 0); }},
        {"Error: Search ROI 0 not completely inside image!\n",
         [](CDtc_Caliper& c) { c.SetRoi(rect(50, 50, 20, 60), 0); }},
        {"Error: Search ROI 1 not completely inside image!\n",
         [](CDtc_Caliper& c) {
             c.m_eProbeType = 3;
             c.SetRoi(rect(50, 50, 20, 15), 0);
             // The region would reach row 105, but the image ends at row 99.
             c.SetRoi(rect(85, 100, 20, 15), 1);
         }},
        {"Error: Invalid number of rays for ROI 0!\n",
         [](CDtc_Caliper& c) { c.SetRoi(rect(50, 50, 20, 15), 0); c.m_nNumRay[0] = 0; }},
        {"Error: Invalid number of rays for ROI 1!\n",
         [](CDtc_Caliper& c) { c.SetRoi(rect(50, 50, 20, 15), 0); c.m_nNumRay[1] = 2000000000; }},
        {"Error: Invalid probe type!\n", [](CDtc_Caliper& c) { c.m_eProbeType = 4; }},
        {"Error: Invalid probe type!\n", [](CDtc_Caliper& c) { c.m_eProbeType = -1; }},
        {"Error: Invalid value for edge transition!\n", [](CDtc_Caliper& c) { c.m_nTransition[1] = 3; }},
        {"Error: Image with wrong color type!\n", [](CDtc_Caliper& c) { c.m_eColor = COLOR_RGB; }},
        {"Error: Color model of image not specified!\nError: Image with wrong color type!\n",
         [](CDtc_Caliper& c) { c.m_eColor = COLOR_UNSPECIFIED; }},
    };
    for (const auto& t : table) {
        CDtc_Caliper c(100, 200);
        t.setup(c);
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.Execute(img.get(), nullptr, 0), 1);
        const std::string text = out();
        if (c.m_eColor == COLOR_UNSPECIFIED)
            EXPECT_EQ(text, "Error: Image with wrong color type!\n");
        else
            EXPECT_EQ(text, t.message);
        // A refused run still leaves defined results: a time that is not negative, the result -1
        // and no pass.
        EXPECT_GE(c.m_nExecTime, 0);
        EXPECT_EQ(c.m_dResult, -1);
        EXPECT_FALSE(c.m_bPass);
    }
    // arrangement 0 with more rays asked of search 1 than search 0 has profiles
    CDtc_Caliper c(100, 200);
    c.SetRoi(rect(50, 75, 20, 40), 0);
    c.m_nNumRay[0] = 2;
    // With one region for both edges, search 1 measures on the two profiles of search 0, so two
    // valid rays are expected and not five.
    c.m_nNumRay[1] = 5;
    ASSERT_EQ(c.Execute(img.get(), nullptr, 0), 0);
    EXPECT_EQ(c.m_nNumValidRay[1], 2);
    EXPECT_NEAR(c.m_dDistance, 50, 0.05);

    testing::internal::CaptureStdout();
    auto* circle = new CRoi_Circle(1, 1, 1);
    EXPECT_EQ(c.SetRoi(circle, 0), -1);
    auto* third = rect(1, 1, 1, 1);
    EXPECT_EQ(c.SetRoi(third, 2), -1);
    EXPECT_EQ(out(), "Error: Bad ROI type!\nError: Bad ROI index!\n");
    delete circle; // refused regions stay with the caller
    delete third;

    // image of another size is adopted
    CDtc_Caliper d(50, 50);
    // The detector was built for 50 x 50, where this region would not fit. The run succeeds
    // because the size is taken from the image before the region is checked against it.
    d.SetRoi(rect(50, 75, 20, 40), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(d.Execute(img.get(), nullptr, 0), 0);
    EXPECT_EQ(out(), "Warning: Image size has been adjusted!\n");
    EXPECT_EQ(d.m_nRows, 100);
}

// Rays closer together than their own height share lines; each ray's edge must
// still be the one its own projection gives, with AVX2 and without, for rays
// that overlap (one pixel apart, three lines each) and rays that do not.
TEST(Caliper, RaysMatchTheirOwnProjections)
{
    // a slanted, slightly curved edge over a faint texture
    std::unique_ptr<CImage> img(new CImage(120, 220, COLOR_SINGLE));
    for (int r = 0; r < 120; ++r)
        for (int c = 0; c < 220; ++c) {
            // The edge moves from column 80 at row 0 to about 144 at row 119, so neighbouring rays
            // have different answers and a mix-up between them shows.
            const double edge = 80 + 0.3 * r + 0.002 * r * r;
            img->m_pPlane[0][r * 220 + c] =
                static_cast<unsigned char>((c > edge ? 170 : 40) + (r * 13 + c * 7) % 11);
        }
    struct Case { int rays; bool interpolate; };
    for (const Case& t : {Case{40, false}, Case{40, true}, Case{13, true}, Case{7, false}})
        for (bool avx2 : {true, false}) {
            SCOPED_TRACE(testing::Message() << t.rays << " rays, interpolate " << t.interpolate << ", avx2 " << avx2);
            const bool before = ZentoSimd::SetAvx2Allowed(avx2);
            CDtc_Caliper c(120, 220);
            c.m_eProbeType = CALIPER_TWO_ROI_DISTANCE;
            c.m_bInterpolation = t.interpolate;
            c.m_nNumRay[0] = c.m_nNumRay[1] = t.rays;
            c.m_dDistanceMax = 1000;
            const CRoi_Rectangle probes[2] = {CRoi_Rectangle(60, 95, 20, 35, 0.25), CRoi_Rectangle(58.3, 110, 20, 30, 0.25)};
            c.SetRoi(rect(probes[0].m_dCenterRow, probes[0].m_dCenterCol, 20, 35, 0.25), 0);
            c.SetRoi(rect(probes[1].m_dCenterRow, probes[1].m_dCenterCol, 20, 30, 0.25), 1);
            testing::internal::CaptureStdout();
            const int rc = c.Execute(img.get(), nullptr, 0);
            const std::string log = out();
            ASSERT_EQ(rc, 0) << log;
            for (int i = 0; i < 2; ++i) {
                int W = 0, H = 0;
                GetRoiSize(&probes[i], &W, &H);
                int found = 0;
                for (int k = 0; k < t.rays; ++k) {
                    // MakeCaliperRay changes the rectangle it is given, so every ray starts from a
                    // fresh copy of the whole region.
                    CRoi_Rectangle ray = probes[i];
                    MakeCaliperRay(t.rays, k, 0, &ray);
                    int* profile = nullptr;
                    int length = 0, lineLength = 0;
                    ASSERT_EQ(ExtractProjection(&ray, img.get(), t.interpolate, &profile, &length, &lineLength), 0);
                    int f = 0;
                    double pos = 0, amp = 0;
                    // The detector holds its threshold in percent, while this function takes a
                    // fraction, hence the factor 0.01.
                    Caliper_MeasurePos(lineLength, c.m_nTransition[i], &f, &pos, &amp, nullptr, c.m_dSigma[i],
                                       c.m_dThreshold[i] * 0.01, profile, length);
                    delete[] profile;
                    ASSERT_EQ(c.m_pRayFound[i][k], f != 0) << "probe " << i << " ray " << k;
                    if (f) {
                        // The position is moved from the profile's centre to the probe image's
                        // centre; with equal lengths it stays as it is. The comparison is exact,
                        // so sharing lines between rays must not change even the last bit of the
                        // result.
                        EXPECT_EQ(c.m_pRayCol[i][k], (W - 1) / 2.0 + (pos - (length - 1) / 2.0)) << "probe " << i << " ray " << k;
                        ++found;
                    }
                }
                // Without this count the test would also pass if both ways found no edges at all.
                EXPECT_EQ(found, t.rays) << "probe " << i;
            }
            ZentoSimd::SetAvx2Allowed(before);
        }
}
