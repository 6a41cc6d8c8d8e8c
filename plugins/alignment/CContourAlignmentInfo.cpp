/*
 * Ties together the three holders of one detector's state: the overlay with regions and pattern,
 * the CAlg_ShapeMatching object with parameters and results, and the settings widget. Parameters
 * travel as a byte block or a text map, results as a binary record that setResultData spreads over
 * algorithm, overlay and job pose. Overlay signals bring region edits, whose slots convert the
 * region, pass it to the algorithm and teach or search again. A search prefers the sensor's job
 * and falls back to a local run that yields the same kind of record.
 */
#include "CContourAlignmentInfo.h"

#include "AlignmentFormats.h"
#include "CContourAlignmentOverlay.h"
#include "CContourAlignment.h"
#include "InstanceFormats.h"

#include <Alg_ShapeMatching.h>
#include <AuxiliaryImaging.h>
#include <CAlignmentFrame.h>
#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CDetectorUI.h>
#include <CImageWidget.h>
#include <CImageWindow.h>
#include <CJob.h>
#include <CLogger.h>
#include <CMainWindow.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <CTarrow.h>
#include <Image.h>
#include <Roi.h>

#include <QCoreApplication>

#include <cmath>
#include <memory>

namespace {

// 180 divided by pi. The algorithm and the result record hold angles in radians, while overlay,
// frame and job displacement are given degrees: 0.5 becomes about 28.65.
constexpr double kRadToDeg = 57.29577951308232;
// Bytes of the block behind the overlay's part.
constexpr int kTailBytes = 9 * 4 + 2 + 4 * 4 + 1;

// The position in this table is the id of the result item. createResultInfo and
// retranslateResultInfo both index it with ids 0 to 9, so a new entry needs the bound of 10 raised
// in both, and reordering changes which id carries which name.
const char* const kResultKeys[] = {"m_Overall result", "m_Score value", "m_Execution time", "m_PosX", "m_PosY",
                                   "m_DeltaPosX", "m_DeltaPosY", "m_Angle", "m_DeltaAngle", "m_Scaling"};

} // namespace

CContourAlignmentInfo::CContourAlignmentInfo(QString id)
    : CDetectorInfo(id), m_pAlgorithm(nullptr), m_pWidget(nullptr), m_bTeachSucceeded(false),
      m_bAngleRangeInvert(false)
{
    // The overlay has to exist before the connects below, and the algorithm before setDefaults,
    // which writes straight into it.
    auto* overlay = new CContourAlignmentOverlay(id);
    m_pImageWidgetOverlay = overlay;
    CDalvin* fw = CDalvin::getInstance();
    // The entry creates its widget on the first widget() call, so this lookup may build it.
    // Without an entry for the id m_pWidget stays null, which is why later uses test it first.
    if (CDetectorUI* entry = fw->getNavigatable(id))
        m_pWidget = qobject_cast<CContourAlignmentWidget*>(entry->widget());
    connect(overlay, &CImageWidgetOverlay::roiResizeCompleted, this, &CContourAlignmentInfo::onROIResizedCompleted);
    connect(overlay, &CImageWidgetOverlay::overlayDataChanged, this, &CContourAlignmentInfo::onROIDataChanged);
    // Qt serves direct connections in the order they were made, so the widget hears of a new
    // pattern before this object has taught it. onPatternChanged therefore informs the widget
    // again at its end.
    if (m_pWidget)
        connect(overlay, &CContourAlignmentOverlay::overlayPatternChanged, m_pWidget,
                &CContourAlignmentWidget::onPatternChanged);
    connect(overlay, &CContourAlignmentOverlay::overlayPatternChanged, this, &CContourAlignmentInfo::onPatternChanged);
    connect(overlay, &CImageWidgetOverlay::shapeChangedByPurpose, this, &CContourAlignmentInfo::onROIShapeChanged);
    // Rows come before columns in the algorithm's constructor call. Without an active job it is
    // built for 480 rows and 640 columns.
    const QSize size = fw->activeJob() ? fw->activeJob()->imageSize() : QSize(640, 480);
    m_pAlgorithm = new CAlg_ShapeMatching(size.height(), size.width());
    createResultInfo();
    setDefaults();
    m_strName = QStringLiteral("Alignment Detector");
    // Leaves the regions to be converted by handOverRois when a search or teach first needs them.
    m_bRoisInitialized = false;
}

CContourAlignmentInfo::~CContourAlignmentInfo()
{
    // The overlay goes before the algorithm, so that none of its signals can reach a slot that
    // would use a deleted algorithm.
    delete m_pImageWidgetOverlay;
    m_pImageWidgetOverlay = nullptr;
    delete m_pAlgorithm;
    m_pAlgorithm = nullptr;
    if (m_pResultInfoGroup) {
        QList<CDetectorResultInfo*>& items = m_pResultInfoGroup->getResultInfoGroup();
        // items refers to the list inside the group. Copying it and clearing the original first
        // means the group holds no dangling pointers while the items are deleted. The group itself
        // is not deleted here.
        const QList<CDetectorResultInfo*> owned = items;
        items.clear();
        qDeleteAll(owned);
    }
}

CContourAlignmentOverlay* CContourAlignmentInfo::overlay() const
{
    // The cast holds because the constructor stores a CContourAlignmentOverlay in the base class
    // pointer. Another overlay type put there would not be noticed.
    return static_cast<CContourAlignmentOverlay*>(m_pImageWidgetOverlay);
}

