/*
 * Holds one barcode reader instance of a job: its settings, its results and the explanation of a
 * failed read. Tables of parameter rows drive defaults, copying, the binary block and the text
 * map, while strings and teach pose are handled by hand beside them. Both setData forms and
 * setResultData check their input before they change the reader. setResultData fills the
 * per-string arrays that csvResultString reads. modifyResultInfo decides which result items are
 * on, so it runs again when defaults or a map have changed the string count or the quality and
 * comparison flags.
 */
#include "CBarCodeReaderDetectorInfo.h"

#include "CBarCodeImageWidgetOverlay.h"
#include "ParamTable.h"

#include <InstanceSupport.h>
#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CJob.h>
#include <CLogger.h>
#include <CTarrow.h>
#include <Dtc_Barcode.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <CsvField.h>

using namespace XWFormat;

namespace {

// In these three word lists the position is the value the reader stores, so reordering the words
// changes the meaning of saved blocks.
const char* const kStartStop[] = {"high", "low"};
const char* const kSlanted[] = {"false", "auto", "true"};
// Thirteen words for the values 0 to 12: "1" is value 3 and "10" is value 12.
const char* const kQuietZone[] = {"false", "true", "tolerant", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
// The position is the item's number within a string: string n has its items at 256 * n plus this
// number, so the text of string 1 is item 262. modifyResultInfo leaves the numbers 0 to 2 alone.
const char* const kNames[] = {"m_Overall result", "m_Score value",    "m_Execution time", "m_PosX",
                              "m_PosY",           "m_Angle",          "m_String",         "m_String length",
                              "m_Truncated",      "m_String compare result", "m_Quality All"};

// A string member (512 bytes and a terminator) from 8-bit bytes; longer text is cut.
void storeString(char* buffer, const QByteArray& bytes)
{
    // Clearing the whole buffer first leaves a terminator behind even a full 512-byte text, and no
    // remains of a longer earlier one.
    const int n = std::min<int>(bytes.size(), CODEREADER_MAX_STRING_LENGTH);
    std::memset(buffer, 0, CODEREADER_MAX_STRING_LENGTH + 1);
    std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(n));
}

// These lookups have no bounds check; the counts given to the word tables below state the valid
// range.
const char* startStopName(int i) { return kStartStop[i]; }
const char* slantedName(int i) { return kSlanted[i]; }
const char* quietZoneName(int i) { return kQuietZone[i]; }
// An unknown word keeps the value; the quiet zone's widths are words ("1" is
// its fourth value), not digits.
const PluginKit::Words kStartStopWords{startStopName, CBarCodeReaderDetectorInfo::GetStartStopToleranceCount(), true, false};
const PluginKit::Words kSlantedWords{slantedName, CBarCodeReaderDetectorInfo::GetSlantedCount(), true, false};
const PluginKit::Words kQuietZoneWords{quietZoneName, CBarCodeReaderDetectorInfo::GetQuietZoneCount(), false, false};

// Lets a table row reach the reader's members through the instance, so one static table serves all
// instances.
CDtc_Barcode& barcodeOf(CBarCodeReaderDetectorInfo& s) { return *s.reader(); }

template <auto M>
constexpr PluginKit::ParamField<CBarCodeReaderDetectorInfo> field()
{
    // The member pointer is a template argument, so a row names its member and needs no
    // hand-written accessors.
    return PluginKit::member<CBarCodeReaderDetectorInfo, &barcodeOf, M>();
}

} // namespace

// The block's three runs of fixed fields: ahead of the no-read string, between it
// and the reference string, and behind that up to the regions. The view's result
// range rides along for its default and copies. Channel word, strings and pose
// have forms of their own.
const CBarCodeReaderDetectorInfo::BarcodeParams& CBarCodeReaderDetectorInfo::headParams()
{
    using PluginKit::Text;
    using PluginKit::Wire;
    using S = CBarCodeReaderDetectorInfo;
    using C = CDtc_Barcode;
    constexpr auto keep = PluginKit::Absent::Keep;
    constexpr auto zero = PluginKit::Absent::Zero;
    // Row order is byte order in the block. The eleven rows take 20 bytes, so the length of the
    // no-read string follows at offset 20. A row added, dropped or widened shifts what lies behind
    // it, and blocks saved before no longer read correctly. The reserved row holds the place of
    // its byte with accessors that do nothing.
    static const BarcodeParams table{
        {nullptr, Wire::Byte, Text::None, 1, 0, 1,
         {[](const S& s) { return double(s.m_ucActive); }, [](S& s, double v) { s.m_ucActive = PluginKit::fromDouble<unsigned char>(v); }},
         zero, nullptr, false},
        {nullptr, Wire::Byte, Text::None, COLOR_SINGLE, 0, 255, field<&C::m_eColor>()},
        {nullptr, Wire::Byte, Text::None, 1, 0, 255, field<&C::m_eChannel>()},
        {"MINNumDecodedString", Wire::Int4, Text::Int, 1, 0, CODEREADER_MAX_STRINGS, field<&C::m_lMinNumDecodedString>()},
        {"Barcode_Type", Wire::Byte, Text::Int, BARCODE_EAN13, 0, BARCODE_CODE32, field<&C::m_lBarcodeType>()},
        {"Check_char", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bCheckChar>()},
        // reserved
        {nullptr, Wire::Byte, Text::None, PluginKit::kKeep, 0, 0, {[](const S&) { return 0.0; }, [](S&, double) {}}, zero,
         nullptr, false},
        {"MaxNumDecodedString", Wire::Int4, Text::Int, 1, 0, CODEREADER_MAX_STRINGS, field<&C::m_lMaxNumDecodedString>()},
        {"MaxLengthDecodedString", Wire::Int4, Text::Int, CODEREADER_MAX_STRING_LENGTH, 0, CODEREADER_MAX_STRING_LENGTH,
         field<&C::m_lMaxLengthDecodedString>()},
        {"Barcode Polarity", Wire::Byte, Text::Int, 0, 0, 2, field<&C::m_lPolarity>(), keep},
        {"Default_Result_String_Active", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bDefaultResultStringActive>(), keep},
    };
    return table;
}

