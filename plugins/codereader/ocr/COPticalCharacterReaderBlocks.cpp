// Parameter block and parameter map of the OCR instance; both carry the font file.

#include "COPticalCharacterReaderInfo.h"

#include "COpticalCharacterImageWidgetOverlay.h"

#include <CColorSpecific.h>
#include <CLogger.h>
#include <CRoiUI.h>
#include <CTarrow.h>
#include <Dtc_Ocr2.h>

#include <QFileInfo>

#include <algorithm>

using namespace XWFormat;

namespace {

constexpr char kDefaultQualityChar = '*';

QByteArray textBytes(const char* member) { return member ? QByteArray(member) : QByteArray(); }

QString fileNameOf(const char* path) { return QFileInfo(QString::fromLocal8Bit(textBytes(path))).fileName(); }

// Text setters take null for an empty value.
void setText(CDtc_Ocr2* d, int (CDtc_Ocr2::*setter)(const char*), const QByteArray& bytes)
{
    (d->*setter)(bytes.isEmpty() ? nullptr : bytes.constData());
}

} // namespace

int COPticalCharacterReaderInfo::getData(QByteArray& data, int position)
{
    if (position < 0)
        position = data.size();
    const CDtc_Ocr2* d = reader();
    int p = putByte(data, position, m_ucActive);
    p = putByte(data, p, static_cast<unsigned char>(d->m_eColor));
    p = putByte(data, p, static_cast<unsigned char>(d->m_eChannel));
    p = putFloat(data, p, static_cast<float>(d->m_dResultMin));
    p = putByte(data, p, static_cast<unsigned char>(d->m_eSegmentation));
    p = putInt(data, p, d->m_lCharHeight);
    p = putInt(data, p, d->m_lCharWidth);
    p = putByte(data, p, static_cast<unsigned char>(d->m_lPolarity));
    p = putByte(data, p, d->m_bThresholdAutoActive);
    p = putFloat(data, p, d->m_fThresholdFactor);
    p = putByte(data, p, d->m_ucThresholdMin);
    p = putByte(data, p, d->m_ucThresholdMax);
    p = putByte(data, p, d->m_bHeightSelectActive);
    p = putFloat(data, p, d->m_fHeightSelectFactorMin);
    p = putFloat(data, p, d->m_fHeightSelectFactorMax);
    p = putByte(data, p, d->m_bWidthSelectActive);
    p = putFloat(data, p, d->m_fWidthSelectFactorMin);
    p = putFloat(data, p, d->m_fWidthSelectFactorMax);
    p = putByte(data, p, d->m_bAreaSelectActive);
    p = putFloat(data, p, d->m_fAreaSelectFactorMin);
    p = putFloat(data, p, d->m_fAreaSelectFactorMax);
    p = putByte(data, p, d->m_bNoBorderCharActive);
    p = putByte(data, p, d->m_bMorphologyActive);
    p = putInt(data, p, d->m_lMorphologySize);
    p = putByte(data, p, d->m_bPartitioningActive);
    p = putByte(data, p, d->m_bIntersectionActive);
    p = putInt(data, p, d->m_lTextModelCharHeight);
    p = putInt(data, p, d->m_lTextModelCharWidth);
    p = putFloat(data, p, d->m_fStrokeWidth);
    p = putFloat(data, p, d->m_fBaseLineTolerance);
    p = putByte(data, p, static_cast<unsigned char>(d->m_lTextModelPolarity));
    p = putByte(data, p, d->m_bUpperCaseOnly);
    p = putByte(data, p, d->m_bIsDotPrint);
    p = putByte(data, p, d->m_bIsImprinted);
    p = putByte(data, p, d->m_bEliminateHorizontalLines);
    p = putInt(data, p, d->m_lMaxLineNum);
    p = putByte(data, p, d->m_bReturnInterpunctations);
    p = putByte(data, p, d->m_bReturnSeparators);
    p = putByte(data, p, d->m_bAddFragments);
    const QByteArray structure = textBytes(d->m_pszTextLineStructure);
    p = putInt(data, p, structure.size());
    p = putBytes(data, p, structure);
    p = putByte(data, p, d->m_bPersistance);
    p = putByte(data, p, static_cast<unsigned char>(d->m_eTextOrientation));
    p = putByte(data, p, d->m_bCompareString);
    p = putInt(data, p, d->m_lMaxLengthDecodedString);
    const QByteArray reference = textBytes(d->m_pszReferenceString);
    p = putInt(data, p, reference.size());
    p = putBytes(data, p, reference);
    p = putInt(data, p, d->m_lNumAlternatives);
    p = putInt(data, p, d->m_lNumCorrections);
    p = putByte(data, p, static_cast<unsigned char>(d->m_lFontIndex));
    p = putInt(data, p, m_baFontFileContent.size());
    p = putBytes(data, p, m_baFontFileContent);
    const QByteArray font = fileNameOf(d->m_pszFontFileName).toLocal8Bit();
    p = putInt(data, p, font.size());
    p = putBytes(data, p, font);
    if (m_pImageWidgetOverlay)
        p = m_pImageWidgetOverlay->getData(data, p);
    else
        p = putByte(data, p, 0);
    p = putFloat(data, p, static_cast<float>(d->m_TeachPose.m_dCol));
    p = putFloat(data, p, static_cast<float>(d->m_TeachPose.m_dRow));
    p = putFloat(data, p, static_cast<float>(d->m_TeachPose.m_dAngle));
    p = putByte(data, p, d->m_bQualityVerificationActive);
    p = putFloat(data, p, static_cast<float>(d->m_dQualityThresholdMin));
    p = putByte(data, p, d->m_bQualityDefaultCharActive);
    p = putByte(data, p, static_cast<unsigned char>(d->m_cQualityDefaultChar));
    return putName(data, p, m_strName);
}

