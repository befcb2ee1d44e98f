#include "fstb/CpuFeatures.h"
#include "fstb/def.h"

#include <gtest/gtest.h>

namespace cpu_features_test
{
namespace
{

TEST (CpuFeatures, ReportsTheBaselineOfThisMachine)
{
    const fstb::CpuFeatures cpu;
#if defined(__x86_64__)
    // Every x86-64 processor has these.
    EXPECT_TRUE (cpu.mmx);
    EXPECT_TRUE (cpu.fxsr);
    EXPECT_TRUE (cpu.sse);
    EXPECT_TRUE (cpu.sse2);
    EXPECT_TRUE (cpu.isse);
#endif
#if defined(__AVX2__)
    EXPECT_TRUE (cpu.avx2);
    EXPECT_TRUE (cpu.avx);
#endif
#if ! fstb_ARCH_X86
    EXPECT_FALSE (cpu.sse);
#endif
    // Implied features never appear without their base.
    if (cpu.sse2)
        EXPECT_TRUE (cpu.sse);
    if (cpu.avx2)
        EXPECT_TRUE (cpu.avx);
}

} // namespace
} // namespace cpu_features_test
