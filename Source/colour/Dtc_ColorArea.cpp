/*
 * Measures which share of a search region has a colour inside the configured channel ranges, as a
 * percentage. Execute checks the image and prepares the region, builds a byte test for each
 * channel that limits the selection, and has SelectPixels apply the tests to the pixels the region
 * walk delivers. Without the object filter the selected pixels are counted and marked straight
 * away; with it they go to an object image, which is labelled, and only objects of an accepted
 * size count. The time limit is checked between these stages. The working images cover the span of
 * the scan lines and are dropped when the next run starts.
 */
#include "Dtc_ColorArea.h"
#include "ColorModel.h"
#include "ColorRoiSampling.h"
#include "Dtc_ColorValue.h"
#include "Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The 8-bit test of one channel: v passes when (uint8)(v - base) <= width, xor invert.
struct ChannelTest
{
    const unsigned char* plane;
    unsigned char base, width, invert;
};

// Range [minU8, maxU8] of reals as whole bytes. false when no byte lies in it.
bool byteRange(float lo, float hi, int* a, int* b)
{
    // A reversed or NaN range, or one wholly outside 0..255, holds no byte. Passing this test also
    // keeps the int casts below within range.
    if (!(lo <= hi) || std::isnan(lo) || std::isnan(hi) || hi < 0.0f || lo > 255.0f)
        return false;
    *a = lo <= 0.0f ? 0 : static_cast<int>(std::ceil(lo));
    *b = hi >= 255.0f ? 255 : static_cast<int>(std::floor(hi));
    // Rounding goes inwards, so only bytes truly inside the range count: 9.5..12.5 becomes 10..12,
    // while 10.2..10.8 becomes 11..10 and is reported as empty.
    return *a <= *b;
}

// One comparison covers both ends because the subtraction wraps to a byte. With base 100 and width
// 50, v = 120 gives 20 and passes, while v = 90 gives 246 and fails. invert then flips the 0 or 1.
inline unsigned passes(const ChannelTest& t, unsigned v)
{
    return (static_cast<unsigned char>(v - t.base) <= t.width) ^ t.invert;
}

// The byte tests of a run. A channel that always passes drops out; one that never
// passes selects nothing.
struct ChannelTests
{
    ChannelTest test[4];
    int count = 0;
    bool never = false;
};

// Converts the channel ranges to the 8-bit domain and builds the tests, once per run.
// 0, or the conversion's code when a range cannot be converted.
int BuildChannelTests(const CDtc_ColorArea& d, const CImage* image, ChannelTests* out)
{
    float lo[4], hi[4];
    int rc = ConvertColorValues(d.m_eColorModel, F32, U8, d.m_afChannelMin, lo);
    if (rc != 0) {
        LogMessage(1, "Can not color convert Min from F32 to U8!\n");
        return rc;
    }
    rc = ConvertColorValues(d.m_eColorModel, F32, U8, d.m_afChannelMax, hi);
    if (rc != 0) {
        LogMessage(1, "Can not color convert Max from F32 to U8!\n");
        return rc;
    }
    for (int k = 0; k < 4; ++k) {
        if (!d.m_abChannelActive[k])
            continue;
        int a = 0, b = -1;
        // channel 3 has no conversion: both its ends are 0 in the 8-bit domain
        const bool any = byteRange(lo[k], hi[k], &a, &b);
        const bool inv = d.m_abChannelInvert[k];
        // An empty range passes no pixel, so nothing can be selected; inverted it passes every
        // pixel and needs no test.
        if (!any) {
            if (!inv)
                out->never = true;
            continue;
        }
        // The mirror case: a full range needs no test, but inverted it rejects every pixel.
        if (a == 0 && b == 255) {
            if (inv)
                out->never = true;
            continue;
        }
        // The range 50..80 is stored as base 50 and width 30. The test keeps a bare pointer to the
        // plane, so the image has to outlive the tests.
        out->test[out->count++] = ChannelTest{image->m_pPlane[k], static_cast<unsigned char>(a),
                                              static_cast<unsigned char>(b - a), static_cast<unsigned char>(inv ? 1 : 0)};
    }
    return 0;
}

// Where the pixels of one run go: the selection image (3 selected, 2 counted, 1 not
// counted), or, with the object filter, the object image (255 selected) for labelling.
struct SelectionTarget
{
    unsigned char* selection;
    unsigned char* objects;
    bool filter; // objects are filtered by size: the pixels go to `objects`
    int firstRow, leftCol, spanCols;

