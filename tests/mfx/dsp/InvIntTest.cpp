/*
 * Checks that inv_int_float and inv_int_double give the exactly rounded reciprocal at 3, 255, 256
 * and 1000.
 */
#include "mfx/dsp/inv_int.h"

#include <gtest/gtest.h>

namespace inv_int_test
{
namespace
{

TEST (InvInt, TableAndComputedValues)
{
    using mfx::dsp::inv_int_double;
    using mfx::dsp::inv_int_float;
    // An argument of 0 gives 0 rather than an infinity.
    EXPECT_EQ (inv_int_float (0), 0.0f);
    EXPECT_EQ (inv_int_double (0), 0.0);
    EXPECT_EQ (inv_int_float (3), 1.0f / 3.0f);
    EXPECT_EQ (inv_int_double (3), 1.0 / 3.0);
    EXPECT_EQ (inv_int_float (255), 1.0f / 255.0f);
    EXPECT_EQ (inv_int_float (256), 1.0f / 256.0f);
    EXPECT_EQ (inv_int_double (1000), 1.0 / 1000.0);
}

} // namespace
} // namespace inv_int_test
