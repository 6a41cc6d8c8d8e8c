#include "code_reading_common.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "linear_scan.h"
#include "mvlib/operators.h"

namespace mv {

using namespace codereading;

namespace {

// --- print quality of linear symbols ----------------------------------------------------------

double sampleBilinear(const detail::Element& img, double x, double y)
{
    if (x < 0 || y < 0 || x > img.width - 1 || y > img.height - 1)
        return -1.0;
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, img.width - 1), y1 = std::min(y0 + 1, img.height - 1);
    const double fx = x - x0, fy = y - y0;
    auto at = [&](int xx, int yy) { return static_cast<double>(img.data[static_cast<std::size_t>(yy) * img.width + xx]); };
    return ((1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x1, y0)) + fy * ((1 - fx) * at(x0, y1) + fx * at(x1, y1))) /
           255.0;
}

int gradeAtLeast(double v, std::initializer_list<double> limits)
{
    int g = 4;
    for (double l : limits) {
        if (v >= l)
            return g;
        --g;
    }
    return 0;
}

// Light a symbol needs before and after it in reading order, in modules.
struct QuietZones {
    double left = 10, right = 10;
};

// The symbologies' own quiet zones where they are narrower than ten modules; the space
// before an add-on is the main symbol's right quiet zone.
QuietZones quietZonesOf(const std::string& type)
{
    if (type.rfind("EAN-13", 0) == 0)
        return {11, 7};
    if (type.rfind("EAN-8", 0) == 0)
        return {7, 7};
    if (type.rfind("UPC-A", 0) == 0)
        return {9, 9};
    if (type.rfind("UPC-E", 0) == 0)
        return {9, 7};
    return {};
}

