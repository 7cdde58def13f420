// Heap allocations counted per thread in the benchmark programs that link
// allocationcounter.cpp, which replaces the program's operator new and delete.
#pragma once

namespace benchalloc {

// Calls of operator new made by the calling thread since it started.
long threadAllocations();

}  // namespace benchalloc
