// The edge alignment instance, overlay and tabs.
#include "AlignmentTestSupport.h"

#include <AlignmentFormats.h>
#include <Alg_Edge2.h>
#include <CAlignmentFrame.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CEdgeAlignment.h>
#include <CEdgeAlignmentInfo.h>
#include <CEdgeAlignmentOverlay.h>
#include <CEdgeAlignmentParamTab.h>
#include <CEdgeAlignmentResultUI.h>
#include <CEdgeAlignmentWidget.h>
#include <CResultBar.h>
#include <CSingleThreshold.h>
#include <CSingleThresholdF.h>
#include <CTarrow.h>

#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPolygonF>
#include <QtMath>

#include <cmath>
#include <memory>

using namespace aligntest;

namespace {

CEdgeAlignmentInfo* addEdge()
{
    ensureFramework();
    auto* info = static_cast<CEdgeAlignmentInfo*>(CDalvin::getInstance()->addDetector(kEdge));
    EXPECT_NE(info, nullptr);
    if (info)
        info->imageWidgetOverlay()->ensureResultBar();
    return info;
}

AlignmentFormat::EdgeRecord passingRecord()
{
    AlignmentFormat::EdgeRecord r;
    r.header = {2, 40.0f, 3, 5.0f, -4.0f, 0.0f};
    r.resultHorz = 1;
    r.resultVert = 1;
    r.scoreHorz = 40.0f;
    r.scoreVert = 55.0f;
    r.deltaColumn = 5.0f;
    r.deltaRow = -4.0f;
    r.positionColumn = 155.0f;
    r.positionRow = 116.0f;
    r.foundHorz = 1;
    r.foundVert = 1;
    r.regions = {{PluginKit::SHAPE_RECTANGLE, 200, 250, 100, 20, 0}, {PluginKit::SHAPE_RECTANGLE, 300, 160, 100, 20, 4.712389f}};
    return r;
}

// A dark rectangle on a bright ground, its left side at column `left` and its
// top at row `top` (light to dark along both search directions).
QImage corner(int top, int left)
{
    QImage image(640, 480, QImage::Format_Grayscale8);
    image.fill(200);
    for (int r = top; r < 480; ++r)
        for (int c = left; c < 640; ++c)
            image.scanLine(r)[c] = 40;
    return image;
}

// The same dark part with its left side turned by `tiltLeft` degrees and its
// top by `tiltTop` about its corner at (top, left): one turn where they agree.
QImage turnedCorner(double top, double left, double tiltLeft, double tiltTop)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(qRgb(200, 200, 200));
    const double l = qDegreesToRadians(tiltLeft), t = qDegreesToRadians(tiltTop);
    const QPointF corner(left, top);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawPolygon(QPolygonF(QVector<QPointF>{corner, corner + 1000 * QPointF(std::cos(t), std::sin(t)),
                            corner + QPointF(1000, 1000), corner + 1000 * QPointF(-std::sin(l), std::cos(l))}));
    p.end();
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// An edge alignment taught on the part tilted by 2 degrees both ways, its page
// holding it; its regions lie across the left and the top edge.
struct TaughtOnTilt
{
    CEdgeAlignmentInfo* info;
    CEdgeAlignmentWidget* host;
    CAlg_Edge2* a;
};

TaughtOnTilt teachOnTiltedCorner()
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    fw->setCurrentImage(turnedCorner(120, 150, 2.0, 2.0));
    CEdgeAlignmentInfo* info = addEdge();
    auto* entry = static_cast<CEdgeAlignment*>(fw->getNavigatable(kEdge));
    auto* host = entry ? static_cast<CEdgeAlignmentWidget*>(entry->widget()) : nullptr;
    if (host)
        host->updateData(info, false);
    CImageWidgetOverlay* o = info->imageWidgetOverlay();
    placeRegion(o, 0, 250, 200, 20, 100, 0.0);
    placeRegion(o, 1, 160, 300, 20, 100, 3 * M_PI / 2);
    info->onROIDataChanged(1);
    return {info, host, info->algorithm()};
}

