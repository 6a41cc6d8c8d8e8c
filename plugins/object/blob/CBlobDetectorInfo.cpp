/*
 * Connects one CDtc_Blob algorithm object with the overlay, the result items, the job's property
 * map and the rest of the program. Settings are written into m_pBlob. Execute then leaves its
 * results in the same object, from where the overlay picture, the CSV text and the pages are
 * filled. A received byte record is unpacked into m_pBlob as well, so the code that reads results
 * does not depend on where they came from. Feature modes are held twice, in the detector and in
 * m_nFeatureModes, and the detector's copy decides which result items are visible.
 */
#include "CBlobDetectorInfo.h"

#include "BlobCatalogue.h"
#include "CBlobDetectorWidget.h"
#include "CBlobImageWidgetOverlay.h"
#include "ByteForms.h"
#include "ParamTable.h"

#include <InstanceSupport.h>
#include <CColorSpecific.h>
#include <CDalvin.h>
#include <FrameworkAccess.h>
#include <CDalvinUtils.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CDetectorUI.h>
#include <CImageWidgetOverlay.h>
#include <CJob.h>
#include <CJobPropertyMap.h>
#include <CLogger.h>
#include <CImageWidget.h>
#include <CImageWindow.h>
#include <CMainWindow.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <CTarrow.h>
#include <CCustomisationManager.h>
#include <AuxiliaryImaging.h>
#include <Dtc_Blob.h>
#include <Image.h>
#include <Roi.h>

#include <QCoreApplication>
#include <QImage>
#include <QVariant>
#include <QWidget>
#include <QMessageBox>

#include <cmath>
#include <CsvField.h>

namespace {

void logError(const QString& text) { CLogger::logMessage(text, QStringLiteral("LOG_EXCEPTION")); }

const char* kBlobInfoContext = "CBlobDetectorInfo";
// Looks a key up in the one context above. Qt returns the key itself when there is no translation,
// so a missing text shows up as its "m_..." key.
QString tr2(const char* key) { return QCoreApplication::translate(kBlobInfoContext, key); }

// Result items beyond the property ids.
enum : unsigned short
{
    // The ids 132 to 139 must stay contiguous and in the order of kBlobItemKeys, because names are
    // found by id minus ITEM_OVERALL and several loops run over the range.
    ITEM_OVERALL = 132,
    ITEM_SCORE = 133,
    ITEM_TIME = 134,
    ITEM_NUM_BLOB = 135,
    ITEM_TOO_MANY = 136,
    ITEM_THRESHOLD_MIN = 137,
    ITEM_THRESHOLD_MAX = 138,
    ITEM_THRESHOLD_INVERT = 139,
    // Shared by the group headers, so the id tells that an item is a header but not which group it
    // heads.
    ITEM_GROUP = 0xFFFF
};
// Result keys of the items 132..139 (the feature items use the feature keys).
const char* const kBlobItemKeys[] = {"m_Overall result", "m_Score value",  "m_Execution time", "m_NumBlob",
                                 "m_TooManyBlob",    "m_ThresholdMin", "m_ThresholdMax",   "m_ThresholdInvert"};

// Resolves the fixed items through the key table and leaves the other ids to the feature
// catalogue. Id 135, for example, gives index 3 and so "m_NumBlob".
QString itemName(unsigned short id)
{
    if (id >= ITEM_OVERALL && id <= ITEM_THRESHOLD_INVERT) return tr2(kBlobItemKeys[id - ITEM_OVERALL]);
    if (id == 0) return tr2("m_NotSelected");
    return CBlobDetectorInfo::blobFeatureDisplayName(id);
}

} // namespace

// ================================================================== construction

CBlobDetectorInfo::CBlobDetectorInfo(const QString& id)
    : CRangeDetectorInfo(id, QStringLiteral("Blob"), PluginKit::newAtJobSize<CDtc_Blob>(),
                         new CBlobImageWidgetOverlay(id))
{
    // Must be set before completeConstruction, because setting the defaults writes through this
    // pointer.
    m_pBlob = static_cast<CDtc_Blob*>(detector());
    completeConstruction(); // connections, result items, defaults, regions not handed over
    buildColorTables();
    // Runs after the defaults, since item visibility is taken from the property modes they have
    // set.
    modifyResultInfo(0, true);
    m_nActiveBlobId = -1;
    if (CDetectorUI* entry = fw()->getNavigatable(id)) m_pTabHost = entry->widget();
}

// Builds a detector of a given size without an overlay. This body sets no defaults and builds no
// colour tables. Note the order: CDtc_Blob takes height before width.
CBlobDetectorInfo::CBlobDetectorInfo(const QString& id, int width, int height)
    : CRangeDetectorInfo(id, QStringLiteral("Blob"), new CDtc_Blob(height, width), nullptr)
{
    m_pBlob = static_cast<CDtc_Blob*>(detector());
}

CBlobDetectorInfo::~CBlobDetectorInfo() = default;

// Null when there is no overlay or it is of another type, so callers have to test the result.
CBlobImageWidgetOverlay* CBlobDetectorInfo::blobOverlay() const
{
    return qobject_cast<CBlobImageWidgetOverlay*>(m_pImageWidgetOverlay);
}

