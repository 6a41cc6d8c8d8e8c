// Parameter block and parameter map of the OCR instance; both carry the font file.

#include "COPticalCharacterReaderInfo.h"

#include "COpticalCharacterImageWidgetOverlay.h"
#include "ParamTable.h"

#include <CColorSpecific.h>
#include <CLogger.h>
#include <CRoiUI.h>
#include <CTarrow.h>
#include <Dtc_Ocr2.h>

#include <QFileInfo>

#include <algorithm>

using namespace XWFormat;

namespace {

// Replacement for an empty or NUL quality character, used by the block row in qualityParams and by
// the map reader alike, so both forms fall back to the same printable sign.
constexpr char kDefaultQualityChar = '*';

// The detector's text members may be null. Reading them through here turns null into an empty
// array, so the callers can take size() or append the bytes without a test of their own.
QByteArray textBytes(const char* member) { return member ? QByteArray(member) : QByteArray(); }

// Drops the folder, because the block and the map carry the bare name and restoreFontFile puts the
// local font folder in front again. A member ".../Fonts/Industrial_0-9A-Z.omc" is stored as
// "Industrial_0-9A-Z.omc", which still fits on a machine with another data folder.
QString fileNameOf(const char* path) { return QFileInfo(QString::fromLocal8Bit(textBytes(path))).fileName(); }

// Text setters take null for an empty value.
void setText(CDtc_Ocr2* d, int (CDtc_Ocr2::*setter)(const char*), const QByteArray& bytes)
{
    (d->*setter)(bytes.isEmpty() ? nullptr : bytes.constData());
}

// A free function because field() hands its address to PluginKit::member as a template argument.
// It leads from the instance, on which the tables work, to the detector that holds most of the
// values.
CDtc_Ocr2& ocrOf(COPticalCharacterReaderInfo& s) { return *s.reader(); }

// Builds the accessor for one detector member from its member pointer, so that a table row names
// the member once for reading and writing. Values outside CDtc_Ocr2, or ones that need a check on
// the way in, use a pair of lambdas instead, as m_ucActive and the replacement character do.
template <auto M>
constexpr PluginKit::ParamField<COPticalCharacterReaderInfo> field()
{
    return PluginKit::member<COPticalCharacterReaderInfo, &ocrOf, M>();
}

// The text-model keys a map may hold in a short spelling instead (the key without it).
const QLatin1String kTextModelSuffix("_HalconTextModel");

} // namespace

