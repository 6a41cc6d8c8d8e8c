/*
 * Checks the region shapes: their scan-line tables, containment and border rules, bounding boxes,
 * poses, assignment, mask ownership and printed texts. The tables are read through scan(), which
 * turns the library's parallel arrays into a vector of Line and frees them, so tests compare plain
 * values. Warnings and errors on stdout count as behaviour, and captureStdout() lets a test
 * compare their exact text. Each test builds its own regions, so the tests do not depend on their
 * order.
 */
#include "Roi.h"
#include "Transformation.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// One run of pixels in a row, with both ends included: {8, 17, 23} stands for seven pixels. The
// equality operator is what EXPECT_EQ and ElementsAre use to compare runs.
struct Line
{
    int row, first, last;
    bool operator==(const Line& o) const { return row == o.row && first == o.first && last == o.last; }
};

std::vector<Line> scan(const CRoi& roi, int* rc = nullptr)
{
    // The count starts negative, so if the call leaves it untouched the loop below does not run
    // and the result is empty.
    int *r = nullptr, *f = nullptr, *l = nullptr, n = -5;
    const int ret = roi.GetScanLines(&r, &f, &l, &n);
    if (rc)
        *rc = ret;
    std::vector<Line> out;
    for (int i = 0; i < n; ++i)
        out.push_back({r[i], f[i], l[i]});
    // The runs must be copied before this call, since it releases the arrays.
    FreeScanLines(r, f, l);
    return out;
}

std::string captureStdout(const std::function<void()>& fn)
{
    // GoogleTest allows one stdout capture at a time, so fn must not start its own.
    testing::internal::CaptureStdout();
    fn();
    return testing::internal::GetCapturedStdout();
}

constexpr double kPi = 3.14159265358979323846;

} // namespace

TEST(Roi, RectangleScanLinesAxisParallel)
{
    CRoi_Rectangle r(10, 20, 2, 3);
    const auto lines = scan(r);
    ASSERT_EQ(lines.size(), 5u);
    // Centre (10, 20) with half sizes 2 and 3 gives rows 8 to 12, which is 2 * 2 + 1 = 5 lines,
    // and columns 17 to 23.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lines[i], (Line{8 + i, 17, 23}));
}

TEST(Roi, ScanLinesCoverExactlyTheContainedPixels)
{
    // Rotated rectangles and circles: every pixel centre of the table lies in the
    // region, and every pixel centre inside the region is in the table.
    std::vector<std::unique_ptr<CRoi>> regions;
    for (double a : {0.0, 0.3, -0.7, 1.2, kPi / 2, 2.5, -3.0})
        regions.emplace_back(new CRoi_Rectangle(20.3, 25.6, 6.2, 11.7, a));
    regions.emplace_back(new CRoi_Circle(20.5, 24.2, 9.3));
    for (const auto& roi : regions) {
        std::set<std::pair<int, int>> table;
        for (const auto& ln : scan(*roi))
            for (int x = ln.first; x <= ln.last; ++x)
                table.insert({ln.row, x});
        int insideCount = 0;
        // The 50 by 50 grid holds every region: a rectangle corner is about 13.2 from the centre
        // (20.3, 25.6), so it stays between roughly 7 and 39.
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x) {
                bool in = false;
                roi->Contains(y, x, &in);
                insideCount += in;
                // pixels right on the border may go either way through rounding
                EXPECT_EQ(in, table.count({y, x}) == 1) << "type " << roi->GetType() << " angle "
                                                       << roi->GetAngle() << " at " << y << "," << x;
            }
        // Without this, an empty table and a Contains() that always says no would agree on every
        // pixel and pass. The areas are about 290 for the rectangles and 272 for the circle.
        EXPECT_GT(insideCount, 100);
    }
}