TEST(EdgeAlignmentInstance, BlockRoundTripAndRefusals)
{
    CEdgeAlignmentInfo* info = addEdge();
    ASSERT_NE(info, nullptr);
    CAlg_Edge2* a = info->algorithm();
    EXPECT_EQ(a->m_dThresholdHorz, 11.0);
    EXPECT_EQ(a->m_nNumRaysVert, 3);
    a->m_dThresholdHorz = 7.5;
    a->m_nTransitionVert = 1;
    a->m_TeachPose = CTransformation(120, 150, 0.25);
    a->m_nSearchOrder = 1;
    a->m_nNumRaysHorz = 5;
    QByteArray block("xy");
    const int end = info->getData(block, 2);
    ASSERT_EQ(end, block.size());
    const int n = 1 + 2 * 21;
    EXPECT_EQ(end - 2, 54 + n);
    EXPECT_EQ(info->size(), 54 + n);
    EXPECT_FLOAT_EQ(CTarrow::byte4Tofloat(block, 2 + 3), 7.5f);
    EXPECT_EQ(static_cast<unsigned char>(block[2 + 12]), 1);
    EXPECT_EQ(static_cast<unsigned char>(block[2 + 45 + n]), 1);
    EXPECT_EQ(int(CTarrow::byte4ToInt(block, 2 + 46 + n)), 5);

    CEdgeAlignmentInfo* copy = addEdge();
    ASSERT_EQ(copy->setData(block, 2), end);
    QByteArray again("xy");
    copy->getData(again, 2);
    EXPECT_EQ(again, block);
    EXPECT_NEAR(copy->algorithm()->m_TeachPose.m_dCos, std::cos(0.25), 1e-7);
    // Search order 1: the horizontal region is hidden, the vertical items shown.
    EXPECT_EQ(copy->overlay()->searchOrder(), 1);

    CEdgeAlignmentInfo* target = addEdge();
    QByteArray before;
    target->getData(before, 0);
    for (int len = 2; len < block.size(); ++len) {
        EXPECT_EQ(target->setData(block.left(len), 2), len) << len;
        QByteArray now;
        target->getData(now, 0);
        ASSERT_EQ(now, before) << len;
    }
}

TEST(EdgeAlignmentInstance, MapKeys)
{
    CEdgeAlignmentInfo* info = addEdge();
    info->setName(QStringLiteral("Edge A"));
    info->algorithm()->m_dSigmaVert = 2.5;
    QMap<QString, QString> map;
    info->getData(&map);
    EXPECT_EQ(map.size(), 18);
    EXPECT_EQ(map.value("ThersholdHorizontal"), QStringLiteral("11"));
    EXPECT_EQ(map.value("SigmaVertical"), QStringLiteral("2.5"));
    CEdgeAlignmentInfo* other = addEdge();
    map.insert("TransformationAlignmentTeach_DetlaCol", "9");
    map.insert("TransformationAlignmentTeach_DetlaRow", "8");
    map.insert("TransformationAlignmentTeach_DetlaAngle", "0");
    ASSERT_EQ(other->setData(&map), 0);
    EXPECT_EQ(other->name(), QStringLiteral("Edge A"));
    EXPECT_EQ(other->algorithm()->m_dSigmaVert, 2.5);
    EXPECT_EQ(other->algorithm()->m_TeachPose.m_dCol, 9.0);
    EXPECT_EQ(other->algorithm()->m_TeachPose.m_dRow, 8.0);
}

