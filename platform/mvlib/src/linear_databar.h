#pragma once

// Decoders of the RSS family the packaged decoder cannot read one scan line at a
// time: RSS Limited (whole symbol on one line) and the halves ("pairs") of
// RSS-14, which stacked symbols print on two rows and which are joined when
// their checksum, held in the two finder patterns, agrees. They work on the
// element widths of a scan line; a character counts only with exactly its
// number of modules and its parity, so a pair or symbol stands on several
// independent checks before it is returned.

#include <string>
#include <vector>

namespace mv {
namespace linear {
namespace databar {

// Elements of one stretch of a scan line: element i spans [edges[i], edges[i + 1]].
struct Runs {
    std::vector<double> edges;
    bool firstDark = false;
    int size() const { return edges.size() < 2 ? 0 : static_cast<int>(edges.size()) - 1; }
    double width(int i) const { return edges[static_cast<std::size_t>(i) + 1] - edges[static_cast<std::size_t>(i)]; }
    bool dark(int i) const { return firstDark == (i % 2 == 0); }
};

// One half of an RSS-14 symbol.
struct Pair {
    bool right = false;       // characters 3 and 4 (right half) or 1 and 2 (left half)
    int outer = 0, inner = 0; // character values
    int checksum = 0;         // checksum share of the half (outer + 4 inner)
    int finder = 0;           // finder pattern 0..8
    // Along the line in the symbol's reading direction (start > end when the line runs
    // against it): from the guard bar to the inner character (left half), from the
    // inner character to the guard bar (right half).
    double start = 0, end = 0;
    double module = 0;
};

// Both halves found along the line, read in either direction.
std::vector<Pair> findPairs(const Runs& runs);

// The symbol's text (14 digits, check digit last) when the halves' checksum agrees.
bool joinPairs(const Pair& left, const Pair& right, std::string* text);

struct Limited {
    std::string text;          // 14 digits, check digit last
    double start = 0, end = 0; // first guard bar to last bar, in reading direction
    double module = 0;
};

// RSS Limited symbols along the line, read in either direction.
std::vector<Limited> findLimited(const Runs& runs);

} // namespace databar
} // namespace linear
} // namespace mv
