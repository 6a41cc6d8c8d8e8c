// Labelling, contour tracing, region outlines and feature routines of the blob analysis.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "AuxiliaryImaging.h"
#include "Blob.h"
#include "BlobFeatures.h"
#include "Roi.h"
#include "SimdDispatch.h"

namespace {

// Binary image from text rows: '#' foreground (9), '.' inside the region (1).
struct Binary
{
    // Pixels lie row after row without padding, so pixel (r, c) is px[r * cols + c] and px.size()
    // equals rows * cols.
    int rows = 0, cols = 0;
    std::vector<unsigned char> px;
    explicit Binary(std::initializer_list<const char*> lines)
    {
        // Each text row overwrites cols, so the rows must be equally long; otherwise px.size()
        // would no longer match rows * cols. The value 9 has bit 3 (8) set and 1 has it clear,
        // which is the bit the checks below test for foreground.
        for (const char* l : lines) {
            cols = (int)std::string(l).size();
            for (int c = 0; c < cols; ++c)
                px.push_back(l[c] == '#' ? 9 : 1);
            ++rows;
        }
    }
    // Starts with the whole image as background (1); the tests then set single pixels to 9. The
    // cast makes the product r * c a std::size_t computation instead of an int one.
    Binary(int r, int c) : rows(r), cols(c), px((std::size_t)r * c, 1) {}
};

// Runs GetBlob2 on the image and returns the label image. The return code goes to ret if that
// pointer is given, so callers that pass nothing do not check it here; candidates is handed on as
// it is, including null.
std::vector<int> Labels(const Binary& b, int* count, int* ret = nullptr, int* candidates = nullptr)
{
    // Prefilled with -7, a value no expected label has, so a pixel the labelling leaves unwritten
    // shows up as a mismatch, background included.
    std::vector<int> labels(b.px.size(), -7);
    const int r = GetBlob2(b.px.data(), b.rows, b.cols, count, labels.data(), candidates);
    if (ret)
        *ret = r;
    return labels;
}

// The image is 7 columns wide, so l[r * 7 + c] is the label of pixel (r, c). The right branch of
// the U is the case that matters for the numbering: at row 0 nothing connects it to the left
// branch, and the join appears two rows later. The final numbers must still be gapless, so the
// diagonal pair gets 2 and not 3.
TEST(BlobLabelling, NumbersBlobsInRasterOrderOfTheirFirstPixel)
{
    // A U whose branches meet only at the bottom, a diagonal pair (8-connected)
    // and a single pixel.
    const Binary b({"#.#..#.",
                    "#.#...#",
                    "###....",
                    ".....#."});
    int n = 0;
    const std::vector<int> l = Labels(b, &n);
    ASSERT_EQ(3, n);
    EXPECT_EQ(1, l[0]);
    EXPECT_EQ(1, l[2]);            // right branch of the U joins label 1
    EXPECT_EQ(1, l[2 * 7 + 1]);
    EXPECT_EQ(2, l[5]);            // diagonal pair: one blob
    EXPECT_EQ(2, l[7 + 6]);
    EXPECT_EQ(3, l[3 * 7 + 5]);
    EXPECT_EQ(0, l[1]);
}

// Computes the same figures in two ways: statistics gathered while labelling, and
// CalculateBlobProperties run over the finished label image. All comparisons are exact, including
// the float ones, so both ways must end in identical values, not just close ones.
TEST(BlobLabelling, RunStatisticsEqualThePixelPass)
{
    // The fixed seed gives the same images on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int density : {20, 50, 80}) {
        Binary b(61, 83);
        for (auto& p : b.px)
            p = (int)(rng() % 100) < density ? 9 : 1;
        int n = 0, cand = 0;
        std::vector<int> labels(b.px.size());
        std::vector<BlobLabelStats> stats;
        std::vector<BlobLabelMoments> moments;
        CBlobLabeller labeller;
        ASSERT_EQ(0, labeller.Label(b.px.data(), b.rows, b.cols, labels.data(), &n, &cand, &stats, &moments));
        int n2 = 0;
        // GetBlob2 and the labeller class must give the same label image, background zeros
        // included, before the figures per label can be compared.
        EXPECT_EQ(labels, Labels(b, &n2));
        ASSERT_EQ(n, n2);

        // Sized n + 1 because the arrays are indexed directly by label; labels start at 1 and
        // entry 0 belongs to the background, which the loop below skips.
        std::vector<int> area(n + 1), fr(n + 1), fc(n + 1), r0(n + 1), c0(n + 1), r1(n + 1), c1(n + 1);
        std::vector<float> mr(n + 1), mc(n + 1), mi(n + 1), ma(n + 1), an(n + 1);
        ASSERT_EQ(0, CalculateBlobProperties(n, labels.data(), b.rows, b.cols, area.data(), fr.data(), fc.data(),
                                             r0.data(), c0.data(), r1.data(), c1.data(), mr.data(), mc.data(),
                                             mi.data(), ma.data(), an.data()));
        for (int L = 1; L <= n; ++L) {
            const BlobLabelStats& s = stats[L];
            ASSERT_EQ(area[L], s.area);
            // There is no separate first row in the statistics: the first pixel of a blob in
            // raster order lies on its topmost row, so minRow serves for both fr and r0. The first
            // column does need its own field, since a lower row may reach further left than
            // firstColumn.
            ASSERT_EQ(fr[L], s.minRow);
            ASSERT_EQ(fc[L], s.firstColumn);
            ASSERT_EQ(r0[L], s.minRow);
            ASSERT_EQ(c0[L], s.minColumn);
            ASSERT_EQ(r1[L], s.maxRow);
            ASSERT_EQ(c1[L], s.maxColumn);
            float m[5];
            // The five outputs are compared below in the order mean row, mean column, minor axis,
            // major axis and angle of CalculateBlobProperties' arrays mr, mc, mi, ma and an.
            DeriveBlobLabelValues(s, &moments[L], &m[0], &m[1], &m[2], &m[3], &m[4]);
            ASSERT_EQ(mr[L], m[0]);
            ASSERT_EQ(mc[L], m[1]);
            ASSERT_EQ(mi[L], m[2]);
            ASSERT_EQ(ma[L], m[3]);
            ASSERT_EQ(an[L], m[4]);
        }
    }
}

