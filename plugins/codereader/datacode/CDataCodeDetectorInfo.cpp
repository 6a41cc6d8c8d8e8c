/*
 * Moves the settings and results of a CDtc_Datacode between the reader and its outside forms: a
 * binary parameter block, a text map, a binary result record, CSV lines and notices for the user.
 * Tables of rows describe the fixed fields, and defaults, copying, block and map all work from
 * them; strings, channel word, pose and regions are handled beside the tables. Entries of the
 * reader's list pass through entry() and setEntry() or their real-valued twins. Incoming data is
 * checked as a whole before any of it reaches the reader. Changed settings then go through
 * modifyResultInfo(), which decides the result items in use.
 */
#include "CDataCodeDetectorInfo.h"

#include "CDataCodeImageWidgetOverlay.h"
#include "ParamTable.h"

#include <InstanceSupport.h>
#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CJob.h>
#include <CLogger.h>
#include <CTarrow.h>
#include <Dtc_Datacode.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <CsvField.h>

using namespace XWFormat;

namespace {

// The position in this array is the row number used for result items in createResultInfo() and
// modifyResultInfo(): 6 is the string, 9 the comparison, 10 all grades together, 11 to 19 the
// single grades. Inserting a name shifts the rows after it.
const char* const kDataCodeNames[] = {"m_Overall result", "m_Score value", "m_Execution time", "m_PosX", "m_PosY",
                              "m_Angle", "m_String", "m_String length", "m_Truncated", "m_String compare result",
                              "m_Quality All", "Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7", "Q8", "Q9",
                              "m_Contrast", "m_Decoding error", "m_Module Height", "m_Module Width"};
// Degrees per radian, for the angle in the CSV line: 1.5708 rad comes out as about 90.
constexpr double kDataCodeDegrees = 57.29577951308232;

// The model's own ranges of its list entries, widest over every symbol type
// (a map's type may differ from the one the instance holds).
struct EntryRanges
{
    double lo[DATACODE_PARAM_COUNT] = {};
    double hi[DATACODE_PARAM_COUNT] = {};
};

// Sets up a parameter list for each of the types 0 to 4 and keeps the lowest minimum and highest
// maximum per entry. If one type allows 8 to 100 and another 10 to 144, the result is 8 to 144.
// The work is done once, on the first call; a type whose list cannot be set up is passed over.
const EntryRanges& entryRanges()
{
    static const EntryRanges ranges = [] {
        EntryRanges r;
        // Stays true until a type has delivered its limits. Comparing with the zeros in the fresh
        // arrays instead would hold a minimum of 10 down at 0.
        bool first = true;
        for (int type = 0; type <= 4; ++type) {
            GenParamMvlib2 list;
            if (!list.Allocate(DATACODE_PARAM_COUNT) || InitDatacodeParamList(&list, type) != 0)
                continue;
            for (int i = 0; i < DATACODE_PARAM_COUNT; ++i) {
                const GenParamMvlib2Entry& e = list.m_pEntries[i];
                // The limits lie in a union, so the entry's type decides which member may be read.
                const bool real = e.type == DOUBLE_PAR;
                const double min = real ? e.min.d : double(e.min.l), max = real ? e.max.d : double(e.max.l);
                r.lo[i] = first ? min : std::min(r.lo[i], min);
                r.hi[i] = first ? max : std::max(r.hi[i], max);
            }
            first = false;
        }
        return r;
    }();
    return ranges;
}

CDtc_Datacode& datacodeOf(CDataCodeDetectorInfo& s) { return *s.reader(); }

// Makes a table field out of a pointer to a member of the reader, reached through datacodeOf().
template <auto M>
constexpr PluginKit::ParamField<CDataCodeDetectorInfo> field()
{
    return PluginKit::member<CDataCodeDetectorInfo, &datacodeOf, M>();
}

// Cuts the bytes to CODEREADER_MAX_STRING_LENGTH and clears the buffer first, so a shorter text
// leaves nothing of the old one behind and a zero byte always ends it. The buffer must hold one
// byte more than that length.
void storeDataCodeString(char* buffer, const QByteArray& bytes)
{
    const int n = std::min<int>(bytes.size(), CODEREADER_MAX_STRING_LENGTH);
    std::memset(buffer, 0, CODEREADER_MAX_STRING_LENGTH + 1);
    std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(n));
}

} // namespace

// The reader's list entries as table fields (through SetParameter; a reading
// while a ModelSnapshot is held comes from that snapshot).
struct CDataCodeDetectorInfo::Fields
{
    using Row = PluginKit::ParamRow<CDataCodeDetectorInfo>;
    using S = CDataCodeDetectorInfo;