CAlignment* CContourAlignmentInfo::alignmentDetector()
{
    return m_pAlgorithm;
}

CJob* CContourAlignmentInfo::sensorJob()
{
    // The sensor's own job, null when there is no sensor. Runs and the pose displacement use this
    // one, while frameworkJob serves for the teach image and for updateDate.
    CSensor* sensor = CDalvin::getInstance()->sensor();
    return sensor ? sensor->activeJob() : nullptr;
}

CJob* CContourAlignmentInfo::frameworkJob()
{
    return CDalvin::getInstance()->activeJob();
}

void CContourAlignmentInfo::setDefaults()
{
    m_pAlgorithm->m_eColorModel = COLOR_SINGLE;
    m_pAlgorithm->m_nChannel = 1;
    // Radians: the start is -20 degrees and the extent 40 degrees, so an extent counted from the
    // start reaches from -20 to +20.
    m_pAlgorithm->m_dAngleStart = -0.3490658503988659;
    m_pAlgorithm->m_dAngleExtent = 0.6981317007977318;
    m_pAlgorithm->m_dAngleStep = 0.0;
    m_pAlgorithm->m_dMinScoreHalcon = 0.5;
    m_pAlgorithm->m_lContrast = 0;
    m_pAlgorithm->m_lMinContrast = 0;
    m_pAlgorithm->m_dScaleStep = 0.0;
    m_ucActive = 1;
    m_pAlgorithm->m_dResultMin = 50.0;
    m_pAlgorithm->m_dResultMax = 100.0;
    m_pAlgorithm->m_bInvert = false;
    CDetectorInfo::setDefaults();
}

// --- parameter block and map -----------------------------------------------------------------

int CContourAlignmentInfo::getData(QByteArray& data, int position)
{
    // The block is three bytes, the overlay's part of variable length, then the kTailBytes tail.
    // setData reads the fields in this same order, so a change here needs the same change there
    // and in kTailBytes. The name and m_bAngleRangeInvert are not included; they travel in the
    // map.
    const CAlg_ShapeMatching& a = *m_pAlgorithm;
    QJFormat::putByte(data, position, m_ucActive);
    QJFormat::putByte(data, position + 1, static_cast<unsigned char>(a.m_eColorModel & 0xFF));
    QJFormat::putByte(data, position + 2, static_cast<unsigned char>(a.m_nChannel & 0xFF));
    int p = m_pImageWidgetOverlay->getData(data, position + 3);
    // Narrows each value to a 4-byte float and moves p on, so the order of the calls is the
    // format.
    auto put = [&](double v) {
        CTarrow::floatTo4Byte(static_cast<float>(v), data, p);
        p += 4;
    };
    put(a.m_TeachPose.m_dCol);
    put(a.m_TeachPose.m_dRow);
    put(a.m_TeachPose.m_dAngle);
    put(a.m_FoundPose.m_dCol);
    put(a.m_FoundPose.m_dRow);
    put(a.m_FoundPose.m_dAngle);
    put(a.m_dAngleStart);
    put(a.m_dAngleExtent);
    put(a.m_dAngleStep);
    // Only the low eight bits are stored, so a contrast has to lie within 0 to 255 to come back
    // unchanged.
    QJFormat::putByte(data, p++, static_cast<unsigned char>(a.m_lContrast & 0xFF));
    QJFormat::putByte(data, p++, static_cast<unsigned char>(a.m_lMinContrast & 0xFF));
    put(a.m_dMinScoreHalcon);
    put(a.m_dMaxOverlap);
    put(a.m_dResultMin);
    put(a.m_dResultMax);
    QJFormat::putByte(data, p++, a.m_bInvert ? 1 : 0);
    // Covers head, overlay part and tail: an overlay part of 40 bytes gives 3 + 40 + 55 = 98.
    m_nBlockSize = p - position;
    return p;
}

int CContourAlignmentInfo::setData(QByteArray data, int position)
{
    // The whole block is checked before anything is taken over.
    const int overlayEnd = CContourAlignmentOverlay::measureData(data, position + 3);
    // kTailBytes is 36 + 2 + 16 + 1 = 55, so an overlay part ending at 40 needs bytes 40 to 94 to
    // be present. A negative overlayEnd means the overlay's part could not be measured, and is
    // ruled out before it serves as a position.
    if (position < 0 || !CTarrow::hasBytes(data, position, 3) || overlayEnd < 0 ||
        !CTarrow::hasBytes(data, overlayEnd, kTailBytes)) {
        CLogger::logMessage(QStringLiteral("Contour alignment block refused: cut short or malformed"),
                            QStringLiteral("LOG_EXCEPTION"));
        // The end of the data leaves a caller that reads on from here nothing more to parse. No
        // member has been changed yet.
        return data.size();
    }
    CAlg_ShapeMatching& a = *m_pAlgorithm;
    m_ucActive = static_cast<unsigned char>(data[position]);
    a.m_eColorModel = static_cast<TColor>(static_cast<unsigned char>(data[position + 1]));
    a.m_nChannel = static_cast<unsigned char>(data[position + 2]);
    m_pImageWidgetOverlay->setData(data, position + 3);
    // Starts at the end measured above. The length check already covers the whole tail, so the
    // single reads are not tested.
    QJFormat::CBlockReader r(data, overlayEnd);
    float v[9] = {};
    for (float& f : v)
        r.float4(f);
    a.m_TeachPose.m_dCol = v[0];
    a.m_TeachPose.m_dRow = v[1];
    a.m_TeachPose.SetAngle(v[2]);
    a.m_FoundPose.m_dCol = v[3];
    a.m_FoundPose.m_dRow = v[4];
    a.m_FoundPose.SetAngle(v[5]);
    a.m_dAngleStart = v[6];
    a.m_dAngleExtent = v[7];
    a.m_dAngleStep = v[8];
    unsigned char contrast = 0, minContrast = 0, invert = 0;
    r.byte(contrast);
    r.byte(minContrast);
    a.m_lContrast = contrast;
    a.m_lMinContrast = minContrast;
    float minScore = 0, overlap = 0, lo = 0, hi = 0;
    r.float4(minScore);
    r.float4(overlap);
    r.float4(lo);
    r.float4(hi);
    r.byte(invert);
    a.m_dMinScoreHalcon = minScore;
    a.m_dMaxOverlap = overlap;
    a.m_dResultMin = lo;
    a.m_dResultMax = hi;
    a.m_bInvert = invert != 0;
    // The limits may have changed, so the bar's range has to be set again.
    refreshResultBarRange();
    return r.pos();
}

