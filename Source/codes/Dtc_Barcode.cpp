/*
 * Finds and decodes bar codes in one rectangular search region of an image, and offers probes that
 * look for the reason when a code is not read. Teach turns the settings into a library model whose
 * handle is kept; Execute resets the results, then Find checks the input, cuts out the region,
 * searches with that model and fills the result slots. Settings built into the model by
 * ModelParams take effect at the next Teach, while type name, polarity, counts and length rules
 * are read at each run. The probes are const and build short-lived models of their own, so the
 * taught model and the results stay as they were.
 */
#include "Dtc_Barcode.h"

#include "AuxiliaryImaging.h"
#include "CodeReaderSupport.h"
#include "Log.h"
#include "Timer.h"

#include <mvlib/mvlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Indexed by the type number, 0 to 26. "Code 39" stands twice, at 3 and at 26, because Code 32 is
// printed as Code 39 and is searched under that name; the order must stay in step with the
// BARCODE_ constants.
const char* const kTypeNames[] = {
    "2/5 Industrial", "2/5 Interleaved", "Codabar", "Code 39", "Code 93", "Code 128", "EAN-8",
    "EAN-8 Add-On 2", "EAN-8 Add-On 5", "EAN-13", "EAN-13 Add-On 2", "EAN-13 Add-On 5", "UPC-A",
    "UPC-A Add-On 2", "UPC-A Add-On 5", "UPC-E", "UPC-E Add-On 2", "UPC-E Add-On 5", "PharmaCode",
    "RSS-14", "RSS-14 Truncated", "RSS-14 Stacked", "RSS-14 Stacked Omnidir", "RSS Limited",
    "RSS Expanded", "RSS Expanded Stacked", "Code 39"};

// Names in the order of the grade slots. ReadGrades relies on this order when it spreads a
// nine-value result over slots 0 and 3 to 10.
const char* const kQualityNames[BARCODE_QUALITY_SLOTS] = {
    "overall", "overall linear", "overall composite", "decode", "symbol contrast", "minimal reflectance",
    "minimal edge contrast", "modulation", "defects", "decodability", "additional requirements",
    "composite decode", "composite rap overall", "composite rap contrast", "composite rap minimal reflectance",
    "composite rap minimal edge contrast", "composite rap modulation", "composite rap defects",
    "composite rap decodability", "composite codeword yield", "composite unused error correction",
    "composite modulation", "composite decodability", "composite defects"};

// Settings 3 and up become the number v - 2, so the range 0 to 12 that ModelParams admits gives
// the three words and then 1 to 10.
mv::Tuple quietZoneValue(int v)
{
    switch (v) {
    case 0: return mv::Tuple("false");
    case 1: return mv::Tuple("true");
    case 2: return mv::Tuple("tolerant");
    default: return mv::Tuple(v - 2);
    }
}

} // namespace

// Null for a number outside 0 to 26; callers test for it before they hand the name to the library.
const char* BarcodeTypeName(int type)
{
    return type >= 0 && type <= 26 ? kTypeNames[type] : nullptr;
}

// Reads six characters as a base-32 number, prints it as nine digits and checks the last one.
// "00002C" is 2 * 32 + 11 = 75, so "000000075"; the 7 doubled is 14, less 9 is 5, which equals the
// last digit, and the result is "A000000075". out needs 11 bytes and is an empty string after a
// failure.
int ConvertCode32(const char* code39, char* out)
{
    static const char alphabet[] = "0123456789BCDFGHJKLMNPQRSTUVWXYZ";
    out[0] = '\0';
    long long value = 0;
    for (int i = 0; i < 6; ++i) {
        // The test for the terminator comes first because strchr also finds the '\0' that ends the
        // alphabet; without it a short text would count as having valid symbols. It also stops the
        // loop at the end of a short text.
        const char* p = code39[i] ? std::strchr(alphabet, code39[i]) : nullptr;
        if (!p) {
            LogMessage(1, "Error: Invalid symbol in code 32!\n");
            return -1;
        }
        value = value * 32 + (p - alphabet);
    }
    // Six symbols reach 32^6 - 1 = 1073741823, which has ten digits; %09lld pads small values but
    // does not cut large ones, so the length test refuses everything above 999999999.
    char digits[32];
    std::snprintf(digits, sizeof digits, "%09lld", value);
    if (std::strlen(digits) != 9) {
        LogMessage(1, "Error: Invalid checksum for code 32!\n");
        return -1;
    }
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        // Digits at odd indexes count double, and a two-digit product is replaced by its digit
        // sum: 7 gives 14, then 5.
        int p = (digits[i] - '0') * ((i % 2) ? 2 : 1);
        if (p >= 10)
            p -= 9;
        sum += p;
    }
    if (digits[8] - '0' != sum % 10) {
        LogMessage(1, "Error: Invalid checksum for code 32!\n");
        return -1;
    }
    out[0] = 'A';
    // Ten bytes are the nine digits and their terminator.
    std::memcpy(out + 1, digits, 10);
    return 0;
}

