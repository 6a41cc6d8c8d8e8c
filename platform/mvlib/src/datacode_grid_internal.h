// Shared between the module-grid files (datacode_grid.cpp, the QR Code
// codeword layout): not part of mvlib's interface.

#pragma once

#include "datacode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mv::dc {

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

} // namespace mv::dc