// Fills one table of 256 colours per overlay mode. A pixel of the detector's overlay image is a
// set of flag bits, and the tables turn each possible combination into one colour, so changing the
// mode only needs another table, not another run.
void CBlobDetectorInfo::buildColorTables()
{
    m_BlobColors.resize(256);
    m_ContourColors.resize(256);
    m_MaskColors.resize(256);
    const QRgb mask = fw()->getOverlayColor(QStringLiteral("Mask_Overlay_Color")).rgba();
    for (int v = 0; v < 256; ++v) {
        QRgb blob = qRgba(0, 0, 0, 0);
        if (v > 1) {
            // The first matching flag wins: a pixel with both the highlight and the blob flag gets
            // alpha 200, not 100. Values 0 and 1 stay transparent because 1 is the mask bit alone.
            if (v & BLOB_OVERLAY_HIGHLIGHT) blob = qRgba(0, 255, 0, 200);
            else if (v & BLOB_OVERLAY_BLOB) blob = qRgba(0, 255, 0, 100);
            else if (v & BLOB_OVERLAY_SELECTED) blob = qRgba(255, 0, 0, 100);
        }
        m_BlobColors[v] = blob;
        QRgb contour = qRgba(0, 0, 0, 0);
        // The order sets the priority: a defect's red hides the out-of-band yellow, which in turn
        // hides the plain contour colour.
        if (v & BLOB_OVERLAY_DEFECT) contour = qRgba(255, 0, 0, 255);
        else if (v & BLOB_OVERLAY_OUT_OF_BAND) contour = qRgba(255, 204, 0, 255);
        else if (v & BLOB_OVERLAY_CONTOUR) contour = qRgba(0, 175, 175, 255);
        else if (v & BLOB_OVERLAY_HIGHLIGHT) contour = qRgba(0, 255, 0, 200);
        m_ContourColors[v] = contour;
        m_MaskColors[v] = (v & 1) ? mask : qRgba(0, 0, 0, 0);
    }
}

const QVector<QRgb>& CBlobDetectorInfo::colorTable(int overlayMode) const
{
    // Static because the function returns a reference. The empty table stands for "no overlay
    // picture", which updateOverlayResultImage tests for.
    static const QVector<QRgb> none;
    switch (overlayMode) {
    case 1: return m_MaskColors;
    case 2: return m_BlobColors;
    case 3: return m_ContourColors;
    default: return none;
    }
}

void CBlobDetectorInfo::setSelectedFeature(int slot, int id)
{
    // A slot or id out of range is ignored without notice. Id 0 is accepted and means that the
    // slot has no feature selected.
    if (slot >= 0 && slot < MAX_FEATURES && id >= 0 && id < PROPERTY_COUNT) m_nSelectedFeatures[slot] = id;
}

void CBlobDetectorInfo::setSelectedFeatureCount(int count) { m_nSelectedFeatureCount = qBound(0, count, MAX_FEATURES); }

// Writes the mode to both copies so that the page and the algorithm agree. Mode 0 is off and 2
// filters; values outside 0 to 2 change nothing.
void CBlobDetectorInfo::setFeatureMode(int id, int mode)
{
    if (id < 0 || id >= PROPERTY_COUNT || mode < 0 || mode > 2) return;
    m_nFeatureModes[id] = mode;
    m_pBlob->SetPropertyMode(id, mode);
}

void CBlobDetectorInfo::setOverlayMode(int mode)
{
    // Only stores the mode. The picture changes at the next updateOverlayResultImage call.
    if (mode >= 0 && mode <= 3) m_nOverlayMode = mode;
}

// ================================================================== defaults and copies