TEST(Roi, DegenerateAndNegativeSizes)
{
    // zero size at a half-integer row: no line, no warning
    CRoi_Rectangle zero(10.5, 5, 0, 0);
    // The first whole row from 10.5 upwards is 11 and the last one up to 10.5 is 10, so the count
    // is 10 - 11 + 1 = 0 and needs no adjusting.
    std::string out = captureStdout([&] { EXPECT_TRUE(scan(zero).empty()); });
    EXPECT_EQ(out, "");
    // negative sizes invert the box: warning and an empty table
    CRoi_Rectangle neg(10, 10, -2, -3);
    // Here the rows would run from 12 to 8, a count of 8 - 12 + 1 = -3, which is the negative
    // value the warning speaks of.
    out = captureStdout([&] { EXPECT_TRUE(scan(neg).empty()); });
    EXPECT_EQ(out, "Warning: NumElement adjusted from negativ value to zero!\n");
    CRoi_Circle negCircle(10, 10, -1);
    out = captureStdout([&] { EXPECT_TRUE(scan(negCircle).empty()); });
    EXPECT_EQ(out, "Warning: NumElement adjusted from negativ value to zero!\n");
    // radius 0 at an integer centre: one pixel
    CRoi_Circle dot(7, 9, 0);
    EXPECT_THAT(scan(dot), testing::ElementsAre(Line{7, 9, 9}));
    // the ellipse has no table
    CRoi_Ellipse e(10, 10, 3, 4);
    int rc = 0;
    EXPECT_TRUE(scan(e, &rc).empty());
    EXPECT_EQ(rc, -1);
}

TEST(Roi, InsideImageAndContainsAtTheBorder)
{
    // touching the border exactly (row min = -0.5) is outside
    EXPECT_EQ(CRoi_Rectangle(1.5, 10, 2, 3).IsInsideImage(20, 20), 0);
    // Pixel centres lie on whole numbers, so a 20 by 20 image spans -0.5 to 19.5. Here 1.6 - 2 =
    // -0.4 is just inside; below, 16.4 + 3 = 19.4 fits and 16.5 + 3 = 19.5 touches the far border.
    EXPECT_EQ(CRoi_Rectangle(1.6, 10, 2, 3).IsInsideImage(20, 20), 1);
    EXPECT_EQ(CRoi_Rectangle(10, 16.4, 2, 3).IsInsideImage(20, 20), 1);
    EXPECT_EQ(CRoi_Rectangle(10, 16.5, 2, 3).IsInsideImage(20, 20), 0);
    EXPECT_EQ(CRoi_Circle(5, 5, 5.4).IsInsideImage(11, 11), 1);
    EXPECT_EQ(CRoi_Circle(5, 5, 5.5).IsInsideImage(11, 11), 0);
    // corners are inside (bounds included)
    bool in = false;
    CRoi_Rectangle r(10, 20, 2, 3);
    r.Contains(12, 23, &in);
    EXPECT_TRUE(in);
    r.Contains(12.001, 23, &in);
    EXPECT_FALSE(in);
    CRoi_Ellipse e(0, 0, 2, 4);
    e.Contains(0, 4, &in);
    EXPECT_TRUE(in);
    // The point is within the bounding box but not the ellipse: (1.5 / 2)^2 + (3 / 4)^2 = 1.125,
    // which is above 1.
    e.Contains(1.5, 3, &in);
    EXPECT_FALSE(in);
    CRoi_Circle c(0, 0, 5);
    // 3, 4, 5 is a right triangle, so the point lies exactly on the circle without rounding.
    c.Contains(3, 4, &in);
    EXPECT_TRUE(in);
}

TEST(Roi, BoundingBoxes)
{
    double r0, r1, c0, c1;
    // A quarter turn swaps the half sizes: rows become 10 ± 3 and columns 20 ± 2. The tolerance
    // absorbs the rounding of sine and cosine.
    CRoi_Rectangle(10, 20, 2, 3, kPi / 2).GetBoundingBox(&r0, &r1, &c0, &c1);
    EXPECT_NEAR(r0, 7, 1e-9);
    EXPECT_NEAR(r1, 13, 1e-9);
    EXPECT_NEAR(c0, 18, 1e-9);
    EXPECT_NEAR(c1, 22, 1e-9);
    CRoi_Ellipse(0, 0, 2, 4, kPi / 2).GetBoundingBox(&r0, &r1, &c0, &c1);
    EXPECT_NEAR(r1, 4, 1e-9);
    EXPECT_NEAR(c1, 2, 1e-9);
    CRoi_Circle(3, 4, 2).GetBoundingBox(&r0, &r1, &c0, &c1);
    EXPECT_EQ(r0, 1);
    EXPECT_EQ(c1, 6);
}

