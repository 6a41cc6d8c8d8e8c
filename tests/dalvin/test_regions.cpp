// Region hand-over to the algorithms and the region bytes of parameter blocks.
#include "FakePlugin.h"

#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CImageWidget.h>
#include <CImageWidgetOverlay.h>
#include <CRoiUI.h>
#include <CTarrow.h>
#include <Roi.h>

#include <gtest/gtest.h>
#include <QtMath>
#include <cstring>
#include <memory>

namespace {
// Creates the QApplication that the widgets in these tests need; gtest runs SetUp before the first
// test. The arguments are static because QApplication keeps references to them for as long as it
// lives. An application that already exists is kept, since a process may have just one.
class QtEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "DalvinTests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};
// Registered while statics are initialised, so it is in place before the tests run. gtest takes
// ownership of the environment, which is why nothing here deletes it.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Pairs the shape byte of a displayed region with the type its algorithm region must report. The
// order of kShapes matters: overlayWithAllShapes expects the free shape at index 3, and shape >> 4
// yields the purposes 0 to 3.
struct ShapeCase { unsigned char shape; int roiType; };
const ShapeCase kShapes[] = {{0x00, ROI_RECTANGLE}, {0x10, ROI_CIRCLE}, {0x20, ROI_ELLIPSE}, {0x30, ROI_RECTANGLE_MASK}};

// A region at scale 2 whose image geometry is centre (row 40, column 100),
// half width 30, half height 20, angle 30 degrees (circle: radius 30).
CRoiUI* makeRegion(unsigned char shape, unsigned char purpose = 1)
{
    auto* r = new CRoiUI(purpose, shape);
    r->setScale(2.0f);
    // Pixel centres lie half a pixel in, hence the + 0.5. At scale 2 the centre becomes (201, 81),
    // and a rectangle of half size 30 by 20 starts at (141, 41) and is 120 wide and 80 high on the
    // display. The caller owns the result unless it hands it to an overlay.
    const double s = 2.0, hw = 30, hh = shape == 0x10 ? 30 : 20;
    const QPointF c((100 + 0.5) * s, (40 + 0.5) * s);
    r->setRoiUICordinates(QRectF(c.x() - hw * s, c.y() - hh * s, 2 * hw * s, 2 * hh * s), 30.0f, true);
    return r;
}
}

TEST(RegionHandOver, ConvertRoiGivesTheRegionOfEveryShapeInImagePixels)
{
    for (const ShapeCase& sc : kShapes) {
        SCOPED_TRACE(sc.shape);
        std::unique_ptr<CRoiUI> ui(makeRegion(sc.shape, 2));
        std::unique_ptr<CRoi> roi(CDalvinUtils::convertRoi(ui.get()));
        ASSERT_TRUE(roi);
        EXPECT_EQ(roi->GetType(), sc.roiType);
        EXPECT_EQ(roi->m_nPurpose, 2);
        EXPECT_NEAR(roi->GetCenterRow(), 40.0, 1e-9);
        EXPECT_NEAR(roi->GetCenterCol(), 100.0, 1e-9);
        EXPECT_NEAR(roi->GetHalfWidth(), 30.0, 1e-9);
        EXPECT_NEAR(roi->GetAngle(), qDegreesToRadians(30.0), 1e-6);
        // The circle is left out because makeRegion gives it a half height of 30, not 20.
        if (sc.shape != 0x10) { EXPECT_NEAR(roi->GetHalfHeight(), 20.0, 1e-9); }
        // A new object each time, owned by the caller.
        EXPECT_NE(roi.get(), ui->getROI());
    }
    EXPECT_EQ(CDalvinUtils::convertRoi(nullptr), nullptr);
}

