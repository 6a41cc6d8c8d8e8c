#include "code_reading_common.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "mvlib/operators.h"

namespace mv {

using namespace codereading;

namespace {

// Adds results of a decode that are not yet in the list (same text near the same place).
void mergeResults(std::vector<Found>* all, const ZXing::Results& results, ZXing::BarcodeFormats formats, int row0,
                  int col0, bool inverted)
{
    for (const auto& r : results) {
        if (!r.isValid() || !formats.testFlags(r.format()))
            continue;
        Found f = toFound(r, row0, col0);
        f.inverted = inverted;
        bool dup = false;
        for (const Found& g : *all) {
            const double d = std::hypot(g.centreRow() - f.centreRow(), g.centreCol() - f.centreCol());
            if (g.text == f.text && d < 20.0)
                dup = true;
        }
        if (!dup)
            all->push_back(f);
    }
}

// centre lines of the whole window are found in their own window.
std::vector<cv::Rect> candidateWindows(const cv::Mat& m, bool darkOnLight)
{
    cv::Mat bin;
    cv::threshold(m, bin, 0, 255, (darkOnLight ? cv::THRESH_BINARY_INV : cv::THRESH_BINARY) | cv::THRESH_OTSU);
    const int k = std::max(3, std::min(m.rows, m.cols) / 40) | 1;
    cv::morphologyEx(bin, bin, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(k, k)));
    cv::Mat labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(bin, labels, stats, centroids, 8, CV_32S);
    std::vector<std::pair<int, cv::Rect>> boxes;
    for (int i = 1; i < n; ++i) {
        const cv::Rect r(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                         stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT));
        if (r.width < 8 || r.height < 8)
            continue;
        if (r.width > 12 * r.height || r.height > 12 * r.width)
            continue;
        const int margin = std::max(r.width, r.height) / 2 + 4;
        cv::Rect w(r.x - margin, r.y - margin, r.width + 2 * margin, r.height + 2 * margin);
        w &= cv::Rect(0, 0, m.cols, m.rows);
        if (w.area() >= m.cols * m.rows * 9 / 10)
            continue;
        boxes.emplace_back(r.area(), w);
    }
    std::sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<cv::Rect> out;
    for (std::size_t i = 0; i < boxes.size() && i < 24; ++i)
        out.push_back(boxes[i].second);
    return out;
}

