/*
 * Keeps the reader's generic parameters as a typed table and moves them to and from the vision
 * library's tuples. Allocate makes a zeroed table, InitDatacodeParamList fills in limits and
 * defaults, and entries must then be made active, because both conversions visit active entries
 * only. Values are stored as given and corrected to parity and limits while they cross into or out
 * of a tuple. Both directions walk the table in index order with a separate tuple counter, so the
 * active set must be the same when names go out and values come back.
 */
#include "GenParamMvlib2.h"

#include "Log.h"

#include <cstring>
#include <new>

namespace {

using Words = const char[][51];

// Word tables: a STRING_PAR entry stores the row number, so reordering rows changes the meaning of
// stored values. Each table needs at least max + 1 rows for the max given in
// InitDatacodeParamList, because ConvertToTuple uses the limited value directly as the row.
const char kYesNo[][51] = {"yes", "no"};
const char kPersistence[][51] = {"temporary", "persistent"};
const char kPolarity[][51] = {"dark_on_light", "light_on_dark", "any"};
const char kMirrored[][51] = {"yes", "no", "any"};
const char kModelType[][51] = {"any", "1", "2"};
const char kShape[][51] = {"rectangle", "square", "any"};
const char kLowHigh[][51] = {"low", "high"};
const char kGap[][51] = {"no", "small", "big"};
const char kGrid[][51] = {"fixed", "variable", "any"};
const char kTolerance[][51] = {"low", "high", "any"};
// The rows must stay in the order of TDatacode_SymbolType, so that value 2, for example, is both
// DATACODE_PDF417 and "PDF417".
const char kSymbolType[][51] = {"Data Matrix ECC 200", "QR Code", "PDF417", "GS1 DataMatrix", "GS1 QR Code"};
const char kDefaults[][51] = {"standard_recognition", "enhanced_recognition", "maximum_recognition"};
const char kQuality[][51] = {"off", "quality_isoiec15415", "quality_aimdpm_1_2006"};

GenParamMvlib2Entry longEntry(const char* name, int min, int max, int def, int parity = PARITY_NONE)
{
    GenParamMvlib2Entry e{};
    e.type = LONG_PAR;
    // Copies at most 51 characters; the zeroed entry supplies the terminator when the name fills
    // the field. The same zeroing leaves active false.
    std::strncpy(e.name, name, sizeof e.name - 1);
    e.min.l = min;
    e.max.l = max;
    e.def.l = e.value.l = def;
    e.parity = parity;
    return e;
}

GenParamMvlib2Entry doubleEntry(const char* name, double min, double max, double def)
{
    GenParamMvlib2Entry e{};
    // The type tag decides which union member is read later, so limits, default and value must all
    // be written through d here.
    e.type = DOUBLE_PAR;
    std::strncpy(e.name, name, sizeof e.name - 1);
    e.min.d = min;
    e.max.d = max;
    e.def.d = e.value.d = def;
    return e;
}

// Builds on longEntry because a word is held as an integer index from 0 to max; only the tag and
// the word table differ. The table is kept by pointer and must outlive the entry.
GenParamMvlib2Entry stringEntry(const char* name, int max, int def, const char (*words)[51])
{
    GenParamMvlib2Entry e = longEntry(name, 0, max, def);
    e.type = STRING_PAR;
    e.valueNames = words;
    return e;
}

// Parity correction, then the limits, with the warnings of the caller's direction.
int correctLong(const GenParamMvlib2Entry& e, int v, int k, const char* fn)
{
    // Parity goes first and moves down by one, then the limits apply, so the result ends inside
    // the range. An even entry stays even because its limits are even: for 10 to 144, the value 9
    // becomes 8 and is then raised to 10, with a warning for each step. k is the tuple position
    // and serves the messages only.
    if (e.parity == PARITY_EVEN && (v % 2) != 0) {
        LogMessage(1, "Warning: %s(): Value %d for '%s' (tuple index %d) of type 'LONG_PAR' adjusted to even value!\n",
                   fn, v, e.name, k);
        v -= 1;
    } else if (e.parity == PARITY_ODD && (v % 2) == 0) {
        LogMessage(1, "Warning: %s(): Value %d for '%s' (tuple index %d) of type 'LONG_PAR' adjusted to odd value!\n",
                   fn, v, e.name, k);
        v -= 1;
    }
    if (v < e.min.l) {
        LogMessage(1, "Warning: %s(): Value %d for '%s' (tuple index %d) of type 'LONG_PAR' adjusted to minimum %d!\n",
                   fn, v, e.name, k, e.min.l);
        v = e.min.l;
    } else if (v > e.max.l) {
        LogMessage(1, "Warning: %s(): Value %d for '%s' (tuple index %d) of type 'LONG_PAR' adjusted to maximum %d!\n",
                   fn, v, e.name, k, e.max.l);
        v = e.max.l;
    }
    return v;
}

double correctDouble(const GenParamMvlib2Entry& e, double v, int k, const char* fn)
{
    if (v < e.min.d) {
        LogMessage(1,
                   "Warning: %s(): Value %1.4f for '%s' (tuple index %d) of type 'DOUBLE_PAR' adjusted to minimum %1.4f!\n",
                   fn, v, e.name, k, e.min.d);
        v = e.min.d;
    } else if (v > e.max.d) {
        LogMessage(1,
                   "Warning: %s(): Value %1.4f for '%s' (tuple index %d) of type 'DOUBLE_PAR' adjusted to maximum %1.4f!\n",
                   fn, v, e.name, k, e.max.d);
        v = e.max.d;
    }
    return v;
}

// Gives the tuple length that ConvertFromTuple expects.
int countActive(const GenParamMvlib2* list)
{
    int n = 0;
    for (int i = 0; i < list->m_lCount; ++i)
        n += list->m_pEntries[i].active ? 1 : 0;
    return n;
}

} // namespace