void CBlobDetectorInfo::setDefaults()
{
    CDtc_Blob* b = m_pBlob;
    m_ReferenceDetectors.clear();
    thresholdParams().setDefaults(*this);
    // The offset thresholds are kept in neither block nor map.
    b->m_nThresholdOffsetMin = -20;
    b->m_nThresholdOffsetMax = 20;
    b->m_bThresholdOffsetInvert = false;

    for (int& f : m_nSelectedFeatures) f = 0;
    for (int& m : m_nFeatureModes) m = 0;
    m_nSelectedFeatureCount = 0;
    if (CJobPropertyMap* map = fw()->jobPropertyMap()) {
        // Area becomes the first selected feature only if the property map shows it. If it is
        // hidden, m_nFeatureModes keeps 0 for area while the detector below still gets 2, so the
        // two copies may differ after this.
        if (map->getBlobPropertyValue(QStringLiteral("area"), QStringLiteral("visible")) == QLatin1String("1")) {
            m_nSelectedFeatures[0] = BLOB_AREA;
            m_nFeatureModes[BLOB_AREA] = 2;
            m_nSelectedFeatureCount = 1;
        }
    }
    // Every feature starts switched off with the range 0 to 100; area is then treated separately,
    // so its lines must follow this loop.
    for (int id = 0; id < PROPERTY_COUNT; ++id) {
        b->SetPropertyMode(id, 0);
        b->m_fRangeMin[id] = 0.0f;
        b->m_fRangeMax[id] = 100.0f;
        b->m_bRangeInvert[id] = false;
    }
    // The algorithm filters by area whether or not the feature is shown.
    b->SetPropertyMode(BLOB_AREA, 2);
    // The upper area limit becomes the whole image, for example 640 x 480 = 307200, so that no
    // blob is too large by default. Both sides are converted to float before multiplying, which
    // rules out an integer overflow. Without an active job the limit stays at 100.
    CSensor* sensor = fw()->sensor();
    if (CJob* job = sensor ? sensor->activeJob() : nullptr)
        b->m_fRangeMax[BLOB_AREA] = float(job->imageSize().width()) * float(job->imageSize().height());

    shapeParams().setDefaults(*this);

    if (CJobPropertyMap* map = fw()->jobPropertyMap()) {
        const QString section = QStringLiteral("Blob_Parameters");
        const QString exponent = map->getPropertyValue(section, QStringLiteral("faceup_exponent"));
        // An empty entry keeps the value set before. Text that is not a number would be taken as
        // 0, since toFloat returns 0 on failure.
        if (!exponent.isEmpty()) b->m_dFaceUpExponent = exponent.toFloat();
        const QString offset = map->getPropertyValue(section, QStringLiteral("faceup_offset"));
        if (!offset.isEmpty()) b->m_dFaceUpOffset = offset.toFloat();
    }

    setShapeIndex(0);
    CDetectorInfo::setDefaults();
}

void CBlobDetectorInfo::setResultDataFromInstance(IImageProcessingHandler*) {}

// Copies the settings to each other blob detector in the list and runs it at once. The base class
// gets the list afterwards, even when it is null.
void CBlobDetectorInfo::copyDetector(QList<CDetectorInfo*>* targets)
{
    if (targets) {
        const CDtc_Blob* s = m_pBlob;
        for (CDetectorInfo* target : qAsConst(*targets)) {
            auto* other = qobject_cast<CBlobDetectorInfo*>(target);
            // The list may hold detectors of other kinds and this detector itself; both are
            // skipped.
            if (!other || other == this) continue;
            CDtc_Blob* d = other->m_pBlob;
            thresholdParams().copy(*other, *this);
            shapeParams().copy(*other, *this);
            // the offset thresholds are kept in neither block nor map
            d->m_nThresholdOffsetMin = s->m_nThresholdOffsetMin;
            d->m_nThresholdOffsetMax = s->m_nThresholdOffsetMax;
            std::copy(std::begin(m_nSelectedFeatures), std::end(m_nSelectedFeatures), other->m_nSelectedFeatures);
            other->m_nSelectedFeatureCount = m_nSelectedFeatureCount;
            for (int id = 0; id < PROPERTY_COUNT; ++id) {
                // Read from the detector and not from m_nFeatureModes, because the two can differ
                // for a hidden area feature. Each copy is therefore carried over from its own
                // source.
                d->SetPropertyMode(id, m_pBlob->GetPropertyMode(id));
                d->m_fRangeMin[id] = s->m_fRangeMin[id];
                d->m_fRangeMax[id] = s->m_fRangeMax[id];
                d->m_bRangeInvert[id] = s->m_bRangeInvert[id];
                other->m_nFeatureModes[id] = m_nFeatureModes[id];
            }
            // The new modes change which items are shown, so visibility is updated before the run
            // reports its results.
            other->modifyResultInfo(0, true);
            other->execute();
        }
    }
    CDetectorInfo::copyDetector(targets);
}

// ================================================================== run on this computer

int CBlobDetectorInfo::executeOnImage(CImage* image, CTransformation* pose)
{
    // An inactive detector and a missing image both return 0, the same value as a successful run,
    // so 0 alone does not prove that there are new results.
    if (m_ucActive != 1) {
        PluginKit::logInactive(m_ucActive);
        return 0;
    }
    if (!image) return 0;
    m_pBlob->m_nReferenceValue = -1;
    // The histogram gets the same image and pose as the run that follows. The cast gives null if
    // there is no page or it is of another class.
    if (auto* host = qobject_cast<CBlobDetectorWidget*>(m_pTabHost)) host->updateHistogram(this, image, pose);
    const int result = m_pBlob->Execute(image, pose, 0);
    // Looked up only after a failed run; a successful run clears the flag without the extra check.
    m_bRegionBeyondImage = result != 0 && m_pBlob->SearchRoiBeyondImage(image->m_nRows, image->m_nCols, pose);
    const double score = m_pBlob->m_dResult;
    const bool pass = m_pBlob->m_bPass;
    CBlobImageWidgetOverlay* overlay = blobOverlay();
    // Without an overlay there is no region number, and 0 is reported instead.
    const int number = m_pImageWidgetOverlay ? m_pImageWidgetOverlay->getROINumber().toInt() : 0;
    PluginKit::logRun(result, number, score, pass);
    if (result != 0) {
        if (overlay) {
            overlay->setResult(score, pass);
            overlay->setBlobOverlayResultImage(QImage());
            overlay->update(7);
        }
        // A run that failed (region off the image, time out) is a fail: the
        // result bar, job list and status line must not keep the last run's pass.
        fw()->onExecutionCompleted(number, false);
        updateContextResultAndStatics();
        // Nor may its page keep the last run's blob count and feature values.
        if (auto* host = qobject_cast<CBlobDetectorWidget*>(m_pTabHost)) host->refreshResults(this);
    } else {
        // Keeps the active blob in step with the detector, because blob numbers from the last run
        // need not fit the new blobs.
        m_nActiveBlobId = m_pBlob->GetHighlightedBlob();
        if (overlay) {
            overlay->setResult(score, pass);
            overlay->setCurrentDetectorInstance(m_pBlob);
            // The picture is rebuilt before the repaint request, which would otherwise still draw
            // the previous run's blobs.
            updateOverlayResultImage();
            overlay->update(7);
        }
        emit executionCompleted();
        fw()->onExecutionCompleted(number, pass);
        updateContextResultAndStatics();
    }
    // Done for both outcomes, so a mark from an earlier run does not stay after a run with an
    // acceptable number of blobs.
    if (overlay) overlay->setCenterCrossed(m_pBlob->m_bTooManyBlob);
    return result;
}