// The block's runs of fixed fields: ahead of the text-line structure, between it
// and the reference string, between that and the font, and behind the teach pose.
// Every key keeps its value when it is missing. Thresholding settings are not
// copied onto other readers; the text model, comparison and quality are.
// Character boxes and morphology in pixels (the box and the kernel are built at
// that size), selection factors in percent of the box, the base-line tolerance as
// a fraction of the character height.
const COPticalCharacterReaderInfo::OcrParams& COPticalCharacterReaderInfo::segmentationParams()
{
    using PluginKit::Text;
    using PluginKit::Wire;
    using S = COPticalCharacterReaderInfo;
    using C = CDtc_Ocr2;
    // Named once here because nearly every row passes it: a key that is absent from a map leaves
    // the detector's present value alone, so a partial map changes just what it names.
    constexpr auto keep = PluginKit::Absent::Keep;
    // Upper limit in pixels for the character height and width of both segmentation types. It is
    // wider than the range of 5 to 200 that dragging the box on the image can give, so a larger
    // size can come from a block or a map.
    constexpr int size = 1000;
    // A fractional similarity stays fractional (a real, not a whole number).
    static const OcrParams table{
        {nullptr, Wire::Byte, Text::None, 1, 0, 1,
         {[](const S& s) { return double(s.m_ucActive); }, [](S& s, double v) { s.m_ucActive = PluginKit::fromDouble<unsigned char>(v); }},
         keep, nullptr, false},
        {nullptr, Wire::Byte, Text::None, COLOR_SINGLE, 0, 255, field<&C::m_eColor>()},
        {nullptr, Wire::Byte, Text::None, 1, 0, 255, field<&C::m_eChannel>()},
        {"Reference_String_Threshold_Min", Wire::Float4, Text::Real, 50.0, 0, 100, field<&C::m_dResultMin>(), keep},
        {"Segmentation_Type", Wire::Byte, Text::Int, OCR_SEGMENTATION_TEXT_MODEL, OCR_SEGMENTATION_THRESHOLDING,
         OCR_SEGMENTATION_TEXT_MODEL, field<&C::m_eSegmentation>(), keep, nullptr, false},
        {"Character_height_Thresholding", Wire::Int4, Text::Int, 50, 1, size, field<&C::m_lCharHeight>(), keep, nullptr, false},
        {"Character_width_Thresholding", Wire::Int4, Text::Int, 30, 1, size, field<&C::m_lCharWidth>(), keep, nullptr, false},
        {"Polarity_Thresholding", Wire::Byte, Text::Int, 0, 0, 2, field<&C::m_lPolarity>(), keep, nullptr, false},
        {"Threshold_Auto_Active_Thresholding", Wire::Byte, Text::Flag, 1, 0, 1, field<&C::m_bThresholdAutoActive>(), keep,
         nullptr, false},
        {"Threshold_Auto_Active_Value_Thresholding", Wire::Float4, Text::Real, 0, -100, 100, field<&C::m_fThresholdFactor>(),
         keep, nullptr, false},
        {"Threshold_Min_Thresholding", Wire::Byte, Text::Int, 0, 0, 255, field<&C::m_ucThresholdMin>(), keep, nullptr, false},
        {"Threshold_Max_Thresholding", Wire::Byte, Text::Int, 100, 0, 255, field<&C::m_ucThresholdMax>(), keep, nullptr, false},
        {"Height_Select_Active_Thresholding", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bHeightSelectActive>(), keep,
         nullptr, false},
        {"Height_Select_Factor_Min_Thresholding", Wire::Float4, Text::Real, 0.5, 0, 1000, field<&C::m_fHeightSelectFactorMin>(),
         keep, nullptr, false},
        {"Height_Select_Factor_Max_Thresholding", Wire::Float4, Text::Real, 1.5, 0, 1000, field<&C::m_fHeightSelectFactorMax>(),
         keep, nullptr, false},
        {"Width_Select_Active_Thresholding", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bWidthSelectActive>(), keep, nullptr,
         false},
        {"Width_Select_Factor_Min_Thresholding", Wire::Float4, Text::Real, 0.5, 0, 1000, field<&C::m_fWidthSelectFactorMin>(),
         keep, nullptr, false},
        {"Width_Select_Factor_Max_Thresholding", Wire::Float4, Text::Real, 1.5, 0, 1000, field<&C::m_fWidthSelectFactorMax>(),
         keep, nullptr, false},
        {"Area_Select_Active_Thresholding", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bAreaSelectActive>(), keep, nullptr,
         false},
        {"Area_Select_Factor_Min_Thresholding", Wire::Float4, Text::Real, 0.1, 0, 1000, field<&C::m_fAreaSelectFactorMin>(),
         keep, nullptr, false},
        {"Area_Select_Factor_Max_Thresholding", Wire::Float4, Text::Real, 1.0, 0, 1000, field<&C::m_fAreaSelectFactorMax>(),
         keep, nullptr, false},
        {"No_Border_Thresholding", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bNoBorderCharActive>(), keep, nullptr, false},
        {"Morphology_Active_Thresholding", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bMorphologyActive>(), keep, nullptr,
         false},
        {"Morphology Size_Thresholding", Wire::Int4, Text::Int, 0, 0, 100, field<&C::m_lMorphologySize>(), keep, nullptr, false},
        {"Partioning Active_Thresholding", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bPartitioningActive>(), keep, nullptr,
         false},
        {"Intersection_Active_Thresholding", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bIntersectionActive>(), keep,
         nullptr, false},
        {"Character_height_HalconTextModel", Wire::Int4, Text::Int, 50, 1, size, field<&C::m_lTextModelCharHeight>(), keep},
        {"Character_width_HalconTextModel", Wire::Int4, Text::Int, 30, 1, size, field<&C::m_lTextModelCharWidth>(), keep},
        {"Stroke_width", Wire::Float4, Text::Real, 10.0, 0, 100, field<&C::m_fStrokeWidth>(), keep},
        {"BaseLineTolerance_HalconTextModel", Wire::Float4, Text::Real, 0.15, 0, 1, field<&C::m_fBaseLineTolerance>(), keep},
        {"Polarity_HalconTextModel", Wire::Byte, Text::Int, 0, 0, 1, field<&C::m_lTextModelPolarity>(), keep},
        {"Uppercase_HalconTextModel", Wire::Byte, Text::Flag, 1, 0, 1, field<&C::m_bUpperCaseOnly>(), keep},
        {"IsDotPrint_HalconTextModel", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bIsDotPrint>(), keep},
        {"IsImprinted_HalconTextModel", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bIsImprinted>(), keep},
        {"Eliminate_horizontal_lines_HalconTextModel", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bEliminateHorizontalLines>(),
         keep},
        {"Maxline_number_HalconTextModel", Wire::Int4, Text::Int, 1, 0, 100, field<&C::m_lMaxLineNum>(), keep},
        {"Return_interpunctuation_HalconTextModel", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bReturnInterpunctations>(),
         keep},
        {"Return_seperators_HalconTextModel", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bReturnSeparators>(), keep},
        {"Add_Fragments_HalconTextModel", Wire::Byte, Text::Flag, 1, 0, 1, field<&C::m_bAddFragments>(), keep},
    };
    return table;
}

