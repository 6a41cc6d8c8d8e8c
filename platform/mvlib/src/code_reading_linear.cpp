#include "code_reading_common.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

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

// Grades of one scan reflectance profile (reflectance = grey / 255), in the order
// decode, symbol contrast, minimal reflectance, minimal edge contrast, modulation,
// defects, decodability, additional requirements (quiet zones); empty when the
// profile is unusable.
std::vector<int> gradeProfile(const std::vector<double>& r, std::size_t begin, std::size_t end)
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
    double ernMax = 0;
    std::vector<double> widths;
    for (std::size_t k = 0; k < elems.size(); ++k) {
        if (k + 1 < elems.size())
            ecMin = std::min(ecMin, std::fabs(elems[k].ext - elems[k + 1].ext));
        const std::size_t n = elems[k].e - elems[k].b;
        widths.push_back(static_cast<double>(n));
        if (n >= 4) {
            double lo = 1, hi = 0;
            for (std::size_t i = elems[k].b + n / 4; i < elems[k].e - n / 4; ++i) {
                lo = std::min(lo, r[i]);
                hi = std::max(hi, r[i]);
            }
            ernMax = std::max(ernMax, hi - lo);
        }
    }
    // Decodability: deviation of each element from a whole number of modules.
    std::vector<double> sorted = widths;
    std::sort(sorted.begin(), sorted.end());
    const double z0 = std::max(1.0, sorted[sorted.size() / 8]);
    double total = 0, modules = 0;
    for (double w : widths) {
        total += w;
        modules += std::max(1.0, std::round(w / z0));
    }
    const double z = total / modules;
    double worst = 0;
    for (double w : widths)
        worst = std::max(worst, std::fabs(w - std::max(1.0, std::round(w / z0)) * z) / z);
    const double v = std::clamp(1.0 - worst / 0.5, 0.0, 1.0);
    // Quiet zones: light for ten modules on both sides (as far as the profile reaches).
    const std::size_t need = static_cast<std::size_t>(std::min(10 * z, static_cast<double>(elems.front().b)));
    bool quiet = elems.front().b >= need && r.size() - elems.back().e >= need;
    for (std::size_t i = elems.front().b - need; quiet && i < elems.front().b; ++i)
        quiet = r[i] >= gt;
    for (std::size_t i = elems.back().e; quiet && i < elems.back().e + need && i < r.size(); ++i)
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
std::vector<long long> gradeLinearSymbol(const detail::Element& img, const Found& f)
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
    const double length = uMax - uMin, margin = 0.15 * length + 4;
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
        std::vector<int> g = gradeProfile(profile, begin, end);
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