int CContourAlignmentInfo::getData(QMap<QString, QString>* map)
{
    // A filled map returns 0 as well, so the return value does not tell the two cases apart. The
    // colour model and the overlay's part are not written here; they travel in the byte block.
    if (!map)
        return 0;
    const CAlg_ShapeMatching& a = *m_pAlgorithm;
    using QJFormat::flagText;
    using QJFormat::intText;
    using QJFormat::realText;
    map->insert(QStringLiteral("Name"), m_strName);
    map->insert(QStringLiteral("Active"), intText(m_ucActive));
    map->insert(QStringLiteral("TransformationAlignmentTeach_DeltaCol"), realText(a.m_TeachPose.m_dCol));
    map->insert(QStringLiteral("TransformationAlignmentTeach_DeltaRow"), realText(a.m_TeachPose.m_dRow));
    map->insert(QStringLiteral("TransformationAlignmentTeach_DeltaAngle"), realText(a.m_TeachPose.m_dAngle));
    map->insert(QStringLiteral("LastAlignmentTransformation_DeltaCol"), realText(a.m_FoundPose.m_dCol));
    map->insert(QStringLiteral("LastAlignmentTransformation_DeltaRow"), realText(a.m_FoundPose.m_dRow));
    map->insert(QStringLiteral("LastAlignmentTransformation_DeltaAngle"), realText(a.m_FoundPose.m_dAngle));
    map->insert(QStringLiteral("AngleStart"), realText(a.m_dAngleStart));
    map->insert(QStringLiteral("AngleExtent"), realText(a.m_dAngleExtent));
    map->insert(QStringLiteral("AngleStep"), realText(a.m_dAngleStep));
    map->insert(QStringLiteral("Contrast"), intText(a.m_lContrast));
    map->insert(QStringLiteral("MinContrast"), intText(a.m_lMinContrast));
    map->insert(QStringLiteral("MinScoreHalcon"), realText(a.m_dMinScoreHalcon));
    map->insert(QStringLiteral("MaxOverlap"), realText(a.m_dMaxOverlap));
    map->insert(QStringLiteral("ThresholdMin"), realText(a.m_dResultMin));
    map->insert(QStringLiteral("ThresholdMax"), realText(a.m_dResultMax));
    map->insert(QStringLiteral("Threshold_Invert"), flagText(a.m_bInvert));
    map->insert(QStringLiteral("Angle_Range_Invert"), flagText(m_bAngleRangeInvert));
    map->insert(QStringLiteral("Channel_single"), CColorSpecific::getChannelString(a.m_nChannel, false));
    return 0;
}

int CContourAlignmentInfo::setData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    const QMap<QString, QString>& m = *map;
    CAlg_ShapeMatching& a = *m_pAlgorithm;
    using QJFormat::readFlag;
    using QJFormat::readInt;
    using QJFormat::readReal;
    // The writer's key is "Name"; older files carry "name".
    m_strName = m.contains(QStringLiteral("name")) ? m.value(QStringLiteral("name")) : m.value(QStringLiteral("Name"));
    m_ucActive = static_cast<unsigned char>(readInt(m, QStringLiteral("Active")));
    // Files of older versions misspell the teach keys; those win.
    const bool old = m.contains(QStringLiteral("TransformationAlignmentTeach_DetlaCol"));
    // One prefix serves all three teach keys. Only the column key is probed, so a map is taken to
    // use one spelling for column, row and angle alike.
    const QString teach = old ? QStringLiteral("TransformationAlignmentTeach_Detla")
                              : QStringLiteral("TransformationAlignmentTeach_Delta");
    a.m_TeachPose.m_dCol = readReal(m, teach + QStringLiteral("Col"));
    a.m_TeachPose.m_dRow = readReal(m, teach + QStringLiteral("Row"));
    a.m_TeachPose.SetAngle(readReal(m, teach + QStringLiteral("Angle")));
    a.m_FoundPose.m_dCol = readReal(m, QStringLiteral("LastAlignmentTransformation_DeltaCol"));
    a.m_FoundPose.m_dRow = readReal(m, QStringLiteral("LastAlignmentTransformation_DeltaRow"));
    a.m_FoundPose.SetAngle(readReal(m, QStringLiteral("LastAlignmentTransformation_DeltaAngle")));
    a.m_dAngleStart = readReal(m, QStringLiteral("AngleStart"));
    a.m_dAngleExtent = readReal(m, QStringLiteral("AngleExtent"));
    a.m_dAngleStep = readReal(m, QStringLiteral("AngleStep"));
    a.m_lContrast = readInt(m, QStringLiteral("Contrast"));
    a.m_lMinContrast = readInt(m, QStringLiteral("MinContrast"));
    a.m_dMinScoreHalcon = readReal(m, QStringLiteral("MinScoreHalcon"));
    a.m_dMaxOverlap = readReal(m, m.contains(QStringLiteral("MaxOVerlap")) ? QStringLiteral("MaxOVerlap")
                                                                           : QStringLiteral("MaxOverlap"));
    a.m_dResultMin = readReal(m, QStringLiteral("ThresholdMin"));
    a.m_dResultMax = readReal(m, QStringLiteral("ThresholdMax"));
    a.m_bInvert = readFlag(m, QStringLiteral("Threshold_Invert"));
    m_bAngleRangeInvert = readFlag(m, QStringLiteral("Angle_Range_Invert"));
    // Without the key, the text of the present channel is the default, so converting it back keeps
    // the channel.
    const QString channel =
        m.value(QStringLiteral("Channel_single"), CColorSpecific::getChannelString(a.m_nChannel, false));
    a.m_nChannel = CColorSpecific::getChannelType(channel);
    return 0;
}

