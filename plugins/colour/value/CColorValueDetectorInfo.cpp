/*
 * Connects one colour value instance of a job to its CDtc_ColorValue algorithm object, which holds
 * the colour model, channel flags, ranges and results. Parameters travel as a text map or a binary
 * block, results as a binary record or a CSV line. One shared table of channel ranges serves both
 * parameter forms and the copy to other instances, so a range is treated alike on each path.
 * Refused input leaves the parameters untouched, because the checks come before the first
 * assignment.
 */
#include "CColorValueDetectorInfo.h"
#include "ColorRangeParams.h"
#include "CColorValueImageWidgetOverlay.h"
#include "ColorFormats.h"

#include "ByteForms.h"
#include <InstanceSupport.h>
#include <CScratchOverlay.h>

#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDetectorResultInfoGroup.h>
#include <CImageWidgetOverlay.h>
#include <CJob.h>
#include <CLogger.h>
#include <CTarrow.h>
#include <ColorModel.h>
#include <Dtc_ColorValue.h>

CColorValueDetectorInfo::CColorValueDetectorInfo(QString id)
    : CColorDetectorInfo(id, QStringLiteral("Color value"), nullptr, new CColorValueImageWidgetOverlay(id))
{
    // One algorithm object stands behind both pointers: m_pDetector gives the typed access used
    // here, m_pAlgorithm the inherited one. Both are set before completeConstruction() runs.
    m_pDetector = PluginKit::newAtJobSize<CDtc_ColorValue>();
    m_pAlgorithm = m_pDetector;
    completeConstruction();
}

CColorValueDetectorInfo::~CColorValueDetectorInfo() = default;

CImage* CColorValueDetectorInfo::markImage() const { return m_pDetector->m_pMarkImage; }
int CColorValueDetectorInfo::markRow() const { return m_pDetector->m_nMarkRow; }
int CColorValueDetectorInfo::markColumn() const { return m_pDetector->m_nMarkCol; }
CImage* CColorValueDetectorInfo::patternImage() const { return m_pDetector->m_pPatternImage; }

// Takes the ranges from the current colour model, so the model must be set before the call.
void CColorValueDetectorInfo::resetColorRanges()
{
    CDtc_ColorValue* d = m_pDetector;
    // Clearing all four first leaves a channel that the model's ranges do not fill at 0 to 0 and
    // not inverted.
    for (int i = 0; i < 4; ++i) {
        d->m_afChannelMin[i] = 0.0f;
        d->m_afChannelMax[i] = 0.0f;
        d->m_abChannelInvert[i] = false;
    }
    CColorSpecific::GetColorRange_F32(d->m_eColorModel, F32, d->m_afChannelMin, d->m_afChannelMax);
    modifyResultInfo(0, true);
}

namespace {
// Given to the range table as a template argument, this is how its rows get from an instance to
// the algorithm's arrays.
CDtc_ColorValue& valueAlgorithm(CColorValueDetectorInfo& s) { return *s.m_pDetector; }
} // namespace

// The channel ranges: the detector's own parameters.
const CColorValueDetectorInfo::ValueParams& CColorValueDetectorInfo::valueParams()
{
    // Built on the first call and shared by the instances, so it must hold no state of a single
    // one.
    static const ValueParams table(channelRangeRows<CColorValueDetectorInfo, CDtc_ColorValue, &valueAlgorithm>());
    return table;
}

void CColorValueDetectorInfo::setDefaults()
{
    CDtc_ColorValue* d = m_pDetector;
    d->m_eColorModel = COLOR_RGB;
    d->m_eChannel = CHANNEL_NONE;
    // RGB has three channels, so the fourth starts inactive.
    d->m_abChannelActive[0] = d->m_abChannelActive[1] = d->m_abChannelActive[2] = true;
    d->m_abChannelActive[3] = false;
    resetColorRanges();
    m_nShape = 0;
    m_ucActive = 1;
    CDetectorInfo::setDefaults();
}