// The fixed fields between the text-line structure and the reference string. The reference string
// is not a row, since its length varies: getData and setData handle it by hand directly behind
// this run.
const COPticalCharacterReaderInfo::OcrParams& COPticalCharacterReaderInfo::comparisonParams()
{
    using PluginKit::Text;
    using PluginKit::Wire;
    using C = CDtc_Ocr2;
    // As in the segmentation table, a missing key leaves the value as it is.
    constexpr auto keep = PluginKit::Absent::Keep;
    // The rows without a key exist in the block but not in the map, so persistence travels in the
    // block alone. Row order is block order: a row added, removed or moved here shifts what
    // follows, and blocks written before would be read wrongly.
    static const OcrParams table{
        {nullptr, Wire::Byte, Text::None, PluginKit::kKeep, 0, 1, field<&C::m_bPersistance>(), keep, nullptr, false},
        {"Text_Orientation", Wire::Byte, Text::Int, OCR_ORIENTATION_HORIZONTAL_IN_ROI, OCR_ORIENTATION_HORIZONTAL_IN_IMAGE,
         OCR_ORIENTATION_ANY, field<&C::m_eTextOrientation>(), keep},
        {"String_comp_active", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bCompareString>(), keep},
        {"MaxLengthDecodedString", Wire::Int4, Text::Int, 512, 0, OCR_MAX_STRING_LENGTH, field<&C::m_lMaxLengthDecodedString>(),
         keep},
    };
    return table;
}

// The run between the reference string and the font content. The font's bytes and its name follow
// as length-prefixed data, so just the numbers of the classification are kept in this table.
const COPticalCharacterReaderInfo::OcrParams& COPticalCharacterReaderInfo::classificationParams()
{
    using PluginKit::Text;
    using PluginKit::Wire;
    using C = CDtc_Ocr2;
    constexpr auto keep = PluginKit::Absent::Keep;
    // The font index is a plain setting that is limited to 0 to 29. It does not choose the file:
    // the detector gets its font through SetFontFileName, which both setData functions call with
    // the stored name.
    static const OcrParams table{
        {"Alternatives", Wire::Int4, Text::Int, 3, 0, 100, field<&C::m_lNumAlternatives>(), keep},
        {"Corrections", Wire::Int4, Text::Int, 2, 0, 100, field<&C::m_lNumCorrections>(), keep},
        // the font's own default
        {"Font_file_index", Wire::Byte, Text::Int, PluginKit::kKeep, 0, 29, field<&C::m_lFontIndex>(), keep},
    };
    return table;
}

