// OCR classifiers: reading and writing font files, the glyph features, the
// multilayer perceptron (".omc") and k-nearest-neighbour (".okc") classifiers,
// rejection of non-characters and the word classification with corrections.

#include "mvlib/ocr.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "element.h"
#include "handle_table.h"
#include "mvlib/code_reading.h"
#include "mvlib/operators.h"
#include "ocr_shapes.h"

namespace mv {

namespace {

using detail::Element;

// --- objects -----------------------------------------------------------------------------------

bool regionsOf(const Object& o, std::vector<Region>* out)
{
    out->clear();
    for (const auto& e : o.elements()) {
        if (!e || e->kind == Element::Contour)
            return false;
        out->push_back(e->region);
    }
    return true;
}

Object regionsObject(const std::vector<Region>& regions)
{
    Object out;
    for (const Region& r : regions) {
        Element e;
        e.kind = Element::RegionKind;
        e.region = r;
        out.elements().push_back(makeElement(std::move(e)));
    }
    return out;
}

const Element* imageOf(const Object& o)
{
    if (o.empty() || !o.elements().front() || o.elements().front()->kind != Element::Image)
        return nullptr;
    return o.elements().front().get();
}

bool oneNumberTuple(const Tuple& t) { return t.Length() == 1 && t.allNumbers(); }

bool matches(const std::string& text, const std::string& expression)
{
    Tuple n;
    return tuple_regexp_test(Tuple(text), Tuple(expression), &n) == H_MSG_TRUE && n.I(0) > 0;
}

// --- classifier state ------------------------------------------------------------------------

// Version 1 files: every sample, 8 x 12 stretched glyphs plus the aspect ratio,
// classified by the nearest sample.
constexpr int kV1Cols = 8;
constexpr int kV1Rows = 12;
constexpr int kV1Features = kV1Cols * kV1Rows + 1;

constexpr int kFeatures = ocrtrain::kFeatureCount;
constexpr int kMaxClasses = 1024;
constexpr int kMaxLayers = 4;
constexpr int kMaxLayerSize = 4096;
constexpr int kMaxSamples = 1000000;
constexpr std::int32_t kMaxOrigin = 8192;

struct Network {
    std::vector<int> sizes;                 // input, hidden..., output
    std::vector<std::vector<float>> layers; // (in + 1) x out each, bias row last
    std::vector<float> inScale, inShift, outScale, outShift;
};

struct Classifier {
    int kind = 2; // 1 mlp, 2 knn
    int version = 2;
    std::string origin;
    std::vector<std::string> classes; // characters; label classes.size() is "no character"
    // Sample-based (version 1 of either kind, version 2 k-NN).
    std::vector<int> labels;
    std::vector<std::vector<float>> samples;
    int neighbours = 5;
    float maxDistance = std::numeric_limits<float>::infinity();
    // Version 2 MLP.
    Network net;
    float temperature = 1.0f;
    // Training (create_ocr_class / append_ocr_sample) keeps version 1 samples.
};

HandleTable<Classifier>& classifiers()
{
    static HandleTable<Classifier> t;
    return t;
}

// --- glyph features ----------------------------------------------------------------------------------

bool glyphFeaturesV1(const Region& reg, const Element& img, std::vector<float>* out)
{
    int r0, c0, r1, c1;
    if (!reg.bbox(&r0, &c0, &r1, &c1))
        return false;
    cv::Mat box(r1 - r0 + 1, c1 - c0 + 1, CV_32F, cv::Scalar(-1));
    float lo = 255, hi = 0;
    for (const Run& run : reg.runs) {
        if (run.row < 0 || run.row >= img.height)
            continue;
        for (int c = std::max(run.cb, 0); c <= std::min(run.ce, img.width - 1); ++c) {
            const float v = img.data[static_cast<std::size_t>(run.row) * img.width + c];
            box.at<float>(run.row - r0, c - c0) = v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    for (int y = 0; y < box.rows; ++y)
        for (int x = 0; x < box.cols; ++x)
            if (box.at<float>(y, x) < 0)
                box.at<float>(y, x) = hi;
    const float range = std::max(hi - lo, 1.0f);
    box = (box - lo) / range;
    cv::Mat small;
    cv::resize(box, small, cv::Size(kV1Cols, kV1Rows), 0, 0, cv::INTER_AREA);
    out->assign(small.begin<float>(), small.end<float>());
    out->push_back(0.5f * std::log(static_cast<float>(box.cols) / static_cast<float>(box.rows)));
    return true;
}

// The glyph in a box of the grid's proportions (its own aspect kept, centred),
// ink grey stretched to 0..1 with the ground at 1; then the aspect ratio, the
// height against the line's reference height and the vertical offset of its
// centre from the line's, in reference heights.
bool glyphFeatures(const Region& reg, const Element& img, double refHeight, double refCentre, double refWidth,
                   std::vector<float>* out)
{
    int r0, c0, r1, c1;
    if (!reg.bbox(&r0, &c0, &r1, &c1))
        return false;
    const int h = r1 - r0 + 1, w = c1 - c0 + 1;
    // Pathologically large regions are sampled, not copied whole.
    if (static_cast<long long>(h) * w > 4000000LL)
        return false;
    const double gridAspect = static_cast<double>(ocrtrain::kGridCols) / ocrtrain::kGridRows;
    int bh = h, bw = static_cast<int>(std::ceil(h * gridAspect));
    if (w > bw) {
        bw = w;
        bh = static_cast<int>(std::ceil(w / gridAspect));
    }
    const int oy = (bh - h) / 2, ox = (bw - w) / 2;
    cv::Mat box(bh, bw, CV_32F, cv::Scalar(-1));
    float lo = 255, hi = 0;
    for (const Run& run : reg.runs) {
        if (run.row < 0 || run.row >= img.height)
            continue;
        const std::uint8_t* row = img.data + static_cast<std::size_t>(run.row) * img.width;
        float* dst = box.ptr<float>(run.row - r0 + oy);
        for (int c = std::max(run.cb, 0); c <= std::min(run.ce, img.width - 1); ++c) {
            const float v = row[c];
            dst[c - c0 + ox] = v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    if (lo > hi)
        return false;
    const float range = std::max(hi - lo, 1.0f);
    for (int y = 0; y < box.rows; ++y) {
        float* p = box.ptr<float>(y);
        for (int x = 0; x < box.cols; ++x)
            p[x] = p[x] < 0 ? 1.0f : (p[x] - lo) / range;
    }
    cv::Mat small;
    cv::resize(box, small, cv::Size(ocrtrain::kGridCols, ocrtrain::kGridRows), 0, 0, cv::INTER_AREA);
    out->assign(small.begin<float>(), small.end<float>());
    out->push_back(0.5f * static_cast<float>(std::log(static_cast<double>(w) / h)));
    if (refHeight > 0) {
        out->push_back(static_cast<float>(std::clamp(h / refHeight, 0.0, 3.0)));
        out->push_back(static_cast<float>(std::clamp(((r0 + r1) / 2.0 - refCentre) / refHeight, -2.0, 2.0)));
    } else {
        out->push_back(1.0f);
        out->push_back(0.0f);
    }
    out->push_back(refWidth > 0 ? static_cast<float>(0.5 * std::log(std::clamp(w / refWidth, 0.05, 20.0))) : 0.0f);
    return true;
}

// The text line's reference height (the median of the tall characters) and,
// per character, the line's centre row at its column: a line through the tall
// characters' centres, so a slightly turned line keeps its reference.
void lineReference(const std::vector<Region>& chars, double* height, std::vector<double>* centres, double* width)
{
    std::vector<std::array<double, 4>> boxes; // height, centre row, centre column, width
    int tallest = 0;
    for (const Region& r : chars) {
        int r0 = 0, c0 = 0, r1 = -1, c1 = -1;
        r.bbox(&r0, &c0, &r1, &c1);
        boxes.push_back({static_cast<double>(r1 - r0 + 1), (r0 + r1) / 2.0, (c0 + c1) / 2.0, static_cast<double>(c1 - c0 + 1)});
        tallest = std::max(tallest, r1 - r0 + 1);
    }
    std::vector<double> heights, rows, widths;
    std::vector<std::size_t> tall;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i][0] > 0 && boxes[i][0] >= 0.7 * tallest) {
            heights.push_back(boxes[i][0]);
            rows.push_back(boxes[i][1]);
            widths.push_back(boxes[i][3]);
            tall.push_back(i);
        }
    centres->assign(chars.size(), 0.0);
    if (heights.empty()) {
        *height = 0;
        *width = 0;
        return;
    }
    std::nth_element(widths.begin(), widths.begin() + static_cast<long>(widths.size() / 2), widths.end());
    *width = widths[widths.size() / 2];
    std::nth_element(heights.begin(), heights.begin() + static_cast<long>(heights.size() / 2), heights.end());
    std::nth_element(rows.begin(), rows.begin() + static_cast<long>(rows.size() / 2), rows.end());
    *height = heights[heights.size() / 2];
    double centre = rows[rows.size() / 2], slope = 0, meanCol = 0;
    if (tall.size() >= 3) {
        double mr = 0, mc = 0, scc = 0, src = 0;
        for (std::size_t i : tall) {
            mr += boxes[i][1];
            mc += boxes[i][2];
        }
        mr /= tall.size();
        mc /= tall.size();
        for (std::size_t i : tall) {
            scc += (boxes[i][2] - mc) * (boxes[i][2] - mc);
            src += (boxes[i][2] - mc) * (boxes[i][1] - mr);
        }
        // Slight turns only: a steeper fit comes from characters of unequal height.
        if (scc > 0 && std::fabs(src / scc) < 0.1) {
            slope = src / scc;
            centre = mr;
            meanCol = mc;
        }
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        (*centres)[i] = centre + slope * (boxes[i][2] - meanCol);
}

// --- classification -------------------------------------------------------------------------------------

float distanceSq(const std::vector<float>& a, const std::vector<float>& b)
{
    float s = 0;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        s += (a[i] - b[i]) * (a[i] - b[i]);
    return s;
}

// Scaled symmetric sigmoid of the trained network.
inline double activation(double x) { return 1.7159 * std::tanh(x / 3.0); }

std::vector<double> forward(const Network& net, const std::vector<float>& f)
{
    std::vector<double> x(f.size());
    for (std::size_t i = 0; i < f.size(); ++i)
        x[i] = f[i] * net.inScale[i] + net.inShift[i];
    for (std::size_t l = 0; l < net.layers.size(); ++l) {
        const int in = net.sizes[l], out = net.sizes[l + 1];
        const std::vector<float>& w = net.layers[l];
        std::vector<double> y(static_cast<std::size_t>(out));
        for (int j = 0; j < out; ++j)
            y[static_cast<std::size_t>(j)] = w[static_cast<std::size_t>(in) * out + j];
        for (int i = 0; i < in; ++i) {
            const double xi = x[static_cast<std::size_t>(i)];
            const float* row = &w[static_cast<std::size_t>(i) * out];
            for (int j = 0; j < out; ++j)
                y[static_cast<std::size_t>(j)] += xi * row[j];
        }
        for (double& v : y)
            v = activation(v);
        x.swap(y);
    }
    for (std::size_t j = 0; j < x.size(); ++j)
        x[j] = x[j] * net.outScale[j] + net.outShift[j];
    return x;
}

struct Ranking {
    std::vector<std::pair<double, int>> classes; // probability, class; best first; no "no character"
    bool rejected = false;
};

// `neighbours` above 0 replaces the k-NN classifier's own count.
Ranking rank(const Classifier& c, const std::vector<float>& f, int neighbours = 0)
{
    Ranking r;
    const int n = static_cast<int>(c.classes.size());
    if (c.version == 1) {
        // Nearest sample per class; confidence 1 - d1 / d2.
        std::vector<float> d(c.classes.size(), std::numeric_limits<float>::infinity());
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            const auto l = static_cast<std::size_t>(c.labels[i]);
            d[l] = std::min(d[l], std::sqrt(distanceSq(c.samples[i], f)));
        }
        std::vector<std::pair<float, int>> order;
        for (int k = 0; k < n; ++k)
            order.emplace_back(d[static_cast<std::size_t>(k)], k);
        std::sort(order.begin(), order.end());
        for (std::size_t i = 0; i < order.size(); ++i) {
            double cf = 0;
            if (i + 1 < order.size() && order[i + 1].first > 0 && std::isfinite(order[i + 1].first))
                cf = std::clamp(1.0 - order[i].first / order[i + 1].first, 0.0, 1.0);
            else if (i + 1 == order.size())
                cf = order.size() == 1 ? 1.0 : 0.0;
            r.classes.emplace_back(cf, order[i].second);
        }
        return r;
    }
    std::vector<double> p(static_cast<std::size_t>(n + 1), 0.0);
    if (c.kind == 1) {
        const std::vector<double> o = forward(c.net, f);
        double top = -std::numeric_limits<double>::infinity();
        for (double v : o)
            top = std::max(top, v / c.temperature);
        double sum = 0;
        for (std::size_t j = 0; j < o.size() && j < p.size(); ++j)
            sum += p[j] = std::exp(o[j] / c.temperature - top);
        for (double& v : p)
            v /= sum;
    } else {
        std::vector<std::pair<float, int>> nearest;
        nearest.reserve(c.samples.size());
        for (std::size_t i = 0; i < c.samples.size(); ++i)
            nearest.emplace_back(distanceSq(c.samples[i], f), c.labels[i]);
        const std::size_t k =
            std::min<std::size_t>(nearest.size(), static_cast<std::size_t>(neighbours > 0 ? neighbours : c.neighbours));
        std::partial_sort(nearest.begin(), nearest.begin() + static_cast<long>(k), nearest.end());
        if (k == 0 || std::sqrt(nearest[0].first) > c.maxDistance) {
            r.rejected = true;
        }
        double sum = 0;
        for (std::size_t i = 0; i < k; ++i) {
            const double w = std::exp(-(nearest[i].first - nearest[0].first) / c.temperature);
            p[static_cast<std::size_t>(nearest[i].second)] += w;
            sum += w;
        }
        for (double& v : p)
            v = sum > 0 ? v / sum : 0.0;
    }
    const auto best = std::max_element(p.begin(), p.end());
    if (best - p.begin() == n)
        r.rejected = true;
    for (int k = 0; k < n; ++k)
        r.classes.emplace_back(p[static_cast<std::size_t>(k)], k);
    std::stable_sort(r.classes.begin(), r.classes.end(),
                     [](const std::pair<double, int>& a, const std::pair<double, int>& b) { return a.first > b.first; });
    return r;
}

bool featuresOf(const Classifier& c, const Region& r, const Element& img, double refHeight, double refCentre,
                double refWidth, std::vector<float>* f)
{
    if (c.version == 1)
        return glyphFeaturesV1(r, img, f);
    // k-NN classifies one character at a time: it learns and reads without the line.
    if (c.kind == 2)
        return glyphFeatures(r, img, 0, 0, 0, f);
    return glyphFeatures(r, img, refHeight, refCentre, refWidth, f);
}

// --- files -----------------------------------------------------------------------------------------

// Little-endian integers and floats of a file, each read checked.
struct FileIn {
    std::ifstream in;
    bool readInt(std::int32_t* v)
    {
        unsigned char b[4];
        if (!in.read(reinterpret_cast<char*>(b), 4))
            return false;
        *v = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                       (static_cast<std::uint32_t>(b[2]) << 16) |
                                       (static_cast<std::uint32_t>(b[3]) << 24));
        return true;
    }
    bool readFloat(float* v)
    {
        std::int32_t bits;
        if (!readInt(&bits))
            return false;
        std::memcpy(v, &bits, 4);
        return std::isfinite(*v);
    }
    bool readFloats(std::vector<float>* v, std::size_t n)
    {
        v->resize(n);
        for (float& x : *v)
            if (!readFloat(&x))
                return false;
        return true;
    }
    bool readText(std::string* s, std::int32_t maxLength)
    {
        std::int32_t len = 0;
        if (!readInt(&len) || len < 0 || len > maxLength)
            return false;
        s->assign(static_cast<std::size_t>(len), '\0');
        return len == 0 || static_cast<bool>(in.read(&(*s)[0], len));
    }
};

struct FileOut {
    std::ofstream out;
    void writeInt(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                    static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
        out.write(reinterpret_cast<const char*>(b), 4);
    }
    void writeFloat(float v)
    {
        std::int32_t bits;
        std::memcpy(&bits, &v, 4);
        writeInt(bits);
    }
    void writeFloats(const std::vector<float>& v)
    {
        for (float x : v)
            writeFloat(x);
    }
    void writeText(const std::string& s)
    {
        writeInt(static_cast<std::int32_t>(s.size()));
        out.write(s.data(), static_cast<std::streamsize>(s.size()));
    }
};

bool readClasses(FileIn& f, Classifier* c)
{
    std::int32_t count = 0;
    if (!f.readInt(&count) || count <= 0 || count > kMaxClasses)
        return false;
    for (int i = 0; i < count; ++i) {
        std::string name;
        // A NUL inside a name would end the decoded text early.
        if (!f.readText(&name, 64) || name.empty() || name.find('\0') != std::string::npos)
            return false;
        c->classes.push_back(name);
    }
    return true;
}

// Version 1 and version 2 k-NN samples; labels up to `labelLimit` inclusive.
bool readSamples(FileIn& f, Classifier* c, int features, int labelLimit, bool quantised)
{
    std::int32_t n = 0;
    if (!f.readInt(&n) || n <= 0 || n > kMaxSamples)
        return false;
    std::vector<float> lo, span;
    if (quantised && (!f.readFloats(&lo, static_cast<std::size_t>(features)) ||
                      !f.readFloats(&span, static_cast<std::size_t>(features))))
        return false;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(features));
    for (int s = 0; s < n; ++s) {
        std::int32_t label = 0;
        if (!f.readInt(&label) || label < 0 || label > labelLimit)
            return false;
        std::vector<float> v;
        if (quantised) {
            if (!f.in.read(reinterpret_cast<char*>(bytes.data()), features))
                return false;
            v.resize(static_cast<std::size_t>(features));
            for (int i = 0; i < features; ++i)
                v[static_cast<std::size_t>(i)] = lo[static_cast<std::size_t>(i)] +
                                                 span[static_cast<std::size_t>(i)] * bytes[static_cast<std::size_t>(i)] / 255.0f;
        } else if (!f.readFloats(&v, static_cast<std::size_t>(features))) {
            return false;
        }
        c->labels.push_back(label);
        c->samples.push_back(std::move(v));
    }
    return true;
}

bool readNetwork(FileIn& f, Classifier* c)
{
    std::int32_t layers = 0;
    if (!f.readInt(&layers) || layers < 2 || layers > kMaxLayers)
        return false;
    Network& net = c->net;
    for (int l = 0; l < layers; ++l) {
        std::int32_t size = 0;
        if (!f.readInt(&size) || size <= 0 || size > kMaxLayerSize)
            return false;
        net.sizes.push_back(size);
    }
    if (net.sizes.front() != kFeatures || net.sizes.back() != static_cast<int>(c->classes.size()) + 1)
        return false;
    if (!f.readFloats(&net.inScale, kFeatures) || !f.readFloats(&net.inShift, kFeatures))
        return false;
    for (int l = 0; l + 1 < layers; ++l) {
        std::vector<float> w;
        const std::size_t n = static_cast<std::size_t>(net.sizes[static_cast<std::size_t>(l)] + 1) *
                              static_cast<std::size_t>(net.sizes[static_cast<std::size_t>(l) + 1]);
        if (!f.readFloats(&w, n))
            return false;
        net.layers.push_back(std::move(w));
    }
    const auto out = static_cast<std::size_t>(net.sizes.back());
    return f.readFloats(&net.outScale, out) && f.readFloats(&net.outShift, out);
}

Herror readClassifier(const Tuple& fileName, int kind, Tuple* handle)
{
    if (!handle)
        return H_ERR_NULL_OUT;
    if (fileName.Length() != 1 || fileName.type(0) != TupleValue::String)
        return H_ERR_WPT;
    FileIn f;
    f.in.open(fileName.S(0), std::ios::binary);
    if (!f.in)
        return H_ERR_FILE;
    char magic[4];
    std::int32_t version = 0, fileKind = 0;
    if (!f.in.read(magic, 4) || std::memcmp(magic, "ZOCR", 4) != 0 || !f.readInt(&version) ||
        (version != 1 && version != 2) || !f.readInt(&fileKind) || fileKind != kind)
        return H_ERR_FILE_FORMAT;
    auto c = std::make_shared<Classifier>();
    c->kind = kind;
    c->version = version;
    if (version == 1) {
        std::int32_t features = 0;
        if (!readClasses(f, c.get()) || !f.readInt(&features) || features != kV1Features ||
            !readSamples(f, c.get(), kV1Features, static_cast<int>(c->classes.size()) - 1, false))
            return H_ERR_FILE_FORMAT;
    } else {
        std::int32_t features = 0;
        if (!f.readText(&c->origin, kMaxOrigin) || !readClasses(f, c.get()) || !f.readInt(&features) ||
            features != kFeatures || !f.readFloat(&c->temperature) || c->temperature <= 0)
            return H_ERR_FILE_FORMAT;
        if (kind == 1) {
            if (!readNetwork(f, c.get()))
                return H_ERR_FILE_FORMAT;
        } else {
            std::int32_t k = 0;
            if (!f.readInt(&k) || k < 1 || k > 64 || !f.readFloat(&c->maxDistance) || c->maxDistance <= 0 ||
                !readSamples(f, c.get(), kFeatures, static_cast<int>(c->classes.size()), true))
                return H_ERR_FILE_FORMAT;
            c->neighbours = k;
        }
    }
    *handle = Tuple(classifiers().add(c));
    return H_MSG_TRUE;
}

Herror classNames(const Tuple& handle, int kind, Tuple* characters)
{
    auto c = classifiers().get(handle);
    if (!c || c->kind != kind)
        return H_ERR_HANDLE;
    if (characters) {
        Tuple out;
        for (const std::string& s : c->classes)
            out.append(TupleValue(s));
        *characters = out;
    }
    return H_MSG_TRUE;
}

Herror clearClassifier(const Tuple& handle, int kind)
{
    auto c = classifiers().get(handle);
    if (!c || c->kind != kind)
        return H_ERR_HANDLE;
    classifiers().remove(handle);
    return H_MSG_TRUE;
}

char firstLetter(const std::string& name) { return name.empty() ? '?' : name[0]; }

// A letter and a digit that print alike in many fonts (O 0, I 1, S 5, B 8,
// Z 2, G 6, l 1, o 0). When a character's two best classes are such a pair
// and the second is not far behind, its neighbours decide: between digits a
// digit, between letters a letter (lot numbers and serials keep runs of one
// kind).
void preferByNeighbours(const std::vector<std::string>& names,
                        std::vector<std::vector<std::pair<double, int>>>* ranked)
{
    static const char* const pairs[] = {"O0", "I1", "S5", "B8", "Z2", "G6", "l1", "o0"};
    auto top = [&](std::size_t i) { return firstLetter(names[static_cast<std::size_t>((*ranked)[i][0].second)]); };
    auto kind = [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) ? 1 : std::isalpha(static_cast<unsigned char>(ch)) ? 2 : 0; };
    std::vector<char> first;
    for (std::size_t i = 0; i < ranked->size(); ++i)
        first.push_back(top(i));
    for (std::size_t i = 0; i < ranked->size(); ++i) {
        auto& rk = (*ranked)[i];
        if (rk.size() < 2 || rk[1].first < 0.15 * rk[0].first)
            continue;
        const char a = first[i], b = firstLetter(names[static_cast<std::size_t>(rk[1].second)]);
        bool pair = false;
        for (const char* p : pairs)
            pair = pair || (a == p[0] && b == p[1]) || (a == p[1] && b == p[0]);
        if (!pair)
            continue;
        int left = 0, right = 0;
        for (std::size_t k = i; k-- > 0 && !left;)
            left = kind(first[k]);
        for (std::size_t k = i + 1; k < first.size() && !right; ++k)
            right = kind(first[k]);
        const int want = left && right ? (left == right ? left : 0) : left + right;
        if (want != 0 && kind(b) == want && kind(a) != want)
            std::swap(rk[0], rk[1]);
    }
}


} // namespace