    // The index is a template argument, so the two lambdas need no capture.
    template <int I>
    static PluginKit::ParamField<S> entry()
    {
        return {[](const S& s) { return double(s.entry(I)); }, [](S& s, double v) { s.setEntry(I, PluginKit::fromDouble<int>(v)); }};
    }
    // Like entry(), but the value stays a double all the way, for entries that hold fractions,
    // such as the module aspect.
    template <int I>
    static PluginKit::ParamField<S> realEntry()
    {
        return {[](const S& s) { return s.realEntry(I); }, [](S& s, double v) { s.setRealEntry(I, v); }};
    }
    // An entry in a byte (a whole number) or a float, its range the model's; its
    // default the symbol type's.
    template <int I>
    static Row byteEntry(const char* key, bool copied = true)
    {
        return {key, PluginKit::Wire::Byte, PluginKit::Text::Int, PluginKit::kKeep, entryRanges().lo[I], entryRanges().hi[I],
                entry<I>(), PluginKit::Absent::Zero, nullptr, copied};
    }
    template <int I>
    static Row floatEntry(const char* key)
    {
        return {key, PluginKit::Wire::Float4, PluginKit::Text::Real, PluginKit::kKeep, entryRanges().lo[I], entryRanges().hi[I],
                realEntry<I>()};
    }
};

// The block's runs of fixed fields: ahead of the reference expression, between
// it and the no-read string, and behind that up to the regions. Channel word,
// strings and pose have forms of their own.
const CDataCodeDetectorInfo::DataCodeParams& CDataCodeDetectorInfo::headParams()
{
    using PluginKit::Text;
    using PluginKit::Wire;
    using S = CDataCodeDetectorInfo;
    using C = CDtc_Datacode;
    using F = Fields;
    constexpr auto keep = PluginKit::Absent::Keep;
    constexpr auto zero = PluginKit::Absent::Zero;
    // the symbol type and the recognition level re-create the model: ahead of every entry
    static const DataCodeParams table{
        {nullptr, Wire::Byte, Text::None, 1, 0, 1,
         {[](const S& s) { return double(s.m_ucActive); }, [](S& s, double v) { s.m_ucActive = PluginKit::fromDouble<unsigned char>(v); }},
         zero, nullptr, false},
        {nullptr, Wire::Byte, Text::None, COLOR_SINGLE, 0, 255, field<&C::m_eColor>()},
        {nullptr, Wire::Byte, Text::None, 1, 0, 255, field<&C::m_eChannel>()},
        {"SymbolType", Wire::Byte, Text::Int, 0, entryRanges().lo[30], entryRanges().hi[30], F::entry<30>()},
        F::byteEntry<31>("Default", false),
        {"MinNumDecodedString", Wire::Int4, Text::Int, 1, 0, CODEREADER_MAX_STRINGS, field<&C::m_lMinNumDecodedString>()},
        {"QualityType", Wire::Byte, Text::Int, 0, entryRanges().lo[32], entryRanges().hi[32], F::entry<32>()},
        {"QualityResultType", Wire::Byte, Text::Int, 0, 0, 255, field<&C::m_lQualityResultType>()},
        {"Quality_Threshold_Active", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bQualityThresholdActive>(), keep},
        // signed bytes
        {"Quality_Threshold_Min", Wire::Byte, Text::Int, 0, 0, 100, field<&C::m_cQualityThresholdMin>(), keep},
        {"Quality_Threshold_Parameter", Wire::Byte, Text::Int, 0, 0, DATACODE_QUALITY_SLOTS,
         field<&C::m_cQualityThresholdParameter>(), keep},
        {"MaxNumDecodedString", Wire::Int4, Text::Int, 1, 0, CODEREADER_MAX_STRINGS, field<&C::m_lMaxNumDecodedString>()},
        {"MaxLenDecodedString", Wire::Int4, Text::Int, CODEREADER_MAX_STRING_LENGTH, 0, CODEREADER_MAX_STRING_LENGTH,
         field<&C::m_lMaxLengthDecodedString>()},
        {"StringCompareActive", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bCompareString>()},
        {"RegularExpressionType", Wire::Byte, Text::Int, PluginKit::kKeep, 0, 255,
         {[](const S& s) { return double(s.m_lRegularExpressionType); },
          [](S& s, double v) { s.m_lRegularExpressionType = PluginKit::fromDouble<int>(v); }}},
    };
    return table;
}

// A table of its own because in the block this flag lies between two strings of variable length,
// which the tables do not cover.
const CDataCodeDetectorInfo::DataCodeParams& CDataCodeDetectorInfo::middleParams()
{
    static const DataCodeParams table{
        {"Default_Result_String_Active", PluginKit::Wire::Byte, PluginKit::Text::Flag, 0, 0, 1,
         field<&CDtc_Datacode::m_bDefaultResultStringActive>(), PluginKit::Absent::Keep},
    };
    return table;
}

