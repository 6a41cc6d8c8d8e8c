// The blob detector on synthetic images: parameters, the run, features,
// filtering, sorting, border blobs, overlay, picking, limits and failures.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Blob.h"
#include "BlobTestUtil.h"
#include "Transformation.h"

using namespace blobtest;

namespace {

const double kPi = 3.14159265358979323846;

// Plain substring search, so a check passes even when the run logs other messages before or after
// the expected one.
bool Has(const std::string& log, const char* text)
{
    return log.find(text) != std::string::npos;
}

// Reads the flags straight from the detector, so the effect of a setter shows without running on
// an image. Ids are scanned upwards, which is why the lists compared with the result must be in
// ascending order.
std::vector<int> ComputedIds(const CDtc_Blob& blob)
{
    std::vector<int> ids;
    for (int i = 0; i < BLOB_NUM_PROPERTY; ++i)
        if (blob.m_bComputeProperty[i])
            ids.push_back(i);
    return ids;
}

// No image is needed here: the setters bring the compute flags up to date at once, and each block
// checks them right after the call.
TEST(BlobDetector, PropertyFlagsFollowModesGroupsAndSorting)
{
    CDtc_Blob blob(10, 10);
    EXPECT_EQ(22, blob.GetType());
    // The starting set of a new detector. Property 1 is on by default, which is why it has to be
    // turned off further down to see what sorting adds by itself.
    EXPECT_EQ((std::vector<int>{0, 1, 6, 7}), ComputedIds(blob));

    // Asking for one derived value also turns on the values it is built from: 80 brings 74, 75 and
    // 76 with it, though their own modes were not set.
    blob.SetPropertyMode(80, 1); // circle1_deviation_abs_mean
    EXPECT_EQ((std::vector<int>{0, 1, 6, 7, 74, 75, 76, 80}), ComputedIds(blob));
    blob.SetPropertyMode(80, 0);

    // Turning 1 off takes 0 out of the list as well, while 6 and 7 stay. That 74 to 76 are missing
    // below shows that resetting 80 also released its base values.
    blob.SetPropertyMode(1, 0);
    blob.SetSortingProperty(93); // sorting alone computes ellipse1 eccentricity and its base ids
    EXPECT_EQ((std::vector<int>{6, 7, 87, 88, 89, 90, 91, 93}), ComputedIds(blob));

    // Googletest allows one stdout capture at a time, so a capture must be closed before the next
    // one starts, including the one inside RunLogged.
    testing::internal::CaptureStdout();
    // Id 132 is one past 131, the last id whose name is checked below. An id out of range and a
    // mode out of range are told apart by their messages: the bad mode 3 for property 5 is
    // reported with the property's name.
    EXPECT_NE(0, blob.SetPropertyMode(132, 1));
    EXPECT_NE(0, blob.SetPropertyMode(5, 3));
    EXPECT_NE(0, blob.SetPropertyMode(-1, 1));
    EXPECT_NE(0, blob.SetSortingProperty(140));
    EXPECT_EQ(-1, blob.GetPropertyMode(-3));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Has(log, "Invalid property!\n"));
    EXPECT_TRUE(Has(log, "Invalid value for setting property 'compactness'!\n"));
    // Rejected calls must leave the settings as they were: property 5 is still off and the sorting
    // property is still 93.
    EXPECT_EQ(0, blob.GetPropertyMode(5));
    EXPECT_EQ(93, blob.GetSortingProperty());

    EXPECT_STREQ("area", BlobPropertyName(1));
    EXPECT_STREQ("rectangle2_width", BlobPropertyName(17));
    EXPECT_STREQ("test2", BlobPropertyName(131));
    EXPECT_EQ(SI32, BlobPropertyDataType(127));
    EXPECT_EQ(FLOT, BlobPropertyDataType(128));
    EXPECT_EQ(UDEF, BlobPropertyDataType(0));
}

// A region with the wrong purpose is accepted and corrected with a warning, while a bad index or a
// null region is refused with -1.
TEST(BlobDetector, SetRoiAcceptsOneSearchRegion)
{
    CDtc_Blob blob(50, 50);
    CRoi_Rectangle* teach = new CRoi_Rectangle(20, 20, 5, 5);
    teach->m_nPurpose = ROI_PURPOSE_TEACH;
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, blob.SetRoi(teach, 0));
    // A local object will do because index 1 is refused. If the detector kept this pointer, it
    // would dangle once the test returns.
    CRoi_Rectangle other(20, 20, 5, 5);
    EXPECT_EQ(-1, blob.SetRoi(&other, 1));
    EXPECT_EQ(-1, blob.SetRoi(nullptr, 0));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Has(log, "Warning: ROI purpose adjusted!\n"));
    EXPECT_TRUE(Has(log, "Error: Bad ROI index!\n"));
    // Pointer equality shows that the detector holds the caller's object and not a copy, and that
    // the two refused calls did not displace it. The purpose is therefore corrected in the
    // caller's object too.
    EXPECT_EQ(teach, blob.m_ppRoi[0]);
    EXPECT_EQ(ROI_PURPOSE_SEARCH, teach->m_nPurpose);
}

