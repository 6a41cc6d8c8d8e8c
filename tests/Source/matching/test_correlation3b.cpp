// The correlation pyramid search on its own.

#include "Correlation3B.h"
#include "Image.h"
#include "Roi.h"
#include "SimdDispatch.h"
#include "MatchingTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace matching_test;

namespace {

// A pattern pyramid (no mask) cut from an image at a top-left corner.
struct Pyramid
{
    std::vector<std::unique_ptr<CImage>> levels;
    std::vector<CImage*> raw;
    std::vector<float> means, variances;
    std::vector<int> offsets;

    Pyramid(const cv::Mat& image, int top, int left, int rows, int cols, int numLevels)
    {
        levels.push_back(toImage(image(cv::Rect(left, top, cols, rows))));
        for (int k = 1; k < numLevels; ++k) {
            CImage* next = nullptr;
            EXPECT_EQ(ReduceSubimage(levels.back().get(), nullptr, &next, false), 0);
            levels.emplace_back(next);
        }
        for (auto& l : levels) {
            raw.push_back(l.get());
            float m, v;
            Correlation3B_PatternStatistics(l.get(), &m, &v);
            means.push_back(m);
            variances.push_back(v);
        }
        offsets.resize(static_cast<size_t>(rows) * cols);
    }
};

struct Found
{
    int rc;
    double score, row, col, angle;
    int found;
};

Found find(CImage* image, Pyramid& p, const CRoi_Rectangle& search, int timeoutMs = 0)
{
    Found f{};
    CRoi_Rectangle rect = search;
    f.rc = Correlation3B_Find(image, p.raw.data(), nullptr, p.offsets.data(), p.means.data(), p.variances.data(),
                              static_cast<int>(p.raw.size()), 0.0f, &rect, timeoutMs, &f.score, &f.row, &f.col,
                              &f.angle, &f.found);
    return f;
}

} // namespace

