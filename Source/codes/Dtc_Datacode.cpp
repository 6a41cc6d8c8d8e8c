/*
 * Reads 2D data codes (Data Matrix, QR Code, PDF417) in a search region through a model held by
 * the mvlib library, and diagnoses reads that find nothing. A parameter list mirrors the model:
 * SetParameter creates the model or changes it and then reads the values back, so the list follows
 * what the library holds. Teach and Execute share one path, Read then ReadCodes, which searches,
 * fills the result slots, measures, grades and checks them. Symbol type (entry 30) must be set
 * successfully before other parameters are accepted, because that creates the model. The probes
 * are const and search with scratch models, so parameters and results stay as they were.
 */
#include "Dtc_Datacode.h"

#include "AuxiliaryImaging.h"
#include "CodeReaderSupport.h"
#include "Log.h"
#include "Timer.h"

#include <mvlib/mvlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

namespace {

// Indexed by grade slot, in the order the library returns the grades; the ninth entry belongs to
// the mean light that ReadGrades stores as a percentage.
const char* const kDataCodeQualityNames[] = {"overall quality", "contrast", "modulation", "fixed pattern damage", "decode",
                                     "axial nonuniformity", "grid nonuniformity", "unused error correction",
                                     "mean light"};
// PDF417 has its own set of grades. The table is padded to nine entries like the one above, so
// PrintResults can hand either to the same printing call.
const char* const kPdfQualityNames[] = {"overall quality", "start/stop pattern", "codeword yield",
                                        "unused error correction", "modulation", "decodability", "defects", "", ""};

// Which symbol types an entry applies to: Data Matrix (0, 3), QR (1, 4), PDF417 (2).
const bool kActive[30][3] = {
    {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0},
    {1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 0, 1}, {0, 0, 1},
    {0, 0, 1}, {0, 0, 1}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}};

// A scratch model of a symbol type of the list's type entry (clamped to its
// range) with every restriction lifted. False when the library refuses it.
bool createOpenModel(const GenParamMvlib2Entry& types, int type, mv::Tuple* model)
{
    // The clamp keeps the index inside valueNames even when the list holds a type out of range. On
    // success the caller owns the model and has to clear it.
    return mv::create_data_code_2d_model(types.valueNames[std::clamp(type, types.min.l, types.max.l)],
                                         "default_parameters", "maximum_recognition", model) == mv::H_MSG_TRUE;
}

} // namespace

// Leaves the detector with a ready Data Matrix model, so parameters can be read and changed before
// any teach. The handle and m_bTaught get their "no model" values early, because the SetParameter
// call further down runs ClearModel, which tests both.
CDtc_Datacode::CDtc_Datacode(int rows, int columns)
{
    InitDetector(rows, columns, 1);
    m_bTeachRequired = true;
    m_bTaught = false;
    m_hDataCodeModel = -1;
    m_bInitialTeach = true;
    if (!m_ParamList.Allocate(DATACODE_PARAM_COUNT))
        LogMessage(1, "Error: Memory allocation failure!\n");
    else
        InitDatacodeParamList(&m_ParamList, DATACODE_DATA_MATRIX);
    m_lMaxLengthDecodedString = CODEREADER_MAX_STRING_LENGTH;
    m_lMinNumDecodedString = 1;
    m_lMaxNumDecodedString = 1;
    m_bCompareString = false;
    std::memset(m_szReferenceString, 0, sizeof m_szReferenceString);
    m_bDefaultResultStringActive = false;
    std::memset(m_szDefaultResultString, 0, sizeof m_szDefaultResultString);
    m_lDefaultResultStringLength = 0;
    m_lQualityResultType = 0;
    m_bQualityThresholdActive = false;
    m_cQualityThresholdMin = 1;
    m_cQualityThresholdParameter = 0;
    // Skipped when the allocation failed, since entries 30 and 32 would not exist; the probes and
    // ReadCodes test the same count before they use the list. Setting entry 30 creates the first
    // model, and 0 in entry 32 means no quality grading, as ReadCodes grades for 1 and 2 only.
    if (m_ParamList.m_lCount == DATACODE_PARAM_COUNT) {
        const int32_t type = DATACODE_DATA_MATRIX, off = 0;
        SetParameter(30, &type);
        m_ParamList.SetValue(32, &off);
    }
    ResetResults();
}

CDtc_Datacode::~CDtc_Datacode()
{
    ResetResults();
    ClearModel();
    DeleteRois();
}