// Turns the detector's flag image into a coloured picture for the current mode. A missing image, a
// negative blob count or mode 0 clears the picture. An image that exists but has no pixels leaves
// the old picture in place.
void CBlobDetectorInfo::updateOverlayResultImage()
{
    CBlobImageWidgetOverlay* overlay = blobOverlay();
    if (!overlay) return;
    CImage* img = m_pBlob->m_pOverlayImage;
    const QVector<QRgb>& table = colorTable(m_nOverlayMode);
    if (!img || m_pBlob->m_nNumBlob < 0 || table.isEmpty()) {
        overlay->setBlobOverlayResultImage(QImage());
    } else if (img->m_pPlane[0] && img->m_nRows > 0 && img->m_nCols > 0) {
        // This QImage only wraps the detector's buffer, with rows of exactly m_nCols bytes and no
        // padding. The copy handed on below owns its pixels, so it stays valid when the detector
        // changes or frees the buffer.
        QImage wrapped(img->m_pPlane[0], img->m_nCols, img->m_nRows, img->m_nCols, QImage::Format_Indexed8);
        wrapped.setColorTable(table);
        overlay->setBlobOverlayResultImage(wrapped.copy());
    }
    overlay->setOverlayOffsets(float(m_pBlob->m_nOverlayRow), float(m_pBlob->m_nOverlayColumn));
}

// The qualified call runs the base class version even if the blob overlay overrides it. The region
// is shown only for a valid result with at least one blob.
void CBlobDetectorInfo::updateResult()
{
    if (m_pImageWidgetOverlay)
        m_pImageWidgetOverlay->CImageWidgetOverlay::showResultRoi(m_pBlob->m_bResultValid && m_pBlob->m_nNumBlob > 0);
}

void CBlobDetectorInfo::resetResult()
{
    m_pBlob->ResetResults();
    if (CBlobImageWidgetOverlay* overlay = blobOverlay()) overlay->setBlobOverlayResultImage(QImage());
}

// ================================================================== result record