// Each shape has known dimensions, so expected values come from geometry, with tolerances where
// pixel steps blur them. The blob indices used below depend on the order in which the shapes are
// first met in a raster scan.
TEST(BlobDetector, MeasuresKnownShapes)
{
    TestImage img(200, 300);
    img.Block(20, 30, 10, 20);               // 10 x 20 rectangle, first in raster order
    img.Disc(120, 80, 20.0);                 // disc of radius 20
    // The upper corner lies at about row 120 - (40 sin 30 + 15 cos 30) = 87, above the disc's
    // first row 100. The rotated rectangle therefore gets index 1 and the disc index 2, although
    // the disc is drawn first.
    img.RotatedBlock(120, 200, 15, 40, kPi / 6); // rotated rectangle
    auto blob = MakeBlob(img);
    // Some values read below, such as id 8, are not in this list. They come along with a listed
    // property; if they did not, Value would return its -12345 marker and the check would fail.
    for (int id : {2, 3, 4, 5, 10, 11, 17, 16, 18, 19, 36, 37, 38, 76, 89, 90, 91, 93, 94, 101, 102, 103, 105, 106})
        blob->SetPropertyMode(id, 1);
    // Starting from -1 makes sure that a 0 seen afterwards was really returned by Execute.
    int ret = -1;
    const std::string log = RunLogged(*blob, img, &ret);
    ASSERT_EQ(0, ret) << log;
    ASSERT_EQ(3, blob->m_nNumBlob);
    EXPECT_TRUE(blob->m_bValid);
    EXPECT_TRUE(blob->m_bPass);
    EXPECT_EQ(100.0, blob->m_dResult);

    // 0: the 10 x 20 rectangle
    EXPECT_EQ(200.0f, Value(*blob, 1, 0));
    // The centre is the mean of the pixel positions: rows 20 to 29 give (20 + 29) / 2 = 24.5 and
    // columns 30 to 49 give 39.5.
    EXPECT_FLOAT_EQ(24.5f, Value(*blob, 6, 0));
    EXPECT_FLOAT_EQ(39.5f, Value(*blob, 7, 0));
    // Height and width count pixels with both ends included, so rows 20 to 29 give 29 - 20 + 1 =
    // 10.
    EXPECT_EQ(10.0f, Value(*blob, 10, 0));
    EXPECT_EQ(20.0f, Value(*blob, 11, 0));
    EXPECT_FLOAT_EQ(24.5f, Value(*blob, 8, 0));
    EXPECT_EQ(20, blob->m_pBlobRow1[0]);
    EXPECT_EQ(30, blob->m_pBlobColumn1[0]);
    EXPECT_EQ(29, blob->m_pBlobRow2[0]);
    EXPECT_EQ(49, blob->m_pBlobColumn2[0]);
    EXPECT_EQ(25, blob->m_pBlobCenterRow[0]); // 24.5 rounds away from zero
    EXPECT_EQ(40, blob->m_pBlobCenterColumn[0]);
    EXPECT_GT(Value(*blob, 90, 0), Value(*blob, 89, 0)); // ellipse1 major across columns
    EXPECT_NEAR(0.0, Value(*blob, 91, 0), 1e-6);
    // Sides of 10 and 20 give an axis ratio of 50 percent, and an eccentricity of 100 * sqrt(1 -
    // 0.5 * 0.5) = 86.6. Moments taken over pixel centres alone shift this slightly, to about 49.8
    // and 86.7, which the tolerances allow.
    EXPECT_NEAR(50.0, Value(*blob, 94, 0), 0.5);
    EXPECT_NEAR(86.6, Value(*blob, 93, 0), 0.3);
    // subpixel contour: half a pixel outside the pixel centres
    EXPECT_NEAR(10.0, Value(*blob, 16, 0), 0.3);
    EXPECT_NEAR(20.0, Value(*blob, 17, 0), 0.3);
    EXPECT_NEAR(0.0, Value(*blob, 18, 0), 0.02);
    EXPECT_NEAR(200.0, Value(*blob, 2, 0), 6.0);
    EXPECT_EQ(56.0f, Value(*blob, 3, 0)); // 2 x 19 + 2 x 9 border pixels

    // 2: disc (its first pixel comes after the rotated rectangle's)
    EXPECT_NEAR(kPi * 400, Value(*blob, 1, 2), 40);
    EXPECT_NEAR(20.0, Value(*blob, 76, 2), 0.6); // circle1 radius
    // Twice the radius, with twice the radius tolerance.
    EXPECT_NEAR(40.0, Value(*blob, 101, 2), 1.2);
    EXPECT_NEAR(100.0, Value(*blob, 106, 2), 2.0);
    EXPECT_NEAR(1.0, Value(*blob, 5, 2), 0.15); // compactness of a disc

    // 1: rotated rectangle 30 x 80 at 30 degrees
    EXPECT_NEAR(kPi / 6, Value(*blob, 18, 1), 0.03);
    EXPECT_NEAR(80.0, Value(*blob, 17, 1), 1.5);
    EXPECT_NEAR(30.0, Value(*blob, 16, 1), 1.5);
    EXPECT_NEAR(kPi / 6, Value(*blob, 38, 1), 0.03);
    EXPECT_NEAR(kPi / 6, Value(*blob, 91, 1), 0.03);
    EXPECT_NEAR(kPi / 6, Value(*blob, 103, 1), 0.03);
    // orientation_360 points along the axis, either way
    EXPECT_NEAR(0.0, std::sin(Value(*blob, 19, 1) - kPi / 6), 0.03);
    EXPECT_NEAR(80.0, Value(*blob, 37, 1), 2.5); // second-moment rectangle
    EXPECT_NEAR(30.0, Value(*blob, 36, 1), 2.5);
}

// A single pixel has a pixel area but encloses no area with its contour, and no circle can be
// fitted to it. Such a failure stays with the property concerned: the run still returns 0 and the
// blob is kept.
TEST(BlobDetector, SingleFeatureFailuresDeriveFromMinusOne)
{
    TestImage img(30, 30);
    img.Set(10, 10);
    auto blob = MakeBlob(img);
    for (int id : {2, 3, 5, 10, 11, 74, 76, 99})
        blob->SetPropertyMode(id, 1);
    int ret = -1;
    const std::string log = RunLogged(*blob, img, &ret);
    ASSERT_EQ(0, ret);
    ASSERT_EQ(1, blob->m_nNumBlob);
    EXPECT_EQ(1.0f, Value(*blob, 1, 0));
    EXPECT_EQ(1.0f, Value(*blob, 10, 0));
    EXPECT_EQ(1.0f, Value(*blob, 11, 0));
    EXPECT_EQ(10.0f, Value(*blob, 6, 0));
    EXPECT_EQ(0.0f, Value(*blob, 2, 0));
    EXPECT_EQ(1.0f, Value(*blob, 3, 0));
    EXPECT_EQ(0.0f, Value(*blob, 5, 0));
    EXPECT_TRUE(Has(log, "Error: Area of blob not positive!\n"));
    // FullRoi for 30 rows is centred at 14.5 with a half height of 12.5, so it starts at row 2.
    // The failed fit leaves -1 in region coordinates, and the shift to image coordinates turns it
    // into 1. The radius below is not a position, so it stays -1. A caller can't recognise a
    // failed position by comparing it with -1.
    EXPECT_EQ(2 + -1.0f, Value(*blob, 74, 0)); // origin row 2 + (-1)
    EXPECT_EQ(-1.0f, Value(*blob, 76, 0));
}

