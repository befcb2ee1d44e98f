/*
 * Runs a cascade of first-order allpass stages, with the coefficients laid out in lanes of four,
 * and gives two outputs for each input sample. Two banks of state alternate from one sample to the
 * next, so each bank runs on every other sample. Lanes 0 and 1 take the previous and current
 * input. Lanes 2 and 3 take the last-stage output that lanes 0 and 1 of the same bank left on its
 * previous turn. set_coefs fills both banks identically, and clear_buffers zeroes both banks'
 * state.
 */
#include "mfx/pi/phase1/Phase90Simd.h"

namespace mfx::pi::phase1
{

template <int NC> void Phase90Simd<NC>::set_coefs (const double coef_arr[]) noexcept
{
    // Within each group of four the coefficients are swapped in pairs: lane 0 takes coef_arr[4j +
    // 1], lane 1 takes coef_arr[4j], lane 2 takes 4j + 3, lane 3 takes 4j + 2.
    static constexpr int order[4] = {1, 0, 3, 2};
    for (int b = 0; b < 2; ++b)
        for (int j = 0; j < nbr_vec; ++j)
            for (int k = 0; k < 4; ++k)
                coef_[b][j][k] = float (coef_arr[4 * j + order[k]]);
}

template <int NC> void Phase90Simd<NC>::clear_buffers() noexcept
{
    for (int b = 0; b < 2; ++b)
        for (int j = 0; j < nbr_vec; ++j)
            for (int k = 0; k < 4; ++k)
            {
                mem_x_[b][j][k] = 0;
                mem_y_[b][j][k] = 0;
            }
}

template <int NC> void Phase90Simd<NC>::process_sample (float& out0, float& out1, float x) noexcept
{
    const int b = bank_;
    // These lanes 2 and 3 inputs are read before the loop overwrites this bank's state, so they
    // still hold its output from two samples ago.
    float in[4] = {prev_in_, x, mem_y_[b][nbr_vec - 1][0], mem_y_[b][nbr_vec - 1][1]};
    for (int j = 0; j < nbr_vec; ++j)
    {
        float* mx = mem_x_[b][j];
        float* my = mem_y_[b][j];
        const float* c = coef_[b][j];
        for (int k = 0; k < 4; ++k)
        {
            // y = (x + y_prev) × c - x_prev; each lane's output becomes the input of the same lane
            // in the next stage.
            const float y = (in[k] + my[k]) * c[k] - mx[k];
            mx[k] = in[k];
            my[k] = y;
            in[k] = y;
        }
    }
    out0 = in[3];
    out1 = in[2];
    prev_in_ = x;
    // Flips between the two banks so the next sample uses the other state set.
    bank_ = 1 - b;
}

template <int NC>
void Phase90Simd<NC>::process_block (float out0[], float out1[], const float in[],
                                     int nbr_spl) noexcept
{
    for (int i = 0; i < nbr_spl; ++i)
        process_sample (out0[i], out1[i], in[i]);
}

// Explicit instantiations: only these NC values are built from this source.
template class Phase90Simd<4>;
template class Phase90Simd<8>;
template class Phase90Simd<16>;
template class Phase90Simd<32>;

} // namespace mfx::pi::phase1