CDtc_Barcode::CDtc_Barcode(int rows, int columns)
{
    InitDetector(rows, columns, 1);
    m_bTeachRequired = true;
    m_bTaught = false;
    // A negative handle means that no model exists; ClearModel and Find both test for it.
    m_hBarCodeModel = -1;
    m_dElementSizeMin = 2.0;
    m_dElementSizeMax = 8.0;
    m_dElementHeightMin = -1.0;
    m_dOrientation = 0.0;
    m_dOrientationTol = 90.0;
    m_dMeasThresh = 0.05;
    m_dMeasThreshAbs = 5.0;
    m_lNumScanlines = 0;
    m_lMinIdenticalScanlines = 0;
    m_lStartStopTolerance = 0;
    m_lSlanted = 0;
    m_lQuietZone = 0;
    m_dMaxDiffOrient = 10.0;
    m_bCheckChar = false;
    m_bCompositeCode = true;
    m_bQualityParam = false;
    m_lBarcodeType = BARCODE_CODE32;
    m_lPolarity = 0;
    m_lMaxLengthDecodedString = CODEREADER_MAX_STRING_LENGTH;
    m_lMinNumDecodedString = 1;
    m_lMaxNumDecodedString = 1;
    m_bCompareString = false;
    std::memset(m_szReferenceString, 0, sizeof m_szReferenceString);
    m_bCheckLength = false;
    m_lExpectedLength = 13;
    m_bDefaultResultStringActive = false;
    std::memset(m_szDefaultResultString, 0, sizeof m_szDefaultResultString);
    m_lDefaultResultStringLength = 0;
    m_lQualityType = 0;
    m_bQualityThresholdActive = false;
    m_cQualityThresholdMin = 1;
    m_cQualityThresholdParameter = 0;
    // Gives the result slots defined contents before the first run, with grades at -1 for "not
    // graded".
    ResetResults();
}

CDtc_Barcode::~CDtc_Barcode()
{
    ResetResults();
    ClearModel();
    DeleteRois();
}

// Frees the library model and marks the detector untaught. Since handle and flag are reset
// together, a second call frees nothing, which lets both Teach and the destructor call it at any
// time.
void CDtc_Barcode::ClearModel()
{
    if (m_bTaught && m_hBarCodeModel >= 0)
        mv::clear_bar_code_model(mv::Tuple(m_hBarCodeModel));
    m_hBarCodeModel = -1;
    m_bTaught = false;
}

int CDtc_Barcode::SetRoi(CRoi* roi, unsigned int index) { return SetReaderSearchRoi(this, roi, index); }

// Builds the model from the current settings. The image is optional: with one, its size is adopted
// and its colour type and channels are checked; without one, these checks are skipped and the
// teach pose is left alone. The result is 0 on every path, so m_bTaught tells whether a model was
// made.
int CDtc_Barcode::Teach(CImage* image, const CTransformation* pose)
{
    // The old model goes first, so a Teach that stops early leaves the detector untaught and not
    // running on outdated settings.
    ClearModel();
    if (image) {
        if (image->m_nRows != m_lRows || image->m_nCols != m_lCols) {
            m_lRows = image->m_nRows;
            m_lCols = image->m_nCols;
            LogMessage(2, "Warning: Image size has been adjusted!\n");
        }
        if (image->m_eColor != m_eColor) {
            LogMessage(1, "Error: Image with wrong color type!\n");
            return 0;
        }
        if (CheckChannels(this, image) != 0) {
            LogMessage(1, "Error: Not all channels of image available!\n");
            return 0;
        }
    }
    mv::Tuple names, values;
    if (!ModelParams(m_dElementSizeMin, m_dElementSizeMax, &names, &values)) {
        LogMessage(1, "Error: Creating barcode model failed. (Error %u)\n", static_cast<unsigned>(mv::H_ERR_WPV));
        return 0;
    }
    mv::Tuple handle;
    const mv::Herror err = mv::create_bar_code_model(names, values, &handle);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Creating barcode model failed. (Error %u)\n", err);
        return 0;
    }
    m_hBarCodeModel = static_cast<int>(handle.I(0));
    m_bTaught = true;
    // A null pose is stored as a default CTransformation, so the teach pose of an earlier image
    // does not linger.
    if (image)
        m_TeachPose = pose ? *pose : CTransformation();
    return 0;
}