bool GenParamMvlib2::Allocate(int count)
{
    // Frees an earlier table first, so Allocate may be called again. If the new allocation fails,
    // the list is left empty with a count of 0.
    Release();
    // The trailing parentheses zero the entries. Type 0 matches none of the three tags, so an
    // entry that has not been filled makes the getters return -1.
    m_pEntries = new (std::nothrow) GenParamMvlib2Entry[count]();
    if (!m_pEntries)
        return false;
    m_lCount = count;
    return true;
}

void GenParamMvlib2::Release()
{
    delete[] m_pEntries;
    m_pEntries = nullptr;
    m_lCount = 0;
}

int GenParamMvlib2::GetMin(int index, void* out) const
{
    const GenParamMvlib2Entry& e = m_pEntries[index];
    // The caller's buffer must hold 4 bytes for an integer or word entry and 8 for a double.
    // memcpy puts no alignment demand on it, and for an unknown type it stays unwritten.
    if (e.type == LONG_PAR || e.type == STRING_PAR)
        std::memcpy(out, &e.min.l, sizeof(int32_t));
    else if (e.type == DOUBLE_PAR)
        std::memcpy(out, &e.min.d, sizeof(double));
    else {
        LogMessage(1, "Error: GetMin(): Invalid tuple type!\n");
        return -1;
    }
    return 0;
}

int GenParamMvlib2::GetMax(int index, void* out) const
{
    const GenParamMvlib2Entry& e = m_pEntries[index];
    if (e.type == LONG_PAR || e.type == STRING_PAR)
        std::memcpy(out, &e.max.l, sizeof(int32_t));
    else if (e.type == DOUBLE_PAR)
        std::memcpy(out, &e.max.d, sizeof(double));
    else {
        LogMessage(1, "Error: GetMax(): Invalid tuple type!\n");
        return -1;
    }
    return 0;
}

int GenParamMvlib2::GetValue(int index, void* out) const
{
    const GenParamMvlib2Entry& e = m_pEntries[index];
    // Returns the stored value, which may lie outside the limits, since SetValue does not check
    // it.
    if (e.type == LONG_PAR || e.type == STRING_PAR)
        std::memcpy(out, &e.value.l, sizeof(int32_t));
    else if (e.type == DOUBLE_PAR)
        std::memcpy(out, &e.value.d, sizeof(double));
    else {
        LogMessage(1, "Error: GetValue(): Invalid tuple type!\n");
        return -1;
    }
    return 0;
}

// Stores the bytes without looking at limits or parity; the correction happens in ConvertToTuple.
// An index entry reads 4 bytes from value, a double entry 8.
void GenParamMvlib2::SetValue(int index, const void* value)
{
    GenParamMvlib2Entry& e = m_pEntries[index];
    if (e.type == LONG_PAR || e.type == STRING_PAR)
        std::memcpy(&e.value.l, value, sizeof(int32_t));
    else if (e.type == DOUBLE_PAR)
        std::memcpy(&e.value.d, value, sizeof(double));
    else
        LogMessage(1, "Error: SetValue(): Invalid tuple type!\n");
}

int GenParamMvlib2::GetActive(int index, bool* out) const
{
    *out = m_pEntries[index].active;
    return 0;
}