const CBarCodeReaderDetectorInfo::BarcodeParams& CBarCodeReaderDetectorInfo::middleParams()
{
    using PluginKit::Text;
    using PluginKit::Wire;
    using S = CBarCodeReaderDetectorInfo;
    using C = CDtc_Barcode;
    constexpr auto keep = PluginKit::Absent::Keep;
    // Each of the seven rows takes one byte. The comparison flag and the string type stand last,
    // directly ahead of the reference string.
    static const BarcodeParams table{
        {"Quality_Param", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bQualityParam>()},
        {"Quality_Type", Wire::Byte, Text::Int, 0, 0, 2, field<&C::m_lQualityType>()},
        {"Quality_Threshold_Active", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bQualityThresholdActive>(), keep},
        // signed bytes
        {"Quality_Threshold_Min", Wire::Byte, Text::Int, 0, 0, 100, field<&C::m_cQualityThresholdMin>(), keep},
        {"Quality_Threshold_Parameter", Wire::Byte, Text::Int, 0, 0, BARCODE_QUALITY_SLOTS,
         field<&C::m_cQualityThresholdParameter>(), keep},
        {"CompareString", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bCompareString>()},
        {"RefStrType", Wire::Byte, Text::Int, 0, 0, 255,
         {[](const S& s) { return double(s.m_ucRefStrType); }, [](S& s, double v) { s.m_ucRefStrType = PluginKit::fromDouble<unsigned char>(v); }},
         PluginKit::Absent::Zero, nullptr, false},
    };
    return table;
}

// Element sizes and heights in pixels (-1: automatic), orientations in degrees,
// scan-line counts as the reader runs them in one image.
const CBarCodeReaderDetectorInfo::BarcodeParams& CBarCodeReaderDetectorInfo::tailParams()
{
    using PluginKit::kKeep;
    using PluginKit::Text;
    using PluginKit::Wire;
    using C = CDtc_Barcode;
    // The rows below take 48 bytes in the block: 17 for the first five, 3 for the word fields and
    // 28 for the seven floats. The result range at the end has no wire form and adds none.
    constexpr auto keep = PluginKit::Absent::Keep;
    constexpr auto zero = PluginKit::Absent::Zero;
    // the reader's own settings keep the algorithm's defaults and are not copied
    static const BarcodeParams table{
        {"Check_Length", Wire::Byte, Text::Flag, kKeep, 0, 1, field<&C::m_bCheckLength>(), zero, nullptr, false},
        {"Expected_Length", Wire::Int4, Text::Int, kKeep, 0, CODEREADER_MAX_STRING_LENGTH, field<&C::m_lExpectedLength>(),
         zero, nullptr, false},
        {"MeasThresAbs", Wire::Float4, Text::Real, kKeep, 0, 255, field<&C::m_dMeasThreshAbs>(), zero, nullptr, false},
        {"NumScanlines", Wire::Int4, Text::Int, kKeep, 0, 1000, field<&C::m_lNumScanlines>(), zero, nullptr, false},
        {"MinIdenticalScanLines", Wire::Int4, Text::Int, kKeep, 0, 1000, field<&C::m_lMinIdenticalScanlines>(), zero,
         nullptr, false},
        {"StartStopTolerance", Wire::Byte, Text::Word, kKeep, 0, 1, field<&C::m_lStartStopTolerance>(), keep,
         &kStartStopWords, false},
        {"Slanted", Wire::Byte, Text::Word, kKeep, 0, 2, field<&C::m_lSlanted>(), keep, &kSlantedWords, false},
        {"QuietZone", Wire::Byte, Text::Word, kKeep, 0, 12, field<&C::m_lQuietZone>(), keep, &kQuietZoneWords, false},
        {"ElementSizeMin", Wire::Float4, Text::Real, 2.0, 0, 1000, field<&C::m_dElementSizeMin>()},
        // the maximum's default follows the image size (setDefaults)
        {"ElementSizeMax", Wire::Float4, Text::Real, kKeep, 0, 1000, field<&C::m_dElementSizeMax>()},
        {"ElementHeightMin", Wire::Float4, Text::Real, -1.0, -1, 10000, field<&C::m_dElementHeightMin>()},
        {"Orientation", Wire::Float4, Text::Real, 0.0, -360, 360, field<&C::m_dOrientation>()},
        {"OrientationTol", Wire::Float4, Text::Real, 90.0, 0, 360, field<&C::m_dOrientationTol>()},
        {"MeasThres", Wire::Float4, Text::Real, 0.05, 0, 1, field<&C::m_dMeasThresh>()},
        {"MaxDiffOrient", Wire::Float4, Text::Real, 10.0, 0, 360, field<&C::m_dMaxDiffOrient>()},
        {nullptr, Wire::None, Text::None, 50.0, 0, 100, field<&C::m_dResultMin>()},
        {nullptr, Wire::None, Text::None, 100.0, 0, 100, field<&C::m_dResultMax>()},
        {nullptr, Wire::None, Text::None, 0, 0, 1, field<&C::m_bResultInvert>()},
    };
    return table;
}