const CDataCodeDetectorInfo::DataCodeParams& CDataCodeDetectorInfo::tailParams()
{
    using F = Fields;
    // The order of the rows is the order of the bytes in the block, so moving or inserting a row
    // makes blocks already stored unreadable. The names are the keys of the map and have to stay
    // as spelled for the same reason.
    static const DataCodeParams table{
        {nullptr, PluginKit::Wire::Byte, PluginKit::Text::None, PluginKit::kKeep, 0, 1, field<&CDtc_Datacode::m_bInitialTeach>(),
         PluginKit::Absent::Zero, nullptr, false},
        F::byteEntry<17>("ModuleRobustness"), F::byteEntry<2>("Polarity"), F::byteEntry<3>("Mirrored"),
        F::byteEntry<4>("ContrastMin"), F::byteEntry<0>("StrictModel"), F::byteEntry<15>("ModuleSizeMin"),
        F::byteEntry<16>("ModuleSizeMax"), F::byteEntry<18>("ModuleWidthMin"), F::byteEntry<19>("ModuleWidthMax"),
        F::floatEntry<20>("ModuleAspectMin"), F::floatEntry<21>("ModuleAspectMax"), F::byteEntry<22>("ModuleGapColMin"),
        F::byteEntry<23>("ModuleGapColMax"), F::byteEntry<24>("ModuleGapRowMin"), F::byteEntry<25>("ModuleGapRowMax"),
        F::byteEntry<8>("SymbolSizeMin"), F::byteEntry<9>("SymbolSizeMax"), F::byteEntry<10>("SymbolColMin"),
        F::byteEntry<11>("SymbolColMax"), F::byteEntry<12>("SymbolSizeRowMin"), F::byteEntry<13>("SymbolSizeRowMax"),
        F::byteEntry<14>("SymbolShape"), F::floatEntry<26>("SlantMax"), F::byteEntry<29>("FinderPatternTolerance"),
        F::byteEntry<27>("ModuleGrid"), F::byteEntry<6>("VersionMin"), F::byteEntry<7>("VersionMax"),
        F::byteEntry<5>("ModelType"), F::byteEntry<28>("PostionPatternMin"),
    };
    return table;
}

// The three runs joined in block order, for the work that needs no strings in between: defaults,
// copying, and writing, reading and checking the map.
const CDataCodeDetectorInfo::DataCodeParams& CDataCodeDetectorInfo::params()
{
    static const DataCodeParams all = DataCodeParams::joined({&headParams(), &middleParams(), &tailParams()});
    return all;
}

CDataCodeDetectorInfo::CDataCodeDetectorInfo(const QString& id)
    : CCodeReaderDetectorInfo(id, PluginKit::newAtJobSize<CDtc_Datacode>(),
                              new CDataCodeImageWidgetOverlay(id), false)
{
    // Called from this body rather than from the base constructor, since virtual calls reach this
    // class's overrides only once the base part is complete.
    completeConstruction();
}

CDataCodeDetectorInfo::~CDataCodeDetectorInfo() = default;

// The cast holds because the constructor hands the base class a CDtc_Datacode.
CDtc_Datacode* CDataCodeDetectorInfo::reader() const { return static_cast<CDtc_Datacode*>(m_pReader); }
int CDataCodeDetectorInfo::minStrings() const { return reader()->m_lMinNumDecodedString; }
int CDataCodeDetectorInfo::maxStrings() const { return reader()->m_lMaxNumDecodedString; }
int CDataCodeDetectorInfo::numDecoded() const { return reader()->m_lNumDecoded; }
// The slot is not checked here; the caller keeps it within the reader's array of result regions.
CRoi_Rectangle* CDataCodeDetectorInfo::resultRoi(int slot) { return &reader()->m_ResultRoi[slot]; }
void CDataCodeDetectorInfo::setInitialTeach(bool initial) { reader()->m_bInitialTeach = initial; }

// Brings the parameter list up to date from the model once, so that the many entry() calls that
// follow can read the list instead of asking the model each time. The flag is set last, when the
// list is filled.
CDataCodeDetectorInfo::ModelSnapshot::ModelSnapshot(const CDataCodeDetectorInfo* info) : m_pInfo(info)
{
    CDtc_Datacode* d = info->reader();
    d->UpdateActiveParameters();
    d->ReadParametersFromModel();
    info->m_bModelRead = true;
}

// Clears the flag outright instead of restoring an earlier state, so snapshots must not be nested:
// the end of the inner one would end the outer one too.
CDataCodeDetectorInfo::ModelSnapshot::~ModelSnapshot() { m_pInfo->m_bModelRead = false; }

// Reads the list while a ModelSnapshot is held and the index lies within it, and asks the reader
// in every other case. The result is 0 if the call leaves v untouched.
int CDataCodeDetectorInfo::entry(int index) const
{
    int32_t v = 0;
    const CDtc_Datacode* d = reader();
    if (m_bModelRead && index >= 0 && index < d->m_ParamList.m_lCount)
        d->m_ParamList.GetValue(index, &v);
    else
        reader()->GetParameter(index, &v);
    return v;
}

double CDataCodeDetectorInfo::realEntry(int index) const
{
    double v = 0;
    const CDtc_Datacode* d = reader();
    if (m_bModelRead && index >= 0 && index < d->m_ParamList.m_lCount)
        d->m_ParamList.GetValue(index, &v);
    else
        reader()->GetParameter(index, &v);
    return v;
}

void CDataCodeDetectorInfo::setEntry(int index, int value)
{
    // The reader takes the address of the value, so it goes through an int32_t here and through a
    // double in setRealEntry().
    const int32_t v = value;
    reader()->SetParameter(index, &v);
}

void CDataCodeDetectorInfo::setRealEntry(int index, double value) { reader()->SetParameter(index, &value); }

