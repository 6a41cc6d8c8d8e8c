/*
 * Storage for planar 8-bit images, with one tightly packed buffer per colour plane. Initialize
 * always passes through Release, so planes are freed in one place, and m_bBorrowed decides there
 * whether they are deleted. The pixel operations take rows times columns as the plane size and
 * skip null planes.
 */
#include "Image.h"
#include "Log.h"

#include <algorithm>
#include <cstring>
#include <new>

int ColorPlaneCount(int model)
{
    switch (model) {
    case COLOR_SINGLE: return 1;
    case COLOR_RGB:
    case COLOR_HSV:
    case COLOR_LAB: return 3;
    case COLOR_CMYK: return 4;
    default: return 0;
    }
}

const char* ColorName(int model)
{
    static const char* const names[] = {"unspecified", "single", "RGB", "HSV", "LAB", "LCH", "CMYK"};
    return (model >= 0 && model <= 6) ? names[model] : "unknown";
}

// The planes are nulled in the initialiser list because Initialize calls Release first, which
// would otherwise delete garbage pointers.
CImage::CImage(int rows, int columns, TColor model)
    : m_pPlane{nullptr, nullptr, nullptr, nullptr}, m_nRows(0), m_nCols(0), m_eColor(model),
      m_pData(nullptr), m_bBorrowed(false)
{
    if (Initialize(model, nullptr, rows, columns) != 0)
        LogMessage(1, "Error: Initialize() failed!\n");
}

CImage::CImage(unsigned char* plane, int rows, int columns)
    : m_pPlane{nullptr, nullptr, nullptr, nullptr}, m_nRows(0), m_nCols(0), m_eColor(COLOR_SINGLE),
      m_pData(nullptr), m_bBorrowed(false)
{
    // A 0 x 0 size allocates nothing; the size and the caller's plane are filled in afterwards,
    // with the borrowed flag set so Release will not delete it.
    Initialize(COLOR_SINGLE, nullptr, 0, 0);
    m_nRows = rows;
    m_nCols = columns;
    m_bBorrowed = true;
    if (plane)
        m_pPlane[0] = plane;
}

CImage::~CImage()
{
    Release();
}

int CImage::Initialize(TColor model, void* data, int rows, int columns)
{
    // Drop what we own first, so re-initialising never leaks.
    Release();
    m_eColor = model;
    m_pData = data;
    for (auto& p : m_pPlane)
        p = nullptr;
    m_nRows = 0;
    m_nCols = 0;
    // Cleared only after Release has used it; planes allocated from here on are owned.
    m_bBorrowed = false;
    if (rows <= 0 || columns <= 0)
        return 0;
    const size_t size = static_cast<size_t>(rows) * static_cast<size_t>(columns);
    const int planes = ColorPlaneCount(model);
    for (int k = 0; k < planes; ++k) {
        m_pPlane[k] = new (std::nothrow) unsigned char[size];
        if (!m_pPlane[k]) {
            LogMessage(1, "Error: new() failed!\n");
            return -1;
        }
    }
    // The size is set last, so after a failed allocation the image reports 0 x 0 and the pixel
    // operations do nothing.
    m_nRows = rows;
    m_nCols = columns;
    return 0;
}

void CImage::Release()
{
    for (auto& p : m_pPlane) {
        if (p && !m_bBorrowed)
            delete[] p;
        p = nullptr;
    }
    m_nRows = 0;
    m_nCols = 0;
}

void CImage::Fill(unsigned char value)
{
    if (m_nRows <= 0 || m_nCols <= 0)
        return;
    const size_t size = static_cast<size_t>(m_nRows) * static_cast<size_t>(m_nCols);
    for (auto p : m_pPlane)
        if (p)
            std::memset(p, value, size);
}

int CImage::CopyPlanes(const unsigned char* source, int rows, int columns)
{
    if (rows != m_nRows || columns != m_nCols) {
        LogMessage(1, "Error: Mismatch of image size!\n");
        return -1;
    }
    // A null source copies nothing and still returns 0, but a size mismatch has already been
    // refused above.
    if (!source || rows <= 0 || columns <= 0)
        return 0;
    const size_t size = static_cast<size_t>(rows) * static_cast<size_t>(columns);
    const int planes = ColorPlaneCount(m_eColor);
    for (int k = 0; k < planes; ++k)
        if (m_pPlane[k])
            std::memcpy(m_pPlane[k], source + k * size, size);
    return 0;
}

void CImage::Rotate180()
{
    if (m_nRows <= 0 || m_nCols <= 0)
        return;
    const size_t size = static_cast<size_t>(m_nRows) * static_cast<size_t>(m_nCols);
    for (auto p : m_pPlane)
        if (p)
            std::reverse(p, p + size);
}
