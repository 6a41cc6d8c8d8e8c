#pragma once

// Region helpers shared by the text-reading operators: regions as iconic
// objects, masks, closings, bounding boxes and text lines.

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "element.h"
#include "mvlib/tuple.h"

namespace mv {
namespace ocrregion {

using detail::Element;

inline Object regionsObject(const std::vector<Region>& regions)
{
    Object out;
    for (const Region& r : regions) {
        Element e;
        e.kind = Element::RegionKind;
        e.region = r;
        out.elements().push_back(makeElement(std::move(e)));
    }
    return out;
}

// The regions of an object (images give their domain); false for contours.
inline bool regionsOf(const Object& o, std::vector<Region>* out)
{
    out->clear();
    for (const auto& e : o.elements()) {
        if (!e || e->kind == Element::Contour)
            return false;
        out->push_back(e->region);
    }
    return true;
}

// The first element of an object when it is an image.
inline const Element* imageOf(const Object& o)
{
    if (o.empty() || !o.elements().front() || o.elements().front()->kind != Element::Image)
        return nullptr;
    return o.elements().front().get();
}

inline bool oneNumber(const Tuple& t) { return t.Length() == 1 && t.allNumbers(); }

struct Box {
    int r0 = 0, c0 = 0, r1 = -1, c1 = -1;
    int height() const { return r1 - r0 + 1; }
    int width() const { return c1 - c0 + 1; }
};

inline Box boxOf(const Region& r)
{
    Box b;
    r.bbox(&b.r0, &b.c0, &b.r1, &b.c1);
    return b;
}

// The box of two regions' union.
inline Box unite(const Box& a, const Box& b)
{
    return {std::min(a.r0, b.r0), std::min(a.c0, b.c0), std::max(a.r1, b.r1), std::max(a.c1, b.c1)};
}

// A mask over the region's bounding box grown by margin; origin in r0, c0.
cv::Mat toMask(const Region& reg, int margin, int* r0, int* c0);
Region fromMask(const cv::Mat& m, int r0, int c0);
Region unite(const std::vector<Region>& regions);
Region closeWith(const Region& reg, const cv::Mat& kernel, cv::Point anchor);

// Text lines: regions whose rows overlap belong together; lines top to bottom,
// regions left to right.
std::vector<std::vector<std::size_t>> textLines(const std::vector<Region>& regions);

} // namespace ocrregion
} // namespace mv
