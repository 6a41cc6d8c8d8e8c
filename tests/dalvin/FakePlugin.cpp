/*
 * Measures the mean brightness under a search region as a percentage and carries it through the
 * objects of a detector plug-in. The handler creates the tool entry, the instance and the overlay
 * for one id. Regions go from the overlay into the algorithm before the first run and again when
 * the overlay reports a change; a run sends its result back to the overlay and on to the
 * framework. Settings travel as a string map or as a byte block, whose reader and writer must keep
 * the same layout.
 */
#include "FakePlugin.h"

#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CJob.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <CTarrow.h>
#include <Image.h>
#include <Roi.h>

#include <QVBoxLayout>

CDtc_Mean::CDtc_Mean(int rows, int columns)
{
    InitDetector(rows, columns, 1);
    m_dResultMin = 50;
    m_dResultMax = 100;
}
CDtc_Mean::~CDtc_Mean() { DeleteRois(); }
// On -1 the region is not stored and still belongs to the caller. The index is unsigned, so a
// negative number converted to it becomes huge and is refused as well.
int CDtc_Mean::SetRoi(CRoi* region, unsigned int index)
{
    if (index >= m_nNumRoi) return -1;
    StoreRoi(region, index);
    return 0;
}
int CDtc_Mean::ResetResults()
{
    m_dResult = 0;
    m_bPass = false;
    return 0;
}
int CDtc_Mean::Execute(CImage* image, const CTransformation* pose, int)
{
    // Clearing first means that a run without image, region or pixel plane, which returns 1,
    // leaves the result 0 and not passed instead of the previous values.
    ResetResults();
    CRoi* roi = m_nNumRoi > 0 ? m_ppRoi[0] : nullptr;
    if (!image || !roi || !image->m_pPlane[0]) return 1;
    // The pose is applied to a copy, so the stored region keeps its place and the shifts of
    // several runs do not add up.
    CRoi* moved = CDalvinUtils::createRoiCopy(roi);
    if (pose) moved->Transform(pose);
    int *rows = nullptr, *first = nullptr, *last = nullptr, count = 0;
    moved->GetScanLines(&rows, &first, &last, &count);
    double sum = 0;
    long n = 0;
    for (int i = 0; i < count; ++i) {
        // Rows and columns outside the image are left out and not counted in n, so a region that
        // is partly outside gives the mean of its visible part. The last column of a scan line
        // belongs to it.
        if (rows[i] < 0 || rows[i] >= image->m_nRows) continue;
        for (int c = qMax(0, first[i]); c <= qMin(image->m_nCols - 1, last[i]); ++c, ++n)
            sum += image->m_pPlane[0][rows[i] * image->m_nCols + c];
    }
    FreeScanLines(rows, first, last);
    delete moved;
    // The mean is scaled so that 255 becomes 100. Two pixels of 255 and 0 give 255 * 100 / (255 *
    // 2) = 50. With no pixel inside the image the result is 0, which avoids a division by zero.
    m_dResult = n ? sum * 100.0 / (255.0 * double(n)) : 0;
    m_bValid = true;
    // The range check needs the new m_dResult, so it comes last.
    CheckResultRange();
    return 0;
}

CFakeOverlay::CFakeOverlay(const QString& name) : CImageWidgetOverlay(name)
{
    auto* roi = new CRoiUI();
    addROI(roi, true);
    roi->setROIColor(CDalvin::getInstance()->getOverlayColor(QStringLiteral("Search_ROI_Color")));
    setIconic(true);
}
// Starts without a region, because copy() adds a copy of the source's region itself; the other
// constructor would bring a second one.
CFakeOverlay::CFakeOverlay() : CImageWidgetOverlay() {}
void CFakeOverlay::setResult(double value, bool pass)
{
    if (!resultBar()) return;
    // The bar takes whole numbers and the fraction is cut off: 72.9 is shown as 72, while
    // updateResult() gets the full value.
    resultBar()->setTotalResult(pass, int(value));
    updateResult(value, pass, resultBar()->thresholdRange(), m_nDetectorNumber, m_nOverlayNumber, 0);
}
void CFakeOverlay::showROI(int what, bool show)
{
    if (what == 1 && !m_ROIs.isEmpty()) m_ROIs.first()->showRoi(show);
}
CImageWidgetOverlay* CFakeOverlay::copy()
{
    auto* c = new CFakeOverlay();
    if (!m_ROIs.isEmpty()) c->addROI(m_ROIs.first()->copy(), true);
    c->copyLater(this);
    return c;
}
void CFakeOverlay::initializeROI()
{
    if (m_ROIs.isEmpty()) return;
    CRoiUI* r = m_ROIs.first();
    // A region that is already valid keeps its place; only an unset one gets the start rectangle.
    // Its signals are blocked meanwhile, so that setting it does not look like an edit.
    if (r->isValid()) return;
    const QSignalBlocker b(r);
    r->setRoiUICordinates(CDalvinUtils::getRoiInitialRect(CDalvin::getInstance()->currentImageResolution()), 0, true);
    r->setInitialRect(false, true);
}

