#pragma once

// Shapes no character of a font has, told apart before and during reading.

#include <vector>

#include "element.h"

namespace mv {
namespace ocrshape {

// The modules of a two-dimensional code, a checkerboard or hatching: many of
// its columns cross four or more separate strokes. A character's column
// crosses three at most (E, B, 8, 3), however many characters touch side by
// side. Gaps of fewer than `bridge` rows part no strokes (the dots of one
// dot-print stroke).
bool isModuleGrid(const Region& piece, int bridge = 1);

// Per piece: one of a row of many narrow pieces of one height (the bars of a
// linear code) that make up most of their row.
std::vector<bool> codeBars(const std::vector<Region>& pieces);

// The width of a piece's thickest stroke: the diameter of the largest disc
// inside its ink.
double thickness(const Region& piece);

} // namespace ocrshape
} // namespace mv