TEST(Roi, AccessorsOfTheCircle)
{
    CRoi_Circle c(1, 2, 7);
    c.m_dHalfHeight = 0.25; // the circle's angle
    // GetHalfHeight() answers with the radius, while the field of the same name holds the angle.
    // Code that handles regions of unknown shape must therefore use the accessors.
    EXPECT_EQ(c.GetHalfHeight(), 7);
    EXPECT_EQ(c.GetHalfWidth(), 7);
    EXPECT_EQ(c.GetAngle(), 0.25);
    EXPECT_EQ(c.GetRotation(), 0.25);
    CTransformation pose(1, 1, 0.5);
    c.Transform(&pose);
    EXPECT_DOUBLE_EQ(c.GetAngle(), 0.75);
    EXPECT_EQ(c.GetHalfWidth(), 7);
}

TEST(Roi, TransformRoundTripAndPointFunctions)
{
    CTransformation pose(5, -3, 0.7);
    CRoi_Rectangle r(10, 20, 2, 3, 0.1);
    r.Transform(&pose);
    double er, ec;
    // TransformPoint() gives the expected centre, so region and point transforms are held to the
    // same convention. The angles simply add: 0.1 + 0.7 = 0.8.
    TransformPoint(10, 20, &pose, &er, &ec);
    EXPECT_DOUBLE_EQ(r.m_dCenterRow, er);
    EXPECT_DOUBLE_EQ(r.m_dCenterCol, ec);
    EXPECT_DOUBLE_EQ(r.m_dAngle, 0.8);
    r.TransformInverse(pose);
    EXPECT_NEAR(r.m_dCenterRow, 10, 1e-12);
    EXPECT_NEAR(r.m_dCenterCol, 20, 1e-12);
    EXPECT_NEAR(r.m_dAngle, 0.1, 1e-12);
    double br, bc;
    TransformPointInverse(er, ec, &pose, &br, &bc);
    EXPECT_NEAR(br, 10, 1e-12);
    EXPECT_NEAR(bc, 20, 1e-12);
}

TEST(Roi, AssignBetweenShapes)
{
    CRoi_Rectangle r(1, 2, 3, 4, 0.5);
    r.m_nPurpose = ROI_PURPOSE_TEACH;
    CRoi_Circle c(5, 6, 7);
    std::string out = captureStdout([&] { EXPECT_EQ(r.Assign(&c, false), -1); });
    EXPECT_EQ(out, "Error: Mismatching ROI type!\n");
    // The refused assignment must leave the target as it was.
    EXPECT_EQ(r.m_dCenterRow, 1);
    CRoi_Rectangle src(9, 8, 7, 6, 0.2);
    src.m_nPurpose = ROI_PURPOSE_SEARCH;
    EXPECT_EQ(r.Assign(&src, true), 0);
    EXPECT_EQ(r.m_nPurpose, ROI_PURPOSE_TEACH); // never copied
    EXPECT_EQ(r.m_dHalfHeight, 7);
    EXPECT_EQ(r.m_dAngle, 0.2);
    // operator= copies purpose and geometry
    CRoi& base = r;
    // The cast picks the base class operator, which accepts another shape where Assign() refuses
    // it. The object stays a rectangle and takes the circle's purpose, 0.
    base = static_cast<const CRoi&>(c);
    EXPECT_EQ(r.m_dCenterRow, 5);
    EXPECT_EQ(r.m_nPurpose, 0);
}