bool CDtc_Barcode::ModelParams(double elementMin, double elementMax, bool checkChar, mv::Tuple* names,
                               mv::Tuple* values) const
{
    // Indexes from a job file outside their tables are refused: no model.
    static const char* const startStop[] = {"high", "low"};
    static const char* const slanted[] = {"false", "auto", "true"};
    // Checked before the tables below are indexed; false leaves names and values untouched.
    if (m_lStartStopTolerance < 0 || m_lStartStopTolerance > 1 || m_lSlanted < 0 || m_lSlanted > 2 ||
        m_lQuietZone < 0 || m_lQuietZone > 12)
        return false;
    // Composite parts are looked for just with the RSS types, 19 to 25; for other types the
    // setting is ignored. The names and values that follow pair up by position, so an entry added
    // to one list needs its partner at the same place in the other. "persistence" follows
    // m_bQualityParam, the flag that also makes Find read the grades back from the model.
    const bool composite = m_bCompositeCode && m_lBarcodeType >= 19 && m_lBarcodeType <= 25;
    *names = mv::Tuple{"element_size_min", "element_size_max", "element_height_min", "orientation", "orientation_tol",
                       "meas_thresh", "meas_thresh_abs", "num_scanlines", "min_identical_scanlines",
                       "start_stop_tolerance", "slanted", "quiet_zone", "max_diff_orient", "check_char",
                       "composite_code", "persistence"};
    *values = mv::Tuple{elementMin, elementMax, m_dElementHeightMin, m_dOrientation, m_dOrientationTol,
                        m_dMeasThresh, m_dMeasThreshAbs, m_lNumScanlines, m_lMinIdenticalScanlines,
                        startStop[m_lStartStopTolerance], slanted[m_lSlanted], quietZoneValue(m_lQuietZone)[0],
                        m_dMaxDiffOrient, checkChar ? "present" : "absent", composite ? "CC-A/B" : "none",
                        m_bQualityParam ? 1.0 : 0.0};
    return true;
}

// Prepares the image for a probe the way Find does, or with the opposite polarity. The region is
// tested here first, so a probe without one ends quietly instead of through the error line of
// ReaderSearchImage.
bool CDtc_Barcode::ProbeImage(CImage* image, const CTransformation* pose, mv::Object* reduced, bool otherPolarity) const
{
    if (!image || m_lNumRoi < 1 || !m_ppRoi[0] || ReaderSearchImage(this, image, pose, reduced) != 0)
        return false;
    // Inverts when exactly one of the two holds: polarity 1 in a normal probe, or another polarity
    // in an opposite one. With polarity 1 and otherPolarity both inversions cancel, and the image
    // stays as taken.
    if ((m_lPolarity == 1) != otherPolarity) {
        mv::Object inverted;
        if (mv::invert_image(*reduced, &inverted) != mv::H_MSG_TRUE)
            return false;
        *reduced = std::move(inverted);
    }
    return true;
}

// The type number that could be read in the region, or -1 when none was, when there is no image or
// region, or when the time ran out.
int CDtc_Barcode::ProbeOtherType(CImage* image, const CTransformation* pose, int timeLimitMs) const
{
    mv::Object reduced, symbols;
    return ProbeImage(image, pose, &reduced) ? ReadsOtherType(reduced, timeLimitMs, &symbols) : -1;
}