const CBarCodeReaderDetectorInfo::BarcodeParams& CBarCodeReaderDetectorInfo::params()
{
    // Joined for the uses where the byte position plays no part: defaults, copies, the map and its
    // rules. The block keeps to the three separate tables because strings lie between them.
    static const BarcodeParams all = BarcodeParams::joined({&headParams(), &middleParams(), &tailParams()});
    return all;
}

CBarCodeReaderDetectorInfo::CBarCodeReaderDetectorInfo(const QString& id)
    : CCodeReaderDetectorInfo(id, PluginKit::newAtJobSize<CDtc_Barcode>(),
                              new CBarCodeImageWidgetOverlay(id), true)
{
    // Called from this body because virtual calls made while the base constructor runs would not
    // yet reach this class's overrides.
    completeConstruction();
}

CBarCodeReaderDetectorInfo::~CBarCodeReaderDetectorInfo() = default;

// The cast holds because the constructor hands the base class a CDtc_Barcode.
CDtc_Barcode* CBarCodeReaderDetectorInfo::reader() const { return static_cast<CDtc_Barcode*>(m_pReader); }
int CBarCodeReaderDetectorInfo::minStrings() const { return reader()->m_lMinNumDecodedString; }
int CBarCodeReaderDetectorInfo::maxStrings() const { return reader()->m_lMaxNumDecodedString; }
int CBarCodeReaderDetectorInfo::numDecoded() const { return reader()->m_lNumDecoded; }
// Points into the reader's own array: the slot must be a valid index, and the pointer is good for
// as long as the reader lives.
CRoi_Rectangle* CBarCodeReaderDetectorInfo::resultRoi(int slot) { return &reader()->m_ResultRoi[slot]; }

const char* const* CBarCodeReaderDetectorInfo::typeKeys()
{
    // Indexed with the reader's barcode type, so the order has to follow the BARCODE_ constants.
    // readerNotice checks its indices against kTypeCount before it looks up a name.
    static const char* const keys[kTypeCount] = {
        "m_2/5 Industrial", "m_2/5 Interleaved", "m_Codabar", "m_Code 39", "m_Code 93", "m_Code 128",
        "m_EAN 8", "m_EAN 8 Add-On 2", "m_EAN 8 Add-On 5", "m_EAN 13", "m_EAN 13 Add-On 2", "m_EAN 13 Add-On 5",
        "m_UPC A", "m_UPC A Add-On 2", "m_UPC A Add-On 5", "m_UPC E", "m_UPC E Add-On 2", "m_UPC E Add-On 5",
        "m_PharmaCode", "m_RSS 14", "m_RSS 14 Truncated", "m_RSS 14 Stacked", "m_RSS 14 Stacked Omnidir",
        "m_RSS Limited", "m_RSS Expanded", "m_RSS Expanded Stacked", "m_Code 32"};
    return keys;
}