// The same detector runs again and again with changed settings, so this also checks that counts,
// values and the position lookup are rebuilt by each run.
TEST(BlobDetector, FiltersAndSorts)
{
    TestImage img(100, 200);
    img.Block(10, 10, 5, 5);   // 25
    img.Block(10, 40, 12, 12); // 144
    img.Block(40, 10, 3, 3);   // 9
    img.Block(40, 40, 20, 20); // 400
    img.Block(70, 100, 8, 15); // 120
    auto blob = MakeBlob(img);
    // Mode 2 computes the property and filters by its range as well, where mode 1 only computes
    // it. The range 100 to 1000000 rejects the areas 25 and 9.
    blob->SetPropertyMode(1, 2);
    blob->m_fRangeMin[1] = 100;
    blob->m_fRangeMax[1] = 1000000;
    int ret = -1;
    RunLogged(*blob, img, &ret);
    ASSERT_EQ(0, ret);
    ASSERT_EQ(3, blob->m_nNumBlob); // label order: 144, 400, 120
    EXPECT_EQ(144.0f, Value(*blob, 1, 0));
    EXPECT_EQ(400.0f, Value(*blob, 1, 1));
    EXPECT_EQ(120.0f, Value(*blob, 1, 2));

    // the same filter inverted keeps the small ones
    blob->m_bRangeInvert[1] = true;
    RunLogged(*blob, img, &ret);
    ASSERT_EQ(2, blob->m_nNumBlob);
    EXPECT_EQ(25.0f, Value(*blob, 1, 0));
    EXPECT_EQ(9.0f, Value(*blob, 1, 1));
    // The later sections count on the same three large blobs, so the inversion must be undone
    // here.
    blob->m_bRangeInvert[1] = false;

    // sorted by area, descending and ascending
    blob->SetSortingProperty(1);
    RunLogged(*blob, img, &ret);
    ASSERT_EQ(3, blob->m_nNumBlob);
    EXPECT_EQ(400.0f, Value(*blob, 1, 0));
    EXPECT_EQ(144.0f, Value(*blob, 1, 1));
    EXPECT_EQ(120.0f, Value(*blob, 1, 2));
    // Sorting has to move the box arrays together with the property values: row 40 belongs to the
    // block of area 400, now at index 0.
    EXPECT_EQ(40, blob->m_pBlobRow1[0]);
    // The lookup by position must give the sorted index. Pixel (50, 50) lies in the 400 block,
    // (72, 105) in the 120 block.
    EXPECT_EQ(0, blob->GetBlobAt(50, 50));
    EXPECT_EQ(2, blob->GetBlobAt(72, 105));
    float v = 0;
    EXPECT_EQ(0, blob->GetPropertyValueAt(72, 105, 1, &v));
    EXPECT_EQ(120.0f, v);
    blob->m_nSortingOrder = 0;
    RunLogged(*blob, img, &ret);
    EXPECT_EQ(120.0f, Value(*blob, 1, 0));
    EXPECT_EQ(400.0f, Value(*blob, 1, 2));
    // Ascending order swaps the ends, so the same pixel now leads to index 2.
    EXPECT_EQ(2, blob->GetBlobAt(50, 50));

    // number of blobs decides pass or fail, optionally inverted
    struct Case
    {
        int min, max;
        bool invert, active, pass;
    };
    // Three blobs pass the area filter in each of these cases. For example, 3 lies outside 4 to
    // 10, which fails, passes when inverted, and passes when the check is switched off.
    const Case cases[] = {{1, 3, false, true, true},  {4, 10, false, true, false}, {4, 10, true, true, true},
                          {1, 3, true, true, false},  {4, 10, false, false, true}};
    for (const Case& k : cases) {
        blob->m_nNumBlobMin = k.min;
        blob->m_nNumBlobMax = k.max;
        blob->m_bNumBlobInvert = k.invert;
        blob->m_bNumBlobActive = k.active;
        RunLogged(*blob, img, &ret);
        EXPECT_EQ(k.pass, blob->m_bPass);
        EXPECT_EQ(k.pass ? 100.0 : 0.0, blob->m_dResult);
        // A failed count is still a valid result; m_bValid tells whether the run was completed,
        // m_bPass what it decided.
        EXPECT_TRUE(blob->m_bValid);
    }
}

// Values from the contour are known only after tracing, so a blob can be rejected late. The
// overlay and the index map must then show nothing of it except the threshold flag.
TEST(BlobDetector, ContourFilterAppliesAfterTracing)
{
    TestImage img(100, 100);
    img.Block(10, 10, 20, 20); // compact square
    img.Block(50, 10, 4, 60);  // long bar
    // A filter on a contour value (compactness) and one on a pixel value that
    // only the final filter applies (centre row, with no contour value on):
    // either way only the square is left and only its contour is marked.
    struct Case
    {
        int id;
        float lo, hi;
    };
    // Compactness, with 1 for a disc, is roughly perimeter squared over 4 pi times area: about 1.3
    // for the square and over 5 for the bar, so 1.5 separates them. The centre rows are 19.5 and
    // 51.5, so 40 does the same for the second case.
    for (const Case& k : {Case{5, 0.0f, 1.5f}, Case{6, 0.0f, 40.0f}}) {
        // A new detector for each case, or the compactness filter of the first would still be
        // active in the second.
        auto blob = MakeBlob(img);
        blob->SetPropertyMode(k.id, 2);
        blob->m_fRangeMin[k.id] = k.lo;
        blob->m_fRangeMax[k.id] = k.hi;
        int ret = -1;
        RunLogged(*blob, img, &ret);
        ASSERT_EQ(0, ret) << k.id;
        ASSERT_EQ(1, blob->m_nNumBlob) << k.id;
        EXPECT_EQ(400.0f, Value(*blob, 1, 0)) << k.id;
        const unsigned char* ov = blob->m_pOverlayImage->m_pPlane[0];
        const int cols = blob->m_pOverlayImage->m_nCols;
        // The overlay covers only the box of the search region, so image coordinates must be
        // reduced by the overlay's origin before indexing.
        auto at = [&](int r, int c) { return (std::size_t)(r - blob->m_nOverlayRow) * cols + c - blob->m_nOverlayColumn; };
        EXPECT_EQ(BLOB_OVERLAY_SELECTED | BLOB_OVERLAY_BLOB | BLOB_OVERLAY_CONTOUR, ov[at(10, 20)]) << k.id;
        // the rejected bar keeps only its threshold flag in the overlay, on its edge too
        for (int r : {50, 51})
            EXPECT_EQ(BLOB_OVERLAY_SELECTED, ov[at(r, 30)]) << k.id << " row " << r;
        EXPECT_EQ(-1, blob->m_pOverlayBlobIndex[at(51, 30)]) << k.id;
    }
}

