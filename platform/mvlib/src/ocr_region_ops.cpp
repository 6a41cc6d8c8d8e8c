// Region operators of the text reading: system values, closings, connected
// components, partitioning, set operations, selection, points and sorting.

#include "mvlib/ocr.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ocr_regions.h"
#include "ocr_segmentation.h"

namespace mv {

using namespace ocrregion;

namespace {

// Guards the table behind systemValues(). That function returns a reference, so the lock must be
// held until the entry has been copied or written.
std::mutex g_systemMutex;
std::map<std::string, TupleValue>& systemValues()
{
    static std::map<std::string, TupleValue> values{
        {"max_connection", TupleValue(0)}, {"width", TupleValue(512)}, {"height", TupleValue(512)}};
    return values;
}

} // namespace

// --- system ---------------------------------------------------------------------------------------

Herror get_system(const Tuple& query, Tuple* information)
{
    if (!information)
        return H_ERR_NULL_OUT;
    if (query.Length() != 1 || query.type(0) != TupleValue::String)
        return H_ERR_WPT;
    std::lock_guard<std::mutex> lock(g_systemMutex);
    auto it = systemValues().find(query.S(0));
    if (it == systemValues().end())
        return H_ERR_WPV;
    *information = Tuple{it->second};
    return H_MSG_TRUE;
}

// Changes existing entries only: a name that is not in the initial table is an error and is never
// added.
Herror set_system(const Tuple& name, const Tuple& value)
{
    if (name.Length() != 1 || name.type(0) != TupleValue::String || !oneNumber(value))
        return H_ERR_WPT;
    std::lock_guard<std::mutex> lock(g_systemMutex);
    auto it = systemValues().find(name.S(0));
    if (it == systemValues().end())
        return H_ERR_WPV;
    // Stored through I(0), so the entry stays an integer whatever kind of number was passed.
    it->second = TupleValue(value.I(0));
    return H_MSG_TRUE;
}

// --- regions -----------------------------------------------------------------------------------------

Herror closing_rectangle1(const Object& region, Object* regionClosing, const Tuple& width, const Tuple& height)
{
    if (!regionClosing)
        return H_ERR_NULL_OUT;
    if (!oneNumber(width) || !oneNumber(height))
        return H_ERR_WPT;
    const long long w = width.I(0), h = height.I(0);
    // Checked while still long long, so the casts to int below cannot lose digits and the kernel
    // stays small.
    if (w < 1 || h < 1 || w > 511 || h > 511)
        return H_ERR_WPV;
    // Each region is closed on its own, so gaps between two different regions stay open and the
    // output matches the input by position.
    std::vector<Region> in, out;
    if (!regionsOf(region, &in))
        return H_ERR_WRONG_OBJ;
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(int(w), int(h)));
    for (const Region& r : in)
        out.push_back(closeWith(r, kernel, cv::Point(-1, -1)));
    *regionClosing = regionsObject(out);
    return H_MSG_TRUE;
}

// Closes each region with the shape of another region instead of a rectangle. The structuring
// object must hold exactly one region, and that region must not be empty.
Herror closing(const Object& region, const Object& structElement, Object* regionClosing)
{
    if (!regionClosing)
        return H_ERR_NULL_OUT;
    std::vector<Region> in, se, out;
    if (!regionsOf(region, &in) || !regionsOf(structElement, &se) || se.size() != 1)
        return H_ERR_WRONG_OBJ;
    int r0, c0;
    // Margin 0 makes the kernel exactly the bounding box of the structuring region, so the size
    // limit below applies to the shape itself.
    const cv::Mat kernel = toMask(se[0], 0, &r0, &c0);
    if (kernel.empty())
        return H_ERR_EMPTY_OBJ;
    if (kernel.rows > 511 || kernel.cols > 511)
        return H_ERR_WPV;
    double cr, cc;
    se[0].centre(&cr, &cc);
    // The anchor is the rounded centre, moved from image coordinates into the kernel. cv::Point
    // takes x first, hence the column before the row. An element on rows 10 to 14 with its centre
    // at row 12 gets anchor row 12 - 10 = 2.
    const cv::Point anchor(static_cast<int>(std::lround(cc)) - c0, static_cast<int>(std::lround(cr)) - r0);
    for (const Region& r : in)
        out.push_back(closeWith(r, kernel, anchor));
    *regionClosing = regionsObject(out);
    return H_MSG_TRUE;
}

