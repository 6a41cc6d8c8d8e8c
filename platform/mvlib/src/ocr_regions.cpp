/*
 * Moves regions between their run form and byte masks, so that OpenCV can work on them, and groups
 * regions into text lines. A mask covers only the surroundings of its region, so its origin r0, c0
 * must travel with it: toMask sets the pair and fromMask needs the same pair to get back to image
 * coordinates. closeWith is that round trip with a closing in between.
 */
#include "ocr_regions.h"

#include <opencv2/imgproc.hpp>

#include <cstdint>

namespace mv {
namespace ocrregion {

cv::Mat toMask(const Region& reg, int margin, int* r0, int* c0)
{
    int a, b, c, d;
    if (!reg.bbox(&a, &b, &c, &d)) {
        *r0 = *c0 = 0;
        return cv::Mat();
    }
    *r0 = a - margin;
    *c0 = b - margin;
    // Rows 10 to 14 with margin 1 give 7 mask rows and an origin at row 9.
    cv::Mat m(c - a + 1 + 2 * margin, d - b + 1 + 2 * margin, CV_8UC1, cv::Scalar(0));
    for (const Run& run : reg.runs) {
        std::uint8_t* p = m.ptr<std::uint8_t>(run.row - *r0);
        std::fill(p + (run.cb - *c0), p + (run.ce - *c0) + 1, std::uint8_t(1));
    }
    return m;
}

Region fromMask(const cv::Mat& m, int r0, int c0)
{
    Region reg;
    for (int y = 0; y < m.rows; ++y) {
        const std::uint8_t* p = m.ptr<std::uint8_t>(y);
        for (int x = 0; x < m.cols;) {
            if (!p[x]) {
                ++x;
                continue;
            }
            int e = x;
            while (e + 1 < m.cols && p[e + 1])
                ++e;
            reg.runs.push_back({y + r0, x + c0, e + c0});
            x = e + 1;
        }
    }
    return reg;
}

Region unite(const std::vector<Region>& regions)
{
    Region u;
    for (const Region& r : regions)
        u.runs.insert(u.runs.end(), r.runs.begin(), r.runs.end());
    // The joined runs can overlap and be out of order, so they are normalised before anyone
    // intersects them or counts their area.
    u.normalise();
    return u;
}

Region closeWith(const Region& reg, const cv::Mat& kernel, cv::Point anchor)
{
    // Wider than the kernel, so the dilation half of the closing has room to grow; clipped at the
    // mask edge, it would make the erosion eat into the region.
    const int margin = std::max(kernel.rows, kernel.cols) + 1;
    int r0, c0;
    cv::Mat m = toMask(reg, margin, &r0, &c0);
    if (m.empty())
        return reg;
    cv::morphologyEx(m, m, cv::MORPH_CLOSE, kernel, anchor, 1, cv::BORDER_CONSTANT, cv::Scalar(0));
    return fromMask(m, r0, c0);
}

std::vector<std::vector<std::size_t>> textLines(const std::vector<Region>& regions)
{
    std::vector<std::size_t> order(regions.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::vector<Box> boxes;
    for (const Region& r : regions)
        boxes.push_back(boxOf(r));
    // Taking the regions by their top edge also creates the lines from top to bottom.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return boxes[a].r0 < boxes[b].r0; });
    std::vector<std::vector<std::size_t>> lines;
    std::vector<Box> lineBox;
    for (std::size_t i : order) {
        bool placed = false;
        for (std::size_t l = 0; l < lines.size() && !placed; ++l) {
            const int overlap = std::min(lineBox[l].r1, boxes[i].r1) - std::max(lineBox[l].r0, boxes[i].r0) + 1;
            // A region joins the first line that shares at least half the smaller height. A line
            // on rows 10 to 29 and a comma on rows 26 to 33 share 4 rows, and 4 * 2 reaches the
            // comma's height of 8, so it joins and the line now ends at row 33. The test for a
            // positive overlap keeps boxes of zero height out.
            if (overlap > 0 && overlap * 2 >= std::min(lineBox[l].height(), boxes[i].height())) {
                lines[l].push_back(i);
                lineBox[l].r0 = std::min(lineBox[l].r0, boxes[i].r0);
                lineBox[l].r1 = std::max(lineBox[l].r1, boxes[i].r1);
                placed = true;
            }
        }
        if (!placed) {
            lines.push_back({i});
            lineBox.push_back(boxes[i]);
        }
    }
    for (auto& line : lines)
        std::sort(line.begin(), line.end(), [&](std::size_t a, std::size_t b) { return boxes[a].c0 < boxes[b].c0; });
    return lines;
}

} // namespace ocrregion
} // namespace mv
