#pragma once

#include <cstdint>

// Every benchmark program counts its heap allocations: the global operator
// new is replaced (bench/CountingAllocator.cpp) by one that counts, on every
// thread, then allocates as the library's would. A figure can then say how
// many allocations its frames made.
class CountingAllocator {
public:
    CountingAllocator() = delete;

    // Allocations made through operator new since the program started.
    [[nodiscard]] static std::uint64_t Count();
};
