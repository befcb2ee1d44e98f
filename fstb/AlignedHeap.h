#pragma once

#include <cstddef>
#include <cstdlib>

#if defined(_WIN32)
#include <malloc.h>
#endif

namespace fstb
{

/** Heap storage aligned on `align` bytes (a power of 2); `bytes` a multiple of `align`.
    Null when there is none. Windows' C runtime has no aligned_alloc (its free() cannot release
    over-aligned blocks), so it gets its own pair of calls; release only with aligned_heap_free().
 */
inline void* aligned_heap_alloc (std::size_t align, std::size_t bytes) noexcept
{
#if defined(_WIN32)
    return ::_aligned_malloc (bytes, align);
#else
    return std::aligned_alloc (align, bytes);
#endif
}

inline void aligned_heap_free (void* p) noexcept
{
#if defined(_WIN32)
    ::_aligned_free (p);
#else
    std::free (p);
#endif
}

} // namespace fstb
