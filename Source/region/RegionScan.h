#pragma once
// The region scan that the brightness, contrast and pixel-count algorithms
// share: the common checks, the region moved by the pose, the walk over its
// scan lines (through the mask cells for a masked rectangle) and the result
// images.

#include "Detector.h"

#include <cstdint>

enum TRegionScan_Mode
{
    REGION_SCAN_SUM = 0,         // count and grey sum
    REGION_SCAN_SUM_SQUARES = 1, // count, grey sum and sum of squares
    REGION_SCAN_GREY_RANGE = 2   // count and hits in a grey range
};

struct RegionScanParams
{
    int mode = REGION_SCAN_SUM;
    unsigned char greyMin = 0;
    unsigned char greyMax = 255;
    bool greyInvert = false;
};

// Where the scan leaves its result images (any pointer may be null when the
// algorithm has no such image).
struct RegionScanImages
{
    CImage** sample = nullptr; // masked regions: content under the moved region, mask-sized
    CImage** mark = nullptr;   // masked regions: 3 counted, 2 not counted
    CImage** hit = nullptr;    // every shape: 3 counted hit, 2 counted miss, 1 not counted
    int* markRow = nullptr;
    int* markCol = nullptr;
};

struct RegionScanStats
{
    uint64_t count = 0;      // counted pixels
    uint64_t sum = 0;        // their grey sum
    double sumSquares = 0.0; // sum of squared grey values (mode 1)
    uint64_t hits = 0;       // pixels in (or, inverted, outside) the grey range (mode 2)
    bool outside = false;    // a counted mask cell lay outside the image
};

// Checks (teach state, image size, colour model, channels, region), scans the
// region in slot 0 moved by the pose and fills the result images. Returns 0
// when the scan ran, -1 after one error line.
int RunRegionScan(CDetector* detector, const CImage* image, const CTransformation* pose,
                  const RegionScanParams& params, const RegionScanImages& images, RegionScanStats* stats);

// Deletes an image and clears the pointer.
void FreeResultImage(CImage** image);
// A single-plane image of the size, all 0 (a recently freed buffer when one
// fits), or null after an error line.
CImage* NewResultImage(int rows, int columns);