// Splits each input region separately, so parts of two different input regions are never merged,
// even where they touch. An empty region adds nothing to the output.
Herror connection(const Object& region, Object* connectedRegions)
{
    if (!connectedRegions)
        return H_ERR_NULL_OUT;
    std::vector<Region> in, out;
    if (!regionsOf(region, &in))
        return H_ERR_WRONG_OBJ;
    for (const Region& r : in) {
        int r0, c0;
        const cv::Mat m = toMask(r, 1, &r0, &c0);
        if (m.empty())
            continue;
        cv::Mat labels;
        // With 8 neighbours, pixels that touch only at a corner belong to the same component.
        // Label 0 is the ground and is included in n, so there are n - 1 parts and label l goes to
        // parts[l - 1].
        const int n = cv::connectedComponents(m, labels, 8, CV_32S);
        std::vector<Region> parts(static_cast<std::size_t>(std::max(n - 1, 0)));
        for (int y = 0; y < labels.rows; ++y) {
            const int* p = labels.ptr<int>(y);
            for (int x = 0; x < labels.cols;) {
                const int l = p[x];
                if (!l) {
                    ++x;
                    continue;
                }
                // Collects the longest stretch of one label as a single run. Scanning row by row
                // and left to right leaves the runs of every part in that same order. Adding r0
                // and c0 takes them back to image coordinates.
                int e = x;
                while (e + 1 < labels.cols && p[e + 1] == l)
                    ++e;
                parts[static_cast<std::size_t>(l - 1)].runs.push_back({y + r0, x + c0, e + c0});
                x = e + 1;
            }
        }
        // connectedComponents numbers in raster order of the first pixel.
        out.insert(out.end(), parts.begin(), parts.end());
    }
    *connectedRegions = regionsObject(out);
    return H_MSG_TRUE;
}

// Cuts wide regions into pieces of about the given distance, moving each cut to a nearby column
// with little ink. A region 100 wide with distance 30 gives lround(3.33) = 3 parts and a step of
// 33.3, so the ideal cuts lie 33 and 67 columns from its left edge.
Herror partition_dynamic(const Object& region, Object* partitioned, const Tuple& distance, const Tuple& percent)
{
    if (!partitioned)
        return H_ERR_NULL_OUT;
    if (!oneNumber(distance) || !oneNumber(percent))
        return H_ERR_WPT;
    const double dist = distance.D(0), pct = percent.D(0);
    if (dist < 1 || pct < 0 || pct > 100)
        return H_ERR_WPV;
    std::vector<Region> in, out;
    if (!regionsOf(region, &in))
        return H_ERR_WRONG_OBJ;
    for (const Region& r : in) {
        const Box b = boxOf(r);
        const int parts = static_cast<int>(std::lround(b.width() / dist));
        // Regions up to one and a half distances wide are passed on whole.
        if (b.width() <= dist * 1.5 || parts < 2) {
            out.push_back(r);
            continue;
        }
        // Ink pixels per column, indexed from the left edge of the box; a low count marks a thin
        // joint where a cut does least harm.
        std::vector<int> counts(static_cast<std::size_t>(b.width()), 0);
        for (const Run& run : r.runs)
            for (int c = run.cb; c <= run.ce; ++c)
                ++counts[static_cast<std::size_t>(c - b.c0)];
        std::vector<int> cuts{b.c0};
        const double step = static_cast<double>(b.width()) / parts;
        // Columns a cut may move to either side. With percent 20 and distance 30 this is 0.2 * 30
        // / 2 = 3; with percent 0 the cuts stay at their ideal places.
        const int window = std::max(0, static_cast<int>(pct / 100.0 * dist / 2.0));
        for (int k = 1; k < parts; ++k) {
            const int ideal = b.c0 + static_cast<int>(std::lround(k * step));
            int best = ideal;
            // The search starts behind the previous cut so that it cannot go back over it. The
            // comparison is strict, so the ideal column is kept unless another has less ink, and
            // among equally thin columns the leftmost wins.
            for (int c = std::max(cuts.back() + 1, ideal - window); c <= std::min(b.c1, ideal + window); ++c)
                if (counts[static_cast<std::size_t>(c - b.c0)] < counts[static_cast<std::size_t>(best - b.c0)])
                    best = c;
            cuts.push_back(best);
        }
        // Each piece ends one column before the next cut, so this closing entry has to lie one
        // past the right edge or the last column would be lost.
        cuts.push_back(b.c1 + 1);
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            Region piece;
            for (const Run& run : r.runs) {
                // Clips the run to the piece; the cut column itself goes to the piece on its
                // right.
                const int cb = std::max(run.cb, cuts[k]), ce = std::min(run.ce, cuts[k + 1] - 1);
                if (cb <= ce)
                    piece.runs.push_back({run.row, cb, ce});
            }
            // A stretch without ink yields no region, so there can be fewer pieces than parts.
            if (!piece.runs.empty())
                out.push_back(piece);
        }
    }
    *partitioned = regionsObject(out);
    return H_MSG_TRUE;
}

