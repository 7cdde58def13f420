#include "allocationcounter.hpp"

#include <cstdlib>
#include <new>

// Every operator new of the program is counted on the thread that calls it, so that a frame's
// allocations on the main thread can be told from those of the game's update thread, the
// logger's and the audio library's.
namespace {

thread_local long t_allocations = 0;

// Out of line, so that the compiler does not see new-expressions paired with free().
[[gnu::noinline]] void release(void* p) noexcept
{
    std::free(p);
}

}  // namespace

namespace benchalloc {

long threadAllocations()
{
    return t_allocations;
}

}  // namespace benchalloc

void* operator new(std::size_t size)
{
    ++t_allocations;
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new(std::size_t size, std::align_val_t align)
{
    ++t_allocations;
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    release(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}

void operator delete(void* p, std::align_val_t) noexcept
{
    release(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}
