// Checks and look-ups shared by the operator sources.
#pragma once

#include <cstddef>

#include "element.h"
#include "mvlib/tuple.h"

namespace mv::detail {

// A tuple of n numbers.
inline bool isReal(const Tuple& t, std::size_t n)
{
    return t.Length() == n && t.allNumbers();
}

// The first element of an object when it is of the kind, else null.
inline const Element* firstOf(const Object& o, Element::Kind kind)
{
    if (o.empty())
        return nullptr;
    const auto& e = o.elements().front();
    return e && e->kind == kind ? e.get() : nullptr;
}

} // namespace mv::detail
