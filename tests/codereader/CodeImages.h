#pragma once
// Synthetic code images for the code-reader tests: symbols written by the
// decoder library's own writer, scaled to whole modules and pasted into a
// grey single-channel image.

#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <Image.h>

#include <memory>
#include <string>

namespace codeimages {

// A light image (grey 230) of rows x columns.
inline std::unique_ptr<CImage> blank(int rows, int columns, unsigned char grey = 230)
{
    auto img = std::make_unique<CImage>(rows, columns, COLOR_SINGLE);
    img->Fill(grey);
    return img;
}

// Pastes the symbol with its top-left corner at (row, column), each module
// moduleSize pixels wide (and barHeight pixels high for linear codes).
// dark/light: grey values of the bars and spaces.
inline void paste(CImage* img, ZXing::BarcodeFormat format, const std::string& text, int row, int column,
                  int moduleSize, int barHeight = 60, unsigned char dark = 20, unsigned char light = 230)
{
    ZXing::MultiFormatWriter writer(format);
    writer.setMargin(0);
    const ZXing::BitMatrix m = writer.encode(text, 0, 0);
    const bool linear = m.height() <= 1 ||
                        (format != ZXing::BarcodeFormat::QRCode && format != ZXing::BarcodeFormat::DataMatrix &&
                         format != ZXing::BarcodeFormat::PDF417);
    const int quiet = 10 * moduleSize;
    const int h = linear ? barHeight : m.height() * moduleSize;
    const int w = m.width() * moduleSize;
    for (int y = -quiet; y < h + quiet; ++y)
        for (int x = -quiet; x < w + quiet; ++x) {
            const int r = row + y, c = column + x;
            if (r < 0 || c < 0 || r >= img->m_nRows || c >= img->m_nCols)
                continue;
            bool on = false;
            if (y >= 0 && x >= 0 && y < h && x < w)
                on = m.get(x / moduleSize, linear ? 0 : y / moduleSize);
            img->m_pPlane[0][static_cast<std::size_t>(r) * img->m_nCols + c] = on ? dark : light;
        }
}

// Width in pixels of the pasted symbol (without quiet zone).
inline int symbolWidth(ZXing::BarcodeFormat format, const std::string& text, int moduleSize)
{
    ZXing::MultiFormatWriter writer(format);
    writer.setMargin(0);
    return writer.encode(text, 0, 0).width() * moduleSize;
}

} // namespace codeimages