// --- result record -------------------------------------------------------------------------------

AlignmentFormat::MatchingRecord CContourAlignmentInfo::recordOf(const CAlg_ShapeMatching& a,
                                                                const CContourAlignmentOverlay* overlay)
{
    // Built for searchOnCurrentImage, which feeds it to setResultData. The header's frame fields
    // repeat the match position and angle, so a local result puts the alignment frame on the
    // match.
    AlignmentFormat::MatchingRecord r;
    r.header.passByte = a.m_bPass ? 1 : 0;
    r.header.score = static_cast<float>(a.m_dResult);
    r.header.execTime = a.m_nExecTime;
    r.header.frameColumn = static_cast<float>(a.m_dCol);
    r.header.frameRow = static_cast<float>(a.m_dRow);
    r.header.frameAngle = static_cast<float>(a.m_dAngle);
    r.column = static_cast<float>(a.m_dCol);
    r.row = static_cast<float>(a.m_dRow);
    r.deltaColumn = static_cast<float>(a.m_dDeltaCol);
    r.deltaRow = static_cast<float>(a.m_dDeltaRow);
    r.angle = static_cast<float>(a.m_dAngle);
    r.deltaAngle = static_cast<float>(a.m_dDeltaAngle);
    r.scale = static_cast<float>(a.m_dScale);
    r.instances = a.m_nNumInstances;
    // Search and teach region as configured, the result region on the match.
    const CRoi* configured[2] = {a.m_pRoi ? a.m_pRoi[0] : nullptr, a.m_pRoi ? a.m_pRoi[1] : nullptr};
    // A region the algorithm does not have leaves its entry at the record's defaults.
    for (int i = 0; i < 2; ++i) {
        if (!configured[i])
            continue;
        // A mask region is recorded as a free shape, a region of another type as a rectangle.
        r.regions[i].shape = configured[i]->GetType() == ROI_RECTANGLE_MASK ? QJFormat::SHAPE_FREE : QJFormat::SHAPE_RECTANGLE;
        r.regions[i].x = static_cast<float>(configured[i]->GetCenterCol());
        r.regions[i].y = static_cast<float>(configured[i]->GetCenterRow());
        r.regions[i].halfWidth = static_cast<float>(configured[i]->GetHalfWidth());
        r.regions[i].halfHeight = static_cast<float>(configured[i]->GetHalfHeight());
        r.regions[i].angle = static_cast<float>(configured[i]->GetAngle());
    }
    // The result region takes the teach region's size, becomes a rectangle even if that one is
    // free, and sits on the match. Its angle adds the turn since teaching: 0.1 rad taught and a
    // delta of 0.2 rad give 0.3 rad.
    r.regions[2] = r.regions[1];
    r.regions[2].shape = QJFormat::SHAPE_RECTANGLE;
    r.regions[2].x = r.column;
    r.regions[2].y = r.row;
    r.regions[2].angle = static_cast<float>(r.regions[1].angle + a.m_dDeltaAngle);
    Q_UNUSED(overlay);
    return r;
}

