// A job of the object sensor's detectors taught on the demo part with an
// alignment follows the part when it lies shifted, turned or under other
// light: every detector gives the same verdict as on the original, and the
// values that depend on the place (brightness, contrast, grey level, caliper
// distance, blob count) stay what they were. The same images without the
// alignment make the detectors fail, so the set can catch a job that does not
// follow. The moved parts are made here from the demo image.
#include "AlignmentJobSupport.h"

#include <Alg_Correlation3.h>
#include <Alg_Edge2.h>
#include <Alg_ShapeMatching.h>
#include <CDetectorUI.h>
#include <CMainWindow.h>
#include <CResultUI.h>
#include <CSensor.h>
#include <Dtc_Blob.h>
#include <Dtc_Caliper.h>
#include <Dtc_ShapeMatching.h>
#include <Transformation.h>

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>

#include <opencv2/imgproc.hpp>

#include <cmath>

using namespace jobtest;

namespace {

constexpr double kDegToRad = M_PI / 180.0;
// The demo part's centre, about which the moved parts are turned.
constexpr double kCentreRow = 260.0;
constexpr double kCentreCol = 330.0;

struct Move
{
    const char* name;
    double dRow, dCol, degrees;
    double gain, offset; // lighting: grey values times gain plus offset
};

const QList<Move> kShifts = {
    {"right 80", 0, 80, 0, 1.0, 0.0},        {"left 80", 0, -80, 0, 1.0, 0.0},
    {"down 60", 60, 0, 0, 1.0, 0.0},         {"up 60", -60, 0, 0, 1.0, 0.0},
    {"up 40 right 55", -40, 55, 0, 1.0, 0.0}, {"other light", -15, 20, 0, 0.985, 4.0},
};
const QList<Move> kTurns = {
    {"turned +15", 0, 0, 15, 1.0, 0.0},          {"turned -15", 0, 0, -15, 1.0, 0.0},
    {"turned +10, moved", 20, 30, 10, 1.0, 0.0}, {"turned -12, moved", -25, -40, -12, 1.0, 0.0},
    {"turned +6, other light", 10, -20, 6, 1.015, -4.0}, {"turned +15, right 80", 0, 80, 15, 1.0, 0.0},
    {"turned -15, left 80", 0, -80, -15, 1.0, 0.0},
};

// The pose that carries the original part onto the moved one.
CTransformation poseOf(const Move& m)
{
    const CTransformation turn(0.0, 0.0, m.degrees * kDegToRad);
    double r = 0, c = 0;
    TransformPoint(kCentreRow, kCentreCol, &turn, &r, &c);
    return CTransformation(kCentreRow + m.dRow - r, kCentreCol + m.dCol - c, turn.m_dAngle);
}

QImage movedImage(const QImage& original, const Move& m)
{
    QImage grey = original.convertToFormat(QImage::Format_Grayscale8);
    const cv::Mat src(grey.height(), grey.width(), CV_8U, grey.bits(), size_t(grey.bytesPerLine()));
    const CTransformation p = poseOf(m);
    // Destination (x, y) = M (x, y, 1) with x the column: the pose's own turn and shift.
    const cv::Mat warp = (cv::Mat_<double>(2, 3) << p.m_dCos, p.m_dSin, p.m_dCol, -p.m_dSin, p.m_dCos, p.m_dRow);
    cv::Mat out;
    cv::warpAffine(src, out, warp, src.size(), cv::INTER_LANCZOS4, cv::BORDER_REFLECT);
    out.convertTo(out, CV_8U, m.gain, m.offset);
    return QImage(out.data, out.cols, out.rows, int(out.step), QImage::Format_Grayscale8).copy();
}

// What a run gives for the place-dependent detectors.
struct Values
{
    QList<bool> pass;
    double brightness = 0, contrast = 0, grey = 0, caliper = 0;
    int blobs = 0;
};

enum Place { kBrightness, kContrast, kGrey, kPatternMatching, kContour, kCaliper, kBlob, kAlignment };

Values valuesOf(CJob* job)
{
    Values v;
    for (const Outcome& o : outcomes(job))
        v.pass << o.pass;
    v.brightness = job->detectorInfoAt(kBrightness)->detector()->m_dResult;
    v.contrast = job->detectorInfoAt(kContrast)->detector()->m_dResult;
    v.grey = job->detectorInfoAt(kGrey)->detector()->m_dResult;
    v.caliper = static_cast<CDtc_Caliper*>(job->detectorInfoAt(kCaliper)->detector())->m_dDistance;
    v.blobs = static_cast<CDtc_Blob*>(job->detectorInfoAt(kBlob)->detector())->m_nNumBlob;
    return v;
}

// The detectors on features of the part, each placed so that a moved part
// changes what it sees: brightness and contrast across hole rims, the grey
// level over the small hole, the caliper across the left round hole, the
// blob search over the holes of the upper leg, the pattern detector on the
// stamped number, the contour detector on the lower left corner.
void addDetectors(CDalvin* fw)
{
    for (const QString& id : kObjectSensor.plugin.ids) {
        CDetectorInfo* info = fw->addDetector(id);
        ASSERT_NE(info, nullptr) << id.toStdString();
    }
    CJob* job = fw->activeJob();
    // Their borders lie between pixel centres: on a centre a border column
    // comes and goes with a hundredth of a pixel, which is the region's
    // rounding, not the alignment.
    placeRegion(job->detectorInfoAt(kBrightness), 0, CRoi_Rectangle(340.5, 232.5, 20, 20, 0));
    placeRegion(job->detectorInfoAt(kContrast), 0, CRoi_Rectangle(178.5, 300.5, 20, 20, 0));
    placeRegion(job->detectorInfoAt(kGrey), 0, CRoi_Rectangle(340, 210, 30, 30, 0));
    placeRegion(job->detectorInfoAt(kCaliper), 0, CRoi_Rectangle(180, 200, 8, 50, 0));
    placeRegion(job->detectorInfoAt(kBlob), 0, CRoi_Rectangle(180, 320, 55, 160, 0));
    placeRegion(job->detectorInfoAt(kPatternMatching), 0, CRoi_Rectangle(227, 455, 30, 90, 0));
    placeRegion(job->detectorInfoAt(kPatternMatching), 1, CRoi_Rectangle(227, 455, 14, 76, 0));
    placeRegion(job->detectorInfoAt(kContour), 0, CRoi_Rectangle(385, 150, 50, 60, 0));
    placeRegion(job->detectorInfoAt(kContour), 1, CRoi_Rectangle(385, 150, 30, 40, 0));
    for (int i = 0; i < job->detectorCount(); ++i)
        if (job->detectorInfoAt(i)->isTeachable())
            job->detectorInfoAt(i)->teach();
}

// Where an alignment is taught: search and teach region (pattern, contour),
// or the horizontal and vertical search region (edge).
struct Placement
{
    const char* name;
    CRoi_Rectangle search, teach;
};

// The slot, three holes and the whole outline of the demo part; the search
// regions hold the teach region on every moved part of the set.
const Placement kSlot{"slot", CRoi_Rectangle(178, 335, 110, 150, 0), CRoi_Rectangle(178, 335, 30, 52, 0)};
const QList<Placement> kHoles = {
    {"small hole", CRoi_Rectangle(340, 210, 110, 110, 0), CRoi_Rectangle(340, 210, 30, 30, 0)},
    {"left hole", CRoi_Rectangle(180, 200, 115, 115, 0), CRoi_Rectangle(180, 200, 42, 42, 0)},
    {"right hole", CRoi_Rectangle(180, 440, 115, 115, 0), CRoi_Rectangle(180, 440, 42, 42, 0)},
};
const Placement kOutline{"outline", CRoi_Rectangle(240, 320, 239, 319, 0), CRoi_Rectangle(260, 330, 165, 225, 0)};
// The part's left and top edges searched from outside, dark to bright, on
// their straight stretches; rays along each edge give its tilt.
const Placement kEdges{"edges", CRoi_Rectangle(260, 115, 55, 105, 0), CRoi_Rectangle(110, 330, 130, 100, 3 * M_PI / 2)};

// `degrees` > 0: the pattern alignment searches turns of ± that many degrees;
// `rays` > 0: the edge alignment's rays per search region (else its default).
CDetectorInfo* addAlignment(CDalvin* fw, const QString& kind, const Placement& at, double degrees = 0, int rays = 0)
{
    CDetectorInfo* info = fw->addDetector(kind);
    if (!info)
        return nullptr;
    if (kind == kEdgeAlignment) {
        auto* edge = static_cast<CAlg_Edge2*>(info->alignmentDetector());
        edge->m_nTransitionHorz = edge->m_nTransitionVert = 1;
        if (rays > 0)
            edge->m_nNumRaysHorz = edge->m_nNumRaysVert = rays;
    } else if (kind == kPatternAlignment && degrees > 0) {
        // The turns the set holds, as a user sets the range for them.
        auto* pattern = static_cast<CAlg_Correlation3*>(info->alignmentDetector());
        pattern->m_dAngleStart = -degrees * kDegToRad;
        pattern->m_dAngleExtent = 2 * degrees * kDegToRad;
    }
    // The page shows what was set, as after a person's entries: leaving it or
    // saving takes the page into the instance.
    if (CDetectorUI* page = fw->currentToolEntry())
        page->updateData(info);
    // Taught where it was added, it searches as soon as a region moves: the
    // pattern region goes onto the feature first, so that no search for the
    // pattern it was added with moves the others before the teach; placed
    // again once the search region is, it grows that to hold it.
    placeRegion(info, 1, at.teach);
    placeRegion(info, 0, at.search);
    placeRegion(info, 1, at.teach);
    info->teach();
    return info;
}

// The place-dependent ranges drawn tight about what the original gives, so
// that the verdicts say whether a detector still looks at the same feature.
void tightenRanges(CJob* job, const Values& v)
{
    auto range = [&](Place p, double value, double margin) {
        CDetector* d = job->detectorInfoAt(p)->detector();
        d->m_dResultMin = value - margin;
        d->m_dResultMax = value + margin;
    };
    range(kBrightness, v.brightness, 3.0);
    range(kContrast, v.contrast, 3.0);
    range(kGrey, v.grey, 3.0);
    auto* caliper = static_cast<CDtc_Caliper*>(job->detectorInfoAt(kCaliper)->detector());
    caliper->m_dDistanceMin = v.caliper - 1.0;
    caliper->m_dDistanceMax = v.caliper + 1.0;
    auto* blob = static_cast<CDtc_Blob*>(job->detectorInfoAt(kBlob)->detector());
    blob->m_nNumBlobMin = blob->m_nNumBlobMax = v.blobs;
}

// With ZENTO_ALIGNMENT_SHOTS naming a folder, the screen with the main window
// showing the alignment's page on the last moved part of the set.
void saveScreen(CDalvin* fw, CDetectorInfo* alignment, const QString& kind, const Move& m)
{
    const QString shots = qEnvironmentVariable("ZENTO_ALIGNMENT_SHOTS");
    CMainWindow* win = fw->mainWindow();
    const QString name = QString::fromLatin1(m.name);
    if (shots.isEmpty() || !win || (name != QLatin1String("up 40 right 55") && name != QLatin1String("turned -12, moved")))
        return;
    fw->setCurrentDetector(fw->activeJob()->indexOf(alignment));
    win->resize(1280, 800);
    win->show();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(QDir(shots).filePath(kind.section('.', -1) + "-" + QString(name).replace(' ', '_').remove(',') + ".png"));
}

// One alignment kind taught on one feature of the part.
struct KindCase
{
    const char* name;
    QString kind;
    Placement at;
    double degrees; // the pattern alignment's turn range, ± degrees (0: its default)
    int rays;       // the edge alignment's rays (0: its default, three)
};

const QList<KindCase> kKinds = {
    {"PatternOnTheSlot", kPatternAlignment, kSlot, 0, 0},
    {"ContourOnTheSlot", kContourAlignment, kSlot, 0, 0},
    {"ContourOnTheOutline", kContourAlignment, kOutline, 0, 0},
    {"EdgeOnTheEdges", kEdgeAlignment, kEdges, 0, 15},
    {"EdgeOnTheEdgesDefaultRays", kEdgeAlignment, kEdges, 0, 0},
};

class AlignmentKind : public ::testing::TestWithParam<KindCase>
{
protected:
    void SetUp() override
    {
        if (!built("libQJ.so"))
            GTEST_SKIP() << "object plug-in not built";
        ensureApplication();
    }
    void TearDown() override { CDalvin::destroyInstance(); }
};

std::string kindName(const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; }
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

void followsMovedPart(const KindCase& c, const QList<Move>& moves)
{
    const QString& kind = c.kind;
    CDalvin* fw = freshFramework(kObjectSensor);
    CJob* job = fw->activeJob();
    ASSERT_NE(job, nullptr);
    addDetectors(fw);
    CDetectorInfo* alignment = addAlignment(fw, kind, c.at, c.degrees, c.rays);
    ASSERT_NE(alignment, nullptr);
    ASSERT_EQ(job->indexOf(alignment), int(kAlignment));
    const QImage original = fw->sensor()->currentImage();

    job->execute();
    ASSERT_TRUE(alignment->alignmentDetector()->m_bPass);
    tightenRanges(job, valuesOf(job));
    job->execute();
    const Values taught = valuesOf(job);
    for (int i = 0; i < taught.pass.size(); ++i)
        EXPECT_TRUE(taught.pass.at(i)) << "on the original: " << job->detectorInfoAt(i)->name().toStdString();
    // On its own taught image the alignment finds no move.
    const CTransformation still = job->transformation();
    EXPECT_NEAR(still.m_dRow, 0.0, 0.5);
    EXPECT_NEAR(still.m_dCol, 0.0, 0.5);
    EXPECT_NEAR(still.m_dAngle / kDegToRad, 0.0, 0.2);

    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        fw->sensor()->setCurrentImage(movedImage(original, m));
        job->execute();
        // The pose puts the part's centre where it now lies.
        const CTransformation found = job->transformation(), expected = poseOf(m);
        double foundRow = 0, foundCol = 0, row = 0, col = 0;
        TransformPoint(kCentreRow, kCentreCol, &found, &foundRow, &foundCol);
        TransformPoint(kCentreRow, kCentreCol, &expected, &row, &col);
        EXPECT_NEAR(foundRow, row, 0.5);
        EXPECT_NEAR(foundCol, col, 0.5);
        EXPECT_NEAR(found.m_dAngle / kDegToRad, m.degrees, 0.2);
        const Values v = valuesOf(job);
        saveScreen(fw, alignment, kind, m);
        for (int i = 0; i < v.pass.size(); ++i)
            EXPECT_EQ(v.pass.at(i), taught.pass.at(i)) << job->detectorInfoAt(i)->name().toStdString() << " " << outcomes(job).at(i).result;
        EXPECT_NEAR(v.brightness, taught.brightness, 2.0);
        EXPECT_NEAR(v.contrast, taught.contrast, 2.0);
        EXPECT_NEAR(v.caliper, taught.caliper, 0.5);
        EXPECT_EQ(v.blobs, taught.blobs);
    }

