/*
 * Reads linear and 2-D codes from 8-bit grey images through ZXing, beside a few image, region and
 * regular-expression operators. Models hold parameters, the results of the last search and a
 * timeout flag, and callers reach them by handle through two tables. A search empties the model's
 * results, decodes the image's domain as a whole and again in smaller windows, merges repeated
 * readings of one symbol, measures or grades what is left and stores it as a list of Found. The
 * result operators answer from that stored list, so a search has to come first, and a candidate
 * number is an index into the list of the latest one.
 */
#include "mvlib/code_reading.h"

// Must stand before the ZXing header: it selects the form of Result::text() that returns a UTF-8
// std::string, which toLatin1 takes apart.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "element.h"
#include "handle_table.h"
#include "mvlib/operators.h"

namespace mv {

namespace {

using Clock = std::chrono::steady_clock;

// The pointer is borrowed from the object's first element, so the object must outlive its use.
// Further elements are ignored; an empty object, a null element or one of another kind gives
// nullptr.
const detail::Element* firstImage(const Object& o)
{
    // The order matters: front() may be called only once the object is known not to be empty, and
    // the kind read only once the element is known not to be null.
    if (o.empty() || !o.elements().front() || o.elements().front()->kind != detail::Element::Image)
        return nullptr;
    return o.elements().front().get();
}

// UTF-8 text of the decoder as 8-bit Latin-1; characters beyond it become '?'.
std::string toLatin1(const std::string& utf8)
{
    std::string out;
    // Every character written consumes at least one input byte, so the input size is enough room
    // for the output.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // The leading byte alone decides how many bytes the character takes; the bytes that follow
        // are not checked for being continuation bytes.
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned cp = 0;
        int len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            // The low five bits of the first byte and the low six of the second make the code. For
            // example C3 A9 gives (3 << 6) | 0x29 = 0xE9, which is kept, while C4 80 gives 0x100
            // and becomes '?'.
            cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            // Three- and four-byte sequences are not decoded, since their characters lie beyond
            // Latin-1; 0x100 is simply the smallest value that the test below turns into '?'.
            cp = 0x100;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = 0x100;
            len = 4;
        } else {
            // A stray continuation byte, or a two-byte sequence cut off by the end of the text,
            // gives one '?' and advances by one byte, so the loop still ends.
            cp = 0x100;
        }
        out.push_back(cp < 0x100 ? static_cast<char>(cp) : '?');
        // With a sequence cut off at the end this may step past the size; the loop condition is a
        // less-than test, so that just ends the loop.
        i += len;
    }
    return out;
}

// The pixels of the image's domain bounding box; pixels outside the domain take
// the fill value, so that the decoder sees only what lies inside it.
struct Crop {
    cv::Mat pixels;
    // Position of the crop's top left pixel in the full image. Coordinates found in the crop need
    // these added before they can be used outside it.
    int row0 = 0, col0 = 0;
};

// Returns false, with the crop left as it was, when the domain has no bounding box. The copy is
// separate from the image, so a caller may change its pixels.
bool cropDomain(const detail::Element& img, Crop* crop, unsigned char fill)
{
    int r0, c0, r1, c1;
    if (!img.region.bbox(&r0, &c0, &r1, &c1))
        return false;
    crop->row0 = r0;
    crop->col0 = c0;
    // The box bounds are inclusive, hence the + 1: rows 10 to 19 make ten rows.
    crop->pixels = cv::Mat(r1 - r0 + 1, c1 - c0 + 1, CV_8UC1, cv::Scalar(fill));
    for (const Run& run : img.region.runs) {
        // Image rows follow each other without padding, so the width is the row stride. The run's
        // last column ce is inclusive, and the runs must lie inside the image because nothing is
        // clipped here.
        const std::uint8_t* src = img.data + static_cast<std::size_t>(run.row) * img.width + run.cb;
        std::copy(src, src + (run.ce - run.cb + 1), crop->pixels.ptr<std::uint8_t>(run.row - r0) + (run.cb - c0));
    }
    return true;
}

// One symbol that was read. The search operators fill it in stages: text and corners from the
// decoder, then measured values for data codes, or scan direction and grades for bar codes. Fields
// that do not apply keep their defaults.
struct Found {
    std::string text;
    // The four corners; rows[i] and cols[i] belong to the same corner, and the order runs around
    // the symbol. They are image coordinates by the time a result is stored in a model.
    double rows[4] = {0, 0, 0, 0};
    double cols[4] = {0, 0, 0, 0};
    bool mirrored = false;
    bool inverted = false;
    bool gs1 = false;
    // Set by measureSymbol, as are the module sizes below; they stay 0 when the symbol covers too
    // few pixels to measure.
    int contrast = 0;
    double moduleWidth = 0, moduleHeight = 0;
    double orientation = 0;
    double scanX = 1, scanY = 0;   // direction of the decoder's scan lines (linear codes)
    std::vector<long long> grades; // print-quality grades (linear codes, persistent models)
    // Mean of the four corners. The duplicate tests compare these centres, and gradeLinearSymbol
    // uses them as the origin of its scan lines.
    double centreRow() const { return (rows[0] + rows[1] + rows[2] + rows[3]) / 4; }
    double centreCol() const { return (cols[0] + cols[1] + cols[2] + cols[3]) / 4; }
};

// Shifts the decoder's corners by the window's origin; the decoder's x is a column and its y a
// row. The result does not tell whether the pixels were inverted beforehand, so the caller sets
// that field.
Found toFound(const ZXing::Result& r, int row0, int col0)
{
    Found f;
    f.text = toLatin1(r.text());
    const auto& p = r.position();
    for (int i = 0; i < 4; ++i) {
        f.rows[i] = p[i].y + row0;
        f.cols[i] = p[i].x + col0;
    }
    f.mirrored = r.isMirrored();
    f.gs1 = r.contentType() == ZXing::ContentType::GS1;
    f.orientation = r.orientation();
    return f;
}

