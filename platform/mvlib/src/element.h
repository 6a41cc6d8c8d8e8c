#pragma once

// Internal representation of the iconic objects.

#include <cstdint>
#include <memory>
#include <vector>

#include "mvlib/object.h"

namespace mv {

// One horizontal run of pixels, columns cb..ce inclusive.
struct Run {
    int row;
    int cb;
    int ce;
};

// A region as runs sorted by row, then column; runs of one row never overlap or touch.
struct Region {
    std::vector<Run> runs;

    static Region rect(int row0, int col0, int row1, int col1); // inclusive corners
    long long area() const;
    void centre(double* row, double* col) const;
    Region intersect(const Region& other) const;
    bool bbox(int* r0, int* c0, int* r1, int* c1) const;
    bool contains(int row, int col) const;
    void normalise(); // sorts and merges runs
};

namespace detail {

struct Element {
    enum Kind { Image, RegionKind, Contour };
    Kind kind = RegionKind;
    // Image: borrowed plane and its domain.
    const std::uint8_t* data = nullptr;
    // Pixels an operator made (invert_image); data then points into them.
    std::shared_ptr<const std::vector<std::uint8_t>> owned;
    int width = 0;
    int height = 0;
    Region region; // the domain of an image, or the region itself
    // Contour.
    std::vector<double> rows;
    std::vector<double> cols;
};

} // namespace detail

inline Object::ElementPtr makeElement(detail::Element&& e)
{
    return std::make_shared<const detail::Element>(std::move(e));
}

} // namespace mv