TEST(EdgeAlignmentInstance, ResultRecordAndCsvBySearchOrder)
{
    CEdgeAlignmentInfo* info = addEdge();
    CJob* job = CDalvin::getInstance()->sensor()->activeJob();
    QByteArray data;
    AlignmentFormat::writeEdgeRecord(data, 0, passingRecord());
    ASSERT_EQ(data.size(), 58 + 42);
    ASSERT_EQ(info->setResultData(data, 0), data.size());
    CAlg_Edge2* a = info->algorithm();
    EXPECT_TRUE(a->m_bPass); // pass byte 2
    EXPECT_EQ(a->m_dScoreVert, 55.0);
    EXPECT_EQ(a->m_dPosCol, 155.0);
    EXPECT_EQ(info->overlay()->resultBar(1)->totalResult(), 55);
    // The shift reaches the job: translation only.
    EXPECT_EQ(job->transformation().m_dCol, 5.0);
    EXPECT_EQ(job->transformation().m_dRow, -4.0);
    EXPECT_EQ(job->transformation().m_dAngle, 0.0);

    struct Case { int order; int fields; const char* tail; } cases[] = {
        {0, 9, ",1,40"}, {1, 9, ",1,55"}, {2, 11, ",1,1,40,55"}};
    for (const auto& c : cases) {
        a->m_nSearchOrder = c.order;
        const QString line = info->csvResultString().section(QLatin1Char('\n'), 1);
        EXPECT_EQ(line.split(QLatin1Char(',')).size() - 1, c.fields) << c.order;
        EXPECT_TRUE(line.endsWith(QLatin1String(c.tail))) << line.toStdString();
    }
}

TEST(EdgeAlignmentInstance, TeachAndFindShiftedEdgesOnCurrentImage)
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    fw->setCurrentImage(corner(120, 150));
    CEdgeAlignmentInfo* info = addEdge();
    CImageWidgetOverlay* o = info->imageWidgetOverlay();
    placeRegion(o, 0, 250, 200, 20, 100, 0.0);
    placeRegion(o, 1, 160, 300, 20, 100, 3 * M_PI / 2);
    info->onROIDataChanged(1);
    info->teach();
    CAlg_Edge2* a = info->algorithm();
    ASSERT_TRUE(a->m_bTaught);
    EXPECT_NEAR(a->m_TeachPose.m_dCol, 149.5, 0.3);
    EXPECT_NEAR(a->m_TeachPose.m_dRow, 119.5, 0.3);

    fw->setCurrentImage(corner(131, 142));
    info->execute();
    EXPECT_TRUE(a->m_bPass);
    const CTransformation pose = fw->sensor()->activeJob()->transformation();
    EXPECT_NEAR(pose.m_dCol, -8, 0.3);
    EXPECT_NEAR(pose.m_dRow, 11, 0.3);
}

// A new edge alignment's search regions lie apart and unlike, each across the
// side of a centred part it is for: the horizontal one a flat band left of the
// centre searching to the right, the vertical one a tall band above it
// searching down, each showing its direction and named after its group on the
// page. Left where they start, they find a dark part's left and top sides with
// the default settings, and follow the part when it moves.
TEST(EdgeAlignmentOverlay, NewRegionsLieApartEachAcrossItsSide)
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    fw->setCurrentImage(corner(110, 130));
    CEdgeAlignmentInfo* info = addEdge();
    ASSERT_NE(info, nullptr);
    CRoiUI* horz = info->imageWidgetOverlay()->roiAt(0);
    CRoiUI* vert = info->imageWidgetOverlay()->roiAt(1);
    ASSERT_TRUE(horz && vert);
    EXPECT_FALSE(horz->mappedRect().intersects(vert->mappedRect()));
    EXPECT_NEAR(horz->angle(), 0.0f, 0.01);
    EXPECT_NEAR(vert->angle(), 270.0f, 0.01);
    EXPECT_GT(horz->mappedRect().width(), horz->mappedRect().height());
    EXPECT_GT(vert->mappedRect().height(), vert->mappedRect().width());
    EXPECT_TRUE(horz->isDirected());
    EXPECT_TRUE(vert->isDirected());
    auto* entry = static_cast<CEdgeAlignment*>(fw->getNavigatable(kEdge));
    ASSERT_NE(entry, nullptr);
    const QList<QGroupBox*> groups =
        static_cast<CEdgeAlignmentWidget*>(entry->widget())->paramTab()->findChildren<QGroupBox*>();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(horz->number(), groups.at(0)->title());
    EXPECT_EQ(vert->number(), groups.at(1)->title());
    EXPECT_NE(horz->number(), vert->number());

    CAlg_Edge2* a = info->algorithm();
    ASSERT_TRUE(a->m_bTaught);
    EXPECT_TRUE(a->m_bPass);
    EXPECT_NEAR(a->m_TeachPose.m_dCol, 129.5, 0.3);
    EXPECT_NEAR(a->m_TeachPose.m_dRow, 109.5, 0.3);
    fw->setCurrentImage(corner(150, 95));
    info->execute();
    EXPECT_TRUE(a->m_bPass);
    const CTransformation pose = fw->sensor()->activeJob()->transformation();
    EXPECT_NEAR(pose.m_dCol, -35, 0.3);
    EXPECT_NEAR(pose.m_dRow, 40, 0.3);
}