// Flood-fill reference: 8-connected components numbered in raster order of
// their first pixel, and the provisional labels a pixel-by-pixel scan opens
// (a run start with no foreground among its three upper neighbours).
struct Reference
{
    // After construction, labels holds 0 for background and 1 to count for the components.
    // candidates is at least count, because the first pixel of a component in raster order has no
    // foreground neighbour to its left or above it.
    std::vector<int> labels;
    int count = 0, candidates = 0;
    explicit Reference(const Binary& b) : labels(b.px.size(), 0)
    {
        // Coordinates outside the image count as background, so the callers below can ask for
        // neighbours of border pixels without checks of their own.
        auto fg = [&](int r, int c) {
            return r >= 0 && r < b.rows && c >= 0 && c < b.cols && (b.px[(std::size_t)r * b.cols + c] & 8);
        };
        std::vector<int> stack;
        for (int r = 0; r < b.rows; ++r)
            for (int c = 0; c < b.cols; ++c) {
                if (!fg(r, c))
                    continue;
                // Counted before the skip of labelled pixels: a flood from an earlier pixel may
                // already have reached this one, yet a scan would still open a label here. For
                // "#.#" over "###" the pixel (0, 2) is filled from (0, 0) but counts as the second
                // candidate, giving 1 component and 2 candidates.
                if (!fg(r, c - 1) && !fg(r - 1, c - 1) && !fg(r - 1, c) && !fg(r - 1, c + 1))
                    ++candidates;
                if (labels[(std::size_t)r * b.cols + c])
                    continue;
                // Pixels get their label when they are pushed, not when they are popped, so none
                // enters the stack twice.
                labels[(std::size_t)r * b.cols + c] = ++count;
                stack.assign(1, r * b.cols + c);
                while (!stack.empty()) {
                    const int p = stack.back();
                    stack.pop_back();
                    for (int dr = -1; dr <= 1; ++dr)
                        for (int dc = -1; dc <= 1; ++dc) {
                            // The neighbour is split into row and column before the test, so
                            // column -1 or b.cols is rejected by fg instead of wrapping into the
                            // adjacent row. The step dr = dc = 0 is harmless, as p already has its
                            // label.
                            const int rr = p / b.cols + dr, cc = p % b.cols + dc;
                            if (fg(rr, cc) && !labels[(std::size_t)rr * b.cols + cc]) {
                                labels[(std::size_t)rr * b.cols + cc] = count;
                                stack.push_back(rr * b.cols + cc);
                            }
                        }
                }
            }
    }
};

// Every shape a block or run scan can get wrong: odd and tiny sizes, one row,
// one column, all set, checkerboards of both phases, stripes, combs that only
// join at the far end, and random fields of several densities.
std::vector<Binary> LabellingCases()
{
    std::vector<Binary> cases;
    // Builds one image from a predicate on (row, column) and appends it. The generic parameter
    // accepts the differing lambda types, including the capturing one for the random fields.
    auto make = [&](int rows, int cols, auto on) {
        Binary b(rows, cols);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (on(r, c))
                    b.px[(std::size_t)r * cols + c] = 9;
        cases.push_back(b);
    };
    // 4 heights x 4 widths x 4 patterns give 64 small images, among them 1 x 1 and images without
    // foreground, where the labelling has to report 0 blobs.
    for (int rows : {1, 2, 3, 7})
        for (int cols : {1, 2, 5, 17}) {
            make(rows, cols, [](int, int) { return true; });
            make(rows, cols, [](int r, int c) { return (r + c) % 2 == 0; });
            make(rows, cols, [](int r, int c) { return (r + c) % 2 == 1; });
            make(rows, cols, [](int, int) { return false; });
        }
    make(1, 70, [](int, int c) { return c % 3 != 1; });
    make(70, 1, [](int r, int) { return r % 3 != 1; });
    make(33, 41, [](int, int c) { return c % 2 == 0; });              // vertical stripes
    make(33, 41, [](int r, int) { return r % 2 == 1; });              // horizontal stripes
    make(31, 29, [](int r, int c) { return r % 4 == 0 || c % 4 == 0; });
    make(25, 40, [](int r, int c) { return r == 24 || c % 3 == 0; }); // comb joined at the bottom
    make(25, 40, [](int r, int c) { return r == 0 || c % 3 == 0; });  // comb joined at the top
    make(24, 40, [](int r, int c) { return (r / 2 + c) % 4 == 0; });  // staircases
    make(9, 9, [](int r, int c) { return r == 8 - c || r == c; });    // crossing diagonals
    // With 200 columns the gaps fall on columns 70 and 141, so the upper rows hold runs of 70, 70
    // and 58 pixels; the full row 4 then joins them into one blob.
    make(5, 200, [](int r, int c) { return c % 71 != 70 || r == 4; }); // runs longer than 64 columns
    std::mt19937 rng(11);
    Binary noisy(40, 77); // only bit 3 is foreground: every other bit set at random
    // The whole random byte is stored, so background pixels here may be any value without bit 3,
    // not just 1. A scan that tested for 9 or for nonzero would fail on this image.
    for (auto& p : noisy.px)
        p = (unsigned char)rng();
    cases.push_back(noisy);
    for (int density : {5, 30, 45, 60, 95})
        for (int size : {0, 1}) {
            // The sizes are 37 x 53 and 64 x 129; the second is one column wider than two blocks
            // of 64. The generator is captured by reference and runs on, so the fields differ from
            // one another.
            const int rows = size ? 64 : 37, cols = size ? 129 : 53;
            make(rows, cols, [&](int, int) { return (int)(rng() % 100) < density; });
        }
    return cases;
}