    // Without the alignment the same images fail where the part moved.
    alignment->setActiveFlag(0);
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        fw->sensor()->setCurrentImage(movedImage(original, m));
        job->execute();
        const CTransformation none = job->transformation();
        EXPECT_EQ(none.m_dRow, 0.0);
        EXPECT_EQ(none.m_dCol, 0.0);
        int failed = 0;
        const Values v = valuesOf(job);
        for (Place p : {kBrightness, kContrast, kGrey, kCaliper, kBlob})
            failed += v.pass.at(p) ? 0 : 1;
        EXPECT_GE(failed, 2);
    }
}

// The verdicts of a run and its place-dependent values are those of `was`.
void expectSameRun(CJob* job, const Values& was, const char* when)
{
    SCOPED_TRACE(when);
    const Values v = valuesOf(job);
    ASSERT_EQ(v.pass.size(), was.pass.size());
    for (int i = 0; i < v.pass.size(); ++i)
        EXPECT_EQ(v.pass.at(i), was.pass.at(i)) << job->detectorInfoAt(i)->name().toStdString() << " "
                                                << outcomes(job).at(i).result;
    EXPECT_NEAR(v.brightness, was.brightness, 2.0);
    EXPECT_NEAR(v.contrast, was.contrast, 2.0);
    EXPECT_NEAR(v.grey, was.grey, 2.0);
    EXPECT_NEAR(v.caliper, was.caliper, 0.5);
    EXPECT_EQ(v.blobs, was.blobs);
}