// Faults of the teach, the result record and outside ray counts: an image
// without the edges leaves the alignment untaught (no stale pose); record
// entries beyond the two regions add none; a ray count outside 1..100 in a
// block or a map is refused and leaves the instance as it was.
TEST(EdgeAlignmentInstance, TeachWithoutEdgesExtraRecordEntriesAndRayCounts)
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    fw->setCurrentImage(corner(120, 150));
    CEdgeAlignmentInfo* info = addEdge();
    CImageWidgetOverlay* o = info->imageWidgetOverlay();
    placeRegion(o, 0, 250, 200, 20, 100, 0.0);
    placeRegion(o, 1, 160, 300, 20, 100, 3 * M_PI / 2);
    info->onROIDataChanged(1);
    info->teach();
    CAlg_Edge2* a = info->algorithm();
    ASSERT_TRUE(a->m_bTaught);
    QImage flat(640, 480, QImage::Format_Grayscale8);
    flat.fill(200);
    fw->setCurrentImage(flat);
    info->teach();
    EXPECT_FALSE(a->m_bTaught);
    EXPECT_FALSE(a->m_bPass);
    EXPECT_LT(info->overlay()->resultBar(0)->totalResult(), 0);

    QByteArray before;
    const int size = info->getData(before, 0);
    AlignmentFormat::EdgeRecord record = passingRecord();
    record.regions << record.regions.at(0) << record.regions.at(1) << record.regions.at(0);
    QByteArray data;
    AlignmentFormat::writeEdgeRecord(data, 0, record);
    ASSERT_EQ(info->setResultData(data, 0), data.size());
    EXPECT_EQ(o->getROIs().size(), 2);
    QByteArray after;
    EXPECT_EQ(info->getData(after, 0), size);

    const int raysHorz = size - 8;
    for (qint32 rays : {0, 101, 1000000, -3}) {
        QByteArray bad = before;
        CTarrow::intTo4Byte(rays, bad, raysHorz + (rays == -3 ? 4 : 0));
        QByteArray unchanged;
        info->getData(unchanged, 0);
        EXPECT_EQ(info->setData(bad, 0), bad.size()) << rays;
        QByteArray now;
        info->getData(now, 0);
        EXPECT_EQ(now, unchanged) << rays;
        QMap<QString, QString> map;
        info->getData(&map);
        map.insert(rays == -3 ? "NumRay_Vert" : "NumRay_Horz", QString::number(rays));
        map.insert("SigmaHorizontal", "7");
        info->setData(&map);
        EXPECT_NE(a->m_dSigmaHorz, 7.0) << rays;
        EXPECT_EQ(a->m_nNumRaysHorz, 3) << rays;
    }
    QByteArray good = before;
    CTarrow::intTo4Byte(100, good, raysHorz);
    EXPECT_EQ(info->setData(good, 0), good.size());
    EXPECT_EQ(a->m_nNumRaysHorz, 100);
}