// Frees the library's model and returns to the "no model" state. Both members are reset together,
// so a second call finds nothing to free.
void CDtc_Datacode::ClearModel()
{
    if (m_bTaught && m_hDataCodeModel >= 0)
        mv::clear_data_code_2d_model(mv::Tuple(m_hDataCodeModel));
    m_hDataCodeModel = -1;
    m_bTaught = false;
}

int CDtc_Datacode::SetRoi(CRoi* roi, unsigned int index) { return SetReaderSearchRoi(this, roi, index); }

// Sets the active flags that decide which entries ConvertToTuple exchanges with the model. Entries
// from 30 on are always switched off here, because they are the detector's own settings and
// ReadParametersFromModel refuses to run while 30 or 31 is active. An invalid type returns 1 with
// the flags unchanged.
int CDtc_Datacode::UpdateActiveParameters()
{
    int32_t type = 0;
    m_ParamList.GetValue(30, &type);
    if (type < 0 || type > m_ParamList.m_pEntries[30].max.l) {
        LogMessage(1, "Error: Invalid symbol type (%d)!\n", type);
        return 1;
    }
    // Picks the column of kActive. For type 4 it is column 1, so entry 5 {0, 1, 0} becomes active
    // and entry 10 {1, 0, 1} does not.
    const int column = (type == 0 || type == 3) ? 0 : (type == 1 || type == 4) ? 1 : 2;
    for (int i = 0; i < m_ParamList.m_lCount; ++i)
        m_ParamList.m_pEntries[i].active = i < 30 && kActive[i][column];
    return 0;
}

// Copies the model's current values into the active entries of the list. UpdateActiveParameters
// must have run first: the flags choose the names to ask for, and ConvertFromTuple relies on the
// same flags to put the values back in the same order.
int CDtc_Datacode::ReadParametersFromModel()
{
    if (!m_bTaught) {
        LogMessage(1, "Error: Datacode model does not exsist.\n");
        return 1;
    }
    if (m_ParamList.m_pEntries[30].active || m_ParamList.m_pEntries[31].active) {
        LogMessage(1, "Error: At least one non-mvlib parameter is activated!\n");
        return 1;
    }
    mv::Tuple names, values;
    ConvertToTuple(&m_ParamList, &names, nullptr);
    const mv::Herror err = mv::get_data_code_2d_param(mv::Tuple(m_hDataCodeModel), names, &values);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Getting parameters from datacode model failed! (Error %u)\n", err);
        return 1;
    }
    return ConvertFromTuple(&m_ParamList, values) == 0 ? 0 : 1;
}

// Works in three ways. Index 30 or 31 replaces the model, an active index below 30 is written to
// the existing model and read back, and other entries are only stored in the list. `value` must
// point to the entry's own type, an int32_t for index 30. `out`, if given, receives what the list
// holds afterwards, which may differ from `value`; it is left untouched for an index out of range.
int CDtc_Datacode::SetParameter(int index, const void* value, void* out)
{
    if (index < 0 || index >= m_ParamList.m_lCount) {
        LogMessage(1, "Error: Invalid parameter index (%d)!\n", index);
        return 1;
    }
    if (index == 30) {
        int32_t quality = 0, type = 0;
        // The quality choice is saved before the list is set up anew for the new type, and put
        // back afterwards; otherwise changing the type could lose it.
        m_ParamList.GetValue(32, &quality);
        std::memcpy(&type, value, sizeof type);
        if (InitDatacodeParamList(&m_ParamList, type) != 0) {
            if (out)
                m_ParamList.GetValue(index, out);
            return 1;
        }
        // Quality choice 2 is not kept for PDF417: a Data Matrix detector with 2 in entry 32 that
        // is switched to PDF417 continues with 1.
        if (quality == 2 && type == DATACODE_PDF417)
            quality = 1;
        m_ParamList.SetValue(32, &quality);
    } else if (!m_bTaught) {
        LogMessage(1, "Error: Datacode model does not exsist.\n");
        if (out)
            m_ParamList.GetValue(index, out);
        return 1;
    }
    m_ParamList.SetValue(index, value);
    UpdateActiveParameters();
    int result = 0;
    if (index < 30 && m_ParamList.m_pEntries[index].active) {
        // The flags serve as a filter here: with just this entry active, ConvertToTuple yields one
        // name and one value, so no other setting is written.
        for (int i = 0; i < m_ParamList.m_lCount; ++i)
            m_ParamList.m_pEntries[i].active = i == index;
        mv::Tuple names, values;
        ConvertToTuple(&m_ParamList, &names, &values);
        mv::set_data_code_2d_param(mv::Tuple(m_hDataCodeModel), names, values);
        // The type's full set of flags has to be back before the model is read, or only the one
        // entry would be refreshed.
        UpdateActiveParameters();
        ReadParametersFromModel();
    } else if (index == 30 || index == 31) {
        // The old model goes before the new one is created. If creation fails the detector has no
        // model, and since other indices are refused while m_bTaught is false, only setting entry
        // 30 again can bring one back.
        ClearModel();
        int32_t type = 0, defaults = 0;
        m_ParamList.GetValue(30, &type);
        m_ParamList.GetValue(31, &defaults);
        const GenParamMvlib2Entry& t = m_ParamList.m_pEntries[30];
        const GenParamMvlib2Entry& d = m_ParamList.m_pEntries[31];
        // Keeps the index into valueNames in range; the type gets the same treatment in the call
        // below.
        defaults = std::clamp(defaults, d.min.l, d.max.l);
        mv::Tuple handle;
        const mv::Herror err = mv::create_data_code_2d_model(
            t.valueNames[std::clamp(type, t.min.l, t.max.l)], "default_parameters", d.valueNames[defaults], &handle);
        if (err != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Creating datacode model failed. (Error %u)\n", err);
            result = 1;
        } else {
            // The handle and m_bTaught must be set before ReadParametersFromModel, which uses
            // both. UpdateActiveParameters comes in between to switch off entries 30 and 31, which
            // would make the reading fail.
            m_hDataCodeModel = static_cast<int>(handle.I(0));
            m_bTaught = true;
            m_bInitialTeach = true;
            mv::set_data_code_2d_param(handle, "pr_mode", "low");
            UpdateActiveParameters();
            ReadParametersFromModel();
        }
    }
    if (out)
        m_ParamList.GetValue(index, out);
    return result;
}