    // Maps image coordinates to the span-sized images. With firstRow 10, leftCol 20 and spanCols
    // 30, pixel (12, 25) gives 2 * 30 + 5 = 65.
    size_t SpanIndex(int y, int x) const
    {
        return static_cast<size_t>(y - firstRow) * spanCols + static_cast<size_t>(x - leftCol);
    }
};

struct SelectionCounts
{
    // With the object filter selected stays 0 here, because the sizes are known only after
    // labelling.
    uint64_t roiCount = 0, selected = 0;
};

// Tests every pixel of the region: counts the region's pixels and, without the object
// filter, the selected ones.
SelectionCounts SelectPixels(CColorRoiSampling& sampling, const CImage* image, unsigned char* maskMark,
                             const ChannelTests& ct, const SelectionTarget& target)
{
    const bool filter = target.filter;
    const bool never = ct.never;
    const int numTests = ct.count;
    const ChannelTest* tests = ct.test;
    unsigned char* selection = target.selection;
    unsigned char* objects = target.objects;
    SelectionCounts counts;
    uint64_t& roiCount = counts.roiCount;
    uint64_t& selected = counts.selected;
    sampling.Visit(
        image->m_nRows, image->m_nCols, maskMark,
        [&](int y, int x, int n, size_t offset) {
            roiCount += static_cast<uint64_t>(n);
            const size_t at = target.SpanIndex(y, x);
            // Long runs are handled in pieces that fit the stack buffer: 1300 pixels become 512,
            // 512 and 276.
            constexpr int kChunk = 512;
            unsigned char sel[kChunk];
            for (int done = 0; done < n; done += kChunk) {
                const int len = std::min(kChunk, n - done);
                // Each pixel starts as selected and every channel test can only clear it, so with
                // no tests at all the whole run stays selected.
                std::memset(sel, never ? 0 : 1, static_cast<size_t>(len));
                if (!never)
                    for (int t = 0; t < numTests; ++t) {
                        const ChannelTest c = tests[t];
                        const unsigned char* p = c.plane + offset + done;
                        for (int i = 0; i < len; ++i)
                            sel[i] &= static_cast<unsigned char>(passes(c, p[i]));
                    }
                if (filter) {
                    unsigned char* o = objects + at + done;
                    // Turns 1 into 255 and 0 into 0, since 0u - 1 wraps to all bits set.
                    for (int i = 0; i < len; ++i)
                        o[i] = static_cast<unsigned char>(0u - sel[i]);
                } else {
                    unsigned char* s = selection + at + done;
                    uint32_t c = 0;
                    for (int i = 0; i < len; ++i) {
                        c += sel[i];
                        // Adding the flag gives the marks directly: 2 for counted, 3 for selected.
                        s[i] = static_cast<unsigned char>(2 + sel[i]);
                    }
                    selected += c;
                }
            }
        },
        [&](int y, int x, size_t offset, bool inside) {
            ++roiCount;
            unsigned s = never ? 0u : 1u;
            // offset means nothing for a cell off the image, so its channels are tested as value
            // 0. A range of 0..40 therefore selects it and 50..80 does not.
            for (int t = 0; t < numTests; ++t)
                s &= passes(tests[t], inside ? tests[t].plane[offset] : 0u);
            if (filter) {
                objects[target.SpanIndex(y, x)] = static_cast<unsigned char>(0u - s);
            } else {
                selected += s;
                selection[target.SpanIndex(y, x)] = static_cast<unsigned char>(2 + s);
            }
        },
        [&](int y, int x) {
            // With the object filter nothing is written, so the pixel keeps the 0 that Execute
            // filled the object image with.
            if (!filter)
                selection[target.SpanIndex(y, x)] = 1;
        });
    return counts;
}

