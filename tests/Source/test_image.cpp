/*
 * Checks plane allocation, copying and ownership of images, the level filter of the log functions,
 * and the elapsed time of the timer. The image cases separate images that hold their own planes
 * from views that work directly on the caller's memory.
 */
#include "Image.h"
#include "Log.h"
#include "Timer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

TEST(Image, PlanesPerColourModel)
{
    // COLOR_LCH gets no planes, just like COLOR_UNSPECIFIED, yet size and colour model are still
    // recorded.
    const struct { TColor model; int planes; } table[] = {
        {COLOR_UNSPECIFIED, 0}, {COLOR_SINGLE, 1}, {COLOR_RGB, 3}, {COLOR_HSV, 3},
        {COLOR_LAB, 3},         {COLOR_LCH, 0},    {COLOR_CMYK, 4}};
    for (const auto& t : table) {
        CImage img(3, 4, t.model);
        int present = 0;
        for (auto p : img.m_pPlane)
            present += p != nullptr;
        EXPECT_EQ(present, t.planes) << t.model;
        EXPECT_EQ(img.m_nRows, 3);
        EXPECT_EQ(img.m_eColor, t.model);
    }
    // One zero dimension empties the whole image: the 5 columns are not kept either.
    CImage empty(0, 5, COLOR_RGB);
    EXPECT_EQ(empty.m_nRows, 0);
    EXPECT_EQ(empty.m_nCols, 0);
    EXPECT_EQ(empty.m_pPlane[0], nullptr);
}

TEST(Image, CopyFillRotateAndBorrow)
{
    CImage img(2, 3, COLOR_RGB);
    unsigned char src[18];
    for (int i = 0; i < 18; ++i)
        src[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(img.CopyPlanes(src, 2, 3), 0);
    EXPECT_EQ(img.m_pPlane[2][5], 17);
    testing::internal::CaptureStdout();
    // 3 x 2 has as many pixels as 2 x 3 but is still refused, so the pixel count alone is not
    // enough.
    EXPECT_EQ(img.CopyPlanes(src, 3, 2), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Mismatch of image size!\n");

    CImage lch(2, 2, COLOR_LCH);
    EXPECT_EQ(lch.m_nRows, 2);
    EXPECT_EQ(lch.m_pPlane[0], nullptr);
    EXPECT_EQ(lch.CopyPlanes(src, 2, 2), 0); // no planes: nothing copied

    unsigned char row[3] = {1, 2, 3};
    {
        CImage view(row, 1, 3);
        EXPECT_TRUE(view.m_bBorrowed);
        EXPECT_EQ(view.m_eColor, COLOR_SINGLE);
        // The view writes straight into row, turning 1, 2, 3 into 3, 2, 1, and the change outlives
        // the view. Release must only drop the pointer, because row lives on the stack and cannot
        // be freed.
        view.Rotate180();
        view.Release();
        EXPECT_EQ(view.m_pPlane[0], nullptr);
        EXPECT_EQ(view.m_nRows, 0);
    }
    EXPECT_EQ(row[0], 3);
    EXPECT_EQ(row[2], 1);

    img.Fill(9);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 6; ++i)
            ASSERT_EQ(img.m_pPlane[k][i], 9);
}

TEST(Log, LevelsOneAndTwoPrintedThreeNot)
{
    testing::internal::CaptureStdout();
    // The return value is the number of characters printed, newline included: "Error: 5" plus the
    // newline makes 9. A level 3 message prints nothing and returns 0.
    EXPECT_EQ(LogMessage(1, "Error: %d\n", 5), 9);
    EXPECT_EQ(LogMessage(2, "Warning: x\n"), 11);
    EXPECT_EQ(LogMessage(3, "Info\n"), 0);
    EXPECT_EQ(PrintToStream(stdout, 3, "Info\n"), 0);
    EXPECT_EQ(PrintToStream(stdout, 1, "%s", "ab"), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: 5\nWarning: x\nab");
}

TEST(Timer, ElapsedWholeMilliseconds)
{
    TimerData t;
    TimerStart(&t);
    EXPECT_GT(t.frequency, 0);
    EXPECT_GE(t.startMicroseconds, 0);
    EXPECT_LT(t.startMicroseconds, 1000000);
    EXPECT_EQ(TimerElapsedMs(&t), 0);
    // move the start back by 1 s 500000 us
    t.startSeconds -= 1;
    t.startMicroseconds -= 500000;
    // Borrow a second to keep the microseconds between 0 and 999999: a start at 200000 becomes
    // -300000 and then 700000, one second earlier.
    if (t.startMicroseconds < 0) {
        t.startMicroseconds += 1000000;
        t.startSeconds -= 1;
    }
    const int ms = TimerElapsedMs(&t);
    EXPECT_GE(ms, 1500);
    EXPECT_LT(ms, 1600);
}
