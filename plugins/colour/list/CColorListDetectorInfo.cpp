/*
 * Ties one colour list algorithm object to the job: defaults, copying, teaching, results, and
 * saving or loading as a key/value map or a binary block. Colour rows live in the algorithm and
 * their names in m_ColorNames, keyed by row index, so a change to the rows has to be matched
 * there. Pass range, distance switch and distance limit go through one shared parameter table
 * instead of hand-written code. The block loader reads into locals and touches the object once the
 * block has been accepted. After a run, a reset or a loaded result record, the overlay swatch is
 * refreshed from the algorithm's result fields.
 */
#include <InstanceSupport.h>
#include <limits>
#include "CColorListDetectorInfo.h"
#include "CColorListImageWidgetOverlay.h"
#include "ColorFormats.h"

#include "ByteForms.h"
#include "ParamTable.h"
#include <CScratchOverlay.h>

#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDetectorResultInfoGroup.h>
#include <CDetectorUI.h>
#include <CJob.h>
#include <CLogger.h>
#include <CResultBar.h>
#include <CSensor.h>
#include <CTarrow.h>
#include <ColorModel.h>
#include <Dtc_ColorList.h>

#include <QMetaObject>

namespace {

// Gives null both when there is no sensor and when the sensor has no job; teach then falls back to
// a default pose.
CJob* sensorJob()
{
    CSensor* sensor = CDalvin::getInstance()->sensor();
    return sensor ? sensor->activeJob() : nullptr;
}

} // namespace

CColorListDetectorInfo::CColorListDetectorInfo(QString id)
    : CColorDetectorInfo(id, QStringLiteral("Color list"), nullptr, new CColorListImageWidgetOverlay(id))
{
    m_FixedItemKeys << "m_Result index" << "m_Color distance";
    m_pDetector = PluginKit::newAtJobSize<CDtc_ColorList>();
    // The same object under a second pointer, so a change made through one is seen through the
    // other.
    m_pAlgorithm = m_pDetector;
    completeConstruction();
    // Without an entry for this id m_pWidget stays null, which afterExecute tests before it calls
    // the widget.
    if (CDetectorUI* entry = CDalvin::getInstance()->getNavigatable(id))
        m_pWidget = entry->widget();
}

CColorListDetectorInfo::~CColorListDetectorInfo() = default;

// Hands out the algorithm's own pointer, not a copy, so the caller sees whatever image the
// algorithm holds at that moment.
CImage* CColorListDetectorInfo::markImage() const { return m_pDetector->m_pMarkImage; }
int CColorListDetectorInfo::markRow() const { return m_pDetector->m_nMarkRow; }
int CColorListDetectorInfo::markColumn() const { return m_pDetector->m_nMarkCol; }
CImage* CColorListDetectorInfo::patternImage() const { return m_pDetector->m_pPatternImage; }

// The number goes into the text as given, with no shift from index to count; the caller decides
// which one it passes.
QString CColorListDetectorInfo::defaultColorName(int number) const
{
    return translate("m_Color%1").arg(number);
}

void CColorListDetectorInfo::resetColorTable()
{
    CDtc_ColorList* d = m_pDetector;
    d->ClearColors();
    d->AddColors(1);
    const float zero[4] = {0, 0, 0, 0};
    // Written out so that the row's values do not depend on what AddColors leaves in a new row.
    d->SetColor(0, zero);
    m_ColorNames.clear();
    // The name is stored under index 0 but built from the row count, here 1.
    m_ColorNames.insert(0, defaultColorName(d->GetNumColors()));
    modifyResultInfo(0, true);
}

namespace {

// Leads from the job instance to its algorithm object, so that the parameter table can work on the
// instance while the values sit in the algorithm.
CDtc_ColorList& listAlgorithm(CColorListDetectorInfo& s) { return *s.m_pDetector; }

// Binds one algorithm member, given as a member pointer, to the accessor above; each table row
// names its field this way.
template <auto M>
constexpr PluginKit::ParamField<CColorListDetectorInfo> listField()
{
    return PluginKit::member<CColorListDetectorInfo, &listAlgorithm, M>();
}

} // namespace