int CBlobDetectorInfo::setResultData(QByteArray data, int position)
{
    // The whole record is checked before anything is taken over.
    PluginKit::ResultHeader header;
    PluginKit::ResultRegion region;
    qint32 thresholdMin = 0, thresholdMax = 0, count = 0;
    unsigned char invert = 0;
    int end = 0;
    // Reads the record in order: header, thresholds and count (4 + 4 + 1 + 4 = 13 bytes), the
    // feature blocks, then the region. Nothing in m_pBlob changes until all of it has been
    // checked.
    bool ok = PluginKit::readResultHeader(data, position, header);
    PluginKit::CByteCursor reader(data, position + PluginKit::RESULT_HEADER_SIZE);
    if (ok) {
        reader.int4(thresholdMin);
        reader.int4(thresholdMax);
        reader.byte(invert);
        reader.int4(count);
        ok = reader.ok();
    }
    // A count of 0 or less has no feature blocks; the region then starts right here.
    const int blocksAt = reader.pos();
    if (ok && count > 0) {
        // The feature arrays are allocated from N: it must fit the data and the algorithm's limit.
        const qint64 blockBytes = qint64(PROPERTY_COUNT) * (1 + 4 * qint64(count));
        // Each feature has one mode byte and count floats, so 3 blobs take 1 + 4 * 3 = 13 bytes
        // per feature. The size is computed in 64 bits because a wrong count could overflow an
        // int. The loop below may use int arithmetic only because it stops at once when this check
        // has failed.
        ok = count <= MAX_NUM_BLOB && blockBytes <= qint64(data.size()) - blocksAt;
        for (int id = 0; ok && id < PROPERTY_COUNT; ++id)
            ok = static_cast<unsigned char>(data.at(blocksAt + id * (1 + 4 * count))) <= 2;
        if (ok) reader.setPos(int(blocksAt + blockBytes));
    }
    if (ok) ok = PluginKit::readResultRegion(data, reader.pos(), region, end);
    if (!ok) {
        logError(QStringLiteral("Blob: result record of \"%1\" refused").arg(m_strName));
        // Returning the end of the data leaves the caller nothing to read on from, as the length
        // of a refused record is not known.
        return data.size();
    }

    CDtc_Blob* b = m_pBlob;
    // Old results are dropped first; a reset after this point would discard the values just taken
    // over.
    b->ResetResults();
    b->m_bPass = header.passByte == 1;
    b->m_dResult = header.score;
    b->m_nExecTime = header.execTime;
    b->m_nThresholdMin = thresholdMin;
    b->m_nThresholdMax = thresholdMax;
    b->m_bThresholdInvert = invert != 0;
    b->m_nNumBlob = count;
    if (count > 0) {
        int pos = blocksAt;
        for (int id = 0; id < PROPERTY_COUNT; ++id) {
            // The modes in the record replace the detector's own, so the result items can follow
            // what was measured. m_nFeatureModes is left alone.
            b->SetPropertyMode(id, static_cast<unsigned char>(data.at(pos)));
            ++pos;
            // One array of count values per feature, handed to the detector. With the mode byte,
            // pos moves on by 1 + 4 * count per round, as in the size check above.
            auto* values = new float[size_t(count)];
            for (int i = 0; i < count; ++i, pos += 4) values[i] = CTarrow::byte4Tofloat(data, pos);
            b->m_pPropertyValue[id] = values;
        }
    }
    if (CSensor* sensor = fw()->sensor()) sensor->resetResultArchiveFilePath();
    if (m_pImageWidgetOverlay) {
        m_pImageWidgetOverlay->enable(false);
        m_pImageWidgetOverlay->setRoiParameters(0, region.shape, region.rect(), region.angleDegrees());
    }
    // The position just behind this record, where the next one can start.
    return end;
}

// ================================================================== CSV

QString CBlobDetectorInfo::csvResultString()
{
    CDtc_Blob* b = m_pBlob;
    const QString items = m_pResultInfoGroup ? m_pResultInfoGroup->getCSV_ResultString() : QString();
    // The first field of the item text is replaced by two titles, detector and name, to match the
    // type and name that start the value line.
    const QStringList parts = QStringList{tr2("m_Detector"), tr2("m_Name")} + PluginKit::csvFields(items).mid(1);
    QString header;
    // Always six titles, matching the six values "Blob", name, score, time, count and too-many
    // flag. Missing fields become empty ones, so the columns do not shift.
    for (int i = 0; i < 6; ++i) header += csvField(parts.value(i)) + QLatin1Char(',');

    const int n = b->m_nNumBlob;
    const int sorting = b->GetSortingProperty();
    QList<int> columns;
    // The sorting feature comes first, even if it is not selected in any row. The loop below
    // leaves it out so that it does not appear twice.
    if (sorting > 0 && sorting < PROPERTY_COUNT) columns << sorting;
    for (int slot = 0; slot < m_nSelectedFeatureCount; ++slot) {
        const int id = m_nSelectedFeatures[slot];
        if (id > 0 && id < PROPERTY_COUNT && id != sorting && b->GetPropertyMode(id) != 0) columns << id;
    }
    for (int id : qAsConst(columns)) {
        const QString title
            = csvField(blobFeatureGroupAbbreviation(id) + QLatin1Char(' ') + blobFeatureDisplayName(id))
            + QLatin1Char(',');
        // A feature takes one column per blob, all with the same title. With 2 features and 3
        // blobs, titles and values both come to 6 + 6 + 2 = 14.
        for (int i = 0; i < n; ++i) header += title;
    }
    // The applied thresholds' titles are the names of their result items; they
    // are always shown, whatever the feature items before them.
    header += csvField(itemName(ITEM_THRESHOLD_MIN)) + QLatin1Char(',')
        + csvField(itemName(ITEM_THRESHOLD_MAX)) + QLatin1Char('\n');

    QString values = PluginKit::csvValueLine(
        QStringLiteral("Blob,%1,%2,%3,%4,%5"),
        {m_strName, PluginKit::csvReal(b->m_dResult), QString::number(b->m_nExecTime), QString::number(n),
         QString::number(b->m_bTooManyBlob ? 1 : 0)});
    if (n > 0) {
        for (int id : qAsConst(columns)) {
            // A feature without an array writes zeros rather than nothing, which keeps the values
            // under their titles. Values are converted to the display unit first.
            const float* v = b->m_pPropertyValue[id];
            for (int i = 0; i < n; ++i)
                values += QLatin1Char(',') + QString::number(double(blobValueToDisplayUnit(id, v ? v[i] : 0.0f)), 'g', 6);
        }
    }
    values += QLatin1Char(',') + QString::number(b->m_nThresholdMin) + QLatin1Char(',')
        + QString::number(b->m_nThresholdMax);
    return header + values;
}

// ================================================================== result items

