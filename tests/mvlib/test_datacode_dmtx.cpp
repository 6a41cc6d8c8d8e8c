// libdmtx inside a window: the locations of its scan grid it tries on a window that
// shows it no region (a finder and clock tracks that fit), and once it has read what it
// was asked for.

#include "DataCodeScene.h"
#include "datacode.h"

#include <gtest/gtest.h>

namespace {

struct Tried {
    long work = 0;
    std::vector<mv::dc::Symbol> symbols;
};

Tried readWindow(const ZXing::BitMatrix& m, const dcscene::Style& st, int size, long work, std::size_t maxSymbols)
{
    cv::Mat img(size, size, CV_8UC1, cv::Scalar(st.light));
    dcscene::draw(img, m, st);
    dcscene::degrade(img, st);
    mv::dc::Search q;
    q.kind = mv::dc::Kind::DataMatrix;
    Tried t;
    t.work = mv::dc::readDataMatrixDmtx(img, q, 1, work, maxSymbols, &t.symbols);
    return t;
}

} // namespace

TEST(DataCodeDmtx, GivesUpWithoutARegionAndStopsPastWhatItWasAskedFor)
{
    struct Case {
        const char* what;
        ZXing::BarcodeFormat format;
        double module, angle, cx, cy;
        int size;
        std::size_t maxSymbols, read;
        long workMax; // locations tried at most, of 40000
    };
    const std::string text = "ZENTO 0123456789";
    const Case cases[] = {
        // Its modules' edges trace everywhere, no finder among them.
        {"QR Code", ZXing::BarcodeFormat::QRCode, 7, 10, 0, 0, 320, 2, 0, 12000},
        // Read near the start of the grid; no region shows after it.
        {"Data Matrix, one more sought", ZXing::BarcodeFormat::DataMatrix, 9, 17, 0, 0, 320, 2, 1, 16000},
        // The same symbol a seventh of the window wide, found late in the grid: read all the same.
        {"small Data Matrix", ZXing::BarcodeFormat::DataMatrix, 2.5, 17, 100, 40, 320, 1, 1, 12000},
    };
    for (const Case& c : cases) {
        dcscene::Style st;
        st.module = c.module;
        st.angle = c.angle;
        st.cx = c.cx;
        st.cy = c.cy;
        st.blur = 0.8;
        st.noise = 4;
        const Tried t = readWindow(dcscene::encode(c.format, text), st, c.size, 40000, c.maxSymbols);
        ASSERT_EQ(t.symbols.size(), c.read) << c.what;
        if (c.read) {
            EXPECT_EQ(t.symbols[0].text, text) << c.what;
        }
        EXPECT_LE(t.work, c.workMax) << c.what;
    }
}