// Looks for the reason when a run decoded nothing and keeps the findings for readerNotice(). The
// first probe tests the set restrictions; the wider region is tried only if that found neither a
// code nor one of another type.
void CDataCodeDetectorInfo::probeFailedRead(CImage* image, CTransformation* pose)
{
    if (reader()->m_lNumDecoded == 0)
        m_probe = reader()->ProbeRestrictions(image, pose, 1000);
    // The count is tested again because after a successful read m_probe has not been renewed and
    // says nothing about this run.
    if (reader()->m_lNumDecoded == 0 && !m_probe.found && m_probe.otherType < 0)
        m_probeCutType = reader()->ProbeWiderRegion(image, pose, 1000);
}

// Turns the read state and the findings of probeFailedRead() into one message. The tests form a
// chain in which the first match wins, so a code that differs in both module size and polarity is
// reported for its module size. Named restrictions come first, then a code of another type, then
// one cut by the edge of the region; the last branch catches a code that was found without any of
// these reasons.
QString CDataCodeDetectorInfo::readerNotice() const
{
    const CDtc_Datacode* d = reader();
    const bool letterGrades = d->m_lQualityResultType == 1;
    // a run that reads nothing never passes; the mean light (slot 8) stays a number
    const ReadState s = readState(d, std::max(1, d->m_lMinNumDecodedString), DATACODE_QUALITY_SLOTS,
                                  [letterGrades](int slot) { return letterGrades && slot < 8; });
    QString noCode;
    auto say = [](const char* key) { return QCoreApplication::translate("CDataCodeDetectorInfo", key); };
    const CDtc_Datacode::RestrictionProbe& p = m_probe;
    static const char* const symbolKeys[] = {"m_ECC 200", "m_Qr", "m_PDF417"};
    int32_t set = 0;
    d->m_ParamList.GetValue(30, &set);
    // The GS1 variants are folded onto their base types, because symbolKeys names just those and
    // the comparisons with the probed type below need the same numbering.
    set = set == DATACODE_GS1_DATA_MATRIX ? DATACODE_DATA_MATRIX : set == DATACODE_GS1_QR ? DATACODE_QR : set;
    // A positive upper limit for the aspect marks the case in which rows have a height of their
    // own; the text then speaks of module width instead of size.
    const bool pdf = p.aspectMax > 0;
    // An upper limit of 0 counts as no range at all. With a range of 5 to 20 px, a code with
    // modules of 3 px is reported here.
    if (p.found && p.moduleMax > 0 && (p.module < p.moduleMin || p.module > p.moduleMax))
        noCode = (pdf ? say("m_No code read with the set module width: the code in the region has modules %1 px wide, "
                            "outside the range of %2 to %3 px (Modules page).")
                      : say("m_No code read with the set module size: the code in the region has modules of %1 px, "
                            "outside the range of %2 to %3 px (Modules page)."))
                     // whole pixels as the results give them, unless measured finer
                     .arg(p.moduleMeasured > 0 ? p.moduleMeasured : p.module, 0, 'f', p.moduleMeasured > 0 ? 1 : 0)
                     .arg(p.moduleMin)
                     .arg(p.moduleMax);
    else if (p.found && pdf && (p.aspect < p.aspectMin || p.aspect > p.aspectMax))
        noCode = say("m_No code read with the set module aspect ratio: the rows of the code in the region are %1 times "
                     "as high as its modules are wide, outside the range of %2 to %3 (Modules page).")
                     .arg(p.aspect, 0, 'f', 1)
                     .arg(p.aspectMin)
                     .arg(p.aspectMax);
    else if (p.found && p.polarityDiffers)
        noCode = say("m_No code read: the code in the region has the other polarity than the one set on the "
                     "Advanced page.");
    else if (p.found && p.sizeOutside)
        noCode = say("m_No code read: the code in the region has %1 x %2 modules, outside the symbol size set on "
                     "the Symbols page.")
                     .arg(p.rows)
                     .arg(p.cols);
    else if (p.found && p.versionOutside)
        noCode = say("m_No code read: the code in the region is of version %1, outside the versions %2 to %3 set on "
                     "the Miscellaneous page.")
                     .arg(p.version)
                     .arg(p.versionMin)
                     .arg(p.versionMax);
    else if (p.found && p.contrast < p.contrastMin)
        noCode = say("m_No code read: the code in the region has a contrast of %1, below the minimum contrast "
                     "of %2 (Advanced page).")
                     .arg(p.contrast, 0, 'f', 0)
                     .arg(p.contrastMin);
    else if (p.otherType >= 0 && p.otherType < 3) {
        // If the set type has no name in symbolKeys, the text stays empty: this branch is already
        // taken, so the later ones are not tried.
        if (set >= 0 && set < 3)
            noCode = say("m_No %1 found; the region holds a code of type %2 (Symbol type on the General page).")
                         .arg(say(symbolKeys[set]), say(symbolKeys[p.otherType]));
    } else if (m_probeCutType >= 0 && m_probeCutType == set)
        noCode = say("m_No code found in the search region: a code runs over its edge. Widen or move the region so "
                     "that it holds the whole code.");
    else if (m_probeCutType >= 0 && m_probeCutType < 3 && set >= 0 && set < 3)
        noCode = say("m_No %1 found; a code of type %2 runs over the edge of the region. Set that type (Symbol type "
                     "on the General page) and widen or move the region so that it holds the whole code.")
                     .arg(say(symbolKeys[set]), say(symbolKeys[m_probeCutType]));
    else if (p.found)
        noCode = say("m_No code read with the current settings, though a search with every restriction lifted "
                     "reads a code in the region. Teach the detector on this image; if it still reads nothing, fit "
                     "the search region closer around the code.");
    return codeNotice(s, noCode);
}