// Looks for the setting that made a read fail by trying the image again with one condition changed
// at a time; a finding ends the search through the settings. Skipped probes leave their members
// alone, so on entry these must stand at their neutral values: false, side 0, orientation NaN and
// types below 0. The wider region is also tried after another type was found, if that type is the
// main symbol of the add-on type set.
void CBarCodeReaderDetectorInfo::probeFailedRead(CImage* image, CTransformation* pose)
{
    // Strings the length check refused tell their own story.
    if (reader()->m_lNumFound != 0)
        return;
    m_probeCheckChar = reader()->ProbeWithoutCheckChar(image, pose, 1000);
    // The sign gives the direction: readerNotice reads a negative side as elements too narrow and
    // a positive one as too wide.
    if (!m_probeCheckChar)
        m_probeSide = reader()->ProbeElementSize(image, pose, 1000, kElementSizeLeast, kElementSizeMost);
    if (!m_probeCheckChar && m_probeSide == 0)
        m_probeOrientation = reader()->ProbeOrientation(image, pose, 1000);
    // NaN stands for no orientation found, because 0 degrees is a real answer.
    const bool told = m_probeCheckChar || m_probeSide != 0 || !std::isnan(m_probeOrientation);
    if (!told)
        m_probePolarity = reader()->ProbeOtherPolarity(image, pose, 1000);
    if (!told && !m_probePolarity)
        m_probeType = reader()->ProbeOtherType(image, pose, 1500);
    // A new detector's region, placed about the image's centre, often cuts a code; one
    // that cuts off an add-on leaves its main symbol to read as a type of its own.
    if (!told && !m_probePolarity && (m_probeType < 0 || isMainOfAddOn(m_probeType, reader()->m_lBarcodeType)))
        m_probeCutType = reader()->ProbeWiderRegion(image, pose, 1000);
}

// The types run in threes from EAN-8: main, add-on 2, add-on 5. EAN-13 with add-on 5 lies 5 behind
// EAN-8; 5 % 3 is 2, and two steps back is EAN-13, its main type.
bool CBarCodeReaderDetectorInfo::isMainOfAddOn(int type, int addOnType)
{
    // EAN-8, EAN-13, UPC-A and UPC-E each followed by their two add-on types.
    const int rest = addOnType - BARCODE_EAN8;
    // A remainder of 0 is itself a main type, with no add-on that could be cut off.
    if (addOnType < BARCODE_EAN8 || addOnType > BARCODE_UPCE + 2 || rest % 3 == 0)
        return false;
    const int main = addOnType - rest % 3;
    // a UPC-A reads as an EAN-13 with a leading 0
    return type == main || (main == BARCODE_UPCA && type == BARCODE_EAN13);
}

// Turns the findings of probeFailedRead into one sentence for the user; the first branch that
// matches wins. A cut code of the set type is tested ahead of a foreign type. With EAN 13 Add-On 2
// set and the add-on outside the region, the type probe may read a plain EAN 13, yet the useful
// advice is to widen the region, not to change the type.
QString CBarCodeReaderDetectorInfo::readerNotice() const
{
    const CDtc_Barcode* d = reader();
    // Grades are shown as letters for quality type 1 while grading is on. The choice is the same
    // for each slot, so the lambda below ignores its argument.
    const bool letters = d->m_bQualityParam && d->m_lQualityType == 1;
    const ReadState s =
        readState(d, d->m_lMinNumDecodedString, BARCODE_QUALITY_SLOTS, [letters](int) { return letters; });
    // Stays empty when no branch below applies; codeNotice is still called with the read state.
    QString noCode;
    auto say = [](const char* key) { return QCoreApplication::translate("CBarCodeReaderDetectorInfo", key); };
    if (d->m_lNumDecoded == 0 && d->m_lNumFound > 0 && d->m_bCheckLength)
        noCode = say("m_A code was read, but not with the code length of %1 characters set on the Basic page.")
                     .arg(d->m_lExpectedLength);
    else if (m_probeCheckChar)
        noCode = say("m_No code found with a valid check character: a code in the region reads without one (Check "
                     "character on the Basic page).");
    else if (m_probeSide < 0)
        noCode = say("m_No code found with the set element size: a code in the region has elements narrower than "
                     "the minimum size of %1 px (Bars page).")
                     .arg(d->m_dElementSizeMin);
    else if (m_probeSide > 0)
        noCode = say("m_No code found with the set element size: a code in the region has elements wider than "
                     "the maximum size of %1 px (Bars page).")
                     .arg(d->m_dElementSizeMax);
    else if (!std::isnan(m_probeOrientation)) {
        // The angle found is rounded to whole degrees before it gets here, the set orientation and
        // tolerance are not.
        auto degrees = [](double v) { return QString::number(v) + QChar(0x00b0); };
        noCode = say("m_No code found with the set orientation: the code in the region lies at %1, outside the "
                     "orientation of %2 with a tolerance of %3 (Bars page).")
                     .arg(degrees(qRound(m_probeOrientation)), degrees(d->m_dOrientation), degrees(d->m_dOrientationTol));
    } else if (m_probePolarity)
        noCode = say("m_No code found with the set polarity: the code in the region has the other polarity (Polarity "
                     "on the Basic page).");
    else if (m_probeCutType >= 0 && m_probeCutType == d->m_lBarcodeType)
        noCode = say("m_No code found in the search region: a code runs over its edge. Widen or move the region so "
                     "that it holds the whole code.");
    else if (m_probeType >= 0 && m_probeType < kTypeCount && d->m_lBarcodeType >= 0 && d->m_lBarcodeType < kTypeCount)
        noCode = say("m_No %1 found; the region holds a code of type %2 (Barcode type on the Basic page).")
                     .arg(say(typeKeys()[d->m_lBarcodeType]), say(typeKeys()[m_probeType]));
    else if (m_probeCutType >= 0 && m_probeCutType < kTypeCount && d->m_lBarcodeType >= 0 &&
             d->m_lBarcodeType < kTypeCount)
        noCode = say("m_No %1 found; a code of type %2 runs over the edge of the region. Set that type (Barcode type "
                     "on the Basic page) and widen or move the region so that it holds the whole code.")
                     .arg(say(typeKeys()[d->m_lBarcodeType]), say(typeKeys()[m_probeCutType]));
    return codeNotice(s, noCode);
}