TEST(RegionHandOver, FreeShapeMaskIsCopiedNotShared)
{
    std::unique_ptr<CRoiUI> ui(makeRegion(0x30));
    auto* src = static_cast<CRoi_RectangleMask*>(ui->getROI());
    ASSERT_TRUE(src->m_pMask);
    // One middle cell plus the half size on both sides: 2 * 20 + 1 = 41 rows and 2 * 30 + 1 = 61
    // columns. The turn of 30 degrees does not enlarge the mask, so its cells follow the region's
    // own axes.
    EXPECT_EQ(src->m_nMaskRows, 41);
    EXPECT_EQ(src->m_nMaskCols, 61);
    // Cell 0 is edited before the conversion and must arrive in the copy. Cell 1 is edited
    // afterwards, so the copy must still hold its earlier value 3.
    src->m_pMask[0] = 2;
    std::unique_ptr<CRoi> roi(CDalvinUtils::convertRoi(ui.get()));
    auto* copy = static_cast<CRoi_RectangleMask*>(roi.get());
    ASSERT_NE(copy->m_pMask, src->m_pMask);
    EXPECT_FALSE(copy->m_bMaskBorrowed);
    EXPECT_EQ(copy->m_pMask[0], 2);
    src->m_pMask[1] = 2;
    EXPECT_EQ(copy->m_pMask[1], 3);
    ui.reset(); // the copy outlives its source
    EXPECT_EQ(copy->m_pMask[0], 2);
}

TEST(RegionHandOver, FreeShapeFarBeyondAnyImageIsRefusedWithoutOverflow)
{
    std::unique_ptr<CRoiUI> ui(makeRegion(0x30));
    // At scale 2 this is 5e11 by 3e9 image pixels. Either side exceeds a 32-bit int and their
    // product of about 1.5e21 exceeds 64 bits, so the size has to be checked before it is
    // multiplied or allocated.
    ui->setRoiUICordinates(QRectF(0, 0, 1.0e12, 6.0e9), 0.0f);
    // The same pointer is used again after the next change of geometry, so the test also relies on
    // the region keeping its CRoi object and replacing just the mask.
    auto* mask = static_cast<CRoi_RectangleMask*>(ui->getROI());
    EXPECT_EQ(mask->m_pMask, nullptr);
    ui->setRoiUICordinates(QRectF(10, 10, 60, 40), 0.0f); // and it recovers
    ASSERT_TRUE(mask->m_pMask);
    EXPECT_GT(mask->m_nMaskCols, mask->m_nMaskRows);
}

TEST(RegionHandOver, CopyRoiDataBetweenEqualAndDifferentShapes)
{
    for (const ShapeCase& sc : kShapes) {
        SCOPED_TRACE(sc.shape);
        std::unique_ptr<CRoiUI> ui(makeRegion(sc.shape, 1));
        std::unique_ptr<CRoi> source(CDalvinUtils::convertRoi(ui.get()));
        // Starts with purpose 4 and its default geometry, so the purpose 1 and the centre checked
        // below can only have come from the source.
        std::unique_ptr<CRoiUI> other(new CRoiUI(4, sc.shape));
        std::unique_ptr<CRoi> target(CDalvinUtils::convertRoi(other.get()));
        ASSERT_EQ(CDalvinUtils::copyRoiData(source.get(), target.get()), 0);
        EXPECT_EQ(target->GetType(), sc.roiType);
        EXPECT_EQ(target->m_nPurpose, 1);
        EXPECT_NEAR(target->GetCenterRow(), 40.0, 1e-9);
        EXPECT_NEAR(target->GetCenterCol(), 100.0, 1e-9);
        EXPECT_NEAR(target->GetHalfWidth(), 30.0, 1e-9);
        EXPECT_NEAR(target->GetAngle(), source->GetAngle(), 1e-12);
        if (sc.shape == 0x30) {
            auto* t = static_cast<CRoi_RectangleMask*>(target.get());
            auto* s = static_cast<CRoi_RectangleMask*>(source.get());
            // Both objects free their own mask, so a copied pointer would be released twice.
            EXPECT_NE(t->m_pMask, s->m_pMask);
            EXPECT_EQ(t->m_nMaskRows, s->m_nMaskRows);
        }
    }
    // A rectangle into a circle slot: the common members are taken over.
    std::unique_ptr<CRoiUI> rect(makeRegion(0x00));
    std::unique_ptr<CRoi> source(CDalvinUtils::convertRoi(rect.get()));
    // The target keeps its own type: copying fills in members and does not turn the circle into a
    // rectangle.
    CRoi_Circle circle;
    EXPECT_EQ(CDalvinUtils::copyRoiData(source.get(), &circle), 0);
    EXPECT_EQ(circle.GetType(), ROI_CIRCLE);
    EXPECT_NEAR(circle.GetCenterCol(), 100.0, 1e-9);
    EXPECT_EQ(CDalvinUtils::copyRoiData(nullptr, &circle), -1);
    EXPECT_EQ(CDalvinUtils::copyRoiData(source.get(), nullptr), -1);
}