// A placement carried by a move: where the feature lies on the moved part.
Placement movedPlacement(const Placement& at, const Move& m)
{
    const CTransformation p = poseOf(m);
    Placement moved = at;
    moved.search.Transform(&p);
    moved.teach.Transform(&p);
    return moved;
}

} // namespace

TEST_P(AlignmentKind, FollowsShiftsAndTurns)
{
    followsMovedPart(GetParam(), kShifts + kTurns);
}

// The alignment re-taught on a moved part, where the part now lies: the other
// detectors stay on the same place of the part, so the job gives the verdicts
// and values it gave before, on the moved part and on the original, and the
// same after saving and opening the job in a fresh framework.
TEST_P(AlignmentKind, ReteachOnAMovedPartKeepsTheOthersOnThePart)
{
    const KindCase& c = GetParam();
    // The edge alignment's search regions stay axis-parallel and inside the image: a shift.
    const Move m = c.kind == kEdgeAlignment ? kShifts.at(0) : kTurns.at(3);
    SCOPED_TRACE(m.name);
    CDalvin* fw = freshFramework(kObjectSensor);
    CJob* job = fw->activeJob();
    ASSERT_NE(job, nullptr);
    addDetectors(fw);
    CDetectorInfo* alignment = addAlignment(fw, c.kind, c.at, c.degrees, c.rays);
    ASSERT_NE(alignment, nullptr);
    const QImage original = fw->sensor()->currentImage(), moved = movedImage(original, m);
    job->execute();
    tightenRanges(job, valuesOf(job));
    job->execute();
    const Values taught = valuesOf(job);
    fw->sensor()->setCurrentImage(moved);
    job->execute();
    expectSameRun(job, taught, "moved, before the re-teach");

    // The person drags the alignment's regions onto the part where it lies now.
    const Placement there = movedPlacement(c.at, m);
    placeRegion(alignment, 0, there.search);
    placeRegion(alignment, 1, there.teach);
    job->execute();
    const CTransformation still = job->transformation();
    EXPECT_NEAR(still.m_dRow, 0.0, 0.5);
    EXPECT_NEAR(still.m_dCol, 0.0, 0.5);
    EXPECT_NEAR(still.m_dAngle / kDegToRad, 0.0, 0.2);
    expectSameRun(job, taught, "moved, after the re-teach");
    fw->sensor()->setCurrentImage(original);
    job->execute();
    expectSameRun(job, taught, "original, after the re-teach");

    QTemporaryDir dir;
    const QString path = dir.filePath("retaught.zjob");
    ASSERT_TRUE(fw->saveJob(path)) << fw->lastError().toStdString();
    fw = freshFramework(kObjectSensor);
    ASSERT_TRUE(fw->openJob(path)) << fw->lastError().toStdString();
    job = fw->activeJob();
    ASSERT_NE(job, nullptr);
    fw->sensor()->setCurrentImage(moved);
    job->execute();
    expectSameRun(job, taught, "moved, reopened");
    fw->sensor()->setCurrentImage(original);
    job->execute();
    expectSameRun(job, taught, "original, reopened");
}