// Checks the labeller on each image against the flood fill, then recounts the statistics from the
// label image, and finally rebuilds that image from the run views. The run views and LabelAt take
// no image, so they answer for the last Label call and must be used before the next image is
// labelled.
TEST(BlobLabelling, EqualsTheFloodFillOnEveryShape)
{
    CBlobLabeller labeller; // one labeller for all: its kept buffers must not leak between images
    for (const Binary& b : LabellingCases()) {
        SCOPED_TRACE(testing::Message() << b.rows << "x" << b.cols);
        const Reference ref(b);
        // The sums of products are optional, so each image is labelled without and with them;
        // labels, counts and statistics have to agree with the reference both times.
        for (bool moments : {false, true}) {
            std::vector<int> labels(b.px.size(), -7);
            std::vector<BlobLabelStats> stats;
            std::vector<BlobLabelMoments> sums, wantSums;
            int n = -1, cand = -1;
            ASSERT_EQ(0, labeller.Label(b.px.data(), b.rows, b.cols, labels.data(), &n, &cand, &stats,
                                        moments ? &sums : nullptr));
            ASSERT_EQ(ref.count, n);
            // The candidate count is compared apart from the blob count, because it must equal
            // what a pixel scan would open even if the labeller itself works on runs.
            ASSERT_EQ(ref.candidates, cand);
            ASSERT_EQ(ref.labels, labels);
            ASSERT_EQ((std::size_t)n + 1, stats.size());
            if (moments) {
                ASSERT_EQ((std::size_t)n + 1, sums.size());
            }

            // statistics against a recount of the label image
            std::vector<BlobLabelStats> want((std::size_t)n + 1);
            wantSums.assign((std::size_t)n + 1, BlobLabelMoments{0, 0, 0});
            for (auto& s : want) {
                s = BlobLabelStats{};
                // Means "no pixel yet". Labels that occur are overwritten at their first pixel,
                // while entry 0 keeps these values and is left out of the comparison.
                s.firstColumn = s.minRow = s.minColumn = s.maxRow = s.maxColumn = -1;
            }
            for (int r = 0; r < b.rows; ++r)
                for (int c = 0; c < b.cols; ++c) {
                    const int L = labels[(std::size_t)r * b.cols + c];
                    if (!L)
                        continue;
                    BlobLabelStats& s = want[L];
                    // The loops run in raster order, so the pixel that finds area 0 is the blob's
                    // first one. It fixes firstColumn and minRow for good; the later lines have to
                    // update just the column range, maxRow and the sums.
                    if (s.area++ == 0) {
                        s.minRow = s.maxRow = r;
                        s.firstColumn = s.minColumn = s.maxColumn = c;
                    }
                    s.minColumn = std::min(s.minColumn, c);
                    s.maxColumn = std::max(s.maxColumn, c);
                    s.maxRow = r;
                    s.sumRow += r;
                    s.sumColumn += c;
                    if (moments) {
                        BlobLabelMoments& m = wantSums[L];
                        // One factor is widened before the multiplication, so the product is
                        // formed in 64 bits like the sum it is added to.
                        m.sumRowRow += (int64_t)r * r;
                        m.sumColumnColumn += (int64_t)c * c;
                        m.sumRowColumn += (int64_t)r * c;
                    }
                }
            for (int L = 1; L <= n; ++L) {
                const BlobLabelStats &s = stats[L], &w = want[L];
                ASSERT_EQ(w.area, s.area) << L;
                ASSERT_EQ(w.firstColumn, s.firstColumn) << L;
                ASSERT_EQ(w.minRow, s.minRow) << L;
                ASSERT_EQ(w.maxRow, s.maxRow) << L;
                ASSERT_EQ(w.minColumn, s.minColumn) << L;
                ASSERT_EQ(w.maxColumn, s.maxColumn) << L;
                ASSERT_EQ(w.sumRow, s.sumRow) << L;
                ASSERT_EQ(w.sumColumn, s.sumColumn) << L;
                if (moments) {
                    ASSERT_EQ(wantSums[L].sumRowRow, sums[L].sumRowRow) << L;
                    ASSERT_EQ(wantSums[L].sumColumnColumn, sums[L].sumColumnColumn) << L;
                    ASSERT_EQ(wantSums[L].sumRowColumn, sums[L].sumRowColumn) << L;
                }
            }
        }

        // the run views of the labelling rebuild the label image
        std::vector<int> fromRuns(b.px.size(), 0);
        // With -1 as previous row the first run passes the order check through r > previousRow,
        // whatever previousLast holds.
        int previousRow = -1, previousLast = -2;
        // A failing ASSERT in here returns from the lambda, not from the test, so the remaining
        // runs are still visited. In the same row the next run has to start at least two columns
        // after the previous end: runs that touched would be one run.
        labeller.ForEachRun([&](int r, int first, int last, int L) {
            ASSERT_TRUE(r > previousRow || (r == previousRow && first > previousLast + 1)); // raster order
            ASSERT_TRUE(first == 0 || !(b.px[(std::size_t)r * b.cols + first - 1] & 8)); // maximal
            ASSERT_TRUE(last == b.cols - 1 || !(b.px[(std::size_t)r * b.cols + last + 1] & 8));
            previousRow = r;
            previousLast = last;
            for (int c = first; c <= last; ++c)
                fromRuns[(std::size_t)r * b.cols + c] = L;
        });
        EXPECT_EQ(ref.labels, fromRuns);
        std::vector<int> start;
        std::vector<BlobRunSpan> spans;
        labeller.RunsByBlob(start, spans);
        // start is indexed by label, and the spans of blob L are start[L] up to but not including
        // start[L + 1]. The last label therefore needs one more entry, and with the unused entry 0
        // this makes count + 2; for 3 blobs that is 5 entries, with start[4] equal to the number
        // of spans.
        ASSERT_EQ((std::size_t)ref.count + 2, start.size());
        ASSERT_EQ((std::size_t)start[(std::size_t)ref.count + 1], spans.size());
        std::vector<int> fromBlobs(b.px.size(), 0);
        for (int L = 1; L <= ref.count; ++L)
            for (int k = start[L]; k < start[L + 1]; ++k) {
                const BlobRunSpan& s = spans[(std::size_t)k];
                if (k > start[L]) {
                    // Row and column are folded into one raster position, so a single comparison
                    // shows that the spans of a blob are sorted and do not overlap.
                    ASSERT_LT(spans[(std::size_t)k - 1].row * b.cols + spans[(std::size_t)k - 1].last,
                              s.row * b.cols + s.first);
                }
                for (int c = s.first; c <= s.last; ++c)
                    fromBlobs[(std::size_t)s.row * b.cols + c] = L;
            }
        EXPECT_EQ(ref.labels, fromBlobs);
        // Goes one pixel beyond the image on each side, where LabelAt has to answer 0 instead of
        // reading out of bounds.
        for (int r = -1; r <= b.rows; ++r)
            for (int c = -1; c <= b.cols; ++c) {
                const bool in = r >= 0 && r < b.rows && c >= 0 && c < b.cols;
                ASSERT_EQ(in ? ref.labels[(std::size_t)r * b.cols + c] : 0, labeller.LabelAt(r, c)) << r << "," << c;
            }
    }
}