// Grades of one scan reflectance profile (reflectance = grey / 255), in the order
// decode, symbol contrast, minimal reflectance, minimal edge contrast, modulation,
// defects, decodability, additional requirements (quiet zones); empty when the
// profile is unusable.
std::vector<int> gradeProfile(const std::vector<double>& r, std::size_t begin, std::size_t end, const QuietZones& qz)
{
    if (end <= begin + 4)
        return {};
    double rmax = 0, rmin = 1;
    for (double v : r)
        rmax = std::max(rmax, v);
    for (std::size_t i = begin; i < end; ++i)
        rmin = std::min(rmin, r[i]);
    const double sc = rmax - rmin;
    if (sc <= 0.02)
        return {4, 0, 0, 0, 0, 0, 0, 0};
    const double gt = rmin + sc / 2;
    // Elements between crossings of the global threshold, without the spaces at the ends.
    struct Elem { bool bar; std::size_t b, e; double ext; };
    std::vector<Elem> elems;
    for (std::size_t i = begin; i < end;) {
        const bool bar = r[i] < gt;
        std::size_t j = i;
        double ext = r[i];
        while (j < end && (r[j] < gt) == bar) {
            ext = bar ? std::min(ext, r[j]) : std::max(ext, r[j]);
            ++j;
        }
        elems.push_back({bar, i, j, ext});
        i = j;
    }
    while (!elems.empty() && !elems.front().bar)
        elems.erase(elems.begin());
    while (!elems.empty() && !elems.back().bar)
        elems.pop_back();
    if (elems.size() < 3)
        return {4, 0, 0, 0, 0, 0, 0, 0};
    double quietLeft = 0, quietRight = 0;
    for (std::size_t i = 0; i < elems.front().b; ++i)
        quietLeft = std::max(quietLeft, r[i]);
    for (std::size_t i = elems.back().e; i < r.size(); ++i)
        quietRight = std::max(quietRight, r[i]);
    double ecMin = std::min(quietLeft - elems.front().ext, quietRight - elems.back().ext);
    // Defects: the deepest dip inside a space (or bump inside a bar) below the lower of
    // the two peaks around it. The slopes of an element's edges rise or fall on one side
    // only and are no defect, however blurred the edge.
    double ernMax = 0;
    std::vector<double> beyond;
    for (std::size_t k = 0; k < elems.size(); ++k) {
        if (k + 1 < elems.size())
            ecMin = std::min(ecMin, std::fabs(elems[k].ext - elems[k + 1].ext));
        const Elem& el = elems[k];
        const double sign = el.bar ? -1.0 : 1.0; // spaces as they are, bars upside down
        beyond.assign(el.e - el.b + 1, -1e300);  // the highest sample from i to the end
        for (std::size_t i = el.e; i-- > el.b;)
            beyond[i - el.b] = std::max(beyond[i + 1 - el.b], sign * r[i]);
        double before = -1e300;
        for (std::size_t i = el.b; i < el.e; ++i) {
            const double v = sign * r[i];
            if (i + 1 < el.e)
                ernMax = std::max(ernMax, std::min(before, beyond[i + 1 - el.b]) - v);
            before = std::max(before, v);
        }
    }
    // Decodability: how far the edge-to-similar-edge distances (bar plus space) lie from
    // whole modules, the measure a decoder goes by; an even growth of the bars cancels
    // out of it. Edges sit where the profile crosses the threshold, between samples.
    auto edge = [&](std::size_t i) {
        const double a = r[i - 1], b = r[i];
        return static_cast<double>(i - 1) + (a != b ? std::clamp((gt - a) / (b - a), 0.0, 1.0) : 0.5);
    };
    std::vector<double> edges;
    for (const Elem& el : elems)
        edges.push_back(el.b > 0 ? edge(el.b) : 0.0);
    edges.push_back(elems.back().e < r.size() ? edge(elems.back().e) : static_cast<double>(r.size()));
    std::vector<double> pairs;
    for (std::size_t k = 0; k + 2 < edges.size(); ++k)
        pairs.push_back(edges[k + 2] - edges[k]);
    std::vector<double> sorted = pairs;
    std::sort(sorted.begin(), sorted.end());
    // The module: of the lengths total / n that leave a narrow pair at least about two
    // modules, the one the pairs fit best.
    const double total = edges.back() - edges.front(), narrowPair = sorted[sorted.size() / 8];
    auto deviation = [](double w, double zz) { return std::fabs(w / zz - std::max(1.0, std::round(w / zz))); };
    double z = std::max(1.0, narrowPair / 2), bestFit = 1e300;
    for (std::size_t n = elems.size(); total / n >= narrowPair / 2.5; ++n) {
        double fit = 0;
        for (double p : pairs)
            fit += deviation(p, total / n) * deviation(p, total / n);
        if (fit < bestFit) {
            bestFit = fit;
            z = total / n;
        }
    }
    // The module may change along the line (a view at a slant, a curved label): it is
    // taken as a straight function of the place, fitted to the pairs in their whole
    // modules. Two values cannot follow one misprinted element, which stands out.
    std::vector<double> at;
    for (std::size_t k = 0; k < pairs.size(); ++k)
        at.push_back((edges[k] + edges[k + 2]) / 2 - (edges.front() + edges.back()) / 2);
    double a = z, b = 0;
    for (int round = 0; round < 2; ++round) {
        double s11 = 0, s12 = 0, s22 = 0, t1 = 0, t2 = 0;
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            const double m = std::max(1.0, std::round(pairs[k] / (a + b * at[k])));
            s11 += m * m;
            s12 += m * m * at[k];
            s22 += m * m * at[k] * at[k];
            t1 += m * pairs[k];
            t2 += m * at[k] * pairs[k];
        }
        const double det = s11 * s22 - s12 * s12;
        if (!(det > 0))
            break;
        const double na = (t1 * s22 - t2 * s12) / det, nb = (s11 * t2 - s12 * t1) / det;
        const double half = total / 2;
        if (!(na - std::fabs(nb) * half > 0.5 * z))
            break;
        a = na;
        b = nb;
    }
    double worst = 0;
    for (std::size_t k = 0; k < pairs.size(); ++k)
        worst = std::max(worst, deviation(pairs[k], a + b * at[k]));
    const double v = std::clamp(1.0 - worst / 0.5, 0.0, 1.0);
    // Quiet zones: light for the symbology's width on either side, as far as the profile
    // reaches on that side (the image's edge may cut it).
    const std::size_t needLeft = static_cast<std::size_t>(std::min(qz.left * z, static_cast<double>(elems.front().b)));
    const std::size_t needRight =
        static_cast<std::size_t>(std::min(qz.right * z, static_cast<double>(r.size() - elems.back().e)));
    bool quiet = true;
    for (std::size_t i = elems.front().b - needLeft; quiet && i < elems.front().b; ++i)
        quiet = r[i] >= gt;
    for (std::size_t i = elems.back().e; quiet && i < elems.back().e + needRight; ++i)
        quiet = r[i] >= gt;
    return {4,
            gradeAtLeast(sc, {0.70, 0.55, 0.40, 0.20}),
            rmin <= 0.5 * rmax ? 4 : 0,
            ecMin >= 0.15 ? 4 : 0,
            gradeAtLeast(ecMin / sc, {0.70, 0.60, 0.50, 0.40}),
            gradeAtLeast(-ernMax / sc, {-0.15, -0.20, -0.25, -0.30}),
            gradeAtLeast(v, {0.62, 0.50, 0.37, 0.25}),
            quiet ? 4 : 0};
}