// The pass range (map only) and the distance switch and limit (behind the colour
// names in the block). A key missing from a map keeps its value.
const CColorListDetectorInfo::ListParams& CColorListDetectorInfo::listParams()
{
    using PluginKit::Text;
    using PluginKit::Wire;
    constexpr auto keep = PluginKit::Absent::Keep;
    constexpr double percent = PluginKit::kMaxPercent;
    // Built on the first call and shared by all instances: it describes fields and holds no
    // values, so each use passes the object to work on. The two rows with a wire form stand in
    // block order, one byte and then a four-byte float; swapping them would change the layout of
    // saved blocks.
    static const ListParams table{
        {"Color_Threshold_Min", Wire::None, Text::Real, 50, 0, percent, listField<&CDtc_ColorList::m_dResultMin>(), keep},
        {"Color_Threshold_Max", Wire::None, Text::Real, 100, 0, percent, listField<&CDtc_ColorList::m_dResultMax>(), keep},
        {"Color_Score_Invert", Wire::None, Text::Flag, 0, 0, 1, listField<&CDtc_ColorList::m_bResultInvert>(), keep},
        {"Color_Distance_Active", Wire::Byte, Text::Flag, 1, 0, 1, listField<&CDtc_ColorList::m_bColorDistanceActive>(), keep},
        {"Color_Distance", Wire::Float4, Text::Real, 5, 0, kMaxColourValue, listField<&CDtc_ColorList::m_fColorDistance>(), keep},
    };
    return table;
}

void CColorListDetectorInfo::setDefaults()
{
    CDtc_ColorList* d = m_pDetector;
    d->m_eColorModel = COLOR_RGB;
    d->m_eChannel = CHANNEL_NONE;
    // RGB fills three of the four channel slots, so the fourth is switched off.
    d->m_abChannelActive[0] = d->m_abChannelActive[1] = d->m_abChannelActive[2] = true;
    d->m_abChannelActive[3] = false;
    resetColorTable();
    // Sets the pass range to 50..100 without inversion, and the distance check on with a limit of
    // 5.
    listParams().setDefaults(*this);
    m_nShape = 0;
    m_ucActive = 1;
    CDetectorInfo::setDefaults();
}

// Brings the row count to exactly rows and reports whether that worked. A count outside
// 0..kMaxColors is refused before the table is touched. The values of added rows are not set here;
// callers fill them with SetColor.
bool CColorListDetectorInfo::resizeTable(int rows)
{
    if (rows < 0 || rows > kMaxColors)
        return false;
    CDtc_ColorList* d = m_pDetector;
    if (rows == 0) {
        d->ClearColors();
        return true;
    }
    // The count is read again on each pass. Growing from 0 to 600 rows adds 255, 255 and then 90.
    while (d->GetNumColors() < rows) {
        const int missing = rows - d->GetNumColors();
        d->AddColors(static_cast<unsigned char>(missing > 255 ? 255 : missing)); // the count is a byte
    }
    while (d->GetNumColors() > rows) // rows >= 1 here: the last row is never the one removed
        d->RemoveColor(d->GetNumColors() - 1);
    return d->GetNumColors() == rows;
}