CFakeInfo::CFakeInfo(const QString& id) : CDetectorInfo(id)
{
    m_pImageWidgetOverlay = new CFakeOverlay(id);
    const QSize size = getImageSize();
    m_pAlgo = new CDtc_Mean(size.height(), size.width());
    connect(m_pImageWidgetOverlay, &CImageWidgetOverlay::overlayDataChanged, this, &CFakeInfo::onROIDataChanged);
    // The algorithm has to exist by now, since setDefaults() writes its limits. Virtual calls made
    // in this constructor end in this class's versions, not in those of a derived class.
    createResultInfo();
    setDefaults();
}
CFakeInfo::~CFakeInfo()
{
    delete m_pAlgo;
    delete m_pImageWidgetOverlay;
    // The list is a reference to the group's own, so taking each entry out before deleting it
    // leaves no dangling pointers in the group.
    QList<CDetectorResultInfo*>& items = m_pResultInfoGroup->getResultInfoGroup();
    while (!items.isEmpty()) delete items.takeFirst();
}
void CFakeInfo::setDefaults()
{
    m_pAlgo->m_dResultMin = 50;
    m_pAlgo->m_dResultMax = 100;
    m_ucActive = 1;
    CDetectorInfo::setDefaults();
}
// Reads a record of 10 bytes: the pass flag at 0, the result at 2 to 5 and the execution time at 6
// to 9; byte 1 is skipped. From position 20 the result is read at 22, the time at 26, and 30 is
// returned. If the bytes do not suffice, the position comes back unchanged.
int CFakeInfo::setResultData(QByteArray data, int position)
{
    if (!CTarrow::hasBytes(data, position, 10)) return position;
    m_pAlgo->m_bPass = data.at(position) == 1;
    m_pAlgo->m_dResult = CTarrow::byte4Tofloat(data, position + 2);
    m_pAlgo->m_nExecTime = int(CTarrow::byte4ToInt(data, position + 6));
    return position + 10;
}
// Runs its loop once per instance; later changes reach the algorithm through onROIDataChanged(),
// which ignores the flag.
void CFakeInfo::initDetectorRois()
{
    if (m_bRoisInitialized) return;
    const QList<CRoiUI*>& rois = m_pImageWidgetOverlay->getROIs();
    for (int i = 0; i < rois.size(); ++i) setRoi(rois[i], i);
    m_bRoisInitialized = true;
}
// A region beyond the detector's slots is not taken (and not kept).
void CFakeInfo::setRoi(CRoiUI* roi, int index)
{
    CRoi* region = CDalvinUtils::convertRoi(roi);
    if (region && m_pAlgo->SetRoi(region, unsigned(index)) != 0) delete region;
}
void CFakeInfo::onROIDataChanged()
{
    const QList<CRoiUI*>& rois = m_pImageWidgetOverlay->getROIs();
    for (int i = 0; i < rois.size(); ++i) {
        rois[i]->setROICordinates();
        setRoi(rois[i], i);
    }
    if (CJob* job = CDalvin::getInstance()->activeJob()) job->updateDate();
    execute();
}
// An inactive detector or a missing image counts as success and touches nothing. Otherwise the
// result is passed on even if Execute() fails, and its code is returned at the end.
int CFakeInfo::executeOnImage(CImage* image, CTransformation* pose)
{
    if (m_ucActive != 1 || !image) return 0;
    initDetectorRois();
    const int r = m_pAlgo->Execute(image, pose, 0);
    ++runs;
    m_pImageWidgetOverlay->setResult(m_pAlgo->m_dResult, m_pAlgo->m_bPass);
    emit executionCompleted();
    CDalvin::getInstance()->onExecutionCompleted(m_pImageWidgetOverlay->getROINumber().toInt(), m_pAlgo->m_bPass);
    updateContextResultAndStatics();
    return r;
}
int CFakeInfo::executeTeach(bool)
{
    initDetectorRois();
    return execute();
}
QString CFakeInfo::csvResultString()
{
    const QString header = tr("m_Detector") + QLatin1Char(',') + tr("m_Name") + m_pResultInfoGroup->getCSV_ResultString() + QLatin1Char('\n');
    return header + QStringLiteral("Fake,%1,%2,%3").arg(name()).arg(m_pAlgo->m_dResult).arg(m_pAlgo->m_nExecTime);
}
void CFakeInfo::updateOverlayData()
{
    initDetectorRois();
    if (CResultBar* bar = m_pImageWidgetOverlay->resultBar()) bar->setThresholdRange(int(m_pAlgo->m_dResultMin), int(m_pAlgo->m_dResultMax));
}
void CFakeInfo::createResultInfo()
{
    // The ids 0, 1 and 2 are indexes into the key table of retranslateResultInfo(), so both places
    // must change together.
    auto* overall = new CDetectorResultInfo(0, tr("m_Overall result"), 1, nullptr, true, QString(), QIcon());
    overall->enableForArchive(false);
    m_pResultInfoGroup->appendResultInfo(overall);
    m_pResultInfoGroup->appendResultInfo(new CDetectorResultInfo(1, tr("m_Score value"), 4, nullptr, true, QString(), QIcon()));
    m_pResultInfoGroup->appendResultInfo(new CDetectorResultInfo(2, tr("m_Execution time"), 4, nullptr, true, QString(), QIcon()));
}
void CFakeInfo::retranslateResultInfo()
{
    static const char* keys[] = {"m_Overall result", "m_Score value", "m_Execution time"};
    for (CDetectorResultInfo* i : m_pResultInfoGroup->getResultInfoGroup())
        if (i->ID() < 3) i->setName(tr(keys[i->ID()]));
}
int CFakeInfo::getData(QMap<QString, QString>* map)
{
    // Six significant digits are kept: 33.333333 is written as 33.3333.
    map->insert(QStringLiteral("ThresholdMin"), QString::number(m_pAlgo->m_dResultMin, 'g', 6));
    map->insert(QStringLiteral("ThresholdMax"), QString::number(m_pAlgo->m_dResultMax, 'g', 6));
    return 0;
}
// A missing key reads as an empty string, which gives an empty name or a limit of 0.
int CFakeInfo::setData(QMap<QString, QString>* map)
{
    setName(map->value(QStringLiteral("name")));
    m_pAlgo->m_dResultMin = map->value(QStringLiteral("ThresholdMin")).toFloat();
    m_pAlgo->m_dResultMax = map->value(QStringLiteral("ThresholdMax")).toFloat();
    return 0;
}
// Layout from p: active flag, two limits of 4 bytes, the overlay's block, three pose values of 4
// bytes, one length byte, the name in Latin-1. If the overlay ends at 60, the pose fills 60 to 71,
// the length is at 72 and a name of 5 letters ends the block at 78, the value returned.
int CFakeInfo::getData(QByteArray& data, int p)
{
    if (data.size() <= p) data.resize(p + 1);
    data[p] = char(m_ucActive);
    CTarrow::floatTo4Byte(float(m_pAlgo->m_dResultMin), data, p + 1);
    CTarrow::floatTo4Byte(float(m_pAlgo->m_dResultMax), data, p + 5);
    int pos = m_pImageWidgetOverlay->getData(data, p + 9);
    CTarrow::floatTo4Byte(float(m_pAlgo->m_TeachPose.m_dCol), data, pos);
    CTarrow::floatTo4Byte(float(m_pAlgo->m_TeachPose.m_dRow), data, pos + 4);
    CTarrow::floatTo4Byte(float(m_pAlgo->m_TeachPose.m_dAngle), data, pos + 8);
    pos += 12;
    // The length has to fit into one byte, hence the cut at 255.
    const QByteArray n = name().toLatin1().left(255);
    if (data.size() <= pos) data.resize(pos + 1);
    data[pos] = char(n.size());
    // The name is inserted, so bytes already behind this position move back and are not
    // overwritten.
    data.insert(pos + 1, n);
    return pos + 1 + n.size();
}
int CFakeInfo::setData(QByteArray data, int p)
{
    // Each part is checked before it is read. A short block returns the end of the data, and what
    // was read up to then stays set.
    if (!CTarrow::hasBytes(data, p, 9)) return data.size();
    m_ucActive = static_cast<unsigned char>(data[p]);
    m_pAlgo->m_dResultMin = CTarrow::byte4Tofloat(data, p + 1);
    m_pAlgo->m_dResultMax = CTarrow::byte4Tofloat(data, p + 5);
    int pos = m_pImageWidgetOverlay->setData(data, p + 9);
    // 13 bytes are the 12 of the pose and the length byte of the name.
    if (!CTarrow::hasBytes(data, pos, 13)) return data.size();
    m_pAlgo->m_TeachPose.m_dCol = CTarrow::byte4Tofloat(data, pos);
    m_pAlgo->m_TeachPose.m_dRow = CTarrow::byte4Tofloat(data, pos + 4);
    m_pAlgo->m_TeachPose.SetAngle(CTarrow::byte4Tofloat(data, pos + 8));
    pos += 12;
    // Without the cast a length above 127 could turn negative where char is signed.
    const int n = static_cast<unsigned char>(data[pos]);
    if (!CTarrow::hasBytes(data, pos + 1, n)) return data.size();
    setName(QString::fromLatin1(data.mid(pos + 1, n)));
    initDetectorRois();
    m_nBlockSize = pos + 1 + n - p;
    return pos + 1 + n;
}