TEST(BlobLabelling, CandidateOverflowClearsLabelsAndCountsCandidates)
{
    // The 401st row stays empty at first and leaves room for the extra pixel. Steps of 2 keep a
    // background pixel between neighbours in both directions, so no two pixels are 8-connected and
    // candidates equal blobs.
    Binary b(401, 500); // isolated pixels every second row and column: 200 x 250 = 50000
    for (int r = 0; r < 400; r += 2)
        for (int c = 0; c < b.cols; c += 2)
            b.px[(std::size_t)r * b.cols + c] = 9;
    int n = -1, ret = 0, cand = 0;
    std::vector<int> l = Labels(b, &n, &ret, &cand);
    // Exactly 50000 candidates still succeed; the limit itself is allowed and one more fails.
    EXPECT_EQ(0, ret);
    EXPECT_EQ(50000, n);

    // Row 399 is empty too, so this pixel joins nothing and opens candidate 50001.
    b.px[(std::size_t)400 * b.cols + 0] = 9; // one more (row 400 is free)
    testing::internal::CaptureStdout();
    l = Labels(b, &n, &ret, &cand);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(-1, ret);
    EXPECT_EQ(0, n);
    // After the overflow the blob count is 0, but the candidate count still reports the full
    // number, so a caller can see by how much the limit was missed.
    EXPECT_EQ(50001, cand);
    EXPECT_NE(std::string::npos, log.find("Error: No. of blob candidates exceeds MAX_NUM_BLOB_CANDIDATE = 50000\n"));
    for (int v : l)
        ASSERT_EQ(0, v);
}

TEST(BlobLabelling, CandidateLimitCountsThePixelScansLabels)
{
    // Blobs "#.#" over "###": one blob each, but two labels of a pixel scan
    // (both upper pixels start a run with nothing above); single pixels: one.
    struct Case
    {
        // In order: number of blobs, whether they have the two-pronged shape, the limit handed to
        // the labeller, and the expected return code and candidate count.
        int blobs;
        bool split;
        int limit;
        int ret, candidates;
    };
    // Limit 11 means that 10 candidates pass and 11 fail. Five split blobs give 10 candidates and
    // pass, six give 12 and fail although there are just 6 blobs. The last case expects 60, so
    // counting goes on long after the limit is reached.
    const Case cases[] = {{5, true, 11, 0, 10},  {6, true, 11, -1, 12}, {10, false, 11, 0, 10},
                          {11, false, 11, -1, 11}, {30, true, 11, -1, 60}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.blobs << " blobs, limit " << k.limit);
        // Blob i takes columns 4i + 1 to 4i + 3, and column 4i + 4 stays empty so that neighbours
        // do not touch. Five blobs need 21 columns; the third row is background.
        Binary b(3, 4 * k.blobs + 1);
        for (int i = 0; i < k.blobs; ++i) {
            const int c = 4 * i + 1;
            b.px[(std::size_t)c] = 9;
            if (k.split) {
                b.px[(std::size_t)c + 2] = 9;
                for (int x = c; x <= c + 2; ++x)
                    b.px[(std::size_t)b.cols + x] = 9;
            }
        }
        CBlobLabeller labeller;
        // The last two arguments are what the error message prints as name and value. The value is
        // one below the limit because it names the largest count that passes, hence "limit = 10"
        // for 11.
        labeller.SetCandidateLimit(k.limit, "limit", k.limit - 1);
        std::vector<int> labels(b.px.size(), -7);
        std::vector<BlobLabelStats> stats;
        int n = -1, cand = -1;
        testing::internal::CaptureStdout();
        EXPECT_EQ(k.ret, labeller.Label(b.px.data(), b.rows, b.cols, labels.data(), &n, &cand, &stats));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(k.candidates, cand);
        EXPECT_EQ(k.ret ? 0 : k.blobs, n);
        EXPECT_EQ(k.ret != 0, log.find("exceeds limit = 10") != std::string::npos);
        if (k.ret) {
            // On failure the statistics are emptied and the labels zeroed, so nothing of a partial
            // labelling is left for the caller.
            EXPECT_TRUE(stats.empty());
            for (int v : labels)
                ASSERT_EQ(0, v);
        }
    }
}

TEST(BlobContour, TracesClockwiseFromTheFirstPixel)
{
    struct Case
    {
        Binary b;
        std::vector<int> rows, cols;
    };
    // The 3 x 3 block yields its 8 border pixels without the centre. The one-row blob is walked
    // out and back, so its middle pixel appears twice: columns 0, 1, 2, 1. A lone pixel gives a
    // contour of one point.
    const Case cases[] = {
        {Binary({"##", "##"}), {0, 0, 1, 1}, {0, 1, 1, 0}},
        {Binary({"###", "###", "###"}), {0, 0, 0, 1, 2, 2, 2, 1}, {0, 1, 2, 2, 2, 1, 0, 0}},
        {Binary({"###"}), {0, 0, 0, 0}, {0, 1, 2, 1}},
        {Binary({"...", ".#.", "..."}), {1}, {1}},
    };
    for (const Case& k : cases) {
        int sr = -1, sc = -1;
        // Finds the first foreground pixel in raster order, which is where the expected traces
        // begin; the loop stops as soon as sr is set.
        for (int i = 0; i < k.b.rows * k.b.cols && sr < 0; ++i)
            if (k.b.px[i] & 8) {
                sr = i / k.b.cols;
                sc = i % k.b.cols;
            }
        int n = 0, *r = nullptr, *c = nullptr;
        double *rd = nullptr, *cd = nullptr;
        // The function allocates the four arrays, integer and double coordinates of the same
        // points, and the caller releases them with delete[].
        ASSERT_EQ(0, CalculateBlobContour(k.b.px.data(), k.b.rows, k.b.cols, 8, sr, sc, &n, &r, &c, &rd, &cd));
        EXPECT_EQ(k.rows, std::vector<int>(r, r + n));
        EXPECT_EQ(k.cols, std::vector<int>(c, c + n));
        double area = -1, length = -1;
        // Mind the argument order: the area takes rows, count, columns, the perimeter count, rows,
        // columns.
        CalculatePolygonArea(rd, n, cd, &area);
        CalculatePolygonPerimeter(n, rd, cd, &length);
        if (k.b.rows == 2) {
            EXPECT_DOUBLE_EQ(1.0, area); // through pixel centres, positive clockwise
            EXPECT_DOUBLE_EQ(4.0, length);
        }
        if (n == 1) {
            EXPECT_DOUBLE_EQ(0.0, area);
            EXPECT_DOUBLE_EQ(0.0, length);
        }
        delete[] r;
        delete[] c;
        delete[] rd;
        delete[] cd;
    }
    // a start pixel without the mask bit is refused
    const Binary b({"..", ".#"});
    testing::internal::CaptureStdout();
    int n = 0;
    EXPECT_EQ(1, CalculateBlobContour(b.px.data(), 2, 2, 8, 0, 0, &n, nullptr, nullptr, nullptr, nullptr));
    EXPECT_NE(std::string::npos,
              testing::internal::GetCapturedStdout().find("Error: Start pixel not matching the bit mask!\n"));
}

