// Every detector of the plug-in under a job whose alignment has the part moved:
// it measures the regions it shows when it is added, when a region is dragged
// and when a parameter changes, and its job saved and opened again under the
// same move measures the same places with the same results.
#include "QJTestSupport.h"

#include <CBlobDetectorInfo.h>
#include <CCaliperDetectorInfo.h>
#include <CDalvinUtils.h>
#include <CDetectorUI.h>
#include <CImageWidgetOverlay.h>
#include <CMatchingDetectorInfo.h>
#include <CMatchingDetectorWidget.h>
#include <CMatchingInspectionTab.h>
#include <CRoiUI.h>
#include <Detector.h>
#include <Dtc_Blob.h>
#include <Dtc_Caliper.h>
#include <Roi.h>
#include <Transformation.h>

#include <QComboBox>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

using namespace qjtest;

namespace {

const char* const kBrightness = "Navigatable.Detector.Brightness";
const char* const kContrast = "Navigatable.Detector.Contrast";
const char* const kGrey = "Navigatable.Detector.Grey";
const char* const kCaliper = "Navigatable.Detector.Caliper";
const char* const kBlob = "Navigatable.Detector.Blob";
const char* const kContour = "Navigatable.Detector.Contour";
const char* const kPattern = "Navigatable.Detector.PatternMatching";

CDalvin* framework()
{
    ensureFramework();
    static const bool registered = [] {
        CDalvin::getInstance()->registerDetectorHandler(handler(), {kGrey, kCaliper, kBlob, kContour, kPattern});
        return true;
    }();
    (void)registered;
    return CDalvin::getInstance();
}

// Grey blocks of many sizes and levels on a mid grey: edges, blobs and a
// pattern found at one place only, and every measure changes from place to place.
QImage texturedImage()
{
    QImage img(640, 480, QImage::Format_Grayscale8);
    img.fill(128);
    unsigned seed = 12345u;
    auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (int k = 0; k < 160; ++k) {
        const int w = 8 + int(next(40)), h = 8 + int(next(40));
        const int x = int(next(640 - unsigned(w))), y = int(next(480 - unsigned(h)));
        const uchar level = uchar(next(2) ? 20 + next(40) : 200 + next(50));
        for (int r = y; r < y + h; ++r)
            std::fill(img.scanLine(r) + x, img.scanLine(r) + x + w, level);
    }
    return img;
}

// As a run of the job's alignment leaves it: the part 124 px right and a
// little down of where it was taught, turned by 1.3 degrees.
void movePart() { CDalvin::getInstance()->activeJob()->setTransformationDisplacement(124.3, 17.7, 1.3); }

std::vector<double> geometry(const CRoi& r)
{
    return {r.m_dCenterRow, r.m_dCenterCol, r.m_dHalfWidth, r.m_dHalfHeight, r.m_dAngle};
}

// Overlay place and algorithm slot of each region the detector measures with.
using Places = std::vector<std::pair<int, int>>;

// Where the region in the algorithm's slot lies on the image under the job's pose.
std::vector<double> measured(CDetectorInfo* info, int slot)
{
    CDetector* d = info->detector();
    if (!d || !d->m_ppRoi || unsigned(slot) >= d->m_nNumRoi || !d->m_ppRoi[slot]) return {};
    std::unique_ptr<CRoi> r(CDalvinUtils::createRoiCopy(d->m_ppRoi[slot]));
    const CTransformation pose = CDalvin::getInstance()->activeJob()->transformation();
    r->Transform(&pose);
    return geometry(*r);
}

std::vector<double> shown(CDetectorInfo* info, int place)
{
    CRoiUI* roi = info->imageWidgetOverlay()->roiAt(place);
    if (!roi) return {};
    roi->setROICordinates();
    std::unique_ptr<CRoi> r(CDalvinUtils::convertRoi(roi));
    return r ? geometry(*r) : std::vector<double>{};
}

void expectNear(const std::vector<double>& a, const std::vector<double>& b, double tolerance, const char* what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], tolerance) << what << " value " << i;
}