TEST(Roi, MaskBorrowCopyAndResize)
{
    auto* src = new CRoi_RectangleMask;
    src->m_dCenterRow = 10;
    src->m_dCenterCol = 10;
    ASSERT_EQ(src->CreateMask(2, 3), 0);
    EXPECT_EQ(src->m_nMaskRows, 5);
    EXPECT_EQ(src->m_nMaskCols, 7);
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ(src->m_pMask[i], ROI_MASK_INSIDE);
    // A single differing cell makes it visible later whether cell contents, and not just sizes,
    // were carried over.
    src->m_pMask[0] = 0;

    {
        CRoi_RectangleMask borrowed;
        // With false the mask is shared, not copied, so the borrower must not use it after the
        // source is gone.
        ASSERT_EQ(borrowed.Assign(src, false), 0);
        EXPECT_EQ(borrowed.m_pMask, src->m_pMask);
        EXPECT_TRUE(borrowed.m_bMaskBorrowed);
        // writing a mask into a borrowing region gives it its own cells
        std::vector<unsigned char> cells(35, 2);
        borrowed.SetMask(cells.data(), 5, 7);
        EXPECT_NE(borrowed.m_pMask, src->m_pMask);
        EXPECT_EQ(src->m_pMask[1], ROI_MASK_INSIDE);
    } // destroying the borrower leaves the source's cells alone (ASan checks)
    EXPECT_EQ(src->m_pMask[0], 0);

    CRoi_RectangleMask copy;
    ASSERT_EQ(copy.Assign(src, true), 0);
    EXPECT_NE(copy.m_pMask, src->m_pMask);
    EXPECT_FALSE(copy.m_bMaskBorrowed);
    EXPECT_EQ(copy.m_pMask[0], 0);
    // Deleting the source first proves that the copy reads its own cells.
    delete src;
    EXPECT_EQ(copy.m_pMask[1], ROI_MASK_INSIDE);

    // another size: warning, resize, half sizes follow the mask
    std::vector<unsigned char> big(9 * 4, 3);
    std::string out = captureStdout([&] { EXPECT_EQ(copy.SetMask(big.data(), 9, 4), 0); });
    EXPECT_EQ(out, "Warning: Mismatch in size of masks. Mask will we adjusted!\n");
    // A half size is (cells - 1) / 2: 9 rows give 4, and 4 columns give 1.5, so an even count
    // leads to a fractional half size.
    EXPECT_EQ(copy.m_dHalfHeight, 4);
    EXPECT_EQ(copy.m_dHalfWidth, 1.5);
    unsigned char* m = nullptr;
    int rows = 0, cols = 0;
    // Each output of GetMask() is optional; null skips it.
    copy.GetMask(&m, &rows, nullptr);
    copy.GetMask(nullptr, nullptr, &cols);
    EXPECT_EQ(rows, 9);
    EXPECT_EQ(cols, 4);
    EXPECT_EQ(copy.ResizeMask(-1, 3), -1);
    // A refused resize also drops the old mask, so callers must not expect the former cells to
    // survive a return of -1.
    EXPECT_EQ(copy.m_pMask, nullptr);
}

TEST(Roi, PrintTextsAndNames)
{
    CRoi_Rectangle r(1, 2, 3, 4, kPi / 2);
    testing::internal::CaptureStdout();
    r.Print(stdout);
    CRoi_Circle c(1, 2, 3);
    c.Print(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    // Angles are stored in radians and printed in degrees. The circle prints one radius line in
    // place of the two half sizes.
    EXPECT_EQ(out, "Type:\t\t\tRectangular\nCenter row:\t\t1.000\nCenter col:\t\t2.000\nHalfheight:\t\t3.000\n"
                   "Halfwidth:\t\t4.000\nAngle:\t\t\t90.000 deg\n"
                   "Type:\t\t\tCircular\nCenter row:\t\t1.000\nCenter col:\t\t2.000\nRadius:\t\t\t3.000\n"
                   "Angle:\t\t\t0.000 deg\n");
    EXPECT_STREQ(RoiTypeName(4), "RectangleMask");
    EXPECT_STREQ(RoiPurposeName(3), "PosControl");
    EXPECT_EQ(r.Reserved(nullptr, nullptr, nullptr, nullptr, nullptr), -1);
}