void CDataCodeDetectorInfo::setDefaults()
{
    CDtc_Datacode* d = reader();
    // The table covers the fixed fields; the strings, which have no row in it, are reset one by
    // one below.
    params().setDefaults(*this);
    std::memset(d->m_szReferenceString, 0, sizeof d->m_szReferenceString);
    m_strRegularExpression.clear();
    CDetectorInfo::setDefaults();
    // The text follows the language in use when the defaults are set. Its Latin-1 form is what
    // gets stored, and the length is cut to the same limit as the text.
    const QByteArray fail = translate("m_FAIL").toLatin1();
    storeDataCodeString(d->m_szDefaultResultString, fail);
    d->m_lDefaultResultStringLength = std::min<int>(fail.size(), CODEREADER_MAX_STRING_LENGTH);
    // The three calls refresh the result items for the number of codes, the grading and the
    // comparison; false is passed for notify each time.
    modifyResultInfo(1, false);
    modifyResultInfo(2, false);
    modifyResultInfo(3, false);
}

// Copies the settings to every target of the same kind and runs each one. The base class is called
// in any case, even for a null list.
void CDataCodeDetectorInfo::copyDetector(QList<CDetectorInfo*>* targets)
{
    if (targets) {
        const CDtc_Datacode* s = reader();
        for (CDetectorInfo* target : qAsConst(*targets)) {
            // This test is what makes the static_cast below valid.
            if (!isSameKind(target))
                continue;
            auto* other = static_cast<CDataCodeDetectorInfo*>(target);
            CDtc_Datacode* d = other->reader();
            // Rows marked as not copied stay as they are in the target: the active flag, entry 31
            // and the initial-teach flag.
            params().copy(*other, *this);
            other->m_strRegularExpression = m_strRegularExpression;
            // The reader's buffer is built anew from the expression, so both forms of it agree in
            // the target too.
            storeDataCodeString(d->m_szReferenceString, CTarrow::toLatin1(m_strRegularExpression));
            d->m_lDefaultResultStringLength = s->m_lDefaultResultStringLength;
            std::memcpy(d->m_szDefaultResultString, s->m_szDefaultResultString, sizeof d->m_szDefaultResultString);
            // Executed at once, so the target's results belong to its new settings.
            target->execute();
        }
    }
    CDetectorInfo::copyDetector(targets);
}

// --- parameter block --------------------------------------------------------------------------

int CDataCodeDetectorInfo::getData(QByteArray& data, int position)
{
    if (position < 0)
        position = data.size();
    const CDtc_Datacode* d = reader();
    // Has to be a named object: it must live until the tail fields are written, whereas a
    // temporary would end within this line.
    const ModelSnapshot snapshot(this);
    int p = headParams().writeBlock(data, position, *this);
    const QByteArray ref = CTarrow::toLatin1(m_strRegularExpression);
    p = putInt(data, p, ref.size());
    p = putBytes(data, p, ref);
    p = middleParams().writeBlock(data, p, *this);
    // Keeps the count within the buffer, whatever the field holds: a length of -1 writes an empty
    // text.
    const int n = std::clamp(d->m_lDefaultResultStringLength, 0, CODEREADER_MAX_STRING_LENGTH);
    p = putInt(data, p, n);
    p = putBytes(data, p, QByteArray(d->m_szDefaultResultString, n));
    p = tailParams().writeBlock(data, p, *this);
    // Without an overlay a single zero byte stands in for the regions, so the pose still follows a
    // region part.
    if (m_pImageWidgetOverlay)
        p = m_pImageWidgetOverlay->getData(data, p);
    else
        p = putByte(data, p, 0);
    // Column comes before row, and the doubles are narrowed to four-byte floats.
    p = putFloat(data, p, static_cast<float>(d->m_TeachPose.m_dCol));
    p = putFloat(data, p, static_cast<float>(d->m_TeachPose.m_dRow));
    p = putFloat(data, p, static_cast<float>(d->m_TeachPose.m_dAngle));
    return putName(data, p, m_strName);
}