// Gives each target of the same kind this detector's model, channels, parameters, colours and
// names and runs it, then lets the base class copy its share. A null list skips the loop but still
// reaches the base call.
void CColorListDetectorInfo::copyDetector(QList<CDetectorInfo*>* targets)
{
    if (targets) {
        for (CDetectorInfo* target : qAsConst(*targets)) {
            if (!isSameKind(target))
                continue;
            // The cast is unchecked and relies on isSameKind having filtered out other detector
            // types.
            auto* other = static_cast<CColorListDetectorInfo*>(target);
            CDtc_ColorList* dst = other->m_pDetector;
            const CDtc_ColorList* src = m_pDetector;
            // Compared before the next line overwrites the target's model; afterwards the two
            // would be equal and the change would go unnoticed.
            const bool modelChanged = dst->m_eColorModel != src->m_eColorModel;
            dst->m_eColorModel = src->m_eColorModel;
            for (int i = 0; i < 4; ++i)
                dst->m_abChannelActive[i] = src->m_abChannelActive[i];
            other->modifyResultInfo(modelChanged ? 1 : 0, true);
            listParams().copy(*other, *this);
            // The bar takes whole numbers, so a lower limit of 62.5 is shown as 62 while the
            // detector keeps 62.5.
            if (other->imageWidgetOverlay())
                if (CResultBar* bar = other->imageWidgetOverlay()->resultBar(0))
                    bar->setThresholdRange(int(dst->m_dResultMin), int(dst->m_dResultMax));
            // Emptied first so that no old row survives; the loop then writes each row that
            // resizeTable added.
            dst->ClearColors();
            other->resizeTable(src->m_nNumColors);
            for (int i = 0; i < src->m_nNumColors; ++i)
                dst->SetColor(i, src->m_ppfColorTable[i]);
            other->m_ColorNames = m_ColorNames;
            // Run at once so that the target's result belongs to the parameters it has just
            // received.
            other->execute();
        }
    }
    CDetectorInfo::copyDetector(targets);
}

// Converts the channel means from the detector's colour model to RGB. The range test is written as
// a negation so that NaN fails it too. A component of 255.9 passes and is cut to 255, while 256
// gives an invalid colour.
QColor CColorListDetectorInfo::resultColour() const
{
    float rgb[3] = {0, 0, 0};
    CColorSpecific::convertToRGB(m_pDetector->m_eColorModel, m_pDetector->m_afChannelMean, rgb[0], rgb[1], rgb[2]);
    // components outside the byte range (a mean from outside data, say) give no colour
    for (float v : rgb)
        if (!(v >= 0.0f && v < 256.0f))
            return QColor();
    return QColor(int(rgb[0]), int(rgb[1]), int(rgb[2]), 255);
}

void CColorListDetectorInfo::refreshResultSwatch()
{
    // Unchecked cast: the constructor installs an overlay of this type.
    auto* overlay = static_cast<CColorListImageWidgetOverlay*>(m_pImageWidgetOverlay);
    if (!overlay)
        return;
    const QColor colour = resultColour();
    if (colour.isValid()) {
        overlay->setResultColor(colour);
        // the index may come from a sensor's record: never count past int
        const int index = m_pDetector->m_nResultIndex;
        // Rows are shown counted from 1, so index 0 appears as 1. At the largest int, adding 1
        // would overflow, so -1 is passed instead.
        overlay->setResultNumber(index < std::numeric_limits<int>::max() ? index + 1 : -1);
    } else {
        // Without a valid colour the swatch turns black and the number is set to -1, so nothing
        // from an earlier result stays on show.
        overlay->setResultColor(Qt::black);
        overlay->setResultNumber(-1);
    }
}

void CColorListDetectorInfo::resetResult()
{
    // The base goes first, since the swatch is drawn from the result fields as they stand after
    // the reset.
    CColorDetectorInfo::resetResult();
    refreshResultSwatch();
}

// Calls the widget by method name, so its class need not be known here; in return a renamed method
// or changed argument types show up at run time, not when compiling. The direct connection makes
// the call finish before this method goes on, which matters because image and pose travel as bare
// pointers.
void CColorListDetectorInfo::afterExecute(CImage* image, CTransformation* pose)
{
    if (m_pWidget)
        QMetaObject::invokeMethod(m_pWidget, "updateHistogramCurveData", Qt::DirectConnection,
                                  Q_ARG(CDetectorInfo*, this), Q_ARG(CImage*, image), Q_ARG(CTransformation*, pose));
    refreshResultSwatch();
}

