// 2-D data-code models and their operators: the parameters and presets, the
// search through the data-code engine (datacode.h) and the per-symbol results,
// print-quality grades included.

#include "code_reading_common.h"
#include "datacode.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace mv {

using namespace codereading;

namespace {

// --- data-code models -----------------------------------------------------------------------

struct DataCodeParam {
    // Spelled as callers pass it; the same string is the key in DataCodeModel::params.
    const char* name;
    std::vector<const char*> words; // allowed words; empty: a number in [lo, hi]
    // Both limits are inclusive and are looked at only when words is empty.
    double lo = 0, hi = 0;
    // False means whole numbers only: 6.0 is then accepted and stored as the integer 6, while 6.5
    // is refused.
    bool real = false;
};

// Limits of the numbers are those the parameter list gives them; the symbol
// column and row limits follow the symbol type (Data Matrix or the others).
const std::vector<DataCodeParam>& dataCodeParams()
{
    // Built on the first call and shared by all models from then on, so limits that depend on the
    // symbol type cannot live here; setDataCodeParam replaces them for the column and row entries.
    static const std::vector<DataCodeParam> params = {
        {"strict_model", {"yes", "no"}},
        {"persistence", {"temporary", "persistent"}},
        {"polarity", {"dark_on_light", "light_on_dark", "any"}},
        {"mirrored", {"yes", "no", "any"}},
        {"contrast_min", {}, 1, 255},
        {"model_type", {"any", "1", "2"}},
        {"version_min", {}, 1, 40},
        {"version_max", {}, 1, 40},
        {"symbol_size_min", {}, 21, 177},
        {"symbol_size_max", {}, 21, 177},
        {"symbol_cols_min", {}, 1, 144},
        {"symbol_cols_max", {}, 1, 144},
        {"symbol_rows_min", {}, 1, 144},
        {"symbol_rows_max", {}, 1, 144},
        {"symbol_shape", {"rectangle", "square", "any"}},
        {"module_size_min", {}, 1, 100},
        {"module_size_max", {}, 2, 100},
        {"small_modules_robustness", {"low", "high"}},
        {"module_width_min", {}, 1, 100},
        {"module_width_max", {}, 2, 100},
        {"module_aspect_min", {}, 0.5, 20.0, true},
        {"module_aspect_max", {}, 0.5, 20.0, true},
        {"module_gap_col_min", {"no", "small", "big"}},
        {"module_gap_col_max", {"no", "small", "big"}},
        {"module_gap_row_min", {"no", "small", "big"}},
        {"module_gap_row_max", {"no", "small", "big"}},
        {"slant_max", {}, 0.0, 0.5236, true},
        {"module_grid", {"fixed", "variable", "any"}},
        {"position_pattern_min", {}, 2, 3},
        {"finder_pattern_tolerance", {"low", "high", "any"}},
        {"timeout", {}, -1.0, 1e9, true},
        {"pr_mode", {"low", "high"}},
    };
    return params;
}

// State behind one handle. The parameters are the source from which the prepared search is
// derived; the results and the data kept for grading belong to the latest search and are replaced
// together by the next one.
struct DataCodeModel {
    std::string symbolType;
    int effort = 1; // recognition preset: 0 standard, 1 enhanced, 2 maximum
    // dataCodeDefaults enters a value for every name in dataCodeParams(), so a name missing here
    // is an unknown name, and get_data_code_2d_param reports it as such.
    std::map<std::string, TupleValue> params;
    // A result handle is simply an index into this vector, so handles from one search mean nothing
    // after the next one.
    std::vector<dc::Symbol> results;
    // Survives the failed search that set it, so that it can be queried afterwards through the
    // "general" candidate.
    bool timeoutOccurred = false;
    // PDF417 symbols are graded from scan profiles on request: the searched
    // pixels stay with the results, the grades are measured once when asked for.
    cv::Mat image;
    // Full-image position of the top-left pixel of image. Result corners are in full-image
    // coordinates, so this is subtracted from them before any measurement on the kept pixels.
    cv::Point2d imageOrigin;
    // Runs parallel to results. An empty inner vector means not measured yet, which is what makes
    // qualityTuple do the measurement.
    std::vector<std::vector<int>> stackedGrades;
    // Per PDF417 result, its rows as counted for its module height on the kept pixels:
    // its grading scans the same rows.
    std::vector<dc::Pdf417RowScan> rowScans;
    // What the parameters ask of a search and its time limit, made whenever they change
    // (refreshSearch): looked up by name on every search, they cost a first read in a
    // new process the pages of the lookups' code as well.
    dc::Search search;
    // Milliseconds; a value that is not positive sets no deadline for the search.
    double timeout = -1.0;
};

// The table's mutex does double duty: the operators also hold it while they read or change a
// model's parameters and its prepared search.
HandleTable<DataCodeModel>& dataCodeModels()
{
    static HandleTable<DataCodeModel> table;
    return table;
}

// Default values, number limits and the search kind all depend on this one test, so a further Data
// Matrix type has to be added here for the three to agree.
bool isDataMatrix(const std::string& type) { return type == "Data Matrix ECC 200" || type == "GS1 DataMatrix"; }

// Every preset starts from the same parameter values; the presets differ in how
// hard the search looks (candidate windows, second looks, the whole-window pass), and
// the maximum one also takes the widest ranges a symbol is measured against: either
// polarity, any module size, and the slant, grid and finder that a photo's perspective,
// blur or glare give a symbol the decoder reads (the ranges that cost search time,
// contrast and small-module robustness, stay).
void dataCodeDefaults(DataCodeModel* m)
{
    // The symbol type and the effort must be set before this call, since the values below follow
    // from them. Parameters given by the caller are applied afterwards and win over any preset.
    const bool dm = isDataMatrix(m->symbolType);
    auto& p = m->params;
    p["strict_model"] = TupleValue("yes");
    p["persistence"] = TupleValue("temporary");
    p["polarity"] = TupleValue("dark_on_light");
    p["mirrored"] = TupleValue("any");
    p["contrast_min"] = TupleValue(30);
    p["model_type"] = TupleValue("any");
    p["version_min"] = TupleValue(1);
    p["version_max"] = TupleValue(40);
    p["symbol_size_min"] = TupleValue(21);
    p["symbol_size_max"] = TupleValue(177);
    // These four stay within the type-dependent limits of setDataCodeParam, for example 10 to 144
    // columns for Data Matrix and 1 to 20, inside 1 to 30, for the others.
    p["symbol_cols_min"] = TupleValue(dm ? 10 : 1);
    p["symbol_cols_max"] = TupleValue(dm ? 144 : 20);
    p["symbol_rows_min"] = TupleValue(dm ? 8 : 5);
    p["symbol_rows_max"] = TupleValue(dm ? 144 : 45);
    p["symbol_shape"] = TupleValue("any");
    p["module_size_min"] = TupleValue(6);
    p["module_size_max"] = TupleValue(20);
    p["small_modules_robustness"] = TupleValue("low");
    p["module_width_min"] = TupleValue(3);
    p["module_width_max"] = TupleValue(15);
    p["module_aspect_min"] = TupleValue(1.0);
    p["module_aspect_max"] = TupleValue(4.0);
    p["module_gap_col_min"] = TupleValue("no");
    p["module_gap_col_max"] = TupleValue("small");
    p["module_gap_row_min"] = TupleValue("no");
    p["module_gap_row_max"] = TupleValue("small");
    p["slant_max"] = TupleValue(0.1745);
    p["module_grid"] = TupleValue("fixed");
    p["position_pattern_min"] = TupleValue(3);
    p["finder_pattern_tolerance"] = TupleValue("low");
    p["timeout"] = TupleValue(-1.0);
    p["pr_mode"] = TupleValue("high");
    // Overwrites only part of the values above. The numeric ranges set here are the full ranges
    // that dataCodeParams() allows, so a caller can narrow them but not widen them further.
    if (m->effort >= 2) {
        p["polarity"] = TupleValue("any");
        p["module_size_min"] = TupleValue(1);
        p["module_size_max"] = TupleValue(100);
        p["module_width_min"] = TupleValue(1);
        p["module_width_max"] = TupleValue(100);
        p["module_aspect_min"] = TupleValue(0.5);
        p["module_aspect_max"] = TupleValue(20.0);
        p["slant_max"] = TupleValue(0.5236);
        p["module_grid"] = TupleValue("any");
        p["finder_pattern_tolerance"] = TupleValue("any");
    }
}

// Checks one name and value and stores it in its normal form; on an error nothing is changed. It
// does not touch the prepared search, so the caller has to run refreshSearch afterwards or the new
// value has no effect on searching.
Herror setDataCodeParam(DataCodeModel* m, const TupleValue& name, const TupleValue& value)
{
    if (name.type() != TupleValue::String)
        return H_ERR_WPT;
    for (const DataCodeParam& p : dataCodeParams()) {
        if (name.S() != p.name)
            continue;
        if (!p.words.empty()) {
            // An integer is turned into text so that a numeric word can be given either way:
            // "model_type" takes both 2 and "2". Any other type becomes an empty string, which
            // matches none of the words and ends in H_ERR_WPV.
            const std::string w = value.type() == TupleValue::String
                                      ? value.S()
                                      : (value.type() == TupleValue::Int ? std::to_string(value.I()) : std::string());
            for (const char* allowed : p.words)
                if (w == allowed) {
                    // Stored as a string even when an integer came in, because searchOf compares
                    // words; get_data_code_2d_param turns it back into a number.
                    m->params[p.name] = TupleValue(w);
                    return H_MSG_TRUE;
                }
            return H_ERR_WPV;
        }
        if (!value.isNumber())
            return H_ERR_WPT;
        double lo = p.lo, hi = p.hi;
        const std::string n = p.name;
        // A prefix test, so that the _min and the _max parameter get the same limits. These
        // replace the 1 to 144 of the table: 40 columns pass for Data Matrix but are refused for
        // PDF417, where 30 is the most.
        if (n.rfind("symbol_cols", 0) == 0)
            std::tie(lo, hi) = isDataMatrix(m->symbolType) ? std::make_pair(10.0, 144.0) : std::make_pair(1.0, 30.0);
        if (n.rfind("symbol_rows", 0) == 0)
            std::tie(lo, hi) = isDataMatrix(m->symbolType) ? std::make_pair(8.0, 144.0) : std::make_pair(3.0, 90.0);
        const double v = value.D();
        // The finite test is needed besides the range: NaN compares false with both limits and
        // would pass them.
        if (!std::isfinite(v) || v < lo || v > hi)
            return H_ERR_WPV;
        // "timeout": -1 (none) or a positive number of milliseconds.
        if (n == "timeout" && v < 0 && v != -1.0)
            return H_ERR_WPV;
        if (!p.real && v != std::floor(v))
            return H_ERR_WPV;
        // The range check above keeps v small enough for the integer conversion, and the floor
        // test ensures that it loses nothing.
        m->params[p.name] = p.real ? TupleValue(v) : TupleValue(static_cast<long long>(v));
        return H_MSG_TRUE;
    }
    // Reached only when no entry has this name: an unknown parameter gets the same code as a bad
    // value.
    return H_ERR_WPV;
}

// Whatever is neither Data Matrix nor PDF417 falls through to QR, so this relies on
// knownSymbolType having refused other names when the model was created.
dc::Kind dataCodeKind(const std::string& symbolType)
{
    if (isDataMatrix(symbolType))
        return dc::Kind::DataMatrix;
    if (symbolType == "PDF417")
        return dc::Kind::PDF417;
    return dc::Kind::QR;
}

// The gate for create_data_code_2d_model. A new type needs an entry here and a branch in
// dataCodeKind, or it would be searched as a QR code.
bool knownSymbolType(const std::string& t)
{
    return isDataMatrix(t) || t == "QR Code" || t == "GS1 QR Code" || t == "PDF417";
}

// Falls back to def when the entry is missing and also when it holds a word. "model_type" is
// stored as a string even for 1 and 2, which is why searchOf reads it with paramWord instead.
long long paramInt(const std::map<std::string, TupleValue>& p, const char* name, long long def)
{
    auto it = p.find(name);
    return it == p.end() || !it->second.isNumber() ? def : it->second.I();
}

// What the model's parameters ask of one search.
dc::Search searchOf(const DataCodeModel& m)
{
    const auto& p = m.params;
    dc::Search q;
    q.kind = dataCodeKind(m.symbolType);
    // The prefix alone decides: "GS1 DataMatrix" and "GS1 QR Code" set the flag, and
    // find_data_code_2d then drops symbols that are not GS1.
    q.gs1 = m.symbolType.rfind("GS1", 0) == 0;
    const std::string polarity = paramWord(p, "polarity", "dark_on_light");
    // Each three-way word becomes two permission flags, each testing against the opposite word.
    // "dark_on_light" gives true and false, "light_on_dark" false and true, and "any" sets both.
    // Mirroring, module grid and model type follow the same pattern.
    q.darkOnLight = polarity != "light_on_dark";
    q.lightOnDark = polarity != "dark_on_light";
    const std::string mirrored = paramWord(p, "mirrored", "any");
    q.mirroredNo = mirrored != "yes";
    q.mirroredYes = mirrored != "no";
    q.contrastMin = static_cast<int>(paramInt(p, "contrast_min", 30));
    q.moduleMin = static_cast<int>(paramInt(p, "module_size_min", 6));
    q.moduleMax = static_cast<int>(paramInt(p, "module_size_max", 20));
    q.smallModulesHigh = paramWord(p, "small_modules_robustness", "low") == "high";
    auto gap = [&](const char* n) { return paramWord(p, n, "no"); };
    // Module gaps belong to the matrix symbols; a PDF417 row symbol has none to close.
    const bool matrix = q.kind != dc::Kind::PDF417;
    // The larger gap includes the smaller: "small" in either direction sets only gapsSmall, while
    // "big" sets both flags.
    q.gapsSmall = matrix && (gap("module_gap_col_max") != "no" || gap("module_gap_row_max") != "no");
    q.gapsBig = matrix && (gap("module_gap_col_max") == "big" || gap("module_gap_row_max") == "big");
    q.slantMax = paramReal(p, "slant_max", 0.1745);
    const std::string grid = paramWord(p, "module_grid", "fixed");
    q.gridFixed = grid != "variable";
    q.gridVariable = grid != "fixed";
    // "high" and "any" mean the same to the search; only "low" asks for the strict finder.
    q.finderTolerant = paramWord(p, "finder_pattern_tolerance", "low") != "low";
    q.positionPatternMin = static_cast<int>(paramInt(p, "position_pattern_min", 3));
    const std::string modelType = paramWord(p, "model_type", "any");
    q.modelOne = modelType != "2";
    q.modelTwo = modelType != "1";
    q.versionMin = static_cast<int>(paramInt(p, "version_min", 1));
    q.versionMax = static_cast<int>(paramInt(p, "version_max", 40));
    q.sizeMin = static_cast<int>(paramInt(p, "symbol_size_min", 21));
    q.sizeMax = static_cast<int>(paramInt(p, "symbol_size_max", 177));
    q.colsMin = static_cast<int>(paramInt(p, "symbol_cols_min", 1));
    q.colsMax = static_cast<int>(paramInt(p, "symbol_cols_max", 144));
    q.rowsMin = static_cast<int>(paramInt(p, "symbol_rows_min", 1));
    q.rowsMax = static_cast<int>(paramInt(p, "symbol_rows_max", 144));
    const std::string shape = paramWord(p, "symbol_shape", "any");
    // Coded as 0 for rectangle, 1 for square and 2 for no restriction.
    q.shape = shape == "rectangle" ? 0 : shape == "square" ? 1 : 2;
    q.moduleWidthMin = static_cast<int>(paramInt(p, "module_width_min", 3));
    q.moduleWidthMax = static_cast<int>(paramInt(p, "module_width_max", 15));
    q.aspectMin = paramReal(p, "module_aspect_min", 1.0);
    q.aspectMax = paramReal(p, "module_aspect_max", 4.0);
    q.strict = paramWord(p, "strict_model", "yes") == "yes";
    q.effort = m.effort;
    return q;
}

// Has to follow every change of params, since find_data_code_2d reads only the two values made
// here. For a model already in the table the caller holds the table's mutex; during creation no
// one else can reach the model yet.
void refreshSearch(DataCodeModel* m)
{
    m->search = searchOf(*m);
    m->timeout = paramReal(m->params, "timeout", -1.0);
}

// A training run looks for what the symbols in the image are, not for what the
// model expects: everything the parameters could rule out is allowed.
dc::Search trainingSearch(dc::Search q)
{
    // The argument is a copy, so the search prepared in the model keeps its own limits and a
    // training run that finds nothing leaves the model as it was.
    q.darkOnLight = q.lightOnDark = q.inverseAlways = true;
    q.mirroredNo = q.mirroredYes = true;
    // Lowers the limit but never raises it: 30 becomes 10, while a model already set to 5 stays at
    // 5.
    q.contrastMin = std::min(q.contrastMin, 10);
    q.moduleMin = 1;
    q.moduleMax = 100;
    q.smallModulesHigh = true;
    // The same rule as in searchOf: gaps apply to the matrix symbols only.
    q.gapsSmall = q.gapsBig = q.kind != dc::Kind::PDF417;
    q.slantMax = 0.5236;
    q.gridFixed = q.gridVariable = true;
    q.finderTolerant = true;
    q.positionPatternMin = 2;
    q.modelOne = q.modelTwo = true;
    q.strict = false;
    q.moduleWidthMin = 1;
    q.moduleWidthMax = 100;
    q.aspectMin = 0.5;
    q.aspectMax = 20;
    q.effort = 2;
    return q;
}

// Widens the model's parameters so that the trained symbols are read.
void learn(DataCodeModel* m, const std::vector<dc::Symbol>& found)
{
    // Needs at least one symbol, as front() is taken unchecked; the caller tests for that.
    // Polarity and mirroring are narrowed to what the first symbol shows, while the ranges below
    // are only ever widened, over all symbols.
    auto& p = m->params;
    const dc::Symbol& first = found.front();
    p["polarity"] = TupleValue(first.inverted ? "light_on_dark" : "dark_on_light");
    p["mirrored"] = TupleValue(first.mirrored ? "yes" : "no");
    // Rounds outwards, clamps to the allowed limits and then merges with the present range.
    // Modules of 2.5 by 3 pixels give 2.25 and 3.3, hence 2 and 4; the default range 6 to 20
    // becomes 2 to 20, as its upper end is already larger.
    auto widen = [&](const char* lo, const char* hi, double vlo, double vhi, long long floorLo, long long ceilHi) {
        const long long a = std::max(floorLo, static_cast<long long>(std::floor(vlo)));
        const long long b = std::min(ceilHi, static_cast<long long>(std::ceil(vhi)));
        p[lo] = TupleValue(std::min(paramInt(p, lo, a), a));
        p[hi] = TupleValue(std::max(paramInt(p, hi, b), b));
    };
    for (const dc::Symbol& s : found) {
        // The mean side serves to skip symbols without a measured module and, at the end of the
        // loop, to recognize small ones. The range itself uses the shorter and the longer side,
        // with a margin of a tenth.
        const double module = (s.moduleW + s.moduleH) / 2;
        if (module > 0)
            widen("module_size_min", "module_size_max", std::min(s.moduleW, s.moduleH) * 0.9,
                  std::max(s.moduleW, s.moduleH) * 1.1, 1, 100);
        // Leaves a fifth of headroom below the observed contrast: a symbol with contrast 20 lowers
        // a limit of 30 to 16. The lower bound of 1 keeps the value within what setDataCodeParam
        // accepts.
        if (s.contrast > 0 && s.contrast < paramInt(p, "contrast_min", 30))
            p["contrast_min"] = TupleValue(static_cast<long long>(std::max(1, s.contrast * 4 / 5)));
        if (s.grid.valid() && s.kind == dc::Kind::DataMatrix) {
            widen("symbol_rows_min", "symbol_rows_max", s.grid.rows, s.grid.rows, 8, 144);
            widen("symbol_cols_min", "symbol_cols_max", s.grid.cols, s.grid.cols, 10, 144);
            // Adds a margin of 0.05 but stops at the parameter's upper limit: a slant of 0.30 is
            // stored as 0.35, one of 0.50 as 0.5236.
            if (s.slant > paramReal(p, "slant_max", 0.1745))
                p["slant_max"] = TupleValue(std::min(0.5236, s.slant + 0.05));
            if (s.sampled.gridDeviation > 0.5)
                p["module_grid"] = TupleValue("any");
            // True when the errors exceed a twentieth of rows plus columns. For a 20 by 20 symbol
            // the bound is 40, so two errors (40) are still tolerated and three (60) switch the
            // parameter to "high".
            if (s.finderErrors * 20 > s.grid.rows + s.grid.cols)
                p["finder_pattern_tolerance"] = TupleValue("high");
            // A shape restriction is lifted only when this symbol contradicts it; a fitting
            // restriction is kept.
            if (s.grid.rows != s.grid.cols && paramWord(p, "symbol_shape", "any") == "square")
                p["symbol_shape"] = TupleValue("any");
            if (s.grid.rows == s.grid.cols && paramWord(p, "symbol_shape", "any") == "rectangle")
                p["symbol_shape"] = TupleValue("any");
        }
        if (s.grid.valid() && s.kind == dc::Kind::QR) {
            widen("symbol_size_min", "symbol_size_max", s.grid.cols, s.grid.cols, 21, 177);
            // A QR side of 17 + 4 * version modules is solved for the version: 25 modules give
            // version 2.
            widen("version_min", "version_max", (s.grid.cols - 17) / 4, (s.grid.cols - 17) / 4, 1, 40);
            if (s.finderPatterns < paramInt(p, "position_pattern_min", 3))
                p["position_pattern_min"] = TupleValue(2);
            // The stored word is compared with the symbol's model number as text, and a mismatch
            // opens the parameter to both models rather than switching to the other one.
            if (paramWord(p, "model_type", "any") != "any" && paramWord(p, "model_type", "any") != std::to_string(s.model))
                p["model_type"] = TupleValue("any");
        }
        if (s.kind == dc::Kind::PDF417 && s.moduleW > 0 && s.moduleH > 0) {
            widen("module_width_min", "module_width_max", s.moduleW * 0.9, s.moduleW * 1.1, 1, 100);
            // Height over width, widened by a fifth each way and kept within 0.5 to 20. A module 2
            // wide and 10 high has aspect 5, so the default upper limit of 4 rises to 6 while the
            // lower limit of 1 stays.
            const double aspect = s.moduleH / s.moduleW;
            p["module_aspect_min"] = TupleValue(std::max(0.5, std::min(paramReal(p, "module_aspect_min", 1.0), aspect * 0.8)));
            p["module_aspect_max"] = TupleValue(std::min(20.0, std::max(paramReal(p, "module_aspect_max", 4.0), aspect * 1.2)));
        }
        if (module > 0 && module < 4)
            p["small_modules_robustness"] = TupleValue("high");
    }
}

// Grades in the order of the result; a symbol without a sampled grid (PDF417)
// answers "not graded" (-1) in every place, so that grading never fails a read.
Tuple qualityTuple(DataCodeModel* m, std::size_t index, bool aimDpm)
{
    const dc::Symbol& s = m->results[index];
    Tuple out;
    if (s.kind == dc::Kind::PDF417) {
        // Brings the cache to one entry per result before it is indexed. find_data_code_2d clears
        // it, so entries cannot carry over from an earlier search.
        m->stackedGrades.resize(m->results.size());
        std::vector<int>& grades = m->stackedGrades[index];
        // AIM DPM has no rules for row symbols.
        if (grades.empty() && !m->image.empty() && !aimDpm) {
            // A copy is shifted into the coordinates of the kept pixels, because the stored symbol
            // must keep its full-image corners.
            dc::Symbol local = s;
            for (cv::Point2d& p : local.corners)
                p -= m->imageOrigin;
            // The row scan exists only if the module height was asked for before; otherwise a null
            // pointer is passed. The grades land in the cache through the reference, so a second
            // query does not measure again.
            grades = dc::gradePdf417(m->image, local, index < m->rowScans.size() ? &m->rowScans[index] : nullptr);
        }
        // Always seven values: a set of any other size counts as not graded, so the length of the
        // answer does not depend on whether grading worked.
        for (std::size_t i = 0; i < 7; ++i)
            out.append(TupleValue(static_cast<long long>(grades.size() == 7 && !aimDpm ? grades[i] : -1)));
        return out;
    }
    // Matrix symbols answer with eight whole-number grades, and with AIM DPM a ninth, real value
    // follows. The fallback below fills the same places, so g[8] exists whenever it is read.
    std::vector<double> g = dc::gradeSymbol(s, aimDpm);
    if (g.empty()) {
        g.assign(8, -1.0);
        if (aimDpm)
            g.push_back(-0.01);
    }
    for (std::size_t i = 0; i < 8; ++i)
        out.append(TupleValue(static_cast<long long>(g[i])));
    if (aimDpm)
        out.append(TupleValue(g[8]));
    return out;
}

// The search's own parameters: "stop_after_result_num" and "train".
Herror findParams(const Tuple& genParamNames, const Tuple& genParamValues, std::size_t* stopAfter, bool* train)
{
    // Indexes both tuples with the same i, so the caller must have compared their lengths first.
    // The outputs keep the caller's defaults for names that are not given.
    for (std::size_t i = 0; i < genParamNames.Length(); ++i) {
        if (genParamNames.type(i) != TupleValue::String)
            return H_ERR_WPT;
        const std::string n = genParamNames.S(i);
        if (n == "stop_after_result_num") {
            if (!genParamValues[i].isNumber() || genParamValues.I(i) < 0 || genParamValues.I(i) > 1000)
                return H_ERR_WPV;
            *stopAfter = static_cast<std::size_t>(genParamValues.I(i));
        } else if (n == "train") {
            if (genParamValues.type(i) != TupleValue::String || genParamValues.S(i) != "all")
                return H_ERR_WPV;
            *train = true;
        } else {
            return H_ERR_WPV;
        }
    }
    return H_MSG_TRUE;
}

// Grading a PDF417 later looks at its symbols' surroundings alone: a copy of those
// (the crop may be the caller's image itself).
void keepSurroundings(const Crop& crop, const std::vector<dc::Symbol>& found, DataCodeModel* model)
{
    if (found.empty())
        return;
    // Corners are in full-image coordinates here, the caller having shifted them already; the
    // crop's offset is taken off again below. One box is formed around all symbols together.
    double x0 = found[0].corners[0].x, x1 = x0, y0 = found[0].corners[0].y, y1 = y0;
    for (const dc::Symbol& s : found)
        for (const cv::Point2d& p : s.corners) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    const cv::Rect2d box(x0, y0, x1 - x0, y1 - y0);
    // The margin on each side is half the longer side plus 16. A box of 100 by 40 at crop position
    // (50, 50) grows by 66, so it runs from -16 to 216 across and from -16 to 156 down; the
    // intersection with the crop then cuts the negative part off.
    const double grow = 0.5 * std::max(box.width, box.height) + 16;
    const cv::Rect keep = cv::Rect(cv::Rect2d(box.x - crop.col0 - grow, box.y - crop.row0 - grow,
                                              box.width + 2 * grow, box.height + 2 * grow)) &
                          cv::Rect(0, 0, crop.pixels.cols, crop.pixels.rows);
    // Without any overlap the image stays empty, and both later users, the grading and the height
    // measurement, test for that.
    if (keep.area() > 0) {
        model->image = crop.pixels(keep).clone();
        // Adds to the origin rather than setting it: the caller must have put the crop's offset
        // there beforehand.
        model->imageOrigin += cv::Point2d(keep.x, keep.y);
    }
}

} // namespace