TEST(EdgeAlignmentUi, SearchOrderAndTransitions)
{
    CEdgeAlignmentInfo* info = addEdge();
    auto* entry = static_cast<CEdgeAlignment*>(CDalvin::getInstance()->getNavigatable(kEdge));
    ASSERT_NE(entry, nullptr);
    auto* host = static_cast<CEdgeAlignmentWidget*>(entry->widget());
    EXPECT_EQ(host->tabWidget()->count(), 1);
    CEdgeAlignmentParamTab* tab = host->paramTab();
    host->updateData(info, false);
    EXPECT_EQ(tab->searchOrder()->currentIndex(), 2);
    EXPECT_EQ(tab->transition(0)->currentIndex(), 0); // transition 2: light to dark
    tab->searchOrder()->setCurrentIndex(1);
    EXPECT_FALSE(tab->threshold(0)->isEnabled());
    EXPECT_TRUE(tab->threshold(1)->isEnabled());
    tab->transition(1)->setCurrentIndex(1);
    tab->uploadData();
    EXPECT_EQ(info->algorithm()->m_nSearchOrder, 1);
    EXPECT_EQ(info->algorithm()->m_nTransitionVert, 1);
    // Edge select turns the regions: right to left is 180 degrees.
    tab->edgeSelect(0)->setCurrentIndex(1);
    EXPECT_NEAR(info->imageWidgetOverlay()->roiAt(0)->angle(), 180.0f, 0.01);

    CEdgeAlignmentResultUI view;
    info->algorithm()->m_bPass = true;
    info->algorithm()->m_bResultHorz = true;
    info->algorithm()->m_dPosCol = 12.345;
    view.updateResultData(info);
    EXPECT_EQ(view.field(2)->text(), QStringLiteral("12.3"));
}

// The values of a direction that found no edge, or was not searched, read
// n/a: its score read -1.0 and its place and offset 0.0, as if measured.
TEST(EdgeAlignmentUi, ResultsOfADirectionWithoutAnEdgeAreNotShown)
{
    CEdgeAlignmentInfo* info = addEdge();
    CAlg_Edge2* a = info->algorithm();
    CEdgeAlignmentResultUI view;
    const QString none = QStringLiteral("n/a");
    // pass: the search order took what was found (one direction searched
    // alone); with both searched and one missed the job takes no pose, and
    // the found edge shows its score, not a place.
    struct Case { bool horz, vert, pass; };
    for (const Case& t : {Case{true, true, true}, Case{true, false, true}, Case{false, true, true},
                          Case{false, false, false}, Case{true, false, false}, Case{false, true, false}}) {
        a->m_bPass = t.pass;
        a->m_bResultHorz = t.horz;
        a->m_bResultVert = t.vert;
        a->m_dScoreHorz = t.horz ? 36.5 : -1.0;
        a->m_dScoreVert = t.vert ? 33.5 : -1.0;
        a->m_dPosCol = t.horz ? 119.5 : 0.0;
        a->m_dPosRow = t.vert ? 110.2 : 0.0;
        a->m_dDeltaCol = t.horz ? -2.0 : 0.0;
        a->m_dDeltaRow = t.vert ? 3.0 : 0.0;
        view.updateResultData(info);
        const QStringList horz{QStringLiteral("36.5"), QStringLiteral("119.5"), QStringLiteral("-2.0")};
        const QStringList vert{QStringLiteral("33.5"), QStringLiteral("110.2"), QStringLiteral("3.0")};
        for (int k = 0; k < 3; ++k) {
            const bool shown = k == 0 || t.pass;
            EXPECT_EQ(view.field(2 * k)->text(), t.horz && shown ? horz.at(k) : none) << t.horz << t.vert << t.pass << k;
            EXPECT_EQ(view.field(2 * k + 1)->text(), t.vert && shown ? vert.at(k) : none) << t.horz << t.vert << t.pass << k;
        }
    }
}