TEST(RegionHandOver, DisplayCoordinatesFollowTheZoomButNotTheImageGeometry)
{
    std::unique_ptr<CRoiUI> ui(makeRegion(0x00));
    // (column + 0.5) * zoom, (row + 0.5) * zoom
    EXPECT_DOUBLE_EQ(ui->getCenter().x(), 201.0);
    EXPECT_DOUBLE_EQ(ui->getCenter().y(), 81.0);
    ui->setScale(0.5f);
    // 100.5 * 0.5 = 50.25: the display centre is derived again from the image geometry when the
    // zoom changes.
    EXPECT_DOUBLE_EQ(ui->getCenter().x(), 50.25);
    // Computes the image geometry back from the display, 50.25 / 0.5 - 0.5 = 100, so a zoom change
    // followed by this call must not move the region.
    ui->setROICordinates();
    EXPECT_NEAR(ui->getROI()->GetCenterCol(), 100.0, 1e-9);
    EXPECT_NEAR(ui->getROI()->GetHalfHeight(), 20.0, 1e-9);
}

TEST(RegionHandOver, TransformInverseOnTheRegionsRoiLeavesTheDisplayAlone)
{
    std::unique_ptr<CRoiUI> ui(makeRegion(0x00));
    const QRectF shown = ui->getRect();
    CTransformation pose(5, 7, 0.1);
    // Changes the algorithm region in place. The displayed rectangle is separate state, and
    // setROICordinates below overwrites the transformed values from it.
    ui->getROI()->TransformInverse(&pose);
    EXPECT_EQ(ui->getRect(), shown);
    ui->setROICordinates(); // takes over the displayed geometry again
    EXPECT_NEAR(ui->getROI()->GetCenterCol(), 100.0, 1e-9);
}

// A job's regions keep their places when a smaller image is opened: the view takes in
// every region that reaches beyond the image whole, with room for the handles on its
// edge, so that each handle can still be grabbed.
TEST(RegionHandOver, ViewTakesInRegionsBeyondASmallerImageWithEveryHandle)
{
    // The view lets its overlays go when it ends; this one is the test's.
    const auto owned = std::make_unique<CFakeOverlay>();
    CFakeOverlay* overlay = owned.get();
    // Declared after the overlay and so destroyed before it, while the overlay still exists.
    CImageWidget view;
    view.setImage(QImage(200, 150, QImage::Format_Grayscale8));
    auto place = [](double x, double y, double w, double h) {
        auto* r = new CRoiUI(1, 0x00);
        // At scale 1 the display coordinates passed in are also image pixels, which keeps the
        // expected extents below easy to add up.
        r->setScale(1.0f);
        r->setRoiUICordinates(QRectF(x, y, w, h), 0.0f, true);
        return r;
    };
    overlay->addROI(place(20, 20, 100, 80), true); // on the image
    view.addOverLay(overlay, QStringLiteral("regions"), true);
    // The region ends at (120, 100), inside the image, so the view stays at the image size and
    // adds no margin for handles.
    EXPECT_EQ(view.contentSize(), QSizeF(200, 150));
    EXPECT_EQ(view.sizeHint(), QSize(200, 150));
    CRoiUI* across = place(150, 100, 200, 100); // reaches out over the right and lower edges
    overlay->addROI(across, true);
    // The overlay is added again under the same name after its regions change, and the extent is
    // checked after that. The new region ends at 150 + 200 = 350 and 100 + 100 = 200.
    view.addOverLay(overlay, QStringLiteral("regions"), true);
    EXPECT_EQ(view.contentSize(), QSizeF(350, 200));
    view.setFocusOverlay(overlay);
    for (double zoom : {1.0, 0.5, 3.0}) {
        view.setZoom(zoom);
        // The widget is resized after each zoom, as view.rect() below would otherwise still
        // describe the previous size.
        view.resize(view.sizeHint());
        const QRectF box = across->mappedRect();
        // The four corners and the middles of the right and lower edges. At zoom 1 the lower right
        // handle sits at (350, 200), while a widget of exactly 350 by 200 ends at pixel (349,
        // 199); without the extra margin the handle would be out of reach.
        for (const QPointF& handle : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight(),
                                      QPointF(box.right(), box.center().y()), QPointF(box.center().x(), box.bottom())}) {
            EXPECT_TRUE(view.rect().contains(handle.toPoint())) << zoom << " " << handle.x() << "," << handle.y();
            // hitTest answers 2 on these size handles and 3 on the rotation handle.
            EXPECT_EQ(across->hitTest(handle), 2) << zoom;
        }
    }
    // The rotation handle of a region at the image's top stands inside it, or below a
    // low one, in view.
    view.setZoom(1.0);
    view.resize(view.sizeHint());
    // Both regions start at row 0, so there is no room above them. The one 40 high gets its
    // rotation handle below its lower edge, the one 140 high has space for it inside, between 10
    // and 130.
    CRoiUI* low = place(20, 0, 100, 40);
    CRoiUI* tall = place(20, 0, 60, 140);
    overlay->addROI(low, true);
    overlay->addROI(tall, true);
    EXPECT_GT(low->rotateKnob().y(), 40.0);
    EXPECT_GT(tall->rotateKnob().y(), 10.0);
    EXPECT_LT(tall->rotateKnob().y(), 130.0);
    for (CRoiUI* r : {low, tall}) {
        EXPECT_TRUE(view.rect().contains(r->rotateKnob().toPoint()));
        EXPECT_EQ(r->hitTest(r->rotateKnob()), 3);
    }
    EXPECT_LT(across->rotateKnob().y(), 100.0); // room above: above
    // Ends at column 400 and row 220, beyond the earlier region in both directions, so it alone
    // sets the new extent.
    overlay->addROI(place(300, 20, 100, 200), true); // wholly to the right, lower than the image
    view.addOverLay(overlay, QStringLiteral("regions"), true);
    EXPECT_EQ(view.contentSize(), QSizeF(400, 220));
    view.setZoom(0.5);
    // Half of 400 by 220 is 200 by 110. The margin is added once per direction and is not scaled
    // with the zoom.
    EXPECT_EQ(view.sizeHint(), QSize(200, 110) + QSize(CImageWidget::kHandleMargin, CImageWidget::kHandleMargin));
    // A hidden overlay's regions are not in view.
    view.addOverLay(overlay, QStringLiteral("regions"), false);
    EXPECT_EQ(view.contentSize(), QSizeF(200, 150));
    // Half the image size without a margin, since no visible region reaches beyond the image any
    // more.
    EXPECT_EQ(view.sizeHint(), QSize(100, 75));
}