// Intersects each region of the first object with the union of the second. Empty results are kept,
// so the output has as many regions as region1 and in the same order.
Herror intersection(const Object& region1, const Object& region2, Object* regionIntersection)
{
    if (!regionIntersection)
        return H_ERR_NULL_OUT;
    std::vector<Region> a, b, out;
    if (!regionsOf(region1, &a) || !regionsOf(region2, &b))
        return H_ERR_WRONG_OBJ;
    const Region u = unite(b);
    for (const Region& r : a)
        out.push_back(r.intersect(u));
    *regionIntersection = regionsObject(out);
    return H_MSG_TRUE;
}

// The output holds exactly one region, even for an object without regions, where that region is
// empty.
Herror union1(const Object& region, Object* regionUnion)
{
    if (!regionUnion)
        return H_ERR_NULL_OUT;
    std::vector<Region> in;
    if (!regionsOf(region, &in))
        return H_ERR_WRONG_OBJ;
    *regionUnion = regionsObject({unite(in)});
    return H_MSG_TRUE;
}

Herror select_text_regions(const Object& regions, Object* selected)
{
    if (!selected)
        return H_ERR_NULL_OUT;
    std::vector<Region> in;
    if (!regionsOf(regions, &in))
        return H_ERR_WRONG_OBJ;
    // With a bridge of 1, a single blank row is enough to end a stroke when isModuleGrid counts
    // the strokes in a column.
    ocrseg::dropCodes(&in, 1);
    ocrseg::dropCodeBars(&in);
    *selected = regionsObject(in);
    return H_MSG_TRUE;
}

Herror select_shape(const Object& regions, Object* selected, const Tuple& features, const Tuple& operation,
                    const Tuple& min, const Tuple& max)
{
    if (!selected)
        return H_ERR_NULL_OUT;
    if (features.Length() == 0 || min.Length() != features.Length() || max.Length() != features.Length() ||
        !min.allNumbers() || !max.allNumbers() || operation.Length() != 1)
        return H_ERR_WPC;
    const bool all = operation.S(0) == "and";
    if (!all && operation.S(0) != "or")
        return H_ERR_WPV;
    std::vector<Region> in, out;
    if (!regionsOf(regions, &in))
        return H_ERR_WRONG_OBJ;
    // Names are checked before the regions are looked at, so an unknown one fails even for an
    // empty object. The selection below relies on this, since it takes any name it does not test
    // for as "column".
    for (std::size_t f = 0; f < features.Length(); ++f) {
        const std::string n = features.S(f);
        if (n != "area" && n != "height" && n != "width" && n != "row" && n != "column")
            return H_ERR_WPV;
    }
    for (const Region& r : in) {
        const Box b = boxOf(r);
        double row = 0, col = 0;
        r.centre(&row, &col);
        // Starts at the neutral value: true for "and", where one miss drops the region, and false
        // for "or", where one hit keeps it.
        bool keep = all;
        for (std::size_t f = 0; f < features.Length(); ++f) {
            const std::string n = features.S(f);
            const double v = n == "area" ? static_cast<double>(r.area()) : n == "height" ? b.height()
                             : n == "width" ? b.width() : n == "row" ? row : col;
            // Both limits are inclusive. An empty region is never in range, so it is dropped in
            // either mode, even with limits that include 0.
            const bool in_range = !r.runs.empty() && v >= min.D(f) && v <= max.D(f);
            keep = all ? (keep && in_range) : (keep || in_range);
        }
        if (keep)
            out.push_back(r);
    }
    *selected = regionsObject(out);
    return H_MSG_TRUE;
}

Herror select_shape_proto(const Object& regions, const Object& pattern, Object* selected, const Tuple& feature,
                          const Tuple& min, const Tuple& max)
{
    if (!selected)
        return H_ERR_NULL_OUT;
    if (feature.Length() != 1 || feature.S(0) != "overlaps_abs")
        return H_ERR_WPV;
    if (!oneNumber(min) || !oneNumber(max))
        return H_ERR_WPT;
    std::vector<Region> in, proto, out;
    if (!regionsOf(regions, &in) || !regionsOf(pattern, &proto))
        return H_ERR_WRONG_OBJ;
    // Uniting the pattern first counts a pixel once even where pattern regions overlap. A region
    // sharing 12 pixels passes limits of 10 and 20, and a minimum of 0 also lets through regions
    // that do not touch the pattern.
    const Region p = unite(proto);
    for (const Region& r : in) {
        const double shared = static_cast<double>(r.intersect(p).area());
        if (shared >= min.D(0) && shared <= max.D(0))
            out.push_back(r);
    }
    *selected = regionsObject(out);
    return H_MSG_TRUE;
}