// Refreshes the whole list from the model before giving the value, so library-side changes such as
// those of a training are seen. Without a model the refresh only logs an error, and the value last
// stored in the list is returned.
int CDtc_Datacode::GetParameter(int index, void* out)
{
    if (index < 0 || index > DATACODE_PARAM_COUNT - 1 || index >= m_ParamList.m_lCount) {
        LogMessage(1, "Error: Invalid parameter index (%d)!\n", index);
        return 1;
    }
    UpdateActiveParameters();
    ReadParametersFromModel();
    m_ParamList.GetValue(index, out);
    return 0;
}

// A teach is an ordinary read with the training option and no time limit, so it fills the result
// slots just as Execute does.
int CDtc_Datacode::Teach(CImage* image, const CTransformation* pose)
{
    return Read(image, pose, true, 0);
}

int CDtc_Datacode::Execute(CImage* image, const CTransformation* pose, int timeLimitMs)
{
    return Read(image, pose, false, timeLimitMs);
}

namespace {

// The larger module side from the symbol's outline and its size in modules:
// the results give whole pixels, too coarse to name a module of 1.4 px. 0 where
// the symbol's size or outline is unknown (a QR Code read without its grid) or
// disagrees with `whole` by more than its rounding.
double outlineModule(const mv::Object& symbols, int rows, int cols, double whole)
{
    mv::Tuple r, c;
    // Needs the symbol's size and at least four corners; a failed query or a shorter outline gives
    // 0, the "unknown" value.
    if (rows < 1 || cols < 1 || mv::get_contour_xld(symbols, &r, &c) != mv::H_MSG_TRUE || r.Length() < 4 ||
        c.Length() != r.Length())
        return 0;
    // Length of the side from corner i to the next one, with corner 3 joined back to corner 0.
    // Only the first four points are used, so a contour that repeats its first point at the end
    // does no harm.
    auto side = [&](std::size_t i) {
        const std::size_t j = (i + 1) % 4;
        return std::hypot(r.D(j) - r.D(i), c.D(j) - c.D(i));
    };
    // Opposite sides are averaged to even out perspective. For 10 rows by 20 columns with a = 28
    // and b = 14, pairing a with the columns gives modules of 1.4 by 1.4 (difference 0), the other
    // way 2.8 by 0.7 (difference 2.1), so a runs along the columns and the result is 1.4.
    const double a = (side(0) + side(2)) / 2, b = (side(1) + side(3)) / 2;
    // which pair of sides runs along the columns: the pairing with the squarer modules
    const bool aAlongCols = std::abs(a / cols - b / rows) <= std::abs(a / rows - b / cols);
    const double m = aAlongCols ? std::max(a / cols, b / rows) : std::max(a / rows, b / cols);
    // The library's whole-pixel size serves as a cross-check: 1.4 against 1 is kept, while 1.4
    // against 3 means the outline does not fit the symbol and gives 0.
    return std::abs(m - whole) <= 0.5 ? m : 0;
}

} // namespace