// --- classifiers ----------------------------------------------------------------------------------------

Herror read_ocr_class_mlp(const Tuple& fileName, Tuple* ocrHandle) { return readClassifier(fileName, 1, ocrHandle); }
Herror read_ocr_class_knn(const Tuple& fileName, Tuple* ocrHandle) { return readClassifier(fileName, 2, ocrHandle); }
Herror get_params_ocr_class_mlp(const Tuple& ocrHandle, Tuple* characters) { return classNames(ocrHandle, 1, characters); }
Herror get_params_ocr_class_knn(const Tuple& ocrHandle, Tuple* characters) { return classNames(ocrHandle, 2, characters); }
Herror clear_ocr_class_mlp(const Tuple& ocrHandle) { return clearClassifier(ocrHandle, 1); }
Herror clear_ocr_class_knn(const Tuple& ocrHandle) { return clearClassifier(ocrHandle, 2); }

Herror get_ocr_class_origin(const Tuple& ocrHandle, Tuple* origin)
{
    if (!origin)
        return H_ERR_NULL_OUT;
    auto c = classifiers().get(ocrHandle);
    if (!c)
        return H_ERR_HANDLE;
    *origin = Tuple(c->origin);
    return H_MSG_TRUE;
}


Herror select_ocr_characters(const Object& characters, const Object& image, const Tuple& ocrHandle, Object* selected)
{
    if (!selected)
        return H_ERR_NULL_OUT;
    auto c = classifiers().get(ocrHandle);
    if (!c)
        return H_ERR_HANDLE;
    const Element* img = imageOf(image);
    std::vector<Region> chars;
    if (!img || !regionsOf(characters, &chars))
        return H_ERR_WRONG_OBJ;
    {
        const std::vector<bool> bar = ocrshape::codeBars(chars);
        std::vector<Region> pieces;
        for (std::size_t i = 0; i < chars.size(); ++i)
            if (!bar[i])
                pieces.push_back(std::move(chars[i]));
        chars.swap(pieces);
    }
    double refHeight = 0, refWidth = 0;
    std::vector<double> refCentre;
    lineReference(chars, &refHeight, &refCentre, &refWidth);
    std::vector<Region> kept;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        std::vector<float> f;
        if (!featuresOf(*c, chars[i], *img, refHeight, refCentre[i], refWidth, &f))
            continue;
        if (!rank(*c, f).rejected)
            kept.push_back(chars[i]);
    }
    // The line of what remains decides again: a large non-character no longer skews it.
    if (kept.size() != chars.size() && c->version == 2 && c->kind == 1) {
        chars.swap(kept);
        kept.clear();
        lineReference(chars, &refHeight, &refCentre, &refWidth);
        for (std::size_t i = 0; i < chars.size(); ++i) {
            std::vector<float> f;
            if (featuresOf(*c, chars[i], *img, refHeight, refCentre[i], refWidth, &f) && !rank(*c, f).rejected)
                kept.push_back(chars[i]);
        }
    }
    *selected = regionsObject(kept);
    return H_MSG_TRUE;
}