int CDtc_Barcode::ReadsOtherType(const mv::Object& reduced, int timeLimitMs, mv::Object* found) const
{
    // Types that rarely read from print of another kind, most common first.
    static const int kTypes[] = {BARCODE_EAN13,  BARCODE_EAN8,    BARCODE_UPCA,
                                 BARCODE_UPCE,   BARCODE_CODE128, BARCODE_CODE39,
                                 BARCODE_CODE93, BARCODE_2OF5_INTERLEAVED, BARCODE_CODABAR};
    mv::Tuple names, values, handle;
    // Element sizes from 1 to 64 pixels instead of the set range, because a code of another type
    // may well be printed at another size.
    if (!ModelParams(1.0, 64.0, &names, &values) || mv::create_bar_code_model(names, values, &handle) != mv::H_MSG_TRUE)
        return -1;
    TimerData timer;
    TimerStart(&timer);
    int read = -1;
    for (int type : kTypes) {
        // Code 32 is read as Code 39; an EAN-13 with a leading 0 is a UPC-A.
        if (type == m_lBarcodeType || (m_lBarcodeType == BARCODE_CODE32 && type == BARCODE_CODE39) ||
            (m_lBarcodeType == BARCODE_UPCA && type == BARCODE_EAN13))
            continue;
        // One budget serves all types: with 100 ms and 30 ms spent on the first, the second gets
        // 70. A limit of 0 or less therefore ends the loop before any search, unlike in
        // ProbeReads, where it means no limit.
        const int left = timeLimitMs - TimerElapsedMs(&timer);
        if (left <= 0)
            break;
        mv::set_bar_code_param(handle, mv::Tuple({mv::TupleValue("timeout"), mv::TupleValue("stop_after_result_num")}),
                               mv::Tuple({mv::TupleValue(double(left)), mv::TupleValue(1)}));
        mv::Tuple strings;
        // One string is enough to accept the type. found is overwritten by each search, so it
        // belongs to the returned type and means nothing when the result is -1.
        if (mv::find_bar_code(reduced, found, handle, BarcodeTypeName(type), &strings) == mv::H_MSG_TRUE &&
            strings.Length() > 0) {
            read = type;
            break;
        }
    }
    mv::clear_bar_code_model(handle);
    return read;
}

// Looks for a code that the region cuts off: first of the set type, then of the others. Returns
// the type read, or -1. ProbeImage cannot be used here, since it cuts the image to the region
// itself.
int CDtc_Barcode::ProbeWiderRegion(CImage* image, const CTransformation* pose, int timeLimitMs) const
{
    if (!image || m_lNumRoi < 1 || !m_ppRoi[0])
        return -1;
    mv::Object reduced, symbols;
    if (WiderSearchImage(m_ppRoi[0], image, pose, &reduced) != 0)
        return -1;
    if (m_lPolarity == 1) {
        mv::Object inverted;
        if (mv::invert_image(reduced, &inverted) == mv::H_MSG_TRUE)
            reduced = std::move(inverted);
    }
    TimerData timer;
    TimerStart(&timer);
    // A code read in the doubled region counts if it reaches into the real one; a neighbour lying
    // wholly outside says nothing about the region and does not end the probe.
    if (ProbeReads(reduced, m_bCheckChar, timeLimitMs, &symbols) &&
        CodeReachesIntoRegion(symbols, false, m_ppRoi[0], pose))
        return m_lBarcodeType;
    // The other types get what the first search left over. With a limit of 0 or less the first
    // search runs without one and this second part is skipped.
    const int left = timeLimitMs - TimerElapsedMs(&timer);
    if (left <= 0)
        return -1;
    const int type = ReadsOtherType(reduced, left, &symbols);
    return type >= 0 && CodeReachesIntoRegion(symbols, false, m_ppRoi[0], pose) ? type : -1;
}

// Tells whether a fresh model with the set type and element sizes reads at least one string.
// checkChar is a parameter so that a probe can differ from the setting, and found, which may be
// null, receives the symbols on success alone.
bool CDtc_Barcode::ProbeReads(const mv::Object& reduced, bool checkChar, int timeLimitMs, mv::Object* found) const
{
    const char* typeName = BarcodeTypeName(m_lBarcodeType);
    mv::Tuple names, values, handle;
    if (!typeName || !ModelParams(m_dElementSizeMin, m_dElementSizeMax, checkChar, &names, &values) ||
        mv::create_bar_code_model(names, values, &handle) != mv::H_MSG_TRUE)
        return false;
    // A limit of 0 or less is passed as -1.0, no time limit. The search stops at the first result,
    // as the probe just needs a yes or no.
    mv::set_bar_code_param(handle, mv::Tuple({mv::TupleValue("timeout"), mv::TupleValue("stop_after_result_num")}),
                           mv::Tuple({mv::TupleValue(timeLimitMs > 0 ? double(timeLimitMs) : -1.0), mv::TupleValue(1)}));
    mv::Object symbols;
    mv::Tuple strings;
    const bool read =
        mv::find_bar_code(reduced, &symbols, handle, typeName, &strings) == mv::H_MSG_TRUE && strings.Length() > 0;
    mv::clear_bar_code_model(handle);
    if (read && found)
        *found = std::move(symbols);
    return read;
}