// The run behind the teach pose, with the instance name as its sole follower in the block. Its
// last two rows have neither a key nor a wire form, so they add no bytes and leave the block
// layout untouched.
const COPticalCharacterReaderInfo::OcrParams& COPticalCharacterReaderInfo::qualityParams()
{
    using PluginKit::kKeep;
    using PluginKit::Text;
    using PluginKit::Wire;
    using S = COPticalCharacterReaderInfo;
    using C = CDtc_Ocr2;
    constexpr auto keep = PluginKit::Absent::Keep;
    // The getter of the replacement character goes through unsigned char because plain char may be
    // signed: the byte 0xE4 then yields 228, inside the row's range of 0 to 255, where a direct
    // conversion could yield -28.
    static const OcrParams table{
        {"Quality_Verification_Active", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bQualityVerificationActive>(), keep},
        {"Quality_Threshold_Min", Wire::Float4, Text::Real, 80.0, 0, 100, field<&C::m_dQualityThresholdMin>(), keep},
        {"Quality_Default_Character_Active", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bQualityDefaultCharActive>(), keep},
        // a NUL would end the decoded text early: the replacement stays printable
        // (its map form is the character itself)
        {nullptr, Wire::Byte, Text::None, double(kDefaultQualityChar), 0, 255,
         {[](const S& s) { return double(static_cast<unsigned char>(s.reader()->m_cQualityDefaultChar)); },
          [](S& s, double v) {
              // The table works in double, so the number is brought back to a byte before the test
              // for zero. A stored 35 becomes '#', while 0 becomes '*'.
              const auto c = PluginKit::fromDouble<unsigned char>(v);
              s.reader()->m_cQualityDefaultChar = c ? static_cast<char>(c) : kDefaultQualityChar;
          }}},
        // the view's result range rides along for copies
        {nullptr, Wire::None, Text::None, kKeep, 0, 100, field<&C::m_dResultMax>()},
        {nullptr, Wire::None, Text::None, kKeep, 0, 1, field<&C::m_bResultInvert>()},
    };
    return table;
}

// The four runs as one table, for work in which the gaps between them do not matter: defaults,
// copies, map keys and their rules. The block functions must use the single runs, because texts,
// font, regions and teach pose lie between them.
const COPticalCharacterReaderInfo::OcrParams& COPticalCharacterReaderInfo::params()
{
    // A function-local static is built on the first call, after the four tables it refers to have
    // been built by their own calls. As a namespace-level constant it would depend on the order in
    // which source files are initialised.
    static const OcrParams all =
        OcrParams::joined({&segmentationParams(), &comparisonParams(), &classificationParams(), &qualityParams()});
    return all;
}