// Takes the pose from the sensor's job, builds an image in the detector's own colour model and
// passes both to the algorithm. It ends early when the detector is not active or there is no
// active job.
void CColorListDetectorInfo::teach()
{
    CJob* job = sensorJob();
    CTransformation pose = job ? job->transformation() : CTransformation();
    if (m_ucActive != 1) {
        PluginKit::logInactive(m_ucActive);
        return;
    }
    if (!CDalvin::getInstance()->activeJob())
        return;
    QMap<TChannel, unsigned char*> channels;
    // When no image can be built, teaching is skipped and the table stays as it was.
    if (CImage* image = CJob::generateImageFromChannels(channels, m_pDetector->m_eColorModel, m_pDetector->m_eChannel)) {
        m_pDetector->Teach(image, &pose);
        // The generated image belongs to this method and is freed once Teach is done with it.
        delete image;
    }
    // Outside the if, because the channel map needs releasing whether or not an image came out of
    // it.
    CJob::destroyGeneratedChannels(channels);
}

// --- result record and CSV ---------------------------------------------------------------------

int CColorListDetectorInfo::setResultData(QByteArray data, int position)
{
    ZKFormat::ColorListResult r;
    int end = 0;
    // An unreadable record changes no field, and the returned size tells the caller that the rest
    // of the data is used up.
    if (!ZKFormat::readColorListResult(data, position, r, end))
        return data.size();
    CDtc_ColorList* d = m_pDetector;
    d->m_bPass = r.value.header.passByte == 1;
    d->m_dResult = r.value.header.score;
    d->m_nExecTime = r.value.header.execTime;
    d->m_eColorModel = static_cast<TColor>(r.value.colorModel);
    // Spreads the record's channel mask over the four switches.
    ZKFormat::channelFlags(r.value.channels, d->m_abChannelActive);
    for (int i = 0; i < 4; ++i)
        d->m_afChannelMean[i] = r.value.means[i];
    d->m_nResultIndex = r.index;
    d->m_fResultDistance = r.distance;
    if (m_pImageWidgetOverlay) {
        m_pImageWidgetOverlay->enable(false);
        // Comes after model, means and index are stored, because the swatch colour and number are
        // computed from them.
        refreshResultSwatch();
        m_pImageWidgetOverlay->setRoiParameters(0, r.value.region.shape, r.value.region.rect(),
                                                r.value.region.angleDegrees());
    }
    return end;
}

QString CColorListDetectorInfo::csvResultString()
{
    const QString items = m_pResultInfoGroup ? m_pResultInfoGroup->getCSV_ResultString() : QString();
    const QString header = PluginKit::csvHeaderLine(translate("m_Detector"), translate("m_Name"), items);
    const CDtc_ColorList* d = m_pDetector;
    // Rows count from 1 in the CSV, so 0 stands for no matching row.
    const int index = d->m_nResultIndex >= 0 ? d->m_nResultIndex + 1 : 0;
    QString values = PluginKit::csvValueLine(
        QStringLiteral("Color list,%1,%2,%3,%4,%5"),
        {m_strName, PluginKit::csvReal(d->m_dResult), QString::number(d->m_nExecTime), QString::number(index),
         PluginKit::csvReal(d->m_fResultDistance)});
    // Adds one value per active channel, so the line's length depends on the switches: RGB with
    // one channel off gives two means. The bound of 4 keeps the index inside the flag and mean
    // arrays.
    const QList<TChannel> channels = CColorSpecific::getChannelList(d->m_eColorModel, true);
    for (int i = 0; i < channels.size() && i < 4; ++i)
        if (d->m_abChannelActive[i])
            values += QLatin1Char(',') + QString::number(d->m_afChannelMean[i], 'g', 6);
    return header + values;
}

// --- parameter map -----------------------------------------------------------------------------

int CColorListDetectorInfo::getData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    const CDtc_ColorList* d = m_pDetector;
    map->insert(QStringLiteral("Shape"), PluginKit::intText(m_nShape));
    writeColorKeys(*map);
    map->insert(QStringLiteral("NumOfColorRows"), QString::number(d->m_nNumColors));
    for (int r = 0; r < d->m_nNumColors; ++r) {
        // All four values are written, even for channels that are switched off, so a later change
        // of channels finds them. Row 2, channel 0 gets the key ColorValue_2_Channel_0.
        for (int c = 0; c < 4; ++c)
            map->insert(QStringLiteral("ColorValue_%1_Channel_%2").arg(r).arg(c),
                        PluginKit::realText(d->m_ppfColorTable[r][c]));
        if (m_ColorNames.contains(r))
            map->insert(QStringLiteral("ColorName_%1").arg(r), m_ColorNames.value(r));
    }
    listParams().writeMap(*map, *this);
    PluginKit::writeTeachPose(*map, d->m_TeachPose);
    return 0;
}