// --- 2-D data codes ---------------------------------------------------------------------------

Herror create_data_code_2d_model(const Tuple& symbolType, const Tuple& genParamNames, const Tuple& genParamValues,
                                 Tuple* dataCodeHandle)
{
    if (!dataCodeHandle)
        return H_ERR_NULL_OUT;
    if (symbolType.Length() != 1 || symbolType.type(0) != TupleValue::String)
        return H_ERR_WPT;
    if (!knownSymbolType(symbolType.S(0)))
        return H_ERR_WPV;
    if (genParamNames.Length() != genParamValues.Length())
        return H_ERR_WPC;
    // Entered into the table only after every parameter was accepted, so an error return on the
    // way simply drops it and leaves the caller's handle untouched.
    auto model = std::make_shared<DataCodeModel>();
    model->symbolType = symbolType.S(0);
    // First of two passes: the preset has to be known before the defaults are filled in, and
    // single parameters come after those. A caller may therefore list "polarity" before
    // "default_parameters" without losing it.
    for (std::size_t i = 0; i < genParamNames.Length(); ++i) {
        if (genParamNames.type(i) != TupleValue::String)
            return H_ERR_WPT;
        if (genParamNames.S(i) != "default_parameters")
            continue;
        if (genParamValues.type(i) != TupleValue::String)
            return H_ERR_WPT;
        const std::string r = genParamValues.S(i);
        if (r == "standard_recognition")
            model->effort = 0;
        else if (r == "enhanced_recognition")
            model->effort = 1;
        else if (r == "maximum_recognition")
            model->effort = 2;
        else
            return H_ERR_WPV;
    }
    dataCodeDefaults(model.get());
    for (std::size_t i = 0; i < genParamNames.Length(); ++i) {
        // The name can be read as a string without a test, since the first pass has refused all
        // other types.
        if (genParamNames.S(i) == "default_parameters")
            continue;
        const Herror err = setDataCodeParam(model.get(), genParamNames[i], genParamValues[i]);
        if (err != H_MSG_TRUE)
            return err;
    }
    refreshSearch(model.get());
    *dataCodeHandle = Tuple(dataCodeModels().add(model));
    return H_MSG_TRUE;
}

