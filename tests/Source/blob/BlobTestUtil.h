#pragma once
// Synthetic fixtures for the blob tests: grey images with drawn shapes.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Dtc_Blob.h"
#include "Image.h"
#include "Roi.h"

namespace blobtest {

// A single-channel image, light background (255); shapes are drawn dark (0) so
// that the default absolute threshold 0..127 selects them.
struct TestImage
{
    CImage image;
    TestImage(int rows, int columns, unsigned char background = 255) : image(rows, columns, COLOR_SINGLE)
    {
        image.Fill(background);
    }
    int rows() const { return image.m_nRows; }
    int cols() const { return image.m_nCols; }
    void Set(int r, int c, unsigned char v = 0)
    {
        if (r >= 0 && r < rows() && c >= 0 && c < cols())
            image.m_pPlane[0][(std::size_t)r * cols() + c] = v;
    }
    unsigned char Get(int r, int c) const { return image.m_pPlane[0][(std::size_t)r * cols() + c]; }
    // Axis-parallel block: top-left (r0, c0), h rows, w columns.
    void Block(int r0, int c0, int h, int w, unsigned char v = 0)
    {
        for (int r = r0; r < r0 + h; ++r)
            for (int c = c0; c < c0 + w; ++c)
                Set(r, c, v);
    }
    void Disc(double cr, double cc, double radius, unsigned char v = 0)
    {
        for (int r = 0; r < rows(); ++r)
            for (int c = 0; c < cols(); ++c)
                if ((r - cr) * (r - cr) + (c - cc) * (c - cc) <= radius * radius)
                    Set(r, c, v);
    }
    // Rotated rectangle: angle turns the column axis counterclockwise on the screen.
    void RotatedBlock(double cr, double cc, double halfHeight, double halfWidth, double angle, unsigned char v = 0)
    {
        const double ca = std::cos(angle), sa = std::sin(angle);
        for (int r = 0; r < rows(); ++r)
            for (int c = 0; c < cols(); ++c) {
                const double dr = r - cr, dc = c - cc;
                const double along = dc * ca - dr * sa;   // along the column axis
                const double across = -dc * sa - dr * ca; // along the row axis
                if (std::fabs(along) <= halfWidth && std::fabs(across) <= halfHeight)
                    Set(r, c, v);
            }
    }
};

// A rectangle search region covering the image but its outer frame of `margin` pixels.
inline CRoi* FullRoi(int rows, int cols, int margin = 2)
{
    return new CRoi_Rectangle((rows - 1) / 2.0, (cols - 1) / 2.0, (rows - 1) / 2.0 - margin,
                              (cols - 1) / 2.0 - margin, 0.0);
}

inline std::unique_ptr<CDtc_Blob> MakeBlob(const TestImage& img, CRoi* roi = nullptr)
{
    std::unique_ptr<CDtc_Blob> blob(new CDtc_Blob(img.rows(), img.cols()));
    if (!roi)
        roi = FullRoi(img.rows(), img.cols());
    roi->m_nPurpose = ROI_PURPOSE_SEARCH;
    EXPECT_EQ(0, blob->SetRoi(roi, 0));
    return blob;
}

// Runs Execute and returns what it logged.
inline std::string RunLogged(CDtc_Blob& blob, TestImage& img, int* result, int timeLimit = 0,
                             const CTransformation* pose = nullptr)
{
    testing::internal::CaptureStdout();
    *result = blob.Execute(&img.image, pose, timeLimit);
    return testing::internal::GetCapturedStdout();
}

inline float Value(const CDtc_Blob& blob, int id, int index)
{
    return blob.m_pPropertyValue[id] ? blob.m_pPropertyValue[id][index] : -12345.0f;
}

} // namespace blobtest