// Traces the outline of four region shapes and checks it against their scan lines, so the two
// descriptions of a region have to agree pixel by pixel. A step may be diagonal, since row and
// column may each change by 1.
TEST(BlobContour, RegionOutlineWalksTheBorderOnce)
{
    struct Case
    {
        CRoi* roi;
        int expected;
    };
    CRoi_Rectangle rect(10, 20, 2, 3, 0.0);        // rows 8..12, columns 17..23
    CRoi_Rectangle rotated(30, 30, 8, 12, 0.4);
    CRoi_Circle circle(30, 30, 9);
    CRoi_Ellipse ellipse(30, 30, 6, 14, 0.3);
    for (CRoi* roi : {(CRoi*)&rect, (CRoi*)&rotated, (CRoi*)&circle, (CRoi*)&ellipse}) {
        int n = 0, *r = nullptr, *c = nullptr;
        ASSERT_EQ(0, CalculateContour(roi, 100, &n, &r, &c)) << roi->GetType();
        ASSERT_GT(n, 4);
        // every point lies on the region and each step is a unit step (closed chain)
        int *lr = nullptr, *ls = nullptr, *le = nullptr, m = 0;
        ASSERT_EQ(0, GetRegionScanLines(roi, &lr, &ls, &le, &m));
        for (int i = 0; i < n; ++i) {
            // The modulo pairs the last point with the first, so the closing step is checked like
            // the others.
            const int j = (i + 1) % n;
            ASSERT_LE(std::abs(r[i] - r[j]), 1);
            ASSERT_LE(std::abs(c[i] - c[j]), 1);
            // Uses the row offset as index into the scan lines, which relies on their rows being
            // consecutive from lr[0] on.
            const int k = r[i] - lr[0];
            ASSERT_TRUE(k >= 0 && k < m && c[i] >= ls[k] && c[i] <= le[k]);
        }
        if (roi == &rect) {
            EXPECT_EQ(20, n); // 2 x 6 + 2 x 4 border pixels of a 5 x 7 block
            EXPECT_EQ(8, r[0]);
            EXPECT_EQ(17, c[0]);
        }
        FreeScanLines(lr, ls, le);
        delete[] r;
        delete[] c;
    }
}

TEST(BlobContour, EllipseHasScanLinesForTheBlobAnalysis)
{
    CRoi_Ellipse ellipse(20, 30, 5, 10, 0.0);
    int *lr = nullptr, *ls = nullptr, *le = nullptr, m = 0;
    ASSERT_EQ(0, GetRegionScanLines(&ellipse, &lr, &ls, &le, &m));
    ASSERT_EQ(11, m);
    EXPECT_EQ(15, lr[0]);
    EXPECT_EQ(30, ls[0]); // the top row holds only the apex
    EXPECT_EQ(30, le[0]);
    EXPECT_EQ(20, ls[5]);
    EXPECT_EQ(40, le[5]);
    FreeScanLines(lr, ls, le);

    // binarised: the corners of its bounding box stay 0
    std::vector<unsigned char> plane(60 * 60, 0);
    unsigned char* bin = nullptr;
    int rows = 0, cols = 0, r0 = 0, c0 = 0;
    ASSERT_EQ(0, ThresholdSubimage(&ellipse, plane.data(), 60, 60, 0, 127, false, &bin, &rows, &cols, &r0, &c0));
    EXPECT_EQ(11, rows);
    EXPECT_EQ(21, cols);
    // Three values have to be told apart: 0 outside the region, 1 inside but not selected, 9
    // inside and selected. The plane is 0 throughout and lies in [0, 127], so pixels of the
    // ellipse become 9, as at its centre (row 5, column 10 of the box).
    EXPECT_EQ(0, bin[0]);
    EXPECT_EQ(9, bin[5 * cols + 10]);
    delete[] bin;
}

