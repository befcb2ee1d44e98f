/*
 * Sets up the four stages of a voice. The constructor fixes each stage's capacitance, and prepare
 * computes the resistance-independent analog values for a sample rate. update_coefs adds the
 * resistance-dependent ones and turns every section into digital coefficients, while
 * clear_memories zeroes the signal state. update_coefs reads k_micro and the stage products that
 * prepare stores, so prepare must run first.
 */
#include "mfx/pi/smood/Voice.h"

namespace mfx::pi::smood
{

Voice::Voice() noexcept
{
    constexpr std::array<float, nbr_stages> caps = {15e-9f, 220e-9f, 470e-12f, 4.7e-9f};
    for (int i = 0; i < nbr_stages; ++i)
        stage[std::size_t (i)].cap = caps[std::size_t (i)];
}

void Voice::prepare (float inv_fs, float k, float k_u, float k_a) noexcept
{
    k_micro = k_u;
    tau = 0.045f;
    z = inv_fs / (inv_fs + tau);
    one_m2z = 1 - 2 * z;
    for (auto& st : stage)
    {
        const float c = st.cap;
        // Example: 15 nF gives c_rel 1.015, and 220 nF gives 1.22.
        const float c_rel = c / 1e-6f + 1;
        st.e = k_u / (c + 1e-6f);
        st.k_c = k * c;
        st.k_c_e = st.k_c * st.e;
        st.k_a_c = k_a * c;
        st.an_split.num0 = 0;
        st.an_split.den0 = 1;
        st.an_feed.num0 = -0.9933775f * c_rel;
        st.an_feed.den0 = c_rel;
        st.an_mix.num0 = 1;
        st.an_mix.den0 = 1e-6f / c + 1;
        st.an_direct.num0 = 1;
        // At 48 kHz (k = 96000) and 15 nF this is about 6.77.
        st.an_direct.num1 = k * 4700 * c;
        st.an_direct.den0 = c_rel;
    }
}

void Voice::update_coefs (float r_ohm) noexcept
{
    const float r_4700 = r_ohm + 4700;
    const float inv_r_4700 = 1 / r_4700;
    const float r_9400 = r_ohm + 9400;
    // mix_1 is shared by all four stages because the mix section's num1 and den1 do not depend on
    // the capacitance.
    const float mix_1 = k_micro * r_4700;
    for (auto& st : stage)
    {
        const float kc = st.k_c * r_9400;
        st.an_split.den1 = st.k_c_e * r_9400;
        st.an_split.num1 = -4668.8745f * st.an_split.den1 * inv_r_4700;
        st.an_feed.num1 = st.k_a_c * r_4700;
        st.an_feed.den1 = kc;
        st.an_mix.num1 = mix_1;
        st.an_mix.den1 = mix_1;
        st.an_direct.den1 = kc;
        // All four sections get new coefficients on every call; their memories are kept, so a
        // resistance change does not reset the signal.
        st.split.set_coefs (st.an_split);
        st.feed.set_coefs (st.an_feed);
        st.mix.set_coefs (st.an_mix);
        st.direct.set_coefs (st.an_direct);
    }
}

void Voice::clear_memories() noexcept
{
    cell = 0;
    fb_state = 0;
    lamp = 0;
    for (auto& st : stage)
    {
        // tau, z and one_m2z are left as they are; only prepare resets them.
        for (auto* s : {&st.feed, &st.mix, &st.split, &st.direct})
            s->clear();
        st.fb_y = 0;
    }
}

} // namespace mfx::pi::smood
