/*
 * Produces the cosine and sine of angle0 + i d by complex rotation: lane k starts k steps ahead of
 * lane 0, and every lane turns by 4 d per group, so the groups of four follow on from each other.
 */
#include "mfx/pi/phase1/QuadOsc4.h"

#include <cmath>

namespace mfx::pi::phase1
{

void QuadOsc4::restart (float cos_a, float sin_a) noexcept
{
    cos_[0] = cos_a;
    sin_[0] = sin_a;
    seed();
}

void QuadOsc4::set_step (float d) noexcept
{
    step_c_ = std::cos (d);
    step_s_ = std::sin (d);
    step4_c_ = std::cos (4 * d);
    step4_s_ = std::sin (4 * d);
    seed();
}

void QuadOsc4::seed() noexcept
{
    for (int k = 1; k < 4; ++k)
    {
        cos_[k] = cos_[k - 1] * step_c_ - sin_[k - 1] * step_s_;
        sin_[k] = sin_[k - 1] * step_c_ + cos_[k - 1] * step_s_;
    }
}

void QuadOsc4::process_block (float cos_arr[], float sin_arr[], int nbr_spl) noexcept
{
    // Writes whole groups of four, so 5 samples fill 8 entries.
    for (int pos = 0; pos < nbr_spl; pos += 4)
    {
        for (int k = 0; k < 4; ++k)
        {
            cos_arr[pos + k] = cos_[k];
            sin_arr[pos + k] = sin_[k];
            const float c = cos_[k] * step4_c_ - sin_[k] * step4_s_;
            const float s = sin_[k] * step4_c_ + cos_[k] * step4_s_;
            cos_[k] = c;
            sin_[k] = s;
        }
    }
}

} // namespace mfx::pi::phase1