Herror do_ocr_word_mlp(const Object& character, const Object& image, const Tuple& ocrHandle,
                       const Tuple& expression, const Tuple& numAlternatives, const Tuple& numCorrections,
                       Tuple* classes, Tuple* confidence, Tuple* word, Tuple* score)
{
    auto c = classifiers().get(ocrHandle);
    if (!c || c->kind != 1)
        return H_ERR_HANDLE;
    const Element* img = imageOf(image);
    if (!img)
        return H_ERR_WRONG_OBJ;
    if (expression.Length() != 1 || !oneNumberTuple(numAlternatives) || !oneNumberTuple(numCorrections))
        return H_ERR_WPC;
    std::vector<Region> chars;
    if (!regionsOf(character, &chars))
        return H_ERR_WRONG_OBJ;
    const int alternatives = static_cast<int>(std::clamp<long long>(numAlternatives.I(0), 1, 16));
    const int corrections = static_cast<int>(std::clamp<long long>(numCorrections.I(0), 0, 20));
    double refHeight = 0, refWidth = 0;
    std::vector<double> refCentre;
    lineReference(chars, &refHeight, &refCentre, &refWidth);
    // Per character its best classes.
    std::vector<std::vector<std::pair<double, int>>> ranked;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        std::vector<float> f;
        Ranking rk;
        if (featuresOf(*c, chars[i], *img, refHeight, refCentre[i], refWidth, &f))
            rk = rank(*c, f);
        if (rk.classes.empty())
            rk.classes.emplace_back(0.0, 0);
        ranked.push_back(rk.classes);
    }
    preferByNeighbours(c->classes, &ranked);
    std::string best;
    Tuple cls, conf;
    for (auto& rk : ranked) {
        if (rk.size() > static_cast<std::size_t>(alternatives))
            rk.resize(static_cast<std::size_t>(alternatives));
        const std::string& name = c->classes[static_cast<std::size_t>(rk[0].second)];
        best += firstLetter(name);
        cls.append(TupleValue(name));
        conf.append(TupleValue(rk[0].first));
    }
    const std::string expr = expression.S(0);
    std::string result = best;
    double sc = 0.0;
    if (expr == ".*" || matches(best, expr)) {
        sc = 1.0;
    } else if (!best.empty()) {
        // Replace up to `corrections` characters by their alternatives, fewest
        // replacements first (bounded search).
        std::string trial = best;
        int budget = 20000;
        int used = -1;
        int allowed = 0;
        std::function<bool(std::size_t, int)> search = [&](std::size_t from, int left) -> bool {
            if (--budget < 0)
                return false;
            if (left == 0)
                return matches(trial, expr) ? (used = allowed, true) : false;
            for (std::size_t i = from; i < trial.size(); ++i) {
                const char keep = trial[i];
                for (std::size_t a = 1; a < ranked[i].size(); ++a) {
                    trial[i] = firstLetter(c->classes[static_cast<std::size_t>(ranked[i][a].second)]);
                    if (search(i + 1, left - 1))
                        return true;
                }
                trial[i] = keep;
            }
            return false;
        };
        for (int k = 1; k <= corrections && k <= static_cast<int>(best.size()) && used < 0; ++k) {
            trial = best;
            allowed = k;
            search(0, k);
        }
        if (used >= 0) {
            result = trial;
            sc = 1.0 - static_cast<double>(used) / static_cast<double>(best.size());
        }
    }
    if (classes) *classes = cls;
    if (confidence) *confidence = conf;
    if (word) *word = Tuple(result);
    if (score) *score = Tuple(sc);
    return H_MSG_TRUE;
}

