// The Data Matrix ECC 200 symbol sizes, their module placement and fixed patterns,
// and the codeword layout of a sampled grid.

#include "datacode.h"
#include "datacode_grid_internal.h"
#include <dmtx.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace mv::dc {

// Turns a symbol's row and column count into tables that tell, module by module, what a sampled
// grid should hold. dataMatrixLayout finds the size in the dmSizes table, and the entry's position
// there picks a cache slot. The first request for a size fills the slot through layoutOf, which
// asks dmFixed about each module and looks the others up in dmPlacement's mapping matrix, the
// symbol without its region borders. The size table and the filled slots do not change afterwards,
// so pointers and references into them stay valid.
const std::vector<DmSize>& dmSizes()
{
    static const std::vector<DmSize> sizes = [] {
        std::vector<DmSize> v;
        for (int i = 0; i < DmtxSymbolSquareCount + DmtxSymbolRectCount; ++i) {
            DmSize s;
            s.idx = i;
            s.rows = dmtxGetSymbolAttribute(DmtxSymAttribSymbolRows, i);
            s.cols = dmtxGetSymbolAttribute(DmtxSymAttribSymbolCols, i);
            s.regionRows = dmtxGetSymbolAttribute(DmtxSymAttribDataRegionRows, i);
            s.regionCols = dmtxGetSymbolAttribute(DmtxSymAttribDataRegionCols, i);
            s.mapRows = dmtxGetSymbolAttribute(DmtxSymAttribMappingMatrixRows, i);
            s.mapCols = dmtxGetSymbolAttribute(DmtxSymAttribMappingMatrixCols, i);
            s.blocks = dmtxGetSymbolAttribute(DmtxSymAttribInterleavedBlocks, i);
            s.blockEcc = dmtxGetSymbolAttribute(DmtxSymAttribBlockErrorWords, i);
            s.dataWords = dmtxGetSymbolAttribute(DmtxSymAttribSymbolDataWords, i);
            // Region sizes and block counts become divisors later, so an entry without positive
            // values must not enter the table.
            if (s.rows > 0 && s.cols > 0 && s.regionRows > 0 && s.regionCols > 0 && s.blocks > 0)
                v.push_back(s);
        }
        // The extended rectangular sizes, which libdmtx does not know: rows, columns,
        // data region rows and columns, data and error words (one block each).
        static const int extended[18][6] = {
            {8, 48, 6, 22, 18, 15},   {8, 64, 6, 14, 24, 18},   {8, 80, 6, 18, 32, 22},   {8, 96, 6, 22, 38, 28},
            {8, 120, 6, 18, 49, 32},  {8, 144, 6, 22, 63, 36},  {12, 64, 10, 14, 43, 27}, {12, 88, 10, 20, 64, 36},
            {16, 64, 14, 14, 62, 36}, {20, 36, 18, 16, 44, 28}, {20, 44, 18, 20, 56, 34}, {20, 64, 18, 14, 84, 42},
            {22, 48, 20, 22, 72, 38}, {24, 48, 22, 22, 80, 41}, {24, 64, 22, 14, 108, 46}, {26, 40, 24, 18, 70, 38},
            {26, 48, 24, 22, 90, 42}, {26, 64, 24, 14, 118, 50}};
        for (const auto& e : extended) {
            DmSize s;
            // Continues the vector's own numbering; libdmtx has no symbol of this index.
            s.idx = static_cast<int>(v.size());
            s.rows = e[0];
            s.cols = e[1];
            s.regionRows = e[2];
            s.regionCols = e[3];
            // Each data region loses a two-module border per axis. For 8 x 48 with 6 x 22 regions:
            // 8 - 2 * 1 = 6 rows and 48 - 2 * 2 = 44 columns, 264 modules for 33 codewords (18 +
            // 15).
            s.mapRows = s.rows - 2 * (s.rows / (s.regionRows + 2));
            s.mapCols = s.cols - 2 * (s.cols / (s.regionCols + 2));
            s.blocks = 1;
            s.dataWords = e[4];
            s.blockEcc = e[5];
            v.push_back(s);
        }
        return v;
    }();
    return sizes;
}