// ISO/IEC 15416-style grades of a decoded linear symbol from ten scan profiles
// across its bars: overall, decode, symbol contrast, minimal reflectance, minimal
// edge contrast, modulation, defects, decodability, additional requirements.
// Each parameter is the rounded-down mean of its profile grades; overall is the
// rounded-down mean of the profiles' lowest grades.
std::vector<long long> gradeLinearSymbol(const detail::Element& img, const Found& f, const QuietZones& qz)
{
    const double ux = f.scanX, uy = f.scanY, vx = -uy, vy = ux;
    const double cx = f.centreCol(), cy = f.centreRow();
    double uMin = 1e18, uMax = -1e18, vMin = 1e18, vMax = -1e18;
    for (int i = 0; i < 4; ++i) {
        const double dx = f.cols[i] - cx, dy = f.rows[i] - cy;
        uMin = std::min(uMin, dx * ux + dy * uy);
        uMax = std::max(uMax, dx * ux + dy * uy);
        vMin = std::min(vMin, dx * vx + dy * vy);
        vMax = std::max(vMax, dx * vx + dy * vy);
    }
    // The profiles reach over the quiet zones and a module beyond.
    const double length = uMax - uMin,
                 margin = std::max(0.15 * length, (std::max(qz.left, qz.right) + 1) * f.moduleWidth) + 4;
    std::vector<std::vector<int>> lines;
    for (int j = 0; j < 10; ++j) {
        const double t = vMin + (vMax - vMin) * (0.1 + 0.8 * j / 9.0);
        std::vector<double> profile;
        std::size_t begin = 0, end = 0;
        for (double u = uMin - margin; u <= uMax + margin; u += 0.5) {
            const double x = cx + u * ux + t * vx, y = cy + u * uy + t * vy;
            const double value = sampleBilinear(img, x, y);
            if (value < 0)
                continue;
            // A little room at the ends: element edges lie on the symbol's border.
            if (u < uMin - 2)
                begin = profile.size() + 1;
            if (u <= uMax + 2)
                end = profile.size() + 1;
            profile.push_back(value);
        }
        std::vector<int> g = gradeProfile(profile, begin, end, qz);
        if (!g.empty())
            lines.push_back(g);
    }
    if (lines.empty())
        return {};
    std::vector<long long> out(9, 0);
    double overall = 0;
    for (const auto& g : lines)
        overall += *std::min_element(g.begin(), g.end());
    out[0] = static_cast<long long>(overall / lines.size());
    for (std::size_t p = 0; p < 8; ++p) {
        double sum = 0;
        for (const auto& g : lines)
            sum += g[p];
        out[p + 1] = static_cast<long long>(sum / lines.size());
    }
    return out;
}

// --- bar-code models ------------------------------------------------------------------------

