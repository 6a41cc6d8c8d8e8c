#pragma once

// The 2-D component of composite symbols (CC-A and CC-B), printed above the linear
// component in rows of the MicroPDF417 structure: row address patterns at the sides
// (and in the centre of wide formats), one to four data columns of 17-module
// codewords, Reed-Solomon error correction over GF(929). Scan lines across the
// component are read one at a time; their row address patterns tell the row, so no
// row boundary has to be found, and codewords are voted per row and column before
// the error correction decides.

#include "linear_databar.h"

#include <string>
#include <vector>

namespace mv {
namespace linear {
namespace composite {

// One row of the component as a scan line saw it.
struct RowRead {
    int layout = -1;          // index into the row layouts
    int left = -1, centre = -1, right = -1; // row address pattern positions, -1: absent
    int cluster = -1;
    int codewords[4] = {-1, -1, -1, -1};
};

// Rows found along one scan line (read in the linear component's reading direction;
// module: the linear component's narrow element, the same as the component's).
std::vector<RowRead> readRows(const databar::Runs& runs, double module);

// Whether at least two rows fit one format of the component (rows of other symbols
// that happen to look like rows of a component rarely do).
bool anyFormat(const std::vector<RowRead>& rows);

// The component's data when the rows agree on one format, the error correction
// succeeds and the data parse: a GS1 element string, each application identifier in
// parentheses ("(10)ABC123(21)7").
bool decode(const std::vector<RowRead>& rows, std::string* text);

// The data of a component's bit string (general-purpose compaction) as an element string.
bool elementString(const std::vector<bool>& bits, std::string* text);

} // namespace composite
} // namespace linear
} // namespace mv