// Writes the block in exactly the order in which setData reads it. Every put call returns the
// position behind what it wrote and the next one starts there, so a field added here needs its
// counterpart at the same place in setData.
int COPticalCharacterReaderInfo::getData(QByteArray& data, int position)
{
    // A negative position means append: with 120 bytes already in the array, writing starts at
    // 120.
    if (position < 0)
        position = data.size();
    const CDtc_Ocr2* d = reader();
    int p = segmentationParams().writeBlock(data, position, *this);
    // Texts and font are stored as a length followed by the bytes, without a terminator. A null
    // member is written as length 0, which setData turns back into null through setText.
    const QByteArray structure = textBytes(d->m_pszTextLineStructure);
    p = putInt(data, p, structure.size());
    p = putBytes(data, p, structure);
    p = comparisonParams().writeBlock(data, p, *this);
    const QByteArray reference = textBytes(d->m_pszReferenceString);
    p = putInt(data, p, reference.size());
    p = putBytes(data, p, reference);
    p = classificationParams().writeBlock(data, p, *this);
    // The font travels inside the block so that a job can be opened on a machine that lacks the
    // file. Its content comes first and its bare name second, and setData relies on that order.
    p = putInt(data, p, m_baFontFileContent.size());
    p = putBytes(data, p, m_baFontFileContent);
    const QByteArray font = fileNameOf(d->m_pszFontFileName).toLocal8Bit();
    p = putInt(data, p, font.size());
    p = putBytes(data, p, font);
    // Without an overlay a single zero byte takes the place of the region list, so that the teach
    // pose behind it is still found by the reader.
    if (m_pImageWidgetOverlay)
        p = m_pImageWidgetOverlay->getData(data, p);
    else
        p = putByte(data, p, 0);
    // The pose is kept in double but stored in four-byte floats, so about seven significant digits
    // survive a round trip.
    p = putFloat(data, p, static_cast<float>(d->m_TeachPose.m_dCol));
    p = putFloat(data, p, static_cast<float>(d->m_TeachPose.m_dRow));
    p = putFloat(data, p, static_cast<float>(d->m_TeachPose.m_dAngle));
    p = qualityParams().writeBlock(data, p, *this);
    return putName(data, p, m_strName);
}

// Works in two passes: the first reads the whole block into locals, the second applies them. The
// steps of the second pass depend on each other, because segmentation type, orientation and font
// bytes must be in place before the calls that use them.
int COPticalCharacterReaderInfo::setData(QByteArray data, int position)
{
    // The cursor moves on with each read, so the order of the statements below is the block layout
    // itself.
    CByteCursor in(data, position);
    // Everything is read and checked first; a short or malformed block changes nothing.
    const std::vector<double> segmentation = segmentationParams().readBlock(in);
    const QByteArray structure = in.bytes(in.int4());
    const std::vector<double> comparison = comparisonParams().readBlock(in);
    const QByteArray reference = in.bytes(in.int4());
    const std::vector<double> classification = classificationParams().readBlock(in);
    const QByteArray font = in.bytes(in.int4());
    const QByteArray fontName = in.bytes(in.int4());
    // The regions are parsed twice from this position: now into a scratch overlay, to test them
    // and to find where they end, and later into the real overlay, once the whole block is known
    // to be good.
    const int regionStart = in.pos();
    {
        CCodeReaderImageWidgetOverlay scratch;
        readRegions(in, scratch);
    }
    // Three declarators in one declaration are evaluated from left to right, so the column is read
    // first and the angle last. As arguments of one call their order would be unspecified.
    const float col = in.float4(), row = in.float4(), angle = in.float4();
    const std::vector<double> quality = qualityParams().readBlock(in);
    // The name has a one-byte length, unlike the texts above with their four-byte lengths, so it
    // holds at most 255 bytes.
    const QByteArray name = in.bytes(in.byte());
    // One test after the last read covers all the reads before it. The refusal returns the end of
    // the data instead of a position inside it, so a caller that goes on from there finds nothing
    // left to misread as the next block.
    if (!in.ok()) {
        CLogger::logMessage(QStringLiteral("OCR: parameter block at position %1 refused (%2 bytes)")
                                .arg(position)
                                .arg(data.size()),
                            QStringLiteral("LOG_EXCEPTION"));
        return data.size();
    }
    CDtc_Ocr2* d = reader();
    segmentationParams().applyBlock(*this, segmentation);
    // Each segmentation type has its own character size and the overlay has one box, so the box
    // takes the pair that belongs to the type just applied. With thresholding at 30 by 50 it
    // becomes 30 wide and 50 high, whatever the text model holds.
    if (d->m_eSegmentation == OCR_SEGMENTATION_THRESHOLDING)
        resizeCharacterBox(d->m_lCharWidth, d->m_lCharHeight);
    else
        resizeCharacterBox(d->m_lTextModelCharWidth, d->m_lTextModelCharHeight);
    setText(d, &CDtc_Ocr2::SetTextLineStructure, structure);
    comparisonParams().applyBlock(*this, comparison);
    setText(d, &CDtc_Ocr2::SetReferenceString, reference);
    classificationParams().applyBlock(*this, classification);
    // The bytes must be stored before restoreFontFile runs, since that function writes them to the
    // font folder when no file of this name exists there.
    m_baFontFileContent = font;
    d->SetFontFileName(fontName.constData());
    restoreFontFile();
    if (m_pImageWidgetOverlay) {
        m_pImageWidgetOverlay->setData(data, regionStart);
        // Needs the orientation from the comparison run and the regions just loaded: only text
        // that is horizontal within its region turns the character box along with the first
        // region.
        if (d->m_eTextOrientation == OCR_ORIENTATION_HORIZONTAL_IN_ROI && m_pImageWidgetOverlay->roiAt(0))
            rotateCharacterBox(m_pImageWidgetOverlay->roiAt(0)->angle());
    }
    d->m_TeachPose.m_dCol = col;
    d->m_TeachPose.m_dRow = row;
    d->m_TeachPose.SetAngle(angle);
    qualityParams().applyBlock(*this, quality);
    setName(CTarrow::fromLatin1(name));
    m_bRoisInitialized = false;
    applyOverlayRois();
    // The number of bytes this block took, not the end position: a block read from 100 to 1300
    // gives 1200, while the function returns 1300.
    m_nBlockSize = in.pos() - position;
    return in.pos();
}