// Limited to polarity 0 and 1, the two values that have a clear opposite.
bool CDtc_Barcode::ProbeOtherPolarity(CImage* image, const CTransformation* pose, int timeLimitMs) const
{
    mv::Object reduced;
    return (m_lPolarity == 0 || m_lPolarity == 1) && ProbeImage(image, pose, &reduced, true) &&
           ProbeReads(reduced, m_bCheckChar, timeLimitMs);
}

// Answers false at once when no check character is demanded, since the probe would then repeat the
// normal search.
bool CDtc_Barcode::ProbeWithoutCheckChar(CImage* image, const CTransformation* pose, int timeLimitMs) const
{
    mv::Object reduced;
    return m_bCheckChar && ProbeImage(image, pose, &reduced) && ProbeReads(reduced, false, timeLimitMs);
}

// Searches at every angle and returns that of the first code in degrees, above -90 and up to 90.
// Failure is NaN, which compares unequal even to itself, so callers must test it with isnan.
double CDtc_Barcode::ProbeOrientation(CImage* image, const CTransformation* pose, int timeLimitMs) const
{
    const double none = std::nan("");
    const char* typeName = BarcodeTypeName(m_lBarcodeType);
    mv::Object reduced;
    mv::Tuple names, values, handle;
    // A tolerance of 90 already covers all directions, so there is nothing to widen. The negated
    // comparison also turns away a NaN tolerance.
    if (!(m_dOrientationTol < 90.0) || !typeName || !ProbeImage(image, pose, &reduced) ||
        !ModelParams(m_dElementSizeMin, m_dElementSizeMax, &names, &values))
        return none;
    // The entry is found by name, so the order of the lists in ModelParams may change without harm
    // here.
    for (std::size_t i = 0; i < names.Length(); ++i)
        if (names.S(i) == "orientation_tol")
            values[i] = mv::TupleValue(90.0);
    if (mv::create_bar_code_model(names, values, &handle) != mv::H_MSG_TRUE)
        return none;
    mv::set_bar_code_param(handle, mv::Tuple({mv::TupleValue("timeout"), mv::TupleValue("stop_after_result_num")}),
                           mv::Tuple({mv::TupleValue(timeLimitMs > 0 ? double(timeLimitMs) : -1.0), mv::TupleValue(1)}));
    mv::Object symbols;
    mv::Tuple strings, orientation;
    // The orientation is fetched from the model handle, so this has to happen before the model is
    // cleared below.
    const bool read = mv::find_bar_code(reduced, &symbols, handle, typeName, &strings) == mv::H_MSG_TRUE &&
                      strings.Length() > 0 &&
                      mv::get_bar_code_result(handle, mv::Tuple{mv::TupleValue(0)}, mv::Tuple{"orientation"},
                                              &orientation) == mv::H_MSG_TRUE &&
                      orientation.Length() > 0;
    mv::clear_bar_code_model(handle);
    if (!read)
        return none;
    // A reading direction and its reverse are one line of bars, as the orientation is set.
    double line = std::fmod(orientation.D(0), 180.0);
    // fmod leaves a value between -180 and 180, which is folded by half a turn: 170 becomes -10,
    // -100 becomes 80, and -90 becomes 90, so each line of bars has a single value.
    if (line > 90.0)
        line -= 180.0;
    else if (line <= -90.0)
        line += 180.0;
    return line;
}