// The texts of the alignment's result view shown for its last run: place,
// offset and turn (the edge alignment's scores left out).
QStringList poseShown(CDalvin* fw, CDetectorInfo* alignment)
{
    CDetectorUI* entry = fw->getNavigatable(alignment->handlerId());
    QWidget* widget = entry ? entry->resultWidget() : nullptr;
    auto* view = dynamic_cast<CResultUI*>(widget);
    if (!view)
        return {};
    view->updateResultData(alignment);
    QStringList texts;
    for (QLineEdit* field : widget->findChildren<QLineEdit*>())
        texts << field->text();
    return alignment->handlerId() == kEdgeAlignment ? texts.mid(2) : texts;
}

// The part out of every search region's reach: the alignment finds nothing,
// so the other detectors look where the part is not. Each fails, even one
// whose range takes whatever it sees, on a job run and on a run of its own
// (a setting changed on its page), and its overlay names the alignment; with
// the part back in place they pass again and the note is gone.
TEST_P(AlignmentKind, MissingThePartFailsTheOthers)
{
    const KindCase& c = GetParam();
    CDalvin* fw = freshFramework(kObjectSensor);
    CJob* job = fw->activeJob();
    ASSERT_NE(job, nullptr);
    addDetectors(fw);
    CDetectorInfo* alignment = addAlignment(fw, c.kind, c.at, c.degrees, c.rays);
    ASSERT_NE(alignment, nullptr);
    const QImage original = fw->sensor()->currentImage();
    job->execute();
    ASSERT_TRUE(alignment->alignmentDetector()->m_bPass);
    tightenRanges(job, valuesOf(job));
    CDetector* anything = job->detectorInfoAt(kBrightness)->detector();
    anything->m_dResultMin = 0.0;
    anything->m_dResultMax = 100.0;
    job->execute();
    EXPECT_EQ(job->alignmentMissingPart(), nullptr);
    for (int i = 0; i < int(kAlignment); ++i)
        ASSERT_TRUE(job->detectorInfoAt(i)->detector()->m_bPass) << job->detectorInfoAt(i)->name().toStdString();

    // Shifted by 150 rows and 250 columns, the background filled in.
    QImage grey = original.convertToFormat(QImage::Format_Grayscale8);
    const cv::Mat src(grey.height(), grey.width(), CV_8U, grey.bits(), size_t(grey.bytesPerLine()));
    const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, 250, 0, 1, 150);
    cv::Mat out;
    cv::warpAffine(src, out, shift, src.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT, cv::Scalar(src.at<uchar>(2, 2)));
    fw->sensor()->setCurrentImage(QImage(out.data, out.cols, out.rows, int(out.step), QImage::Format_Grayscale8).copy());
    job->execute();
    ASSERT_FALSE(alignment->alignmentDetector()->m_bPass);
    EXPECT_EQ(job->alignmentMissingPart(), alignment);
    // Its page shows no pose: the best look-alike's place is none the job takes.
    const QStringList missed = poseShown(fw, alignment);
    EXPECT_EQ(missed.size(), c.kind == kEdgeAlignment ? 4 : 6);
    for (const QString& text : missed)
        EXPECT_EQ(text, QCoreApplication::translate("CMatchingAlignmentResultUI", "m_n/a"));
    EXPECT_FALSE(alignment->imageWidgetOverlay()->missingAlignment().size());
    for (int i = 0; i < int(kAlignment); ++i) {
        CDetectorInfo* info = job->detectorInfoAt(i);
        SCOPED_TRACE(info->name().toStdString());
        EXPECT_FALSE(info->detector()->m_bPass);
        EXPECT_FALSE(info->lastPass());
        EXPECT_EQ(info->imageWidgetOverlay()->missingAlignment(), alignment->name());
        EXPECT_TRUE(info->imageWidgetOverlay()->missingAlignmentNote().contains(alignment->name()));
    }
    // Renamed after the run, the note calls it by its new name.
    ASSERT_TRUE(fw->renameDetector(job->indexOf(alignment), QStringLiteral("Bracket frame")));
    for (int i = 0; i < int(kAlignment); ++i) {
        const QString note = job->detectorInfoAt(i)->imageWidgetOverlay()->missingAlignmentNote();
        EXPECT_TRUE(note.contains(QStringLiteral("Bracket frame"))) << note.toStdString();
    }
    job->detectorInfoAt(kBrightness)->execute();
    EXPECT_FALSE(anything->m_bPass);
    EXPECT_FALSE(job->detectorInfoAt(kBrightness)->lastPass());
    // Results a sensor sent (view mode) keep the verdicts it gave them.
    fw->sensor()->setSensorMode(3);
    job->detectorInfoAt(kBrightness)->execute();
    EXPECT_TRUE(anything->m_bPass);
    fw->sensor()->setSensorMode(0);

    fw->sensor()->setCurrentImage(original);
    job->execute();
    EXPECT_EQ(job->alignmentMissingPart(), nullptr);
    for (QString text : poseShown(fw, alignment)) {
        bool number = false;
        text.remove(QChar(176)).section(QLatin1Char(' '), 0, 0).toDouble(&number);
        EXPECT_TRUE(number) << text.toStdString();
    }
    for (int i = 0; i < int(kAlignment); ++i) {
        CDetectorInfo* info = job->detectorInfoAt(i);
        SCOPED_TRACE(info->name().toStdString());
        EXPECT_TRUE(info->detector()->m_bPass);
        EXPECT_TRUE(info->imageWidgetOverlay()->missingAlignment().isEmpty());
    }

    // Out of reach again, then the alignment removed: the others' last run
    // stays a fail, but no note names an alignment the job no longer has.
    fw->sensor()->setCurrentImage(QImage(out.data, out.cols, out.rows, int(out.step), QImage::Format_Grayscale8).copy());
    job->execute();
    ASSERT_EQ(job->alignmentMissingPart(), alignment);
    ASSERT_TRUE(fw->removeDetector(job->indexOf(alignment)));
    for (int i = 0; i < job->detectorCount(); ++i) {
        SCOPED_TRACE(job->detectorInfoAt(i)->name().toStdString());
        EXPECT_TRUE(job->detectorInfoAt(i)->imageWidgetOverlay()->missingAlignmentNote().isEmpty());
    }
}