// Reads the whole block into local values first and applies them only if every read succeeded, so
// a damaged block leaves the detector as it was.
int CDataCodeDetectorInfo::setData(QByteArray data, int position)
{
    CByteCursor in(data, position);
    const std::vector<double> head = headParams().readBlock(in);
    const QByteArray expression = in.bytes(in.int4());
    const std::vector<double> middle = middleParams().readBlock(in);
    const int n = in.int4();
    const QByteArray defaultText = in.bytes(n);
    const std::vector<double> tail = tailParams().readBlock(in);
    // Remembered because the regions are read twice: here into a scratch overlay, to check them
    // and find where they end, and again by takeBlockTail() from this position.
    const int regionStart = in.pos();
    CCodeReaderImageWidgetOverlay scratch;
    readRegions(in, scratch);
    const float col = in.float4(), row = in.float4(), angle = in.float4();
    const unsigned char nameLength = in.byte();
    const QByteArray name = in.bytes(nameLength);
    // One test after the last read is enough, as the cursor remembers a failure. A refused block
    // counts as used up: the end of the data is returned.
    if (!in.ok()) {
        CLogger::logMessage(QStringLiteral("Datacode: parameter block at position %1 refused (%2 bytes)")
                                .arg(position)
                                .arg(data.size()),
                            QStringLiteral("LOG_EXCEPTION"));
        return data.size();
    }
    CDtc_Datacode* d = reader();
    // Head before tail: the head's symbol type and level re-create the model, which would discard
    // tail entries set earlier.
    headParams().applyBlock(*this, head);
    m_strRegularExpression = CTarrow::fromLatin1(expression);
    // The expression is held twice, as a QString and as Latin-1 in the reader; the reader's copy
    // is cut to the maximum length.
    storeDataCodeString(d->m_szReferenceString, expression);
    middleParams().applyBlock(*this, middle);
    storeDataCodeString(d->m_szDefaultResultString, defaultText);
    d->m_lDefaultResultStringLength = std::min(n, CODEREADER_MAX_STRING_LENGTH);
    tailParams().applyBlock(*this, tail);
    return takeBlockTail(data, regionStart, col, row, angle, name, position, in.pos());
}

// --- parameter map ---------------------------------------------------------------------------------

