#include "ocr_shapes.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "ocr_regions.h"

namespace mv {
namespace ocrshape {

bool isModuleGrid(const Region& piece, int bridge)
{
    // Share of the columns crossing four strokes or more: printed text of
    // every standard family stays at or below a tenth, two-dimensional
    // codes from the smallest Data Matrix up reach a fifth and more.
    constexpr double kBusyShare = 0.2;
    constexpr int kStrokes = 4;
    int r0 = 0, c0 = 0, r1 = -1, c1 = -1;
    if (!piece.bbox(&r0, &c0, &r1, &c1) || r1 - r0 + 1 < 2 * kStrokes - 1)
        return false;
    // Codes are no narrower than their rectangular Data Matrix forms (8 x 18
    // modules); a thin stroke (1, I, l) that wavers crosses itself in a column or two.
    const int width = c1 - c0 + 1;
    if (width < 0.4 * (r1 - r0 + 1))
        return false;
    // Per column the strokes crossed and the row of the last ink seen.
    std::vector<int> strokes(static_cast<std::size_t>(width), 0);
    std::vector<int> lastInk(static_cast<std::size_t>(width), r0 - bridge - 1);
    for (const Run& run : piece.runs)
        for (int c = run.cb; c <= run.ce; ++c) {
            int& last = lastInk[static_cast<std::size_t>(c - c0)];
            if (run.row - last - 1 >= bridge)
                ++strokes[static_cast<std::size_t>(c - c0)];
            last = run.row;
        }
    const auto busy = std::count_if(strokes.begin(), strokes.end(), [](int n) { return n >= kStrokes; });
    return busy >= 3 && static_cast<double>(busy) >= kBusyShare * width;
}

std::vector<bool> codeBars(const std::vector<Region>& pieces)
{
    // A character narrower than a quarter of its height (I, 1, l, !) occurs
    // in text among wider ones, never as a long run of equal strokes spanning
    // exactly the same rows.
    constexpr double kNarrow = 0.25;
    constexpr int kMinBars = 6;
    std::vector<std::array<int, 4>> boxes; // top, bottom, width, height
    for (const Region& r : pieces) {
        int r0 = 0, c0 = 0, r1 = -1, c1 = -1;
        r.bbox(&r0, &c0, &r1, &c1);
        boxes.push_back({r0, r1, c1 - c0 + 1, r1 - r0 + 1});
    }
    auto narrow = [&](std::size_t i) { return boxes[i][3] > 0 && boxes[i][2] < kNarrow * boxes[i][3]; };
    std::vector<bool> bar(pieces.size(), false);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!narrow(i) || boxes[i][3] < 8)
            continue;
        const double tol = std::max(1.0, 0.1 * boxes[i][3]);
        int same = 0, row = 0;
        for (std::size_t j = 0; j < boxes.size(); ++j) {
            const double centre = (boxes[j][0] + boxes[j][1]) / 2.0;
            if (centre < boxes[i][0] || centre > boxes[i][1] || boxes[j][3] < 0.5 * boxes[i][3])
                continue;
            ++row;
            if (narrow(j) && std::abs(boxes[j][0] - boxes[i][0]) <= tol && std::abs(boxes[j][1] - boxes[i][1]) <= tol)
                ++same;
        }
        bar[i] = same >= kMinBars && 3 * same >= 2 * row;
    }
    return bar;
}

double thickness(const Region& piece)
{
    int r0 = 0, c0 = 0;
    const cv::Mat mask = ocrregion::toMask(piece, 1, &r0, &c0);
    if (mask.empty())
        return 0;
    cv::Mat distance;
    cv::distanceTransform(mask, distance, cv::DIST_L2, cv::DIST_MASK_PRECISE);
    double inner = 0;
    cv::minMaxLoc(distance, nullptr, &inner);
    // A stroke n pixels wide leaves its middle n / 2 + 1/2 from the ground.
    return std::max(0.0, 2 * inner - 1);
}

} // namespace ocrshape
} // namespace mv