namespace {

// Every region of the other detectors is drawn where a run under the job's
// pose searches it.
void expectDrawnWhereSearched(CJob* job)
{
    const CTransformation pose = job->transformation();
    for (CDetectorInfo* info : job->detectors()) {
        CDetector* d = info->detector();
        if (!d || info->alignmentDetector())
            continue;
        for (int k = 0; k < int(d->m_nNumRoi); ++k) {
            CRoiUI* shown = info->imageWidgetOverlay()->roiAt(k);
            if (!d->m_ppRoi[k] || !shown)
                continue;
            SCOPED_TRACE(testing::Message() << info->name().toStdString() << " region " << k);
            CRoi_Rectangle searched;
            static_cast<CRoi&>(searched) = *d->m_ppRoi[k];
            searched.Transform(&pose);
            EXPECT_NEAR(shown->getROI()->GetCenterRow(), searched.GetCenterRow(), 0.01);
            EXPECT_NEAR(shown->getROI()->GetCenterCol(), searched.GetCenterCol(), 0.01);
            EXPECT_NEAR(std::remainder(shown->getROI()->GetAngle() - searched.GetAngle(), 2 * M_PI), 0.0, 1e-6);
        }
    }
}

} // namespace

// The job's alignment removed after a run on a turned and moved part: the
// others are drawn where the next run searches them, under no pose or under
// the one a further alignment (now the job's) found there, and show that
// run's verdicts and values; they stayed at the removed alignment's place,
// with the results found there, until that run.
TEST_P(AlignmentKind, RemovedAlignmentLeavesTheOthersWhereTheyAreSearched)
{
    const KindCase& c = GetParam();
    for (bool further : {false, true}) {
        SCOPED_TRACE(further ? "a further alignment behind it" : "the only alignment");
        CDalvin* fw = freshFramework(kObjectSensor);
        CJob* job = fw->activeJob();
        ASSERT_NE(job, nullptr);
        addDetectors(fw);
        CDetectorInfo* alignment = addAlignment(fw, c.kind, c.at, c.degrees, c.rays);
        ASSERT_NE(alignment, nullptr);
        CDetectorInfo* next = further ? addAlignment(fw, kContourAlignment, kHoles.at(1)) : nullptr;
        const Move& m = kTurns.at(2);
        fw->sensor()->setCurrentImage(movedImage(fw->sensor()->currentImage(), m));
        job->execute();
        ASSERT_TRUE(alignment->alignmentDetector()->m_bPass);
        ASSERT_GT(std::abs(job->transformation().m_dAngle), 5 * kDegToRad);
        if (next) {
            ASSERT_TRUE(next->alignmentDetector()->m_bPass);
        }

        ASSERT_TRUE(fw->removeDetector(job->indexOf(alignment)));
        ASSERT_EQ(job->alignmentDetectorInfo(), next);
        const CTransformation shownUnder = job->transformation();
        const QList<Outcome> shown = outcomes(job);
        expectDrawnWhereSearched(job);
        job->execute();
        const QList<Outcome> run = outcomes(job);
        ASSERT_EQ(run.size(), shown.size());
        for (int i = 0; i < run.size(); ++i) {
            EXPECT_EQ(shown.at(i).pass, run.at(i).pass) << run.at(i).name.toStdString();
            EXPECT_NEAR(shown.at(i).result, run.at(i).result, 0.01) << run.at(i).name.toStdString();
        }
        const CTransformation searchedUnder = job->transformation();
        EXPECT_NEAR(searchedUnder.m_dRow, shownUnder.m_dRow, 0.01);
        EXPECT_NEAR(searchedUnder.m_dCol, shownUnder.m_dCol, 0.01);
        EXPECT_NEAR(searchedUnder.m_dAngle, shownUnder.m_dAngle, 1e-6);
        expectDrawnWhereSearched(job);
        CDalvin::destroyInstance();
    }
}

namespace {

// The regions of every saved detector but the alignments, as stored in the
// job file's parameters, without the result regions (a run's find).
QStringList taughtRegions(const QString& path)
{
    QStringList out;
    for (const QString& entry : savedDetectors(path)) {
        const QStringList lines = entry.split('\n');
        QStringList kept{lines.first()};
        for (const QString& line : lines) {
            const QString region = line.section('_', 0, 0);
            if (line.startsWith(QLatin1String("ROI")) && !lines.contains(region + QStringLiteral("_Purpose=3")))
                kept << line;
        }
        out << kept.join('\n');
    }
    return out;
}

} // namespace