// The reader's settings that the model's parameters give (the code type's and the
// start of a search are the search's own).
linear::Settings paramSettings(const std::map<std::string, TupleValue>& params)
{
    linear::Settings s;
    s.elementSizeMin = paramReal(params, "element_size_min", 2.0);
    s.elementSizeMax = paramReal(params, "element_size_max", 8.0);
    s.elementHeightMin = paramReal(params, "element_height_min", -1.0);
    s.orientation = paramReal(params, "orientation", 0.0);
    s.orientationTol = paramReal(params, "orientation_tol", 90.0);
    s.measThresh = paramReal(params, "meas_thresh", 0.05);
    s.measThreshAbs = paramReal(params, "meas_thresh_abs", 5.0);
    s.maxDiffOrient = paramReal(params, "max_diff_orient", 10.0);
    s.numScanlines = static_cast<int>(paramReal(params, "num_scanlines", 0));
    s.minIdenticalScanlines = static_cast<int>(paramReal(params, "min_identical_scanlines", 0));
    s.startStopLow = paramWord(params, "start_stop_tolerance", "high") == "low";
    const std::string slanted = paramWord(params, "slanted", "false");
    s.slanted = slanted == "true" ? 2 : (slanted == "auto" ? 1 : 0);
    auto qz = params.find("quiet_zone");
    if (qz != params.end()) {
        if (qz->second.type() == TupleValue::String)
            s.quietZone = qz->second.S() == "true" ? 1 : (qz->second.S() == "tolerant" ? 2 : 0);
        else
            s.quietZone = static_cast<int>(qz->second.I()) + 2;
    }
    s.checkChar = paramWord(params, "check_char", "absent") == "present";
    s.composite = paramWord(params, "composite_code", "none") == "CC-A/B";
    s.timeoutMs = paramReal(params, "timeout", -1.0);
    s.maxSymbols = static_cast<int>(paramReal(params, "stop_after_result_num", 0));
    return s;
}

struct BarCodeModel {
    std::map<std::string, TupleValue> params;
    // What the parameters give the reader, taken whenever they are set rather than on
    // every search.
    linear::Settings settings;
    bool persistent = false;
    std::vector<Found> results;
    bool timeoutOccurred = false;
};

HandleTable<BarCodeModel>& barCodeModels()
{
    static HandleTable<BarCodeModel> table;
    return table;
}

bool isOneOf(const TupleValue& v, std::initializer_list<const char*> words)
{
    if (v.type() != TupleValue::String)
        return false;
    for (const char* w : words)
        if (v.S() == w)
            return true;
    return false;
}

// A value the reader cannot honour is refused (H_ERR_WPV) instead of being kept unused.
bool realInRange(const std::string& n, double v)
{
    if (n == "element_size_min" || n == "element_size_max")
        return v >= 1.0 && v <= 64.0;
    if (n == "element_height_min")
        return v == -1.0 || (v >= 1.0 && v <= 10000.0);
    if (n == "orientation")
        return v >= -180.0 && v <= 360.0;
    if (n == "orientation_tol")
        return v >= 0.0 && v <= 90.0;
    if (n == "meas_thresh")
        return v > 0.0 && v <= 1.0;
    if (n == "meas_thresh_abs")
        return v >= 0.0 && v <= 255.0;
    if (n == "max_diff_orient")
        return v > 0.0 && v <= 90.0;
    if (n == "persistence")
        return v == 0.0 || v == 1.0;
    return true; // timeout: 0 or less is none
}

Herror setBarCodeParam(BarCodeModel* m, const TupleValue& name, const TupleValue& value)
{
    if (name.type() != TupleValue::String)
        return H_ERR_WPT;
    const std::string& n = name.S();
    static const char* reals[] = {"element_size_min", "element_size_max", "element_height_min", "orientation",
                                  "orientation_tol", "meas_thresh", "meas_thresh_abs", "max_diff_orient",
                                  "persistence", "timeout"};
    static const char* ints[] = {"num_scanlines", "min_identical_scanlines", "stop_after_result_num"};
    for (const char* r : reals)
        if (n == r) {
            if (!value.isNumber())
                return H_ERR_WPT;
            if (!std::isfinite(value.D()) || !realInRange(n, value.D()))
                return H_ERR_WPV;
            m->params[n] = TupleValue(value.D());
            return H_MSG_TRUE;
        }
    for (const char* r : ints)
        if (n == r) {
            if (!value.isNumber() || value.I() < 0 || value.I() > 200)
                return H_ERR_WPV;
            m->params[n] = TupleValue(value.I());
            return H_MSG_TRUE;
        }
    bool ok = false;
    if (n == "start_stop_tolerance")
        ok = isOneOf(value, {"high", "low"});
    else if (n == "slanted")
        ok = isOneOf(value, {"false", "auto", "true"});
    else if (n == "quiet_zone")
        ok = isOneOf(value, {"false", "true", "tolerant"}) ||
             (value.type() == TupleValue::Int && value.I() >= 1 && value.I() <= 10);
    else if (n == "check_char")
        ok = isOneOf(value, {"absent", "present"});
    else if (n == "composite_code")
        ok = isOneOf(value, {"none", "CC-A/B"});
    else
        return H_ERR_WPV;
    if (!ok)
        return H_ERR_WPV;
    m->params[n] = value;
    return H_MSG_TRUE;
}

