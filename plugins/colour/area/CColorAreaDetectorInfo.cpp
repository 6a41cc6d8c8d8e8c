#include "CColorAreaDetectorInfo.h"
#include "CColorAreaImageWidgetOverlay.h"
#include "ColorFormats.h"

#include "ByteForms.h"
#include "ParamTable.h"
#include "ColorRangeParams.h"
#include <InstanceSupport.h>
#include <CScratchOverlay.h>

#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDetectorResultInfoGroup.h>
#include <CDetectorUI.h>
#include <CJob.h>
#include <CLogger.h>
#include <CResultBar.h>
#include <CTarrow.h>
#include <ColorModel.h>
#include <Dtc_ColorArea.h>

#include <QMetaObject>

CColorAreaDetectorInfo::CColorAreaDetectorInfo(QString id)
    : CColorDetectorInfo(id, QStringLiteral("Color area"), nullptr, new CColorAreaImageWidgetOverlay(id)),
      m_SelectedColorTable(256, 0), m_UnselectedColorTable(256, 0)
{
    m_bChannelItems = false;
    m_pDetector = PluginKit::newAtJobSize<CDtc_ColorArea>();
    m_pAlgorithm = m_pDetector;
    completeConstruction();
    if (CDetectorUI* entry = CDalvin::getInstance()->getNavigatable(id))
        m_pWidget = entry->widget();
    m_SelectedColorTable[3] = PluginKit::translucentOverlayColor(QStringLiteral("Grey_Selected_Pixel_Color"));
    m_UnselectedColorTable[2] = PluginKit::translucentOverlayColor(QStringLiteral("Grey_UnSelected_Pixel_Color"));
}

CColorAreaDetectorInfo::~CColorAreaDetectorInfo()
{
    if (auto* overlay = static_cast<CColorAreaImageWidgetOverlay*>(m_pImageWidgetOverlay))
        overlay->setImageOverlay(nullptr);
    delete m_pSelectionQImage;
    m_pSelectionQImage = nullptr;
}

CImage* CColorAreaDetectorInfo::markImage() const { return m_pDetector->m_pMaskMarkImage; }
int CColorAreaDetectorInfo::markRow() const { return m_pDetector->m_nMarkRow; }
int CColorAreaDetectorInfo::markColumn() const { return m_pDetector->m_nMarkCol; }
CImage* CColorAreaDetectorInfo::patternImage() const { return m_pDetector->m_pPatternImage; }

void CColorAreaDetectorInfo::resetColorRanges()
{
    CDtc_ColorArea* d = m_pDetector;
    for (int i = 0; i < 4; ++i) {
        d->m_afChannelMin[i] = 0.0f;
        d->m_afChannelMax[i] = 0.0f;
        d->m_abChannelInvert[i] = false;
    }
    CColorSpecific::GetColorRange_F32(d->m_eColorModel, F32, d->m_afChannelMin, d->m_afChannelMax);
    CDetectorInfo::modifyResultInfo(0, true);
}

namespace {

CDtc_ColorArea& areaAlgorithm(CColorAreaDetectorInfo& s) { return *s.m_pDetector; }

template <auto M>
constexpr PluginKit::ParamField<CColorAreaDetectorInfo> areaField()
{
    return PluginKit::member<CColorAreaDetectorInfo, &areaAlgorithm, M>();
}

} // namespace

// The channel ranges and the fields behind them. A key missing from a map keeps its value.
const CColorAreaDetectorInfo::AreaParams& CColorAreaDetectorInfo::areaParams()
{
    using PluginKit::kKeep;
    using PluginKit::Text;
    using PluginKit::Wire;
    constexpr auto keep = PluginKit::Absent::Keep;
    constexpr double percent = PluginKit::kMaxPercent;
    static const AreaParams table{
        AreaParams(channelRangeRows<CColorAreaDetectorInfo, CDtc_ColorArea, &areaAlgorithm>()),
        {{"Color_Threshold_Min", Wire::Float4, Text::Real, 50, 0, percent, areaField<&CDtc_ColorArea::m_dResultMin>(), keep},
        {"Color_Threshold_Max", Wire::Float4, Text::Real, 100, 0, percent, areaField<&CDtc_ColorArea::m_dResultMax>(), keep},
        {"Color_Threshold_Invert", Wire::Byte, Text::Flag, 0, 0, 1, areaField<&CDtc_ColorArea::m_bResultInvert>(), keep},
        // object sizes are pixel counts, compared unsigned: -1 is no upper limit
        {"Color_ObjectSize_Min", Wire::Int4, Text::Count, 100, 0, 0, areaField<&CDtc_ColorArea::m_nObjectSizeMin>(), keep},
        // the maximum's default is the job's image size (setDefaults)
        {"Color_ObjectSize_Max", Wire::Int4, Text::Count, kKeep, 0, 0, areaField<&CDtc_ColorArea::m_nObjectSizeMax>(), keep},
        {"Color_ObjectSize_Active", Wire::Byte, Text::Flag, 0, 0, 1, areaField<&CDtc_ColorArea::m_bObjectSizeActive>(), keep}}};
    return table;
}