void CBlobDetectorInfo::createResultInfo()
{
    // Items are created once only; a second call with items already present would append them all
    // again.
    if (!m_pResultInfoGroup || !m_pResultInfoGroup->getResultInfoGroup().isEmpty()) return;
    auto make = [](unsigned short id, CDetectorResultInfo* parent) {
        auto* item = new CDetectorResultInfo(id, itemName(id), id == ITEM_OVERALL ? 1 : 4, parent, true, QString(), QIcon());
        if (id == ITEM_OVERALL) item->enableForArchive(false);
        return item;
    };
    // Items follow the display order of the features: a column item before its row item.
    const QVector<int>& order = BlobCatalogue::displayOrder();
    // The order of creation is the order shown: overall items, features 1 to 7, the eight groups,
    // features 130 and 131, then the thresholds. retranslateResultInfo relies on the groups being
    // appended in ascending order.
    for (unsigned short id = ITEM_OVERALL; id <= ITEM_TOO_MANY; ++id) m_pResultInfoGroup->appendResultInfo(make(id, nullptr));
    for (int id : order)
        if (id >= 1 && id <= 7) m_pResultInfoGroup->appendResultInfo(make(static_cast<unsigned short>(id), nullptr));
    for (int g = 0; g < 8; ++g) {
        const BlobCatalogue::Group* group = BlobCatalogue::group(g);
        auto* header = new CDetectorResultInfo(ITEM_GROUP, tr2(group->titleKey), 0, nullptr, true,
                                               tr2(group->abbreviationKey),
                                               QIcon(CCustomisationManager::getInstance()->getPixmap(
                                                   QString::fromLatin1(group->icon))));
        for (int id : order)
            if (BlobCatalogue::groupOf(id) == g) header->insertChild(make(static_cast<unsigned short>(id), header));
        m_pResultInfoGroup->appendResultInfo(header);
    }
    for (unsigned short id : {130, 131}) m_pResultInfoGroup->appendResultInfo(make(id, nullptr));
    for (unsigned short id = ITEM_THRESHOLD_MIN; id <= ITEM_THRESHOLD_INVERT; ++id)
        m_pResultInfoGroup->appendResultInfo(make(id, nullptr));
}

void CBlobDetectorInfo::retranslateResultInfo()
{
    if (!m_pResultInfoGroup) return;
    // Counts headers only. Plain items between them do not advance it, so the second header gets
    // the title of group 1 wherever it stands.
    int g = 0;
    for (CDetectorResultInfo* item : m_pResultInfoGroup->getResultInfoGroup()) {
        if (item->ID() == ITEM_GROUP) {
            // Headers are matched to groups by position; a retranslated header ends in ':'.
            item->setName(groupTitle(g++) + QLatin1Char(':'));
            for (CDetectorResultInfo* child : item->children()) child->setName(itemName(child->ID()));
        } else {
            item->setName(itemName(item->ID()));
        }
    }
}

// Both arguments are ignored. Visibility is worked out anew from the detector's modes, so this has
// to be called after each change of them.
void CBlobDetectorInfo::modifyResultInfo(unsigned char, bool)
{
    const int sorting = m_pBlob->GetSortingProperty();
    QMap<unsigned short, bool> map;
    // The sorting feature counts as visible even when its mode is 0.
    for (unsigned short id = 1; id <= 131; ++id) map.insert(id, m_pBlob->GetPropertyMode(id) != 0 || sorting == id);
    for (unsigned short id = ITEM_OVERALL; id <= ITEM_THRESHOLD_INVERT; ++id) map.insert(id, true);
    if (m_pResultInfoGroup) {
        for (CDetectorResultInfo* item : m_pResultInfoGroup->getResultInfoGroup()) {
            if (item->ID() != ITEM_GROUP) {
                item->setVisible(map.value(item->ID(), false));
                continue;
            }
            // A header is shown only if at least one of its children is, so no empty groups
            // appear.
            item->setVisible(false);
            bool any = false;
            for (CDetectorResultInfo* child : item->children()) {
                child->setVisible(map.value(child->ID(), false));
                any = any || map.value(child->ID(), false);
            }
            if (any) item->setVisible(true);
        }
    }
    // Sent even when there is no result group, so that the rest of the program still learns which
    // items are in use.
    fw()->onDetectorResultParamChanged(m_strName, map);
}

// Features 1 to 131 have one value per blob; the items from 132 on are single values.
bool CBlobDetectorInfo::isTelegramArrayElementAvailable(unsigned short id) { return id >= 1 && id <= 131; }

// ================================================================== pipette and picking

void CBlobDetectorInfo::setPipetteTarget(int target)
{
    // Decides what setPipetteValue does with the next pick: 1 sets the grey thresholds, 2 sets the
    // range of m_nPipetteFeature.
    m_nPipetteMode = target;
    if (target != 0) fw()->setUIFunction(1);
}

void CBlobDetectorInfo::requestOverlayUpdate(int what)
{
    if (m_pImageWidgetOverlay) m_pImageWidgetOverlay->update(what);
}