// The rule must hold for each way of describing a region: a rectangle, a circle and a mask. Each
// is placed so that the second block runs across its left edge while the first lies well inside.
TEST(BlobDetector, BorderBlobsExcludedUnlessActive)
{
    TestImage img(80, 80);
    img.Block(20, 20, 10, 10);
    img.Block(40, 0, 10, 10); // crosses the left edge of the search region (column 2)
    for (int shape = 0; shape < 3; ++shape) {
        CRoi* roi = nullptr;
        if (shape == 0)
            roi = FullRoi(80, 80);
        else if (shape == 1)
            roi = new CRoi_Circle(39.5, 39.5, 37.0);
        else {
            auto* m = new CRoi_RectangleMask();
            m->m_dCenterRow = 39.5;
            m->m_dCenterCol = 39.5;
            m->CreateMask(37.5, 37.5);
            roi = m;
        }
        auto blob = MakeBlob(img, roi);
        int ret = -1;
        RunLogged(*blob, img, &ret);
        ASSERT_EQ(0, ret) << shape;
        EXPECT_EQ(1, blob->m_nNumBlob) << shape;
        // Only this flag changes between the two runs, so the additional blob can only be the one
        // on the edge.
        blob->m_bBorderBlobActive = true;
        RunLogged(*blob, img, &ret);
        EXPECT_EQ(2, blob->m_nNumBlob) << shape;
    }
}

// Two blobs in a masked region, followed from the overlay flags to highlighting. The blocks have
// areas 16 and 36, which decides their order once sorting is turned on.
TEST(BlobDetector, OverlayFlagsIndexMapAndHighlight)
{
    TestImage img(60, 60);
    img.Block(10, 10, 4, 4);
    img.Block(30, 30, 6, 6);
    auto* m = new CRoi_RectangleMask();
    m->m_dCenterRow = 29.5;
    m->m_dCenterCol = 29.5;
    m->CreateMask(25.5, 25.5); // 53 x 53 cells
    unsigned char* cells = nullptr;
    int mr = 0, mc = 0;
    // The pointer leads to the mask's own cells: zeros written through it show up as off-mask
    // pixels in the overlay. They must be written before the run. Cell indices count from the
    // mask's corner, not the image's.
    m->GetMask(&cells, &mr, &mc);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            cells[(r + 40) * mc + c + 40] = 0; // a hole in the mask, over background
    auto blob = MakeBlob(img, m);
    int ret = -1;
    RunLogged(*blob, img, &ret);
    ASSERT_EQ(0, ret);
    ASSERT_EQ(2, blob->m_nNumBlob);
    const CImage* ov = blob->m_pOverlayImage;
    ASSERT_NE(nullptr, ov);
    auto at = [&](int r, int c) { return ov->m_pPlane[0][(r - blob->m_nOverlayRow) * ov->m_nCols + c - blob->m_nOverlayColumn]; };
    auto idx = [&](int r, int c) { return blob->m_pOverlayBlobIndex[(r - blob->m_nOverlayRow) * ov->m_nCols + c - blob->m_nOverlayColumn]; };
    EXPECT_EQ(0, at(5, 5));                                                            // background
    EXPECT_EQ(BLOB_OVERLAY_OFF_MASK, at(45, 45));                                      // off the mask
    EXPECT_EQ(BLOB_OVERLAY_SELECTED | BLOB_OVERLAY_BLOB | BLOB_OVERLAY_CONTOUR, at(10, 10)); // contour
    EXPECT_EQ(BLOB_OVERLAY_SELECTED | BLOB_OVERLAY_BLOB, at(32, 32));                  // inside
    EXPECT_EQ(1, idx(32, 32));
    EXPECT_EQ(-1, idx(5, 5));
    ASSERT_NE(nullptr, blob->m_pMaskImage);
    EXPECT_EQ(53, blob->m_pMaskImage->m_nRows);
    // The mask image holds grey values from the source image, not flags, so the dark block reads 0
    // here.
    EXPECT_EQ(0, blob->m_pMaskImage->m_pPlane[0][8 * 53 + 8]); // the dark block under the mask

    // highlight by index, then by position, found again after a run
    blob->HighlightBlob(1);
    EXPECT_EQ(1, blob->GetHighlightedBlob());
    EXPECT_EQ(BLOB_OVERLAY_HIGHLIGHT, at(32, 32) & BLOB_OVERLAY_HIGHLIGHT);
    EXPECT_EQ(0, at(11, 11) & BLOB_OVERLAY_HIGHLIGHT);
    // A start value that is neither an index nor the -1 for background, so the checks show that
    // the call wrote its result.
    int index = -5;
    blob->HighlightBlobAt(11, 11, &index);
    EXPECT_EQ(0, index);
    EXPECT_EQ(0, at(32, 32) & BLOB_OVERLAY_HIGHLIGHT);
    EXPECT_EQ(BLOB_OVERLAY_HIGHLIGHT, at(11, 11) & BLOB_OVERLAY_HIGHLIGHT);
    // Descending by area puts 36 before 16, so the block at (10, 10) moves from index 0 to 1. The
    // highlight must follow the blob and not its old index.
    blob->SetSortingProperty(1); // sorted descending: the highlighted blob moves to index 1
    RunLogged(*blob, img, &ret);
    EXPECT_EQ(1, blob->GetHighlightedBlob());
    EXPECT_EQ(BLOB_OVERLAY_HIGHLIGHT, at(11, 11) & BLOB_OVERLAY_HIGHLIGHT);
    testing::internal::CaptureStdout();
    // Pointing at background clears the current highlight and reports index -1.
    blob->HighlightBlobAt(5, 5, &index); // background
    float v = 0;
    // Three ways to fail: no blob at the position, an id out of range, and a valid property that
    // was not computed. Each has its own message, and the output value ends up as -1.
    EXPECT_NE(0, blob->GetPropertyValueAt(5, 5, 1, &v));
    EXPECT_NE(0, blob->GetPropertyValueAt(11, 11, 132, &v));
    EXPECT_NE(0, blob->GetPropertyValueAt(11, 11, 20, &v));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(-1, index);
    EXPECT_EQ(-1.0f, v);
    EXPECT_EQ(0, at(11, 11) & BLOB_OVERLAY_HIGHLIGHT);
    EXPECT_TRUE(Has(log, "Warning: There is no blob at position: Row:5 Col:5\n"));
    EXPECT_TRUE(Has(log, "Invalid property!\n"));
    EXPECT_TRUE(Has(log, "Error: Property 'rectangle2_face_up_area' not available!\n"));
}