void CColorAreaDetectorInfo::setDefaults()
{
    CDtc_ColorArea* d = m_pDetector;
    d->m_eColorModel = COLOR_RGB;
    d->m_eChannel = CHANNEL_NONE;
    d->m_abChannelActive[0] = d->m_abChannelActive[1] = d->m_abChannelActive[2] = true;
    d->m_abChannelActive[3] = false;
    resetColorRanges();
    areaParams().setDefaults(*this);
    const QSize size = PluginKit::jobImageSize();
    d->m_nObjectSizeMax = size.width() * size.height();
    m_nShape = 0;
    m_ucActive = 1;
    CDetectorInfo::setDefaults();
}

void CColorAreaDetectorInfo::copyDetector(QList<CDetectorInfo*>* targets)
{
    if (targets) {
        for (CDetectorInfo* target : qAsConst(*targets)) {
            if (!isSameKind(target))
                continue;
            auto* other = static_cast<CColorAreaDetectorInfo*>(target);
            CDtc_ColorArea* dst = other->m_pDetector;
            const CDtc_ColorArea* src = m_pDetector;
            dst->m_eColorModel = src->m_eColorModel;
            for (int i = 0; i < 4; ++i)
                dst->m_abChannelActive[i] = src->m_abChannelActive[i];
            areaParams().copy(*other, *this);
            if (other->imageWidgetOverlay())
                if (CResultBar* bar = other->imageWidgetOverlay()->resultBar(0))
                    bar->setThresholdRange(int(dst->m_dResultMin), int(dst->m_dResultMax));
            other->execute();
        }
    }
    CDetectorInfo::copyDetector(targets);
}

// --- selected-pixel picture --------------------------------------------------------------------

void CColorAreaDetectorInfo::handPictureToOverlay()
{
    if (auto* overlay = static_cast<CColorAreaImageWidgetOverlay*>(m_pImageWidgetOverlay)) {
        overlay->setImageOverlay(&m_pSelectionQImage);
        overlay->setOverlayOffsets(float(m_pDetector->m_nMarkRow), float(m_pDetector->m_nMarkCol));
    }
}

void CColorAreaDetectorInfo::dropSelectionImage()
{
    delete m_pSelectionQImage;
    m_pSelectionQImage = nullptr;
}

void CColorAreaDetectorInfo::regionChanged()
{
    // the algorithm frees the selection buffer with its region: no picture may stay over it
    dropSelectionImage();
}

void CColorAreaDetectorInfo::updateSelectionOverlay()
{
    if (m_nOverlayMode == 0)
        return;
    CImage* selection = m_pDetector->m_pSelectionImage;
    if (!selection || !selection->m_pPlane[0] || selection->m_nRows <= 0 || selection->m_nCols <= 0) {
        dropSelectionImage();
        return;
    }
    dropSelectionImage();
    auto* picture = new QImage(selection->m_pPlane[0], selection->m_nCols, selection->m_nRows, selection->m_nCols,
                               QImage::Format_Indexed8);
    if (!picture->isNull())
        picture->setColorTable(m_nOverlayMode == 2 ? m_UnselectedColorTable : m_SelectedColorTable);
    m_pSelectionQImage = picture;
    handPictureToOverlay();
}

void CColorAreaDetectorInfo::setOverlayMode(int mode)
{
    m_nOverlayMode = static_cast<unsigned char>(mode);
    if (mode == 0) {
        dropSelectionImage();
        handPictureToOverlay();
    } else if (mode == 1 || mode == 2) {
        if (m_pSelectionQImage) {
            m_pSelectionQImage->setColorTable(mode == 2 ? m_UnselectedColorTable : m_SelectedColorTable);
            handPictureToOverlay();
        } else {
            updateSelectionOverlay();
        }
    }
}

void CColorAreaDetectorInfo::afterExecute(CImage* image, CTransformation* pose)
{
    if (m_pWidget)
        QMetaObject::invokeMethod(m_pWidget, "updateHistogram", Qt::DirectConnection,
                                  Q_ARG(CDetectorInfo*, this), Q_ARG(CImage*, image), Q_ARG(CTransformation*, pose));
    updateSelectionOverlay();
}