// Tells on which side the set element range is too narrow: -1 when a code is read with the lower
// limit moved down to least, 1 with the upper one moved up to most, 0 when neither helps.
int CDtc_Barcode::ProbeElementSize(CImage* image, const CTransformation* pose, int timeLimitMs, double least,
                                   double most) const
{
    const char* typeName = BarcodeTypeName(m_lBarcodeType);
    mv::Object reduced;
    if (!typeName || !ProbeImage(image, pose, &reduced))
        return 0;
    // The library takes element sizes of 1 to 64 pixels.
    least = std::clamp(least, 1.0, 64.0);
    most = std::clamp(most, 1.0, 64.0);
    // Each trial moves one limit and keeps the other, unless least or most is tighter. With 2 to 8
    // set, least 1 and most 16, the trials are 1 to 8 (side -1) and 2 to 16 (side 1).
    const struct
    {
        bool widened;
        double low, high;
        int side;
    } ranges[] = {{least < m_dElementSizeMin, least, std::min(m_dElementSizeMax, most), -1},
                  {most > m_dElementSizeMax, std::max(m_dElementSizeMin, least), most, 1}};
    for (const auto& range : ranges) {
        mv::Tuple names, values, handle;
        // A side that would not widen the set range, or whose range is empty, is passed over.
        if (!range.widened || range.high <= range.low || !ModelParams(range.low, range.high, &names, &values) ||
            mv::create_bar_code_model(names, values, &handle) != mv::H_MSG_TRUE)
            continue;
        // The limit holds for each trial anew, so the two together may take twice timeLimitMs.
        mv::set_bar_code_param(handle, mv::Tuple({mv::TupleValue("timeout"), mv::TupleValue("stop_after_result_num")}),
                               mv::Tuple({mv::TupleValue(timeLimitMs > 0 ? double(timeLimitMs) : -1.0),
                                          mv::TupleValue(1)}));
        mv::Object symbols;
        mv::Tuple strings;
        const bool read = mv::find_bar_code(reduced, &symbols, handle, typeName, &strings) == mv::H_MSG_TRUE &&
                          strings.Length() > 0;
        mv::clear_bar_code_model(handle);
        if (read)
            return range.side;
    }
    return 0;
}

int CDtc_Barcode::ResetResults()
{
    ResetReaderSlots(*this);
    m_lNumFound = 0;
    return 0;
}

// Called back by CheckReaderSlots when it moves matching strings to the front.
void CDtc_Barcode::SwapSlots(int a, int b) { SwapReaderSlots(*this, a, b); }

int CDtc_Barcode::Execute(CImage* image, const CTransformation* pose, int timeLimitMs)
{
    // The timer was started before the results were reset, so the time Find checks against the
    // limit includes that step.
    return TimedReaderRun(*this, [&](TimerData* timer) { return Find(image, pose, timeLimitMs, timer); });
}

namespace {

// Selection by length, up to the maximum count: the indices of the kept strings in kept;
// a qualifying string beyond the count sets m_bMoreDecoded.
void SelectByLength(CDtc_Barcode& d, const mv::Tuple& strings, int* kept)
{
    // Counts up m_lNumDecoded, which must be 0 on entry, as ResetResults leaves it. kept[k] is the
    // library's index of the string in slot k; the later steps need it to find the matching symbol
    // and grades.
    for (std::size_t i = 0; i < strings.Length(); ++i) {
        const int len = static_cast<int>(strings.S(i).size());
        bool qualifies;
        // Lengths are compared before conversion: a Code 32 symbol arrives as 6 characters and
        // becomes 10, so the raw length must be 6 while an active length check must ask for 10.
        if (d.m_lBarcodeType == BARCODE_CODE32)
            qualifies = len == 6 && (!d.m_bCheckLength || d.m_lExpectedLength == 10);
        else
            qualifies = !d.m_bCheckLength || len == d.m_lExpectedLength;
        if (!qualifies)
            continue;
        if (d.m_lNumDecoded < d.m_lMaxNumDecodedString)
            kept[d.m_lNumDecoded++] = static_cast<int>(i);
        else
            d.m_bMoreDecoded = true;
    }
}

// The decoded text of slot k, cut to the maximum length (a Code 32 symbol as its ten
// converted digits, empty when it does not convert).
void StoreDecodedString(CDtc_Barcode& d, int k, const std::string& s)
{
    const char* text = s.data();
    std::size_t size = s.size();
    // Holds the 11 bytes ConvertCode32 writes at most. A symbol that fails keeps its slot with
    // length 0 and still counts as decoded.
    char converted[16];
    if (d.m_lBarcodeType == BARCODE_CODE32) {
        const bool valid = ConvertCode32(s.c_str(), converted) == 0 && std::strlen(converted) == 10;
        text = converted;
        size = valid ? 10 : 0;
    }
    d.m_lDecodedStringLength[k] =
        StoreReaderString(d.m_szDecodedString[k], text, size, d.m_lMaxLengthDecodedString, &d.m_bStringTruncated[k]);
}

// The print-quality grades of the kept symbols into their slots. 0, or 1 when the library
// cannot give them.
int ReadGrades(CDtc_Barcode& d, const mv::Tuple& model, const int* kept)
{
    // The library is asked by kept[k], its own index, while the grades go to slot k.
    for (int k = 0; k < d.m_lNumDecoded; ++k) {
        mv::Tuple grades;
        if (mv::get_bar_code_result(model, kept[k], "quality_isoiec15416", &grades) != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: T_get_bar_code_result() failed!\n");
            return 1;
        }
        // Nine values are the overall grade and eight single ones: value 0 goes to slot 0, value 1
        // to slot 3 and value 8 to slot 10. The slots in between and after, which concern linear
        // and composite parts, keep the -1 of the reset.
        if (grades.Length() == 9) {
            d.m_cQuality[k][0] = static_cast<signed char>(grades.I(0));
            for (int g = 1; g < 9; ++g)
                d.m_cQuality[k][g + 2] = static_cast<signed char>(grades.I(static_cast<std::size_t>(g)));
        } else if (grades.Length() == BARCODE_QUALITY_SLOTS) {
            for (int g = 0; g < BARCODE_QUALITY_SLOTS; ++g)
                d.m_cQuality[k][g] = static_cast<signed char>(grades.I(static_cast<std::size_t>(g)));
        } else {
            // Does not fail the run: the slot's grades stay at -1.
            LogMessage(2, "Warning: Unexpected number of quality parameters for barcode!\n");
        }
    }
    return 0;
}

} // namespace