TEST(Correlation3B, ReduceHalvesGreyAndMask)
{
    unsigned char grey[] = {0, 4, 8, 9, 1, 2, 10, 10, 255, 255, 0, 0};
    CImage src(grey, 3, 4);
    CImage* out = nullptr;
    ASSERT_EQ(ReduceSubimage(&src, nullptr, &out, false), 0);
    std::unique_ptr<CImage> reduced(out);
    ASSERT_EQ(reduced->m_nRows, 1);
    ASSERT_EQ(reduced->m_nCols, 2);
    EXPECT_EQ(reduced->m_pPlane[0][0], (0 + 4 + 1 + 2) >> 2);
    EXPECT_EQ(reduced->m_pPlane[0][1], (8 + 9 + 10 + 10) >> 2);

    // Mask mode: inside (3) when at least two of the four cells are inside.
    unsigned char mask[] = {3, 2, 3, 2, 2, 2, 2, 3};
    CImage m(mask, 2, 4);
    ASSERT_EQ(ReduceSubimage(&m, nullptr, &out, true), 0);
    reduced.reset(out);
    EXPECT_EQ(reduced->m_pPlane[0][0], 2);
    EXPECT_EQ(reduced->m_pPlane[0][1], 3);

    // A rotated area is refused.
    CRoi_Rectangle rotated(1, 1, 1, 1, 0.1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReduceSubimage(&src, &rotated, &out, false), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Error: Orientation different from 0.0 grad"), std::string::npos);
}

// Position within 0.3 px and score > 0.99 for integer and sub-pixel shifts,
// on one level and over a pyramid.
TEST(Correlation3B, FindsShiftedPattern)
{
    const cv::Mat base = texture(240, 320, 3.5);
    const int top = 90, left = 120, size = 41;
    const double centre = (size - 1) / 2.0;
    struct Case { double dRow, dCol; int levels; };
    const Case cases[] = {{0, 0, 1}, {7, -12, 1}, {7, -12, 3}, {-20.4, 15.3, 3}, {3.25, 8.5, 2}, {33.7, -41.2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shift " << c.dRow << "," << c.dCol << " levels " << c.levels);
        Pyramid p(base, top, left, size, size, c.levels);
        auto image = toImage(shifted(base, c.dRow, c.dCol));
        const Found f = find(image.get(), p, CRoi_Rectangle(119.5, 159.5, 119.5, 159.5));
        ASSERT_EQ(f.rc, 0);
        ASSERT_EQ(f.found, 1);
        EXPECT_NEAR(f.row, top + centre + c.dRow, 0.3);
        EXPECT_NEAR(f.col, left + centre + c.dCol, 0.3);
        EXPECT_GT(f.score, 0.99);
    }
}

TEST(Correlation3B, LevelsAndArguments)
{
    const cv::Mat base = texture(120, 160, 2.0);
    auto image = toImage(base);
    double score, row, col, angle;
    int found;
    CRoi_Rectangle search(60, 80, 50, 70);

    // Fewer than one level.
    Pyramid p(base, 40, 50, 21, 21, 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Correlation3B_Find(image.get(), p.raw.data(), nullptr, p.offsets.data(), p.means.data(),
                                 p.variances.data(), 0, 0.0f, &search, 0, &score, &row, &col, &angle, &found),
              -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Error: NumLevel must be at least 1!"), std::string::npos);
    EXPECT_EQ(score, -1.0);
    EXPECT_EQ(found, 0);

    // A 7x7 pattern keeps 3x3 pixels on level 1 (searched) and 1x1 on level 2 (too small):
    // the whole search fails without a position.
    Pyramid tiny(base, 40, 50, 7, 7, 3);
    testing::internal::CaptureStdout();
    const Found f = find(image.get(), tiny, search);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(f.rc, 1);
    EXPECT_EQ(f.found, 0);
    EXPECT_EQ(f.score, -1.0);
    EXPECT_NE(out.find("Warning: Pattern is not searched on this level because pattern is too small!"), std::string::npos);
    EXPECT_NE(out.find("Error: Correlation3B_FindInLevel() failed. (Error -1)"), std::string::npos);

    // With exactly 4 pixels (2x2) a level is searched.
    Pyramid four(base, 40, 50, 4, 4, 2);
    EXPECT_EQ(find(image.get(), four, search).rc, 0);
}

// A search rectangle with a negative half size is restricted to its centre.
TEST(Correlation3B, NegativeSearchSizeUsesCentre)
{
    const cv::Mat base = texture(100, 100, 2.0);
    auto image = toImage(base);
    Pyramid p(base, 30, 30, 15, 15, 1);
    float score, row, col;
    int found;
    std::vector<int> offsets;
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 15; ++c)
            offsets.push_back((r - 7) * 100 + (c - 7));
    CRoi_Rectangle centre(40.2, 37.6, -1, 5);
    testing::internal::CaptureStdout();
    ASSERT_EQ(Correlation3B_FindInLevel(p.raw[0], image.get(), offsets.data(), p.means[0], p.variances[0], 7, 7, 1,
                                        &centre, 0, &score, &row, &col, &found),
              0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Search ROI is restricted to its center"), std::string::npos);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(row, 40.0f);
    EXPECT_EQ(col, 38.0f);
    EXPECT_LT(score, 0.99f);

    // A bad mode fails at the first candidate.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Correlation3B_FindInLevel(p.raw[0], image.get(), offsets.data(), p.means[0], p.variances[0], 7, 7, 5,
                                        &centre, 0, &score, &row, &col, &found),
              -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Error: Bad mode for calculation of correlation!"), std::string::npos);
}

// Whatever the time limit, a timed-out search never reports a position: in
// particular not the candidate of a coarse level, whose row and column lie in
// that level's grid.
TEST(Correlation3B, TimeOutReportsNoMatch)
{
    // A large pattern and a small search area: the coarse levels finish quickly
    // and most of the time goes into the finer levels.
    const cv::Mat base = texture(1024, 1280, 3.0);
    auto image = toImage(base);
    Pyramid p(base, 200, 300, 601, 601, 3);
    bool sawTimeout = false;
    testing::internal::CaptureStdout();
    for (int limit = 1; limit <= 60; limit += 2) {
        const Found f = find(image.get(), p, CRoi_Rectangle(502, 597, 8, 8), limit);
        if (f.rc == 4) {
            sawTimeout = true;
            EXPECT_EQ(f.found, 0) << "limit " << limit;
            EXPECT_EQ(f.score, -1.0);
            EXPECT_EQ(f.row, 0.0);
            EXPECT_EQ(f.col, 0.0);
        } else {
            ASSERT_EQ(f.rc, 0);
            EXPECT_NEAR(f.row, 500.0, 0.3);
            EXPECT_NEAR(f.col, 600.0, 0.3);
        }
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(sawTimeout);
    EXPECT_NE(out.find("Warning: Correlation3B_Find() timed out."), std::string::npos);
}

// The window sums of an upright pattern come from integral images and a
// cross term four windows at a time; any other pixel order goes through the
// general kernel. Both must give the same score for every candidate, to the
// last bit, with AVX2 and without, near the image's edges (short reads) and
// where windows run across the image's row ends.
TEST(Correlation3B, UprightWindowsMatchGeneralKernel)
{
    const cv::Mat base = texture(41, 57, 1.5, 3);
    auto image = toImage(base);
    const int cols = base.cols;
    struct Case { int rows, width; float halfRows, halfCols; CRoi_Rectangle search; };
    const Case cases[] = {
        {9, 13, 4, 6, CRoi_Rectangle(20, 28, 20, 28)},    // whole image, reads up to the last byte
        {16, 16, 7.5f, 7.5f, CRoi_Rectangle(20, 28, 20, 28)},
        {7, 37, 3, 18, CRoi_Rectangle(20, 28, 15, 25, 0.3)},
        {12, 5, 5.5f, 0, CRoi_Rectangle(20, 28, 20, 28)},  // windows wrap across row ends
        {3, 57, 1, 0, CRoi_Rectangle(20, 28, 20, 28)},     // as wide as the image
        {2, 2, 0.5f, 0.5f, CRoi_Rectangle(20, 20, 3, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << "x" << c.width);
        const cv::Mat cut = base(cv::Rect(0, 17, c.width, c.rows)).clone() + 3;
        auto upright = toImage(cut);
        cv::Mat flippedRows;
        cv::flip(cut, flippedRows, 0);
        auto flipped = toImage(flippedRows);
        std::vector<int> offsets, reversed;
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < c.width; ++col)
                offsets.push_back(static_cast<int>(std::floor(0.5 + r - (c.rows - 1) / 2.0)) * cols +
                                  static_cast<int>(std::floor(0.5 + col - (c.width - 1) / 2.0)));
        for (int r = c.rows - 1; r >= 0; --r)
            reversed.insert(reversed.end(), offsets.begin() + r * c.width, offsets.begin() + (r + 1) * c.width);
        float mean, variance;
        Correlation3B_PatternStatistics(upright.get(), &mean, &variance);

        struct Out { int rc; float score, row, col; int found; };
        auto run = [&](CImage* pattern, const std::vector<int>& offs, const CRoi_Rectangle& area, int mode,
                       float m, float v) {
            Out o{};
            CRoi_Rectangle search = area;
            o.rc = Correlation3B_FindInLevel(pattern, image.get(), offs.data(), m, v, c.halfRows, c.halfCols, mode,
                                             &search, 0, &o.score, &o.row, &o.col, &o.found);
            return o;
        };
        auto same = [](const Out& a, const Out& b) {
            return a.rc == b.rc && a.found == b.found && a.score == b.score && a.row == b.row && a.col == b.col;
        };
        for (bool avx2 : {true, false}) {
            const bool before = ZentoSimd::SetAvx2Allowed(avx2);
            // The best candidate, refined by its neighbours' scores.
            const Out general = run(flipped.get(), reversed, c.search, 1, mean, variance);
            EXPECT_EQ(general.found, 1);
            EXPECT_TRUE(same(run(upright.get(), offsets, c.search, 1, mean, variance), general)) << "avx2 " << avx2;
            // Every single candidate; a zero pattern mean and a large variance
            // keep each score positive and below 1, so none is clamped.
            int differing = 0, searched = 0;
            for (int r = 0; r < base.rows; ++r)
                for (int col = 0; col < cols; ++col) {
                    const CRoi_Rectangle one(r, col, 0, 0);
                    const Out g = run(flipped.get(), reversed, one, 2, 0.0f, 1e7f);
                    differing += !same(run(upright.get(), offsets, one, 2, 0.0f, 1e7f), g);
                    searched += g.found;
                }
            EXPECT_EQ(differing, 0) << "avx2 " << avx2;
            EXPECT_GT(searched, 0);
            ZentoSimd::SetAvx2Allowed(before);
        }
    }
}