// The edge threshold is a least strength: its bar is green from the threshold
// up, where the found edge's score stands when it passes (it stood on red); a
// direction that found no edge has no score to mark (it was marked at 0).
TEST(EdgeAlignmentUi, ThresholdBarsAcceptFromTheThresholdUp)
{
    CEdgeAlignmentInfo* info = addEdge();
    auto* entry = static_cast<CEdgeAlignment*>(CDalvin::getInstance()->getNavigatable(kEdge));
    ASSERT_NE(entry, nullptr);
    auto* host = static_cast<CEdgeAlignmentWidget*>(entry->widget());
    CEdgeAlignmentParamTab* tab = host->paramTab();
    CAlg_Edge2* a = info->algorithm();
    auto colours = [](QWidget* w) {
        w->resize(400, w->sizeHint().height());
        const QImage image = w->grab().toImage();
        int green = 0, red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                green += image.pixel(x, y) == qRgb(60, 180, 75);
                red += image.pixel(x, y) == qRgb(210, 60, 60);
            }
        return std::make_pair(green, red);
    };
    struct Case { double scoreHorz, scoreVert; };
    for (const Case& t : {Case{34.4, 35.2}, Case{-1.0, 31.5}, Case{-1.0, -1.0}}) {
        a->m_dThresholdHorz = a->m_dThresholdVert = 11.0;
        a->m_dScoreHorz = t.scoreHorz;
        a->m_dScoreVert = t.scoreVert;
        host->updateData(info, false);
        for (int d = 0; d < 2; ++d) {
            CSingleThresholdF* threshold = tab->threshold(d);
            const double score = d == 0 ? t.scoreHorz : t.scoreVert;
            const auto [green, red] = colours(threshold);
            EXPECT_GT(green, 4 * red) << d;
            EXPECT_EQ(threshold->hasResult(), score >= 0) << d << " " << score;
            if (score >= 0) {
                EXPECT_NEAR(threshold->resultValue(), score, 1e-4) << d;
            }
        }
    }
}

// Search regions placed while the transitions look for the other polarity
// find no edges and teach nothing, and say so: each region, and the result
// view, names the transition that would find its edge. Choosing the
// transitions on the page that find them teaches them, so Run passes without
// moving the regions again. A region on no edge at all says that instead.
TEST(EdgeAlignmentUi, TransitionsThatFindTheEdgesTeachThem)
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    QImage bright = corner(120, 150);
    bright.invertPixels();
    fw->setCurrentImage(bright);
    CEdgeAlignmentInfo* info = addEdge();
    auto* entry = static_cast<CEdgeAlignment*>(fw->getNavigatable(kEdge));
    ASSERT_NE(entry, nullptr);
    auto* host = static_cast<CEdgeAlignmentWidget*>(entry->widget());
    host->updateData(info, false);
    CImageWidgetOverlay* o = info->imageWidgetOverlay();
    placeRegion(o, 0, 250, 200, 20, 100, 0.0);
    placeRegion(o, 1, 160, 300, 20, 100, 3 * M_PI / 2);
    info->onROIDataChanged(1);
    CAlg_Edge2* a = info->algorithm();
    EXPECT_FALSE(a->m_bTaught);
    auto* overlay = static_cast<CEdgeAlignmentOverlay*>(o);
    CEdgeAlignmentResultUI view;
    auto noteShows = [&](int missHorz, int missVert) {
        EXPECT_EQ(overlay->miss(0), missHorz);
        EXPECT_EQ(overlay->miss(1), missVert);
        view.updateResultData(info);
        EXPECT_EQ(view.note()->isHidden(), missHorz == 0 && missVert == 0);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(view.note()->text().contains(overlay->regionNote(i)), overlay->miss(i) != 0) << i;
    };
    noteShows(CEdgeAlignmentOverlay::MissOtherTransition, CEdgeAlignmentOverlay::MissOtherTransition);
    CEdgeAlignmentParamTab* tab = host->paramTab();
    tab->transition(0)->setCurrentIndex(1);
    tab->transition(1)->setCurrentIndex(1);
    ASSERT_TRUE(a->m_bTaught);
    EXPECT_NEAR(a->m_TeachPose.m_dCol, 149.5, 0.3);
    EXPECT_NEAR(a->m_TeachPose.m_dRow, 119.5, 0.3);
    info->execute();
    EXPECT_TRUE(a->m_bPass);
    noteShows(0, 0);
    EXPECT_EQ(overlay->getAlignmentFrame()->origin(), QPointF(a->m_dPosCol, a->m_dPosRow));

    // A part whose dark side starts at the image's left border: the top edge
    // is found, the left one not. The top edge alone is no place of the
    // part: no frame is drawn (one at the image origin is not), where it
    // stood at column 0 beside the found row.
    QImage noLeftEdge = corner(120, 0);
    noLeftEdge.invertPixels();
    fw->setCurrentImage(noLeftEdge);
    info->execute();
    EXPECT_FALSE(a->m_bPass);
    ASSERT_TRUE(a->m_bResultVert);
    EXPECT_EQ(overlay->getAlignmentFrame()->origin(), QPointF());
    fw->setCurrentImage(bright);

    // The horizontal region moved onto the flat ground: no edge of either kind.
    placeRegion(o, 0, 400, 450, 20, 100, 0.0);
    info->onROIDataChanged(1);
    info->execute();
    EXPECT_FALSE(a->m_bPass);
    noteShows(CEdgeAlignmentOverlay::MissTooWeak, 0);
}