// Takes over the colour model and channel flags alone; the ranges travel through copyDetector() or
// the parameter forms.
void CColorValueDetectorInfo::setDataFromInstance(IImageProcessingHandler* other, int)
{
    // The check has to precede the static_cast, which verifies nothing itself.
    if (!isSameKind(other))
        return;
    const CDtc_ColorValue* src = static_cast<CColorValueDetectorInfo*>(other)->m_pDetector;
    m_pDetector->m_eColorModel = src->m_eColorModel;
    for (int i = 0; i < 4; ++i)
        m_pDetector->m_abChannelActive[i] = src->m_abChannelActive[i];
}

void CColorValueDetectorInfo::setResultDataFromInstance(IImageProcessingHandler* other)
{
    if (!isSameKind(other))
        return;
    const CDtc_ColorValue* src = static_cast<CColorValueDetectorInfo*>(other)->m_pDetector;
    m_pDetector->m_bPass = src->m_bPass;
    m_pDetector->m_dResult = src->m_dResult;
    m_pDetector->m_nExecTime = src->m_nExecTime;
    for (int i = 0; i < 4; ++i)
        m_pDetector->m_afChannelMean[i] = src->m_afChannelMean[i];
}

void CColorValueDetectorInfo::copyDetector(QList<CDetectorInfo*>* targets)
{
    if (targets) {
        for (CDetectorInfo* target : qAsConst(*targets)) {
            if (!isSameKind(target))
                continue; // only colour value instances take these parameters
            auto* other = static_cast<CColorValueDetectorInfo*>(target);
            CDtc_ColorValue* dst = other->m_pDetector;
            // Compared before the assignment below, which would make the two models equal and hide
            // the change.
            const bool modelChanged = dst->m_eColorModel != m_pDetector->m_eColorModel;
            dst->m_eColorModel = m_pDetector->m_eColorModel;
            for (int i = 0; i < 4; ++i)
                dst->m_abChannelActive[i] = m_pDetector->m_abChannelActive[i];
            valueParams().copy(*other, *this);
            other->modifyResultInfo(modelChanged ? 1 : 0, true);
            other->execute();
        }
    }
    // The base gets the whole list, other kinds of detector and a null list included.
    CDetectorInfo::copyDetector(targets);
}

// Returns the position after the record; a refused record returns the data's size, which puts the
// caller at the end.
int CColorValueDetectorInfo::setResultData(QByteArray data, int position)
{
    ZKFormat::ColorValueResult r;
    int end = 0;
    // the whole record is checked before anything is taken over
    if (!ZKFormat::readColorValueResult(data, position, r, end))
        return data.size();
    CDtc_ColorValue* d = m_pDetector;
    // Exactly 1 is a pass; a byte of 0 or 2 gives false.
    d->m_bPass = r.header.passByte == 1;
    d->m_dResult = r.header.score;
    d->m_nExecTime = r.header.execTime;
    d->m_eColorModel = static_cast<TColor>(r.colorModel);
    ZKFormat::channelFlags(r.channels, d->m_abChannelActive);
    for (int i = 0; i < 4; ++i)
        d->m_afChannelMean[i] = r.means[i];
    if (m_pImageWidgetOverlay) {
        m_pImageWidgetOverlay->enable(false);
        m_pImageWidgetOverlay->setRoiParameters(0, r.region.shape, r.region.rect(), r.region.angleDegrees());
    }
    return end;
}

QString CColorValueDetectorInfo::csvResultString()
{
    const QString items = m_pResultInfoGroup ? m_pResultInfoGroup->getCSV_ResultString() : QString();
    const QString header = PluginKit::csvHeaderLine(translate("m_Detector"), translate("m_Name"), items);
    QString values = PluginKit::csvValueLine(QStringLiteral("Color value,%1,%2,%3"),
                                            {m_strName, PluginKit::csvReal(m_pDetector->m_dResult),
                                             QString::number(m_pDetector->m_nExecTime)});
    // Writes one column per active channel of the model: RGB with channels 0 and 2 active adds two
    // means. Six significant digits turn 127.123456 into 127.123.
    const QList<TChannel> channels = CColorSpecific::getChannelList(m_pDetector->m_eColorModel, true);
    for (int i = 0; i < channels.size() && i < 4; ++i)
        if (m_pDetector->m_abChannelActive[i])
            values += QLatin1Char(',') + QString::number(m_pDetector->m_afChannelMean[i], 'g', 6);
    return header + values;
}