// Adds results of a decode that are not yet in the list (same text near the same place).
void mergeResults(std::vector<Found>* all, const ZXing::Results& results, ZXing::BarcodeFormats formats, int row0,
                  int col0, bool inverted)
{
    for (const auto& r : results) {
        // Both tests are needed before the text is used: the first drops readings that failed, the
        // second those of a format that was not asked for.
        if (!r.isValid() || !formats.testFlags(r.format()))
            continue;
        Found f = toFound(r, row0, col0);
        f.inverted = inverted;
        bool dup = false;
        for (const Found& g : *all) {
            // Distance between the centres in pixels. Centres at (100, 100) and (112, 109) are 15
            // apart, so equal texts there count as one symbol; at 25 apart both stay in the list.
            const double d = std::hypot(g.centreRow() - f.centreRow(), g.centreCol() - f.centreCol());
            if (g.text == f.text && d < 20.0)
                dup = true;
        }
        if (!dup)
            all->push_back(f);
    }
}

// Expects a single-channel 8-bit matrix. The view refers to the matrix's pixels without copying
// them, and passing the row step lets it read matrices whose rows are not adjacent in memory.
ZXing::Results decode(const cv::Mat& m, const ZXing::DecodeHints& hints)
{
    ZXing::ImageView view(m.ptr<std::uint8_t>(0), m.cols, m.rows, ZXing::ImageFormat::Lum,
                          static_cast<int>(m.step[0]));
    return ZXing::ReadBarcodes(view, hints);
}

// Draws the polygon into a mask just large enough for it and reads the mask back as runs. The
// polygon must be convex and have at least one corner. Nothing is clipped to an image, so corners
// outside one give runs outside it, and measureSymbol has to clip them itself.
Region polygonRegion(const double* rows, const double* cols, int n)
{
    double rmin = rows[0], rmax = rows[0], cmin = cols[0], cmax = cols[0];
    for (int i = 1; i < n; ++i) {
        rmin = std::min(rmin, rows[i]);
        rmax = std::max(rmax, rows[i]);
        cmin = std::min(cmin, cols[i]);
        cmax = std::max(cmax, cols[i]);
    }
    // Rounding down, not toward zero, keeps negative corners inside the mask. Rows from 10.2 to
    // 14.7 give r0 = 10 and a mask of 15 - 10 + 1 = 6 rows.
    const int r0 = static_cast<int>(std::floor(rmin)), c0 = static_cast<int>(std::floor(cmin));
    cv::Mat mask(static_cast<int>(std::ceil(rmax)) - r0 + 1, static_cast<int>(std::ceil(cmax)) - c0 + 1, CV_8UC1,
                 cv::Scalar(0));
    std::vector<cv::Point> pts;
    // Corners are made relative to the mask's origin before rounding, so they stay between 0 and
    // the mask's last row and column.
    for (int i = 0; i < n; ++i)
        pts.emplace_back(static_cast<int>(std::lround(cols[i] - c0)), static_cast<int>(std::lround(rows[i] - r0)));
    cv::fillConvexPoly(mask, pts, cv::Scalar(1));
    Region reg;
    for (int y = 0; y < mask.rows; ++y) {
        const std::uint8_t* p = mask.ptr<std::uint8_t>(y);
        // Row by row, left to right, each stretch of set pixels becomes one run, so the runs come
        // out sorted by row and column and do not overlap.
        for (int x = 0; x < mask.cols;) {
            if (!p[x]) {
                ++x;
                continue;
            }
            int e = x;
            while (e + 1 < mask.cols && p[e + 1])
                ++e;
            // Back to image coordinates; both ends of the run are inclusive.
            reg.runs.push_back({y + r0, x + c0, e + c0});
            x = e + 1;
        }
    }
    return reg;
}

