#pragma once

namespace fstb
{

/** Processor features, read from CPUID by the constructor. Fields of a leaf the processor
    does not offer stay false; on other architectures everything is false. */
class CpuFeatures
{
public:
    CpuFeatures() noexcept;

    bool mmx = false;
    bool fxsr = false;
    bool ext_ecx31 = false;
    bool isse = false;
    bool sse = false;
    bool sse2 = false;
    bool sse3 = false;
    bool ssse3 = false;
    bool sse41 = false;
    bool sse42 = false;
    bool sse4a = false;
    bool ecx16 = false;
    bool fma4 = false;
    bool avx = false;
    bool avx2 = false;
    bool avx512f = false;
    bool f16c = false;
    bool cx16 = false;
    bool popcnt = false;
    bool bmi1 = false;
    bool bmi2 = false;
};

} // namespace fstb