// Grey difference of the two Otsu classes and module sizes from the run lengths
// inside the symbol's quadrilateral.
void measureSymbol(const detail::Element& img, Found* f)
{
    const Region reg = polygonRegion(f->rows, f->cols, 4);
    std::vector<std::uint8_t> values;
    int r0, c0, r1, c1;
    if (!reg.bbox(&r0, &c0, &r1, &c1))
        return;
    r0 = std::max(r0, 0);
    c0 = std::max(c0, 0);
    r1 = std::min(r1, img.height - 1);
    c1 = std::min(c1, img.width - 1);
    if (r0 > r1 || c0 > c1)
        return;
    cv::Mat win(r1 - r0 + 1, c1 - c0 + 1, CV_8UC1, cv::Scalar(0));
    cv::Mat mask(win.size(), CV_8UC1, cv::Scalar(0));
    for (const Run& run : reg.runs) {
        if (run.row < r0 || run.row > r1)
            continue;
        for (int c = std::max(run.cb, c0); c <= std::min(run.ce, c1); ++c) {
            const std::uint8_t v = img.data[static_cast<std::size_t>(run.row) * img.width + c];
            win.at<std::uint8_t>(run.row - r0, c - c0) = v;
            mask.at<std::uint8_t>(run.row - r0, c - c0) = 1;
            values.push_back(v);
        }
    }
    if (values.size() < 4)
        return;
    cv::Mat vals(1, static_cast<int>(values.size()), CV_8UC1, values.data());
    cv::Mat cls;
    const double t = cv::threshold(vals, cls, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    double sumD = 0, sumL = 0;
    int nD = 0, nL = 0;
    for (std::uint8_t v : values) {
        if (v > t) {
            sumL += v;
            ++nL;
        } else {
            sumD += v;
            ++nD;
        }
    }
    if (nD && nL)
        f->contrast = static_cast<int>(std::lround(sumL / nL - sumD / nD));
    auto runPercentile = [&](bool horizontal) {
        std::vector<int> lengths;
        const int outer = horizontal ? win.rows : win.cols, inner = horizontal ? win.cols : win.rows;
        for (int a = 0; a < outer; ++a) {
            int len = 0, prev = -1;
            for (int b = 0; b < inner; ++b) {
                const int y = horizontal ? a : b, x = horizontal ? b : a;
                const int cur = mask.at<std::uint8_t>(y, x) ? (win.at<std::uint8_t>(y, x) > t) : -1;
                if (cur == prev && cur >= 0) {
                    ++len;
                } else {
                    if (prev >= 0 && cur >= 0 && len > 0)
                        lengths.push_back(len);
                    len = cur >= 0 ? 1 : 0;
                    prev = cur;
                }
            }
        }
        if (lengths.empty())
            return 0.0;
        std::sort(lengths.begin(), lengths.end());
        return static_cast<double>(lengths[lengths.size() / 5]);
    };
    f->moduleWidth = runPercentile(true);
    f->moduleHeight = runPercentile(false);
}
// --- data-code models -----------------------------------------------------------------------

struct DataCodeParam {
    const char* name;
    bool word;
    std::vector<const char*> words; // allowed words; empty: a number
};

const std::vector<DataCodeParam>& dataCodeParams()
{
    static const std::vector<DataCodeParam> params = {
        {"strict_model", true, {"yes", "no"}},
        {"persistence", true, {"temporary", "persistent"}},
        {"polarity", true, {"dark_on_light", "light_on_dark", "any"}},
        {"mirrored", true, {"yes", "no", "any"}},
        {"contrast_min", false, {}},
        {"model_type", true, {"any", "1", "2"}},
        {"version_min", false, {}},
        {"version_max", false, {}},
        {"symbol_size_min", false, {}},
        {"symbol_size_max", false, {}},
        {"symbol_cols_min", false, {}},
        {"symbol_cols_max", false, {}},
        {"symbol_rows_min", false, {}},
        {"symbol_rows_max", false, {}},
        {"symbol_shape", true, {"rectangle", "square", "any"}},
        {"module_size_min", false, {}},
        {"module_size_max", false, {}},
        {"small_modules_robustness", true, {"low", "high"}},
        {"module_width_min", false, {}},
        {"module_width_max", false, {}},
        {"module_aspect_min", false, {}},
        {"module_aspect_max", false, {}},
        {"module_gap_col_min", true, {"no", "small", "big"}},
        {"module_gap_col_max", true, {"no", "small", "big"}},
        {"module_gap_row_min", true, {"no", "small", "big"}},
        {"module_gap_row_max", true, {"no", "small", "big"}},
        {"slant_max", false, {}},
        {"module_grid", true, {"fixed", "variable", "any"}},
        {"position_pattern_min", false, {}},
        {"finder_pattern_tolerance", true, {"low", "high", "any"}},
        {"timeout", false, {}},
        {"pr_mode", true, {"low", "high"}},
    };
    return params;
}

struct DataCodeModel {
    std::string symbolType;
    std::map<std::string, TupleValue> params;
    std::vector<Found> results;
    bool timeoutOccurred = false;
};

HandleTable<DataCodeModel>& dataCodeModels()
{
    static HandleTable<DataCodeModel> table;
    return table;
}

void dataCodeDefaults(DataCodeModel* m, const std::string& recognition)
{
    const bool dm = m->symbolType == "Data Matrix ECC 200" || m->symbolType == "GS1 DataMatrix";
    const bool enhanced = recognition != "standard_recognition";
    auto& p = m->params;
    p["strict_model"] = TupleValue("yes");
    p["persistence"] = TupleValue("temporary");
    p["polarity"] = TupleValue(enhanced ? "any" : "dark_on_light");
    p["mirrored"] = TupleValue("any");
    p["contrast_min"] = TupleValue(enhanced ? 10 : 30);
    p["model_type"] = TupleValue("any");
    p["version_min"] = TupleValue(1);
    p["version_max"] = TupleValue(40);
    p["symbol_size_min"] = TupleValue(21);
    p["symbol_size_max"] = TupleValue(177);
    p["symbol_cols_min"] = TupleValue(dm ? 10 : 1);
    p["symbol_cols_max"] = TupleValue(dm ? 144 : 20);
    p["symbol_rows_min"] = TupleValue(dm ? 8 : 5);
    p["symbol_rows_max"] = TupleValue(dm ? 144 : 45);
    p["symbol_shape"] = TupleValue("any");
    p["module_size_min"] = TupleValue(enhanced ? 2 : 6);
    p["module_size_max"] = TupleValue(enhanced ? 100 : 20);
    p["small_modules_robustness"] = TupleValue(enhanced ? "high" : "low");
    p["module_width_min"] = TupleValue(3);
    p["module_width_max"] = TupleValue(15);
    p["module_aspect_min"] = TupleValue(1.0);
    p["module_aspect_max"] = TupleValue(4.0);
    p["module_gap_col_min"] = TupleValue("no");
    p["module_gap_col_max"] = TupleValue("small");
    p["module_gap_row_min"] = TupleValue("no");
    p["module_gap_row_max"] = TupleValue("small");
    p["slant_max"] = TupleValue(0.1745);
    p["module_grid"] = TupleValue(enhanced ? "any" : "fixed");
    p["position_pattern_min"] = TupleValue(3);
    p["finder_pattern_tolerance"] = TupleValue(enhanced ? "any" : "low");
    p["timeout"] = TupleValue(-1.0);
    p["pr_mode"] = TupleValue("high");
}

Herror setDataCodeParam(DataCodeModel* m, const TupleValue& name, const TupleValue& value)
{
    if (name.type() != TupleValue::String)
        return H_ERR_WPT;
    for (const DataCodeParam& p : dataCodeParams()) {
        if (name.S() != p.name)
            continue;
        if (p.word) {
            std::string w = value.type() == TupleValue::String ? value.S()
                                                                : (value.type() == TupleValue::Int
                                                                       ? std::to_string(value.I())
                                                                       : std::string());
            for (const char* allowed : p.words)
                if (w == allowed) {
                    m->params[p.name] = TupleValue(w);
                    return H_MSG_TRUE;
                }
            return H_ERR_WPV;
        }
        if (!value.isNumber())
            return H_ERR_WPT;
        const bool real = name.S() == "module_aspect_min" || name.S() == "module_aspect_max" ||
                          name.S() == "slant_max" || name.S() == "timeout";
        m->params[p.name] = real ? TupleValue(value.D()) : TupleValue(value.I());
        return H_MSG_TRUE;
    }
    return H_ERR_WPV;
}

ZXing::BarcodeFormat dataCodeFormat(const std::string& symbolType)
{
    if (symbolType == "Data Matrix ECC 200" || symbolType == "GS1 DataMatrix")
        return ZXing::BarcodeFormat::DataMatrix;
    if (symbolType == "QR Code" || symbolType == "GS1 QR Code")
        return ZXing::BarcodeFormat::QRCode;
    if (symbolType == "PDF417")
        return ZXing::BarcodeFormat::PDF417;
    return ZXing::BarcodeFormat::None;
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
    if (dataCodeFormat(symbolType.S(0)) == ZXing::BarcodeFormat::None)
        return H_ERR_WPV;
    if (genParamNames.Length() != genParamValues.Length())
        return H_ERR_WPC;
    std::string recognition = "standard_recognition";
    auto model = std::make_shared<DataCodeModel>();
    model->symbolType = symbolType.S(0);
    for (std::size_t i = 0; i < genParamNames.Length(); ++i)
        if (genParamNames.S(i) == "default_parameters") {
            recognition = genParamValues.S(i);
            if (recognition != "standard_recognition" && recognition != "enhanced_recognition" &&
                recognition != "maximum_recognition")
                return H_ERR_WPV;
        }
    dataCodeDefaults(model.get(), recognition);
    for (std::size_t i = 0; i < genParamNames.Length(); ++i) {
        if (genParamNames.S(i) == "default_parameters")
            continue;
        const Herror err = setDataCodeParam(model.get(), genParamNames[i], genParamValues[i]);
        if (err != H_MSG_TRUE)
            return err;
    }
    *dataCodeHandle = Tuple(dataCodeModels().add(model));
    return H_MSG_TRUE;
}

Herror set_data_code_2d_param(const Tuple& dataCodeHandle, const Tuple& genParamNames, const Tuple& genParamValues)
{
    return setModelParams(dataCodeModels(), dataCodeHandle, genParamNames, genParamValues, setDataCodeParam);
}

Herror get_data_code_2d_param(const Tuple& dataCodeHandle, const Tuple& genParamNames, Tuple* genParamValues)
{
    if (!genParamValues)
        return H_ERR_NULL_OUT;
    auto model = dataCodeModels().get(dataCodeHandle);
    if (!model)
        return H_ERR_HANDLE;
    Tuple out;
    for (std::size_t i = 0; i < genParamNames.Length(); ++i) {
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
    for (std::size_t i = 0; i < genParamNames.Length(); ++i) {
        const std::string n = genParamNames.S(i);
        if (n == "stop_after_result_num") {
            if (!genParamValues[i].isNumber() || genParamValues.I(i) < 0)
                return H_ERR_WPV;
            stopAfter = static_cast<std::size_t>(genParamValues.I(i));
        } else if (n == "train") {
            train = true;
        } else {
            return H_ERR_WPV;
        }
    }
    model->results.clear();
    model->timeoutOccurred = false;
    const double timeout = paramReal(model->params, "timeout", -1.0);
    const ZXing::BarcodeFormat format = dataCodeFormat(model->symbolType);
    const bool gs1 = model->symbolType.rfind("GS1", 0) == 0;
    const std::string polarity = paramWord(model->params, "polarity", "dark_on_light");
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryRotate(true);
    hints.setTryHarder(true);
    std::vector<Found> found;
    // One symbol beyond the requested number tells the caller that there were more.
    auto enough = [&]() { return stopAfter > 0 && found.size() > stopAfter; };
    try {
        for (bool inverted : {false, true}) {
            if ((inverted && polarity == "dark_on_light") || (!inverted && polarity == "light_on_dark"))
                continue;
            Crop crop;
            if (!cropDomain(*img, &crop, 255))
                break;
            if (inverted)
                crop.pixels = 255 - crop.pixels;
            std::vector<Found> here;
            mergeResults(&here, decode(crop.pixels, hints), format, crop.row0, crop.col0, inverted);
            // The decoder looks for a symbol only across the centre lines of its
            // window: try each compact dark structure in its own window as well.
            if (!enough()) {
                for (const cv::Rect& w : candidateWindows(crop.pixels, true)) {
                    if (timedOut(start, timeout) || (stopAfter > 0 && found.size() + here.size() > stopAfter))
                        break;
                    mergeResults(&here, decode(crop.pixels(w).clone(), hints), format, crop.row0 + w.y,
                                 crop.col0 + w.x, inverted);
                }
            }
            for (const Found& f : here) {
                bool dup = false;
                for (const Found& g : found)
                    dup |= g.text == f.text && std::hypot(g.centreRow() - f.centreRow(), g.centreCol() - f.centreCol()) < 20.0;
                if (!dup)
                    found.push_back(f);
            }
            if (enough() || timedOut(start, timeout))
                break;
        }
    } catch (...) {
        return H_ERR_INTERNAL;
    }
    if (timedOut(start, timeout)) {
        model->timeoutOccurred = true;
        return H_ERR_TIMEOUT;
    }
    if (gs1) {
        // GS1 symbols carry FNC1 in first position.
        found.erase(std::remove_if(found.begin(), found.end(), [](const Found& f) { return !f.gs1; }),
                    found.end());
    }
    for (Found& f : found)
        measureSymbol(*img, &f);
    if (train && !found.empty()) {
        model->params["polarity"] = TupleValue(found.front().inverted ? "light_on_dark" : "dark_on_light");
        model->params["mirrored"] = TupleValue(found.front().mirrored ? "yes" : "no");
        long long lo = model->params["module_size_min"].I(), hi = model->params["module_size_max"].I();
        for (const Found& f : found) {
            const double m = std::max(f.moduleWidth, f.moduleHeight);
            lo = std::min(lo, static_cast<long long>(std::max(1.0, std::floor(std::min(f.moduleWidth, f.moduleHeight)))));
            hi = std::max(hi, static_cast<long long>(std::ceil(m)));
        }
        model->params["module_size_min"] = TupleValue(lo);
        model->params["module_size_max"] = TupleValue(hi);
    }
    Object contours;
    Tuple handles, strings;
    for (std::size_t i = 0; i < found.size(); ++i) {
        detail::Element e;
        e.kind = detail::Element::Contour;
        for (int k = 0; k <= 4; ++k) {
            e.rows.push_back(found[i].rows[k % 4]);
            e.cols.push_back(found[i].cols[k % 4]);
        }
        contours.elements().push_back(makeElement(std::move(e)));
        handles.append(TupleValue(static_cast<long long>(i)));
        strings.append(TupleValue(found[i].text));
    }
    model->results = found;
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
    const long long h = candidateHandle.I(0);
    if (h < 0 || h >= static_cast<long long>(model->results.size()))
        return H_ERR_WPV;
    const Found& f = model->results[static_cast<std::size_t>(h)];
    for (std::size_t i = 0; i < resultNames.Length(); ++i) {
        const std::string n = resultNames.S(i);
        if (n == "contrast")
            out.append(TupleValue(f.contrast));
        else if (n == "decoding_error")
            out.append(TupleValue(0));
        else if (n == "module_height")
            out.append(TupleValue(static_cast<long long>(std::lround(f.moduleHeight))));
        else if (n == "module_width")
            out.append(TupleValue(static_cast<long long>(std::lround(f.moduleWidth))));
        else if (n == "quality_isoiec15415" || n == "quality_aimdpm_1_2006")
            return H_ERR_NOT_AVAILABLE;
        else
            return H_ERR_WPV;
    }
    *resultValues = out;
    return H_MSG_TRUE;
}

} // namespace mv
