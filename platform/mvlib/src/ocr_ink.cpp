// The ink of the text model's segmentation and the components of dot print.

#include "ocr_segmentation.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "mvlib/ocr.h"
#include "ocr_regions.h"

namespace mv {
namespace ocrseg {

using namespace ocrregion;

namespace {

// The closing that joins the dots of one dot-print character but not those of
// neighbouring ones: a little over the gap between neighbouring dots (their
// pitch less their size), measured on the ink, as printed sizes vary.
int dotGap(const Region& ink, double charH)
{
    const int fallback = std::max(3, static_cast<int>(std::lround(charH / 7.0)) | 1);
    Object parts;
    std::vector<Region> dots;
    if (connection(regionsObject({ink}), &parts) != H_MSG_TRUE || !regionsOf(parts, &dots) || dots.size() < 8 ||
        dots.size() > 4000)
        return fallback;
    // Single dots: the small components (heavy print runs some dots together).
    std::vector<double> all;
    for (const Region& d : dots)
        all.push_back(std::max(boxOf(d).width(), boxOf(d).height()));
    std::vector<double> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    const double single = 1.5 * sorted[sorted.size() / 4];
    std::vector<std::array<double, 2>> centres;
    std::vector<double> sizes;
    for (std::size_t i = 0; i < dots.size(); ++i) {
        if (all[i] > single)
            continue;
        const Box b = boxOf(dots[i]);
        centres.push_back({(b.r0 + b.r1) / 2.0, (b.c0 + b.c1) / 2.0});
        sizes.push_back(all[i]);
    }
    if (centres.size() < 8)
        return fallback;
    std::vector<double> nearest;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        double best = 1e18;
        for (std::size_t j = 0; j < centres.size(); ++j)
            if (i != j)
                best = std::min(best, std::hypot(centres[i][0] - centres[j][0], centres[i][1] - centres[j][1]));
        nearest.push_back(best);
    }
    std::nth_element(nearest.begin(), nearest.begin() + static_cast<long>(nearest.size() / 2), nearest.end());
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<long>(sizes.size() / 2), sizes.end());
    const double pitch = nearest[nearest.size() / 2], size = sizes[sizes.size() / 2];
    // Dots larger than their pitch have run together into strokes: the least join.
    if (size > pitch)
        return 3;
    if (pitch > 0.5 * charH * 2.5)
        return fallback;
    // Diagonal neighbours (strokes of / 4 7 X) lie a pitch times the root of two apart.
    return std::max(3, static_cast<int>(std::lround(std::max(0.0, pitch * std::sqrt(2.0) - size) * 1.2)) + 1) | 1;
}

// A join across characters (much wider than high, or than the usual blob of
// about a character's height: dot-print characters share one width) is closed
// again over smaller gaps, down to its bare dots, until the widths agree; the
// pieces of one character join again further on. Each piece carries the gap
// that joined it.
void splitWideJoins(std::vector<std::pair<Region, int>>* pieces, double charH)
{
    for (bool split = true; split;) {
        split = false;
        std::vector<int> widths;
        for (const auto& p : *pieces)
            if (boxOf(p.first).height() >= 0.3 * charH)
                widths.push_back(boxOf(p.first).width());
        std::nth_element(widths.begin(), widths.begin() + static_cast<long>(widths.size() / 2), widths.end());
        const double usual = widths.size() >= 3 ? widths[widths.size() / 2] : 1e9;
        std::vector<std::pair<Region, int>> next;
        for (auto& p : *pieces) {
            const Box bb = boxOf(p.first);
            const bool wide =
                (bb.width() > 1.3 * bb.height() || bb.width() > 1.4 * usual) && bb.height() >= 0.3 * charH;
            Object apart;
            std::vector<Region> parts2;
            if (!wide || p.second < 3) {
                next.push_back(std::move(p));
                continue;
            }
            const int smaller = p.second - 2;
            const Region closed =
                smaller >= 3 ? closeWith(p.first, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(smaller, smaller)),
                                         cv::Point(-1, -1))
                             : p.first;
            if (connection(regionsObject({closed}), &apart) != H_MSG_TRUE || !regionsOf(apart, &parts2)) {
                next.emplace_back(std::move(p.first), 0);
                continue;
            }
            for (const Region& r : parts2)
                next.emplace_back(smaller >= 3 ? r.intersect(p.first) : r, smaller);
            split = true;
        }
        pieces->swap(next);
    }
}

} // namespace