// Saved after a run on a turned and moved part, the job stores every other
// detector's regions as taught, not as brought back from where the part lay:
// the file holds what a save on the taught image holds, and reopened, the job
// gives on the taught image what it gave there in the session. The grey
// level's region has its borders on pixel centres, where a region brought
// back with a turn of a billionth of a radian counts a row less.
TEST_P(AlignmentKind, SavedOnAMovedPartStoresTheTaughtRegions)
{
    const KindCase& c = GetParam();
    // The edge alignment's search regions stay axis-parallel and inside the image: a shift.
    const Move& m = c.kind == kEdgeAlignment ? kShifts.at(4) : kTurns.at(2);
    CDalvin* fw = freshFramework(kObjectSensor);
    CJob* job = fw->activeJob();
    ASSERT_NE(job, nullptr);
    addDetectors(fw);
    ASSERT_NE(addAlignment(fw, c.kind, c.at, c.degrees, c.rays), nullptr);
    const QImage original = fw->sensor()->currentImage();
    job->execute();
    const QList<Outcome> taught = outcomes(job);
    QTemporaryDir dir;
    const QString still = dir.filePath("still.zjob"), moved = dir.filePath("moved.zjob");
    ASSERT_TRUE(fw->saveJob(still)) << fw->lastError().toStdString();
    fw->sensor()->setCurrentImage(movedImage(original, m));
    job->execute();
    ASSERT_TRUE(job->detectorInfoAt(kAlignment)->alignmentDetector()->m_bPass);
    ASSERT_TRUE(fw->saveJob(moved)) << fw->lastError().toStdString();
    const QStringList a = taughtRegions(still), b = taughtRegions(moved);
    ASSERT_EQ(a.size(), int(kAlignment));
    ASSERT_EQ(b.size(), a.size());
    for (int i = 0; i < a.size(); ++i)
        EXPECT_EQ(b.at(i).toStdString(), a.at(i).toStdString());

    fw = freshFramework(kObjectSensor);
    ASSERT_TRUE(fw->openJob(moved)) << fw->lastError().toStdString();
    fw->activeJob()->execute();
    const QList<Outcome> after = outcomes(fw->activeJob());
    ASSERT_EQ(after.size(), taught.size());
    for (int i = 0; i < int(kAlignment); ++i) {
        SCOPED_TRACE(taught.at(i).name.toStdString());
        EXPECT_EQ(after.at(i).pass, taught.at(i).pass);
        EXPECT_NEAR(after.at(i).result, taught.at(i).result, 1e-6);
    }
}