Herror do_ocr_single_class_knn(const Object& character, const Object& image, const Tuple& ocrHandle,
                               const Tuple& numClasses, const Tuple& numNeighbors, Tuple* classes, Tuple* confidence)
{
    auto c = classifiers().get(ocrHandle);
    if (!c || c->kind != 2)
        return H_ERR_HANDLE;
    const Element* img = imageOf(image);
    if (!img)
        return H_ERR_WRONG_OBJ;
    if (!oneNumberTuple(numClasses) || !oneNumberTuple(numNeighbors) || numClasses.I(0) < 1 || numNeighbors.I(0) < 1)
        return H_ERR_WPV;
    std::vector<Region> chars;
    if (!regionsOf(character, &chars) || chars.size() != 1)
        return H_ERR_WRONG_OBJ;
    std::vector<float> f;
    if (!featuresOf(*c, chars[0], *img, 0, 0, 0, &f))
        return H_ERR_EMPTY_OBJ;
    const Ranking rk = rank(*c, f, static_cast<int>(std::clamp<long long>(numNeighbors.I(0), 1, 64)));
    Tuple cls, conf;
    // A non-character gives no class.
    if (!rk.rejected) {
        for (const auto& r : rk.classes) {
            if (cls.Length() >= static_cast<std::size_t>(numClasses.I(0)) || (r.first <= 0 && cls.Length() > 0))
                break;
            cls.append(TupleValue(c->classes[static_cast<std::size_t>(r.second)]));
            conf.append(TupleValue(r.first));
        }
    }
    if (classes) *classes = cls;
    if (confidence) *confidence = conf;
    return H_MSG_TRUE;
}

