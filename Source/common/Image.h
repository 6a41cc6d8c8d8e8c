#pragma once
// Planar 8-bit image. Its members and their order are shared with the
// configuration UI framework and the plug-ins, so they stay as they are.

#include <cstdint>

// Colour model of an image or a detector.
enum TColor : int32_t
{
    COLOR_UNSPECIFIED = 0,
    COLOR_SINGLE = 1,
    COLOR_RGB = 2,
    COLOR_HSV = 3,
    COLOR_LAB = 4,
    COLOR_LCH = 5,
    COLOR_CMYK = 6
};

// One channel of a colour model (codes 1 to 17; 0 = none).
enum TChannel : int32_t
{
    CHANNEL_NONE = 0,
    CHANNEL_RED = 6,
    CHANNEL_GREEN = 7,
    CHANNEL_BLUE = 8,
    CHANNEL_HUE = 12,
    CHANNEL_SATURATION = 13,
    CHANNEL_VALUE = 14,
    CHANNEL_L = 15,
    CHANNEL_A = 16,
    CHANNEL_B = 17
};

// Number of planes an image of the model has (LCH and unspecified: none).
int ColorPlaneCount(int model);

// Name of a colour model ("unspecified", "single", "RGB", ...); "unknown" outside 0..6.
const char* ColorName(int model);

class CImage
{
public:
    // Allocates the planes of the model (contents undefined).
    CImage(int rows = 0, int columns = 0, TColor model = COLOR_SINGLE);
    // A borrowed single-channel view of someone else's plane.
    CImage(unsigned char* plane, int rows, int columns);
    ~CImage();

    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Sets the model and allocates rows x columns bytes per plane of the model.
    // Rows or columns <= 0 give an empty image and 0; allocation failure: -1.
    int Initialize(TColor model, void* data, int rows, int columns);
    // Frees the planes unless borrowed; rows and columns become 0.
    void Release();
    void Fill(unsigned char value);
    // Copies the model's planes, one after the other, from source.
    int CopyPlanes(const unsigned char* source, int rows, int columns);
    // Turns the image by 180 degrees in place.
    void Rotate180();

    unsigned char* m_pPlane[4];
    int32_t m_nRows;
    int32_t m_nCols;
    TColor m_eColor;
    void* m_pData;
    bool m_bBorrowed;
};