void GenParamMvlib2::Deactivate(int index)
{
    if (index > m_lCount - 1) {
        LogMessage(1, "Warning: Invalid parameter index for generic parameter!\n");
        return;
    }
    // From now on both conversions skip this entry, so the active entries behind it move down one
    // tuple position.
    m_pEntries[index].active = false;
}

int InitDatacodeParamList(GenParamMvlib2* list, int symbolType)
{
    // The cast turns a negative type into a large number, so a single comparison rejects both
    // ends.
    if (static_cast<unsigned>(symbolType) > 4u) {
        LogMessage(1, "Error: Invalid symbol type (%d)!\n", symbolType);
        return 1;
    }
    // Needs a prior Allocate with room for all 33 entries; the list is not enlarged here.
    if (!list->m_pEntries || list->m_lCount < DATACODE_PARAM_COUNT)
        return 1;
    const bool dm = symbolType == DATACODE_DATA_MATRIX;
    GenParamMvlib2Entry* e = list->m_pEntries;
    // The position in the table is the parameter's identity for index-based access and also sets
    // the tuple order, so entries cannot be moved or inserted without changing the callers. Each
    // assignment replaces the whole entry, which drops earlier values and clears active.
    e[0] = stringEntry("strict_model", 1, 0, kYesNo);
    e[1] = stringEntry("persistence", 1, 0, kPersistence);
    e[2] = stringEntry("polarity", 2, 0, kPolarity);
    e[3] = stringEntry("mirrored", 2, 2, kMirrored);
    e[4] = longEntry("contrast_min", 1, 255, 30);
    e[5] = stringEntry("model_type", 2, 0, kModelType);
    e[6] = longEntry("version_min", 1, 40, 1);
    e[7] = longEntry("version_max", 1, 40, 40);
    e[8] = longEntry("symbol_size_min", 21, 177, 21);
    e[9] = longEntry("symbol_size_max", 21, 177, 177);
    // Entries 10 to 13 are the only ones that depend on the symbol type. In the first variant
    // sizes are even, so a request for 145 columns becomes 144.
    e[10] = dm ? longEntry("symbol_cols_min", 10, 144, 10, PARITY_EVEN) : longEntry("symbol_cols_min", 1, 30, 1);
    e[11] = dm ? longEntry("symbol_cols_max", 10, 144, 144, PARITY_EVEN) : longEntry("symbol_cols_max", 1, 30, 20);
    e[12] = dm ? longEntry("symbol_rows_min", 8, 144, 8, PARITY_EVEN) : longEntry("symbol_rows_min", 3, 90, 5);
    e[13] = dm ? longEntry("symbol_rows_max", 8, 144, 144, PARITY_EVEN) : longEntry("symbol_rows_max", 3, 90, 45);
    e[14] = stringEntry("symbol_shape", 2, 2, kShape);
    e[15] = longEntry("module_size_min", 1, 100, 6);
    e[16] = longEntry("module_size_max", 2, 100, 20);
    e[17] = stringEntry("small_modules_robustness", 1, 0, kLowHigh);
    e[18] = longEntry("module_width_min", 1, 100, 3);
    e[19] = longEntry("module_width_max", 2, 100, 15);
    e[20] = doubleEntry("module_aspect_min", 0.5, 20.0, 1.0);
    e[21] = doubleEntry("module_aspect_max", 0.5, 20.0, 4.0);
    e[22] = stringEntry("module_gap_col_min", 2, 0, kGap);
    e[23] = stringEntry("module_gap_col_max", 2, 1, kGap);
    e[24] = stringEntry("module_gap_row_min", 2, 0, kGap);
    e[25] = stringEntry("module_gap_row_max", 2, 1, kGap);
    e[26] = doubleEntry("slant_max", 0.0, 0.5236, 0.1745);
    e[27] = stringEntry("module_grid", 2, 0, kGrid);
    e[28] = longEntry("position_pattern_min", 2, 3, 3);
    e[29] = stringEntry("finder_pattern_tolerance", 2, 0, kTolerance);
    e[30] = stringEntry("symbol_type", 4, 0, kSymbolType);
    e[31] = stringEntry("default_parameters", 2, 1, kDefaults);
    e[32] = stringEntry("quality_type", 2, 0, kQuality);
    return 0;
}