// Marks the labelled objects whose area lies in [minSize, maxSize] (compared as unsigned)
// in pass (3, else 2) and returns their pixel count.
uint64_t SelectObjectsBySize(CBlobLabeler& labeler, int minSize, int maxSize, std::vector<unsigned char>* pass)
{
    int count = 0;
    int* areas = nullptr;
    labeler.GetBlobAreas(&count, &areas);
    // Going through uint32_t makes a negative limit very large: a maximum of -1 becomes 4294967295
    // and so sets no practical upper bound.
    const float minArea = static_cast<float>(static_cast<uint32_t>(minSize));
    const float maxArea = static_cast<float>(static_cast<uint32_t>(maxSize));
    // At least one entry exists even when no areas are returned, and entry 0 keeps the mark 2
    // because the loop starts at 1.
    pass->assign(static_cast<size_t>(std::max(count, 1)), 2);
    uint64_t selected = 0;
    for (int k = 1; k < count; ++k) {
        const float a = static_cast<float>(static_cast<uint32_t>(areas[k]));
        if (minArea <= a && a <= maxArea) {
            selected += static_cast<uint64_t>(areas[k]);
            (*pass)[k] = 3;
        }
    }
    return selected;
}

// The selection image of the object filter: each pixel takes its object's mark.
void PaintObjects(unsigned char* selection, const int* labels, const std::vector<unsigned char>& pass, size_t spanSize)
{
    // Labels index pass directly, so they must come from the same labelling as the areas that
    // filled it.
    if (selection && labels) {
        const unsigned char* p = pass.data();
        for (size_t i = 0; i < spanSize; ++i)
            selection[i] = p[labels[i]];
    } else if (selection) {
        // Without labels no object can be selected, so the whole span is marked as counted.
        std::memset(selection, 2, spanSize);
    }
}

} // namespace

CDtc_ColorArea::CDtc_ColorArea(int rows, int columns)
{
    InitDetector(rows, columns, 1);
    InitColorDetector(this);
    InitColorRanges(m_afChannelMin, m_afChannelMax, m_abChannelInvert);
    ResetResults();
}

CDtc_ColorArea::~CDtc_ColorArea()
{
    FreeBuffers();
}

int CDtc_ColorArea::SetRoi(CRoi* region, unsigned int index)
{
    if (SetColorRoi(this, region, index) != 0)
        return -1;
    // The old images were sized for the previous region. They are dropped only once the new one is
    // accepted; a refused region leaves them in place.
    FreeBuffers();
    return 0;
}

void CDtc_ColorArea::FreeBuffers()
{
    DeleteColorImage(&m_pPatternImage);
    DeleteColorImage(&m_pMaskMarkImage);
    DeleteColorImage(&m_pSelectionImage);
}

void CDtc_ColorArea::AllocateBuffers(int rows, int columns)
{
    // Frees first so that a repeated call does not leak the previous images.
    FreeBuffers();
    AllocateColorBuffers(this, rows, columns, &m_pPatternImage, &m_pMaskMarkImage);
    m_pSelectionImage = NewColorImage(rows, columns, COLOR_SINGLE);
}

int CDtc_ColorArea::ResetResults()
{
    // The result images go together with the values, so pointers to them from an earlier run are
    // invalid once Execute has started.
    FreeBuffers();
    ResetColorResults(this, &m_nMarkRow, &m_nMarkCol);
    return 0;
}

// A limit of 0 or less means no limit. Reaching the limit exactly still passes: with 100 ms the
// check trips at 101. t must point to a started TimerData, and the returned 4 is also the code
// Execute reports for a timeout.
int CDtc_ColorArea::TimeCheck(const void* t, int timeLimitMs)
{
    if (timeLimitMs <= 0)
        return 0;
    const int elapsed = TimerGetElapsedMs(static_cast<const TimerData*>(t));
    if (elapsed <= timeLimitMs)
        return 0;
    m_bTimedOut = true;
    LogMessage(3, "Preset timeout: %d ms, consumed time: %d\n", timeLimitMs, elapsed);
    LogMessage(2, "Warning: CDtc_ColorArea::Execute() timed out.\n");
    return 4;
}