namespace {

// The fields of a parameter block, read and checked before any is used.
struct BlockValues {
    unsigned char active, color, channel, segmentation, polarity, autoOn, tMin, tMax, heightOn, widthOn, areaOn,
        noBorder, morphology, partitioning, intersection, tmPolarity, upper, dot, imprinted, eliminate, interp,
        separators, fragments, persistance, orientation, compare, fontIndex, qualityOn, defaultOn, defaultChar;
    float resultMin, factor, hMin, hMax, wMin, wMax, aMin, aMax, stroke, baseLine, qualityMin, col, row, angle;
    int charHeight, charWidth, morphologySize, tmHeight, tmWidth, maxLines, maxLength, alternatives, corrections;
    QByteArray structure, reference, font, fontName, name;
};

// Reads every field; the cursor tells whether the block was whole.
void readBlock(CByteCursor& in, BlockValues* v, int* regionStart)
{
    v->active = in.byte();
    v->color = in.byte();
    v->channel = in.byte();
    v->resultMin = in.float4();
    v->segmentation = in.byte();
    v->charHeight = in.int4();
    v->charWidth = in.int4();
    v->polarity = in.byte();
    v->autoOn = in.byte();
    v->factor = in.float4();
    v->tMin = in.byte();
    v->tMax = in.byte();
    v->heightOn = in.byte();
    v->hMin = in.float4();
    v->hMax = in.float4();
    v->widthOn = in.byte();
    v->wMin = in.float4();
    v->wMax = in.float4();
    v->areaOn = in.byte();
    v->aMin = in.float4();
    v->aMax = in.float4();
    v->noBorder = in.byte();
    v->morphology = in.byte();
    v->morphologySize = in.int4();
    v->partitioning = in.byte();
    v->intersection = in.byte();
    v->tmHeight = in.int4();
    v->tmWidth = in.int4();
    v->stroke = in.float4();
    v->baseLine = in.float4();
    v->tmPolarity = in.byte();
    v->upper = in.byte();
    v->dot = in.byte();
    v->imprinted = in.byte();
    v->eliminate = in.byte();
    v->maxLines = in.int4();
    v->interp = in.byte();
    v->separators = in.byte();
    v->fragments = in.byte();
    v->structure = in.bytes(in.int4());
    v->persistance = in.byte();
    v->orientation = in.byte();
    v->compare = in.byte();
    v->maxLength = in.int4();
    v->reference = in.bytes(in.int4());
    v->alternatives = in.int4();
    v->corrections = in.int4();
    v->fontIndex = in.byte();
    v->font = in.bytes(in.int4());
    v->fontName = in.bytes(in.int4());
    *regionStart = in.pos();
    CCodeReaderImageWidgetOverlay scratch;
    readRegions(in, scratch);
    v->col = in.float4();
    v->row = in.float4();
    v->angle = in.float4();
    v->qualityOn = in.byte();
    v->qualityMin = in.float4();
    v->defaultOn = in.byte();
    v->defaultChar = in.byte();
    v->name = in.bytes(in.byte());
}

// Segmentation by thresholding, the image channel and the text model's character size.
void applySegmentation(CDtc_Ocr2* d, const BlockValues& v)
{
    d->m_eColor = static_cast<TColor>(v.color);
    d->m_eChannel = static_cast<TChannel>(v.channel);
    d->m_dResultMin = v.resultMin;
    d->m_eSegmentation = v.segmentation;
    d->m_lCharHeight = v.charHeight;
    d->m_lCharWidth = v.charWidth;
    d->m_lPolarity = v.polarity;
    d->m_bThresholdAutoActive = v.autoOn != 0;
    d->m_fThresholdFactor = v.factor;
    d->m_ucThresholdMin = v.tMin;
    d->m_ucThresholdMax = v.tMax;
    d->m_bHeightSelectActive = v.heightOn != 0;
    d->m_fHeightSelectFactorMin = v.hMin;
    d->m_fHeightSelectFactorMax = v.hMax;
    d->m_bWidthSelectActive = v.widthOn != 0;
    d->m_fWidthSelectFactorMin = v.wMin;
    d->m_fWidthSelectFactorMax = v.wMax;
    d->m_bAreaSelectActive = v.areaOn != 0;
    d->m_fAreaSelectFactorMin = v.aMin;
    d->m_fAreaSelectFactorMax = v.aMax;
    d->m_bNoBorderCharActive = v.noBorder != 0;
    d->m_bMorphologyActive = v.morphology != 0;
    d->m_lMorphologySize = v.morphologySize;
    d->m_bPartitioningActive = v.partitioning != 0;
    d->m_bIntersectionActive = v.intersection != 0;
    d->m_lTextModelCharHeight = v.tmHeight;
    d->m_lTextModelCharWidth = v.tmWidth;
}

// The rest of the text model, the orientation, the comparison and the classification.
void applyTextModel(CDtc_Ocr2* d, const BlockValues& v)
{
    d->m_fStrokeWidth = v.stroke;
    d->m_fBaseLineTolerance = v.baseLine;
    d->m_lTextModelPolarity = v.tmPolarity;
    d->m_bUpperCaseOnly = v.upper != 0;
    d->m_bIsDotPrint = v.dot != 0;
    d->m_bIsImprinted = v.imprinted != 0;
    d->m_bEliminateHorizontalLines = v.eliminate != 0;
    d->m_lMaxLineNum = v.maxLines;
    d->m_bReturnInterpunctations = v.interp != 0;
    d->m_bReturnSeparators = v.separators != 0;
    d->m_bAddFragments = v.fragments != 0;
    setText(d, &CDtc_Ocr2::SetTextLineStructure, v.structure);
    d->m_bPersistance = v.persistance != 0;
    d->m_eTextOrientation = v.orientation;
    d->m_bCompareString = v.compare != 0;
    d->m_lMaxLengthDecodedString = v.maxLength;
    setText(d, &CDtc_Ocr2::SetReferenceString, v.reference);
    d->m_lNumAlternatives = v.alternatives;
    d->m_lNumCorrections = v.corrections;
    d->m_lFontIndex = v.fontIndex;
}

// The teach pose and the quality check.
void applyPoseAndQuality(CDtc_Ocr2* d, const BlockValues& v)
{
    d->m_TeachPose.m_dCol = v.col;
    d->m_TeachPose.m_dRow = v.row;
    d->m_TeachPose.SetAngle(v.angle);
    d->m_bQualityVerificationActive = v.qualityOn != 0;
    d->m_dQualityThresholdMin = v.qualityMin;
    d->m_bQualityDefaultCharActive = v.defaultOn != 0;
    d->m_cQualityDefaultChar = v.defaultChar ? static_cast<char>(v.defaultChar) : kDefaultQualityChar;
}

} // namespace