// Every pixel of the overlay and the index map against a label image of the
// same binary area: short spans side by side, long spans over many columns and
// spans at the end of a row, some blobs filtered out, one highlighted.
TEST(BlobDetector, OverlayAndIndexMapFollowTheLabelImage)
{
    const int rows = 61, cols = 77;
    for (int scene = 0; scene < 3; ++scene) {
        SCOPED_TRACE(scene);
        TestImage img(rows, cols);
        // The standard fixes the sequence of mt19937 for a given seed, and plain remainders avoid
        // the library distributions, whose results may differ between implementations.
        std::mt19937 random(7 + scene);
        if (scene == 0) { // speckle
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c)
                    if (random() % 100 < 35)
                        img.Set(r, c);
        } else if (scene == 1) { // blocks, some of them crossing the region's edges
            // Set drops pixels outside the image, so a block may start near the border and simply
            // be cut off. The compiler may evaluate the arguments in any order, so the blocks can
            // differ between builds; the expected values are worked out from the image and follow
            // it.
            for (int k = 0; k < 40; ++k)
                img.Block((int)(random() % rows), (int)(random() % cols), 1 + (int)(random() % 6),
                          1 + (int)(random() % 40));
        } else { // checkerboard patches with holes, side by side along the rows
            // Dark pixels touch only at their corners. With the lower area limit of 2, blobs
            // remain only because diagonal neighbours are joined. Every seventh row and tenth
            // column stays light and cuts the pattern into patches.
            for (int r = 0; r < rows; ++r)
                for (int c = r & 1; c < cols; c += 2)
                    if (r % 7 != 6 && c % 10 != 9 && random() % 100 < 90)
                        img.Set(r, c);
        }
        auto blob = MakeBlob(img);
        blob->m_bBorderBlobActive = true;
        blob->SetPropertyMode(1, 2); // area filter
        blob->m_fRangeMin[1] = 2.0f;
        blob->m_fRangeMax[1] = 24.0f;
        // No blobs exist yet; the request is kept and applied to blob 1 of the coming run.
        blob->HighlightBlob(1);
        int ret = -1;
        RunLogged(*blob, img, &ret);
        ASSERT_EQ(0, ret);
        ASSERT_GT(blob->m_nNumBlob, 2);
        ASSERT_EQ(1, blob->GetHighlightedBlob());

        const CImage* ov = blob->m_pOverlayImage;
        ASSERT_NE(nullptr, ov);
        const int R = ov->m_nRows, C = ov->m_nCols, R0 = blob->m_nOverlayRow, C0 = blob->m_nOverlayColumn;
        std::vector<unsigned char> binary((std::size_t)R * C);
        // Rebuilds the binary area in region coordinates with the default threshold 0 to 127. The
        // region is a plain rectangle, so no pixel needs an off-mask value.
        for (int r = 0; r < R; ++r)
            for (int c = 0; c < C; ++c)
                binary[(std::size_t)r * C + c] = img.Get(R0 + r, C0 + c) <= 127 ? BLOB_BIN_SELECTED : BLOB_BIN_INSIDE;
        std::vector<int> labels(binary.size());
        int n = 0;
        ASSERT_EQ(0, GetBlob2(binary.data(), R, C, &n, labels.data()));
        // Labels run from 1 to n and 0 is background, hence n + 1 entries. Background pixels are
        // counted too, but index 0 keeps its -1.
        std::vector<int> area((std::size_t)n + 1, 0), index((std::size_t)n + 1, -1);
        for (int L : labels)
            ++area[(std::size_t)L];
        int accepted = 0;
        // Accepted blobs are numbered in label order with both limits included: areas 1, 5, 30 and
        // 2 would give the indices -1, 0, -1 and 1.
        for (int L = 1; L <= n; ++L)
            if (area[(std::size_t)L] >= 2 && area[(std::size_t)L] <= 24)
                index[(std::size_t)L] = accepted++;
        ASSERT_EQ(accepted, blob->m_nNumBlob);
        // Without a rejected blob, the comparison below would say nothing about filtered pixels.
        ASSERT_LT(accepted, n); // some filtered out

        for (int p = 0; p < R * C; ++p) {
            const int L = labels[(std::size_t)p], want = L ? index[(std::size_t)L] : -1;
            const unsigned char flags = ov->m_pPlane[0][p];
            ASSERT_EQ(want, blob->m_pOverlayBlobIndex[p]) << p;
            // A pixel of a rejected blob keeps the threshold flag, but gets no blob flag and the
            // index -1.
            unsigned char expected = L ? BLOB_OVERLAY_SELECTED : 0;
            if (want >= 0)
                expected |= BLOB_OVERLAY_BLOB | (want == 1 ? BLOB_OVERLAY_HIGHLIGHT : 0);
            // The label image does not predict the contour, so that flag is masked out here and
            // only required to lie on accepted blobs.
            ASSERT_EQ(expected, flags & ~BLOB_OVERLAY_CONTOUR) << p;
            if (flags & BLOB_OVERLAY_CONTOUR) {
                ASSERT_GE(want, 0) << p;
            }
        }
    }
}

// A block with a bump has contour points away from the fitted rectangle. Those outside the band of
// -2 to 2 must be marked in the overlay as well as counted in property 49.
TEST(BlobDetector, DefectBitsMarkOutOfBandContour)
{
    TestImage img(100, 120);
    img.Block(20, 20, 40, 60);
    img.Block(60, 45, 6, 8); // a bump on the bottom side
    auto blob = MakeBlob(img);
    blob->SetPropertyMode(29, 1); // rectangle3 defects via rectangle2
    blob->SetPropertyMode(49, 1);
    blob->m_dRectangle3ThresholdMinDeviation = -2.0;
    blob->m_dRectangle3ThresholdMaxDeviation = 2.0;
    blob->m_nRectangle3DefectSizeMin = 3;
    int ret = -1;
    RunLogged(*blob, img, &ret);
    ASSERT_EQ(0, ret);
    ASSERT_EQ(1, blob->m_nNumBlob);
    EXPECT_GE(Value(*blob, 49, 0), 1.0f);
    const CImage* ov = blob->m_pOverlayImage;
    int defect = 0;
    for (int i = 0; i < ov->m_nRows * ov->m_nCols; ++i)
        if (ov->m_pPlane[0][i] & BLOB_OVERLAY_DEFECT) {
            ++defect;
            // The defect flag is an addition to the contour flag, so it must not appear on a pixel
            // that is not on a contour.
            ASSERT_TRUE(ov->m_pPlane[0][i] & BLOB_OVERLAY_CONTOUR);
        }
    EXPECT_GT(defect, 3);
}

