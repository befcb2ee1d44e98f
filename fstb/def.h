#pragma once

// Build-wide macros and constants of the toolbox. Everything here is plain C++17 and
// depends on nothing else.

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
#define fstb_ARCH_X86 1
#else
#define fstb_ARCH_X86 0
#endif

#if defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__) || defined(_M_ARM64)
#define fstb_WORD_SIZE 64
#else
#define fstb_WORD_SIZE 32
#endif

#if defined(__GNUC__) || defined(__clang__)
#define fstb_FORCEINLINE inline __attribute__ ((always_inline))
#define fstb_RESTRICT __restrict__
#elif defined(_MSC_VER)
#define fstb_FORCEINLINE __forceinline
#define fstb_RESTRICT __restrict
#else
#define fstb_FORCEINLINE inline
#define fstb_RESTRICT
#endif

namespace fstb
{

constexpr double PI = 3.1415926535897932384626433832795;
constexpr double LN2 = 0.69314718055994530941723212145818;
constexpr double LN10 = 2.3025850929940456840179914546844;
constexpr double SQRT2 = 1.4142135623730950488016887242097;
constexpr double EXP1 = 2.7182818284590452353602874713527;

} // namespace fstb