TEST(BlobContour, ThresholdAndSubpixelRefinement)
{
    // grey values 0..255 across columns; [0, 127] selects the left half
    std::vector<unsigned char> plane(4 * 256);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 256; ++c)
            plane[r * 256 + c] = (unsigned char)c;
    CRoi_Rectangle rect(1.5, 127.5, 1.0, 126.0, 0.0);
    for (bool invert : {false, true}) {
        unsigned char* bin = nullptr;
        int rows = 0, cols = 0, r0 = 0, c0 = 0;
        ASSERT_EQ(0, ThresholdSubimage(&rect, plane.data(), 4, 256, 0, 127, invert, &bin, &rows, &cols, &r0, &c0));
        ASSERT_EQ(1, r0);
        for (int c = 0; c < cols; ++c) {
            // A pixel's grey value equals its image column, so adding the offset c0 to the
            // position in the cut-out gives the grey value to expect, whatever c0 is. 127 is still
            // inside the range; inverting swaps 9 and 1.
            const int g = c0 + c;
            ASSERT_EQ((g <= 127) != invert ? 9 : 1, bin[c]) << g;
        }
        delete[] bin;
    }

    // a point between grey 40 (inside) and 200 (outside) with [0, 100] moves 60/160 outwards
    unsigned char rowsData[3][3] = {{40, 40, 200}, {40, 40, 200}, {40, 40, 200}};
    // The refinement takes the image as one pointer per row, not as one block.
    unsigned char* ptr[3] = {rowsData[0], rowsData[1], rowsData[2]};
    // clockwise trace of the 3 x 2 block in columns 0..1
    const int ri[6] = {0, 0, 1, 2, 2, 1}, ci[6] = {0, 1, 1, 1, 0, 0};
    double rd[6], cd[6];
    ASSERT_EQ(0, CalculateSubpixelContour(ptr, 3, 3, 0, 100, 6, ri, ci, rd, cd));
    // (1,1) lies on the straight right edge: its outer neighbour is (1,2)
    EXPECT_DOUBLE_EQ(1.0, rd[2]);
    // Point 2 is pixel (1, 1). The limit 100 is reached (100 - 40) / (200 - 40) = 0.375 of the way
    // to the outer neighbour, so the column becomes 1.375 while the row stays 1.
    EXPECT_DOUBLE_EQ(1.0 + 60.0 / 160.0, cd[2]);
    EXPECT_DOUBLE_EQ(0.0, cd[5]); // left edge: outer neighbour outside the area
}

TEST(BlobFeatures, ContourMomentsOfASquareAndDegenerateContours)
{
    const double r[4] = {0, 0, 10, 10}, c[4] = {0, 10, 10, 0};
    double cr, cc, mi, ma, an;
    // The columns come before the rows here, unlike in most of the other contour functions; with
    // this symmetric square the centre alone would not reveal a swap.
    ASSERT_EQ(0, CalculateContourMoments(4, c, r, &cr, &cc, &mi, &ma, &an));
    EXPECT_NEAR(5.0, cr, 1e-9);
    EXPECT_NEAR(5.0, cc, 1e-9);
    // a filled square of side 10 has the second moment of an ellipse with semi-axes 2*sqrt(100/12)
    EXPECT_NEAR(2 * std::sqrt(100.0 / 12.0), mi, 1e-6);
    EXPECT_NEAR(2 * std::sqrt(100.0 / 12.0), ma, 1e-6);

    const double one = 3.0;
    testing::internal::CaptureStdout();
    // A single point encloses no area, so the call fails and sets its outputs to -1 instead of
    // leaving the values of the square in place.
    EXPECT_NE(0, CalculateContourMoments(1, &one, &one, &cr, &cc, &mi, &ma, &an));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("Error: Area of blob not positive!\n"));
    EXPECT_EQ(-1.0, cr);
    EXPECT_EQ(-1.0, ma);
}

TEST(BlobFeatures, DefectsAreRunsOfMarkedPoints)
{
    std::vector<double> r(10), c(10);
    for (int i = 0; i < 10; ++i) {
        // Row equals the index, so the expected row of a defect is simply the mean of its point
        // indices.
        r[i] = i;
        c[i] = 2 * i;
    }
    struct Case
    {
        const char* marks;
        int minSize, number, total, size;
        double row;
    };
    // The last three numbers are total points in defects, size of the largest defect and its mean
    // row. Points 6, 7, 8 give row 7, and the wrapped run (8 + 9 + 0 + 1) / 4 = 4.5. A run of
    // exactly minSize points counts, as 1-2 does in the first case, but a fully marked contour has
    // to be longer than minSize. Without a defect, size and row are -1.
    const Case cases[] = {
        {"0110001110", 2, 2, 5, 3, 7.0},  // runs 1-2 and 6-8
        {"1100000011", 3, 1, 4, 4, 4.5},  // one run wrapping past the end: 8, 9, 0, 1
        {"0100000000", 2, 0, 0, -1, -1},  // too short
        {"1111111111", 3, 1, 10, 10, 4.5}, // everything: one defect
        {"1111111111", 10, 0, 0, -1, -1},  // not longer than the minimum
    };
    for (const Case& k : cases) {
        // Filled anew for each case, because the call rewrites the marks: points of accepted
        // defects change from 1 to 2.
        std::vector<char> m(10);
        for (int i = 0; i < 10; ++i)
            m[i] = k.marks[i] - '0';
        int number, total, size;
        double dr, dc;
        ASSERT_EQ(0, CalculateDefects(10, r.data(), c.data(), m.data(), k.minSize, &number, &total, &size, &dr, &dc));
        EXPECT_EQ(k.number, number) << k.marks;
        EXPECT_EQ(k.total, total) << k.marks;
        EXPECT_EQ(k.size, size) << k.marks;
        EXPECT_DOUBLE_EQ(k.row, dr) << k.marks;
        EXPECT_EQ(k.total, std::count(m.begin(), m.end(), 2)) << k.marks; // defect points are marked 2
    }
}