int CDataCodeDetectorInfo::getData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    const CDtc_Datacode* d = reader();
    const ModelSnapshot snapshot(this);
    params().writeMap(*map, *this);
    map->insert(QStringLiteral("RegularExpression"), m_strRegularExpression);
    // Takes the buffer up to its first zero byte, which storeDataCodeString() guarantees.
    map->insert(QStringLiteral("Default_Result_String"), CTarrow::fromLatin1(QByteArray(d->m_szDefaultResultString)));
    map->insert(QStringLiteral("Default_Result_String_Length"), QString::number(d->m_lDefaultResultStringLength));
    map->insert(QStringLiteral("name"), m_strName);
    // The table row of the channel has no key, so the map receives the channel as a word here.
    map->insert(QStringLiteral("Channel_single"), CColorSpecific::getChannelString(d->m_eChannel, false));
    map->insert(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaCol"), realText(d->m_TeachPose.m_dCol));
    map->insert(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaRow"), realText(d->m_TeachPose.m_dRow));
    map->insert(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaAngle"), realText(d->m_TeachPose.m_dAngle));
    return 0;
}

bool CDataCodeDetectorInfo::checkMap(const QMap<QString, QString>& map, QString* why)
{
    // The rules are put together once, on the first call: the common ones followed by the limits
    // of the table rows.
    static const QList<CMapValue::Rule> rules = commonRules() + params().rules();
    return CMapValue::checkRules(map, rules, why);
}

int CDataCodeDetectorInfo::setData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    // Nothing has been changed up to here, so a refused map leaves the detector as it was. The
    // caller sees -1, whereas a null map gives 0.
    if (!mapAccepted(*map))
        return -1;
    CDtc_Datacode* d = reader();
    const QMap<QString, QString>& m = *map;
    auto text = [&](const char* key) { return m.value(QLatin1String(key)); };
    auto has = [&](const char* key) { return m.contains(QLatin1String(key)); };
    // A job file gives the block first, then this map, whose symbol type and
    // recognition level re-create the model. Where they are the ones the block
    // set, the entries read after them restore what was taught, and the next
    // teach still adds to it.
    const bool initialTeach = d->m_bInitialTeach;
    // Noted before readMap(), which may change both.
    const int type = entry(30), level = entry(31);
    params().readMap(m, *this);
    // Both must be unchanged: a new type or a new level means a new model, and then the flag stays
    // as readMap() left it.
    if (entry(30) == type && entry(31) == level)
        d->m_bInitialTeach = initialTeach;
    // Read without has(), so a map that lacks the key clears the expression; the texts tested with
    // has() keep their value instead.
    m_strRegularExpression = text("RegularExpression");
    storeDataCodeString(d->m_szReferenceString, CTarrow::toLatin1(m_strRegularExpression));
    if (has("Default_Result_String"))
        storeDataCodeString(d->m_szDefaultResultString, CTarrow::toLatin1(text("Default_Result_String")));
    // Text that is not a number counts as 0, and 5000 or -3 would be brought to the nearest limit
    // if outside the buffer's length.
    if (has("Default_Result_String_Length"))
        d->m_lDefaultResultStringLength = std::clamp(text("Default_Result_String_Length").toInt(nullptr, 10), 0, CODEREADER_MAX_STRING_LENGTH);
    if (has("Channel_single")) {
        const QString w = text("Channel_single");
        const TChannel c = CColorSpecific::getChannelType(w);
        // CHANNEL_NONE is accepted only when the word really is "None"; any other word that leads
        // to it leaves the channel unchanged.
        if (c != CHANNEL_NONE || w == QLatin1String("None"))
            d->m_eChannel = c;
    }
    PluginKit::readTeachPose(m, d->m_TeachPose);
    setName(text("name"));
    modifyResultInfo(1, false);
    modifyResultInfo(2, false);
    modifyResultInfo(3, false);
    return 0;
}

// --- result record ------------------------------------------------------------------------------

int CDataCodeDetectorInfo::setResultData(QByteArray data, int position)
{
    // Everything is read and checked before anything is taken over.
    int p = position;
    // The fixed head takes 18 bytes: the pass flag at 0, the result at 2, the execution time at 6
    // and the number of codes at 14.
    bool ok = position >= 0 && CTarrow::hasBytes(data, p, 18);
    int count = 0;
    if (ok) {
        count = static_cast<int>(CTarrow::byte4ToInt(data, p + 14));
        p += 18;
        // More codes than a reader keeps cannot come from a sensor.
        ok = count >= 0 && count <= CODEREADER_MAX_STRINGS;
    }
    QList<StringEntry> entries;
    QByteArray measures;
    QList<RegionEntry> regions;
    // The checks are chained with &&, so the count is known to be in range before it is used as a
    // size. Each code adds four bytes of measures behind the strings.
    ok = ok && readStringEntries(data, p, count, DATACODE_QUALITY_SLOTS, entries) && CTarrow::hasBytes(data, p, 4 * count);
    if (ok) {
        measures = data.mid(p, 4 * count);
        p += 4 * count;
    }
    ok = ok && readRegionEntries(data, p, regions);
    // A refused record leaves the last results in place and counts as used up, as in setData().
    if (!ok) {
        CLogger::logMessage(QStringLiteral("Datacode: result record of \"%1\" refused").arg(m_strName),
                            QStringLiteral("LOG_EXCEPTION"));
        return data.size();
    }
    CDtc_Datacode* d = reader();
    d->m_bPass = data.at(position) == 1;
    d->m_dResult = CTarrow::byte4Tofloat(data, position + 2);
    d->m_lExecTime = static_cast<int>(CTarrow::byte4ToInt(data, position + 6));
    if (m_pImageWidgetOverlay)
        m_pImageWidgetOverlay->enable(false);
    d->m_lNumDecoded = count;
    for (int i = 0; i < count; ++i) {
        const StringEntry& e = entries.at(i);
        d->m_bStringComparison[i] = e.compare;
        d->m_bStringTruncated[i] = e.truncated;
        storeDataCodeString(d->m_szDecodedString[i], e.text);
        d->m_lDecodedStringLength[i] = e.text.size();
        // The grades are cleared to -1 first, so slots for which the record brings no grade do not
        // keep one from an earlier run.
        std::fill(std::begin(d->m_cQuality[i]), std::end(d->m_cQuality[i]), static_cast<signed char>(-1));
        for (int g = 0; g < e.grades.size(); ++g)
            d->m_cQuality[i][g] = static_cast<signed char>(e.grades[g]);
        // The measures are grouped by kind, not by code. With 3 codes, the code at index 1 has its
        // contrast in byte 1, its decoding error in byte 4, its module height in byte 7 and its
        // module width in byte 10.
        d->m_ucContrast[i] = static_cast<unsigned char>(measures[i]);
        d->m_ucDecodingError[i] = static_cast<unsigned char>(measures[count + i]);
        d->m_ucModuleHeight[i] = static_cast<unsigned char>(measures[2 * count + i]);
        d->m_ucModuleWidth[i] = static_cast<unsigned char>(measures[3 * count + i]);
    }
    applyRegionEntries(regions);
    updateResult();
    // The position behind the regions, where the next record can start.
    return p;
}

// --- result items and CSV -----------------------------------------------------------------------

void CDataCodeDetectorInfo::createResultInfo()
{
    // The first number of each row is its position in kDataCodeNames. The order matters too,
    // because csvResultString() writes its values in the same sequence. The two rows marked false
    // are those that modifyResultInfo() ties to the string comparison and the grading.
    static const StringResultRow rows[] = {{6, 0, true},  {7, 4, true},  {8, 1, true}, {20, 1, true},
                                           {21, 1, true}, {22, 1, true}, {23, 1, true}, {3, 4, true},
                                           {4, 4, true},  {5, 4, true},  {9, 1, false}, {10, 0, false}};
    createStringResultInfo(kDataCodeNames, "m_Datacode-%1", rows, static_cast<int>(std::size(rows)), DATACODE_QUALITY_SLOTS);
}

void CDataCodeDetectorInfo::retranslateResultInfo()
{
    retranslateStringResultInfo(kDataCodeNames, static_cast<int>(std::size(kDataCodeNames)), "m_Datacode-%1", DATACODE_QUALITY_SLOTS);
}

// Works out which result items are in use: 1 covers all items of every code slot, 2 the grades, 3
// the comparison. An item's number is 256 times the code's position counted from 1, plus the row:
// the comparison of the second code is 2 * 256 + 9 = 521.
void CDataCodeDetectorInfo::modifyResultInfo(unsigned char which, bool notify)
{
    const CDtc_Datacode* d = reader();
    int32_t q = 0;
    // The grading type is read only from a complete list; otherwise it counts as 0, no grading.
    if (d->m_ParamList.m_lCount == DATACODE_PARAM_COUNT)
        d->m_ParamList.GetValue(32, &q);
    QMap<unsigned short, bool> map;
    const int maxNum = std::clamp(d->m_lMaxNumDecodedString, 0, CODEREADER_MAX_STRINGS);
    if (which == 1) {
        // Runs over every slot, not just those up to maxNum, so that items beyond a lowered
        // maximum are switched off.
        for (int i = 0; i < CODEREADER_MAX_STRINGS; ++i) {
            const unsigned short b = static_cast<unsigned short>(256 * (i + 1));
            const bool e = i < d->m_lMaxNumDecodedString;
            for (int row : {6, 7, 8, 20, 21, 22, 23, 3, 4, 5})
                map.insert(static_cast<unsigned short>(b + row), e);
            map.insert(static_cast<unsigned short>(b + 9), e && d->m_bCompareString);
            map.insert(static_cast<unsigned short>(b + 10), e && q != 0);
            for (int j = 11; j <= 18; ++j)
                map.insert(static_cast<unsigned short>(b + j), e && q != 0);
            // The ninth grade needs more than type 1: with q = 1 the rows 11 to 18 are on and row
            // 19 is off.
            map.insert(static_cast<unsigned short>(b + 19), e && q != 0 && q != 1);
        }
    } else if (which == 2) {
        // A type outside 0 to 2 adds nothing, and an empty map is published.
        if (q >= 0 && q <= 2)
            for (int i = 0; i < maxNum; ++i) {
                const unsigned short b = static_cast<unsigned short>(256 * (i + 1));
                map.insert(static_cast<unsigned short>(b + 10), q != 0);
                for (int j = 11; j <= 18; ++j)
                    map.insert(static_cast<unsigned short>(b + j), q != 0);
                map.insert(static_cast<unsigned short>(b + 19), q == 2);
            }
    } else if (which == 3) {
        for (int i = 0; i < maxNum; ++i)
            map.insert(static_cast<unsigned short>(256 * (i + 1) + 9), d->m_bCompareString);
    }
    publishResultInfo(map, notify);
}

// Builds two lines, the headings and the values. The headings of the items come from the result
// group, without which just the detector and name headings appear.
QString CDataCodeDetectorInfo::csvResultString()
{
    const CDtc_Datacode* d = reader();
    int32_t q = 0;
    if (d->m_ParamList.m_lCount == DATACODE_PARAM_COUNT)
        d->m_ParamList.GetValue(32, &q);
    const QString items = m_pResultInfoGroup ? m_pResultInfoGroup->getCSV_ResultString() : QString();
    // No comma is added ahead of items, so the group's text has to bring its own.
    QString out = csvField(translate("m_Detector")) + QLatin1Char(',') + csvField(translate("m_Name")) +
                  items + QLatin1Char('\n');
    auto g = [](double v) { return QStringLiteral("%1").arg(v, 0, 'g', -1); };
    out += QStringLiteral("Datacode,") + csvField(m_strName) + QLatin1Char(',') + g(d->m_dResult) + QLatin1Char(',') +
           QString::number(d->m_lExecTime);
    // Limits the loop to the size of the reader's arrays, whatever the count says.
    const int n = std::clamp(d->m_lNumDecoded, 0, CODEREADER_MAX_STRINGS);
    for (int i = 0; i < n; ++i) {
        // The values below follow the row order of createResultInfo(): string, length, truncated,
        // contrast, decoding error, module height and width, position, angle, comparison, grades.
        // A change of order there has to be made here as well, or values end up under the wrong
        // heading.
        const CRoi_Rectangle& r = d->m_ResultRoi[i];
        out += QLatin1Char(',') + csvField(CTarrow::fromLatin1(QByteArray(d->m_szDecodedString[i]))) +
               QLatin1Char(',') +
               QString::number(d->m_lDecodedStringLength[i]) + QLatin1Char(',') +
               QString::number(d->m_bStringTruncated[i] ? 1 : 0) + QLatin1Char(',') +
               QString::number(d->m_ucContrast[i]) + QLatin1Char(',') + QString::number(d->m_ucDecodingError[i]) +
               QLatin1Char(',') + QString::number(d->m_ucModuleHeight[i]) + QLatin1Char(',') +
               QString::number(d->m_ucModuleWidth[i]) + QLatin1Char(',') + g(r.m_dCenterCol) + QLatin1Char(',') +
               g(r.m_dCenterRow) + QLatin1Char(',') + g(r.m_dAngle * kDataCodeDegrees) + QLatin1Char(',') +
               QString::number(d->m_bStringComparison[i] ? 1 : 0);
        if (q != 0) {
            // The first loop fills one column with all grades run together, the second gives each
            // grade its own. Grades 4, 3 and -1 come out as 43-1,4,3,-1.
            out += QLatin1Char(',');
            for (signed char v : d->m_cQuality[i])
                out += QString::number(static_cast<int>(v));
            for (signed char v : d->m_cQuality[i])
                out += QLatin1Char(',') + QString::number(static_cast<int>(v));
        }
    }
    return out;
}