// --- region bytes -----------------------------------------------------------------------

namespace {
std::unique_ptr<CFakeOverlay> overlayWithAllShapes()
{
    auto o = std::make_unique<CFakeOverlay>();
    // The shape's high digit doubles as the purpose, so the four regions differ in both values and
    // a mix-up of the two would show.
    for (const ShapeCase& sc : kShapes) o->addROI(makeRegion(sc.shape, sc.shape >> 4), true);
    // Edit some cells of the free shape.
    auto* mask = static_cast<CRoi_RectangleMask*>(o->getROIs()[3]->getROI());
    // Sets the cells 0, 7, up to 273 of the 41 * 61 = 2501 to 2, so that the round trips carry a
    // pattern and not a uniform mask.
    for (int i = 0; i < 40; ++i) mask->m_pMask[i * 7] = 2;
    return o;
}

// Compares through convertRoi, in image pixels, so the two overlays may have different zooms. The
// tolerances leave room for values that were stored as 4-byte floats.
void expectSameRegions(CImageWidgetOverlay& a, CImageWidgetOverlay& b)
{
    ASSERT_EQ(a.getROIs().size(), b.getROIs().size());
    for (int i = 0; i < a.getROIs().size(); ++i) {
        SCOPED_TRACE(i);
        CRoiUI* x = a.getROIs()[i];
        CRoiUI* y = b.getROIs()[i];
        EXPECT_EQ(x->getShape(), y->getShape());
        EXPECT_EQ(x->getPurpose(), y->getPurpose());
        std::unique_ptr<CRoi> rx(CDalvinUtils::convertRoi(x)), ry(CDalvinUtils::convertRoi(y));
        EXPECT_NEAR(rx->GetCenterRow(), ry->GetCenterRow(), 1e-4);
        EXPECT_NEAR(rx->GetCenterCol(), ry->GetCenterCol(), 1e-4);
        EXPECT_NEAR(rx->GetHalfWidth(), ry->GetHalfWidth(), 1e-4);
        EXPECT_NEAR(rx->GetHalfHeight(), ry->GetHalfHeight(), 1e-4);
        EXPECT_NEAR(rx->GetAngle(), ry->GetAngle(), 1e-6);
        if (x->getShape() == 0x30) {
            auto* mx = static_cast<CRoi_RectangleMask*>(rx.get());
            auto* my = static_cast<CRoi_RectangleMask*>(ry.get());
            // The sizes must agree before memcmp, because the length is taken from the first mask
            // and would otherwise run past a smaller second one.
            ASSERT_EQ(mx->m_nMaskRows, my->m_nMaskRows);
            ASSERT_EQ(mx->m_nMaskCols, my->m_nMaskCols);
            EXPECT_EQ(0, std::memcmp(mx->m_pMask, my->m_pMask, size_t(mx->m_nMaskRows * mx->m_nMaskCols)));
        }
    }
}
}

