// Glyph features of character regions and the reference of their text line.

#include "ocr_classifier.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ocr_regions.h"

namespace mv {
namespace ocrclass {

// Turns character regions into feature vectors: a small grey grid, followed by shape values and,
// in the newer layout, size and position relative to the text line. lineReferences groups
// characters into lines and lineReference fits each line's height, width and centre, which
// glyphFeatures then uses. featuresOf picks the layout a classifier expects, so stored and newly
// read vectors stay comparable. The training functions at the end use the same newer layout.
bool glyphFeaturesV1(const Region& reg, const Element& img, std::vector<float>* out)
{
    int r0, c0, r1, c1;
    if (!reg.bbox(&r0, &c0, &r1, &c1))
        return false;
    // Grey values are 0 to 255, so -1 can mark pixels that no run covers.
    cv::Mat box(r1 - r0 + 1, c1 - c0 + 1, CV_32F, cv::Scalar(-1));
    float lo = 255, hi = 0;
    for (const Run& run : reg.runs) {
        if (run.row < 0 || run.row >= img.height)
            continue;
        // Runs may reach beyond the image; clipping keeps the read inside its data.
        for (int c = std::max(run.cb, 0); c <= std::min(run.ce, img.width - 1); ++c) {
            const float v = img.data[static_cast<std::size_t>(run.row) * img.width + c];
            box.at<float>(run.row - r0, c - c0) = v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    // Uncovered pixels take the brightest ink value, which the stretch below turns into 1.
    for (int y = 0; y < box.rows; ++y)
        for (int x = 0; x < box.cols; ++x)
            if (box.at<float>(y, x) < 0)
                box.at<float>(y, x) = hi;
    // At least 1, so a glyph of uniform grey does not divide by zero. With lo 50 and hi 200, grey
    // 125 becomes 0.5.
    const float range = std::max(hi - lo, 1.0f);
    box = (box - lo) / range;
    cv::Mat small;
    cv::resize(box, small, cv::Size(kV1Cols, kV1Rows), 0, 0, cv::INTER_AREA);
    out->assign(small.begin<float>(), small.end<float>());
    // Stretching to a fixed grid loses the proportions, so they are added as a logarithm: a square
    // box gives 0, double width about 0.35 and double height about -0.35.
    out->push_back(0.5f * std::log(static_cast<float>(box.cols) / static_cast<float>(box.rows)));
    return true;
}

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
    // The glyph's height sets the box unless the glyph is too wide for it. At a grid aspect of
    // 0.75, a 40 high, 20 wide glyph gets a 40 x 30 box with 5 columns of margin on the left; at
    // width 60 the box becomes 80 x 60.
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
    // The start values 255 and 0 are still crossed only if no pixel of the region lies inside the
    // image.
    if (lo > hi)
        return false;
    const float range = std::max(hi - lo, 1.0f);
    for (int y = 0; y < box.rows; ++y) {
        float* p = box.ptr<float>(y);
        // Ground is set to 1 directly instead of to the brightest ink, so a glyph of uniform grey
        // still shows, as 0 on 1.
        for (int x = 0; x < box.cols; ++x)
            p[x] = p[x] < 0 ? 1.0f : (p[x] - lo) / range;
    }
    cv::Mat small;
    cv::resize(box, small, cv::Size(ocrtrain::kGridCols, ocrtrain::kGridRows), 0, 0, cv::INTER_AREA);
    out->assign(small.begin<float>(), small.end<float>());
    // Uses the glyph's own width and height, since the padded box always has about the grid's
    // proportions.
    out->push_back(0.5f * static_cast<float>(std::log(static_cast<double>(w) / h)));
    if (refHeight > 0) {
        // A glyph 30 high on a line of height 20 gives 1.5. The offset is positive below the
        // line's centre: 5 rows lower gives 0.25. The clamps limit outliers.
        out->push_back(static_cast<float>(std::clamp(h / refHeight, 0.0, 3.0)));
        out->push_back(static_cast<float>(std::clamp(((r0 + r1) / 2.0 - refCentre) / refHeight, -2.0, 2.0)));
    } else {
        // Without a reference the glyph counts as exactly line-high and centred. Both branches add
        // two values, so the vector's length does not depend on the reference.
        out->push_back(1.0f);
        out->push_back(0.0f);
    }
    out->push_back(refWidth > 0 ? static_cast<float>(0.5 * std::log(std::clamp(w / refWidth, 0.05, 20.0))) : 0.0f);
    return true;
}

namespace {

// The reference of one text line (the characters `line` indexes) into `refs`.
void lineReference(const std::vector<Region>& chars, const std::vector<std::size_t>& line, std::vector<LineRef>* refs)
{
    std::vector<std::array<double, 4>> boxes; // height, centre row, centre column, width
    int tallest = 0;
    for (std::size_t k : line) {
        // If bbox leaves these values alone, the height is 0 and the region is ignored below. It
        // still gets an entry, because boxes[i] must correspond to line[i].
        int r0 = 0, c0 = 0, r1 = -1, c1 = -1;
        chars[k].bbox(&r0, &c0, &r1, &c1);
        boxes.push_back({static_cast<double>(r1 - r0 + 1), (r0 + r1) / 2.0, (c0 + c1) / 2.0, static_cast<double>(c1 - c0 + 1)});
        tallest = std::max(tallest, r1 - r0 + 1);
    }
    std::vector<double> heights, rows, widths;
    std::vector<std::size_t> tall;
    // Only characters of at least 0.7 of the tallest height shape the reference, so dots and
    // commas do not pull it down. With a tallest of 40 the limit is 28.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i][0] > 0 && boxes[i][0] >= 0.7 * tallest) {
            heights.push_back(boxes[i][0]);
            rows.push_back(boxes[i][1]);
            widths.push_back(boxes[i][3]);
            tall.push_back(i);
        }
    // Leaves the line's references at 0, for which glyphFeatures uses its neutral values.
    if (heights.empty())
        return;
    // nth_element reorders each vector on its own, so heights, rows and widths no longer
    // correspond by index afterwards. The fit below therefore reads `boxes` through `tall`. For an
    // even count this takes the upper of the two middle values.
    std::nth_element(widths.begin(), widths.begin() + static_cast<long>(widths.size() / 2), widths.end());
    const double width = widths[widths.size() / 2];
    std::nth_element(heights.begin(), heights.begin() + static_cast<long>(heights.size() / 2), heights.end());
    std::nth_element(rows.begin(), rows.begin() + static_cast<long>(rows.size() / 2), rows.end());
    const double height = heights[heights.size() / 2];
    double centre = rows[rows.size() / 2], slope = 0, meanCol = 0;
    // With fewer than three tall characters the line counts as level and its centre is the median
    // row.
    if (tall.size() >= 3) {
        double mr = 0, mc = 0, scc = 0, src = 0;
        for (std::size_t i : tall) {
            mr += boxes[i][1];
            mc += boxes[i][2];
        }
        mr /= tall.size();
        mc /= tall.size();
        for (std::size_t i : tall) {
            // Sums for a least-squares fit of centre row against column. scc is 0 when all centres
            // share one column, and then no slope is computed.
            scc += (boxes[i][2] - mc) * (boxes[i][2] - mc);
            src += (boxes[i][2] - mc) * (boxes[i][1] - mr);
        }
        // Slight turns only: a steeper fit comes from characters of unequal height.
        if (scc > 0 && std::fabs(src / scc) < 0.1) {
            slope = src / scc;
            // The fitted line passes through the mean point, so the mean row must replace the
            // median together with the slope.
            centre = mr;
            meanCol = mc;
        }
    }
    // Small characters receive the reference too. At a slope of 0.02, one 100 columns right of the
    // mean gets a centre 2 rows lower.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        (*refs)[line[i]] = {height, centre + slope * (boxes[i][2] - meanCol), width};
}

} // namespace

std::vector<LineRef> lineReferences(const std::vector<Region>& chars)
{
    std::vector<LineRef> refs(chars.size());
    // Each line its own: the characters of a line below are no taller or lower
    // than they are because another line stands above them.
    for (const std::vector<std::size_t>& line : ocrregion::textLines(chars))
        lineReference(chars, line, &refs);
    return refs;
}

bool featuresOf(const Classifier& c, const Region& r, const Element& img, double refHeight, double refCentre,
                double refWidth, std::vector<float>* f)
{
    // Tested before the kind, because version 1 classifiers of both kinds store the stretched
    // glyph layout.
    if (c.version == 1)
        return glyphFeaturesV1(r, img, f);
    // k-NN classifies one character at a time: it learns and reads without the line.
    if (c.kind == 2)
        return glyphFeatures(r, img, 0, 0, 0, f);
    return glyphFeatures(r, img, refHeight, refCentre, refWidth, f);
}

} // namespace ocrclass

// --- training support -----------------------------------------------------------------------------------

namespace ocrtrain {

using namespace ocrregion;
using namespace ocrclass;

// Accepts exactly one region. The caller supplies the line reference, and zeros select the neutral
// values.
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
    // Same references as rankCharacters computes, so an MLP trained on these vectors sees matching
    // ones when it reads words.
    const std::vector<ocrclass::LineRef> refs = ocrclass::lineReferences(chars);
    features->clear();
    for (std::size_t i = 0; i < chars.size(); ++i) {
        std::vector<float> f;
        // One character without features fails the whole word, so the vectors cannot slip against
        // the characters. `features` then still holds those computed before it.
        if (!glyphFeatures(chars[i], *img, refs[i].height, refs[i].centre, refs[i].width, &f))
            return false;
        features->push_back(std::move(f));
    }
    return true;
}

} // namespace ocrtrain

} // namespace mv