// When there are too many blobs, their number is returned negated: it can't be mistaken for a
// usable count, yet still tells how many there were. Two limits are reached: the detector's own
// maximum after labelling, and the capacity of the labelling itself.
TEST(BlobDetector, TooManyBlobsReportsTheirNumber)
{
    struct Case
    {
        int step, expected;
        const char* message;
    };
    // isolated pixels every `step` rows and columns in rows 3..401 (search region rows 2..403)
    const Case cases[] = {{4, -(100 * 125), "Error: No. of blobs exceeds MAX_NUM_BLOB: 12500 > 10000!\n"},
                          {2, -(200 * 250), "Error: No. of blobs exceeds MAX_NUM_BLOB: 50000 > 10000!\n"},
                          {0, -(200 * 250 + 1), "Error: GetBlob2 failed with return value -1!\n"}};
    for (const Case& k : cases) {
        TestImage img(406, 504);
        // Step 0 marks the last case, which uses the grid of step 2 with one more pixel.
        const int step = k.step ? k.step : 2;
        // Step 4 gives rows 3 to 399 and columns 3 to 499, so 100 * 125 pixels; step 2 gives 200 *
        // 250. At least one light pixel lies between neighbours, so each one is a blob of its own.
        for (int r = 3; r < 403; r += step)
            for (int c = 3; c < 503; c += step)
                img.Set(r, c);
        if (!k.step)
            img.Set(403, 10); // one candidate more than the labelling holds
        auto blob = MakeBlob(img);
        int ret = -1;
        const std::string log = RunLogged(*blob, img, &ret);
        EXPECT_EQ(1, ret);
        EXPECT_TRUE(Has(log, k.message)) << log;
        EXPECT_EQ(k.expected, blob->m_nNumBlob);
        EXPECT_TRUE(blob->m_bTooManyBlob);
        EXPECT_FALSE(blob->m_bValid);
    }
}

// The grey values 200, 90 and 130 let the number of blobs tell which band was applied: 80 to 120
// takes only the block of 90, 80 to 140 takes both.
TEST(BlobDetector, ThresholdTypesAndErrors)
{
    TestImage img(50, 50, 200);
    img.Block(10, 10, 8, 8, 90);
    img.Block(30, 30, 8, 8, 130);
    struct Case
    {
        int type, reference, offMin, offMax;
        bool invert;
        // Where the threshold can't be set up, the applied limits and the blob count all read -1.
        // That differs from a run that selects nothing, which returns 0 with a count of 0.
        int ret, appliedMin, appliedMax, blobs;
        const char* message;
    };
    const Case cases[] = {
        {0, -1, 0, 0, false, 0, 0, 127, 1, nullptr},
        {2, -1, 0, 0, false, 1, -1, -1, -1, "Error: Invalid threshold type!\n"},
        {7, -1, 0, 0, false, 1, -1, -1, -1, "Error: Invalid threshold type!\n"},
        {1, -1, -20, 20, false, 1, -1, -1, -1, "Error: Reference value invalid!\n"},
        {1, 100, -20, 20, false, 0, 80, 120, 1, nullptr},
        {1, 100, -20, 40, false, 0, 80, 140, 2, nullptr},
        {1, 300, 0, 10, false, 0, 300, 310, 0, nullptr}, // nothing selected
        {1, 300, 0, 10, true, 0, 300, 310, 1, nullptr},  // inverted: everything, one blob filling the region
    };
    for (const Case& k : cases) {
        auto blob = MakeBlob(img);
        blob->m_nThresholdType = k.type;
        blob->m_nReferenceValue = k.reference;
        blob->m_nThresholdOffsetMin = k.offMin;
        blob->m_nThresholdOffsetMax = k.offMax;
        blob->m_bThresholdOffsetInvert = k.invert;
        // The inverted case selects the whole region, so its single blob touches the edge and
        // would be dropped as a border blob.
        blob->m_bBorderBlobActive = k.invert;
        int ret = -1;
        const std::string log = RunLogged(*blob, img, &ret);
        EXPECT_EQ(k.ret, ret) << k.type << " " << k.reference;
        EXPECT_EQ(k.appliedMin, blob->m_nThresholdMin);
        EXPECT_EQ(k.appliedMax, blob->m_nThresholdMax);
        EXPECT_EQ(k.blobs, blob->m_nNumBlob);
        if (k.message) {
            EXPECT_TRUE(Has(log, k.message)) << log;
        }
        EXPECT_GE(blob->m_nExecTime, 0);
    }
}

// The image has just two grey values, 50 and 200. Any split from 50 up to 199 gives the same two
// blobs, so the test checks these limits and not an exact threshold.
TEST(BlobDetector, DynamicThresholdSplitsTheRegionHistogram)
{
    TestImage img(60, 60, 200);
    img.Block(10, 10, 10, 10, 50);
    img.Block(30, 30, 12, 12, 50);
    auto blob = MakeBlob(img);
    blob->m_nThresholdType = BLOB_THRESHOLD_DYNAMIC;
    int ret = -1;
    RunLogged(*blob, img, &ret);
    ASSERT_EQ(0, ret);
    EXPECT_EQ(0, blob->m_nThresholdMin); // dark on light: [0, split]
    EXPECT_GE(blob->m_nThresholdMax, 50);
    EXPECT_LT(blob->m_nThresholdMax, 200);
    EXPECT_EQ(2, blob->m_nNumBlob);

    // the histogram split refuses an elliptical region
    auto ellipse = MakeBlob(img, new CRoi_Ellipse(29.5, 29.5, 25, 25, 0.0));
    ellipse->m_nThresholdType = BLOB_THRESHOLD_DYNAMIC;
    const std::string log = RunLogged(*ellipse, img, &ret);
    EXPECT_EQ(1, ret);
    EXPECT_TRUE(Has(log, "Error: Calculation of dynamic threshold failed!\n"));
}