// Each point's distance to the fitted ellipse is the same whether the point
// runs alone or shares a batch of the contour, and agrees with the library's
// distance: circles, flat ellipses, points on and next to the ellipse, next to
// an axis, at the centre and far away.
TEST(BlobFeatures, EllipseDistancesAloneInABatchAndAgainstTheLibrary)
{
    struct Shape
    {
        double row, column, halfHeight, halfWidth, angle;
    };
    const Shape shapes[] = {{50, 60, 20, 20, 0.0}, {50, 60, 12, 35, 0.4}, {50, 60, 40, 0.004, -1.1}};
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> uniform(0, 1);
    for (const Shape& e : shapes) {
        std::vector<double> rows, cols;
        // u along the width axis, v along the height axis
        auto add = [&](double u, double v) {
            // At angle 0, u runs along the columns and v along the rows. Rows grow downwards, so a
            // positive angle turns the width axis towards smaller rows, which is why u enters the
            // row with a minus sign.
            const double sn = std::sin(e.angle), cs = std::cos(e.angle);
            cols.push_back(e.column + u * cs + v * sn);
            rows.push_back(e.row + v * cs - u * sn);
        };
        for (int i = 0; i < 45; ++i) {
            const double t = 6.283185307179586 * uniform(rng);
            // The first 15 points lie on the ellipse up to rounding, the next 15 are off by a
            // relative 5e-10 at most, and the rest are scaled by 0.3 to 1.7, so they fall on both
            // sides.
            const double k = i < 15 ? 1.0 : i < 30 ? 1 + 1e-9 * (uniform(rng) - 0.5) : 0.3 + 1.4 * uniform(rng);
            add(k * e.halfWidth * std::cos(t), k * e.halfHeight * std::sin(t));
        }
        // Points close to one of the axes, inside, at and beyond its end; along = 1.0 puts them
        // right beside the vertices, and the negative offset covers the other side of the axis.
        for (double off : {1e-9, -1e-5, 0.02}) {
            for (double along : {0.1, 0.9, 1.0, 1.3, 4.0}) {
                add(along * e.halfWidth, off);
                add(off, -along * e.halfHeight);
            }
        }
        add(1e-7, 2e-7); // next to the centre
        add(-3e-8, 1e-8);
        add(1e4, -3e3); // far away
        add(-2e3, 5e4);
        const int n = (int)rows.size();

        std::vector<double> alone(n), reference(n);
        double mn, mx, amx, mean, sd;
        for (int i = 0; i < n; ++i) {
            // With a single point the minimum is that point's distance, so mn gives the value
            // computed alone. No band and no marks are passed.
            ASSERT_EQ(0, CalculateEllipseDeviation(nullptr, nullptr, 1, &rows[i], &cols[i], &mn, &mx, &amx, &mean, &sd,
                                                   e.row, e.column, e.halfHeight, e.halfWidth, e.angle, nullptr));
            alone[i] = mn;
        }
        const CRoi_Ellipse roi(e.row, e.column, e.halfHeight, e.halfWidth, e.angle);
        ASSERT_EQ(0, DistancePointsToEllipse(&roi, rows.data(), cols.data(), n, reference.data()));
        std::vector<char> marks(n);
        for (int i = 0; i < n; ++i) {
            // The tolerance is absolute for distances up to 1 and relative above, since the far
            // points have distances in the thousands.
            EXPECT_NEAR(reference[i], alone[i], 1e-9 * std::max(1.0, std::fabs(reference[i])))
                << e.halfWidth << " point " << i;
            // a band of this one value marks every point whose value differs from it
            ASSERT_EQ(0, CalculateEllipseDeviation(&alone[i], &alone[i], n, rows.data(), cols.data(), &mn, &mx, &amx,
                                                   &mean, &sd, e.row, e.column, e.halfHeight, e.halfWidth, e.angle,
                                                   marks.data()));
            EXPECT_EQ(0, marks[i]) << e.halfWidth << " point " << i;
        }
    }
}

TEST(BlobFeatures, FaceUpExponentAndEccentricity)
{
    const double r[4] = {0, 0, 10, 10}, c[4] = {0, 10, 10, 0};
    double v = 0;
    testing::internal::CaptureStdout();
    // The exponent 2.5 is refused, and the output is set to -1.
    EXPECT_NE(0, CalculateFaceUpContour(4, r, c, &v, 5, 5, 0.0, 2.5));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("Error: Invalid exponent parameter!\n"));
    EXPECT_EQ(-1.0, v);
    // symmetric: clamped to 1e-6^(1/e) in magnitude
    ASSERT_EQ(0, CalculateFaceUpContour(4, r, c, &v, 5, 5, 0.0, 2.0));
    // With exponent 2 the smallest magnitude is 1e-6^(1/2) = 1e-3. The sign is left open here
    // because a symmetric contour has no preferred side.
    EXPECT_NEAR(1e-3, std::fabs(v), 1e-9);
    // mass on one side flips the sign with the axis direction
    double a = 0, b = 0;
    // The centre is moved from row 5 to row 2, so the square is no longer balanced around it.
    // Turning the axis by pi swaps the two sides, and the product of the results is negative when
    // their signs differ.
    ASSERT_EQ(0, CalculateFaceUpContour(4, r, c, &a, 2, 5, 0.0, 2.0));
    ASSERT_EQ(0, CalculateFaceUpContour(4, r, c, &b, 2, 5, 3.14159265358979, 2.0));
    EXPECT_GT(std::fabs(a), 1.0);
    EXPECT_LT(a * b, 0.0);

    double e = 0, q = 0;
    ASSERT_EQ(0, CalculateEccentricity(200, 5.0, 10.0, &e, &q));
    // Both results are percentages: 100 * sqrt(1 - (5 / 10)^2) = 86.6025 and 100 * 5 / 10 = 50.
    EXPECT_NEAR(86.6025, e, 1e-3);
    EXPECT_NEAR(50.0, q, 1e-9);
    testing::internal::CaptureStdout();
    EXPECT_NE(0, CalculateEccentricity(0, 5.0, 10.0, &e, &q));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("Error: Area of blob < 1!\n"));
}

TEST(BlobFeatures, LoopParametersAreRangeChecked)
{
    std::vector<double> r(40), c(40);
    for (int i = 0; i < 40; ++i) {
        // 40 steps of 0.157 make almost exactly one full turn, so the points form a closed circle
        // of radius 5.
        r[i] = 5 * std::sin(i * 0.157);
        c[i] = 5 * std::cos(i * 0.157);
    }
    std::vector<char> marks(40);
    double a, b, d, e, f;
    testing::internal::CaptureStdout();
    // The second and third arguments are the edgelet and the search radius. A huge search radius
    // and a negative edgelet must both be rejected; the outputs of rejected calls are -1, as the
    // check on a shows.
    EXPECT_NE(0, CalculateDent1(40, 3, 2000000000, r.data(), c.data(), marks.data(), &a, &b, &d, &e, 1, 1, 1, 1));
    EXPECT_NE(0, CalculateDent1(40, -5, 6, r.data(), c.data(), marks.data(), &a, &b, &d, &e, 1, 1, 1, 1));
    EXPECT_NE(0, CalculateRectangle5(r.data(), 20, 40, -1, true, 10, 3, 10, 20, c.data(), &a, &b, &d, &e, &f));
    EXPECT_NE(0, CalculateRectangle5(r.data(), 20, 40, 20, false, 10, 200, 10, 20, c.data(), &a, &b, &d, &e, &f));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(-1.0, a);
    // a huge window of the principal-axis mode wraps around the contour in constant time
    EXPECT_EQ(0, CalculateRectangle5(r.data(), 20, 40, BLOB_EDGELET_RADIUS_MAX, true, 10, 3, 1, 20, c.data(), &a,
                                     &b, &d, &e, &f));
}