struct BarCodeModel {
    std::map<std::string, TupleValue> params;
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

Herror setBarCodeParam(BarCodeModel* m, const TupleValue& name, const TupleValue& value)
{
    if (name.type() != TupleValue::String)
        return H_ERR_WPT;
    const std::string& n = name.S();
    static const char* reals[] = {"element_size_min", "element_size_max", "element_height_min", "orientation",
                                  "orientation_tol", "meas_thresh", "meas_thresh_abs", "max_diff_orient",
                                  "persistence", "timeout"};
    static const char* ints[] = {"num_scanlines", "min_identical_scanlines"};
    for (const char* r : reals)
        if (n == r) {
            if (!value.isNumber())
                return H_ERR_WPT;
            m->params[n] = TupleValue(value.D());
            return H_MSG_TRUE;
        }
    for (const char* r : ints)
        if (n == r) {
            if (!value.isNumber() || value.I() < 0 || value.I() > 10000)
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


struct CodeType {
    const char* name;
    ZXing::BarcodeFormat format;
    ZXing::EanAddOnSymbol addOn;
};

const CodeType* findCodeType(const std::string& name)
{
    using F = ZXing::BarcodeFormat;
    using A = ZXing::EanAddOnSymbol;
    static const CodeType types[] = {
        {"2/5 Industrial", F::None, A::Ignore},      {"2/5 Interleaved", F::ITF, A::Ignore},
        {"Codabar", F::Codabar, A::Ignore},          {"Code 39", F::Code39, A::Ignore},
        {"Code 93", F::Code93, A::Ignore},           {"Code 128", F::Code128, A::Ignore},
        {"EAN-8", F::EAN8, A::Ignore},               {"EAN-8 Add-On 2", F::EAN8, A::Require},
        {"EAN-8 Add-On 5", F::EAN8, A::Require},     {"EAN-13", F::EAN13, A::Ignore},
        {"EAN-13 Add-On 2", F::EAN13, A::Require},   {"EAN-13 Add-On 5", F::EAN13, A::Require},
        {"UPC-A", F::UPCA, A::Ignore},               {"UPC-A Add-On 2", F::UPCA, A::Require},
        {"UPC-A Add-On 5", F::UPCA, A::Require},     {"UPC-E", F::UPCE, A::Ignore},
        {"UPC-E Add-On 2", F::UPCE, A::Require},     {"UPC-E Add-On 5", F::UPCE, A::Require},
        {"PharmaCode", F::None, A::Ignore},          {"RSS-14", F::DataBar, A::Ignore},
        {"RSS-14 Truncated", F::DataBar, A::Ignore}, {"RSS-14 Stacked", F::DataBar, A::Ignore},
        {"RSS-14 Stacked Omnidir", F::DataBar, A::Ignore}, {"RSS Limited", F::None, A::Ignore},
        {"RSS Expanded", F::DataBarExpanded, A::Ignore}, {"RSS Expanded Stacked", F::DataBarExpanded, A::Ignore},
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
    const Herror err = setModelParams(model.get(), genParamNames, genParamValues, setBarCodeParam);
    if (err != H_MSG_TRUE)
        return err;
    *barCodeHandle = Tuple(barCodeModels().add(model));
    return H_MSG_TRUE;
}

Herror set_bar_code_param(const Tuple& barCodeHandle, const Tuple& genParamNames, const Tuple& genParamValues)
{
    return setModelParams(barCodeModels(), barCodeHandle, genParamNames, genParamValues, setBarCodeParam);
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
    if (type->format == ZXing::BarcodeFormat::None)
        return H_ERR_NOT_AVAILABLE;
    Crop crop;
    if (!cropDomain(*img, &crop, 255)) {
        if (symbolRegions) *symbolRegions = Object();
        if (decodedDataStrings) *decodedDataStrings = Tuple();
        return H_MSG_TRUE;
    }
    const double timeout = paramReal(model->params, "timeout", -1.0);
    ZXing::DecodeHints hints;
    hints.setFormats(type->format);
    // The packaged decoder asserts on some linear images with tryHarder: keep it off.
    hints.setTryHarder(false);
    hints.setTryRotate(true);
    hints.setEanAddOnSymbol(type->addOn);
    const bool check = paramWord(model->params, "check_char", "absent") == "present";
    hints.setValidateCode39CheckSum(check && type->format == ZXing::BarcodeFormat::Code39);
    hints.setValidateITFCheckSum(check && type->format == ZXing::BarcodeFormat::ITF);
    const int lines = static_cast<int>(paramReal(model->params, "min_identical_scanlines", 0));
    hints.setMinLineCount(static_cast<std::uint8_t>(std::clamp(lines, 1, 255)));

    std::vector<Found> found;
    std::vector<std::vector<cv::Point2f>> points; // every scan line that read a symbol
    auto add = [&](const ZXing::Results& results, const cv::Mat* back, int row0, int col0) {
        for (const auto& r : results) {
            if (!r.isValid() || !ZXing::BarcodeFormats(type->format).testFlags(r.format()))
                continue;
            Found f = toFound(r, 0, 0);
            {
                // The scan direction: from the line's start to its end (turned back when needed).
                double dx = f.cols[1] - f.cols[0], dy = f.rows[1] - f.rows[0];
                if (back) {
                    const double bx = back->at<double>(0, 0) * dx + back->at<double>(0, 1) * dy;
                    const double by = back->at<double>(1, 0) * dx + back->at<double>(1, 1) * dy;
                    dx = bx;
                    dy = by;
                }
                const double n = std::hypot(dx, dy);
                if (n > 0) {
                    f.scanX = dx / n;
                    f.scanY = dy / n;
                }
            }
            std::vector<cv::Point2f> pts;
            for (int i = 0; i < 4; ++i) {
                double x = f.cols[i], y = f.rows[i];
                if (back) {
                    const double bx = back->at<double>(0, 0) * x + back->at<double>(0, 1) * y + back->at<double>(0, 2);
                    const double by = back->at<double>(1, 0) * x + back->at<double>(1, 1) * y + back->at<double>(1, 2);
                    x = bx;
                    y = by;
                }
                pts.emplace_back(static_cast<float>(x + col0 + crop.col0), static_cast<float>(y + row0 + crop.row0));
            }
            const cv::Rect2f box = cv::boundingRect(pts);
            bool merged = false;
            for (std::size_t k = 0; k < found.size() && !merged; ++k) {
                const cv::Rect2f other = cv::boundingRect(points[k]);
                // Scan lines of one symbol lie within its length of each other.
                const float reach = std::max({box.width, box.height, other.width, other.height});
                const float dx = (box.x + box.width / 2) - (other.x + other.width / 2);
                const float dy = (box.y + box.height / 2) - (other.y + other.height / 2);
                if (found[k].text == f.text && std::hypot(dx, dy) < reach) {
                    points[k].insert(points[k].end(), pts.begin(), pts.end());
                    merged = true;
                }
            }
            if (!merged) {
                found.push_back(f);
                points.push_back(pts);
            }
        }
    };
    try {
        add(decode(crop.pixels, hints), nullptr, 0, 0);
        // Without tryHarder the decoder scans a band around the window's centre
        // only: scan overlapping strips across and along the window as well.
        const int strip = 48, step = 24;
        ZXing::DecodeHints stripHints = hints;
        stripHints.setTryRotate(false);
        if (crop.pixels.rows > strip)
            for (int y = 0; y + step < crop.pixels.rows && !timedOut(start, timeout); y += step) {
                const cv::Rect w(0, y, crop.pixels.cols, std::min(strip, crop.pixels.rows - y));
                add(decode(crop.pixels(w).clone(), stripHints), nullptr, y, 0);
            }
        if (crop.pixels.cols > strip)
            for (int x = 0; x + step < crop.pixels.cols && !timedOut(start, timeout); x += step) {
                const cv::Rect w(x, 0, std::min(strip, crop.pixels.cols - x), crop.pixels.rows);
                cv::Mat t;
                cv::transpose(crop.pixels(w), t);
                ZXing::Results results = decode(t, stripHints);
                for (auto& r : results) {
                    auto p = r.position();
                    for (int i = 0; i < 4; ++i)
                        p[i] = ZXing::PointI(p[i].y, p[i].x);
                    r.setPosition(p);
                }
                add(results, nullptr, 0, x);
            }
        // Codes at an angle: the decoder scans rows and columns only.
        for (double angle : {45.0, -45.0}) {
            if (!found.empty() || timedOut(start, timeout))
                break;
            const cv::Point2f centre(crop.pixels.cols / 2.0f, crop.pixels.rows / 2.0f);
            const cv::Mat rot = cv::getRotationMatrix2D(centre, angle, 1.0);
            cv::Mat turned;
            cv::warpAffine(crop.pixels, turned, rot, crop.pixels.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                           cv::Scalar(255));
            cv::Mat back;
            cv::invertAffineTransform(rot, back);
            add(decode(turned, hints), &back, 0, 0);
        }
    } catch (...) {
        return H_ERR_INTERNAL;
    }
    // Each symbol's quadrilateral: the smallest rectangle around all its scan lines.
    for (std::size_t k = 0; k < found.size(); ++k) {
        const cv::RotatedRect rr = cv::minAreaRect(points[k]);
        cv::Point2f corners[4];
        rr.points(corners);
        for (int i = 0; i < 4; ++i) {
            found[k].rows[i] = corners[i].y;
            found[k].cols[i] = corners[i].x;
        }
    }
    if (paramReal(model->params, "persistence", 0.0) >= 1.0)
        for (Found& f : found)
            f.grades = gradeLinearSymbol(*img, f);
    if (timedOut(start, timeout)) {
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