// Settings that contradict each other cannot be honoured together.
bool consistent(const BarCodeModel& m)
{
    const double lo = paramReal(m.params, "element_size_min", 2.0), hi = paramReal(m.params, "element_size_max", 8.0);
    if (lo > hi)
        return false;
    const double lines = paramReal(m.params, "num_scanlines", 0), same = paramReal(m.params, "min_identical_scanlines", 0);
    return lines <= 0 || same <= lines;
}

Herror setParams(BarCodeModel* model, const Tuple& names, const Tuple& values)
{
    BarCodeModel copy;
    copy.params = model->params;
    const Herror err = setModelParams(&copy, names, values, setBarCodeParam);
    if (err != H_MSG_TRUE)
        return err;
    if (!consistent(copy))
        return H_ERR_WPV;
    model->params = copy.params;
    model->settings = paramSettings(model->params);
    model->persistent = paramReal(model->params, "persistence", 0.0) >= 1.0;
    return H_MSG_TRUE;
}

struct CodeType {
    const char* name;
    ZXing::BarcodeFormat format;
    ZXing::EanAddOnSymbol addOn;
    linear::OwnCode own;
};

const CodeType* findCodeType(const std::string& name)
{
    using F = ZXing::BarcodeFormat;
    using A = ZXing::EanAddOnSymbol;
    using O = linear::OwnCode;
    static const CodeType types[] = {
        {"2/5 Industrial", F::None, A::Ignore, O::Industrial25},
        {"2/5 Interleaved", F::ITF, A::Ignore, O::None},
        {"Codabar", F::Codabar, A::Ignore, O::None},
        {"Code 39", F::Code39, A::Ignore, O::None},
        {"Code 93", F::Code93, A::Ignore, O::None},
        {"Code 128", F::Code128, A::Ignore, O::None},
        {"EAN-8", F::EAN8, A::Ignore, O::None},
        {"EAN-8 Add-On 2", F::EAN8, A::Require, O::None},
        {"EAN-8 Add-On 5", F::EAN8, A::Require, O::None},
        {"EAN-13", F::EAN13, A::Ignore, O::None},
        {"EAN-13 Add-On 2", F::EAN13, A::Require, O::None},
        {"EAN-13 Add-On 5", F::EAN13, A::Require, O::None},
        {"UPC-A", F::UPCA, A::Ignore, O::None},
        {"UPC-A Add-On 2", F::UPCA, A::Require, O::None},
        {"UPC-A Add-On 5", F::UPCA, A::Require, O::None},
        {"UPC-E", F::UPCE, A::Ignore, O::None},
        {"UPC-E Add-On 2", F::UPCE, A::Require, O::None},
        {"UPC-E Add-On 5", F::UPCE, A::Require, O::None},
        {"PharmaCode", F::None, A::Ignore, O::Pharma},
        // The packaged decoder reads RSS-14 only across several rows.
        {"RSS-14", F::None, A::Ignore, O::Rss14},
        {"RSS-14 Truncated", F::None, A::Ignore, O::Rss14},
        {"RSS-14 Stacked", F::None, A::Ignore, O::Rss14Stacked},
        {"RSS-14 Stacked Omnidir", F::None, A::Ignore, O::Rss14Stacked},
        {"RSS Limited", F::None, A::Ignore, O::RssLimited},
        {"RSS Expanded", F::DataBarExpanded, A::Ignore, O::None},
        {"RSS Expanded Stacked", F::None, A::Ignore, O::RssExpandedStacked},
    };
    for (const CodeType& t : types)
        if (name == t.name)
            return &t;
    return nullptr;
}

} // namespace

// --- bar codes --------------------------------------------------------------------------------