Herror create_ocr_class(const Tuple& kind, Tuple* ocrHandle)
{
    if (!ocrHandle)
        return H_ERR_NULL_OUT;
    if (kind.Length() != 1 || kind.type(0) != TupleValue::String || (kind.S(0) != "mlp" && kind.S(0) != "knn"))
        return H_ERR_WPV;
    auto c = std::make_shared<Classifier>();
    c->kind = kind.S(0) == "mlp" ? 1 : 2;
    c->version = 1;
    *ocrHandle = Tuple(classifiers().add(c));
    return H_MSG_TRUE;
}

Herror append_ocr_sample(const Object& character, const Object& image, const Tuple& ocrHandle,
                         const Tuple& className)
{
    auto c = classifiers().get(ocrHandle);
    if (!c || c->version != 1)
        return H_ERR_HANDLE;
    const Element* img = imageOf(image);
    std::vector<Region> chars;
    if (!img || !regionsOf(character, &chars) || chars.size() != 1)
        return H_ERR_WRONG_OBJ;
    if (className.Length() != 1 || className.type(0) != TupleValue::String || className.S(0).empty() ||
        className.S(0).size() > 64 || className.S(0).find('\0') != std::string::npos)
        return H_ERR_WPV;
    std::vector<float> f;
    if (!glyphFeaturesV1(chars[0], *img, &f))
        return H_ERR_EMPTY_OBJ;
    std::lock_guard<std::mutex> lock(classifiers().mutex());
    auto it = std::find(c->classes.begin(), c->classes.end(), className.S(0));
    const int label = static_cast<int>(it - c->classes.begin());
    if (it == c->classes.end())
        c->classes.push_back(className.S(0));
    c->labels.push_back(label);
    c->samples.push_back(std::move(f));
    return H_MSG_TRUE;
}