// Taught on a tilted part with both edges, the search order changed on the
// page, then run on the part shifted by 20 rows and 30 columns: the job moves
// along the edges searched and does not turn, also where the two edges
// disagree on a turn. The page taught the reference with the order it had
// before, so a direction taken up again had a reference at row or column 0
// and carried the others far off; a direction not searched gave row or
// column 0 as its place, and the taught tilt turned the job back by as much.
TEST(EdgeAlignmentInstance, SearchOrderChangedOnThePageMovesTheJobAlongWhatIsSearched)
{
    // One edge alone is taken where its rays' middle meets it.
    struct Case { int from, to; double top, left, tiltLeft, tiltTop, shiftRow, shiftCol; };
    const double disagreeingTop = 140 - 120 * std::tan(qDegreesToRadians(6.0)); // through the vertical rays' middle
    for (const Case& t : {Case{2, 0, 140, 180, 2.0, 2.0, 0.0, 30.0}, Case{2, 1, 140, 180, 2.0, 2.0, 20.0, 0.0},
                          Case{0, 2, 140, 180, 2.0, 2.0, 20.0, 30.0}, Case{1, 2, 140, 180, 2.0, 2.0, 20.0, 30.0},
                          Case{2, 2, disagreeingTop, 180, 0.0, 6.0, 20.0, 30.0}}) {
        const auto [info, host, a] = teachOnTiltedCorner();
        CDalvin* fw = CDalvin::getInstance();
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(a->m_bTaught);
        ASSERT_GT(std::fabs(a->m_TeachPose.m_dAngle), qDegreesToRadians(1.5));
        for (int order : {t.from, t.to})
            host->paramTab()->searchOrder()->setCurrentIndex(order);
        ASSERT_EQ(a->m_nSearchOrder, t.to);
        fw->setCurrentImage(turnedCorner(t.top, t.left, t.tiltLeft, t.tiltTop));
        fw->runJob();
        ASSERT_TRUE(a->m_bPass) << t.from << " " << t.to;
        const CTransformation pose = fw->activeJob()->transformation();
        EXPECT_NEAR(pose.m_dAngle, 0.0, 2e-3) << t.from << " " << t.to;
        EXPECT_NEAR(pose.m_dRow, t.shiftRow, 1.5) << t.from << " " << t.to;
        EXPECT_NEAR(pose.m_dCol, t.shiftCol, 1.5) << t.from << " " << t.to;
    }
}

// Settings changed on the page after teaching on a tilted part, where fewer
// rays take the edge where their middle meets it rather than at the corner the
// lines cross: the taught image keeps its pose. Against the reference the
// old settings had found, the job moved by 5 pixels on it.
TEST(EdgeAlignmentUi, SettingsChangedOnTheTaughtImageMoveNothing)
{
    const auto [info, host, a] = teachOnTiltedCorner();
    CDalvin* fw = CDalvin::getInstance();
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(a->m_bTaught);
    ASSERT_EQ(a->m_nNumRaysHorz, 3);
    CEdgeAlignmentParamTab* tab = host->paramTab();
    struct Case { int direction, rays; };
    for (const Case& t : {Case{0, 1}, Case{1, 1}, Case{0, 5}}) {
        fw->runJob();
        ASSERT_TRUE(a->m_bPass) << t.direction << " " << t.rays;
        const CTransformation before = fw->activeJob()->transformation();
        tab->rays(t.direction)->setValue(t.rays);
        emit tab->rays(t.direction)->dataChanged();
        fw->runJob();
        ASSERT_TRUE(a->m_bPass) << t.direction << " " << t.rays;
        const CTransformation after = fw->activeJob()->transformation();
        EXPECT_NEAR(after.m_dRow, before.m_dRow, 0.05) << t.direction << " " << t.rays;
        EXPECT_NEAR(after.m_dCol, before.m_dCol, 0.05) << t.direction << " " << t.rays;
        EXPECT_NEAR(after.m_dAngle, before.m_dAngle, 1e-4) << t.direction << " " << t.rays;
    }
}