// Outline of a w x h rectangle with corner (r0, c0), one point per pixel step.
void RectangleOutline(double r0, double c0, int h, int w, std::vector<double>& r, std::vector<double>& c)
{
    r.clear();
    c.clear();
    auto add = [&](double y, double x) {
        r.push_back(r0 + y);
        c.push_back(c0 + x);
    };
    // Each side leaves out the corner at which it ends, because the next side starts there. No
    // corner is doubled and the outline has 2 * (w + h) points: 140 for h = 20 and w = 50.
    for (int x = 0; x < w; ++x)
        add(0, x);
    for (int y = 0; y < h; ++y)
        add(y, w);
    for (int x = w; x > 0; --x)
        add(h, x);
    for (int y = h; y > 0; --y)
        add(y, 0);
}

TEST(BlobFeatures, Rectangle5IsTheSameWhateverRanBefore)
{
    // the side histograms are kept between calls: leftovers of a larger area or
    // of another contour must not reach the next fit
    std::vector<double> r, c, r2, c2;
    // Rows 40 to 60 and columns 30 to 80, hence the centre (50, 55) and the half sides 10 and 25
    // expected below.
    RectangleOutline(40, 30, 20, 50, r, c);
    RectangleOutline(300, 500, 60, 90, r2, c2);
    const int n = (int)r.size();
    double first[5], again[5], other[5];
    ASSERT_EQ(0, CalculateRectangle5(r.data(), 120, n, 8, false, 10, 3, 2, 100, c.data(), &first[0], &first[1],
                                     &first[2], &first[3], &first[4]));
    EXPECT_NEAR(50.0, first[0], 0.5);
    EXPECT_NEAR(55.0, first[1], 0.5);
    EXPECT_NEAR(10.0, first[2], 0.5);
    EXPECT_NEAR(25.0, first[3], 0.5);
    // The fit in between runs with a larger, a smaller and the same area value as the first one,
    // so buffers that were kept, grown or reused at equal size are all covered. The results must
    // then be equal to the bit.
    for (int area : {1000, 60, 120}) {
        ASSERT_EQ(0, CalculateRectangle5(r2.data(), area, (int)r2.size(), 8, false, 10, 3, 2, area, c2.data(),
                                         &other[0], &other[1], &other[2], &other[3], &other[4]));
        ASSERT_EQ(0, CalculateRectangle5(r.data(), 120, n, 8, false, 10, 3, 2, 100, c.data(), &again[0], &again[1],
                                         &again[2], &again[3], &again[4]));
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(first[k], again[k]) << area << " " << k;
    }
}

TEST(BlobFeatures, Dent1DoesNotDependOnTheFirstContourPointNorOnAvx2)
{
    // The switch is global state: the call returns the former setting, which is needed below to
    // decide whether AVX2 may be tried and to restore it at the end.
    const bool avx2Before = ZentoSimd::SetAvx2Allowed(false);
    struct Case
    {
        int n, edgelet, search;
    };
    // contours shorter than the search radius wrap around more than once
    for (const Case k : {Case{1, 1, 6}, Case{2, 3, 6}, Case{5, 1, 12}, Case{9, 3, 6}, Case{17, 2, 4},
                         Case{40, 3, 6}, Case{41, 5, 30}}) {
        std::vector<double> r(k.n), c(k.n);
        for (int i = 0; i < k.n; ++i) {
            // Every seventh point from index 3 on sits at radius 11 instead of 8 and forms a bump.
            const double a = 2 * 3.14159265358979 * i / k.n, rad = 8 + (i % 7 == 3 ? 3 : 0);
            // Rounded to multiples of 0.5, which a double holds exactly.
            r[i] = std::round(2 * rad * std::sin(a)) / 2;
            c[i] = std::round(2 * rad * std::cos(a)) / 2;
        }
        // the reference on the SSE2 path; the rotated contours on it, then on AVX2
        double ref[4];
        std::vector<char> refMarks(k.n);
        testing::internal::CaptureStdout();
        ASSERT_EQ(0, CalculateDent1(k.n, k.edgelet, k.search, r.data(), c.data(), refMarks.data(), &ref[0], &ref[1],
                                    &ref[2], &ref[3], 0.3, 0.3, 0.2, 0.2));
        // Runs 1 to n - 1 rotate the contour without AVX2; runs n to 2n - 1 repeat this with AVX2
        // and include shift 0. If AVX2 was not allowed before, the second half runs without it
        // too. For n = 1 the single run is the unrotated contour.
        for (int run = 1; run < 2 * k.n; ++run) {
            const int shift = run % k.n;
            ZentoSimd::SetAvx2Allowed(run >= k.n && avx2Before);
            std::vector<double> rs(k.n), cs(k.n);
            for (int i = 0; i < k.n; ++i) {
                rs[i] = r[(i + shift) % k.n];
                cs[i] = c[(i + shift) % k.n];
            }
            double v[4];
            std::vector<char> marks(k.n);
            ASSERT_EQ(0, CalculateDent1(k.n, k.edgelet, k.search, rs.data(), cs.data(), marks.data(), &v[0], &v[1],
                                        &v[2], &v[3], 0.3, 0.3, 0.2, 0.2));
            for (int q = 0; q < 4; ++q)
                EXPECT_EQ(ref[q], v[q]) << k.n << " " << shift << " " << q;
            // Point i of the rotated contour is point i + shift of the original, so the marks have
            // to be compared with the same offset.
            for (int i = 0; i < k.n; ++i)
                EXPECT_EQ(refMarks[(i + shift) % k.n], marks[i]) << k.n << " " << shift << " " << i;
        }
        testing::internal::GetCapturedStdout();
        // The next contour's reference has to be computed without AVX2 again, whatever the last
        // run used.
        ZentoSimd::SetAvx2Allowed(false);
        if (k.n == 41) { // the bumps are marked
            EXPECT_GT(std::count(refMarks.begin(), refMarks.end(), 1), 0);
        }
    }
    ZentoSimd::SetAvx2Allowed(avx2Before);
}

} // namespace