// Candidate windows of dark, compact structures: symbols that do not cross the
// centre lines of the whole window are found in their own window.
std::vector<cv::Rect> candidateWindows(const cv::Mat& m, bool darkOnLight)
{
    cv::Mat bin;
    // Whichever polarity is asked for, the wanted structures become 255 here, because the closing
    // and the labelling below work on the non-zero pixels.
    cv::threshold(m, bin, 0, 255, (darkOnLight ? cv::THRESH_BINARY_INV : cv::THRESH_BINARY) | cv::THRESH_OTSU);
    // The closing bridges the gaps between modules so that a symbol becomes one component. Its
    // size follows the shorter side and is made odd to have a centre pixel: a side of 400 gives 10
    // | 1 = 11, a side of 100 gives the minimum 3.
    const int k = std::max(3, std::min(m.rows, m.cols) / 40) | 1;
    cv::morphologyEx(bin, bin, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(k, k)));
    cv::Mat labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(bin, labels, stats, centroids, 8, CV_32S);
    std::vector<std::pair<int, cv::Rect>> boxes;
    // Label 0 is the background, so the structures start at 1.
    for (int i = 1; i < n; ++i) {
        const cv::Rect r(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                         stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT));
        // Specks under 8 pixels in either direction, and in the next test shapes more than twelve
        // times as long as wide, are not worth a decode of their own.
        if (r.width < 8 || r.height < 8)
            continue;
        if (r.width > 12 * r.height || r.height > 12 * r.width)
            continue;
        // The margin leaves the symbol its surroundings and room for parts the closing did not
        // join. A component of 40 by 30 gets 40 / 2 + 4 = 24 pixels on each side, so its window is
        // 88 by 78 before clipping.
        const int margin = std::max(r.width, r.height) / 2 + 4;
        cv::Rect w(r.x - margin, r.y - margin, r.width + 2 * margin, r.height + 2 * margin);
        // Clipping to the picture is required, since the caller uses the rectangle to cut a part
        // out of the matrix.
        w &= cv::Rect(0, 0, m.cols, m.rows);
        // A window of nine tenths of the picture or more would repeat the decode of the whole
        // picture, which find_data_code_2d has done before it asks for windows.
        if (w.area() >= m.cols * m.rows * 9 / 10)
            continue;
        // The component's own area is kept as the sort key, not that of the window, which the
        // margin and the clipping distort.
        boxes.emplace_back(r.area(), w);
    }
    // Largest first: when the limit of 24 windows below, the timeout or the requested result count
    // cuts the list short, the small structures are the ones left out.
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
    // The corners must already be in image coordinates, because the grey values are read from the
    // full image and not from the crop that was decoded.
    const Region reg = polygonRegion(f->rows, f->cols, 4);
    std::vector<std::uint8_t> values;
    int r0, c0, r1, c1;
    if (!reg.bbox(&r0, &c0, &r1, &c1))
        return;
    // The quadrilateral may reach over the image border; the box is clipped here and the runs
    // again in the loop below, so that no pixel outside the image is read.
    r0 = std::max(r0, 0);
    c0 = std::max(c0, 0);
    r1 = std::min(r1, img.height - 1);
    c1 = std::min(c1, img.width - 1);
    if (r0 > r1 || c0 > c1)
        return;
    cv::Mat win(r1 - r0 + 1, c1 - c0 + 1, CV_8UC1, cv::Scalar(0));
    // The mask tells pixels outside the quadrilateral apart from black ones inside it, since both
    // are 0 in the window.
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
    // Too few pixels for a threshold that means anything; contrast and module sizes stay 0.
    if (values.size() < 4)
        return;
    // This matrix is only a header over the vector's memory, so the vector must not grow while it
    // is in use.
    cv::Mat vals(1, static_cast<int>(values.size()), CV_8UC1, values.data());
    cv::Mat cls;
    // The return value is the threshold Otsu's method chose; the thresholded picture itself is not
    // needed. Values above it count as light, here and in the run lengths below.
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
    // When all values fall in one class there is no difference to report, and the test also
    // prevents a division by zero. A light mean of 201 and a dark mean of 50 give 151.
    if (nD && nL)
        f->contrast = static_cast<int>(std::lround(sumL / nL - sumD / nD));
    // Estimates the module size along one direction as the run length one fifth up the sorted
    // list. Many runs are a single module wide, so a low rank finds the module, while a few very
    // short noise runs are passed over. For ten sorted lengths 1 4 4 5 5 8 8 9 12 12 the index is
    // 10 / 5 = 2 and the answer 4.
    auto runPercentile = [&](bool horizontal) {
        std::vector<int> lengths;
        const int outer = horizontal ? win.rows : win.cols, inner = horizontal ? win.cols : win.rows;
        for (int a = 0; a < outer; ++a) {
            int len = 0, prev = -1;
            for (int b = 0; b < inner; ++b) {
                const int y = horizontal ? a : b, x = horizontal ? b : a;
                // Three states: -1 outside the symbol, 0 dark, 1 light. A run ends when the state
                // changes.
                const int cur = mask.at<std::uint8_t>(y, x) ? (win.at<std::uint8_t>(y, x) > t) : -1;
                if (cur == prev && cur >= 0) {
                    ++len;
                } else {
                    // A run is counted when it ends at the opposite class inside the symbol. One
                    // that ends at the symbol's border or at the end of the line is dropped, as
                    // the border may have cut a module short.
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

// --- print quality of linear symbols ----------------------------------------------------------

double sampleBilinear(const detail::Element& img, double x, double y)
{
    // The value -1 marks a point outside the image. It cannot be mistaken for a reflectance, which
    // lies between 0 and 1, and gradeLinearSymbol skips it.
    if (x < 0 || y < 0 || x > img.width - 1 || y > img.height - 1)
        return -1.0;
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    // On the last column or row the neighbour would lie outside; it is replaced by the pixel
    // itself, whose partner has weight 0 there anyway.
    const int x1 = std::min(x0 + 1, img.width - 1), y1 = std::min(y0 + 1, img.height - 1);
    const double fx = x - x0, fy = y - y0;
    auto at = [&](int xx, int yy) { return static_cast<double>(img.data[static_cast<std::size_t>(yy) * img.width + xx]); };
    return ((1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x1, y0)) + fy * ((1 - fx) * at(x0, y1) + fx * at(x1, y1))) /
           255.0;
}

// The limits must fall from high to low. Grade 4 goes with the first one, and each limit missed
// costs a grade: 0.58 against 0.70, 0.55, 0.40, 0.20 misses one and gives 3. Missing all of them
// gives 0.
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
    // The symbol occupies the samples from begin up to, not including, end; what lies around it is
    // the quiet zones. Four samples or fewer give no grades, and the caller leaves the profile
    // out.
    if (end <= begin + 4)
        return {};
    double rmax = 0, rmin = 1;
    // The brightest value may come from the quiet zones, so the whole profile is searched; the
    // darkest is taken from the symbol's part alone, so that dark print beside the symbol does not
    // count.
    for (double v : r)
        rmax = std::max(rmax, v);
    for (std::size_t i = begin; i < end; ++i)
        rmin = std::min(rmin, r[i]);
    const double sc = rmax - rmin;
    // Nearly no contrast: decoding keeps its 4 and the rest is 0. Returning here also keeps sc
    // from being a zero divisor further down.
    if (sc <= 0.02)
        return {4, 0, 0, 0, 0, 0, 0, 0};
    // Halfway between the extremes: 0.1 and 0.9 give a threshold of 0.5.
    const double gt = rmin + sc / 2;
    // Elements between crossings of the global threshold, without the spaces at the ends.
    struct Elem { bool bar; std::size_t b, e; double ext; };
    std::vector<Elem> elems;
    // Cuts the symbol's part into alternating bars and spaces and notes the extreme of each, the
    // darkest value of a bar or the lightest of a space. The inner loop takes at least one sample,
    // so the outer one advances.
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
    // The list must begin and end with a bar, since the quiet zones, the edge contrasts and the
    // element widths are all taken relative to the outermost bars.
    while (!elems.empty() && !elems.front().bar)
        elems.erase(elems.begin());
    while (!elems.empty() && !elems.back().bar)
        elems.pop_back();
    // Fewer than three elements means fewer than two bars with a space between them, which leaves
    // nothing to measure.
    if (elems.size() < 3)
        return {4, 0, 0, 0, 0, 0, 0, 0};
    // Lightest value on each side of the outermost bars. Without samples on a side it stays 0, and
    // the edge contrast there cannot be positive, so that grade fails.
    double quietLeft = 0, quietRight = 0;
    for (std::size_t i = 0; i < elems.front().b; ++i)
        quietLeft = std::max(quietLeft, r[i]);
    for (std::size_t i = elems.back().e; i < r.size(); ++i)
        quietRight = std::max(quietRight, r[i]);
    // The outer edges count as element edges too: quiet zone against the first and the last bar.
    // The loop adds the edges between neighbouring elements.
    double ecMin = std::min(quietLeft - elems.front().ext, quietRight - elems.back().ext);
    double ernMax = 0;
    std::vector<double> widths;
    for (std::size_t k = 0; k < elems.size(); ++k) {
        if (k + 1 < elems.size())
            ecMin = std::min(ecMin, std::fabs(elems[k].ext - elems[k + 1].ext));
        const std::size_t n = elems[k].e - elems[k].b;
        widths.push_back(static_cast<double>(n));
        // Irregularities are looked for in the middle of an element, leaving out a quarter at each
        // end where the blur of the edge would look like a defect. Of ten samples the middle six
        // are used; elements under four samples are skipped.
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
    // First guess of the module: a width near the narrow end of the sorted list, at least one
    // sample. Widths 4 5 8 4 12 sort to 4 4 5 8 12, and index 5 / 8 = 0 gives 4.
    const double z0 = std::max(1.0, sorted[sorted.size() / 8]);
    double total = 0, modules = 0;
    for (double w : widths) {
        total += w;
        modules += std::max(1.0, std::round(w / z0));
    }
    // The refined module is the total width over the number of modules. In the same example the
    // elements count 1, 1, 2, 1 and 3 modules, so z = 33 / 8 = 4.125. Every element counts at
    // least one, so the divisor is not 0.
    const double z = total / modules;
    double worst = 0;
    for (double w : widths)
        worst = std::max(worst, std::fabs(w - std::max(1.0, std::round(w / z0)) * z) / z);
    // A deviation of half a module or more leaves nothing. In the example the width 5 is off by
    // 0.875 / 4.125 = 0.21 modules, so v is about 0.58, which earns grade 3.
    const double v = std::clamp(1.0 - worst / 0.5, 0.0, 1.0);
    // Quiet zones: light for ten modules on both sides (as far as the profile reaches).
    const std::size_t need = static_cast<std::size_t>(std::min(10 * z, static_cast<double>(elems.front().b)));
    // The needed length was capped at the samples before the first bar, so the left test holds and
    // the subtraction in the next loop cannot go below 0. The right side must offer as many
    // samples.
    bool quiet = elems.front().b >= need && r.size() - elems.back().e >= need;
    // One sample darker than the threshold is enough to spoil the zone.
    for (std::size_t i = elems.front().b - need; quiet && i < elems.front().b; ++i)
        quiet = r[i] >= gt;
    for (std::size_t i = elems.back().e; quiet && i < elems.back().e + need && i < r.size(); ++i)
        quiet = r[i] >= gt;
    // The first grade is fixed at 4, because profiles are taken from symbols that were decoded.
    // Defects improve as they shrink, so the ratio is negated to suit gradeAtLeast: 0.18 becomes
    // -0.18, misses -0.15, reaches -0.20 and gets 3.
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
    // A coordinate system of the symbol's own: u runs along the scan direction, across the bars,
    // and v at right angles to it. Both are unit vectors, so distances stay in pixels.
    const double ux = f.scanX, uy = f.scanY, vx = -uy, vy = ux;
    const double cx = f.centreCol(), cy = f.centreRow();
    // The start values are beyond any image coordinate, so the first corner replaces them. The
    // loop then finds how far the corners reach along u and v from the centre.
    double uMin = 1e18, uMax = -1e18, vMin = 1e18, vMax = -1e18;
    for (int i = 0; i < 4; ++i) {
        const double dx = f.cols[i] - cx, dy = f.rows[i] - cy;
        uMin = std::min(uMin, dx * ux + dy * uy);
        uMax = std::max(uMax, dx * ux + dy * uy);
        vMin = std::min(vMin, dx * vx + dy * vy);
        vMax = std::max(vMax, dx * vx + dy * vy);
    }
    // Each profile starts before the symbol and ends after it to take in the quiet zones. A length
    // of 200 pixels adds 0.15 * 200 + 4 = 34 pixels on each side.
    const double length = uMax - uMin, margin = 0.15 * length + 4;
    std::vector<std::vector<int>> lines;
    for (int j = 0; j < 10; ++j) {
        // The ten lines are spread evenly from 10 to 90 percent of the bar height, away from the
        // ragged bar ends. For a height of 50 they lie 5 to 45 pixels from the edge.
        const double t = vMin + (vMax - vMin) * (0.1 + 0.8 * j / 9.0);
        std::vector<double> profile;
        std::size_t begin = 0, end = 0;
        // Two samples per pixel, so the element widths and the module size inside gradeProfile are
        // in half pixels. The grades use ratios and are not affected.
        for (double u = uMin - margin; u <= uMax + margin; u += 0.5) {
            const double x = cx + u * ux + t * vx, y = cy + u * uy + t * vy;
            const double value = sampleBilinear(img, x, y);
            // Points outside the image are left out and the profile gets shorter. That is why
            // begin and end are derived from the number of samples stored and not from u.
            if (value < 0)
                continue;
            // A little room at the ends: element edges lie on the symbol's border.
            if (u < uMin - 2)
                begin = profile.size() + 1;
            // Both marks are set before the sample is stored, hence the + 1: end finishes one past
            // the last sample belonging to the symbol, and begin just after the last one ahead of
            // it.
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
    // Index 0 is the overall grade; parameter p of a profile goes to index p + 1.
    std::vector<long long> out(9, 0);
    double overall = 0;
    // Overall takes each profile's worst parameter before averaging. Nine profiles with a worst
    // grade of 3 and one with 0 give 27 / 10 = 2.7, which the conversion cuts to 2.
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
    // Holds just the parameters a caller has set. The search supplies its own default for a
    // missing one, while get_bar_code_param answers a missing one with an error.
    std::map<std::string, TupleValue> params;
    std::vector<Found> results;
    bool timeoutOccurred = false;
};

// A static inside the function is built at the first call, in a way that is thread-safe by the
// language, so there is no dependence on the order in which globals are initialised.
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

// Checks one pair and stores it when it is acceptable. Names fall into three groups: reals, small
// integers and words. A real with a non-number is a type error; a bad integer or word, or an
// unknown name, is a value error.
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
            // Integers are stored as reals, so a timeout given as 100 reads back as 100.0. No
            // range is checked for this group.
            m->params[n] = TupleValue(value.D());
            return H_MSG_TRUE;
        }
    for (const char* r : ints)
        if (n == r) {
            // The limits are tested on the truncated value, and the truncated value is stored: 3.7
            // becomes 3.
            if (!value.isNumber() || value.I() < 0 || value.I() > 10000)
                return H_ERR_WPV;
            m->params[n] = TupleValue(value.I());
            return H_MSG_TRUE;
        }
    bool ok = false;
    // For "quiet_zone" an integer from 1 to 10 is allowed beside the words; the other names here
    // take a word from their list.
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

// Every name/value pair through set; a model changes only when all are taken.
template <typename Model>
Herror setModelParams(Model* model, const Tuple& names, const Tuple& values,
                      Herror (*set)(Model*, const TupleValue&, const TupleValue&))
{
    // The loop indexes both tuples with one counter, so unequal lengths must be refused first.
    if (names.Length() != values.Length())
        return H_ERR_WPC;
    Model copy = *model;
    for (std::size_t i = 0; i < names.Length(); ++i) {
        const Herror e = set(&copy, names[i], values[i]);
        if (e != H_MSG_TRUE)
            return e;
    }
    // Only the parameters are taken over from the copy; the model's results and timeout flag are
    // not touched. An error at the third of four pairs returns before this line, and the first two
    // have no effect.
    model->params = copy.params;
    return H_MSG_TRUE;
}

// The form for models already in a table. The table's mutex is held while the copy is made, filled
// and taken over, so two set calls on one table cannot interleave and lose each other's changes.
template <typename Model>
Herror setModelParams(HandleTable<Model>& table, const Tuple& handle, const Tuple& names, const Tuple& values,
                      Herror (*set)(Model*, const TupleValue&, const TupleValue&))
{
    auto model = table.get(handle);
    if (!model)
        return H_ERR_HANDLE;
    std::lock_guard<std::mutex> lock(table.mutex());
    return setModelParams(model.get(), names, values, set);
}

// Connects an operator-level code name with the decoder's format. The format None marks a name
// that is recognised but cannot be read, which find_bar_code reports as not available instead of
// as a wrong value.
struct CodeType {
    const char* name;
    ZXing::BarcodeFormat format;
    ZXing::EanAddOnSymbol addOn;
};

// The comparison is exact, including case and spaces. The pointer returned refers to a static
// table and stays valid; an unknown name gives nullptr.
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

// The default applies only when the parameter is missing. A stored string would give 0, as
// TupleValue::D does for strings.
double paramReal(const std::map<std::string, TupleValue>& p, const char* name, double def)
{
    auto it = p.find(name);
    return it == p.end() ? def : it->second.D();
}

// Unlike paramReal, this falls back to the default for a value of the wrong type as well as for a
// missing one.
std::string paramWord(const std::map<std::string, TupleValue>& p, const char* name, const char* def)
{
    auto it = p.find(name);
    return it == p.end() || it->second.type() != TupleValue::String ? std::string(def) : it->second.S();
}

// A limit of zero or less means no limit, which is what the default of -1 relies on. The check is
// made between decodes, so one decode that is under way is not interrupted.
bool timedOut(Clock::time_point start, double timeoutMs)
{
    if (timeoutMs <= 0)
        return false;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() > timeoutMs;
}

// --- data-code models -----------------------------------------------------------------------

struct DataCodeParam {
    const char* name;
    // True for parameters that take a word from the list, false for numbers; setDataCodeParam
    // branches on it.
    bool word;
    std::vector<const char*> words; // allowed words; empty: a number
};

// The names and kinds of value a data-code model accepts. dataCodeDefaults sets each name listed
// here, so a name added to one should be added to the other: without a default, reading it from a
// fresh model would fail.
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
    // Fixed when the model is created; it decides the decoder's format and whether results without
    // the GS1 mark are dropped.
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

// Must run before the caller's own parameters are applied, since it overwrites every entry.
void dataCodeDefaults(DataCodeModel* m, const std::string& recognition)
{
    const bool dm = m->symbolType == "Data Matrix ECC 200" || m->symbolType == "GS1 DataMatrix";
    // Anything but the standard word counts, so "enhanced_recognition" and "maximum_recognition"
    // lead to the same defaults.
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
            // An integer is accepted where a word is expected and compared by its digits, so
            // "model_type" may be given as 1 or as "1". A real turns into the empty string, which
            // is in none of the lists.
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
        // These four keep their fraction; the other numeric parameters are truncated, so a
        // "contrast_min" of 12.9 is stored as 12.
        const bool real = name.S() == "module_aspect_min" || name.S() == "module_aspect_max" ||
                          name.S() == "slant_max" || name.S() == "timeout";
        m->params[p.name] = real ? TupleValue(value.D()) : TupleValue(value.I());
        return H_MSG_TRUE;
    }
    return H_ERR_WPV;
}

// A GS1 type shares the format of its plain counterpart, and find_data_code_2d separates them
// afterwards. None means the type is not supported, and no model is created for it.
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

// --- images and regions ---------------------------------------------------------------------

Herror invert_image(const Object& image, Object* imageInvert)
{
    if (!imageInvert)
        return H_ERR_NULL_OUT;
    if (image.empty())
        return H_ERR_EMPTY_OBJ;
    // Collected in a local object, so an unsuitable element further on leaves the caller's output
    // unchanged, and input and output may be the same object.
    Object out;
    for (const auto& e : image.elements()) {
        if (!e || e->kind != detail::Element::Image)
            return H_ERR_WRONG_OBJ;
        // Each element gets a buffer of its own. All pixels are inverted, also those outside the
        // domain, and the domain itself is carried over unchanged.
        auto pixels = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(e->width) * e->height);
        for (std::size_t i = 0; i < pixels->size(); ++i)
            (*pixels)[i] = static_cast<std::uint8_t>(255 - e->data[i]);
        detail::Element inv;
        inv.kind = detail::Element::Image;
        inv.width = e->width;
        inv.height = e->height;
        inv.region = e->region;
        // Must come before the move in the next line, which empties the local pointer. The pixels
        // themselves do not move, so the address stays valid as long as the element owns the
        // buffer.
        inv.data = pixels->data();
        inv.owned = std::move(pixels);
        out.elements().push_back(makeElement(std::move(inv)));
    }
    *imageInvert = std::move(out);
    return H_MSG_TRUE;
}

// Reduces each region to the corners of its convex hull and leaves the rectangle itself to the
// contour operator. The outputs hold one entry per input element in the same order, may each be
// null, and are written only after every element has succeeded. Contours are refused; for images
// the domain is measured.
Herror smallest_rectangle2(const Object& regions, Tuple* row, Tuple* column, Tuple* phi, Tuple* length1,
                           Tuple* length2)
{
    Tuple R, C, P, L1, L2;
    for (const auto& e : regions.elements()) {
        if (!e || e->kind == detail::Element::Contour)
            return H_ERR_WRONG_OBJ;
        const Region& reg = e->region;
        // An empty region adds a zero to each of the five tuples, so the entries keep matching the
        // elements by index.
        if (reg.runs.empty()) {
            for (Tuple* t : {&R, &C, &P, &L1, &L2})
                t->append(TupleValue(0.0));
            continue;
        }
        // The run end points span the same convex hull as all pixel centres.
        std::vector<cv::Point2f> pts;
        for (const Run& run : reg.runs) {
            pts.emplace_back(static_cast<float>(run.cb), static_cast<float>(run.row));
            pts.emplace_back(static_cast<float>(run.ce), static_cast<float>(run.row));
        }
        std::vector<cv::Point2f> hull;
        // Passing on just the hull's corners keeps the contour short and in order around the
        // region, which the scattered run ends are not.
        cv::convexHull(pts, hull);
        Tuple hr, hc;
        for (const auto& p : hull) {
            hr.append(TupleValue(static_cast<double>(p.y)));
            hc.append(TupleValue(static_cast<double>(p.x)));
        }
        Object contour;
        Herror err = gen_contour_polygon_xld(&contour, hr, hc);
        if (err != H_MSG_TRUE)
            return err;
        Tuple r, c, p, l1, l2;
        err = smallest_rectangle2_xld(contour, &r, &c, &p, &l1, &l2);
        if (err != H_MSG_TRUE)
            return err;
        R.append(r[0]);
        C.append(c[0]);
        P.append(p[0]);
        L1.append(l1[0]);
        L2.append(l2[0]);
    }
    if (row) *row = R;
    if (column) *column = C;
    if (phi) *phi = P;
    if (length1) *length1 = L1;
    if (length2) *length2 = L2;
    return H_MSG_TRUE;
}

// --- tuples -----------------------------------------------------------------------------------

Herror tuple_regexp_test(const Tuple& data, const Tuple& expression, Tuple* numMatches)
{
    if (!numMatches)
        return H_ERR_NULL_OUT;
    // One expression is applied to all the data; the result counts the strings that match, not the
    // matches within them.
    if (expression.Length() != 1)
        return H_ERR_WPC;
    if (expression.type(0) != TupleValue::String)
        return H_ERR_WPT;
    // \A and \Z anchor at the ends of the text; ECMAScript knows them as ^ and $.
    const std::string& src = expression[0].S();
    std::string ecma;
    // A backslash is handled together with the character after it. So an escaped backslash
    // followed by A is copied as it stands and does not turn into an anchor, while \A\d+\Z becomes
    // ^\d+$.
    for (std::size_t i = 0; i < src.size(); ++i) {
        if (src[i] == '\\' && i + 1 < src.size()) {
            if (src[i + 1] == 'A')
                ecma += '^';
            else if (src[i + 1] == 'Z')
                ecma += '$';
            else {
                ecma += src[i];
                ecma += src[i + 1];
            }
            // Skips the second character of the pair. A single backslash at the very end takes the
            // other branch and is passed on for the regex constructor to judge.
            ++i;
        } else {
            ecma += src[i];
        }
    }
    long long n = 0;
    try {
        // Compiled before the data is looked at, so a malformed expression is reported even when
        // there is no data.
        const std::regex re(ecma, std::regex::ECMAScript);
        for (std::size_t i = 0; i < data.Length(); ++i) {
            if (data.type(i) != TupleValue::String)
                return H_ERR_WPT;
            // The match may lie anywhere in the string unless the expression has anchors.
            if (std::regex_search(data[i].S(), re))
                ++n;
        }
    } catch (const std::regex_error&) {
        return H_ERR_REGEXP;
    } catch (...) {
        return H_ERR_INTERNAL;
    }
    *numMatches = Tuple(n);
    return H_MSG_TRUE;
}

// --- bar codes --------------------------------------------------------------------------------

Herror create_bar_code_model(const Tuple& genParamNames, const Tuple& genParamValues, Tuple* barCodeHandle)
{
    if (!barCodeHandle)
        return H_ERR_NULL_OUT;
    auto model = std::make_shared<BarCodeModel>();
    // No lock is needed, as no other caller can reach the model yet. It enters the table only
    // after its parameters have been accepted, so a failed call leaves no handle behind.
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
        // A name that is not a string reads as empty, is not found and ends in the same error as
        // an unknown name or a parameter that was never set.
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

// Decodes the whole domain, then overlapping strips in both directions, then turned copies if
// nothing was found. Readings of one symbol are merged, each symbol gets the smallest rectangle
// around its scan lines, and a persistent model also gets grades. A call that overruns its timeout
// returns an error, leaves the outputs alone and keeps no results.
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
    // Done after the arguments were checked and before any decoding. Wrong arguments leave the
    // former results readable, while a search that fails later leaves an empty list and not
    // outdated entries.
    model->results.clear();
    model->timeoutOccurred = false;
    if (type->format == ZXing::BarcodeFormat::None)
        return H_ERR_NOT_AVAILABLE;
    Crop crop;
    // White fill makes everything outside the domain look like blank background. An empty domain
    // is a success with empty outputs.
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
    // The decoder takes an 8-bit count while the parameter may go up to 10000; without the clamp
    // 300 would wrap to 44.
    hints.setMinLineCount(static_cast<std::uint8_t>(std::clamp(lines, 1, 255)));

    // found[k] and points[k] describe the same symbol, so the two vectors must grow together.
    std::vector<Found> found;
    std::vector<std::vector<cv::Point2f>> points; // every scan line that read a symbol
    // Takes over the readings of one decode. The matrix maps a turned copy back to the crop and is
    // null for the others; row0 and col0 place a strip within the crop.
    auto add = [&](const ZXing::Results& results, const cv::Mat* back, int row0, int col0) {
        for (const auto& r : results) {
            if (!r.isValid() || !ZXing::BarcodeFormats(type->format).testFlags(r.format()))
                continue;
            // No offset yet: points from a turned copy have to be turned back before they are
            // shifted.
            Found f = toFound(r, 0, 0);
            {
                // The scan direction: from the line's start to its end (turned back when needed).
                double dx = f.cols[1] - f.cols[0], dy = f.rows[1] - f.rows[0];
                // A direction is a difference of two points, so the matrix's translation column
                // cancels out and only its 2 by 2 part is applied. The corners further down need
                // the full matrix.
                if (back) {
                    const double bx = back->at<double>(0, 0) * dx + back->at<double>(0, 1) * dy;
                    const double by = back->at<double>(1, 0) * dx + back->at<double>(1, 1) * dy;
                    dx = bx;
                    dy = by;
                }
                const double n = std::hypot(dx, dy);
                // If both points coincide there is no direction, and the default along the rows
                // stays; dividing would give NaN.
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
                    // The new line's corners widen the symbol, and with it the box that later
                    // readings are compared with. The remaining fields stay those of the first
                    // reading.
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
        // Every strip is read along its length only; the vertical ones are transposed for that, so
        // the decoder's own rotation would just repeat work.
        ZXing::DecodeHints stripHints = hints;
        stripHints.setTryRotate(false);
        // Strips are 48 rows high and start every 24, so they overlap by half. With 100 rows they
        // start at 0, 24, 48 and 72, the last one being 28 rows high; up to 48 rows the whole crop
        // is already one strip.
        if (crop.pixels.rows > strip)
            for (int y = 0; y + step < crop.pixels.rows && !timedOut(start, timeout); y += step) {
                const cv::Rect w(0, y, crop.pixels.cols, std::min(strip, crop.pixels.rows - y));
                add(decode(crop.pixels(w).clone(), stripHints), nullptr, y, 0);
            }
        if (crop.pixels.cols > strip)
            for (int x = 0; x + step < crop.pixels.cols && !timedOut(start, timeout); x += step) {
                const cv::Rect w(x, 0, std::min(strip, crop.pixels.cols - x), crop.pixels.rows);
                cv::Mat t;
                // Transposing turns a vertical strip into a horizontal one, with rows and columns
                // exchanged.
                cv::transpose(crop.pixels(w), t);
                ZXing::Results results = decode(t, stripHints);
                // Exchanges x and y of each corner to undo the transposition, so add sees ordinary
                // strip coordinates and needs just the column offset.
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
            // Turned copies are a last resort: the first reading of any kind makes them
            // unnecessary, so the second angle is tried only if the first found nothing.
            if (!found.empty() || timedOut(start, timeout))
                break;
            const cv::Point2f centre(crop.pixels.cols / 2.0f, crop.pixels.rows / 2.0f);
            const cv::Mat rot = cv::getRotationMatrix2D(centre, angle, 1.0);
            cv::Mat turned;
            // The turned copy keeps the crop's size, and areas the rotation uncovers become white
            // like the fill outside the domain.
            cv::warpAffine(crop.pixels, turned, rot, crop.pixels.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                           cv::Scalar(255));
            cv::Mat back;
            // The rotation matrix leads from the crop to the turned copy; the corners need the
            // opposite way. Both matrices hold doubles, which the at<double> calls in add depend
            // on.
            cv::invertAffineTransform(rot, back);
            add(decode(turned, hints), &back, 0, 0);
        }
    } catch (...) {
        return H_ERR_INTERNAL;
    }
    // Each symbol's quadrilateral: the smallest rectangle around all its scan lines.
    for (std::size_t k = 0; k < found.size(); ++k) {
        // Replaces the first reading's corners, which span little more than one scan line, by a
        // rectangle that covers the symbol as far as it was read.
        const cv::RotatedRect rr = cv::minAreaRect(points[k]);
        cv::Point2f corners[4];
        rr.points(corners);
        for (int i = 0; i < 4; ++i) {
            found[k].rows[i] = corners[i].y;
            found[k].cols[i] = corners[i].x;
        }
    }
    // Has to follow the rectangles, since the scan lines for grading are laid between those
    // corners. The time it takes counts toward the timeout checked next.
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
        // Regions, strings and stored results are filled in the same order, so an index into the
        // outputs is also the candidate number for get_bar_code_result.
        e.region = polygonRegion(f.rows, f.cols, 4);
        regions.elements().push_back(makeElement(std::move(e)));
        strings.append(TupleValue(f.text));
    }
    model->results = found;
    if (symbolRegions) *symbolRegions = std::move(regions);
    if (decodedDataStrings) *decodedDataStrings = strings;
    return H_MSG_TRUE;
}

// The candidate is either the word "all" or an index into the latest results. An index out of
// range and an unknown name are errors, and the output is written only on success.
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
    // These pointers lead into the model's own list and are used up within this call; the next
    // search replaces that list.
    std::vector<const Found*> which;
    if (candidateHandle.type(0) == TupleValue::String) {
        if (candidateHandle.S(0) != "all")
            return H_ERR_WPV;
        // Belongs to the search as a whole, so it is answered only together with "all" and also
        // when nothing was found.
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
            // One symbol without grades fails the whole query. Otherwise each contributes nine
            // numbers in a row, so with "all" the grades of symbol k start at index 9 * k.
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
    // A first pass just for the recognition level: the defaults it selects have to be in place
    // before single parameters overwrite them. So the position of "default_parameters" in the list
    // does not matter, and if it is given twice the last one counts.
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
        // A refused pair ends the call before the model is added to the table, so the half-filled
        // model is simply dropped.
        const Herror err = setDataCodeParam(model.get(), genParamNames[i], genParamValues[i]);
        if (err != H_MSG_TRUE)
            return err;
    }
    *dataCodeHandle = Tuple(dataCodeModels().add(model));
    return H_MSG_TRUE;
}

// Works on single parameters: "default_parameters" is understood at creation and is refused here
// as an unknown name.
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

// Searches in one or both polarities, each time in the whole domain and then in the windows of
// compact structures. What is left after merging and the GS1 filter is measured, may train the
// model, and is returned as closed contours, handles and texts. As for bar codes, a timeout is an
// error without results.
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
    // Zero stands for no limit on the number of results.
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
    // Tests for the prefix: rfind with position 0 can match only at the start of the string.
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
            // "any" lets both passes run; the other two words each skip one.
            if ((inverted && polarity == "dark_on_light") || (!inverted && polarity == "light_on_dark"))
                continue;
            Crop crop;
            if (!cropDomain(*img, &crop, 255))
                break;
            // Light symbols become dark ones, so the decoder and the window search can treat both
            // passes alike.
            if (inverted)
                crop.pixels = 255 - crop.pixels;
            std::vector<Found> here;
            mergeResults(&here, decode(crop.pixels, hints), format, crop.row0, crop.col0, inverted);
            // The decoder looks for a symbol only across the centre lines of its
            // window: try each compact dark structure in its own window as well.
            if (!enough()) {
                for (const cv::Rect& w : candidateWindows(crop.pixels, true)) {
                    // The symbols of this pass are not in found yet, so both lists have to be
                    // added up to compare with the limit.
                    if (timedOut(start, timeout) || (stopAfter > 0 && found.size() + here.size() > stopAfter))
                        break;
                    // A window's corners need two offsets to become image coordinates: the
                    // window's place in the crop and the crop's place in the image.
                    mergeResults(&here, decode(crop.pixels(w).clone(), hints), format, crop.row0 + w.y,
                                 crop.col0 + w.x, inverted);
                }
            }
            // mergeResults compares within one pass only; this compares with the pass before, so
            // that a symbol read in both polarities is listed once, as found in the first.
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
    // The decoder's format covers plain and GS1 symbols alike, so they are told apart only after
    // the search.
    if (gs1) {
        // GS1 symbols carry FNC1 in first position.
        found.erase(std::remove_if(found.begin(), found.end(), [](const Found& f) { return !f.gs1; }),
                    found.end());
    }
    // Comes after the filter, so that no time goes into dropped symbols, and before training,
    // which needs the module sizes.
    for (Found& f : found)
        measureSymbol(*img, &f);
    // Polarity and mirroring are narrowed to those of the first symbol, while the range of module
    // sizes is only ever widened. With nothing found the model keeps its parameters.
    if (train && !found.empty()) {
        model->params["polarity"] = TupleValue(found.front().inverted ? "light_on_dark" : "dark_on_light");
        model->params["mirrored"] = TupleValue(found.front().mirrored ? "yes" : "no");
        long long lo = model->params["module_size_min"].I(), hi = model->params["module_size_max"].I();
        for (const Found& f : found) {
            const double m = std::max(f.moduleWidth, f.moduleHeight);
            // Rounded down here and up for the upper end, so the range encloses the measured
            // sizes. A symbol with modules 3 wide and 4 high turns a range of 6 to 20 into 3 to
            // 20; the lower end drops no further than 1 on account of a symbol.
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
        // Five points for four corners: the index wraps round to repeat the first one, which
        // closes the contour.
        for (int k = 0; k <= 4; ++k) {
            e.rows.push_back(found[i].rows[k % 4]);
            e.cols.push_back(found[i].cols[k % 4]);
        }
        contours.elements().push_back(makeElement(std::move(e)));
        // A handle is just the position in the result list, so it refers to another symbol, or to
        // none, after the next search with this model.
        handles.append(TupleValue(static_cast<long long>(i)));
        strings.append(TupleValue(found[i].text));
    }
    model->results = found;
    if (symbolXLDs) *symbolXLDs = std::move(contours);
    if (resultHandles) *resultHandles = handles;
    if (decodedDataStrings) *decodedDataStrings = strings;
    return H_MSG_TRUE;
}

// The candidate is the word "general" for facts about the search as a whole, or a handle from the
// latest search. Several names may be asked for at once; one bad name fails the call and leaves
// the output as it was.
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
    // Rejects negative handles as well as those beyond the latest list, which an earlier search
    // with more symbols may have handed out.
    if (h < 0 || h >= static_cast<long long>(model->results.size()))
        return H_ERR_WPV;
    const Found& f = model->results[static_cast<std::size_t>(h)];
    for (std::size_t i = 0; i < resultNames.Length(); ++i) {
        const std::string n = resultNames.S(i);
        // Module sizes are rounded to whole pixels for output. The decoding error is a constant 0,
        // as only symbols that were read get into the list.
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