int ConvertToTuple(const GenParamMvlib2* list, mv::Tuple* names, mv::Tuple* values)
{
    // Both tuples are built locally and assigned at the end, so an error return leaves the
    // caller's tuples as they were.
    mv::Tuple n, v;
    int k = 0;
    for (int i = 0; i < list->m_lCount; ++i) {
        const GenParamMvlib2Entry& e = list->m_pEntries[i];
        if (!e.active)
            continue;
        n.append(mv::TupleValue(e.name));
        if (e.type == LONG_PAR) {
            // The corrected number goes into the tuple only; the list is const and keeps the value
            // as set.
            v.append(mv::TupleValue(correctLong(e, e.value.l, k, "ConvertToTuple")));
        } else if (e.type == DOUBLE_PAR) {
            v.append(mv::TupleValue(correctDouble(e, e.value.d, k, "ConvertToTuple")));
        } else if (e.type == STRING_PAR) {
            int idx = e.value.l;
            // The index must be limited before it selects a row of the word table, as SetValue
            // accepts any integer.
            if (idx < e.min.l) {
                LogMessage(1, "Warning: ConvertToTuple(): Value %d for '%s' (tuple index %d) of type 'STRING_PAR' adjusted to minimum %d!\n",
                           idx, e.name, k, e.min.l);
                idx = e.min.l;
            } else if (idx > e.max.l) {
                LogMessage(1, "Warning: ConvertToTuple(): Value %d for '%s' (tuple index %d) of type 'STRING_PAR' adjusted to maximum %d!\n",
                           idx, e.name, k, e.max.l);
                idx = e.max.l;
            }
            v.append(mv::TupleValue(e.valueNames ? e.valueNames[idx] : ""));
        } else {
            LogMessage(1, "Error: ConvertToTuple(): Invalid tuple type!\n");
            return -1;
        }
        ++k;
    }
    if (names)
        *names = n;
    if (values)
        *values = v;
    return 0;
}

int ConvertFromTuple(GenParamMvlib2* list, const mv::Tuple& values)
{
    // Tuple elements carry no names, so position alone links them to entries. A different count
    // means the active set does not match, and nothing is stored.
    if (static_cast<int>(values.Length()) != countActive(list)) {
        LogMessage(1, "Error: ConvertFromTuple(): Invalid input!\n");
        return -1;
    }
    int k = 0;
    for (int i = 0; i < list->m_lCount; ++i) {
        GenParamMvlib2Entry& e = list->m_pEntries[i];
        if (!e.active)
            continue;
        const mv::TupleValue& t = values[static_cast<std::size_t>(k)];
        const int ttype = t.type() == mv::TupleValue::Int ? LONG_PAR : t.type() == mv::TupleValue::Real ? DOUBLE_PAR : STRING_PAR;
        // Integers and words may stand in for each other, but a double entry accepts only a real
        // element: an integer 1 for module_aspect_min is refused. The -1 returned here, or for an
        // unknown word below, leaves entries already handled with their new values.
        const bool ok = ttype == e.type || (ttype == LONG_PAR && e.type == STRING_PAR) ||
                        (ttype == STRING_PAR && e.type == LONG_PAR);
        if (!ok) {
            LogMessage(2, "Warning: ConvertFromTuple(): Type mismatch for '%s' (tuple index %d): %d (tuple) instead of %d (param)!\n",
                       e.name, k, ttype, e.type);
            return -1;
        }
        if (ttype == LONG_PAR) {
            const long long raw = t.I();
            // Limits the 64-bit element to the 32-bit range before narrowing, so that 5000000000
            // becomes INT32_MAX and then the entry's maximum instead of wrapping to an unrelated
            // number.
            const int v = raw > INT32_MAX ? INT32_MAX : raw < INT32_MIN ? INT32_MIN : static_cast<int>(raw);
            // Also serves word entries that arrive as an integer: the number is taken as the word
            // index and limited to 0 to max.
            e.value.l = correctLong(e, v, k, "ConvertFromTuple");
        } else if (ttype == DOUBLE_PAR) {
            e.value.d = correctDouble(e, t.D(), k, "ConvertFromTuple");
        } else if (e.type == LONG_PAR) {
            // A word has no number for an integer entry to take, so 0 is stored, without applying
            // the limits.
            e.value.l = 0;
        } else {
            // Turns the word back into its row: "light_on_dark" for polarity gives 1. The match
            // must be exact.
            int found = -1;
            for (int w = 0; e.valueNames && w <= e.max.l; ++w)
                if (t.S() == e.valueNames[w]) {
                    found = w;
                    break;
                }
            if (found < 0) {
                LogMessage(1, "Error: ConvertFromTuple(): Value '%s' for '%s' (tuple index %d) of type 'STRING_PAR' out of range!\n",
                           t.S().c_str(), e.name, k);
                return -1;
            }
            e.value.l = found;
        }
        ++k;
    }
    return 0;
}