// Returns 0 for a completed run, even when no code was decoded, 1 after an error and 4 after a
// time-out; whether the part passed is decided in FinishReaderSlots.
int CDtc_Barcode::Find(CImage* image, const CTransformation* pose, int timeLimitMs, TimerData* timer)
{
    if (!image) {
        LogMessage(1, "Error: Invalid image pointer!\n");
        return 1;
    }
    if (CheckReaderInput(this, image) != 0)
        return 1;
    if (m_hBarCodeModel < 0) {
        LogMessage(1, "Error: Model does not exist!\n");
        return 1;
    }
    // Must precede the selection: a maximum count of 1 to 5 bounds the writes to kept and keeps
    // the score's divisor from being 0.
    if (CheckStringLimits(m_lMaxLengthDecodedString, m_lMinNumDecodedString, m_lMaxNumDecodedString) != 0)
        return 1;
    mv::Object reduced;
    if (ReaderSearchImage(this, image, pose, &reduced) != 0)
        return 1;
    if (m_lPolarity == 1) {
        mv::Object inverted;
        const mv::Herror err = mv::invert_image(reduced, &inverted);
        if (err != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Inverting image failed! (Error %u)\n", err);
            return 1;
        }
        reduced = std::move(inverted);
    }
    const char* typeName = BarcodeTypeName(m_lBarcodeType);
    if (!typeName) {
        LogMessage(1, "Error: Invalid barcode type!\n");
        return 1;
    }
    const mv::Tuple model(m_hBarCodeModel);
    // The search may end once it has read one string more than can be kept (which tells
    // "more decoded"); a length check or a string comparison picks among all of them.
    const long long stopAfter =
        m_bCheckLength || m_bCompareString || m_lBarcodeType == BARCODE_CODE32 ? 0 : m_lMaxNumDecodedString + 1;
    // Both values stay in the taught model from run to run, so they are set anew before each
    // search.
    mv::Herror err = mv::set_bar_code_param(
        model, mv::Tuple({mv::TupleValue("timeout"), mv::TupleValue("stop_after_result_num")}),
        mv::Tuple({mv::TupleValue(timeLimitMs > 0 ? static_cast<double>(timeLimitMs) : -1.0), mv::TupleValue(stopAfter)}));
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Setting timeout failed. (Error %u)\n", err);
        return 1;
    }
    mv::Object symbols;
    mv::Tuple strings, timedOut;
    const mv::Herror findErr = mv::find_bar_code(reduced, &symbols, model, typeName, &strings);
    // Asked before the search result is judged, because ReaderSearchOutcome needs both to tell a
    // time-out from a failure.
    mv::get_bar_code_result(model, "all", "timeout_occurred", &timedOut);
    if (const int rc = ReaderSearchOutcome(this, findErr, timedOut, timer, timeLimitMs, "barcode"); rc != 0)
        return rc;

    // Counts the strings before selection, so it can exceed m_lNumDecoded.
    m_lNumFound = static_cast<int>(strings.Length());
    int kept[CODEREADER_MAX_STRINGS];
    SelectByLength(*this, strings, kept);
    if (m_lNumDecoded > 0) {
        // The score is the share of the wanted maximum: 1 string of 2 gives 50.
        m_dResult = m_lNumDecoded * 100.0 / m_lMaxNumDecodedString;
        if (ReaderResultRectangles(symbols, false, m_lNumDecoded, kept, m_ResultRoi) != 0)
            return 1;
        for (int k = 0; k < m_lNumDecoded; ++k)
            StoreDecodedString(*this, k, strings.S(static_cast<std::size_t>(kept[k])));
        if (m_bQualityParam && ReadGrades(*this, model, kept) != 0)
            return 1;
        // Has to come after rectangles, texts and grades are stored: it may swap slots, and from
        // then on kept no longer tells which symbol a slot holds.
        CheckReaderSlots(*this);
        // Letters after the numeric check.
        if (m_bQualityParam && m_lQualityType == 1)
            GradesToLetters(&m_cQuality[0][0], m_lNumDecoded, BARCODE_QUALITY_SLOTS, BARCODE_QUALITY_SLOTS);
    }
    // Also reached with nothing decoded, so that an empty result is judged against the minimum
    // count too.
    FinishReaderSlots(*this);
    return 0;
}