// One direction set in the parameters of a job or of imported blocks, which
// keep the reference taught with both: the direction not searched gives no
// place across it, and the job does not move that way. It gave row or column
// 0 and carried the others to the image's border, where its frame stood too.
TEST(EdgeAlignmentInstance, DirectionNotSearchedDoesNotMoveTheJob)
{
    for (int order : {0, 1}) {
        ensureFramework();
        CDalvin* fw = CDalvin::getInstance();
        fw->setCurrentImage(corner(120, 150));
        CEdgeAlignmentInfo* info = addEdge();
        CImageWidgetOverlay* o = info->imageWidgetOverlay();
        placeRegion(o, 0, 250, 200, 20, 100, 0.0);
        placeRegion(o, 1, 160, 300, 20, 100, 3 * M_PI / 2);
        info->onROIDataChanged(1);
        ASSERT_TRUE(info->algorithm()->m_bTaught);
        QMap<QString, QString> map;
        info->getData(&map);
        map.insert(QStringLiteral("SearchOrder"), QString::number(order));
        ASSERT_EQ(info->setData(&map), 0);
        fw->setCurrentImage(corner(140, 180));
        fw->activeJob()->execute(false, false, 1); // as headless, without a page to take over
        ASSERT_TRUE(info->algorithm()->m_bPass) << order;
        const CTransformation pose = fw->activeJob()->transformation();
        EXPECT_NEAR(pose.m_dAngle, 0.0, 1e-9) << order;
        EXPECT_NEAR(pose.m_dRow, order == 1 ? 20.0 : 0.0, 0.5) << order;
        EXPECT_NEAR(pose.m_dCol, order == 0 ? 30.0 : 0.0, 0.5) << order;
        // The one edge found is marked where the rays' middle meets it (it was marked on the border).
        const QPointF frame = static_cast<CEdgeAlignmentOverlay*>(o)->getAlignmentFrame()->origin();
        EXPECT_NEAR(frame.x(), order == 0 ? 179.5 : 300.0, 0.5) << order;
        EXPECT_NEAR(frame.y(), order == 0 ? 250.0 : 139.5, 0.5) << order;
    }
}

TEST(EdgeAlignmentOverlay, BarsAndVisibility)
{
    ensureFramework();
    CEdgeAlignmentOverlay o(kEdge);
    EXPECT_EQ(o.resultBar(0), nullptr);
    o.ensureResultBar();
    EXPECT_EQ(o.resultBarCount(), 2);
    EXPECT_EQ(o.resultBar(-1), nullptr);
    EXPECT_EQ(o.resultBar(2), nullptr);
    EXPECT_NE(o.resultBar(1), nullptr);
    o.setSearchOrder(1);
    o.showROI(4, true);
    EXPECT_TRUE(o.resultBar(1)->isResultBarShown());
    EXPECT_FALSE(o.resultBar(0)->isResultBarShown());
    o.showResultBar(false);
    EXPECT_TRUE(o.resultBarsShown());
    o.showOverlay(0, true);
    EXPECT_TRUE(o.resultBar(0)->isResultBarShown());
    o.setTransfroms(0.0, 0.0, 0.0);
    EXPECT_EQ(o.getAlignmentFrame()->origin(), QPointF());
    std::unique_ptr<CImageWidgetOverlay> copy(o.copy());
    EXPECT_EQ(static_cast<CEdgeAlignmentOverlay*>(copy.get())->searchOrder(), 1);
    EXPECT_EQ(static_cast<CEdgeAlignmentOverlay*>(copy.get())->resultBarCount(), 0);
    EXPECT_EQ(copy->getROIs().size(), 2);
}

} // namespace