// Finds out which setting keeps a symbol from being read. A scratch model without restrictions
// searches the region, then the symbol's measures are set beside the limits of the detector's own
// model, which is only queried. If nothing of the set type reads, the other types are tried. Any
// failure on the way leaves the remaining fields of the probe at their defaults.
CDtc_Datacode::RestrictionProbe CDtc_Datacode::ProbeRestrictions(CImage* image, const CTransformation* pose,
                                                                  int timeLimitMs) const
{
    RestrictionProbe probe;
    if (!image || !m_bTaught || m_hDataCodeModel < 0 || m_lNumRoi < 1 || !m_ppRoi[0] ||
        m_ParamList.m_lCount != DATACODE_PARAM_COUNT)
        return probe;
    // One time limit for all the searches below.
    TimerData timer;
    TimerStart(&timer);
    mv::Object reduced;
    if (ReaderSearchImage(this, image, pose, &reduced) != 0)
        return probe;
    int32_t type = 0;
    m_ParamList.GetValue(30, &type);
    const GenParamMvlib2Entry& t = m_ParamList.m_pEntries[30];
    // A scratch model of the same symbol type: its training search lifts every
    // restriction and leaves the detector's model as it is.
    mv::Tuple scratch;
    if (!createOpenModel(t, type, &scratch))
        return probe;
    // three fifths of the time for the set type, the rest for the others
    mv::set_data_code_2d_param(scratch, "timeout", timeLimitMs > 0 ? timeLimitMs * 0.6 : -1.0);
    mv::Object symbols;
    mv::Tuple handles, strings, measures;
    // The && chain matters: handles[0] exists only once a string was read, and the measures are
    // asked for only then. A symbol without all four measures counts as not read. Training on
    // "all" lets the scratch model adapt itself to the symbol.
    const bool read = mv::find_data_code_2d(reduced, &symbols, scratch, mv::Tuple{"stop_after_result_num", "train"},
                                            mv::Tuple{mv::TupleValue(1), mv::TupleValue("all")}, &handles,
                                            &strings) == mv::H_MSG_TRUE &&
                      strings.Length() > 0 &&
                      mv::get_data_code_2d_results(scratch, mv::Tuple{handles[0]},
                                                   mv::Tuple{"module_width", "module_height", "contrast", "polarity"},
                                                   &measures) == mv::H_MSG_TRUE &&
                      measures.Length() == 4;
    if (read) {
        probe.found = true;
        const bool pdf = type == DATACODE_PDF417;
        // A PDF417's module height is its row height, bounded by the aspect
        // range, not by the module width's.
        probe.module = pdf ? measures.D(0) : std::max(measures.D(0), measures.D(1));
        // Row height over module width: a width of 2 and a height of 6 give 3, to be compared with
        // the aspect range read below. It stays 0 for other types and for a width of 0.
        probe.aspect = pdf && measures.D(0) > 0 ? measures.D(1) / measures.D(0) : 0;
        probe.contrast = measures.D(2);
        const mv::Tuple model(m_hDataCodeModel);
        mv::Tuple limits;
        const std::size_t wanted = pdf ? 6 : 4;
        // These limits come from the detector's model, the measures above from the scratch model.
        // Their order fixes the indices used below, and the length check guards them.
        if (mv::get_data_code_2d_param(model,
                                       pdf ? mv::Tuple{"module_width_min", "module_width_max", "contrast_min", "polarity",
                                                       "module_aspect_min", "module_aspect_max"}
                                           : mv::Tuple{"module_size_min", "module_size_max", "contrast_min", "polarity"},
                                       &limits) == mv::H_MSG_TRUE &&
            limits.Length() == wanted) {
            probe.moduleMin = limits.D(0);
            probe.moduleMax = limits.D(1);
            probe.contrastMin = limits.D(2);
            const std::string polarity = limits.S(3);
            // A model set to "any" accepts both polarities, so only a model fixed to the opposite
            // one can be the cause.
            probe.polarityDiffers = polarity != "any" && polarity != measures.S(3);
            if (pdf) {
                probe.aspectMin = limits.D(4);
                probe.aspectMax = limits.D(5);
            }
        }
        // A strict model bounds the symbol's size: a Data Matrix by rows and
        // columns, a QR Code by its side.
        mv::Tuple size, bounds;
        const bool matrix = type == DATACODE_DATA_MATRIX || type == DATACODE_GS1_DATA_MATRIX;
        const bool qr = type == DATACODE_QR || type == DATACODE_GS1_QR;
        // The side limits of a QR Code are requested twice, for rows and for columns, so that both
        // kinds of symbol fill bounds 1 to 4 and share one comparison.
        if ((matrix || qr) &&
            mv::get_data_code_2d_results(scratch, mv::Tuple{handles[0]}, mv::Tuple{"symbol_rows", "symbol_cols"},
                                         &size) == mv::H_MSG_TRUE &&
            size.Length() == 2 &&
            mv::get_data_code_2d_param(model,
                                       matrix ? mv::Tuple{"strict_model", "symbol_rows_min", "symbol_rows_max",
                                                          "symbol_cols_min", "symbol_cols_max"}
                                              : mv::Tuple{"strict_model", "symbol_size_min", "symbol_size_max",
                                                          "symbol_size_min", "symbol_size_max"},
                                       &bounds) == mv::H_MSG_TRUE &&
            bounds.Length() == 5) {
            probe.rows = static_cast<int>(size.I(0));
            probe.cols = static_cast<int>(size.I(1));
            probe.moduleMeasured = outlineModule(symbols, probe.rows, probe.cols, probe.module);
            // The limits count only while the model is strict. With strict_model "yes" and at most
            // 24 columns, a symbol of 26 columns is outside; with "no" it is not.
            probe.sizeOutside = bounds.S(0) == "yes" && (probe.rows < bounds.I(1) || probe.rows > bounds.I(2) ||
                                                         probe.cols < bounds.I(3) || probe.cols > bounds.I(4));
        }
        // A QR Code's version is its side in steps of four modules from 21.
        mv::Tuple versions;
        if (qr && probe.cols >= 21 &&
            mv::get_data_code_2d_param(model, mv::Tuple{"strict_model", "version_min", "version_max"}, &versions) ==
                mv::H_MSG_TRUE &&
            versions.Length() == 3) {
            // For example 21 modules give (21 - 17) / 4 = 1 and 25 give 2. The check for at least
            // 21 above keeps the version from falling below 1.
            probe.version = (probe.cols - 17) / 4;
            probe.versionMin = static_cast<int>(versions.I(1));
            probe.versionMax = static_cast<int>(versions.I(2));
            probe.versionOutside =
                versions.S(0) == "yes" && (probe.version < probe.versionMin || probe.version > probe.versionMax);
        }
    }
    // Cleared only now, because the queries above go through result handles of this model. Each
    // path that created it passes here, so it is not leaked.
    mv::clear_data_code_2d_model(scratch);
    if (!read) {
        // Nothing of the set type even so: is it a symbol of another type? The
        // GS1 types are read as their plain ones.
        const int base = type == DATACODE_GS1_DATA_MATRIX ? DATACODE_DATA_MATRIX : type == DATACODE_GS1_QR ? DATACODE_QR : type;
        for (int other : {DATACODE_DATA_MATRIX, DATACODE_QR, DATACODE_PDF417}) {
            // The other types share what is left of the limit: of 1000 ms the first search may
            // take 600, which leaves about 400, and the second of them gets what the first did not
            // use. This needs a positive limit, since otherwise nothing is left and no other type
            // is tried.
            const int left = timeLimitMs - TimerElapsedMs(&timer);
            if (other == base || left <= 0)
                continue;
            mv::Tuple model, found, results;
            mv::Object shapes;
            if (!createOpenModel(t, other, &model))
                continue;
            mv::set_data_code_2d_param(model, "timeout", double(left));
            const bool hit = mv::find_data_code_2d(reduced, &shapes, model, mv::Tuple{"stop_after_result_num", "train"},
                                                   mv::Tuple{mv::TupleValue(1), mv::TupleValue("all")}, &results,
                                                   &found) == mv::H_MSG_TRUE &&
                             found.Length() > 0;
            mv::clear_data_code_2d_model(model);
            if (hit) {
                // The first type that reads ends the search, so the order of the loop decides when
                // several types are present.
                probe.otherType = other;
                break;
            }
        }
    }
    return probe;
}