int CDtc_Barcode::IsReferenceStringInvalid() const
{
    return ReferenceExpressionInvalid(m_szReferenceString);
}

// Replaces the reference text by its expression, so a second call would wrap the expression itself
// again; call it once for each new text.
int CDtc_Barcode::MakeReferenceStringLiteral()
{
    return MakeReferenceBufferLiteral(m_szReferenceString, sizeof m_szReferenceString, "CDtc_Barcode");
}

int CDtc_Barcode::PrintResults(FILE* stream)
{
    PrintResultHead(stream, "barcode detector", m_lExecTime, m_bPass);
    PrintReaderHead(stream, m_dResult, m_lNumDecoded);
    // The second bound keeps the loop inside the result arrays whatever the count says.
    for (int k = 0; k < m_lNumDecoded && k < CODEREADER_MAX_STRINGS; ++k) {
        PrintReaderString(stream, k, m_szDecodedString[k], m_lDecodedStringLength[k], m_bStringTruncated[k]);
        if (m_bCompareString)
            PrintToStream(stream, 3, "\t\tString comparison: \t%d\n", m_bStringComparison[k]);
        else
            PrintToStream(stream, 3, "\t\tString comparison: \t-\n");
        PrintResultRectangle(stream, m_ResultRoi[k]);
        // Quality type 1 is also what makes Find turn the grades into letters, so the two
        // conditions must be changed together.
        PrintReaderGrades(stream, m_cQuality[k], BARCODE_QUALITY_SLOTS, m_lQualityType == 1, kQualityNames);
        if (m_bQualityThresholdActive)
            PrintToStream(stream, 3, "\t\tQuality check: \t\t%d\n", m_bQualityCheck[k]);
        else
            PrintToStream(stream, 3, "\t\tQuality check: \t\t-\n");
    }
    if (m_bCompareString)
        PrintToStream(stream, 3, "\tTotal string comparison: \t%d\n", m_bTotalStringComparison);
    else
        PrintToStream(stream, 3, "\tTotal string comparison: \t-\n");
    if (m_bQualityThresholdActive)
        PrintToStream(stream, 3, "\tTotal quality check: \t\t%d\n", m_bTotalQualityCheck);
    else
        PrintToStream(stream, 3, "\tTotal quality check: \t\t-\n");
    return 0;
}

int CDtc_Barcode::PrintParameters(FILE* stream)
{
    // Prints the parameters of region slot 0, the one slot this reader uses.
    return PrintSearchRoiParameters(stream, "barcode detector", RoiSlotTypeName(this, 0));
}