bool CColorListDetectorInfo::checkMap(const QMap<QString, QString>& map, QString* why)
{
    using namespace CMapValue;
    static const QList<Rule> rules =
        colourRules() + listParams().rules() + QList<Rule>{intRule(QStringLiteral("NumOfColorRows"), 0, kMaxColors)};
    // The row count has to pass first, because the second step creates four rules per row: a count
    // of 3 gives 12, and the limit of 1000 caps it at 4000.
    if (!checkRules(map, rules, why))
        return false;
    // the colours of the rows the map declares
    QList<Rule> colours;
    // A missing count reads as 0, so no colour rules are added.
    const int rows = map.value(QStringLiteral("NumOfColorRows")).toInt();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 4; ++c)
            colours << realRule(QStringLiteral("ColorValue_%1_Channel_%2").arg(r).arg(c), -kMaxColourValue, kMaxColourValue);
    return checkRules(map, colours, why);
}

int CColorListDetectorInfo::setData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    // Checked before the first field is written, so a refused map leaves the detector as it was;
    // -1 tells this apart from the 0 for success or a null map.
    if (!mapAccepted(*map))
        return -1;
    CDtc_ColorList* d = m_pDetector;
    m_strName = map->value(QStringLiteral("name"));
    const int shape = map->contains(QStringLiteral("Shape")) ? PluginKit::readInt(*map, QStringLiteral("Shape")) : 0;
    // Values outside 0..2 fall back to 0, as does a missing key; a 7, for instance, is stored as
    // 0.
    m_nShape = shape >= 0 && shape <= 2 ? shape : 0;
    readColorKeys(*map);
    listParams().readMap(*map, *this);
    const int rows = PluginKit::readInt(*map, QStringLiteral("NumOfColorRows"));
    m_ColorNames.clear();
    if (!resizeTable(rows)) {
        CLogger::logMessage(QStringLiteral("Color list: %1 colour rows refused, kept %2").arg(rows).arg(d->m_nNumColors),
                            QStringLiteral("LOG_EXCEPTION"));
    }
    // Runs over the rows the table really has, not the number asked for, so the loop stays inside
    // the table after a refused count. A colour key that is missing leaves that channel's present
    // value in place.
    for (int r = 0; r < d->m_nNumColors; ++r) {
        float colour[4];
        for (int c = 0; c < 4; ++c)
            colour[c] = float(PluginKit::readRealKeeping(*map, QStringLiteral("ColorValue_%1_Channel_%2").arg(r).arg(c),
                                                         d->m_ppfColorTable[r][c]));
        d->SetColor(r, colour);
        // A key that is present but empty still counts as a name; the default is for a missing
        // key.
        const QString key = QStringLiteral("ColorName_%1").arg(r);
        m_ColorNames.insert(r, map->contains(key) ? map->value(key) : defaultColorName(r));
    }
    PluginKit::readTeachPose(*map, d->m_TeachPose);
    return 0;
}

// --- parameter block ---------------------------------------------------------------------------