Region inkOf(const Element& img, bool dark, double charH)
{
    int r0, c0, r1, c1;
    if (!img.region.bbox(&r0, &c0, &r1, &c1))
        return Region();
    r0 = std::max(r0, 0);
    c0 = std::max(c0, 0);
    r1 = std::min(r1, img.height - 1);
    c1 = std::min(c1, img.width - 1);
    if (r1 < r0 || c1 < c0)
        return Region();
    const cv::Mat whole(img.height, img.width, CV_8UC1, const_cast<std::uint8_t*>(img.data));
    cv::Mat grey = whole(cv::Rect(c0, r0, c1 - c0 + 1, r1 - r0 + 1)).clone();
    cv::Mat inside(grey.size(), CV_8UC1, cv::Scalar(0));
    double sum = 0;
    long long count = 0;
    for (const Run& run : img.region.runs) {
        if (run.row < r0 || run.row > r1)
            continue;
        const int cb = std::max(run.cb, c0), ce = std::min(run.ce, c1);
        if (cb > ce)
            continue;
        std::uint8_t* m = inside.ptr<std::uint8_t>(run.row - r0);
        std::fill(m + (cb - c0), m + (ce - c0) + 1, std::uint8_t(255));
        const std::uint8_t* g = grey.ptr<std::uint8_t>(run.row - r0);
        for (int c = cb; c <= ce; ++c)
            sum += g[c - c0];
        count += ce - cb + 1;
    }
    if (count < 4)
        return Region();
    // Outside the domain: its mean grey, so nothing there looks like ink or ground.
    grey.setTo(cv::Scalar(sum / count), inside == 0);
    cv::GaussianBlur(grey, grey, cv::Size(0, 0), charH >= 20 ? 1.0 : 0.7);
    const int k = std::max(3, static_cast<int>(1.2 * charH) | 1);
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(k, k));
    cv::Mat ground, contrast;
    cv::morphologyEx(grey, ground, dark ? cv::MORPH_CLOSE : cv::MORPH_OPEN, kernel);
    if (dark)
        cv::subtract(ground, grey, contrast);
    else
        cv::subtract(grey, ground, contrast);
    std::vector<std::uint8_t> values;
    values.reserve(static_cast<std::size_t>(count));
    for (int y = 0; y < contrast.rows; ++y) {
        const std::uint8_t* v = contrast.ptr<std::uint8_t>(y);
        const std::uint8_t* m = inside.ptr<std::uint8_t>(y);
        for (int x = 0; x < contrast.cols; ++x)
            if (m[x])
                values.push_back(v[x]);
    }
    cv::Mat vals(1, static_cast<int>(values.size()), CV_8UC1, values.data()), cls;
    // A flat domain (ground noise only) has no ink.
    const double otsu = cv::threshold(vals, cls, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    double t = std::max(8.0, otsu);
    // When the text is a tiny share of a large domain, the two classes split
    // the ground's own texture. Text covers at most about half of any domain,
    // so the lower quarter of the contrasts is ground; a split within its
    // spread is no split of ink from ground, and the ink must then stand well
    // beyond that spread.
    {
        std::array<long long, 256> hist{};
        for (std::uint8_t v : values)
            ++hist[v];
        const auto quantile = [&](double q) {
            const auto want = static_cast<long long>(q * static_cast<double>(values.size()));
            long long seen = 0;
            for (std::size_t v = 0; v < hist.size(); ++v)
                if ((seen += hist[v]) > want)
                    return static_cast<int>(v);
            return 255;
        };
        const int p5 = quantile(0.05), p25 = quantile(0.25);
        const int spread = std::max(1, p25 - p5);
        if (otsu <= p25 + 2 * spread)
            t = std::max(t, static_cast<double>(p25 + 6 * spread));
    }
    Region ink;
    for (int y = 0; y < contrast.rows; ++y) {
        const std::uint8_t* v = contrast.ptr<std::uint8_t>(y);
        const std::uint8_t* m = inside.ptr<std::uint8_t>(y);
        for (int x = 0; x < contrast.cols;) {
            if (!m[x] || v[x] <= t) {
                ++x;
                continue;
            }
            int e = x;
            while (e + 1 < contrast.cols && m[e + 1] && v[e + 1] > t)
                ++e;
            ink.runs.push_back({y + r0, x + c0, e + c0});
            x = e + 1;
        }
    }
    return ink;
}

std::vector<Region> dotPrintComponents(const Region& ink, double charH)
{
    // Dots of one character join: components of the ink closed over the dot gaps.
    const int gap = dotGap(ink, charH);
    const Region joined =
        gap <= 1 ? ink
                 : closeWith(ink, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(gap, gap)), cv::Point(-1, -1));
    Object parts;
    connection(regionsObject({joined}), &parts);
    std::vector<Region> blobs;
    regionsOf(parts, &blobs);
    std::vector<std::pair<Region, int>> pieces; // ink of a blob, the gap that joined it
    for (const Region& b : blobs)
        pieces.emplace_back(b.intersect(ink), gap);
    splitWideJoins(&pieces, charH);
    std::vector<Region> comps;
    for (auto& p : pieces)
        comps.push_back(std::move(p.first));
    // The dots of one stroke stand less than the joining gap, or a
    // row of a seven-row matrix, apart.
    dropCodes(&comps, std::max(gap, static_cast<int>(std::lround(charH / 7.0))));
    return comps;
}

} // namespace ocrseg
} // namespace mv