// The image view reports image coordinates (column, row) already.
namespace {
// Display position -> (row, column) through the overlay's zoom; (-1, -1)
// when there is no zoom to divide by.
void displayToPixel(const CImageWidgetOverlay* overlay, QPointF point, float& row, float& column)
{
    const auto* blob = qobject_cast<const CBlobImageWidgetOverlay*>(overlay);
    // The y coordinate is the row and x the column, hence the swapped order. An overlay of another
    // type is passed on as zoom 0.
    DisplayToPixel(float(point.y()), float(point.x()), blob ? blob->getZoomFactor() : 0.0f, &row, &column);
}
} // namespace

void CBlobDetectorInfo::setPipetteValue(QPointF point, unsigned int rgb)
{
    CJobPropertyMap* map = fw()->jobPropertyMap();
    float row = -1.0f, column = -1.0f;
    displayToPixel(m_pImageWidgetOverlay, point, row, column);
    if (m_nPipetteMode == 1) {
        // Without a property map the range is 0 and only the picked grey value itself lies within
        // the thresholds.
        const int range = map ? map->getPropertyValue(QStringLiteral("Blob_Pipette"), QStringLiteral("binarization_range")).toInt() : 0;
        const int grey = qGray(rgb);
        m_pBlob->m_nThresholdAbsMin = static_cast<unsigned char>(qBound(0, grey - range, 255));
        // Clamped before the narrowing cast, which would wrap otherwise: grey 250 with range 20
        // gives 230 to 255, not an upper limit of 14.
        m_pBlob->m_nThresholdAbsMax = static_cast<unsigned char>(qBound(0, grey + range, 255));
    } else if (m_nPipetteMode == 2) {
        const int id = m_nPipetteFeature;
        float value = 0.0f;
        // If the pick does not yield a value for this feature, the filter range stays as it was.
        if (id > 0 && id < PROPERTY_COUNT && m_pBlob->GetPropertyValueAt(int(row), int(column), id, &value) == 0) {
            const QString name = QString::fromLatin1(BlobPropertyName(id));
            auto entry = [&](const char* key) { return map ? map->getBlobPropertyValue(name, QLatin1String(key)) : QString(); };
            const QString mode = entry("pipette_mode");
            // The range is in the feature's display unit: degrees for angles.
            const float range = blobValueToStoredUnit(id, entry("pipette_range").toFloat());
            const QSize size = PluginKit::jobImageSize();
            const float h = float(size.height()), w = float(size.width());
            float scale = 1.0f; // also for a unit outside 0..4: the range stays absolute
            // Turns a relative range into an absolute one. A range of 0.1 with unit 1 on an image
            // 480 rows high gives 48 either side of the picked value.
            switch (entry("range_unit").toInt()) {
            case 1: scale = h; break;
            case 2: scale = w; break;
            case 3: scale = std::sqrt(h * h + w * w); break;
            case 4: scale = h * w; break;
            default: break;
            }
            if (mode == QLatin1String("0")) {
                m_pBlob->m_fRangeMin[id] = value - range * scale;
                m_pBlob->m_fRangeMax[id] = value + range * scale;
            } else if (mode == QLatin1String("1")) {
                // relative to the picked value; the unit is not used
                m_pBlob->m_fRangeMin[id] = value - std::fabs(value) * entry("pipette_range").toFloat();
                // The absolute value keeps the limits in order for negative picks: -10 with 0.2
                // gives -12 to -8. Without it the minimum would lie above the maximum. Any other
                // mode leaves the range unchanged.
                m_pBlob->m_fRangeMax[id] = value + std::fabs(value) * entry("pipette_range").toFloat();
            }
        }
    }
    // Runs in every case, even if the pick changed nothing.
    execute();
}

void CBlobDetectorInfo::onMousePositionChanged(QPointF point)
{
    int index = -1;
    float row = -1.0f, column = -1.0f;
    displayToPixel(m_pImageWidgetOverlay, point, row, column);
    // Moves the highlight without a new run. The highlight is a flag in the overlay pixels, so the
    // picture has to be rebuilt before the repaint.
    m_pBlob->HighlightBlobAt(int(row), int(column), &index);
    m_nActiveBlobId = index;
    updateOverlayResultImage();
    requestOverlayUpdate(7);
    emit highlightActiveBlobID();
}

void CBlobDetectorInfo::referenceDetectorDeleted(int index)
{
    const int at = m_ReferenceDetectors.indexOf(index);
    // An index that is not in use as a reference needs no new run.
    if (at < 0) return;
    m_ReferenceDetectors.removeAt(at);
    execute();
}

void CBlobDetectorInfo::onRoiResizeCompleted(unsigned char purpose)
{
    if (!m_pImageWidgetOverlay) return;
    const QList<CRoiUI*>& rois = m_pImageWidgetOverlay->getROIs();
    for (int i = 0; i < rois.size(); ++i) {
        // Only the first region with this purpose is handled; the return below ends the search
        // whether or not its shape is free.
        if (!rois.at(i) || rois.at(i)->getPurpose() != purpose) continue;
        if (rois.at(i)->getShape() == PluginKit::SHAPE_FREE) {
            CMainWindow* window = fw()->mainWindow();
            if (window && window->imageWindow() && window->imageWindow()->imageWidget())
                window->imageWindow()->imageWidget()->changeROIShape(0, i);
        }
        return;
    }
}