// --- parameter map -----------------------------------------------------------------------------

int CColorValueDetectorInfo::getData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    CDtc_ColorValue* d = m_pDetector;
    map->insert(QStringLiteral("Shape"), PluginKit::intText(m_nShape));
    writeColorKeys(*map);
    valueParams().writeMap(*map, *this);
    PluginKit::writeTeachPose(*map, d->m_TeachPose);
    return 0;
}

bool CColorValueDetectorInfo::checkMap(const QMap<QString, QString>& map, QString* why)
{
    // One rule list, built on first use, serves the later checks as well.
    static const QList<CMapValue::Rule> rules = colourRules() + valueParams().rules();
    return CMapValue::checkRules(map, rules, why);
}

int CColorValueDetectorInfo::setData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    // Refused before the first assignment, so a -1 means the instance kept its old parameters.
    if (!mapAccepted(*map))
        return -1;
    CDtc_ColorValue* d = m_pDetector;
    m_strName = map->value(QStringLiteral("name"));
    // A missing key or a number outside 0 to 2 falls back to 0, so a Shape of 7 is stored as 0.
    const int shape = map->contains(QStringLiteral("Shape")) ? PluginKit::readInt(*map, QStringLiteral("Shape")) : 0;
    m_nShape = shape >= 0 && shape <= 2 ? shape : 0;
    readColorKeys(*map);
    valueParams().readMap(*map, *this);
    PluginKit::readTeachPose(*map, d->m_TeachPose);
    return 0;
}

// --- parameter block ---------------------------------------------------------------------------

int CColorValueDetectorInfo::getData(QByteArray& data, int position)
{
    // A negative position appends: with 40 bytes present the block starts at 40.
    if (position < 0)
        position = data.size();
    CDtc_ColorValue* d = m_pDetector;
    // Each writer returns where the next one starts; the order must match the reads in setData().
    int pos = writeBlockStart(data, position);
    pos = valueParams().writeBlock(data, pos, *this);
    pos = PluginKit::writeTeachPose(data, pos, d->m_TeachPose);
    return PluginKit::writeName(data, pos, m_strName);
}

int CColorValueDetectorInfo::setData(QByteArray data, int position)
{
    // everything is read and checked first: a short or malformed block leaves the instance as it was
    PluginKit::CByteCursor reader(data, position);
    unsigned char active = 0, model = 0, mask = 0;
    PluginKit::CScratchOverlay regions;
    std::vector<double> ranges;
    CTransformation pose;
    QString name;
    if (readBlockStart(reader, data, active, model, mask, regions)) {
        ranges = valueParams().readBlock(reader);
        reader.teachPose(pose);
        reader.name(name);
    }
    // The upper limit keeps the cast to TColor below within the models up to COLOR_CMYK.
    if (!reader.ok() || model > COLOR_CMYK) {
        CLogger::logMessage(QStringLiteral("Color value: parameter block at position %1 refused (%2 bytes)")
                                .arg(position)
                                .arg(data.size()),
                            QStringLiteral("LOG_EXCEPTION"));
        return data.size();
    }
    const int end = reader.pos();
    CDtc_ColorValue* d = m_pDetector;
    m_ucActive = active;
    d->m_eColorModel = static_cast<TColor>(model);
    ZKFormat::channelFlags(mask, d->m_abChannelActive);
    modifyResultInfo(2, false);
    valueParams().applyBlock(*this, ranges);
    d->m_TeachPose = pose;
    setName(name);
    // The region data starts after the three single bytes for active flag, model and mask: a block
    // at 10 has it at 13.
    adoptRegions(data, position + 3, regions);
    m_nBlockSize = end - position;
    return end;
}