// Tells whether a code was missed because the region cuts it, by searching an enlarged region. It
// returns the plain symbol type of such a code, or -1. Only the symbol type is taken from the
// settings; the detector's own model is not needed.
int CDtc_Datacode::ProbeWiderRegion(CImage* image, const CTransformation* pose, int timeLimitMs) const
{
    if (!image || m_lNumRoi < 1 || !m_ppRoi[0] || m_ParamList.m_lCount != DATACODE_PARAM_COUNT)
        return -1;
    mv::Object reduced;
    if (WiderSearchImage(m_ppRoi[0], image, pose, &reduced) != 0)
        return -1;
    int32_t type = 0;
    m_ParamList.GetValue(30, &type);
    const GenParamMvlib2Entry& t = m_ParamList.m_pEntries[30];
    const int base = type == DATACODE_GS1_DATA_MATRIX ? DATACODE_DATA_MATRIX : type == DATACODE_GS1_QR ? DATACODE_QR : type;
    // The set type goes first, then the plain types. The one equal to `base` is skipped later, as
    // it was covered by the first search: for a GS1 QR Code the order is GS1 QR, Data Matrix,
    // PDF417.
    const int order[] = {type, DATACODE_DATA_MATRIX, DATACODE_QR, DATACODE_PDF417};
    TimerData timer;
    TimerStart(&timer);
    for (std::size_t i = 0; i < std::size(order); ++i) {
        if (i > 0 && order[i] == base)
            continue;
        double left = -1.0; // no limit
        if (timeLimitMs > 0) {
            const int rest = timeLimitMs - TimerElapsedMs(&timer);
            // Once the time is used up the remaining types are not tried. Passing on a rest of 0
            // or less would not give the library a usable limit.
            if (rest <= 0)
                break;
            left = rest;
        }
        mv::Tuple scratch;
        if (!createOpenModel(t, order[i], &scratch))
            continue;
        mv::set_data_code_2d_param(scratch, "timeout", left);
        mv::Object symbols;
        mv::Tuple handles, strings;
        const bool read = mv::find_data_code_2d(reduced, &symbols, scratch, "stop_after_result_num", 1, &handles,
                                                &strings) == mv::H_MSG_TRUE &&
                          strings.Length() > 0;
        mv::clear_data_code_2d_model(scratch);
        // A code that reads but does not cross the region's edge is no evidence of a cut, so the
        // loop goes on to the next type. A GS1 type is reported as its plain one.
        if (read && CodeRunsOverRegionEdge(symbols, true, m_ppRoi[0], pose))
            return i == 0 ? base : order[i];
    }
    return -1;
}