// Returns 0 for a completed run, 4 for a timeout, -1 for a failed check, region or labelling, or
// the code of a failed range conversion. A return of 0 does not by itself mean a valid score;
// m_bResultValid tells that.
int CDtc_ColorArea::Execute(CImage* image, const CTransformation* pose, int timeLimitMs)
{
    TimerData timer;
    TimerStart(&timer);
    ResetResults();
    // Failure ending: records the time but, unlike finish, neither checks the result range nor
    // prints.
    auto fail = [&]() {
        m_nExecTime = TimerGetElapsedMs(&timer);
        return -1;
    };
    CColorRoiSampling sampling;
    if (CheckColorImage(this, image) != 0 || sampling.Prepare(this, pose) != 0)
        return fail();
    if (sampling.ScanLines() <= 0) {
        LogMessage(1, "No Elements are selected!\n");
        return fail();
    }
    // Position of the working images' top left pixel in the camera image, needed to lay the marks
    // over it.
    m_nMarkRow = sampling.m_nFirstRow;
    m_nMarkCol = sampling.m_nLeftCol;
    AllocateBuffers(sampling.m_nSpanRows, sampling.m_nSpanCols);
    const int spanRows = sampling.m_nSpanRows, spanCols = sampling.m_nSpanCols;
    const size_t spanSize = static_cast<size_t>(spanRows) * static_cast<size_t>(spanCols);
    const bool filter = m_bObjectSizeActive;
    // Refilled with zeros on each filtered run, so span pixels that no scan line covers belong to
    // no object.
    if (filter)
        m_ObjectImage.assign(spanSize, 0);

    // Shared ending of completed and timed-out runs. It clears the labeler, so its labels must not
    // be used afterwards.
    auto finish = [&](int rc) {
        CheckResultRange();
        m_nExecTime = TimerGetElapsedMs(&timer);
        PrintResults(stdout);
        m_Labeler.Clear();
        return rc;
    };
    if (TimeCheck(&timer, timeLimitMs))
        return finish(4);

    // The ranges are converted once here, so the pixel loops compare bytes only.
    ChannelTests tests;
    if (const int rc = BuildChannelTests(*this, image, &tests); rc != 0)
        return rc;
    unsigned char* selection = m_pSelectionImage ? m_pSelectionImage->m_pPlane[0] : nullptr;
    unsigned char* objects = filter ? m_ObjectImage.data() : nullptr;
    unsigned char* maskMark = m_pMaskMarkImage ? m_pMaskMarkImage->m_pPlane[0] : nullptr;
    const SelectionTarget target{selection, objects, filter, sampling.m_nFirstRow, sampling.m_nLeftCol, spanCols};
    const SelectionCounts counts = SelectPixels(sampling, image, maskMark, tests, target);
    const uint64_t roiCount = counts.roiCount;
    uint64_t selected = counts.selected;

    if (TimeCheck(&timer, timeLimitMs))
        return finish(4);

    if (filter) {
        // Out of labels no object is counted: a failed run, never a valid score 0.
        if (m_Labeler.getBlob(objects, spanRows, spanCols) != 0) {
            m_Labeler.Clear();
            return fail();
        }
        // selected is still 0 at this point, so the sum holds just the pixels of objects with an
        // accepted size.
        selected += SelectObjectsBySize(m_Labeler, m_nObjectSizeMin, m_nObjectSizeMax, &m_ObjectPass);
        if (TimeCheck(&timer, timeLimitMs))
            return finish(4);
        // Has to run before finish, which clears the labels read here.
        PaintObjects(selection, m_Labeler.Labels(), m_ObjectPass, spanSize);
    } else if (TimeCheck(&timer, timeLimitMs)) {
        return finish(4);
    }

    // A masked region can have scan lines and yet no counted cell; stopping here also prevents a
    // division by zero below.
    if (roiCount == 0) {
        LogMessage(1, "Error: ROI does not contain any pixels!\n");
        m_Labeler.Clear();
        return fail();
    }
    sampling.FillPattern(image, m_abChannelActive, m_pPatternImage);
    // If a counted mask cell lay off the image, the score is left unset although the run still
    // ends with 0. Otherwise 50 selected of 200 pixels give 25.0.
    if (sampling.m_bAllInside) {
        m_dResult = static_cast<double>(selected) * 100.0 / static_cast<double>(roiCount);
        m_bResultValid = true;
    }
    return finish(0);
}

int CDtc_ColorArea::PrintResults(FILE* stream)
{
    PrintResultHead(stream, "color area detector", m_nExecTime, m_bPass);
    PrintToStream(stream, 3, "\tScore result: \t%2.3f", m_dResult);
    PrintToStream(stream, 3, "\n");
    return 0;
}

int CDtc_ColorArea::PrintParameters(FILE* stream)
{
    // Only slot 0 is reported, the same slot that Prepare samples.
    return PrintSearchRoiParameters(stream, "color area detector", RoiSlotTypeName(this, 0));
}
