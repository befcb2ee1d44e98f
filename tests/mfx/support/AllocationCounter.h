#pragma once

namespace mfx_test
{

/** Counts heap allocations made by this thread while armed, through the C allocator (which
    operator new also uses). Not available under the sanitizers, which own the allocator
    there. */
class AllocationCounter
{
public:
    /** True when allocations can be counted in this build. */
    static bool is_available() noexcept;

    AllocationCounter() noexcept;
    ~AllocationCounter();
    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    /** Allocations seen since construction. */
    long get_count() const noexcept;

    /** Frees of a block (not of null) seen since construction. */
    long get_free_count() const noexcept;
};

} // namespace mfx_test