// The shared helper clears the slots that both readers have; the four byte measures exist only
// here and must be cleared separately, or values of an earlier read would remain.
int CDtc_Datacode::ResetResults()
{
    ResetReaderSlots(*this);
    for (int i = 0; i < CODEREADER_MAX_STRINGS; ++i)
        m_ucContrast[i] = m_ucDecodingError[i] = m_ucModuleHeight[i] = m_ucModuleWidth[i] = 0;
    return 0;
}

// Each array with one value per string has to be exchanged here. An array added to the class but
// left out would keep its values beside the wrong code after a swap.
void CDtc_Datacode::SwapSlots(int a, int b)
{
    SwapReaderSlots(*this, a, b);
    std::swap(m_ucContrast[a], m_ucContrast[b]);
    std::swap(m_ucDecodingError[a], m_ucDecodingError[b]);
    std::swap(m_ucModuleHeight[a], m_ucModuleHeight[b]);
    std::swap(m_ucModuleWidth[a], m_ucModuleWidth[b]);
}

// A missing image is not an error: the old results are cleared and 0 is returned. Otherwise
// TimedReaderRun supplies the timer against which ReadCodes checks its limit.
int CDtc_Datacode::Read(CImage* image, const CTransformation* pose, bool training, int timeLimitMs)
{
    if (!image) {
        ResetResults();
        return 0;
    }
    return TimedReaderRun(*this,
                          [&](TimerData* timer) { return ReadCodes(image, pose, training, timeLimitMs, timer); });
}