Herror write_ocr_class(const Tuple& ocrHandle, const Tuple& fileName)
{
    auto c = classifiers().get(ocrHandle);
    if (!c || c->version != 1)
        return H_ERR_HANDLE;
    if (fileName.Length() != 1 || fileName.type(0) != TupleValue::String)
        return H_ERR_WPT;
    FileOut f;
    f.out.open(fileName.S(0), std::ios::binary | std::ios::trunc);
    if (!f.out)
        return H_ERR_FILE;
    f.out.write("ZOCR", 4);
    f.writeInt(1);
    f.writeInt(c->kind);
    f.writeInt(static_cast<std::int32_t>(c->classes.size()));
    for (const std::string& s : c->classes)
        f.writeText(s);
    f.writeInt(kV1Features);
    f.writeInt(static_cast<std::int32_t>(c->samples.size()));
    for (std::size_t i = 0; i < c->samples.size(); ++i) {
        f.writeInt(c->labels[i]);
        f.writeFloats(c->samples[i]);
    }
    return f.out ? H_MSG_TRUE : H_ERR_FILE;
}

// --- training support ---------------------------------------------------------------------------------------

namespace ocrtrain {

bool character_features(const Object& character, const Object& image, double refHeight, double refCentreRow,
                        std::vector<float>* features, double refWidth)
{
    const Element* img = imageOf(image);
    std::vector<Region> chars;
    if (!features || !img || !regionsOf(character, &chars) || chars.size() != 1)
        return false;
    return glyphFeatures(chars[0], *img, refHeight, refCentreRow, refWidth, features);
}

bool word_features(const Object& characters, const Object& image, std::vector<std::vector<float>>* features)
{
    const Element* img = imageOf(image);
    std::vector<Region> chars;
    if (!features || !img || !regionsOf(characters, &chars))
        return false;
    double refHeight = 0, refWidth = 0;
    std::vector<double> refCentre;
    lineReference(chars, &refHeight, &refCentre, &refWidth);
    features->clear();
    for (std::size_t i = 0; i < chars.size(); ++i) {
        std::vector<float> f;
        if (!glyphFeatures(chars[i], *img, refHeight, refCentre[i], refWidth, &f))
            return false;
        features->push_back(std::move(f));
    }
    return true;
}

static bool writeHeader(FileOut& f, int kind, const std::string& origin, const std::vector<std::string>& classes,
                        float temperature)
{
    if (classes.empty() || static_cast<int>(classes.size()) > kMaxClasses || origin.size() > kMaxOrigin)
        return false;
    f.out.write("ZOCR", 4);
    f.writeInt(2);
    f.writeInt(kind);
    f.writeText(origin);
    f.writeInt(static_cast<std::int32_t>(classes.size()));
    for (const std::string& s : classes) {
        if (s.empty() || s.size() > 64 || s.find('\0') != std::string::npos)
            return false;
        f.writeText(s);
    }
    f.writeInt(kFeatures);
    f.writeFloat(temperature);
    return true;
}

Herror write_ocr_network(const std::string& fileName, const NetworkModel& m)
{
    const std::size_t layers = m.sizes.size();
    if (layers < 2 || layers > kMaxLayers || m.sizes.front() != kFeatures ||
        m.sizes.back() != static_cast<int>(m.classes.size()) + 1 || m.weights.size() + 1 != layers ||
        m.inScale.size() != std::size_t(kFeatures) || m.inShift.size() != std::size_t(kFeatures) ||
        m.outScale.size() != static_cast<std::size_t>(m.sizes.back()) || m.outShift.size() != m.outScale.size())
        return H_ERR_WPV;
    for (std::size_t l = 0; l + 1 < layers; ++l)
        if (m.weights[l].size() != static_cast<std::size_t>(m.sizes[l] + 1) * static_cast<std::size_t>(m.sizes[l + 1]))
            return H_ERR_WPV;
    FileOut f;
    f.out.open(fileName, std::ios::binary | std::ios::trunc);
    if (!f.out)
        return H_ERR_FILE;
    if (!writeHeader(f, 1, m.origin, m.classes, m.temperature))
        return H_ERR_WPV;
    f.writeInt(static_cast<std::int32_t>(layers));
    for (int s : m.sizes)
        f.writeInt(s);
    f.writeFloats(m.inScale);
    f.writeFloats(m.inShift);
    for (const auto& w : m.weights)
        f.writeFloats(w);
    f.writeFloats(m.outScale);
    f.writeFloats(m.outShift);
    return f.out ? H_MSG_TRUE : H_ERR_FILE;
}

Herror write_ocr_samples(const std::string& fileName, const SampleModel& m)
{
    if (m.samples.empty() || m.samples.size() != m.labels.size() || m.neighbours < 1 || m.neighbours > 64 ||
        !(m.maxDistance > 0))
        return H_ERR_WPV;
    std::vector<float> lo(kFeatures, std::numeric_limits<float>::infinity()), hi(kFeatures, -lo[0]);
    for (std::size_t s = 0; s < m.samples.size(); ++s) {
        if (m.samples[s].size() != std::size_t(kFeatures) || m.labels[s] < 0 || m.labels[s] > static_cast<int>(m.classes.size()))
            return H_ERR_WPV;
        for (int i = 0; i < kFeatures; ++i) {
            lo[static_cast<std::size_t>(i)] = std::min(lo[static_cast<std::size_t>(i)], m.samples[s][static_cast<std::size_t>(i)]);
            hi[static_cast<std::size_t>(i)] = std::max(hi[static_cast<std::size_t>(i)], m.samples[s][static_cast<std::size_t>(i)]);
        }
    }
    std::vector<float> span(kFeatures);
    for (int i = 0; i < kFeatures; ++i)
        span[static_cast<std::size_t>(i)] = hi[static_cast<std::size_t>(i)] - lo[static_cast<std::size_t>(i)];
    FileOut f;
    f.out.open(fileName, std::ios::binary | std::ios::trunc);
    if (!f.out)
        return H_ERR_FILE;
    if (!writeHeader(f, 2, m.origin, m.classes, m.temperature))
        return H_ERR_WPV;
    f.writeInt(m.neighbours);
    f.writeFloat(m.maxDistance);
    f.writeInt(static_cast<std::int32_t>(m.samples.size()));
    f.writeFloats(lo);
    f.writeFloats(span);
    std::vector<char> bytes(kFeatures);
    for (std::size_t s = 0; s < m.samples.size(); ++s) {
        f.writeInt(m.labels[s]);
        for (int i = 0; i < kFeatures; ++i) {
            const float sp = span[static_cast<std::size_t>(i)];
            const float v = sp > 0 ? (m.samples[s][static_cast<std::size_t>(i)] - lo[static_cast<std::size_t>(i)]) / sp : 0.0f;
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)));
        }
        f.out.write(bytes.data(), kFeatures);
    }
    return f.out ? H_MSG_TRUE : H_ERR_FILE;
}

Herror classify_features(const Tuple& ocrHandle, const std::vector<float>& features,
                         std::vector<std::pair<double, int>>* ranked, bool* rejected)
{
    auto c = classifiers().get(ocrHandle);
    if (!c)
        return H_ERR_HANDLE;
    if (c->version != 2 || features.size() != std::size_t(kFeatures))
        return H_ERR_WPV;
    Ranking r = rank(*c, features);
    if (ranked)
        *ranked = r.classes;
    if (rejected)
        *rejected = r.rejected;
    return H_MSG_TRUE;
}

} // namespace ocrtrain

} // namespace mv