// Decodes one result record and spreads it. The algorithm is filled first, because updateResult at
// the end reads its values from there. An unreadable record changes nothing and returns the end of
// the data. The found pose is not written here.
int CContourAlignmentInfo::setResultData(QByteArray data, int position)
{
    AlignmentFormat::MatchingRecord r;
    int next = data.size();
    if (!AlignmentFormat::readMatchingRecord(data, position, r, next))
        return data.size();
    CAlg_ShapeMatching& a = *m_pAlgorithm;
    a.m_bPass = r.header.passByte != 0;
    a.m_dResult = r.header.score;
    a.m_nExecTime = r.header.execTime;
    a.m_dCol = r.column;
    a.m_dRow = r.row;
    a.m_dDeltaCol = r.deltaColumn;
    a.m_dDeltaRow = r.deltaRow;
    a.m_dAngle = r.angle;
    a.m_dDeltaAngle = r.deltaAngle;
    a.m_dScale = r.scale;
    a.m_nNumInstances = r.instances;

    CContourAlignmentOverlay* o = overlay();
    o->setResult(a.m_dResult, a.m_bPass);
    // The position is the teach pose plus the deltas, so a teach column of 120 and a delta of 5
    // give 125. The angle is the turn since teaching, not the absolute match angle.
    o->placeRoi(0, a.m_TeachPose.m_dCol + a.m_dDeltaCol, a.m_TeachPose.m_dRow + a.m_dDeltaRow,
                a.m_dDeltaAngle * kRadToDeg);
    if (CAlignmentFrame* frame = o->getAlignmentFrame())
        frame->setTransfroms(r.header.frameColumn, r.header.frameRow, r.header.frameAngle * kRadToDeg, false);

    CSensor* sensor = CDalvin::getInstance()->sensor();
    CJob* job = sensorJob();
    // A job can only come from an existing sensor, so sensor needs no null test of its own. A
    // record without a pass does not touch the displacement the job already has.
    if (job && sensor->sensorMode() != 3 && r.header.passByte != 0) {
        // The job moves every region by its pose (rotation about the image
        // origin, then the shift), so the pose that turns about the taught
        // feature carries the shift that makes the teach point land on the match.
        const CTransformation& t = a.m_TeachPose;
        const double c = std::cos(a.m_dDeltaAngle), s = std::sin(a.m_dDeltaAngle);
        const double foundRow = t.m_dRow + a.m_dDeltaRow, foundCol = t.m_dCol + a.m_dDeltaCol;
        // Example: teach point at row 100, column 200, turned by 90 degrees, deltas 0. Rotation
        // about the origin takes it to row -200, column 100, so the shift is row 300, column 100,
        // which brings it back to row 100, column 200.
        job->setTransformationDisplacement(foundCol - (t.m_dRow * s + t.m_dCol * c),
                                           foundRow - (t.m_dRow * c - t.m_dCol * s), a.m_dDeltaAngle * kRadToDeg);
    }

    // Declared outside the loop on purpose of use: a circle does not set it, so it is passed on
    // with the angle of the region before it, or 0 if it comes first.
    float angleDegrees = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const QJFormat::ResultRegion& e = r.regions[i];
        if (!e.isCircle())
            angleDegrees = static_cast<float>(e.angle * kRadToDeg);
        o->setRoiParameters(i, e.shape, e.rect(), angleDegrees);
    }
    // Runs after the regions are set, since it decides from pass flag and instance count whether
    // the result is shown.
    updateResult();
    return next;
}

void CContourAlignmentInfo::updateResult()
{
    CContourAlignmentOverlay* o = overlay();
    const CAlg_ShapeMatching& a = *m_pAlgorithm;
    o->setResult(a.m_dResult, a.m_bPass);
    o->placeRoi(3, a.m_dCol, a.m_dRow, a.m_dAngle * kRadToDeg);
    o->setFrameTransfroms(a.m_dCol, a.m_dRow, a.m_dAngle * kRadToDeg);
    // A pass alone is not enough. With no instance there is nothing to outline, so result region
    // and frame are hidden together.
    const bool shown = a.m_bPass && a.m_nNumInstances > 0;
    o->showResultRoi(shown);
    if (CAlignmentFrame* frame = o->getAlignmentFrame()) {
        if (shown)
            frame->show();
        else
            frame->hide();
    }
    if (m_pWidget)
        m_pWidget->updateData(this, true);
}

CTransformation CContourAlignmentInfo::tranfoAligmentExecute()
{
    // Returned by value. setResultData fills the match position and deltas but not this pose, so a
    // decoded record alone does not change it.
    return m_pAlgorithm->m_FoundPose;
}

void CContourAlignmentInfo::resetResult()
{
    m_pAlgorithm->ResetResults();
}

// --- runs ------------------------------------------------------------------------------------------

int CContourAlignmentInfo::execute()
{
    // The search runs on the sensor: re-running the job brings its result
    // back. Called from within a job run (re-entrant, no detector run), the
    // search runs here on the current image, as the sensor would.
    CJob* job = sensorJob();
    // A return of 0 means the sensor's job did not run the detectors, and the local search steps
    // in. The signal is emitted and 1 returned on either path, even if the local search stopped
    // early.
    if (!job || job->execute(false, false, 1) == 0)
        searchOnCurrentImage();
    emit executionCompleted();
    return 1;
}

// Both arguments are ignored, as the search works on the sensor's current image. An inactive
// detector returns 0 and emits nothing.
int CContourAlignmentInfo::executeOnImage(CImage*, CTransformation*)
{
    if (m_ucActive == 0)
        return 0;
    return execute();
}

void CContourAlignmentInfo::searchOnCurrentImage()
{
    CSensor* sensor = CDalvin::getInstance()->sensor();
    // Without an image or a taught pattern the previous results stay as they are.
    if (!sensor || !sensor->currentCImage() || !m_pAlgorithm->m_bTaught)
        return;
    handOverRois();
    QMap<TChannel, unsigned char*> channels;
    std::unique_ptr<CImage> image(CJob::generateImageFromChannels(channels, m_pAlgorithm->m_eColorModel,
                                                                  static_cast<TChannel>(m_pAlgorithm->m_nChannel)));
    if (image) {
        m_pAlgorithm->Execute(image.get(), 0);
        QByteArray record;
        // The local result is encoded and decoded again instead of being applied directly. It thus
        // takes the same way through setResultData as any other record, including the narrowing to
        // float.
        AlignmentFormat::writeMatchingRecord(record, 0, recordOf(*m_pAlgorithm, overlay()));
        // The image goes before the channel buffers it was generated with. Both branches have to
        // release the buffers, as the map can be filled even if no image came back.
        image.reset();
        CJob::destroyGeneratedChannels(channels);
        setResultData(record, 0);
    } else {
        CJob::destroyGeneratedChannels(channels);
    }
}