// Without regions beyond it the view is the image to its last column and row at
// any zoom, the fitted ones included: no strip of the ground beyond it.
TEST(RegionHandOver, ViewIsTheImageToItsEdgesAtAnyZoom)
{
    CImageWidget view;
    QImage image(641, 481, QImage::Format_Grayscale8);
    image.fill(200);
    view.setImage(image);
    // The first two zooms give 481 rows a height of 400.99 pixels and 641 columns a width of
    // 712.99, just short of a whole pixel. Rounding of the widget size and of the drawn image must
    // agree there, or an uncovered strip appears.
    const double zooms[] = {400.99 / 481, 712.99 / 641, 0.25, 0.5, 1.0, 1.5, 3.0};
    for (double zoom : zooms) {
        view.setZoom(zoom);
        view.resize(view.sizeHint());
        const QImage shot = view.grab().toImage();
        ASSERT_EQ(shot.size(), view.size());
        // Counts the pixels in the last row and column that are not the image's grey of 200; a
        // single one means that something else shows through at the edge.
        int ground = 0;
        for (int x = 0; x < shot.width(); ++x)
            ground += qGray(shot.pixel(x, shot.height() - 1)) != 200;
        for (int y = 0; y < shot.height(); ++y)
            ground += qGray(shot.pixel(shot.width() - 1, y)) != 200;
        EXPECT_EQ(ground, 0) << zoom << ": " << shot.width() << "x" << shot.height();
    }
}

TEST(RegionBytes, RoundTripOfEveryShapeAtAPosition)
{
    auto source = overlayWithAllShapes();
    // Six bytes stand before the list, so this also checks that getData writes at the given
    // position and returns the position after its last byte.
    QByteArray data("prefix");
    const int end = source->getData(data, data.size());
    // count, then 21 bytes per region, the free shape with 4 + 41 * 61 more.
    EXPECT_EQ(end, 6 + 1 + 4 * 21 + 4 + 41 * 61);
    EXPECT_EQ(data.size(), end);
    EXPECT_EQ(uchar(data[6]), 4);
    EXPECT_EQ(uchar(data[7]), 0x00 | 0); // rectangle, purpose 0
    // The second region starts at 7 + 21 = 28; the high digit is the shape, the low one the
    // purpose.
    EXPECT_EQ(uchar(data[7 + 21]), 0x10 | 1);
    EXPECT_FLOAT_EQ(CTarrow::byte4Tofloat(data, 8), 100.0f); // centre column first
    EXPECT_FLOAT_EQ(CTarrow::byte4Tofloat(data, 12), 40.0f);
    // Big-endian: 100.0f is 0x42C80000.
    EXPECT_EQ(uchar(data[8]), 0x42);

    CFakeOverlay target;
    // A region that is there beforehand must be gone after setData: the list replaces the regions
    // and is not appended to them.
    target.addROI(new CRoiUI(), true);
    target.setScale(3.0f); // another zoom: the image geometry is what counts
    EXPECT_EQ(target.setData(data, 6), end);
    expectSameRegions(*source, target);

    // Writing the read regions again gives the same bytes.
    QByteArray again("prefix");
    // Exact equality shows that reading and writing at another zoom does not let the values drift.
    target.getData(again, 6);
    EXPECT_EQ(again, data);
}