int CColorListDetectorInfo::getData(QByteArray& data, int position)
{
    // A negative position means append to what is already there.
    if (position < 0)
        position = data.size();
    const CDtc_ColorList* d = m_pDetector;
    int pos = writeBlockStart(data, position);
    CTarrow::intTo4Byte(d->m_nNumColors, data, pos);
    pos += 4;
    for (int r = 0; r < d->m_nNumColors; ++r)
        for (int c = 0; c < 4; ++c) {
            // Each row takes 16 bytes, four floats with inactive channels included.
            CTarrow::floatTo4Byte(d->m_ppfColorTable[r][c], data, pos);
            pos += 4;
        }
    for (int r = 0; r < d->m_nNumColors; ++r) {
        // The length counts Latin-1 bytes, so it is taken after the conversion. A row without a
        // name gives length 0 and no bytes. Characters outside Latin-1 do not survive.
        const QByteArray name = m_ColorNames.value(r).toLatin1();
        CTarrow::intTo4Byte(name.size(), data, pos);
        pos += 4;
        if (data.size() < pos)
            data.resize(pos);
        data.insert(pos, name);
        pos += name.size();
    }
    // Parameters, pose and name follow in the order in which setData reads them back.
    pos = listParams().writeBlock(data, pos, *this);
    pos = PluginKit::writeTeachPose(data, pos, d->m_TeachPose);
    return PluginKit::writeName(data, pos, m_strName);
}

int CColorListDetectorInfo::setData(QByteArray data, int position)
{
    // From here to the refusal test everything goes into locals; the members keep their old values
    // until the whole block has been read.
    PluginKit::CByteCursor reader(data, position);
    unsigned char active = 0, model = 0, mask = 0;
    PluginKit::CScratchOverlay regions;
    qint32 count = 0;
    QVector<float> colours;
    QMap<int, QString> names;
    std::vector<double> fields;
    CTransformation pose;
    QString name;
    bool countOk = true;
    if (readBlockStart(reader, data, active, model, mask, regions)) {
        // A row needs 16 bytes, so a count of 3 requires 48 bytes behind the cursor. The 64-bit
        // arithmetic keeps the product from overflowing.
        reader.int4(count);
        // the rows must be there before anything is allocated for them
        countOk = count >= 0 && count <= kMaxColors && reader.ok() &&
                  qint64(count) * 16 <= qint64(data.size()) - reader.pos();
        if (countOk) {
            colours.resize(count * 4);
            for (float& v : colours)
                reader.float4(v);
            for (int r = 0; r < count && reader.ok(); ++r) {
                qint32 length = 0;
                reader.int4(length);
                // The length is compared with the bytes left instead of being added to the
                // position, so a huge value cannot overflow the sum.
                if (!reader.ok() || length < 0 || length > data.size() - reader.pos()) {
                    countOk = false;
                    break;
                }
                names.insert(r, QString::fromLatin1(data.constData() + reader.pos(), length));
                reader.skip(length);
            }
        }
        // Also runs after the rows were refused; the test below then discards what was read.
        fields = listParams().readBlock(reader);
        reader.teachPose(pose);
        reader.name(name);
    }
    if (!reader.ok() || !countOk || model > COLOR_CMYK) {
        CLogger::logMessage(QStringLiteral("Color list: parameter block at position %1 refused (%2 bytes)")
                                .arg(position)
                                .arg(data.size()),
                            QStringLiteral("LOG_EXCEPTION"));
        // Moves the caller to the end of the data, as setResultData does for an unreadable record.
        return data.size();
    }
    const int end = reader.pos();
    CDtc_ColorList* d = m_pDetector;
    m_ucActive = active;
    d->m_eColorModel = static_cast<TColor>(model);
    ZKFormat::channelFlags(mask, d->m_abChannelActive);
    modifyResultInfo(2, false);
    d->ClearColors();
    m_ColorNames.clear();
    // The result can be ignored here because count has already been checked against 0..kMaxColors.
    resizeTable(count);
    // Four floats per row, so row 2 starts at element 8.
    for (int r = 0; r < count; ++r)
        d->SetColor(r, colours.constData() + r * 4);
    // A row with an empty name gets no map entry; getData writes length 0 for it again, so the
    // block keeps its form.
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (!it.value().isEmpty())
            m_ColorNames.insert(it.key(), it.value());
    listParams().applyBlock(*this, fields);
    d->m_TeachPose = pose;
    setName(name);
    // The region data starts after three single bytes: active flag, colour model and channel mask.
    adoptRegions(data, position + 3, regions);
    m_nBlockSize = end - position;
    return end;
}