// ================================================================== feature selectors

namespace {
const char* kSelectorKey = "blobSelectorKey";
}

void CBlobDetectorInfo::assignSelectorKey(QWidget* selector)
{
    // Keys start at 1, so 0 is left for "no selector" or one without a key. Unlike a widget's
    // address, a key is not used again after the widget is gone.
    static qint64 next = 1;
    if (selector) selector->setProperty(kSelectorKey, next++);
}

qint64 CBlobDetectorInfo::selectorKey(const QWidget* selector)
{
    return selector ? selector->property(kSelectorKey).toLongLong() : 0;
}

void CBlobDetectorInfo::recordSelector(const QWidget* selector, int group, int feature)
{
    // A later choice in the same selector replaces the earlier one. Selectors without a key would
    // all share the entry 0.
    const qint64 key = selectorKey(selector);
    m_FeatureGroups.insert(key, group);
    m_SelectedFeatures.insert(key, feature);
}

QList<int> CBlobDetectorInfo::requestedShapePages() const
{
    // Group numbers and feature ids go into one list without clashing, as the groups are below 8
    // and the features are 130 and 131. A page appears once per selector that asks for it, so
    // duplicates are possible.
    QList<int> pages;
    for (int group : m_FeatureGroups)
        if (group == 1 || group == 2 || group == 3 || group == 4 || group == 6 || group == 7) pages << group;
    for (int feature : m_SelectedFeatures)
        if (feature == 130 || feature == 131) pages << feature;
    return pages;
}

// ================================================================== names and units

float CBlobDetectorInfo::blobValueToDisplayUnit(int featureId, float value) { return BlobCatalogue::toDisplayUnit(featureId, value); }
// The reverse of the conversion above, needed where a value given in display units is written to a
// range in the detector.
float CBlobDetectorInfo::blobValueToStoredUnit(int featureId, float value) { return BlobCatalogue::fromDisplayUnit(featureId, value); }

QString CBlobDetectorInfo::blobFeatureDisplayName(int id)
{
    const char* key = BlobCatalogue::textKey(id);
    // An id without a catalogue text gives an empty string.
    return key ? tr2(key) : QString();
}

QString CBlobDetectorInfo::groupTitle(int group)
{
    const BlobCatalogue::Group* g = BlobCatalogue::group(group);
    return g ? tr2(g->titleKey) : QString();
}

QString CBlobDetectorInfo::blobFeatureGroupAbbreviation(int id)
{
    const BlobCatalogue::Group* group = BlobCatalogue::group(BlobCatalogue::groupOf(id));
    return group ? tr2(group->abbreviationKey) : QString();
}

int CBlobDetectorInfo::propertyIdByName(const char* name)
{
    // A null name gives 0, the same id that stands for "not selected".
    return name ? BlobCatalogue::propertyIdFromName(QString::fromLatin1(name)) : 0;
}

QString CBlobDetectorInfo::overlayModeName(int mode)
{
    // The position is the mode number used by colorTable. These names are not translated, so they
    // can be turned back into a mode by overlayModeFromName.
    static const char* const keys[] = {"off", "search_region", "blobs", "blob_contour"};
    return mode >= 0 && mode < 4 ? QString::fromLatin1(keys[mode]) : QString();
}

int CBlobDetectorInfo::overlayModeFromName(const QString& key)
{
    for (int mode = 0; mode < 4; ++mode)
        if (key == overlayModeName(mode)) return mode;
    // An unknown name falls back to mode 2, the blob display.
    return 2;
}

// ================================================================== invisible features

bool CBlobDetectorInfo::checkVisible(int id)
{
    CJobPropertyMap* map = fw()->jobPropertyMap();
    // Without a property map nothing can be hidden, so each feature counts as visible.
    if (!map) return true;
    const QString name = QString::fromLatin1(BlobPropertyName(id));
    if (map->getBlobPropertyValue(name, QStringLiteral("visible")) == QLatin1String("1")) return true;
    // Asking has a side effect: a feature that is not shown gets its default entry in the map. The
    // answer for this call is still false.
    map->setDefaultBlobPropertyValue(name);
    return false;
}

void CBlobDetectorInfo::warnInvisibleFeatures()
{
    if (!CDetectorInfo::m_isShowVisibilityWarning) return;
    // Cleared before the box opens. The box runs its own event loop, and a call arriving meanwhile
    // would otherwise open a second one. The flag is static, so one warning serves all detectors
    // until it is set again.
    CDetectorInfo::m_isShowVisibilityWarning = false;
    logError(QStringLiteral("Blob: the job uses features that are not shown"));
    CMainWindow* window = fw()->mainWindow();
    // No modal box without a visible main window (headless runs, tests).
    if (window && window->isVisible())
        QMessageBox::warning(window, window->windowTitle(), tr2("m_warning_job_with_invisible_blob_feature"),
                             QMessageBox::Ok);
}
