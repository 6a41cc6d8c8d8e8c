// Shared between the module-grid files (datacode_grid.cpp, the Data Matrix and
// QR Code codeword layouts): not part of mvlib's interface.

#pragma once

#include "datacode.h"

#include <cstdint>
#include <string>
#include <vector>

// The functions every data code read runs once the decoder has read: kept together in
// the library's text (the compiler's hot subsection), so that a first read in a new
// process faults in a page or two of code for them rather than one for each.
#define MV_DC_READ_PATH __attribute__((hot))

namespace mv::dc {

// A Data Matrix ECC 200 symbol size: libdmtx's attributes of size index idx, the extended
// rectangular sizes after them.
struct DmSize {
    int idx, rows, cols, regionRows, regionCols, mapRows, mapCols, blocks, blockEcc, dataWords;
};

// Every square and rectangular size (the extended ones last), built once.
const std::vector<DmSize>& dmSizes();

// Fixed pattern of a Data Matrix module (r from the top): 1 dark, 0 light, -1 data.
// seg receives the segment: 1 solid left, 2 solid bottom, 3 clock top, 4 clock right.
int dmFixed(const DmSize& s, int r, int c, int* seg);

// Reed-Solomon correction of one block in place over GF(256) with the given
// primitive polynomial and first consecutive root; the number of corrected
// codewords, or -1 when the block cannot be corrected.
int correctBlock(std::vector<int>* block, int nsym, int primitive, int fcr);

// QR Code codeword layout and error correction; fills the codeword map, the
// blocks and the corrected dark modules. False when the format cannot be read.
// model: 2, or 1 when the format word carries model 1's mask (then text holds
// the symbol's text, decoded here: no library reads model 1).
bool qrLayout(int dim, const std::vector<std::uint8_t>& on, Sampled* s, int* corrected, int* model,
              std::string* text, bool* gs1);

// The fewest bits in which two read copies of a QR Code's format information (15
// bits each, in the order qrLayout reads them) differ from one valid format word of
// either model, both copies counted (b < 0: the first alone).
int qrFormatDistance(int a, int b);

} // namespace mv::dc
