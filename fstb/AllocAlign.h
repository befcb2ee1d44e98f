#pragma once

#include "fstb/AlignedHeap.h"

#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>

namespace fstb
{

/** Stateless standard allocator whose storage is aligned on ALIGN bytes (a power of 2,
    16 for every buffer the vectorised kernels touch). allocate() throws std::bad_alloc
    when no storage is available. Not for the audio thread: it calls the heap. */
template <typename T, long ALIGN = 16> class AllocAlign
{
    static_assert (ALIGN > 0 && (ALIGN & (ALIGN - 1)) == 0, "ALIGN must be a power of 2");

public:
    using value_type = T;
    using pointer = T*;
    using const_pointer = const T*;
    using reference = T&;
    using const_reference = const T&;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using is_always_equal = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;

    template <typename U> struct rebind
    {
        using other = AllocAlign<U, ALIGN>;
    };

    static constexpr long alignment = ALIGN;

    AllocAlign() noexcept = default;
    template <typename U> AllocAlign (const AllocAlign<U, ALIGN>&) noexcept {}

    T* allocate (size_type n)
    {
        constexpr size_type align = (ALIGN < long (alignof (T))) ? alignof (T) : size_type (ALIGN);
        if (n > max_size())
            throw std::bad_alloc();
        // aligned_alloc wants a size that is a multiple of the alignment.
        size_type bytes = n * sizeof (T);
        bytes = (bytes + align - 1) & ~(align - 1);
        if (bytes == 0)
            bytes = align;
        void* p = aligned_heap_alloc (align, bytes);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*> (p);
    }

    void deallocate (T* p, size_type /*n*/) noexcept
    {
        if (p != nullptr)
            aligned_heap_free (p);
    }

    size_type max_size() const noexcept
    {
        return (std::numeric_limits<size_type>::max() - size_type (ALIGN)) / sizeof (T);
    }
};

template <typename T, long A, typename U, long B>
bool operator== (const AllocAlign<T, A>&, const AllocAlign<U, B>&) noexcept
{
    return A == B;
}

template <typename T, long A, typename U, long B>
bool operator!= (const AllocAlign<T, A>& a, const AllocAlign<U, B>& b) noexcept
{
    return ! (a == b);
}

} // namespace fstb