// Returns true once an image was available and Teach has run, which does not mean the pattern was
// accepted: that is in m_bTaught, which onPatternChanged reads afterwards. Without a framework job
// no image is generated and the result is false.
bool CContourAlignmentInfo::teachFromCurrentImage()
{
    QMap<TChannel, unsigned char*> channels;
    std::unique_ptr<CImage> image;
    if (frameworkJob())
        image.reset(CJob::generateImageFromChannels(channels, m_pAlgorithm->m_eColorModel,
                                                    static_cast<TChannel>(m_pAlgorithm->m_nChannel)));
    if (!image) {
        CJob::destroyGeneratedChannels(channels);
        return false;
    }
    CDalvin* fw = CDalvin::getInstance();
    // Nothing may return between the two cursor calls, or the busy cursor would remain.
    fw->setBusyCursor(true);
    m_pAlgorithm->Teach(image.get());
    fw->setBusyCursor(false);
    image.reset();
    CJob::destroyGeneratedChannels(channels);
    fw->updateFlashInfo();
    return true;
}

// With refresh the overlay renews its pattern and the sensor's job runs; without it, teach() works
// from the pattern the overlay already holds. Both ways end by giving the widget the pattern and
// the contour preview. The return value is 0 whether or not teaching succeeded.
int CContourAlignmentInfo::executeTeach(bool refresh)
{
    if (CJob* job = sensorJob())
        m_CurrentTransformation = job->transformation();
    CContourAlignmentOverlay* o = overlay();
    if (refresh) {
        handOverRois();
        // An overlayPatternChanged emitted here would start onPatternChanged, which teaches from
        // the current image and runs the job itself. Blocking keeps this to one run.
        o->blockSignals(true);
        o->onPatternChanged();
        o->blockSignals(false);
        if (CJob* job = sensorJob())
            job->execute(true, false, 1);
        o->setPatternImage(m_pAlgorithm->m_pPattern);
        if (m_pWidget)
            m_pWidget->onPatternChanged(o);
        emit executionCompleted();
    } else {
        handOverRois();
        teach();
    }
    if (m_pWidget)
        m_pWidget->onPatternChanged(o);
    rebuildPatternPreview();
    if (m_pWidget)
        m_pWidget->setResultPattern(m_PatternPreview);
    return 0;
}

// Gives the algorithm its own copy of the overlay's pattern, so that it can delete or replace its
// image without touching the overlay's.
void CContourAlignmentInfo::lendPatternToAlgorithm()
{
    const CImage* pattern = m_pImageWidgetOverlay->imagePattern();
    // The old copy is deleted and the pointer cleared first, so an overlay without a usable
    // pattern leaves null and not the pattern of an earlier teach.
    delete m_pAlgorithm->m_pPattern;
    m_pAlgorithm->m_pPattern = nullptr;
    if (pattern && pattern->m_nRows > 0 && pattern->m_nCols > 0 && pattern->m_pPlane[0]) {
        auto* copy = new CImage(pattern->m_nRows, pattern->m_nCols, COLOR_SINGLE);
        copy->CopyPlanes(pattern->m_pPlane[0], pattern->m_nRows, pattern->m_nCols);
        m_pAlgorithm->m_pPattern = copy;
    }
}

// Teaches from the pattern stored in the overlay, in contrast to teachFromCurrentImage, which cuts
// a new one from the image. Regions must have been handed over by the caller.
void CContourAlignmentInfo::teach()
{
    lendPatternToAlgorithm();
    CDalvin* fw = CDalvin::getInstance();
    fw->setBusyCursor(true);
    m_pAlgorithm->TeachInternal();
    fw->setBusyCursor(false);
    CContourAlignmentOverlay* o = overlay();
    if (m_pAlgorithm->m_bTaught) {
        CLogger::displayMessage(QStringLiteral("teach of detector %d succeeded.\n"), QStringLiteral("LOG_INFO"));
        m_bTeachSucceeded = true;
        o->setResultROI(static_cast<unsigned char>(0), true);
        // Searches at once, so that the result shown belongs to the new pattern. A failed teach
        // runs no job and emits no executionCompleted.
        if (CJob* job = sensorJob())
            job->execute(false, false, 1);
        emit executionCompleted();
    } else {
        CLogger::displayMessage(QStringLiteral("Error: teach failed!\n"), QStringLiteral("LOG_INFO"));
        o->setResultROI(static_cast<unsigned char>(0), false);
        m_bTeachSucceeded = false;
    }
    if (m_pWidget)
        m_pWidget->onPatternChanged(o);
    rebuildPatternPreview();
    if (m_pWidget)
        m_pWidget->setResultPattern(m_PatternPreview);
}