void CBarCodeReaderDetectorInfo::setDefaults()
{
    CDtc_Barcode* d = reader();
    // Rows marked kKeep get no value here; the maximum element size is one of them and is set
    // below from the image size.
    params().setDefaults(*this);
    const QSize size = PluginKit::jobImageSize();
    // Both sides must reach the limit: 1280 x 1024 gives 16, 1280 x 960 gives 8.
    d->m_dElementSizeMax = (size.width() >= 1280 && size.height() >= 1024) ? 16.0 : 8.0;
    // The no-read text is stored as plain bytes in the language active at this moment.
    const QByteArray fail = translate("m_FAIL").toLatin1();
    storeString(d->m_szDefaultResultString, fail);
    d->m_lDefaultResultStringLength = std::min<int>(fail.size(), CODEREADER_MAX_STRING_LENGTH);
    // Names the framework class directly, so an override in the class between the two would not
    // run.
    CDetectorInfo::setDefaults();
    // Which items are on depends on the string count and flags just set, so they are worked out
    // again, without a notification.
    modifyResultInfo(1, false);
    modifyResultInfo(2, false);
    modifyResultInfo(3, false);
}

// Takes over the view's result range and none of the reading parameters. The kind check has to
// come before the cast, which checks nothing itself.
void CBarCodeReaderDetectorInfo::setDataFromInstance(IImageProcessingHandler* other, int)
{
    if (!isSameKind(other))
        return;
    CDtc_Barcode* src = static_cast<CBarCodeReaderDetectorInfo*>(other)->reader();
    reader()->m_dResultMin = src->m_dResultMin;
    reader()->m_dResultMax = src->m_dResultMax;
    reader()->m_bResultInvert = src->m_bResultInvert;
}

// Takes over verdict, score and execution time; decoded strings, grades and regions stay as they
// are.
void CBarCodeReaderDetectorInfo::setResultDataFromInstance(IImageProcessingHandler* other)
{
    if (!isSameKind(other))
        return;
    CDtc_Barcode* src = static_cast<CBarCodeReaderDetectorInfo*>(other)->reader();
    reader()->m_bPass = src->m_bPass;
    reader()->m_dResult = src->m_dResult;
    reader()->m_lExecTime = src->m_lExecTime;
}

// Copies the settings to the targets of the same kind and executes each one after its last copy,
// so that it runs with the complete new settings. A null list skips the loop and still reaches the
// framework's part.
void CBarCodeReaderDetectorInfo::copyDetector(QList<CDetectorInfo*>* targets)
{
    if (targets) {
        const CDtc_Barcode* s = reader();
        for (CDetectorInfo* target : qAsConst(*targets)) {
            if (!isSameKind(target))
                continue;
            auto* other = static_cast<CBarCodeReaderDetectorInfo*>(target);
            CDtc_Barcode* d = other->reader();
            params().copy(*other, *this);
            std::memcpy(d->m_szReferenceString, s->m_szReferenceString, sizeof d->m_szReferenceString);
            // Length and buffer have to travel together, because the block writes as many bytes as
            // the length says.
            d->m_lDefaultResultStringLength = s->m_lDefaultResultStringLength;
            std::memcpy(d->m_szDefaultResultString, s->m_szDefaultResultString, sizeof d->m_szDefaultResultString);
            target->execute();
        }
    }
    CDetectorInfo::copyDetector(targets);
}

// --- parameter block --------------------------------------------------------------------------