namespace {

const char* const kReadTimedOut = "Warning: CDtc_Datacode::Execute() timed out.\n";

// The decoded texts into their slots, cut to the maximum length.
void StoreDecodedStrings(CDtc_Datacode& d, const mv::Tuple& strings)
{
    // m_lNumDecoded must already be cut to the permitted number, because it indexes both the
    // library's strings and the fixed slots.
    for (int k = 0; k < d.m_lNumDecoded; ++k) {
        const std::string s = strings.S(static_cast<std::size_t>(k));
        d.m_lDecodedStringLength[k] = StoreReaderString(d.m_szDecodedString[k], s.data(), s.size(),
                                                        d.m_lMaxLengthDecodedString, &d.m_bStringTruncated[k]);
    }
}

// Contrast, decoding errors and module size of each symbol (kept when they fit a byte).
// 0, 1 when the library cannot give them, 4 at the time limit.
int ReadMeasures(CDtc_Datacode& d, const mv::Tuple& model, const mv::Tuple& handles, TimerData* timer,
                 int timeLimitMs)
{
    for (int k = 0; k < d.m_lNumDecoded; ++k) {
        mv::Tuple m;
        if (mv::get_data_code_2d_results(model, mv::Tuple{handles[static_cast<std::size_t>(k)]},
                                         mv::Tuple{"contrast", "decoding_error", "module_height", "module_width"},
                                         &m) != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: T_get_data_code_2d_results() failed!\n");
            return 1;
        }
        if (m.Length() == 4) {
            unsigned char* bytes[4] = {&d.m_ucContrast[k], &d.m_ucDecodingError[k], &d.m_ucModuleHeight[k],
                                       &d.m_ucModuleWidth[k]};
            // A value outside 0 to 255 is skipped rather than wrapped: 300 leaves the byte as it
            // was instead of storing 44.
            for (std::size_t j = 0; j < 4; ++j)
                if (m.D(j) >= 0 && m.D(j) <= 255)
                    *bytes[j] = static_cast<unsigned char>(m.I(j));
        }
        if (ReaderTimeout(&d, timer, timeLimitMs, kReadTimedOut) != 0)
            return 4;
    }
    return 0;
}

// The grades of the quality standard for each symbol; the mean light (ninth value) in
// percent. 0, 1 when the library cannot give them, 4 at the time limit.
int ReadGrades(CDtc_Datacode& d, const mv::Tuple& model, const mv::Tuple& handles, const char* standard,
               TimerData* timer, int timeLimitMs)
{
    for (int k = 0; k < d.m_lNumDecoded; ++k) {
        mv::Tuple g;
        if (mv::get_data_code_2d_results(model, mv::Tuple{handles[static_cast<std::size_t>(k)]}, standard, &g) !=
            mv::H_MSG_TRUE) {
            LogMessage(1, "Error: T_get_data_code_2d_results() failed!\n");
            return 1;
        }
        const std::size_t n = g.Length();
        // The number of grades depends on the standard and symbol type, so the count selects the
        // layout. Up to eight values are stored as they come.
        if (n == 7 || n == 8) {
            for (std::size_t j = 0; j < n; ++j)
                d.m_cQuality[k][j] = static_cast<signed char>(g.I(j));
        } else if (n == 9) {
            for (std::size_t j = 0; j < 8; ++j)
                d.m_cQuality[k][j] = static_cast<signed char>(g.I(j));
            // The mean light is a fraction, and a plain cast would cut it to 0; scaled, 0.63 is
            // stored as 63.
            d.m_cQuality[k][8] = static_cast<signed char>(RoundToInt(g.D(8) * 100.0));
        } else {
            // An unknown layout is no failure: the grades of this symbol are left alone and the
            // read continues.
            LogMessage(2, "Warning: Unexpected number of quality parameters for datacode!\n");
        }
        if (ReaderTimeout(&d, timer, timeLimitMs, kReadTimedOut) != 0)
            return 4;
    }
    return 0;
}

} // namespace