// --- result record and CSV ---------------------------------------------------------------------

int CColorAreaDetectorInfo::setResultData(QByteArray data, int position)
{
    PluginKit::ResultHeader header;
    PluginKit::ResultRegion region;
    int end = 0;
    if (!ZKFormat::readColorAreaResult(data, position, header, region, end))
        return data.size();
    CDtc_ColorArea* d = m_pDetector;
    d->m_bPass = header.passByte == 1;
    d->m_dResult = header.score;
    d->m_nExecTime = header.execTime;
    if (m_pImageWidgetOverlay) {
        m_pImageWidgetOverlay->enable(false);
        m_pImageWidgetOverlay->setRoiParameters(0, region.shape, region.rect(), region.angleDegrees());
    }
    return end;
}

QString CColorAreaDetectorInfo::csvResultString()
{
    const QString items = m_pResultInfoGroup ? m_pResultInfoGroup->getCSV_ResultString() : QString();
    const QString header = PluginKit::csvHeaderLine(translate("m_Detector"), translate("m_Name"), items);
    return header + PluginKit::csvValueLine(QStringLiteral("Color area,%1,%2,%3"),
                                           {m_strName, PluginKit::csvReal(m_pDetector->m_dResult),
                                            QString::number(m_pDetector->m_nExecTime)});
}

// --- parameter map -----------------------------------------------------------------------------

int CColorAreaDetectorInfo::getData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    CDtc_ColorArea* d = m_pDetector;
    map->insert(QStringLiteral("Shape"), PluginKit::intText(m_nShape));
    writeColorKeys(*map);
    areaParams().writeMap(*map, *this);
    PluginKit::writeTeachPose(*map, d->m_TeachPose);
    return 0;
}

bool CColorAreaDetectorInfo::checkMap(const QMap<QString, QString>& map, QString* why)
{
    static const QList<CMapValue::Rule> rules = colourRules() + areaParams().rules();
    return CMapValue::checkRules(map, rules, why);
}

int CColorAreaDetectorInfo::setData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    if (!mapAccepted(*map))
        return -1;
    CDtc_ColorArea* d = m_pDetector;
    m_strName = map->value(QStringLiteral("name"));
    const int shape = map->contains(QStringLiteral("Shape")) ? PluginKit::readInt(*map, QStringLiteral("Shape")) : 0;
    m_nShape = shape >= 0 && shape <= 2 ? shape : 0;
    readColorKeys(*map);
    resetColorRanges(); // missing range keys give the model's full range
    areaParams().readMap(*map, *this);
    PluginKit::readTeachPose(*map, d->m_TeachPose);
    return 0;
}

// --- parameter block ---------------------------------------------------------------------------

int CColorAreaDetectorInfo::getData(QByteArray& data, int position)
{
    if (position < 0)
        position = data.size();
    CDtc_ColorArea* d = m_pDetector;
    int pos = writeBlockStart(data, position);
    pos = areaParams().writeBlock(data, pos, *this);
    pos = PluginKit::writeTeachPose(data, pos, d->m_TeachPose);
    return PluginKit::writeName(data, pos, m_strName);
}

int CColorAreaDetectorInfo::setData(QByteArray data, int position)
{
    PluginKit::CByteCursor reader(data, position);
    unsigned char active = 0, model = 0, mask = 0;
    PluginKit::CScratchOverlay regions;
    std::vector<double> fields;
    CTransformation pose;
    QString name;
    if (readBlockStart(reader, data, active, model, mask, regions)) {
        fields = areaParams().readBlock(reader);
        reader.teachPose(pose);
        reader.name(name);
    }
    if (!reader.ok() || model > COLOR_CMYK) {
        CLogger::logMessage(QStringLiteral("Color area: parameter block at position %1 refused (%2 bytes)")
                                .arg(position)
                                .arg(data.size()),
                            QStringLiteral("LOG_EXCEPTION"));
        return data.size();
    }
    const int end = reader.pos();
    CDtc_ColorArea* d = m_pDetector;
    m_ucActive = active;
    d->m_eColorModel = static_cast<TColor>(model);
    ZKFormat::channelFlags(mask, d->m_abChannelActive);
    areaParams().applyBlock(*this, fields);
    d->m_TeachPose = pose;
    setName(name);
    adoptRegions(data, position + 3, regions);
    m_nBlockSize = end - position;
    return end;
}