// An empty result is not an error: the run returns 0 and is valid, but with the default limits on
// the number of blobs it does not pass.
TEST(BlobDetector, NoForegroundFailsWithoutBlobs)
{
    TestImage img(40, 40);
    auto blob = MakeBlob(img);
    int ret = -1;
    RunLogged(*blob, img, &ret);
    ASSERT_EQ(0, ret);
    EXPECT_EQ(0, blob->m_nNumBlob);
    // With no blobs there are no value arrays, even for properties that are turned on, so a reader
    // must check for null before indexing.
    for (int id = 0; id < BLOB_NUM_PROPERTY; ++id)
        EXPECT_EQ(nullptr, blob->m_pPropertyValue[id]);
    EXPECT_FALSE(blob->m_bPass);
    EXPECT_EQ(0.0, blob->m_dResult);
    EXPECT_TRUE(blob->m_bValid);
    float v = 0;
    testing::internal::CaptureStdout();
    EXPECT_NE(0, blob->GetPropertyValueAt(10, 10, 1, &v));
    EXPECT_TRUE(Has(testing::internal::GetCapturedStdout(), "Error: No blobs available!\n"));
}

TEST(BlobDetector, RegionShapesAndPose)
{
    TestImage img(100, 100);
    img.Block(45, 45, 10, 10);
    // ellipse search region: the blob in its middle is found, the corners of its box are outside
    auto blob = MakeBlob(img, new CRoi_Ellipse(50, 50, 20, 30, 0.3));
    int ret = -1;
    RunLogged(*blob, img, &ret);
    ASSERT_EQ(0, ret);
    EXPECT_EQ(1, blob->m_nNumBlob);
    // A pixel of the box outside the ellipse carries no flag at all, unlike a cleared mask cell,
    // which is marked as off the mask.
    EXPECT_EQ(0, blob->m_pOverlayImage->m_pPlane[0][0]);

    // a pose moves the region: a small region at the origin finds the block at (50, 50)
    auto moved = MakeBlob(img, new CRoi_Rectangle(0, 0, 12, 12, 0.0));
    // Moved by (50, 50), the region covers rows and columns 38 to 62 and holds the whole block.
    // Results are given in image coordinates, hence row 45 below.
    CTransformation pose(50, 50, 0.0);
    RunLogged(*moved, img, &ret, 0, &pose);
    ASSERT_EQ(0, ret);
    EXPECT_EQ(1, moved->m_nNumBlob);
    EXPECT_EQ(45, moved->m_pBlobRow1[0]);
    // without the pose the region leaves the image
    const std::string log = RunLogged(*moved, img, &ret);
    EXPECT_EQ(1, ret);
    EXPECT_TRUE(Has(log, "Error: Search ROI not completely inside image!\n"));
}

// Both edgelet modes must recover the same rectangle, for straight sides and for turns in either
// direction.
TEST(BlobDetector, Rectangle5OnStraightAndRotatedRectangles)
{
    for (int mode = 0; mode < 2; ++mode)
    for (double angle : {0.0, kPi / 6, -0.4}) {
        TestImage img(220, 220);
        // Pixels at distances -20 to 20 and -50 to 50 are drawn with both ends included, so the
        // sides measure 41 and 101, not 40 and 100.
        img.RotatedBlock(110, 110, 20, 50, angle);
        auto blob = MakeBlob(img);
        blob->m_nRectangle5EdgeletMode = (unsigned char)mode; // chord or principal axis
        for (int id : {54, 56, 57, 58, 64, 69})
            blob->SetPropertyMode(id, 1);
        int ret = -1;
        RunLogged(*blob, img, &ret);
        ASSERT_EQ(0, ret);
        ASSERT_EQ(1, blob->m_nNumBlob);
        EXPECT_NEAR(110.0, Value(*blob, 54, 0), 1.0) << angle;
        EXPECT_NEAR(110.0, Value(*blob, 55, 0), 1.0) << angle;
        EXPECT_NEAR(41.0, Value(*blob, 56, 0), 1.5) << angle;
        EXPECT_NEAR(101.0, Value(*blob, 57, 0), 1.5) << angle;
        EXPECT_NEAR(angle, Value(*blob, 58, 0), 0.03) << angle;
        EXPECT_LT(Value(*blob, 64, 0), 0.0f); // some contour points lie inside the fit
        EXPECT_EQ(0.0f, Value(*blob, 69, 0)); // no defect beyond 5 pixels
    }
}

// The same rectangle with and without a notch, straight and turned, so that differences in the
// results come from the notch and not from the angle.
TEST(BlobDetector, Dent1OnStraightAndNotchedRectangles)
{
    for (bool notch : {false, true}) {
        for (double angle : {0.0, 0.5}) {
            TestImage img(200, 200);
            img.RotatedBlock(100, 100, 25, 60, angle);
            if (notch) // a dent into the top side
                img.RotatedBlock(100 - 25 * std::cos(angle), 100 - 25 * std::sin(angle), 3, 3, angle, 255);
            auto blob = MakeBlob(img);
            for (int id : {121, 122, 123, 124, 125, 127})
                blob->SetPropertyMode(id, 1);
            blob->m_nDent1DefectSizeMin = 2;
            blob->m_nDent1SearchRadius = 10;
            int ret = -1;
            RunLogged(*blob, img, &ret);
            ASSERT_EQ(0, ret);
            ASSERT_EQ(1, blob->m_nNumBlob);
            // The trace runs clockwise and directions count counterclockwise, so convex
            // corners turn right: about 90 degrees over the window, below 120 degrees.
            EXPECT_GT(Value(*blob, 122, 0), 0.5f);
            EXPECT_LT(Value(*blob, 122, 0), 2.0943951f);
            if (!notch) {
                // The bounds for property 121 overlap (below 0.6 without a notch, above 0.4 with
                // one), so it does not separate the two cases by itself; the defect count in 125
                // does.
                EXPECT_LT(Value(*blob, 121, 0), 0.6f) << angle;
                EXPECT_EQ(0.0f, Value(*blob, 125, 0)) << angle;
            } else {
                EXPECT_GT(Value(*blob, 121, 0), 0.4f) << angle; // the notch turns left
                EXPECT_GT(Value(*blob, 123, 0), 0.17f) << angle;
                EXPECT_GE(Value(*blob, 125, 0), 1.0f) << angle;
                EXPECT_GE(Value(*blob, 127, 0), 2.0f) << angle;
            }
        }
    }
}