int CBarCodeReaderDetectorInfo::getData(QByteArray& data, int position)
{
    // A negative position means that the block is appended.
    if (position < 0)
        position = data.size();
    const CDtc_Barcode* d = reader();
    // From here on the order is the one setData reads. With "FAIL" as no-read string and an empty
    // reference string the parts take 20 + 4 + 4 + 7 + 4 + 0 + 48 bytes, so the region list starts
    // 87 bytes behind the position.
    int p = headParams().writeBlock(data, position, *this);
    // The clamp keeps the copy inside the buffer whatever length is stored.
    const int n = std::clamp(d->m_lDefaultResultStringLength, 0, CODEREADER_MAX_STRING_LENGTH);
    p = putInt(data, p, n);
    p = putBytes(data, p, QByteArray(d->m_szDefaultResultString, n));
    p = middleParams().writeBlock(data, p, *this);
    // This string has no length member: it ends at its first zero byte, or after 512 bytes if
    // there is none.
    const QByteArray ref(d->m_szReferenceString, static_cast<int>(strnlen(d->m_szReferenceString, CODEREADER_MAX_STRING_LENGTH)));
    p = putInt(data, p, ref.size());
    p = putBytes(data, p, ref);
    p = tailParams().writeBlock(data, p, *this);
    // Without an overlay a zero count stands for an empty region list, so that pose and name are
    // still found behind it.
    if (m_pImageWidgetOverlay)
        p = m_pImageWidgetOverlay->getData(data, p);
    else
        p = putByte(data, p, 0);
    // The pose is narrowed from double to float, so it may come back slightly rounded.
    p = putFloat(data, p, static_cast<float>(d->m_TeachPose.m_dCol));
    p = putFloat(data, p, static_cast<float>(d->m_TeachPose.m_dRow));
    p = putFloat(data, p, static_cast<float>(d->m_TeachPose.m_dAngle));
    return putName(data, p, m_strName);
}

int CBarCodeReaderDetectorInfo::setData(QByteArray data, int position)
{
    // Everything is read and checked before anything is taken over.
    CByteCursor in(data, position);
    const std::vector<double> head = headParams().readBlock(in);
    const int n = in.int4();
    const QByteArray defaultText = in.bytes(n);
    const std::vector<double> middle = middleParams().readBlock(in);
    const QByteArray ref = in.bytes(in.int4());
    const std::vector<double> tail = tailParams().readBlock(in);
    // The list is first read into a throwaway overlay, so a bad one cannot disturb the regions in
    // use. The start is kept so that takeBlockTail can go to the list again.
    const int regionStart = in.pos();
    CCodeReaderImageWidgetOverlay scratch;
    readRegions(in, scratch);
    // The declarators are evaluated from left to right, which keeps the reads in the order column,
    // row, angle.
    const float col = in.float4(), row = in.float4(), angle = in.float4();
    const unsigned char nameLength = in.byte();
    const QByteArray name = in.bytes(nameLength);
    // One check covers all the reads above, and it has to stay ahead of the first change to the
    // reader.
    if (!in.ok()) {
        CLogger::logMessage(QStringLiteral("Barcode: parameter block at position %1 refused (%2 bytes)")
                                .arg(position)
                                .arg(data.size()),
                            QStringLiteral("LOG_EXCEPTION"));
        // A refused block is answered with the end of the data, and the instance keeps its
        // settings.
        return data.size();
    }
    CDtc_Barcode* d = reader();
    headParams().applyBlock(*this, head);
    storeString(d->m_szDefaultResultString, defaultText);
    // storeString cuts the text at 512 bytes, so the length gets the same limit.
    d->m_lDefaultResultStringLength = std::min(n, CODEREADER_MAX_STRING_LENGTH);
    middleParams().applyBlock(*this, middle);
    storeString(d->m_szReferenceString, ref);
    tailParams().applyBlock(*this, tail);
    return takeBlockTail(data, regionStart, col, row, angle, name, position, in.pos());
}

// --- parameter map ---------------------------------------------------------------------------------