// Turns the algorithm's contour image into a picture with a transparent background. Without a
// contour the preview becomes a null image, which clears what an earlier teach left.
void CContourAlignmentInfo::rebuildPatternPreview()
{
    const CImage* contour = m_pAlgorithm->m_pContourOverlay;
    if (!contour || !contour->m_pPlane[0] || contour->m_nRows < 1 || contour->m_nCols < 1) {
        m_PatternPreview = QImage();
        return;
    }
    // Wraps the plane without copying. The row length is given because the plane is unpadded: 101
    // columns take 101 bytes, where QImage would otherwise assume rows aligned to 104.
    QImage view(contour->m_pPlane[0], contour->m_nCols, contour->m_nRows, contour->m_nCols, QImage::Format_Indexed8);
    QVector<QRgb> table(256, qRgba(0, 0, 0, 0));
    // Pixels of value 3 become opaque cyan; the other values stay fully transparent.
    table[3] = qRgba(0, 255, 255, 255);
    view.setColorTable(table);
    // A deep copy, needed because view only borrows the algorithm's memory, which a later teach
    // may replace.
    m_PatternPreview = view.copy();
}

void CContourAlignmentInfo::refreshResultBarRange()
{
    // Fractions are cut off, so a limit of 62.7 is shown as 62. An overlay without a bar is left
    // alone.
    if (CResultBar* bar = m_pImageWidgetOverlay->resultBar(0))
        bar->setThresholdRange(int(m_pAlgorithm->m_dResultMin), int(m_pAlgorithm->m_dResultMax));
}

// Brings the algorithm in line with the overlay's stored pattern. Unlike teach(), it runs no job,
// emits no executionCompleted and does not update m_bTeachSucceeded.
void CContourAlignmentInfo::updateOverlayData()
{
    handOverRois();
    if (!m_pImageWidgetOverlay->imagePattern())
        return;
    lendPatternToAlgorithm();
    m_pAlgorithm->TeachInternal();
    overlay()->setResultROI(static_cast<unsigned char>(0), m_pAlgorithm->m_bTaught);
    refreshResultBarRange();
    rebuildPatternPreview();
}

void CContourAlignmentInfo::onReset()
{
    // Clearing the flag makes handOverRois convert the overlay's regions again; otherwise it would
    // return at once and the algorithm would keep its old ones.
    m_bRoisInitialized = false;
    handOverRois();
    CContourAlignmentOverlay* o = overlay();
    // With signals blocked the overlay's change does not reach the slots, and the widget and
    // onPatternChanged are called by hand below, once each and in the usual order.
    o->blockSignals(true);
    o->onPatternChanged();
    o->blockSignals(false);
    if (m_pWidget)
        m_pWidget->onPatternChanged(o);
    onPatternChanged(o);
    // onPatternChanged returns early when there is no image to teach from, so the run and the
    // signal here take place in either case.
    if (CJob* job = sensorJob())
        job->execute(true, false, 1);
    emit executionCompleted();
}

// Gives the algorithm its first set of regions, once per flag reset. Later edits reach it one
// region at a time through the slots below.
void CContourAlignmentInfo::handOverRois()
{
    if (m_bRoisInitialized)
        return;
    const QList<CRoiUI*> rois = m_pImageWidgetOverlay->getROIs();
    // The list position is the algorithm's slot: 0 for the search region, 1 for the teach region.
    // SetRoi returning 0 means that the algorithm has taken the region over, so it must not be
    // deleted here.
    for (int i = 0; i < rois.size(); ++i) {
        CRoi* region = CDalvinUtils::convertRoi(rois.at(i));
        // The result region (index 2) is refused; the caller keeps a refused region.
        if (region && m_pAlgorithm->SetRoi(region, i) != 0)
            delete region;
    }
    m_bRoisInitialized = true;
}

// --- region slots ------------------------------------------------------------------------------------

void CContourAlignmentInfo::onROIDataChanged(unsigned char code)
{
    // The code is not the region's index: code 1 stands for the search region at index 0, and code
    // 0, in onROIShapeChanged, for the teach region at index 1.
    if (code != 1)
        return;
    CRoi* region = CDalvinUtils::convertRoi(m_pImageWidgetOverlay->roiAt(0));
    if (region && m_pAlgorithm->SetRoi(region, 0) != 0)
        delete region;
    if (CJob* job = frameworkJob())
        job->updateDate();
    if (CJob* job = sensorJob())
        job->execute(false, false, 0);
    emit executionCompleted();
}

// Copies the new geometry into the region the algorithm already holds instead of replacing it, so
// the converted region stays owned here and is freed on return. No search is started;
// onROIResizedCompleted adds that.
void CContourAlignmentInfo::onROIResized(unsigned char code)
{
    if (code != 1)
        return;
    std::unique_ptr<CRoi> region(CDalvinUtils::convertRoi(m_pImageWidgetOverlay->roiAt(0)));
    if (CRoi* slot = m_pAlgorithm->GetRoi(0))
        CDalvinUtils::copyRoiData(region.get(), slot);
    if (CJob* job = frameworkJob())
        job->updateDate();
}

void CContourAlignmentInfo::onROIResizedCompleted(unsigned char code)
{
    if (code != 1)
        return;
    // The algorithm has to get the final geometry before the job runs.
    onROIResized(code);
    if (CJob* job = sensorJob())
        job->execute(false, false, 1);
    emit executionCompleted();
}