Herror create_bar_code_model(const Tuple& genParamNames, const Tuple& genParamValues, Tuple* barCodeHandle)
{
    if (!barCodeHandle)
        return H_ERR_NULL_OUT;
    auto model = std::make_shared<BarCodeModel>();
    const Herror err = setParams(model.get(), genParamNames, genParamValues);
    if (err != H_MSG_TRUE)
        return err;
    *barCodeHandle = Tuple(barCodeModels().add(model));
    return H_MSG_TRUE;
}

Herror set_bar_code_param(const Tuple& barCodeHandle, const Tuple& genParamNames, const Tuple& genParamValues)
{
    auto model = barCodeModels().get(barCodeHandle);
    if (!model)
        return H_ERR_HANDLE;
    std::lock_guard<std::mutex> lock(barCodeModels().mutex());
    return setParams(model.get(), genParamNames, genParamValues);
}

Herror get_bar_code_param(const Tuple& barCodeHandle, const Tuple& genParamNames, Tuple* genParamValues)
{
    if (!genParamValues)
        return H_ERR_NULL_OUT;
    auto model = barCodeModels().get(barCodeHandle);
    if (!model)
        return H_ERR_HANDLE;
    Tuple out;
    for (std::size_t i = 0; i < genParamNames.Length(); ++i) {
        auto it = model->params.find(genParamNames.S(i));
        if (it == model->params.end())
            return H_ERR_WPV;
        out.append(it->second);
    }
    *genParamValues = out;
    return H_MSG_TRUE;
}

Herror clear_bar_code_model(const Tuple& barCodeHandle)
{
    return barCodeModels().remove(barCodeHandle) ? H_MSG_TRUE : H_ERR_HANDLE;
}

Herror find_bar_code(const Object& image, Object* symbolRegions, const Tuple& barCodeHandle, const Tuple& codeType,
                     Tuple* decodedDataStrings)
{
    const auto start = Clock::now();
    auto model = barCodeModels().get(barCodeHandle);
    if (!model)
        return H_ERR_HANDLE;
    if (codeType.Length() != 1 || codeType.type(0) != TupleValue::String)
        return H_ERR_WPT;
    const CodeType* type = findCodeType(codeType.S(0));
    if (!type)
        return H_ERR_WPV;
    const detail::Element* img = firstImage(image);
    if (!img)
        return H_ERR_WRONG_OBJ;
    model->results.clear();
    model->timeoutOccurred = false;
    if (type->format == ZXing::BarcodeFormat::None && type->own == linear::OwnCode::None)
        return H_ERR_NOT_AVAILABLE;
    linear::Settings s;
    bool persistent = false;
    {
        std::lock_guard<std::mutex> lock(barCodeModels().mutex());
        s = model->settings;
        persistent = model->persistent;
    }
    s.start = start;
    s.format = type->format;
    s.addOn = type->addOn;
    s.own = type->own;

    // The domain's bounding box; pixels outside the domain are unknown to the reader.
    const std::vector<Run>& domain = img->region.runs;
    if (domain.empty()) {
        if (symbolRegions) *symbolRegions = Object();
        if (decodedDataStrings) *decodedDataStrings = Tuple();
        return H_MSG_TRUE;
    }
    // A rectangular domain (every row one run like the first) is searched in place, its
    // box found in the same pass; any other is copied with a mask.
    int r0 = domain.front().row, c0 = domain.front().cb, r1 = domain.back().row, c1 = domain.front().ce;
    bool rectangle = static_cast<int>(domain.size()) == r1 - r0 + 1;
    for (std::size_t i = 0; rectangle && i < domain.size(); ++i) {
        const Run& run = domain[i];
        rectangle = run.row == r0 + static_cast<int>(i) && run.cb == c0 && run.ce == c1;
    }
    if (!rectangle)
        img->region.bbox(&r0, &c0, &r1, &c1);
    cv::Mat grey, known;
    if (rectangle) {
        grey = cv::Mat(r1 - r0 + 1, c1 - c0 + 1, CV_8UC1,
                       const_cast<std::uint8_t*>(img->data) + static_cast<std::size_t>(r0) * img->width + c0,
                       static_cast<std::size_t>(img->width));
    } else {
        grey = cv::Mat(r1 - r0 + 1, c1 - c0 + 1, CV_8UC1, cv::Scalar(255));
        known = cv::Mat(grey.size(), CV_8UC1, cv::Scalar(0));
        for (const Run& run : img->region.runs) {
            const std::uint8_t* src = img->data + static_cast<std::size_t>(run.row) * img->width + run.cb;
            std::copy(src, src + (run.ce - run.cb + 1), grey.ptr<std::uint8_t>(run.row - r0) + (run.cb - c0));
            std::fill_n(known.ptr<std::uint8_t>(run.row - r0) + (run.cb - c0), run.ce - run.cb + 1, 255);
        }
    }
    linear::Outcome outcome;
    try {
        outcome = linear::read(grey, known, s);
    } catch (...) {
        return H_ERR_INTERNAL;
    }
    std::vector<Found> found;
    for (const linear::Symbol& sym : outcome.symbols) {
        Found f;
        f.text = toLatin1(sym.text);
        // The decoder parts an add-on from the main number by a space: the symbol's text is both.
        if (type->addOn == ZXing::EanAddOnSymbol::Require)
            f.text.erase(std::remove(f.text.begin(), f.text.end(), ' '), f.text.end());
        for (int i = 0; i < 4; ++i) {
            f.rows[i] = sym.rows[i] + r0;
            f.cols[i] = sym.cols[i] + c0;
        }
        f.orientation = sym.angleDeg;
        f.scanX = sym.dirX;
        f.scanY = sym.dirY;
        f.moduleWidth = sym.module;
        found.push_back(f);
    }
    if (persistent)
        for (Found& f : found)
            f.grades = gradeLinearSymbol(*img, f, quietZonesOf(type->name));
    if (outcome.timedOut || timedOut(start, s.timeoutMs)) {
        model->timeoutOccurred = true;
        return H_ERR_TIMEOUT;
    }
    Object regions;
    Tuple strings;
    for (Found& f : found) {
        detail::Element e;
        e.kind = detail::Element::RegionKind;
        e.region = polygonRegion(f.rows, f.cols, 4);
        regions.elements().push_back(makeElement(std::move(e)));
        strings.append(TupleValue(f.text));
    }
    model->results = found;
    if (symbolRegions) *symbolRegions = std::move(regions);
    if (decodedDataStrings) *decodedDataStrings = strings;
    return H_MSG_TRUE;
}

