#pragma once

#include <functional>

namespace zintolo
{
    // Exact equality, for floating-point values that are the same only when they came about
    // the same way: a stored value and its copy, or two times computed by one formula. Values
    // that went through different arithmetic need a tolerance instead.
    template <typename T>
    bool exactlyEqual (T a, T b) { return std::equal_to<T>() (a, b); }
}