int CBarCodeReaderDetectorInfo::getData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    const CDtc_Barcode* d = reader();
    params().writeMap(*map, *this);
    map->insert(QStringLiteral("RefString"), CTarrow::fromLatin1(QByteArray(d->m_szReferenceString)));
    // The text ends at its first zero byte, while the stored length goes into the map as a number
    // of its own.
    map->insert(QStringLiteral("Default_Result_String"), CTarrow::fromLatin1(QByteArray(d->m_szDefaultResultString)));
    map->insert(QStringLiteral("Default_Result_String_Length"), QString::number(d->m_lDefaultResultStringLength));
    map->insert(QStringLiteral("Channel_single"), CColorSpecific::getChannelString(d->m_eChannel, false));
    map->insert(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaCol"), realText(d->m_TeachPose.m_dCol));
    map->insert(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaRow"), realText(d->m_TeachPose.m_dRow));
    map->insert(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaAngle"), realText(d->m_TeachPose.m_dAngle));
    return 0;
}

bool CBarCodeReaderDetectorInfo::checkMap(const QMap<QString, QString>& map, QString* why)
{
    // Built once, on the first call, from the common rules and those of the parameter rows.
    static const QList<CMapValue::Rule> rules = commonRules() + params().rules();
    return CMapValue::checkRules(map, rules, why);
}

int CBarCodeReaderDetectorInfo::setData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    // A refused map gives -1 before any member has changed; a null map above counts as nothing to
    // do and gives 0.
    if (!mapAccepted(*map))
        return -1;
    CDtc_Barcode* d = reader();
    const QMap<QString, QString>& m = *map;
    auto text = [&](const char* key) { return m.value(QLatin1String(key)); };
    auto has = [&](const char* key) { return m.contains(QLatin1String(key)); };
    setName(m.value(QStringLiteral("name")));
    params().readMap(m, *this);
    // A map without RefString empties the reference string, whereas the no-read string and its
    // length keep their values when their keys are missing.
    storeString(d->m_szReferenceString, CTarrow::toLatin1(text("RefString")));
    if (has("Default_Result_String"))
        storeString(d->m_szDefaultResultString, CTarrow::toLatin1(text("Default_Result_String")));
    // Text that is not a number counts as 0, and the clamp keeps the length within the buffer.
    if (has("Default_Result_String_Length"))
        d->m_lDefaultResultStringLength = std::clamp(text("Default_Result_String_Length").toInt(nullptr, 10), 0, CODEREADER_MAX_STRING_LENGTH);
    if (has("Channel_single")) {
        const QString w = text("Channel_single");
        const TChannel c = CColorSpecific::getChannelType(w);
        // CHANNEL_NONE is accepted for the word "None"; with another word it counts as not
        // recognised and the channel stays as it was.
        if (c != CHANNEL_NONE || w == QLatin1String("None"))
            d->m_eChannel = c;
    }
    PluginKit::readTeachPose(m, d->m_TeachPose);
    modifyResultInfo(1, false);
    modifyResultInfo(2, false);
    modifyResultInfo(3, false);
    return 0;
}

// --- result record ------------------------------------------------------------------------------

int CBarCodeReaderDetectorInfo::setResultData(QByteArray data, int position)
{
    // Everything is read and checked before anything is taken over.
    int p = position;
    // The fixed head takes 19 bytes: verdict at 0, score at 2, execution time at 6 and the string
    // count at 15.
    bool ok = position >= 0 && CTarrow::hasBytes(data, p, 19);
    int count = 0;
    if (ok) {
        count = static_cast<int>(CTarrow::byte4ToInt(data, p + 15));
        p += 19;
        ok = count >= 0;
    }
    QList<StringEntry> entries;
    QList<RegionEntry> regions;
    // The string entries move p on to the region list, so they have to be read first. A negative
    // count never gets as far as the readers.
    ok = ok && readStringEntries(data, p, count, BARCODE_QUALITY_SLOTS, entries) && readRegionEntries(data, p, regions);
    if (!ok) {
        CLogger::logMessage(QStringLiteral("Barcode: result record of \"%1\" refused").arg(m_strName),
                            QStringLiteral("LOG_EXCEPTION"));
        return data.size();
    }
    CDtc_Barcode* d = reader();
    // A verdict byte other than 1 counts as failed.
    d->m_bPass = data.at(position) == 1;
    d->m_dResult = CTarrow::byte4Tofloat(data, position + 2);
    d->m_lExecTime = static_cast<int>(CTarrow::byte4ToInt(data, position + 6));
    if (m_pImageWidgetOverlay)
        m_pImageWidgetOverlay->enable(false);
    // Surplus strings (beyond the maximum count) are stepped over.
    const int kept = std::min({count, std::max(0, d->m_lMaxNumDecodedString), CODEREADER_MAX_STRINGS});
    d->m_lNumDecoded = kept;
    for (int i = 0; i < kept; ++i) {
        const StringEntry& e = entries.at(i);
        d->m_bStringComparison[i] = e.compare;
        d->m_bStringTruncated[i] = e.truncated;
        storeString(d->m_szDecodedString[i], e.text);
        d->m_lDecodedStringLength[i] = e.text.size();
        // -1 marks a slot without a grade, so a short grade list leaves nothing of the previous
        // run behind. readStringEntries has already cut the list to the slot count, which bounds
        // the loop below.
        std::fill(std::begin(d->m_cQuality[i]), std::end(d->m_cQuality[i]), static_cast<signed char>(-1));
        for (int g = 0; g < e.grades.size(); ++g)
            d->m_cQuality[i][g] = static_cast<signed char>(e.grades[g]);
    }
    // Regions and the result update come last, when strings and count are in place.
    applyRegionEntries(regions);
    updateResult();
    return p;
}

// --- result items and CSV -----------------------------------------------------------------------

void CBarCodeReaderDetectorInfo::createResultInfo()
{
    // The first number of a row is an index into kNames and the item number that modifyResultInfo
    // switches.
    static const StringResultRow rows[] = {{6, 0, true}, {7, 4, true}, {8, 1, true}, {3, 4, true},
                                           {4, 4, true}, {5, 4, true}, {9, 1, false}, {10, 0, false}};
    createStringResultInfo(kNames, "m_Barcode-%1", rows, static_cast<int>(std::size(rows)), BARCODE_QUALITY_SLOTS);
}

void CBarCodeReaderDetectorInfo::retranslateResultInfo()
{
    // The whole name list goes in here, with the three entries that the rows above leave out.
    retranslateStringResultInfo(kNames, static_cast<int>(std::size(kNames)), "m_Barcode-%1", BARCODE_QUALITY_SLOTS);
}

// Works out which result items are on. 1 covers all string slots and so also switches off those
// beyond the maximum; 2 renews the quality items and 3 the comparison item, both for strings
// within the maximum. Another number publishes an empty map.
void CBarCodeReaderDetectorInfo::modifyResultInfo(unsigned char which, bool notify)
{
    const CDtc_Barcode* d = reader();
    QMap<unsigned short, bool> map;
    const int maxNum = std::clamp(d->m_lMaxNumDecodedString, 0, CODEREADER_MAX_STRINGS);
    auto quality = [&](unsigned short b, bool v) {
        // For string 2 the base is 512: the joined grades are item 522 and the single slots start
        // at 523.
        map.insert(static_cast<unsigned short>(b + 10), v);
        for (int j = 0; j < BARCODE_QUALITY_SLOTS; ++j)
            map.insert(static_cast<unsigned short>(b + 11 + j), v);
    };
    if (which == 1) {
        for (int n = 1; n <= CODEREADER_MAX_STRINGS; ++n) {
            const unsigned short b = static_cast<unsigned short>(256 * n);
            // With a maximum of 2, strings 1 and 2 are on and string 3, with base 768, is off.
            const bool s = n - 1 < d->m_lMaxNumDecodedString;
            for (int row : {6, 7, 8, 3, 4, 5})
                map.insert(static_cast<unsigned short>(b + row), s);
            map.insert(static_cast<unsigned short>(b + 9), s && d->m_bCompareString);
            quality(b, s && d->m_bQualityParam);
        }
    } else if (which == 2) {
        for (int n = 1; n <= maxNum; ++n)
            quality(static_cast<unsigned short>(256 * n), d->m_bQualityParam);
    } else if (which == 3) {
        for (int n = 1; n <= maxNum; ++n)
            map.insert(static_cast<unsigned short>(256 * n + 9), d->m_bCompareString);
    }
    publishResultInfo(map, notify);
}

// Builds a header line and one value line; the decoded strings follow each other within that line.
QString CBarCodeReaderDetectorInfo::csvResultString()
{
    const CDtc_Barcode* d = reader();
    // Without a result group the header has no item names, but the value line is still written.
    const QString items = m_pResultInfoGroup ? m_pResultInfoGroup->getCSV_ResultString() : QString();
    QString out = csvField(translate("m_Detector")) + QLatin1Char(',') + csvField(translate("m_Name")) +
                  items + QLatin1Char('\n');
    // This start ends in a comma, so the loop sets one only between strings. A plain %1 formats
    // numbers without the locale, so no decimal comma can split a field.
    out += QStringLiteral("Barcode,") + csvField(m_strName) + QLatin1Char(',') + QStringLiteral("%1").arg(d->m_dResult, 0, 'g', -1) +
           QLatin1Char(',') + QString::number(d->m_lExecTime) + QLatin1Char(',');
    // The clamp keeps the loop inside the per-string arrays.
    const int n = std::clamp(d->m_lNumDecoded, 0, CODEREADER_MAX_STRINGS);
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        const CRoi_Rectangle& r = d->m_ResultRoi[i];
        out += csvField(CTarrow::fromLatin1(QByteArray(d->m_szDecodedString[i]))) + QLatin1Char(',') +
               QString::number(d->m_lDecodedStringLength[i]) + QLatin1Char(',') +
               QString::number(d->m_bStringTruncated[i] ? 1 : 0) + QLatin1Char(',') +
               QStringLiteral("%1").arg(r.m_dCenterCol, 0, 'g', -1) + QLatin1Char(',') +
               QStringLiteral("%1").arg(r.m_dCenterRow, 0, 'g', -1) + QLatin1Char(',') +
               QStringLiteral("%1").arg(r.m_dAngle, 0, 'g', -1) + QLatin1Char(',') +
               QString::number(d->m_bStringComparison[i] ? 1 : 0);
        // The grades are written twice: joined in one field, then one field per slot. Slots of 4,
        // 3 and -1 give 43-1 followed by 4,3,-1.
        if (d->m_bQualityParam) {
            out += QLatin1Char(',');
            for (signed char g : d->m_cQuality[i])
                out += QString::number(static_cast<int>(g));
            for (signed char g : d->m_cQuality[i])
                out += QLatin1Char(',') + QString::number(static_cast<int>(g));
        }
    }
    return out;
}