// One complete read: check the settings, search, cut to the maximum, then fill and check the
// slots. Returns 0 also when nothing was found, 1 for an error and 4 for a time limit reached
// while slots are filled; other codes may come from ReaderSearchOutcome. Measures and grades are
// fetched through the handles of this search, so they must follow it directly.
int CDtc_Datacode::ReadCodes(CImage* image, const CTransformation* pose, bool training, int timeLimitMs,
                             TimerData* timer)
{
    int32_t qualityType = 0;
    if (m_ParamList.m_lCount == DATACODE_PARAM_COUNT)
        m_ParamList.GetValue(32, &qualityType);
    // Name of the grading standard, which is also the result name passed to the library; null
    // switches grading off.
    const char* standard = (qualityType == 1 || qualityType == 2) ? m_ParamList.m_pEntries[32].valueNames[qualityType]
                                                                  : nullptr;
    if (CheckReaderInput(this, image) != 0)
        return 1;
    if (CheckStringLimits(m_lMaxLengthDecodedString, m_lMinNumDecodedString, m_lMaxNumDecodedString) != 0)
        return 1;
    mv::Object reduced;
    if (ReaderSearchImage(this, image, pose, &reduced) != 0)
        return 1;
    const mv::Tuple model(m_hDataCodeModel);
    // The timeout stays in the model between calls, so it is set for each read. Without this a
    // teach would inherit the limit of the last Execute; -1 lifts it.
    mv::Herror err = mv::set_data_code_2d_param(
        model, "timeout", (training || timeLimitMs <= 0) ? -1.0 : static_cast<double>(timeLimitMs));
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Setting timeout failed. (Error %u)\n", err);
        return 1;
    }
    mv::Tuple names{"stop_after_result_num"}, values{std::max(0, m_lMaxNumDecodedString)};
    if (training) {
        names.append(mv::TupleValue("train"));
        values.append(mv::TupleValue("all"));
    }
    mv::Object symbols;
    mv::Tuple handles, strings, timedOut;
    const mv::Herror findErr = mv::find_data_code_2d(reduced, &symbols, model, names, values, &handles, &strings);
    // Asked right after the search, because a search stopped by its limit may still return strings
    // and could pass for a complete one.
    mv::get_data_code_2d_results(model, "general", "timeout_occurred", &timedOut);
    if (const int rc = ReaderSearchOutcome(this, findErr, timedOut, timer, timeLimitMs, "datacode"); rc != 0)
        return rc;
    m_lNumDecoded = static_cast<int>(strings.Length());
    // A teach that reads nothing leaves the model as it was, so the next one is still a first.
    if (training && m_lNumDecoded > 0) {
        // Training has changed the model, so the list is refreshed to show the learned values.
        m_bInitialTeach = false;
        UpdateActiveParameters();
        ReadParametersFromModel();
    }
    // With a maximum of 2 and three strings read, two are kept and m_bMoreDecoded records that
    // there were more.
    if (m_lNumDecoded > m_lMaxNumDecodedString) {
        m_lNumDecoded = std::max(0, m_lMaxNumDecodedString);
        m_bMoreDecoded = true;
    }
    // Also protects the division below: a maximum of 0 or less has brought the count to 0 by now,
    // so the divisor is at least 1.
    if (m_lNumDecoded == 0)
        return 0;
    // Share of the wanted number in percent: one string of two gives 50.
    m_dResult = m_lNumDecoded * 100.0 / m_lMaxNumDecodedString;
    StoreDecodedStrings(*this, strings);
    if (ReaderResultRectangles(symbols, true, m_lNumDecoded, nullptr, m_ResultRoi) != 0)
        return 1;
    if (ReaderTimeout(this, timer, timeLimitMs, "Warning: CDtc_Datacode::Execute() timed out.\n") != 0)
        return 4;
    if (const int rc = ReadMeasures(*this, model, handles, timer, timeLimitMs); rc != 0)
        return rc;
    if (standard) {
        if (const int rc = ReadGrades(*this, model, handles, standard, timer, timeLimitMs); rc != 0)
            return rc;
    }
    CheckReaderSlots(*this);
    // Letters after the numeric check; the mean light (slot 8) stays a number.
    if (standard && m_lQualityResultType == 1)
        GradesToLetters(&m_cQuality[0][0], m_lNumDecoded, 8, DATACODE_QUALITY_SLOTS);
    FinishReaderSlots(*this);
    return 0;
}

int CDtc_Datacode::IsReferenceStringInvalid() const
{
    return ReferenceExpressionInvalid(m_szReferenceString);
}

int CDtc_Datacode::MakeReferenceStringLiteral()
{
    return MakeReferenceBufferLiteral(m_szReferenceString, sizeof m_szReferenceString, "CDtc_Datacode");
}

// The loop is bounded by the slot count as well as by m_lNumDecoded, so it cannot run past the
// fixed arrays.
int CDtc_Datacode::PrintResults(FILE* stream)
{
    int32_t type = 0;
    if (m_ParamList.m_lCount == DATACODE_PARAM_COUNT)
        m_ParamList.GetValue(30, &type);
    PrintResultHead(stream, "datacode detector", m_lExecTime, m_bPass);
    PrintReaderHead(stream, m_dResult, m_lNumDecoded);
    for (int k = 0; k < m_lNumDecoded && k < CODEREADER_MAX_STRINGS; ++k) {
        PrintReaderString(stream, k, m_szDecodedString[k], m_lDecodedStringLength[k], m_bStringTruncated[k]);
        PrintResultRectangle(stream, m_ResultRoi[k]);
        PrintToStream(stream, 3, "\t\tContrast: \t\t%d\n", m_ucContrast[k]);
        PrintToStream(stream, 3, "\t\tDecoding error: \t%d\n", m_ucDecodingError[k]);
        PrintToStream(stream, 3, "\t\tModule height: \t\t%d\n", m_ucModuleHeight[k]);
        PrintToStream(stream, 3, "\t\tModule width: \t\t%d\n", m_ucModuleWidth[k]);
        // The names must match the grades of the symbol type: PDF417 (2) has its own table, and a
        // type outside 0 to 4 gets none.
        const char* const* names = type < 0 || type > 4 ? nullptr
                                   : type == 2          ? kPdfQualityNames
                                                        : kDataCodeQualityNames;
        PrintReaderGrades(stream, m_cQuality[k], DATACODE_QUALITY_SLOTS, m_lQualityResultType == 1, names);
    }
    return 0;
}

int CDtc_Datacode::PrintParameters(FILE* stream)
{
    return PrintSearchRoiParameters(stream, "datacode detector", RoiSlotTypeName(this, 0));
}
