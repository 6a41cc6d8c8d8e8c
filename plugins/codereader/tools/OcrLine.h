#pragma once
// Glyphs set side by side on one line: shared by the OCR font generator and the
// OCR benchmark, so that both draw a line the same way.

#include "OcrGlyphs.h"

#include <opencv2/core.hpp>

#include <cmath>
#include <random>
#include <string>

namespace {

// The glyphs of `text` from `src` at cap height `cap`, left to right from
// x = cap with `spacing` pixels between their boxes, base line on row 2 * cap:
// their coverage into `cov` (the larger value wins) and, given `owner`, the
// number (1..) of the glyph owning each well-inked pixel. A character the
// source cannot draw leaves a gap of half the cap height.
inline void placeGlyphs(const Source& src, const std::string& text, int cap, double spacing, std::mt19937& rng,
                        cv::Mat& cov, cv::Mat* owner = nullptr)
{
    const cv::Rect image(0, 0, cov.cols, cov.rows);
    double x = cap;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Mask m = glyphMask(src, text[i], cap, rng);
        cv::Mat nz;
        cv::findNonZero(m.coverage > 20, nz);
        if (nz.empty()) {
            x += cap * 0.5;
            continue;
        }
        const cv::Rect b = cv::boundingRect(nz);
        const int top = static_cast<int>(std::lround(cap * 2.0 - (m.baseLine - b.y)));
        const cv::Rect dst(static_cast<int>(x), top, b.width, b.height);
        const cv::Rect clip = dst & image;
        if (clip.area() > 0) {
            const cv::Mat piece = m.coverage(cv::Rect(b.x + clip.x - dst.x, b.y + clip.y - dst.y, clip.width, clip.height));
            cv::Mat into = cov(clip);
            cv::max(into, piece, into);
            if (owner)
                (*owner)(clip).setTo(cv::Scalar(static_cast<double>(i + 1)), piece > 100);
        }
        x += b.width + spacing;
    }
}

} // namespace