Herror set_data_code_2d_param(const Tuple& dataCodeHandle, const Tuple& genParamNames, const Tuple& genParamValues)
{
    auto model = dataCodeModels().get(dataCodeHandle);
    if (!model)
        return H_ERR_HANDLE;
    // find_data_code_2d copies the prepared search under this mutex, so it gets the state before
    // or after this change and never a half-updated one.
    std::lock_guard<std::mutex> lock(dataCodeModels().mutex());
    const Herror err = setModelParams(model.get(), genParamNames, genParamValues, setDataCodeParam);
    if (err == H_MSG_TRUE)
        refreshSearch(model.get());
    return err;
}

Herror get_data_code_2d_param(const Tuple& dataCodeHandle, const Tuple& genParamNames, Tuple* genParamValues)
{
    if (!genParamValues)
        return H_ERR_NULL_OUT;
    auto model = dataCodeModels().get(dataCodeHandle);
    if (!model)
        return H_ERR_HANDLE;
    std::lock_guard<std::mutex> lock(dataCodeModels().mutex());
    Tuple out;
    for (std::size_t i = 0; i < genParamNames.Length(); ++i) {
        if (genParamNames.type(i) != TupleValue::String)
            return H_ERR_WPT;
        auto it = model->params.find(genParamNames.S(i));
        if (it == model->params.end())
            return H_ERR_WPV;
        const TupleValue& v = it->second;
        // Word parameters whose words are numbers ("model_type") answer with the number.
        if (v.type() == TupleValue::String && !v.S().empty() && std::isdigit(static_cast<unsigned char>(v.S()[0])))
            out.append(TupleValue(std::stoll(v.S())));
        else
            out.append(v);
    }
    *genParamValues = out;
    return H_MSG_TRUE;
}

