/*
 * Checks that fstb::AllocAlign gives a std::vector 16-byte aligned, zeroed storage, both at first
 * and after the vector grows, and that it throws std::bad_alloc for a request past max_size. It
 * also checks that fstb::SingleObj builds its object in aligned storage, destroys it at the end of
 * the scope, and lets an exception from the constructor escape. Counted tracks live instances
 * through a static counter, so construction and destruction can be seen from outside.
 */
#include "fstb/AllocAlign.h"
#include "fstb/SingleObj.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

namespace alloc_align_test
{
namespace
{

bool is_aligned_16 (const void* p)
{
    // Masks the low four bits of the address; any set bit means the address is not a multiple of
    // 16.
    return (reinterpret_cast<std::uintptr_t> (p) & 15u) == 0;
}

TEST (AllocAlign, VectorStorageIsAlignedAndZeroed)
{
    for (int n : {1, 3, 4, 17, 1000})
    {
        std::vector<float, fstb::AllocAlign<float, 16>> buf (n);
        EXPECT_TRUE (is_aligned_16 (buf.data())) << n;
        for (float v : buf)
            EXPECT_EQ (v, 0.f);
        // Growing by five elements can move the storage, so alignment is checked again; the
        // appended elements are value-initialised, hence zero.
        buf.resize (n + 5);
        EXPECT_TRUE (is_aligned_16 (buf.data())) << n;
        EXPECT_EQ (buf.back(), 0.f);
    }
}

TEST (AllocAlign, ImpossibleSizeThrowsBadAlloc)
{
    fstb::AllocAlign<float, 16> alloc;
    // A request for max_size() + 1 elements cannot be met, so allocate must throw rather than
    // return a pointer.
    EXPECT_THROW ((void)alloc.allocate (alloc.max_size() + 1), std::bad_alloc);
    alloc.deallocate (nullptr, 0); // must be harmless
}

struct Counted
{
    // Live instance count: the SingleObj test expects 1 inside the holder's scope and 0 after it.
    static int alive;
    // alignas(16) over-aligns the type, so an aligned holder.get() shows that SingleObj honours
    // alignof(Counted).
    alignas (16) float lanes[4] = {1.f, 2.f, 3.f, 4.f};
    Counted() { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;

struct Throwing
{
    Throwing() { throw std::runtime_error ("no"); }
};

TEST (SingleObj, ConstructsAlignedAndDestroys)
{
    {
        fstb::SingleObj<Counted> holder;
        EXPECT_EQ (Counted::alive, 1);
        EXPECT_TRUE (is_aligned_16 (holder.get()));
        EXPECT_EQ (holder->lanes[3], 4.f);
        EXPECT_EQ ((*holder).lanes[0], 1.f);
    }
    EXPECT_EQ (Counted::alive, 0);
}

TEST (SingleObj, FailedConstructionPropagatesWithoutLeak)
{
    // ASan reports the storage if it were lost.
    EXPECT_THROW (fstb::SingleObj<Throwing> holder, std::runtime_error);
}

} // namespace
} // namespace alloc_align_test
