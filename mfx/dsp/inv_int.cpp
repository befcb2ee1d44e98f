/*
 * Returns 1 / n as float or double. For n below 256 the value comes from a table built at compile
 * time; from 256 up it is a direct division.
 */
#include "mfx/dsp/inv_int.h"

#include <array>
#include <cassert>

namespace mfx::dsp
{

namespace
{

constexpr int table_size = 256;

template <typename T> constexpr std::array<T, table_size> make_inv_table()
{
    std::array<T, table_size> table{};
    // Entry 0 is 0 rather than infinity, so an empty block gives a zero factor.
    table[0] = T (0);
    for (int n = 1; n < table_size; ++n)
    {
        table[n] = T (1) / T (n);
    }
    return table;
}

constexpr auto inv_table_float = make_inv_table<float>();
constexpr auto inv_table_double = make_inv_table<double>();

} // namespace

float inv_int_float (int n) noexcept
{
    assert (n >= 0);
    // Example: n = 100 reads the table entry 0.01, while n = 300 divides and gives 1 / 300.
    return (n < table_size) ? inv_table_float[n] : 1.0f / float (n);
}

double inv_int_double (int n) noexcept
{
    assert (n >= 0);
    return (n < table_size) ? inv_table_double[n] : 1.0 / double (n);
}

} // namespace mfx::dsp
