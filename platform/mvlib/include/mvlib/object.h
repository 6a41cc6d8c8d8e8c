#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "mvlib/export.h"

namespace mv {

namespace detail {
struct Element; // an image, a region or an XLD contour (defined inside the library)
}

// An iconic object: an ordered list of elements (images, regions or contours).
// Objects are values: copying shares the (immutable) elements, so copy_obj and
// the outputs of the operators never duplicate pixel data. clear_obj or the
// destructor releases the elements. An image element refers to the caller's
// pixel plane without copying it; the plane must outlive every object over it.
class MVLIB_EXPORT Object {
public:
    Object();
    ~Object();
    Object(const Object&);
    Object& operator=(const Object&);
    Object(Object&&) noexcept;
    Object& operator=(Object&&) noexcept;

    std::size_t count() const { return m_elems.size(); }
    bool empty() const { return m_elems.empty(); }

    // Library-internal access.
    using ElementPtr = std::shared_ptr<const detail::Element>;
    const std::vector<ElementPtr>& elements() const { return m_elems; }
    std::vector<ElementPtr>& elements() { return m_elems; }

private:
    std::vector<ElementPtr> m_elems;
};

} // namespace mv