namespace {

// Orientation counts: 8 x 48 is found, 48 x 8 gives null.
const DmSize* dmSize(int rows, int cols)
{
    for (const DmSize& s : dmSizes())
        if (s.rows == rows && s.cols == cols)
            return &s;
    return nullptr;
}

// ECC 200 module placement (nrow x ncol mapping matrix): 10 * codeword(1..) + bit(1..8), or 1 for
// the fixed dark corner modules, 0 for the fixed light ones.
std::vector<int> dmPlacement(int nrow, int ncol)
{
    std::vector<int> a(static_cast<std::size_t>(nrow * ncol), 0);
    auto module = [&](int row, int col, int chr, int bit) {
        // The row wraps first, as its column shift can push the column below 0 for the next step
        // to wrap. In a 10 x 10 matrix, (-1, 1) becomes (9, -1), then (7, 9).
        if (row < 0) {
            row += nrow;
            col += 4 - ((nrow + 4) % 8);
        }
        if (col < 0) {
            col += ncol;
            row += 4 - ((ncol + 4) % 8);
        }
        if (row < 0 || col < 0 || row >= nrow || col >= ncol)
            return;
        // The least value is 11, so 0 can also mean "not placed yet" while the sweeps run.
        a[static_cast<std::size_t>(row * ncol + col)] = 10 * chr + bit;
    };
    // The usual codeword shape, named by its lower right module (bit 8): two modules above three
    // above three. Parts beyond the top or left edge wrap through module.
    auto utah = [&](int row, int col, int chr) {
        module(row - 2, col - 2, chr, 1);
        module(row - 2, col - 1, chr, 2);
        module(row - 1, col - 2, chr, 3);
        module(row - 1, col - 1, chr, 4);
        module(row - 1, col, chr, 5);
        module(row, col - 2, chr, 6);
        module(row, col - 1, chr, 7);
        module(row, col, chr, 8);
    };
    // Negative table entries count from the bottom or right edge. They are resolved here, before
    // module sees them, so its wrap shift is not applied.
    auto corner = [&](int which, int chr) {
        static const int pos[4][8][2] = {
            {{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}},
            {{-3, 0}, {-2, 0}, {-1, 0}, {0, -4}, {0, -3}, {0, -2}, {0, -1}, {1, -1}},
            {{-3, 0}, {-2, 0}, {-1, 0}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}},
            {{-1, 0}, {-1, -1}, {0, -3}, {0, -2}, {0, -1}, {1, -3}, {1, -2}, {1, -1}}};
        for (int k = 0; k < 8; ++k) {
            int r = pos[which][k][0], c = pos[which][k][1];
            if (r < 0)
                r += nrow;
            if (c < 0)
                c += ncol;
            module(r, c, chr, k + 1);
        }
    };
    int chr = 1, row = 4, col = 0;
    do {
        // The corner shapes are tested before the sweeps, so that their modules are taken when a
        // sweep reaches them and codeword numbers follow placement order.
        if (row == nrow && col == 0)
            corner(0, chr++);
        if (row == nrow - 2 && col == 0 && ncol % 4)
            corner(1, chr++);
        if (row == nrow - 2 && col == 0 && ncol % 8 == 4)
            corner(2, chr++);
        if (row == nrow + 4 && col == 2 && !(ncol % 8))
            corner(3, chr++);
        do {
            // The bounds are tested before the array is read. An occupied module uses up no
            // codeword number.
            if (row < nrow && col >= 0 && row >= 0 && col < ncol && !a[static_cast<std::size_t>(row * ncol + col)])
                utah(row, col, chr++);
            row -= 2;
            col += 2;
        } while (row >= 0 && col < ncol);
        row += 1;
        col += 3;
        do {
            if (row >= 0 && col < ncol && row < nrow && col >= 0 && !a[static_cast<std::size_t>(row * ncol + col)])
                utah(row, col, chr++);
            row += 2;
            col -= 2;
        } while (row < nrow && col >= 0);
        row += 3;
        col += 1;
    } while (row < nrow || col < ncol);
    // Some sizes leave a 2 x 2 corner over: 10 x 10 has 100 modules, but 12 codewords fill 96.
    // Indices 99 and 88 turn dark, and the other two stay 0, light.
    if (!a[static_cast<std::size_t>(nrow * ncol - 1)]) {
        a[static_cast<std::size_t>(nrow * ncol - 1)] = 1;
        a[static_cast<std::size_t>(nrow * ncol - ncol - 2)] = 1;
    }
    return a;
}

} // namespace