// Placing and teaching the alignment on the demo image, where it finds the
// part again a few millionths of a pixel off, carries the other detectors to
// where they were shown: in the session they are searched where a saved job
// puts them, so the job's verdicts and values come back the same after saving
// and reopening, here under a further alignment once the first is switched off.
// The grey level's region has its borders on pixel centres; carried by
// 3e-6 pixels it counted a row less in the session (55.9 against 57.4).
TEST_P(AlignmentKind, TeachingOnItsImageKeepsTheOthersAsSaved)
{
    const KindCase& c = GetParam();
    CDalvin* fw = freshFramework(kObjectSensor);
    CJob* job = fw->activeJob();
    ASSERT_NE(job, nullptr);
    addDetectors(fw);
    CDetectorInfo* alignment = addAlignment(fw, c.kind, c.at, c.degrees, c.rays);
    ASSERT_NE(alignment, nullptr);
    ASSERT_NE(addAlignment(fw, kContourAlignment, kHoles.at(1)), nullptr);
    for (int i = 0; i < int(kAlignment); ++i) {
        const CDetector* d = job->detectorInfoAt(i)->detector();
        for (unsigned k = 0; k < d->m_nNumRoi; ++k) {
            const CRoi* r = d->m_ppRoi[k];
            if (!r)
                continue;
            SCOPED_TRACE(testing::Message() << job->detectorInfoAt(i)->name().toStdString() << " region " << k);
            for (const double v : {r->GetCenterRow(), r->GetCenterCol(), r->m_dHalfWidth, r->m_dHalfHeight, r->m_dAngle})
                EXPECT_EQ(v, double(float(v)));
        }
    }
    alignment->setActiveFlag(0);
    const QImage moved = movedImage(fw->sensor()->currentImage(), kTurns.at(2));
    fw->sensor()->setCurrentImage(moved);
    job->execute();
    const QList<Outcome> session = outcomes(job);
    QTemporaryDir dir;
    const QString path = dir.filePath("taught.zjob");
    ASSERT_TRUE(fw->saveJob(path)) << fw->lastError().toStdString();
    fw = freshFramework(kObjectSensor);
    ASSERT_TRUE(fw->openJob(path)) << fw->lastError().toStdString();
    fw->sensor()->setCurrentImage(moved);
    fw->activeJob()->execute();
    const QList<Outcome> reopened = outcomes(fw->activeJob());
    ASSERT_EQ(reopened.size(), session.size());
    for (int i = 0; i < int(kAlignment); ++i) {
        SCOPED_TRACE(session.at(i).name.toStdString());
        EXPECT_EQ(reopened.at(i).pass, session.at(i).pass);
        EXPECT_NEAR(reopened.at(i).result, session.at(i).result, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(AlignmentMovedPart, AlignmentKind, ::testing::ValuesIn(kKinds), kindName);
// A matching alignment's teach region dragged to the image's top left corner:
// reaching beyond the image, its pattern holds black the image does not have,
// and the search found a dark patch of the background in its place, took it
// as the reference and passed, moving the job by whatever dark patch it found
// next. Not searched then, before and after saving and reopening, with no pose;
// one whose border lies on the image's outer pixel edges is searched and found.
TEST(AlignmentMovedPart, TeachRegionBeyondTheImageIsNotSearched)
{
    if (!built("libQJ.so"))
        GTEST_SKIP() << "object plug-in not built";
    ensureApplication();
    struct Case
    {
        const char* name;
        QString kind;
        CRoi_Rectangle teach;
        bool searched;
    };
    const CRoi_Rectangle search(60, 80, 60, 80, 0);
    const QList<Case> cases = {
        {"pattern, over the corner", kPatternAlignment, CRoi_Rectangle(15, 20, 40, 40, 0), false},
        {"contour, over the corner", kContourAlignment, CRoi_Rectangle(15, 20, 40, 40, 0), false},
        {"pattern, over the left edge", kPatternAlignment, CRoi_Rectangle(200, 10, 30, 30, 0), false},
        {"pattern, a pixel beyond the top", kPatternAlignment, CRoi_Rectangle(19, 200, 20, 30, 0), false},
        {"pattern, on the top left edges", kPatternAlignment, CRoi_Rectangle(20, 30, 20, 30, 0), true},
        {"pattern, on the left edge", kPatternAlignment, CRoi_Rectangle(200, 30, 20, 30, 0), true},
        {"pattern, on the bottom right edges", kPatternAlignment, CRoi_Rectangle(459, 609, 20, 30, 0), true},
        {"contour, on the top left edges", kContourAlignment, CRoi_Rectangle(20, 30, 20, 30, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDalvin* fw = freshFramework(kObjectSensor);
        CJob* job = fw->activeJob();
        ASSERT_NE(job, nullptr);
        CDetectorInfo* brightness = fw->addDetector(QStringLiteral("Navigatable.Detector.Brightness"));
        ASSERT_NE(brightness, nullptr);
        ASSERT_NE(addAlignment(fw, c.kind, {c.name, search, c.teach}), nullptr);
        QTemporaryDir dir;
        const QString path = dir.filePath("corner.zjob");
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "in the session" : "reopened");
            if (round == 1) {
                ASSERT_TRUE(fw->saveJob(path)) << fw->lastError().toStdString();
                fw = freshFramework(kObjectSensor);
                ASSERT_TRUE(fw->openJob(path)) << fw->lastError().toStdString();
                job = fw->activeJob();
            }
            const QImage original = fw->sensor()->currentImage();
            for (const Move& m : {Move{"as taught", 0, 0, 0, 1.0, 0.0}, kShifts.at(4)}) {
                SCOPED_TRACE(m.name);
                fw->sensor()->setCurrentImage(movedImage(original, m));
                job->execute();
                CAlignment* a = job->detectorInfoAt(1)->alignmentDetector();
                if (c.searched) {
                    // The background it was taught on moves with the part: only as taught.
                    if (m.dCol == 0.0) {
                        EXPECT_TRUE(a->m_bPass);
                    }
                    continue;
                }
                EXPECT_FALSE(a->m_bPass);
                EXPECT_EQ(job->transformation().m_dRow, 0.0);
                EXPECT_EQ(job->transformation().m_dCol, 0.0);
            }
            fw->sensor()->setCurrentImage(original);
        }
        CDalvin::destroyInstance();
    }
}

// A pattern alignment taught on a stretch of the part's left edge, where a
// search on three pyramid levels loses the groove that places the pattern
// along the edge. Its pyramid levels changed (as on its page) on the demo
// image, or on a moved part: the job keeps the pose it had on the image
// shown, and the other detectors stay where they are shown. Against the
// reference the old levels had found, the new search moved the job 42 pixels
// along the edge on the very image it was taught on.
TEST(AlignmentMovedPart, ChangedSearchLevelsKeepThePoseOfTheImageShown)
{
    if (!built("libQJ.so"))
        GTEST_SKIP() << "object plug-in not built";
    ensureApplication();
    const Placement leftEdge{"left edge", CRoi_Rectangle(270, 246, 82, 186, 0), CRoi_Rectangle(240, 100, 40, 40, 0)};
    const Move still{"demo image", 0, 0, 0, 1.0, 0.0}, moved{"right 30 down 20", 20, 30, 0, 1.0, 0.0};
    for (const Move& m : {still, moved}) {
        SCOPED_TRACE(m.name);
        CDalvin* fw = freshFramework(kObjectSensor);
        CJob* job = fw->activeJob();
        ASSERT_NE(job, nullptr);
        addDetectors(fw);
        CDetectorInfo* alignment = addAlignment(fw, kPatternAlignment, leftEdge);
        ASSERT_NE(alignment, nullptr);
        auto* pattern = static_cast<CAlg_Correlation3*>(alignment->alignmentDetector());
        ASSERT_EQ(pattern->m_nNumLevel, 3);
        fw->sensor()->setCurrentImage(movedImage(fw->sensor()->currentImage(), m));
        job->execute();
        ASSERT_TRUE(pattern->m_bPass);
        const CTransformation before = job->transformation();
        const Values was = valuesOf(job);
        pattern->m_nNumLevel = 2;
        alignment->teach();
        job->execute();
        ASSERT_TRUE(pattern->m_bPass);
        const CTransformation after = job->transformation();
        EXPECT_NEAR(after.m_dRow, before.m_dRow, 0.5);
        EXPECT_NEAR(after.m_dCol, before.m_dCol, 0.5);
        EXPECT_NEAR(after.m_dAngle / kDegToRad, before.m_dAngle / kDegToRad, 0.2);
        expectSameRun(job, was, "levels changed");
    }
}

// The edge alignment's transitions switched on its page where both kinds of
// edge lie in its regions (the part's outer edges dark to light, the lower
// leg's right side and the slot's top light to dark): the new edges are the
// reference, and the others stay where they were on the demo image. A run
// under the new transitions against the old reference came first, and the
// others were carried by the distance between the two kinds of edge.
TEST(AlignmentMovedPart, EdgeTransitionsSwitchedKeepTheOthersInPlace)
{
    if (!built("libQJ.so"))
        GTEST_SKIP() << "object plug-in not built";
    ensureApplication();
    CDalvin* fw = freshFramework(kObjectSensor);
    CJob* job = fw->activeJob();
    ASSERT_NE(job, nullptr);
    addDetectors(fw);
    const Placement both{"outer and inner edges", CRoi_Rectangle(280, 210, 20, 130, 0),
                         CRoi_Rectangle(135, 335, 10, 60, 3 * M_PI / 2)};
    CDetectorInfo* alignment = addAlignment(fw, kEdgeAlignment, both);
    ASSERT_NE(alignment, nullptr);
    auto* edge = static_cast<CAlg_Edge2*>(alignment->alignmentDetector());
    job->execute();
    ASSERT_TRUE(edge->m_bPass);
    const Values was = valuesOf(job);
    const double col = edge->m_dPosCol, row = edge->m_dPosRow;
    CDetectorUI* page = fw->currentToolEntry();
    ASSERT_NE(page, nullptr);
    int switched = 0;
    for (QComboBox* box : page->widget()->findChildren<QComboBox*>()) {
        if (box->count() != 2 || box->itemText(1) != QStringLiteral("dark/light") || box->currentIndex() != 1)
            continue;
        box->setCurrentIndex(0);
        ++switched;
    }
    ASSERT_EQ(switched, 2);
    job->execute();
    ASSERT_TRUE(edge->m_bPass);
    EXPECT_GT(std::hypot(edge->m_dPosCol - col, edge->m_dPosRow - row), 30.0) << "other edges";
    const CTransformation pose = job->transformation();
    EXPECT_NEAR(pose.m_dRow, 0.0, 0.01);
    EXPECT_NEAR(pose.m_dCol, 0.0, 0.01);
    expectSameRun(job, was, "transitions switched");
}

// A round hole has no angle of its own: a contour alignment taught on one
// passes on every moved part and puts the hole's centre where it now lies.
TEST(AlignmentMovedPart, ContourAlignmentOnEachHoleFindsIt)
{
    if (!built("libQJ.so"))
        GTEST_SKIP() << "object plug-in not built";
    ensureApplication();
    for (const Placement& hole : kHoles) {
        SCOPED_TRACE(hole.name);
        CDalvin* fw = freshFramework(kObjectSensor);
        CJob* job = fw->activeJob();
        ASSERT_NE(job, nullptr);
        CDetectorInfo* alignment = addAlignment(fw, kContourAlignment, hole);
        ASSERT_NE(alignment, nullptr);
        const QImage original = fw->sensor()->currentImage();
        // The hole's own centre: its dark pixels' centroid. A turn found for
        // a round hole is any turn, so only that point is where it must be.
        QImage grey = original.convertToFormat(QImage::Format_Grayscale8);
        const cv::Mat all(grey.height(), grey.width(), CV_8U, grey.bits(), size_t(grey.bytesPerLine()));
        const cv::Rect box(int(hole.teach.GetCenterCol() - hole.teach.GetHalfWidth()),
                           int(hole.teach.GetCenterRow() - hole.teach.GetHalfHeight()),
                           int(2 * hole.teach.GetHalfWidth()), int(2 * hole.teach.GetHalfHeight()));
        cv::Mat dark;
        cv::threshold(all(box), dark, 80, 255, cv::THRESH_BINARY_INV);
        const cv::Moments mo = cv::moments(dark, true);
        ASSERT_GT(mo.m00, 100.0);
        const double row = box.y + mo.m01 / mo.m00, col = box.x + mo.m10 / mo.m00;
        QList<Move> moves = kShifts + kTurns;
        moves.prepend({"as taught", 0, 0, 0, 1.0, 0.0});
        for (const Move& m : moves) {
            SCOPED_TRACE(m.name);
            fw->sensor()->setCurrentImage(movedImage(original, m));
            job->execute();
            EXPECT_TRUE(alignment->alignmentDetector()->m_bPass);
            const CTransformation found = job->transformation(), expected = poseOf(m);
            double foundRow = 0, foundCol = 0, movedRow = 0, movedCol = 0;
            TransformPoint(row, col, &found, &foundRow, &foundCol);
            TransformPoint(row, col, &expected, &movedRow, &movedCol);
            EXPECT_NEAR(foundRow, movedRow, 0.5);
            EXPECT_NEAR(foundCol, movedCol, 0.5);
        }
        CDalvin::destroyInstance();
    }
}

// The object contour detector taught on the small round hole finds it on
// every moved part, turned ones included, where it now lies.
TEST(AlignmentMovedPart, ContourDetectorFindsTheSmallHoleOnEveryMovedPart)
{
    if (!built("libQJ.so"))
        GTEST_SKIP() << "object plug-in not built";
    ensureApplication();
    CDalvin* fw = freshFramework(kObjectSensor);
    CJob* job = fw->activeJob();
    ASSERT_NE(job, nullptr);
    CDetectorInfo* info = fw->addDetector(QStringLiteral("Navigatable.Detector.Contour"));
    ASSERT_NE(info, nullptr);
    placeRegion(info, 0, CRoi_Rectangle(340, 210, 45, 45, 0));
    placeRegion(info, 1, CRoi_Rectangle(340, 210, 30, 30, 0));
    info->teach();
    ASSERT_NE(addAlignment(fw, kContourAlignment, kOutline), nullptr);
    auto* d = static_cast<CDtc_ShapeMatching*>(info->detector());
    const QImage original = fw->sensor()->currentImage();
    QList<Move> moves = kShifts + kTurns;
    moves.prepend({"as taught", 0, 0, 0, 1.0, 0.0});
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        fw->sensor()->setCurrentImage(movedImage(original, m));
        job->execute();
        const CTransformation expected = poseOf(m);
        double row = 0, col = 0;
        TransformPoint(340, 210, &expected, &row, &col);
        EXPECT_TRUE(d->m_bPass);
        EXPECT_EQ(d->m_nNumInstances, 1);
        EXPECT_NEAR(d->m_dRow, row, 1.5);
        EXPECT_NEAR(d->m_dColumn, col, 1.5);
    }
    CDalvin::destroyInstance();
}

// The edge alignment left at its default place, a square over the middle of
// the demo part, sees holes, the slot and a corner but no straight edge: it
// refuses to be taught there and passes on none of the moved parts, so it
// never moves the job to a wrong place.
TEST(AlignmentMovedPart, EdgeAlignmentWithoutAStraightEdgeNeverPasses)
{
    if (!built("libQJ.so"))
        GTEST_SKIP() << "object plug-in not built";
    ensureApplication();
    CDalvin* fw = freshFramework(kObjectSensor);
    CJob* job = fw->activeJob();
    ASSERT_NE(job, nullptr);
    CDetectorInfo* info = fw->addDetector(kEdgeAlignment);
    ASSERT_NE(info, nullptr);
    info->teach();
    auto* edge = static_cast<CAlg_Edge2*>(info->alignmentDetector());
    EXPECT_FALSE(edge->m_bTaught);
    const QImage original = fw->sensor()->currentImage();
    QList<Move> moves = kShifts + kTurns;
    moves.prepend({"as taught", 0, 0, 0, 1.0, 0.0});
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        fw->sensor()->setCurrentImage(movedImage(original, m));
        job->execute();
        EXPECT_FALSE(edge->m_bPass);
        EXPECT_EQ(job->transformation().m_dRow, 0.0);
        EXPECT_EQ(job->transformation().m_dCol, 0.0);
    }
    CDalvin::destroyInstance();
}