CFakeTab::CFakeTab()
{
    min = new QDoubleSpinBox(this);
    min->setRange(0, 100);
    auto* l = new QVBoxLayout(this);
    l->addWidget(min);
}
void CFakeTab::updateData(CDetectorInfo* info)
{
    bound = info;
    const QSignalBlocker b(min);
    if (info && info->detector()) min->setValue(info->detector()->m_dResultMin);
}
// The target is looked up at each call: the current detector of the sensor's active job, not the
// one in bound. Without a job or detector the call is only counted.
void CFakeTab::uploadData()
{
    ++uploads;
    CJob* job = CDalvin::getInstance()->sensor()->activeJob();
    CDetectorInfo* current = job ? job->getCurrentDetector() : nullptr;
    if (current && current->detector()) current->detector()->m_dResultMin = min->value();
}

CFakeEntry::CFakeEntry() { CDalvin::getInstance()->registerLanguageSwitch(this); }
CFakeEntry::~CFakeEntry() { delete tab; }
QWidget* CFakeEntry::widget()
{
    if (!tab) tab = new CFakeTab();
    return tab;
}
void CFakeEntry::uploadData()
{
    if (tab) tab->uploadData();
}
void CFakeEntry::updateData(CDetectorInfo* info)
{
    // Makes sure that the tab exists before it is used; uploadData() does not create one, as there
    // is nothing to upload without it.
    widget();
    tab->updateData(info);
}

// An unknown id gives a null pointer, which callers of the handler must expect.
CDetectorUI* CFakeHandler::createDetector(QString id) { return id == QLatin1String(kFakeId) ? new CFakeEntry() : nullptr; }
CDetectorInfo* CFakeHandler::createDetectorInfo(QString id) { return id == QLatin1String(kFakeId) ? new CFakeInfo(id) : nullptr; }
CImageWidgetOverlay* CFakeHandler::createImageWidgetOverlay(QString id)
{
    return id == QLatin1String(kFakeId) ? new CFakeOverlay(id) : nullptr;
}
CDetectorInfo* CFakeHandler::createDetectorInfo1(QString, int, int) { return nullptr; }
