#pragma once

namespace mfx::pi::phase1
{

/** Cosine and sine of a linearly advancing angle, four samples at a time, by complex
    rotation: lane k holds the angle of sample k of the next group of four. Audio thread. */
class alignas (16) QuadOsc4
{
public:
    /** Lane 0 takes the angle a (given as cos a, sin a), lanes 1 to 3 follow by the step. */
    void restart (float cos_a, float sin_a) noexcept;
    /** Step d in radians per sample; lanes 1 to 3 are re-seeded from lane 0. */
    void set_step (float d) noexcept;
    /** Writes nbr_spl values rounded up to a multiple of 4 (the rows must have that room). */
    void process_block (float cos_arr[], float sin_arr[], int nbr_spl) noexcept;

private:
    void seed() noexcept;

    float cos_[4] = {1, 1, 1, 1};
    float sin_[4] = {0, 0, 0, 0};
    float step_c_ = 1;
    float step_s_ = 0;
    float step4_c_ = 1;
    float step4_s_ = 0;
};

} // namespace mfx::pi::phase1