// Fixed pattern of a Data Matrix module (r from the top): 1 dark, 0 light, -1 data.
// seg receives the segment: 1 solid left, 2 solid bottom, 3 clock top, 4 clock right.
int dmFixed(const DmSize& s, int r, int c, int* seg)
{
    const int rr = r % (s.regionRows + 2), cc = c % (s.regionCols + 2);
    *seg = 0;
    // The order of the tests settles the shared corners: the left leg wins both of its ends, and
    // the bottom leg wins over the right clock track.
    if (cc == 0) {
        *seg = 1;
        return 1;
    }
    if (rr == s.regionRows + 1) {
        *seg = 2;
        return 1;
    }
    if (rr == 0) {
        *seg = 3;
        return cc % 2 == 0;
    }
    if (cc == s.regionCols + 1) {
        *seg = 4;
        return rr % 2 == 1;
    }
    return -1;
}

namespace {

// The layout of one size: what dataMatrixLayout gives every grid of it.
struct Layout {
    // fixed is 0 outside the finder and clock tracks. dark says nothing about a module that
    // carries a codeword bit.
    std::vector<std::uint8_t> fixed, dark;
    std::vector<int> codeword, block, blockEcc;
};

Layout layoutOf(const DmSize& dm)
{
    const int rows = dm.rows, cols = dm.cols;
    Layout s;
    const std::vector<int> place = dmPlacement(dm.mapRows, dm.mapCols);
    s.fixed.assign(static_cast<std::size_t>(rows * cols), 0);
    // -1 marks no codeword, since 0 is a real value: the top bit of the first codeword.
    s.codeword.assign(static_cast<std::size_t>(rows * cols), -1);
    s.dark.assign(static_cast<std::size_t>(rows * cols), 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const std::size_t i = static_cast<std::size_t>(r * cols + c);
            int seg = 0;
            const int f = dmFixed(dm, r, c, &seg);
            if (f >= 0) {
                s.fixed[i] = static_cast<std::uint8_t>(seg);
                s.dark[i] = static_cast<std::uint8_t>(f);
                // Border modules have no cell in the mapping matrix; a region's top row would give
                // mr one too low.
                continue;
            }
            // Takes the borders out of the coordinates. With 22-column regions, column 25 is the
            // first data column of the second region: 1 * 22 + 1 - 1 = 22.
            const int mr = (r / (dm.regionRows + 2)) * dm.regionRows + r % (dm.regionRows + 2) - 1;
            const int mc = (c / (dm.regionCols + 2)) * dm.regionCols + c % (dm.regionCols + 2) - 1;
            const int p = place[static_cast<std::size_t>(mr * dm.mapCols + mc)];
            // For example, 35 is codeword 3, bit 5, stored as 2 * 8 + 4 = 20.
            if (p >= 10)
                s.codeword[i] = (p / 10 - 1) * 8 + (p % 10 - 1); // codeword * 8 + bit (0 = most significant)
            else
                s.dark[i] = static_cast<std::uint8_t>(p == 1);
        }
    const int total = dm.dataWords + dm.blocks * dm.blockEcc;
    s.block.assign(static_cast<std::size_t>(total), 0);
    // Codewords are dealt to the blocks in turn, and the error words start again at block 0.
    for (int i = 0; i < total; ++i)
        s.block[static_cast<std::size_t>(i)] = i < dm.dataWords ? i % dm.blocks : (i - dm.dataWords) % dm.blocks;
    s.blockEcc.assign(static_cast<std::size_t>(dm.blocks), dm.blockEcc);
    return s;
}

} // namespace

// False for an unknown size, with *s left untouched.
bool dataMatrixLayout(int rows, int cols, Sampled* s)
{
    const DmSize* dm = dmSize(rows, cols);
    if (!dm)
        return false;
    // Each size's layout made once, when first asked for: every grid sampled asks for it
    // again, the search's own reads and the measured symbol's alike.
    constexpr std::size_t kSizes = 64;
    // One flag per size: threads wait only for a layout of the size they want.
    static std::once_flag made[kSizes];
    static Layout layouts[kSizes];
    const std::size_t at = static_cast<std::size_t>(dm - dmSizes().data());
    // At most 48 sizes exist (30 from libdmtx, 18 extended); a table grown past the slots would be
    // refused here, not written out of bounds.
    if (at >= kSizes)
        return false;
    // If layoutOf throws, the flag stays unset and the next call tries again.
    std::call_once(made[at], [&] { layouts[at] = layoutOf(*dm); });
    const Layout& l = layouts[at];
    s->fixed = l.fixed;
    s->codeword = l.codeword;
    s->dark = l.dark;
    s->block = l.block;
    s->blockEcc = l.blockEcc;
    return true;
}

} // namespace mv::dc