int COPticalCharacterReaderInfo::setData(QByteArray data, int position)
{
    CByteCursor in(data, position);
    // Everything is read and checked first; a short or malformed block changes nothing.
    BlockValues v{};
    int regionStart = 0;
    readBlock(in, &v, &regionStart);
    if (!in.ok()) {
        CLogger::logMessage(QStringLiteral("OCR: parameter block at position %1 refused (%2 bytes)")
                                .arg(position)
                                .arg(data.size()),
                            QStringLiteral("LOG_EXCEPTION"));
        return data.size();
    }
    CDtc_Ocr2* d = reader();
    m_ucActive = v.active;
    applySegmentation(d, v);
    if (d->m_eSegmentation == OCR_SEGMENTATION_THRESHOLDING)
        resizeCharacterBox(d->m_lCharWidth, d->m_lCharHeight);
    else
        resizeCharacterBox(d->m_lTextModelCharWidth, d->m_lTextModelCharHeight);
    applyTextModel(d, v);
    m_baFontFileContent = v.font;
    d->SetFontFileName(v.fontName.constData());
    restoreFontFile();
    if (m_pImageWidgetOverlay) {
        m_pImageWidgetOverlay->setData(data, regionStart);
        if (d->m_eTextOrientation == OCR_ORIENTATION_HORIZONTAL_IN_ROI && m_pImageWidgetOverlay->roiAt(0))
            rotateCharacterBox(m_pImageWidgetOverlay->roiAt(0)->angle());
    }
    applyPoseAndQuality(d, v);
    setName(CTarrow::fromLatin1(v.name));
    m_bRoisInitialized = false;
    applyOverlayRois();
    m_nBlockSize = in.pos() - position;
    return in.pos();
}

