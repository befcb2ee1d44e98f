/*
 * Fills the flags from CPUID leaf 1, leaf 7 subleaf 0 and extended leaf 0x80000001, reading a leaf
 * only when the processor reports that leaf as available. On non-x86 builds, or compilers without
 * cpuid.h, the constructor body is empty and every flag stays false.
 */
#include "fstb/CpuFeatures.h"

#include "fstb/def.h"

#if fstb_ARCH_X86 && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#define fstb_HAS_CPUID 1
#else
#define fstb_HAS_CPUID 0
#endif

namespace fstb
{

namespace
{

constexpr bool bit (unsigned int reg, int pos) noexcept
{
    return ((reg >> pos) & 1u) != 0;
}

} // namespace

CpuFeatures::CpuFeatures() noexcept
{
#if fstb_HAS_CPUID
    unsigned int eax = 0;
    unsigned int ebx = 0;
    unsigned int ecx = 0;
    unsigned int edx = 0;

    // Returns the highest standard leaf; leaves above it must not be queried, so each block below
    // is guarded.
    const unsigned int max_std = __get_cpuid_max (0, nullptr);
    if (max_std >= 1)
    {
        __cpuid (1, eax, ebx, ecx, edx);
        mmx = bit (edx, 23);
        fxsr = bit (edx, 24);
        sse = bit (edx, 25);
        sse2 = bit (edx, 26);
        sse3 = bit (ecx, 0);
        ssse3 = bit (ecx, 9);
        cx16 = bit (ecx, 13);
        ecx16 = bit (ecx, 16);
        sse41 = bit (ecx, 19);
        sse42 = bit (ecx, 20);
        popcnt = bit (ecx, 23);
        avx = bit (ecx, 28);
        f16c = bit (ecx, 29);
    }
    if (max_std >= 7)
    {
        // Leaf 7 is indexed by ECX as well, so it is read through __cpuid_count with subleaf 0.
        __cpuid_count (7, 0, eax, ebx, ecx, edx);
        bmi1 = bit (ebx, 3);
        avx2 = bit (ebx, 5);
        bmi2 = bit (ebx, 8);
        avx512f = bit (ebx, 16);
    }

    // The extended range has its own maximum, queried from 0x80000000.
    const unsigned int max_ext = __get_cpuid_max (0x80000000u, nullptr);
    if (max_ext >= 0x80000001u)
    {
        __cpuid (0x80000001u, eax, ebx, ecx, edx);
        sse4a = bit (ecx, 6);
        fma4 = bit (ecx, 16);
        ext_ecx31 = bit (ecx, 31);
        isse = bit (edx, 22);
    }
    // isse is taken as implied by sse.
    isse = isse || sse;
#endif
}

} // namespace fstb
