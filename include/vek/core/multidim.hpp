#pragma once

#include "vek/core/assert.hpp"

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace vek::core {

namespace detail {

template <typename T>
void multidimResizeFrom(T&, const std::size_t*, const std::size_t*)
{}

template <typename T>
void multidimResizeFrom(std::vector<T>& grid, const std::size_t* first, const std::size_t* last)
{
    if (first == last) {
        return;
    }
    grid.resize(*first);
    for (T& element : grid) {
        multidimResizeFrom(element, first + 1, last);
    }
}

}  // namespace detail

// Resizes nested vectors to the given dimensions, outermost first ({width, height} for a
// vector of columns); new elements are value-initialised.
template <typename T>
void multidimResize(std::vector<T>& grid, const std::vector<std::size_t>& _dims)
{
    VEK_ASSERT(!_dims.empty());
    detail::multidimResizeFrom(grid, _dims.data(), _dims.data() + _dims.size());
}

template <typename T>
void multidimResize(std::vector<T>& grid, std::initializer_list<std::size_t> dims)
{
    multidimResize(grid, std::vector<std::size_t>(dims));
}

}  // namespace vek::core