Herror get_region_points(const Object& region, Tuple* rows, Tuple* columns)
{
    std::vector<Region> in;
    if (!regionsOf(region, &in) || in.size() != 1)
        return H_ERR_WRONG_OBJ;
    Tuple R, C;
    // The two tuples are filled in step, so equal indices belong to one pixel. A run on row 5 from
    // column 3 to 5 adds rows 5, 5, 5 and columns 3, 4, 5. An empty region gives empty tuples.
    for (const Run& run : in[0].runs)
        for (int c = run.cb; c <= run.ce; ++c) {
            R.append(TupleValue(run.row));
            C.append(TupleValue(c));
        }
    if (rows) *rows = R;
    if (columns) *columns = C;
    return H_MSG_TRUE;
}

Herror get_region_contour(const Object& region, Tuple* rows, Tuple* columns)
{
    std::vector<Region> in;
    if (!regionsOf(region, &in) || in.size() != 1)
        return H_ERR_WRONG_OBJ;
    int r0, c0;
    // The margin of 1 gives each region pixel four neighbours inside the mask, so the loops can
    // skip the outer frame without missing a pixel.
    const cv::Mat m = toMask(in[0], 1, &r0, &c0);
    Tuple R, C;
    // A pixel is on the contour when the ground lies directly above, below, left or right of it; a
    // diagonal gap does not count. A full 3 x 3 square gives 8 points, all but its middle. Points
    // come in raster order, not along the outline, and the rims of holes are included.
    for (int y = 1; y + 1 < m.rows; ++y)
        for (int x = 1; x + 1 < m.cols; ++x)
            if (m.at<std::uint8_t>(y, x) && (!m.at<std::uint8_t>(y - 1, x) || !m.at<std::uint8_t>(y + 1, x) ||
                                             !m.at<std::uint8_t>(y, x - 1) || !m.at<std::uint8_t>(y, x + 1))) {
                R.append(TupleValue(y + r0));
                C.append(TupleValue(x + c0));
            }
    if (rows) *rows = R;
    if (columns) *columns = C;
    return H_MSG_TRUE;
}

Herror sort_region(const Object& regions, Object* sorted, const Tuple& sortMode, const Tuple& order,
                   const Tuple& rowOrCol)
{
    if (!sorted)
        return H_ERR_NULL_OUT;
    if (sortMode.Length() != 1 || order.Length() != 1 || rowOrCol.Length() != 1)
        return H_ERR_WPC;
    std::vector<Region> in;
    if (!regionsOf(regions, &in))
        return H_ERR_WRONG_OBJ;
    std::vector<std::size_t> idx;
    // Reading order: the lines from textLines joined one after another. rowOrCol has no effect in
    // this mode, though it must still hold one value.
    if (sortMode.S(0) == "character") {
        for (const auto& line : textLines(in))
            idx.insert(idx.end(), line.begin(), line.end());
    } else if (sortMode.S(0) == "first_point") {
        for (std::size_t i = 0; i < in.size(); ++i)
            idx.push_back(i);
        std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) {
            // The first run stands for the region's first point, which relies on the runs being
            // ordered by row and column.
            const Run* ra = in[a].runs.empty() ? nullptr : &in[a].runs.front();
            const Run* rb = in[b].runs.empty() ? nullptr : &in[b].runs.front();
            // Empty regions sort before all others and count as equal among themselves, which
            // keeps the ordering consistent for stable_sort.
            if (!ra || !rb)
                return rb != nullptr && ra == nullptr;
            // The other coordinate breaks ties. Any value but "column" sorts by row.
            return rowOrCol.S(0) == "column" ? (ra->cb < rb->cb || (ra->cb == rb->cb && ra->row < rb->row))
                                             : (ra->row < rb->row || (ra->row == rb->row && ra->cb < rb->cb));
        });
    } else {
        return H_ERR_WPV;
    }
    // Reverses the whole sequence, ties and empty regions included; in "character" mode the last
    // line then comes first and is read from right to left. Any value but "false" keeps the
    // ascending order.
    if (order.S(0) == "false")
        std::reverse(idx.begin(), idx.end());
    std::vector<Region> out;
    for (std::size_t i : idx)
        out.push_back(in[i]);
    *sorted = regionsObject(out);
    return H_MSG_TRUE;
}

} // namespace mv