// Two places alike; the angles a turn apart are the same.
void expectSamePlace(const std::vector<double>& a, const std::vector<double>& b, double tolerance, const char* what)
{
    ASSERT_EQ(a.size(), 5u) << what;
    ASSERT_EQ(b.size(), 5u) << what;
    expectNear({a[0], a[1], a[2], a[3], std::remainder(a[4] - b[4], 2 * M_PI)}, {b[0], b[1], b[2], b[3], 0}, tolerance, what);
}

// The measured places, each checked against the region shown.
std::vector<std::vector<double>> checkedPlaces(CDetectorInfo* info, const Places& places)
{
    std::vector<std::vector<double>> out;
    for (const auto& [place, slot] : places) {
        SCOPED_TRACE(testing::Message() << "place " << place);
        const std::vector<double> m = measured(info, slot);
        expectSamePlace(m, shown(info, place), 0.01, "measured against shown");
        out.push_back(m);
    }
    return out;
}

// What a run found: score and verdict, and where for those that locate something.
std::vector<double> outcome(CDetectorInfo* info)
{
    CDetector* d = info->detector();
    std::vector<double> out{d->m_dResult, d->m_bPass ? 1.0 : 0.0};
    if (auto* c = qobject_cast<CCaliperDetectorInfo*>(info)) {
        const CDtc_Caliper* a = c->caliper();
        out.insert(out.end(), {a->m_dResultRow[0], a->m_dResultCol[0], a->m_dResultRow[1], a->m_dResultCol[1]});
    }
    if (auto* b = qobject_cast<CBlobDetectorInfo*>(info)) {
        const CDtc_Blob* a = b->blob();
        out.push_back(a->m_nNumBlob);
        if (a->m_nNumBlob > 0) out.insert(out.end(), {double(a->m_pBlobCenterRow[0]), double(a->m_pBlobCenterColumn[0])});
    }
    if (auto* m = qobject_cast<CMatchingDetectorInfo*>(info))
        out.insert(out.end(), {double(*m->results().instances), *m->results().row, *m->results().column, *m->results().angle});
    return out;
}

struct Family
{
    const char* id;
    Places places;
};

const std::vector<Family>& families()
{
    static const std::vector<Family> rows{
        {kBrightness, {{0, 0}}},
        {kContrast, {{0, 0}}},
        {kGrey, {{0, 0}}},
        {kCaliper, {{0, 0}, {1, 1}}},
        {kBlob, {{0, 0}}},
        // search and teach region
        {kContour, {{0, 0}, {1, 1}}},
        {kPattern, {{0, 0}, {1, 1}}},
    };
    return rows;
}

// Runs the detector, checks its places, saves and opens the job again under
// the same move, runs again and expects the same places and outcome.
void expectSameAfterReopen(CDetectorInfo* info, const Places& places)
{
    CDalvin* fw = CDalvin::getInstance();
    info->execute();
    const auto before = checkedPlaces(info, places);
    const std::vector<double> found = outcome(info);
    EXPECT_GE(found[0], 0) << "the run gave no result";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("moved.zjob"));
    ASSERT_TRUE(fw->saveJob(path)) << fw->lastError().toStdString();
    ASSERT_TRUE(fw->openJob(path)) << fw->lastError().toStdString();
    ASSERT_EQ(fw->activeJob()->detectorCount(), 1);
    CDetectorInfo* opened = fw->activeJob()->detectorInfoAt(0);
    movePart();
    opened->execute();
    const auto after = checkedPlaces(opened, places);
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) expectSamePlace(after[i], before[i], 1e-3, "reopened place");
    expectNear(outcome(opened), found, 1e-3, "reopened outcome");
}

CDetectorInfo* addedWhileMoved(const char* id)
{
    CDalvin* fw = framework();
    fw->setCurrentImage(texturedImage());
    movePart();
    return fw->addDetector(QString::fromLatin1(id), QStringLiteral("Moved"));
}

} // namespace

