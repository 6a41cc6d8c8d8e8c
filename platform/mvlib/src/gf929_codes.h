#pragma once

// What PDF417, MicroPDF417 and the 2-D component of composite symbols share: the 929
// codeword values' bar/space patterns in the three row clusters and Reed-Solomon error
// correction over GF(929).

#include <cstdint>
#include <vector>

namespace mv {
namespace pdf417 {

// Bar/space patterns of the 929 codeword values in each of the three row clusters
// (0, 3 and 6): 17 modules, most significant bit the first, always dark, module.
extern const std::uint32_t kCodewordPattern[3][929];

// The value of every 17-module pattern (index), -1 for a pattern that is no codeword.
const std::vector<std::int16_t>& codewordValues();

// Reed-Solomon correction of a GF(929) block in place (first codeword the highest
// power, the last eccCount codewords the error correction), at most maxErrors
// corrected; the number corrected, or -1 when the block cannot be corrected.
int correctErrors(std::vector<int>* block, int eccCount, int maxErrors);

} // namespace pdf417
} // namespace mv
