/*
 * Counts this thread's heap allocations and frees of non-null blocks by replacing the C allocation
 * entry points on glibc builds. Each replacement bumps a thread-local counter only while counting
 * is armed, then forwards to glibc's internal allocator, so how memory is allocated does not
 * change. Constructing an AllocationCounter zeroes both counters and arms counting for the calling
 * thread, destruction disarms it, and the getters read the calling thread's counters. Because all
 * counters share one thread-local state, a second counter on the same thread resets the counts,
 * and the first one destroyed stops counting for both.
 */
#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>
#include <cstring>

// Sanitizers bring their own allocator; counting is left to the plain builds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MFX_TEST_COUNT_ALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
// Clang reports sanitizers through __has_feature rather than the GCC macros above.
#define MFX_TEST_COUNT_ALLOC 0
#endif
#endif
#if ! defined(MFX_TEST_COUNT_ALLOC) && defined(__GLIBC__)
// Counting needs glibc's __libc_* entry points, so it is on only for glibc builds without a
// sanitizer.
#define MFX_TEST_COUNT_ALLOC 1
#endif
#if ! defined(MFX_TEST_COUNT_ALLOC)
// Every other build leaves the allocator alone, and is_available reports false.
#define MFX_TEST_COUNT_ALLOC 0
#endif

namespace
{
// Per thread, so allocations made on other threads never reach a counter.
thread_local bool armed = false;
thread_local long count = 0;
thread_local long frees = 0;

// Each call of a replaced allocation function counts as one allocation, whether or not it
// succeeds.
inline void note() noexcept
{
    if (armed)
        ++count;
}
} // namespace

#if MFX_TEST_COUNT_ALLOC

// glibc's own entry points: the allocator stays the same, we only watch the calls.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size)
    {
        note();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t n, std::size_t size)
    {
        note();
        return __libc_calloc (n, size);
    }

    // A realloc counts as one allocation whether it grows, shrinks or moves the block; the block
    // it releases is not added to the free count.
    void* realloc (void* ptr, std::size_t size)
    {
        note();
        return __libc_realloc (ptr, size);
    }

    void* memalign (std::size_t align, std::size_t size)
    {
        note();
        return __libc_memalign (align, size);
    }

    // Served by memalign, like posix_memalign below, so every aligned request goes through the one
    // glibc entry point.
    void* aligned_alloc (std::size_t align, std::size_t size)
    {
        note();
        return __libc_memalign (align, size);
    }

    // On failure this returns ENOMEM and leaves *ptr as it was.
    int posix_memalign (void** ptr, std::size_t align, std::size_t size)
    {
        note();
        void* p = __libc_memalign (align, size);
        if (p == nullptr)
            return ENOMEM;
        *ptr = p;
        return 0;
    }

    // Freeing null is never counted.
    void free (void* ptr)
    {
        if (armed && ptr != nullptr)
            ++frees;
        __libc_free (ptr);
    }
}

#endif

namespace mfx_test
{

bool AllocationCounter::is_available() noexcept
{
    return MFX_TEST_COUNT_ALLOC != 0;
}

// The counters are zeroed before arming, so the counts start at zero with this object.
AllocationCounter::AllocationCounter() noexcept
{
    count = 0;
    frees = 0;
    armed = true;
}

AllocationCounter::~AllocationCounter()
{
    armed = false;
}

// This reads the counter of the thread that calls it, which is only the counted thread if it is
// the thread that built the counter.
long AllocationCounter::get_count() const noexcept
{
    return count;
}

long AllocationCounter::get_free_count() const noexcept
{
    return frees;
}

} // namespace mfx_test