int COPticalCharacterReaderInfo::getData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    const CDtc_Ocr2* d = reader();
    auto num = [](long long x) { return QString::number(x); };
    auto real = [](double x) { return QString::number(x, 'g', 6); };
    QMap<QString, QString>& m = *map;
    m.insert(QStringLiteral("name"), m_strName);
    m.insert(QStringLiteral("Segmentation_Type"), num(d->m_eSegmentation));
    m.insert(QStringLiteral("Character_height_Thresholding"), num(d->m_lCharHeight));
    m.insert(QStringLiteral("Character_width_Thresholding"), num(d->m_lCharWidth));
    m.insert(QStringLiteral("Polarity_Thresholding"), num(d->m_lPolarity));
    m.insert(QStringLiteral("Threshold_Auto_Active_Thresholding"), num(d->m_bThresholdAutoActive));
    m.insert(QStringLiteral("Threshold_Auto_Active_Value_Thresholding"), real(d->m_fThresholdFactor));
    m.insert(QStringLiteral("Threshold_Min_Thresholding"), num(d->m_ucThresholdMin));
    m.insert(QStringLiteral("Threshold_Max_Thresholding"), num(d->m_ucThresholdMax));
    m.insert(QStringLiteral("Height_Select_Active_Thresholding"), num(d->m_bHeightSelectActive));
    m.insert(QStringLiteral("Height_Select_Factor_Min_Thresholding"), real(d->m_fHeightSelectFactorMin));
    m.insert(QStringLiteral("Height_Select_Factor_Max_Thresholding"), real(d->m_fHeightSelectFactorMax));
    m.insert(QStringLiteral("Width_Select_Active_Thresholding"), num(d->m_bWidthSelectActive));
    m.insert(QStringLiteral("Width_Select_Factor_Min_Thresholding"), real(d->m_fWidthSelectFactorMin));
    m.insert(QStringLiteral("Width_Select_Factor_Max_Thresholding"), real(d->m_fWidthSelectFactorMax));
    m.insert(QStringLiteral("Area_Select_Active_Thresholding"), num(d->m_bAreaSelectActive));
    m.insert(QStringLiteral("Area_Select_Factor_Min_Thresholding"), real(d->m_fAreaSelectFactorMin));
    m.insert(QStringLiteral("Area_Select_Factor_Max_Thresholding"), real(d->m_fAreaSelectFactorMax));
    m.insert(QStringLiteral("No_Border_Thresholding"), num(d->m_bNoBorderCharActive));
    m.insert(QStringLiteral("Morphology_Active_Thresholding"), num(d->m_bMorphologyActive));
    m.insert(QStringLiteral("Morphology Size_Thresholding"), num(d->m_lMorphologySize));
    m.insert(QStringLiteral("Partioning Active_Thresholding"), num(d->m_bPartitioningActive));
    m.insert(QStringLiteral("Intersection_Active_Thresholding"), num(d->m_bIntersectionActive));
    m.insert(QStringLiteral("Character_height_HalconTextModel"), num(d->m_lTextModelCharHeight));
    m.insert(QStringLiteral("Character_width_HalconTextModel"), num(d->m_lTextModelCharWidth));
    m.insert(QStringLiteral("Stroke_width"), real(d->m_fStrokeWidth));
    m.insert(QStringLiteral("Font_file_name"), fileNameOf(d->m_pszFontFileName));
    // The font's bytes as base64: a binary file does not survive an 8-bit text encoding.
    m.insert(QStringLiteral("Font_file_content"), QString::fromLatin1(m_baFontFileContent.toBase64()));
    m.insert(QStringLiteral("Font_file_index"), num(d->m_lFontIndex));
    m.insert(QStringLiteral("Maxline_number_HalconTextModel"), num(d->m_lMaxLineNum));
    m.insert(QStringLiteral("Polarity_HalconTextModel"), num(d->m_lTextModelPolarity));
    m.insert(QStringLiteral("Uppercase_HalconTextModel"), num(d->m_bUpperCaseOnly));
    m.insert(QStringLiteral("IsDotPrint_HalconTextModel"), num(d->m_bIsDotPrint));
    m.insert(QStringLiteral("Eliminate_horizontal_lines_HalconTextModel"), num(d->m_bEliminateHorizontalLines));
    m.insert(QStringLiteral("Add_Fragments_HalconTextModel"), num(d->m_bAddFragments));
    m.insert(QStringLiteral("IsImprinted_HalconTextModel"), num(d->m_bIsImprinted));
    m.insert(QStringLiteral("Return_interpunctuation_HalconTextModel"), num(d->m_bReturnInterpunctations));
    m.insert(QStringLiteral("Return_seperators_HalconTextModel"), num(d->m_bReturnSeparators));
    m.insert(QStringLiteral("TextLineStructure_HalconTextModel"),
             d->m_pszTextLineStructure && *d->m_pszTextLineStructure ? QString::fromLatin1(d->m_pszTextLineStructure)
                                                                      : QString());
    m.insert(QStringLiteral("BaseLineTolerance_HalconTextModel"), real(d->m_fBaseLineTolerance));
    m.insert(QStringLiteral("Text_Orientation"), num(d->m_eTextOrientation));
    m.insert(QStringLiteral("String_comp_active"), num(d->m_bCompareString));
    m.insert(QStringLiteral("MaxLengthDecodedString"), num(d->m_lMaxLengthDecodedString));
    m.insert(QStringLiteral("Reference_string"), QString::fromLatin1(textBytes(d->m_pszReferenceString)));
    m.insert(QStringLiteral("Alternatives"), num(d->m_lNumAlternatives));
    m.insert(QStringLiteral("Corrections"), num(d->m_lNumCorrections));
    m.insert(QStringLiteral("Reference_String_Threshold_Min"), real(d->m_dResultMin));
    m.insert(QStringLiteral("Channel_single"), CColorSpecific::getChannelString(d->m_eChannel, false));
    m.insert(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaCol"), real(d->m_TeachPose.m_dCol));
    m.insert(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaRow"), real(d->m_TeachPose.m_dRow));
    m.insert(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaAngle"), real(d->m_TeachPose.m_dAngle));
    m.insert(QStringLiteral("Quality_Verification_Active"), num(d->m_bQualityVerificationActive));
    m.insert(QStringLiteral("Quality_Threshold_Min"), real(d->m_dQualityThresholdMin));
    m.insert(QStringLiteral("Quality_Default_Character_Active"), num(d->m_bQualityDefaultCharActive));
    m.insert(QStringLiteral("Quality_Default_Character"), QString(QLatin1Char(d->m_cQualityDefaultChar)));
    return 0;
}

bool COPticalCharacterReaderInfo::checkMap(const QMap<QString, QString>& map, QString* why)
{
    using namespace CMapValue;
    static const QList<Rule> rules = [] {
        // Character boxes and morphology in pixels (the box and the kernel are
        // built at that size), selection factors in percent of the box, the
        // base-line tolerance as a fraction of the character height.
        constexpr int kMaxCharacterSize = 1000;
        QList<Rule> r = commonRules();
        r << intRule(QStringLiteral("Segmentation_Type"), OCR_SEGMENTATION_THRESHOLDING, OCR_SEGMENTATION_TEXT_MODEL)
          << intRule(QStringLiteral("Character_height_Thresholding"), 1, kMaxCharacterSize)
          << intRule(QStringLiteral("Character_width_Thresholding"), 1, kMaxCharacterSize)
          << intRule(QStringLiteral("Polarity_Thresholding"), 0, 2)
          << flagRule(QStringLiteral("Threshold_Auto_Active_Thresholding"))
          << realRule(QStringLiteral("Threshold_Auto_Active_Value_Thresholding"), -100, 100)
          << intRule(QStringLiteral("Threshold_Min_Thresholding"), 0, 255)
          << intRule(QStringLiteral("Threshold_Max_Thresholding"), 0, 255);
        for (const char* select : {"Height", "Width", "Area"}) {
            const QString s = QString::fromLatin1(select);
            r << flagRule(s + QStringLiteral("_Select_Active_Thresholding"))
              << realRule(s + QStringLiteral("_Select_Factor_Min_Thresholding"), 0, 1000)
              << realRule(s + QStringLiteral("_Select_Factor_Max_Thresholding"), 0, 1000);
        }
        r << flagRule(QStringLiteral("No_Border_Thresholding")) << flagRule(QStringLiteral("Morphology_Active_Thresholding"))
          << intRule(QStringLiteral("Morphology Size_Thresholding"), 0, 100)
          << flagRule(QStringLiteral("Partioning Active_Thresholding"))
          << flagRule(QStringLiteral("Intersection_Active_Thresholding"))
          << realRule(QStringLiteral("Stroke_width"), 0, 100);
        // the text-model keys in both spellings
        for (const char* suffix : {"_HalconTextModel", ""}) {
            const QString s = QString::fromLatin1(suffix);
            r << intRule(QStringLiteral("Character_height") + s, 1, kMaxCharacterSize)
              << intRule(QStringLiteral("Character_width") + s, 1, kMaxCharacterSize)
              << intRule(QStringLiteral("Maxline_number") + s, 0, 100) << intRule(QStringLiteral("Polarity") + s, 0, 1)
              << realRule(QStringLiteral("BaseLineTolerance") + s, 0, 1);
            for (const char* flag : {"Uppercase", "IsDotPrint", "Eliminate_horizontal_lines", "Add_Fragments", "IsImprinted",
                                     "Return_interpunctuation", "Return_seperators"})
                r << flagRule(QString::fromLatin1(flag) + s);
        }
        r << intRule(QStringLiteral("Text_Orientation"), OCR_ORIENTATION_HORIZONTAL_IN_IMAGE, OCR_ORIENTATION_ANY)
          << intRule(QStringLiteral("MaxLengthDecodedString"), 0, OCR_MAX_STRING_LENGTH)
          << flagRule(QStringLiteral("String_comp_active")) << intRule(QStringLiteral("Font_file_index"), 0, 29)
          << intRule(QStringLiteral("Alternatives"), 0, 100) << intRule(QStringLiteral("Corrections"), 0, 100)
          << realRule(QStringLiteral("Reference_String_Threshold_Min"), 0, 100)
          << flagRule(QStringLiteral("Quality_Verification_Active")) << realRule(QStringLiteral("Quality_Threshold_Min"), 0, 100)
          << flagRule(QStringLiteral("Quality_Default_Character_Active"));
        return r;
    }();
    return checkRules(map, rules, why);
}

namespace {

// Typed reads of a parameter map; a member keeps its value when its key is absent.
class MapReader
{
public:
    explicit MapReader(const QMap<QString, QString>& map) : m_map(map) {}
    bool has(const char* k) const { return m_map.contains(QLatin1String(k)); }
    QString text(const char* k) const { return m_map.value(QLatin1String(k)); }
    void readInt(const char* k, int& member) const
    {
        if (has(k)) member = text(k).toInt();
    }
    void readFlag(const char* k, bool& member) const
    {
        if (has(k)) member = text(k).toInt() != 0;
    }
    void readFloat(const char* k, float& member) const
    {
        if (has(k)) member = text(k).toFloat();
    }
    void readByte(const char* k, unsigned char& member) const
    {
        if (has(k)) member = static_cast<unsigned char>(text(k).toInt());
    }

private:
    const QMap<QString, QString>& m_map;
};

// The keys of segmentation by threshold.
void readThresholdingKeys(const MapReader& r, CDtc_Ocr2* d)
{
    r.readInt("Segmentation_Type", d->m_eSegmentation);
    r.readInt("Character_height_Thresholding", d->m_lCharHeight);
    r.readInt("Character_width_Thresholding", d->m_lCharWidth);
    r.readInt("Polarity_Thresholding", d->m_lPolarity);
    r.readFlag("Threshold_Auto_Active_Thresholding", d->m_bThresholdAutoActive);
    r.readFloat("Threshold_Auto_Active_Value_Thresholding", d->m_fThresholdFactor);
    r.readByte("Threshold_Min_Thresholding", d->m_ucThresholdMin);
    r.readByte("Threshold_Max_Thresholding", d->m_ucThresholdMax);
    r.readFlag("Height_Select_Active_Thresholding", d->m_bHeightSelectActive);
    r.readFloat("Height_Select_Factor_Min_Thresholding", d->m_fHeightSelectFactorMin);
    r.readFloat("Height_Select_Factor_Max_Thresholding", d->m_fHeightSelectFactorMax);
    r.readFlag("Width_Select_Active_Thresholding", d->m_bWidthSelectActive);
    r.readFloat("Width_Select_Factor_Min_Thresholding", d->m_fWidthSelectFactorMin);
    r.readFloat("Width_Select_Factor_Max_Thresholding", d->m_fWidthSelectFactorMax);
    r.readFlag("Area_Select_Active_Thresholding", d->m_bAreaSelectActive);
    r.readFloat("Area_Select_Factor_Min_Thresholding", d->m_fAreaSelectFactorMin);
    r.readFloat("Area_Select_Factor_Max_Thresholding", d->m_fAreaSelectFactorMax);
    r.readFlag("No_Border_Thresholding", d->m_bNoBorderCharActive);
    r.readFlag("Morphology_Active_Thresholding", d->m_bMorphologyActive);
    r.readInt("Morphology Size_Thresholding", d->m_lMorphologySize);
    r.readFlag("Partioning Active_Thresholding", d->m_bPartitioningActive);
    r.readFlag("Intersection_Active_Thresholding", d->m_bIntersectionActive);
}

// The text-model keys; true when the map holds the short key set.
bool readTextModelKeys(const MapReader& r, CDtc_Ocr2* d)
{
    // A map may hold the short text-model key set instead.
    const bool shortKeys = r.has("Character_height");
    auto key = [shortKeys](const char* longKey, const char* shortKey) { return shortKeys ? shortKey : longKey; };
    r.readInt(key("Character_height_HalconTextModel", "Character_height"), d->m_lTextModelCharHeight);
    r.readInt(key("Character_width_HalconTextModel", "Character_width"), d->m_lTextModelCharWidth);
    r.readFloat("Stroke_width", d->m_fStrokeWidth);
    r.readInt(key("Maxline_number_HalconTextModel", "Maxline_number"), d->m_lMaxLineNum);
    r.readInt(key("Polarity_HalconTextModel", "Polarity"), d->m_lTextModelPolarity);
    r.readFlag(key("Uppercase_HalconTextModel", "Uppercase"), d->m_bUpperCaseOnly);
    r.readFlag(key("IsDotPrint_HalconTextModel", "IsDotPrint"), d->m_bIsDotPrint);
    r.readFlag(key("Eliminate_horizontal_lines_HalconTextModel", "Eliminate_horizontal_lines"), d->m_bEliminateHorizontalLines);
    r.readFlag(key("Add_Fragments_HalconTextModel", "Add_Fragments"), d->m_bAddFragments);
    r.readFlag(key("IsImprinted_HalconTextModel", "IsImprinted"), d->m_bIsImprinted);
    r.readFlag(key("Return_interpunctuation_HalconTextModel", "Return_interpunctuation"), d->m_bReturnInterpunctations);
    r.readFlag(key("Return_seperators_HalconTextModel", "Return_seperators"), d->m_bReturnSeparators);
    r.readFloat(key("BaseLineTolerance_HalconTextModel", "BaseLineTolerance"), d->m_fBaseLineTolerance);
    return shortKeys;
}

} // namespace

int COPticalCharacterReaderInfo::setData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    if (!mapAccepted(*map))
        return -1;
    CDtc_Ocr2* d = reader();
    const MapReader r(*map);
    setName(r.text("name"));
    readThresholdingKeys(r, d);
    const bool shortKeys = readTextModelKeys(r, d);
    const char* structureKey = shortKeys ? "TextLineStructure" : "TextLineStructure_HalconTextModel";
    if (r.has(structureKey))
        setText(d, &CDtc_Ocr2::SetTextLineStructure, r.text(structureKey).toLatin1());
    if (d->m_eSegmentation == OCR_SEGMENTATION_THRESHOLDING)
        resizeCharacterBox(d->m_lCharWidth, d->m_lCharHeight);
    else
        resizeCharacterBox(d->m_lTextModelCharWidth, d->m_lTextModelCharHeight);
    r.readInt("Text_Orientation", d->m_eTextOrientation);
    r.readInt("MaxLengthDecodedString", d->m_lMaxLengthDecodedString);
    r.readFlag("String_comp_active", d->m_bCompareString);
    r.readInt("Font_file_index", d->m_lFontIndex);
    if (r.has("Font_file_name"))
        d->SetFontFileName(r.text("Font_file_name").toLocal8Bit().constData());
    m_baFontFileContent = QByteArray::fromBase64(r.text("Font_file_content").toLatin1());
    restoreFontFile();
    if (r.has("Reference_string"))
        setText(d, &CDtc_Ocr2::SetReferenceString, r.text("Reference_string").toLatin1());
    r.readInt("Alternatives", d->m_lNumAlternatives);
    r.readInt("Corrections", d->m_lNumCorrections);
    // A fractional similarity stays fractional: read as a whole number, 62.5
    // would become 0 and every comparison would pass.
    if (r.has("Reference_String_Threshold_Min"))
        d->m_dResultMin = r.text("Reference_String_Threshold_Min").toFloat();
    r.readFlag("Quality_Verification_Active", d->m_bQualityVerificationActive);
    if (r.has("Quality_Threshold_Min"))
        d->m_dQualityThresholdMin = r.text("Quality_Threshold_Min").toFloat();
    r.readFlag("Quality_Default_Character_Active", d->m_bQualityDefaultCharActive);
    const QByteArray defaultChar = r.text("Quality_Default_Character").toLatin1();
    // A NUL would end the decoded text early: the replacement stays printable.
    d->m_cQualityDefaultChar = defaultChar.isEmpty() || defaultChar.at(0) == '\0' ? kDefaultQualityChar : defaultChar.at(0);
    if (r.has("Channel_single")) {
        const QString w = r.text("Channel_single");
        const TChannel c = CColorSpecific::getChannelType(w);
        if (c != CHANNEL_NONE || w == QLatin1String("None"))
            d->m_eChannel = c;
    }
    d->m_TeachPose.m_dCol = r.text("Trafo_Alignment_Detector_Teach_deltaCol").toFloat();
    d->m_TeachPose.m_dRow = r.text("Trafo_Alignment_Detector_Teach_deltaRow").toFloat();
    d->m_TeachPose.SetAngle(r.text("Trafo_Alignment_Detector_Teach_deltaAngle").toFloat());
    return 0;
}