// Writes the table's keyed rows first and then adds by hand what has no row or no key there: name,
// font, texts, channel word, teach pose and the replacement character.
int COPticalCharacterReaderInfo::getData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    const CDtc_Ocr2* d = reader();
    // Six significant digits, so 123.456789 is written as "123.457" and a pose read back from a
    // map is slightly coarser than the one held in memory.
    auto real = [](double x) { return QString::number(x, 'g', 6); };
    QMap<QString, QString>& m = *map;
    params().writeMap(m, *this);
    m.insert(QStringLiteral("name"), m_strName);
    m.insert(QStringLiteral("Font_file_name"), fileNameOf(d->m_pszFontFileName));
    // The font's bytes as base64: a binary file does not survive an 8-bit text encoding.
    m.insert(QStringLiteral("Font_file_content"), QString::fromLatin1(m_baFontFileContent.toBase64()));
    m.insert(QStringLiteral("TextLineStructure_HalconTextModel"),
             d->m_pszTextLineStructure && *d->m_pszTextLineStructure ? QString::fromLatin1(d->m_pszTextLineStructure)
                                                                      : QString());
    m.insert(QStringLiteral("Reference_string"), QString::fromLatin1(textBytes(d->m_pszReferenceString)));
    // The channel is stored as a word here and as a number in the block, which is why its table
    // row has no key.
    m.insert(QStringLiteral("Channel_single"), CColorSpecific::getChannelString(d->m_eChannel, false));
    m.insert(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaCol"), real(d->m_TeachPose.m_dCol));
    m.insert(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaRow"), real(d->m_TeachPose.m_dRow));
    m.insert(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaAngle"), real(d->m_TeachPose.m_dAngle));
    m.insert(QStringLiteral("Quality_Default_Character"), QString(QLatin1Char(d->m_cQualityDefaultChar)));
    return 0;
}

// Checks the values without applying them. The rules come from the same table as the limits for
// reading, so a new row with a key is covered here without further work.
bool COPticalCharacterReaderInfo::checkMap(const QMap<QString, QString>& map, QString* why)
{
    // Built once, on the first call, and shared by later ones, since the tables do not change at
    // run time.
    static const QList<CMapValue::Rule> rules = [] {
        QList<CMapValue::Rule> r = commonRules() + params().rules();
        // the text-model keys in their short spelling too
        for (const CMapValue::Rule& rule : params().rules()) {
            if (!rule.key.endsWith(kTextModelSuffix))
                continue;
            // The short key gets the same limits as the long one.
            // "Character_height_HalconTextModel" loses its 16-character suffix and becomes
            // "Character_height" with the range 1 to 1000.
            CMapValue::Rule shortRule = rule;
            shortRule.key.chop(kTextModelSuffix.size());
            r << shortRule;
        }
        return r;
    }();
    return CMapValue::checkRules(map, rules, why);
}

// The whole map is checked before the first change, so a refused map returns -1 and leaves the
// instance as it was. A null map returns 0 and does nothing.
int COPticalCharacterReaderInfo::setData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    if (!mapAccepted(*map))
        return -1;
    CDtc_Ocr2* d = reader();
    const QMap<QString, QString>& m = *map;
    auto has = [&m](const char* key) { return m.contains(QLatin1String(key)); };
    auto text = [&m](const char* key) { return m.value(QLatin1String(key)); };
    // A map may hold the short text-model key set instead ("Character_height"
    // among them): read as the long keys, a long key beside them left out.
    const bool shortKeys = has("Character_height");
    // Works on a copy, because the caller's map must keep its keys. Just the table reads this
    // copy; the texts below come from the original.
    QMap<QString, QString> keyed = m;
    if (shortKeys) {
        for (const auto& row : params().rows()) {
            const QString key = row.key ? QString::fromLatin1(row.key) : QString();
            if (!key.endsWith(kTextModelSuffix))
                continue;
            // The long key goes even when no short one replaces it, and the field then keeps its
            // present value. With "Character_height" 40 and "Character_height_HalconTextModel" 50
            // in one map, the height becomes 40.
            keyed.remove(key);
            const QString shortKey = key.chopped(kTextModelSuffix.size());
            if (m.contains(shortKey))
                keyed.insert(key, m.value(shortKey));
        }
    }
    setName(text("name"));
    params().readMap(keyed, *this);
    // The structure is text and has no table row, so the loop above does not cover it and the
    // spelling is chosen here.
    const char* structureKey = shortKeys ? "TextLineStructure" : "TextLineStructure_HalconTextModel";
    if (has(structureKey))
        setText(d, &CDtc_Ocr2::SetTextLineStructure, text(structureKey).toLatin1());
    // Must follow readMap, which sets both the segmentation type and the sizes that are compared
    // and passed on here.
    if (d->m_eSegmentation == OCR_SEGMENTATION_THRESHOLDING)
        resizeCharacterBox(d->m_lCharWidth, d->m_lCharHeight);
    else
        resizeCharacterBox(d->m_lTextModelCharWidth, d->m_lTextModelCharHeight);
    if (has("Font_file_name"))
        d->SetFontFileName(text("Font_file_name").toLocal8Bit().constData());
    // Without this key the stored bytes become empty, and restoreFontFile then writes nothing but
    // still points the detector to the local font folder.
    m_baFontFileContent = QByteArray::fromBase64(text("Font_file_content").toLatin1());
    restoreFontFile();
    if (has("Reference_string"))
        setText(d, &CDtc_Ocr2::SetReferenceString, text("Reference_string").toLatin1());
    // One character is used: "#x" gives '#'. A missing key gives the default sign and does not
    // keep the earlier one, unlike the table's fields.
    const QByteArray defaultChar = text("Quality_Default_Character").toLatin1();
    // A NUL would end the decoded text early: the replacement stays printable.
    d->m_cQualityDefaultChar = defaultChar.isEmpty() || defaultChar.at(0) == '\0' ? kDefaultQualityChar : defaultChar.at(0);
    if (has("Channel_single")) {
        const QString w = text("Channel_single");
        const TChannel c = CColorSpecific::getChannelType(w);
        // CHANNEL_NONE counts as a real choice only when the map spells out "None". With another
        // word that yields it, the channel set before stays.
        if (c != CHANNEL_NONE || w == QLatin1String("None"))
            d->m_eChannel = c;
    }
    PluginKit::readTeachPose(m, d->m_TeachPose);
    return 0;
}