TEST(QJMovedPart, AddedDetectorMeasuresTheRegionsItShows)
{
    for (const Family& f : families()) {
        SCOPED_TRACE(f.id);
        CDetectorInfo* info = addedWhileMoved(f.id);
        ASSERT_NE(info, nullptr);
        expectSameAfterReopen(info, f.places);
    }
}

// Each region dragged and resized under the move (the teach region of a matching
// detector teaches its pattern anew): released, it is measured where it was
// left, and so it is in the job opened again.
TEST(QJMovedPart, DraggedRegionIsMeasuredWhereItWasLeft)
{
    for (const Family& f : families()) {
        for (const auto& [place, slot] : f.places) {
            SCOPED_TRACE(testing::Message() << f.id << " region " << place);
            CDetectorInfo* info = addedWhileMoved(f.id);
            ASSERT_NE(info, nullptr);
            CImageWidgetOverlay* overlay = info->imageWidgetOverlay();
            CRoiUI* roi = overlay->roiAt(place);
            ASSERT_NE(roi, nullptr);
            roi->setROICordinates();
            std::unique_ptr<CRoi> r(CDalvinUtils::convertRoi(roi));
            r->m_dCenterRow += 11;
            r->m_dCenterCol -= 13;
            r->m_dHalfWidth += 4;
            roi->setFromRoi(r.get());
            roi->setROICordinates();
            emit overlay->roiResized(roi->getPurpose());
            emit overlay->roiResizeCompleted(roi->getPurpose());
            emit overlay->overlayDataChanged(roi->getPurpose());
            expectSamePlace(shown(info, place), geometry(*r), 0.01, "left where dropped");
            expectSameAfterReopen(info, f.places);
        }
    }
}

// A parameter changed on the tool page under the move: the run that follows
// measures the same regions, shown where they are.
TEST(QJMovedPart, ParameterChangedKeepsTheMeasuredRegions)
{
    for (const Family& f : families()) {
        SCOPED_TRACE(f.id);
        CDetectorInfo* info = addedWhileMoved(f.id);
        ASSERT_NE(info, nullptr);
        info->execute();
        Places places = f.places;
        const auto before = checkedPlaces(info, places);
        if (auto* c = qobject_cast<CCaliperDetectorInfo*>(info)) {
            // another kind of probe places its regions anew, where they are shown
            c->setProbeType(c->caliper()->m_eProbeType == 0 ? 2 : 0, true);
        } else if (auto* m = qobject_cast<CMatchingDetectorInfo*>(info)) {
            m->detector()->m_dResultMin = 0.4;
            m->teachFromPattern();
            // position control brings its own region around the taught place
            auto* host = static_cast<CMatchingDetectorWidget*>(CDalvin::getInstance()->getNavigatable(QString::fromLatin1(f.id))->widget());
            host->updateData(m);
            host->inspectionTab()->positionControlBox()->setCurrentIndex(1);
            ASSERT_NE(m->imageWidgetOverlay()->roiAt(3), nullptr);
            places.push_back({3, 2});
        } else {
            QMap<QString, QString> map;
            info->getData(&map);
            map.insert(QStringLiteral("ThresholdMin"), QStringLiteral("1"));
            map.insert(QStringLiteral("name"), info->name());
            ASSERT_EQ(info->setData(&map), 0);
            info->execute();
        }
        // the tool page shows what was set, and hands it back when the job is saved
        CDalvin::getInstance()->getNavigatable(QString::fromLatin1(f.id))->updateData(info);
        const auto after = checkedPlaces(info, places);
        if (!qobject_cast<CCaliperDetectorInfo*>(info))
            for (size_t i = 0; i < before.size() && i < after.size(); ++i) expectSamePlace(after[i], before[i], 1e-3, "kept place");
        expectSameAfterReopen(info, places);
    }
}