Herror clear_data_code_2d_model(const Tuple& dataCodeHandle)
{
    return dataCodeModels().remove(dataCodeHandle) ? H_MSG_TRUE : H_ERR_HANDLE;
}

Herror find_data_code_2d(const Object& image, Object* symbolXLDs, const Tuple& dataCodeHandle,
                         const Tuple& genParamNames, const Tuple& genParamValues, Tuple* resultHandles,
                         Tuple* decodedDataStrings)
{
    // Taken before anything else, so that cropping counts towards the time limit as well as the
    // search.
    const auto start = Clock::now();
    auto model = dataCodeModels().get(dataCodeHandle);
    if (!model)
        return H_ERR_HANDLE;
    if (genParamNames.Length() != genParamValues.Length())
        return H_ERR_WPC;
    const detail::Element* img = firstImage(image);
    if (!img)
        return H_ERR_WRONG_OBJ;
    std::size_t stopAfter = 0;
    bool train = false;
    if (const Herror err = findParams(genParamNames, genParamValues, &stopAfter, &train); err != H_MSG_TRUE)
        return err;
    // From here on the old results are gone, so a search that fails or runs out of time leaves
    // none behind. The argument checks above return earlier and leave them in place.
    model->results.clear();
    model->stackedGrades.clear();
    model->rowScans.clear();
    model->image = cv::Mat();
    model->timeoutOccurred = false;
    dc::Search q;
    double timeout;
    {
        // Only the copy is made under the mutex; the long search runs on q without holding it, so
        // other models stay usable meanwhile.
        std::lock_guard<std::mutex> lock(dataCodeModels().mutex());
        q = model->search;
        timeout = model->timeout;
    }
    if (train)
        q = trainingSearch(q);
    q.stopAfter = stopAfter;
    // The deadline is an absolute time. Converting to microseconds keeps fractions of a
    // millisecond: 2.5 becomes 2500.
    if (timeout > 0)
        q.deadline = start + std::chrono::microseconds(static_cast<long long>(timeout * 1000.0));
    Crop crop;
    std::vector<dc::Symbol> found;
    bool inTime = true;
    try {
        // When cropDomain returns false nothing is searched and inTime stays true, so the operator
        // succeeds with empty results.
        if (cropDomain(*img, &crop, q.darkOnLight ? 255 : 0))
            inTime = dc::findSymbols(crop.pixels, q, &found);
    } catch (...) {
        return H_ERR_INTERNAL;
    }
    // The clock is checked once more, as a search may return normally but too late. Symbols found
    // by then are discarded along with the error.
    if (!inTime || timedOut(start, timeout)) {
        model->timeoutOccurred = true;
        return H_ERR_TIMEOUT;
    }
    // Training learns the PDF417 row height: counted now, while the corners are the crop's.
    if (train)
        for (dc::Symbol& s : found)
            if (s.rowsPending)
                dc::measurePdf417Height(crop.pixels, &s);
    if (q.gs1) {
        // GS1 symbols carry FNC1 in first position.
        found.erase(std::remove_if(found.begin(), found.end(), [](const dc::Symbol& s) { return !s.gs1; }),
                    found.end());
    }
    // Moves everything from crop to full-image coordinates. The grid is rebuilt from the moved
    // corners with the same rows and columns, as it would otherwise still map into the crop.
    for (dc::Symbol& s : found) {
        for (cv::Point2d& p : s.corners)
            p += cv::Point2d(crop.col0, crop.row0);
        if (s.grid.valid())
            s.grid = dc::Grid::fromCorners(s.corners, s.grid.rows, s.grid.cols);
    }
    // Learning needs at least one symbol, and the mutex is taken because parameters and prepared
    // search are both rewritten. The GS1 filter has already run, so dropped symbols teach the
    // model nothing.
    if (train && !found.empty()) {
        std::lock_guard<std::mutex> lock(dataCodeModels().mutex());
        learn(model.get(), found);
        refreshSearch(model.get());
    }
    Object contours;
    Tuple handles, strings;
    for (std::size_t i = 0; i < found.size(); ++i) {
        detail::Element e;
        e.kind = detail::Element::Contour;
        // Five points for four corners: k = 4 wraps to corner 0 and closes the contour.
        for (int k = 0; k <= 4; ++k) {
            e.rows.push_back(found[i].corners[k % 4].y);
            e.cols.push_back(found[i].corners[k % 4].x);
        }
        contours.elements().push_back(makeElement(std::move(e)));
        handles.append(TupleValue(static_cast<long long>(i)));
        strings.append(TupleValue(found[i].text));
    }
    model->stackedGrades.clear();
    model->rowScans.clear();
    model->image = cv::Mat();
    // Has to be set before keepSurroundings, which adds the position of its cut-out within the
    // crop.
    model->imageOrigin = cv::Point2d(crop.col0, crop.row0);
    if (q.kind == dc::Kind::PDF417)
        keepSurroundings(crop, found, model.get());
    // The last use of found: contours, strings and kept pixels all read it above, before the move
    // empties it.
    model->results = std::move(found);
    // Each of the three outputs may be null when the caller does not want it.
    if (symbolXLDs) *symbolXLDs = std::move(contours);
    if (resultHandles) *resultHandles = handles;
    if (decodedDataStrings) *decodedDataStrings = strings;
    return H_MSG_TRUE;
}

