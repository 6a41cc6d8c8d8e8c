#pragma once

// Segmentation of text into character regions: the ink of an image's domain,
// its components (dot print joined into characters), codes taken out, touching
// characters cut, broken ones joined, fragments and punctuation placed.

#include <vector>

#include "element.h"

namespace mv {
namespace ocrseg {

// The text model's parameters as the segmentation reads them.
struct TextParams {
    double charH = 30, charW = 20;
    double stroke = 4;
    bool dark = true;
    bool fragments = true;
    bool noBars = false;
    bool dotPrint = false;
    bool punctuation = true;
    bool separators = true;
    long long maxLines = 0;
};

// --- ink (ocr_ink.cpp) ----------------------------------------------------------------------------

// The ink of an image's domain: the image slightly smoothed, the ground under
// the text (a grey closing wider than any stroke or character, so uneven
// light, not the dark areas of a code) taken off, then split by its two grey
// classes.
Region inkOf(const detail::Element& img, bool dark, double charH);

// The components of dot-printed ink: the dots of one character joined, joins
// across characters split again, codes dropped.
std::vector<Region> dotPrintComponents(const Region& ink, double charH);

// --- characters (ocr_characters.cpp) --------------------------------------------------------------

// Drops the components of two-dimensional codes: each module grid and
// whatever lies mostly on it, such as the finder squares or loose modules of
// the same symbol. `bridge`: see ocrshape::isModuleGrid.
void dropCodes(std::vector<Region>* comps, int bridge);

// Drops the bars of linear codes (ocrshape::codeBars).
void dropCodeBars(std::vector<Region>* pieces);

// The character regions of the ink, in no particular order.
std::vector<Region> segmentCharacters(const Region& ink, const TextParams& p);

} // namespace ocrseg
} // namespace mv