Herror get_bar_code_result(const Tuple& barCodeHandle, const Tuple& candidateHandle, const Tuple& resultName,
                           Tuple* barCodeResults)
{
    if (!barCodeResults)
        return H_ERR_NULL_OUT;
    auto model = barCodeModels().get(barCodeHandle);
    if (!model)
        return H_ERR_HANDLE;
    if (resultName.Length() != 1 || resultName.type(0) != TupleValue::String || candidateHandle.Length() != 1)
        return H_ERR_WPC;
    const std::string name = resultName.S(0);
    std::vector<const Found*> which;
    if (candidateHandle.type(0) == TupleValue::String) {
        if (candidateHandle.S(0) != "all")
            return H_ERR_WPV;
        if (name == "timeout_occurred") {
            *barCodeResults = Tuple(model->timeoutOccurred ? 1 : 0);
            return H_MSG_TRUE;
        }
        for (const Found& f : model->results)
            which.push_back(&f);
    } else {
        const long long i = candidateHandle.I(0);
        if (i < 0 || i >= static_cast<long long>(model->results.size()))
            return H_ERR_WPV;
        which.push_back(&model->results[static_cast<std::size_t>(i)]);
    }
    Tuple out;
    if (name == "orientation") {
        for (const Found* f : which)
            out.append(TupleValue(f->orientation));
    } else if (name == "decoded_types") {
        for (std::size_t i = 0; i < which.size(); ++i)
            out.append(TupleValue("decoded"));
    } else if (name == "quality_isoiec15416") {
        // Grades exist only for symbols found by a persistent model.
        for (const Found* f : which) {
            if (f->grades.empty())
                return H_ERR_NOT_AVAILABLE;
            for (long long g : f->grades)
                out.append(TupleValue(g));
        }
    } else {
        return H_ERR_WPV;
    }
    *barCodeResults = out;
    return H_MSG_TRUE;
}

} // namespace mv