Herror get_data_code_2d_results(const Tuple& dataCodeHandle, const Tuple& candidateHandle, const Tuple& resultNames,
                                Tuple* resultValues)
{
    if (!resultValues)
        return H_ERR_NULL_OUT;
    auto model = dataCodeModels().get(dataCodeHandle);
    if (!model)
        return H_ERR_HANDLE;
    if (candidateHandle.Length() != 1)
        return H_ERR_WPC;
    Tuple out;
    for (std::size_t i = 0; i < resultNames.Length(); ++i)
        if (resultNames.type(i) != TupleValue::String)
            return H_ERR_WPT;
    // A string in place of a result handle addresses the search as a whole; "general" answers only
    // "timeout_occurred", as 1 or 0.
    if (candidateHandle.type(0) == TupleValue::String) {
        if (candidateHandle.S(0) != "general")
            return H_ERR_WPV;
        for (std::size_t i = 0; i < resultNames.Length(); ++i) {
            if (resultNames.S(i) != "timeout_occurred")
                return H_ERR_WPV;
            out.append(TupleValue(model->timeoutOccurred ? 1 : 0));
        }
        *resultValues = out;
        return H_MSG_TRUE;
    }
    if (!candidateHandle[0].isNumber())
        return H_ERR_WPT;
    const long long h = candidateHandle.I(0);
    if (h < 0 || h >= static_cast<long long>(model->results.size()))
        return H_ERR_WPV;
    // A reference, not a copy, because a module height measured below is written back to the
    // stored result.
    dc::Symbol& s = model->results[static_cast<std::size_t>(h)];
    // A pass of its own ahead of the answers: if height and quality are asked for together, the
    // row scan is ready for the grading whichever name comes first.
    for (std::size_t i = 0; i < resultNames.Length(); ++i) {
        // A PDF417's rows are counted once its module height is asked for, on the
        // pixels kept around the symbols.
        if (resultNames.S(i) == "module_height" && s.rowsPending && !model->image.empty()) {
            dc::Symbol local = s;
            for (cv::Point2d& p : local.corners)
                p -= model->imageOrigin;
            // Sized before the address of an entry is taken, as resizing later could move the
            // entries.
            model->rowScans.resize(model->results.size());
            dc::measurePdf417Height(model->image, &local, &model->rowScans[static_cast<std::size_t>(h)]);
            // Only the height goes back, since the copy's corners are relative to the kept pixels.
            // Clearing the flag makes later queries use the stored height.
            s.moduleH = local.moduleH;
            s.rowsPending = false;
        }
    }
    for (std::size_t i = 0; i < resultNames.Length(); ++i) {
        const std::string n = resultNames.S(i);
        if (n == "contrast")
            out.append(TupleValue(static_cast<long long>(s.contrast)));
        else if (n == "decoding_error")
            out.append(TupleValue(static_cast<long long>(s.corrected)));
        else if (n == "module_height")
            out.append(TupleValue(static_cast<long long>(std::lround(s.moduleH))));
        else if (n == "module_width")
            out.append(TupleValue(static_cast<long long>(std::lround(s.moduleW))));
        else if (n == "orientation") // degrees, direction of the symbol's rows
            out.append(TupleValue(s.orientation() * 180.0 / CV_PI));
        else if (n == "symbol_rows")
            out.append(TupleValue(static_cast<long long>(s.grid.rows)));
        else if (n == "symbol_cols")
            out.append(TupleValue(static_cast<long long>(s.grid.cols)));
        else if (n == "polarity")
            out.append(TupleValue(s.inverted ? "light_on_dark" : "dark_on_light"));
        else if (n == "mirrored")
            out.append(TupleValue(s.mirrored ? "yes" : "no"));
        else if (n == "quality_isoiec15415" || n == "quality_aimdpm_1_2006") {
            // One name yields several values here: seven for PDF417, otherwise eight, or nine with
            // AIM DPM. Values of names listed after it shift accordingly in the output.
            const Tuple g = qualityTuple(model.get(), static_cast<std::size_t>(h), n == "quality_aimdpm_1_2006");
            for (std::size_t k = 0; k < g.Length(); ++k)
                out.append(g[k]);
        }
        else
            return H_ERR_WPV;
    }
    *resultValues = out;
    return H_MSG_TRUE;
}

} // namespace mv