// Teaches a new pattern after the teach region has changed. The parameter is unused, as the
// overlay is taken from the member. Without an image the region is still handed over, but nothing
// is taught and no signal is emitted.
void CContourAlignmentInfo::onPatternChanged(CImageWidgetOverlay*)
{
    CRoiUI* teachRoi = m_pImageWidgetOverlay->roiAt(1);
    if (teachRoi && teachRoi->getShape() == 0x30) {
        if (CMainWindow* window = CDalvin::getInstance()->mainWindow())
            if (window->imageWindow() && window->imageWindow()->imageWidget())
                window->imageWindow()->imageWidget()->changeROIShapeAlignment(0, 1);
    }
    // Converted after the shape change above, so that the algorithm gets the region as it stands
    // then.
    CRoi* region = CDalvinUtils::convertRoi(m_pImageWidgetOverlay->roiAt(1));
    if (region && m_pAlgorithm->SetRoi(region, 1) != 0)
        delete region;
    // The pattern is cut from the current image, as the sensor does when it teaches.
    if (!teachFromCurrentImage())
        return;
    if (CJob* job = sensorJob())
        job->execute(true, false, 1);
    // The overlay is given the newly cut pattern, since teach() and updateOverlayData later take
    // theirs from it.
    m_pImageWidgetOverlay->setPatternImage(m_pAlgorithm->m_pPattern);
    overlay()->setResultROI(static_cast<unsigned char>(0), m_pAlgorithm->m_bTaught);
    // Follows the algorithm's own flag, because teachFromCurrentImage returning true does not yet
    // mean success.
    m_bTeachSucceeded = m_pAlgorithm->m_bTaught;
    rebuildPatternPreview();
    if (m_pWidget)
        m_pWidget->setResultPattern(m_PatternPreview);
    emit executionCompleted();
    if (m_pWidget)
        m_pWidget->onPatternChanged(m_pImageWidgetOverlay);
}

void CContourAlignmentInfo::onROIShapeChanged(unsigned char code)
{
    if (code != 0)
        return;
    CRoi* region = CDalvinUtils::convertRoi(m_pImageWidgetOverlay->roiAt(1));
    if (region && m_pAlgorithm->SetRoi(region, 1) != 0)
        delete region;
    // Works from the pattern the overlay already holds; no new one is cut from the image here.
    teach();
    CRoiUI* teachRoi = m_pImageWidgetOverlay->roiAt(1);
    // The mask image is dropped once the teach region has a shape other than 0x30. This comes
    // after teach(), which has by then used the pattern.
    if (teachRoi && teachRoi->getPurpose() == 0 && teachRoi->getShape() != 0x30)
        m_pImageWidgetOverlay->setOverlayMaskImage(QImage(), false);
    if (CJob* job = frameworkJob())
        job->updateDate();
    // teach() runs the job only on success, whereas this search follows in both cases. After a
    // successful teach executionCompleted is thus emitted twice.
    execute();
}

// --- CSV and result items ------------------------------------------------------------------------------

QString CContourAlignmentInfo::csvResultString()
{
    // Returns a header line followed by one value line. The header's result columns come from the
    // result group and are empty without one.
    const CAlg_ShapeMatching& a = *m_pAlgorithm;
    const QString header = QJFormat::csvHeaderLine(tr("m_Detector"), tr("m_Name"),
                                                   m_pResultInfoGroup ? m_pResultInfoGroup->getCSV_ResultString()
                                                                      : QString());
    // Ten values for the placeholders %1 to %10: the name takes the place of the overall result,
    // the rest follow the order of kResultKeys from the score on. A new column has to be added in
    // both. The angles are written in radians.
    const QStringList values = {m_strName,
                                QJFormat::csvReal(a.m_dResult),
                                QString::number(a.m_nExecTime),
                                QJFormat::csvReal(a.m_dCol),
                                QJFormat::csvReal(a.m_dRow),
                                QJFormat::csvReal(a.m_dDeltaCol),
                                QJFormat::csvReal(a.m_dDeltaRow),
                                QStringLiteral("%1").arg(a.m_dAngle, 3, 'f'),
                                QStringLiteral("%1").arg(a.m_dDeltaAngle, 3, 'f'),
                                QJFormat::csvReal(a.m_dScale)};
    return header + QJFormat::csvValueLine(QStringLiteral("Contour Alignment,%1,%2,%3,%4,%5,%6,%7,%8,%9,%10"), values);
}

// Fills the group with one item per key. The destructor deletes these items, so the group's list
// must hold only items that may be deleted there.
void CContourAlignmentInfo::createResultInfo()
{
    if (!m_pResultInfoGroup)
        return;
    for (unsigned short id = 0; id < 10; ++id) {
        // Id 0, the overall result, gets type 1 and is kept out of the archive; ids 1 to 9 get
        // type 4.
        auto* item = new CDetectorResultInfo(id, tr(kResultKeys[id]), id == 0 ? 1 : 4, nullptr, true);
        if (id == 0)
            item->enableForArchive(false);
        m_pResultInfoGroup->appendResultInfo(item);
    }
}

void CContourAlignmentInfo::retranslateResultInfo()
{
    if (!m_pResultInfoGroup)
        return;
    // Renames the existing items after a language change, so pointers to them stay valid. The id
    // check keeps the lookup inside the ten keys should the group hold other items.
    for (CDetectorResultInfo* item : m_pResultInfoGroup->getResultInfoGroup())
        if (item && item->ID() < 10)
            item->setName(tr(kResultKeys[item->ID()]));
}