// Bad loop parameters are refused for the feature they belong to. The run itself succeeds, the
// affected properties read -1, and each refusal is logged.
TEST(BlobDetector, OutOfRangeLoopParametersCannotStallARun)
{
    TestImage img(80, 80);
    img.Block(20, 20, 30, 30);
    auto blob = MakeBlob(img);
    for (int id : {58, 121, 125})
        blob->SetPropertyMode(id, 1);
    blob->m_nDent1SearchRadius = INT_MAX;
    blob->m_nRectangle5EdgeletRadius = -7;
    blob->m_nRectangle5AngleSmoothing = 255;
    int ret = -1;
    const std::string log = RunLogged(*blob, img, &ret);
    ASSERT_EQ(0, ret);
    EXPECT_TRUE(Has(log, "Error: Dent1 parameters out of range!\n"));
    EXPECT_TRUE(Has(log, "Error: Rectangle5 parameters out of range!\n"));
    EXPECT_EQ(-1.0f, Value(*blob, 121, 0));
    EXPECT_EQ(-1.0f, Value(*blob, 58, 0));
}

// A large noisy image with nearly all properties on takes far longer than the limit of 1, so the
// run must stop on the way and drop what it has so far.
TEST(BlobDetector, TimeLimitStopsTheRun)
{
    TestImage img(1024, 1280);
    unsigned seed = 1;
    for (int r = 0; r < img.rows(); ++r)
        for (int c = 0; c < img.cols(); ++c) {
            // Unsigned arithmetic wraps around by definition, so the image is the same on each
            // run. The value is taken from the upper bits because the low bits of such a generator
            // repeat after short periods.
            seed = seed * 1103515245u + 12345u;
            img.Set(r, c, (seed >> 16) % 256);
        }
    auto blob = MakeBlob(img);
    for (int id = 1; id < 130; ++id)
        blob->SetPropertyMode(id, 1);
    int ret = -1;
    const std::string log = RunLogged(*blob, img, &ret, 1);
    // A timeout has its own return value, distinct from the 1 that the failing runs above return.
    EXPECT_EQ(4, ret);
    EXPECT_TRUE(Has(log, "Warning: Blob timed out after ")) << log;
    EXPECT_FALSE(blob->m_bValid);
    // No partial results remain: the count is -1, and the overlay and value arrays are null.
    EXPECT_EQ(-1, blob->m_nNumBlob);
    EXPECT_EQ(nullptr, blob->m_pOverlayImage);
    EXPECT_EQ(nullptr, blob->m_pPropertyValue[1]);
    EXPECT_EQ(0, blob->m_nThresholdMin); // the applied threshold stays
    EXPECT_GE(blob->m_nExecTime, 1);
}

// A detector keeps its result arrays for the next run: runs with more, fewer
// and again more blobs, and arrays a caller put into the result members
// itself (as a result record reader does), give what a fresh detector gives.
TEST(BlobDetector, RepeatedRunsMatchAFreshDetector)
{
    TestImage many(160, 220), few(160, 220);
    // Radii grow from 8 to 23, and the centres are 80 rows and 70 columns apart, so the six discs
    // stay separate.
    for (int k = 0; k < 6; ++k)
        many.Disc(30 + (k / 3) * 80, 35 + (k % 3) * 70, 8 + 3 * k);
    few.RotatedBlock(80, 110, 20, 45, 0.4);
    few.Block(20, 20, 12, 30);
    auto allFeatures = [](CDtc_Blob& b) {
        for (int id = 1; id < 130; ++id)
            b.SetPropertyMode(id, 1);
        // Switches off the check on the number of blobs, so its limits play no part in comparing
        // the runs.
        b.m_bNumBlobActive = false;
    };
    // Googletest's ASSERT macros need a function returning void, and a failure leaves only this
    // lambda, not the test. Values are compared exactly, since both detectors do the same
    // calculations on the same image.
    auto expectSame = [](const CDtc_Blob& fresh, const CDtc_Blob& reused, const char* step) {
        ASSERT_EQ(fresh.m_nNumBlob, reused.m_nNumBlob) << step;
        const int k = fresh.m_nNumBlob;
        for (int id = 0; id < BLOB_NUM_PROPERTY; ++id) {
            ASSERT_EQ(fresh.m_pPropertyValue[id] == nullptr, reused.m_pPropertyValue[id] == nullptr) << step << id;
            // Only the first k entries count, since a reused array may be longer than the current
            // number of blobs.
            for (int i = 0; fresh.m_pPropertyValue[id] && i < k; ++i)
                EXPECT_EQ(fresh.m_pPropertyValue[id][i], reused.m_pPropertyValue[id][i]) << step << " id " << id;
        }
        for (int i = 0; i < k; ++i) {
            EXPECT_EQ(fresh.m_pBlobRow1[i], reused.m_pBlobRow1[i]) << step;
            EXPECT_EQ(fresh.m_pBlobColumn2[i], reused.m_pBlobColumn2[i]) << step;
            EXPECT_EQ(fresh.m_pBlobCenterRow[i], reused.m_pBlobCenterRow[i]) << step;
        }
    };
    auto reused = MakeBlob(many);
    allFeatures(*reused);
    int ret = -1;
    struct Step
    {
        TestImage* image;
        int blobs;
        bool callerArrays;
        const char* name;
    };
    // The number of blobs goes 6, 2, 6, 2, so kept arrays are first larger than needed and then
    // have to serve the larger number again.
    const Step steps[] = {{&many, 6, false, "many"}, {&few, 2, false, "few"}, {&many, 6, true, "many again"},
                          {&few, 2, true, "few again"}};
    for (const Step& step : steps) {
        if (step.callerArrays) {
            // The old results must go first, or the assignments below would lose the arrays the
            // detector still holds.
            reused->ResetResults();
            for (int id : {1, 2, 111})
                reused->m_pPropertyValue[id] = new float[1]{7.0f};
        }
        RunLogged(*reused, *step.image, &ret);
        ASSERT_EQ(0, ret) << step.name;
        // A new detector for each step, so the reference carries nothing over from earlier runs.
        auto fresh = MakeBlob(*step.image);
        allFeatures(*fresh);
        RunLogged(*fresh, *step.image, &ret);
        ASSERT_EQ(step.blobs, fresh->m_nNumBlob) << step.name;
        expectSame(*fresh, *reused, step.name);
    }
}

} // namespace