TEST(RegionBytes, MalformedRegionListsAreRefusedAndChangeNothing)
{
    auto source = overlayWithAllShapes();
    QByteArray good;
    const int end = source->getData(good, 0);
    struct Case { const char* what; QByteArray data; };
    QList<Case> cases;
    // The list starts at 0 here, so the cuts leave nothing, the count alone, part of a region, one
    // region (22), three (64), four without mask size (85), half the mask size (87), and all but
    // the last cell.
    for (int cut : {0, 1, 10, 22, 21 * 3 + 1, 21 * 4 + 1, 21 * 4 + 3, end - 1})
        cases.append({"cut short", good.left(cut)});
    QByteArray badShape = good;
    // Byte 1 is the first region's shape and purpose; 0x40 is the next value after the four known
    // shapes.
    badShape[1] = char(0x40);
    cases.append({"unknown shape", badShape});
    QByteArray zeroMask = good;
    // Position 1 + 4 * 21 = 85 is where the mask size begins, directly after the fixed part of the
    // fourth region.
    CTarrow::intTo2Byte(0, zeroMask, 1 + 4 * 21);
    cases.append({"empty mask", zeroMask});
    QByteArray hugeMask = good;
    // Even with the smaller other side of 41 this asks for 2,460,000 cells, far more than the data
    // holds.
    CTarrow::intTo2Byte(60000, hugeMask, 1 + 4 * 21);
    cases.append({"huge mask", hugeMask});
    QByteArray nan = good;
    // Bytes 2 to 5 are the first region's centre column, and 0x7FC00000 is the bit pattern of a
    // float that is not a number.
    CTarrow::intTo4Byte(int(0x7FC00000), nan, 2);
    cases.append({"not a number", nan});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFakeOverlay target("x");
        auto* before = target.getROIs()[0];
        const QRectF rect = before->getRect();
        // A refused list reports the end of the data as its position, and the one region that the
        // overlay began with stays as it was.
        EXPECT_EQ(target.setData(c.data, 0), c.data.size());
        ASSERT_EQ(target.getROIs().size(), 1);
        EXPECT_EQ(target.getROIs()[0]->getRect(), rect);
    }
    CFakeOverlay target("x");
    EXPECT_EQ(target.setData(good, -3), good.size());
}

TEST(RegionBytes, ParameterMapRoundTrip)
{
    auto source = overlayWithAllShapes();
    QMap<QString, QString> map;
    // The qualified name selects the base class's function for maps, whatever CFakeOverlay
    // declares under the same name.
    source->CImageWidgetOverlay::getData(&map);
    EXPECT_EQ(map.value("ROI_Count"), "4");
    EXPECT_TRUE(map.value("ROI3_Mask").startsWith("41x61:"));
    CFakeOverlay target;
    target.CImageWidgetOverlay::setData(&map);
    expectSameRegions(*source, target);
    // a count out of range, or a value no region can have, changes nothing
    for (const auto& bad : {std::make_pair("ROI_Count", "999"), std::make_pair("ROI1_CenterCol", "nan"),
                            std::make_pair("ROI2_HalfWidth", "inf"), std::make_pair("ROI0_Angle", "1e30")}) {
        SCOPED_TRACE(bad.first);
        QMap<QString, QString> broken = map;
        broken[bad.first] = bad.second;
        CFakeOverlay refused("x");
        const QRectF rect = refused.getROIs()[0]->getRect();
        refused.CImageWidgetOverlay::setData(&broken);
        ASSERT_EQ(refused.getROIs().size(), 1);
        EXPECT_EQ(refused.getROIs()[0]->getRect(), rect);
    }
}

TEST(RegionBytes, ResultRegionParametersAreImagePixels)
{
    CFakeOverlay o("x");
    o.setScale(2.0f);
    // The rectangle spans columns 90 to 110 and rows 30 to 50, so the centre is (100, 40) and the
    // radius 10. Read as display coordinates at scale 2, the column would come out as 100 / 2 -
    // 0.5 = 49.5.
    o.setRoiParameters(0, 0x10, QRectF(90, 30, 20, 20), 0.0f);
    o.getROIs()[0]->setROICordinates();
    CRoi* r = o.getROIs()[0]->getROI();
    EXPECT_EQ(r->GetType(), ROI_CIRCLE);
    EXPECT_NEAR(r->GetCenterCol(), 100.0, 1e-9);
    EXPECT_NEAR(r->GetCenterRow(), 40.0, 1e-9);
    EXPECT_NEAR(r->GetHalfWidth(), 10.0, 1e-9);
}
