#pragma once

#include <algorithm>
#include <cmath>

namespace mfx::dsp::va
{

/** Settings, coefficients and memories of the ladder, independent of its shapers, so that
    ladders that differ only by their feedback shaper can take each other's state. */
struct MoogLadderDAngeloData
{
    float fs = 44100;
    float inv_fs = 1.0f / 44100;
    float fc = 1000;
    float k = 0;
    float gc = 0;
    float half_scale = 0.5f;
    bool dirty = true;
    float out_gain = 1;
    float tap_gain = 1;
    float res_c = 1;
    float res_comp = 1;
    float k_max = 4; // 1 / cos^4 (pi / 4)
    float g = 0;
    float dg = 0;
    float g_max = 1;
    float c = 1;
    float inv_c = 1;
    float G = 0;
    float dG = 0;
    float G_max = 1;
    float in_gain = 0;
    float ff[4] = {};
    float fb[4] = {};
    int binom[4] = {4, 6, 4, 1};
    float s[4] = {};
    float q[4] = {};
    float F[4] = {};
};

/** Four-pole transistor-ladder low-pass (after D'Angelo and Valimaki): four trapezoidal
    one-pole stages with shaper S on every stage, a feedback path whose delay-free loop is
    resolved by a feedback filter, and shaper W bending the feedback term. Cutoff modulation
    in octaves per unit. Only N = 4. Audio thread, but set_sample_freq. */
template <int N, class S, class W> class MoogLadderDAngelo : public MoogLadderDAngeloData
{
    static_assert (N == 4, "only four stages");

public:
    /** Rate, highest modulated cutoff (Hz) and level scale c; clears the memories. */
    void set_sample_freq (float rate, float f_max, float scale) noexcept
    {
        c = scale;
        half_scale = scale * 0.5f;
        inv_c = 1 / scale;
        dirty = true;
        out_gain = 1 + gc * std::min (k, k_max);
        tap_gain = out_gain * c;
        fs = rate;
        inv_fs = 1 / rate;
        clear_buffers();
        g_max = std::tan (3.1415927f * f_max * inv_fs);
        G_max = c * g_max / (1 + g_max);
    }

    /** Cutoff (Hz), resonance r (k = 4 r) and gain compensation. */
    void set_param (float cutoff, float r, float gcomp) noexcept
    {
        fc = cutoff;
        dirty = true;
        k = k_max * r;
        const float a = std::sqrt (std::sqrt (k));
        res_c = std::sqrt (a * a - 2 * 0.70710678f * a + 1);
        res_comp = 1 / res_c;
        gc = gcomp;
        out_gain = 1 + gc * std::min (k, k_max);
        tap_gain = out_gain * c;
    }

    void clear_buffers() noexcept
    {
        for (int j = 0; j < 4; ++j)
        {
            s[j] = 0;
            q[j] = 0;
            F[j] = 0;
        }
    }

    void update_coefs() noexcept
    {
        const float w = 3.1415927f * fc * inv_fs;
        const float w2 = w * w;
        const float sn = w * (1 - w2 / 6 + w2 * w2 / 120 - w2 * w2 * w2 / 5040);
        g = sn / std::sqrt (1 - sn * sn) * res_comp;
        dg = (1 + g * g) * 0.69314718f * w;
        G = c * g / (1 + g);
        dG = dg * c / (1 + g);
        const float r = g / (1 + g);
        const float r2 = r * r;
        const float K4 = k * r2 * r2;
        const float p = (g - 1) / (g + 1);
        float pp = p;
        for (int j = 0; j < 4; ++j)
        {
            ff[j] = -float (binom[j]) * K4;
            fb[j] = -float (binom[j]) * K4 - float (binom[j]) * pp;
            pp *= p;
        }
        in_gain = -inv_c / (1 + K4);
        dirty = false;
    }

    /** One sample with the effective coefficients Gm, gm; taps (u1, w1, w2, w3) times
        tap_gain when taps is not null. Returns y4 x out_gain. */
    inline float tick (float x, float Gm, float gm, float* taps) noexcept
    {
        const float v = W::process (in_gain * F[0]);
        float u = S::process (v + in_gain * x);
        if (taps != nullptr)
            taps[0] = u * tap_gain;
        float y = 0;
        for (int j = 0; j < 4; ++j)
        {
            const float t = (u + q[j]) * Gm;
            y = t + s[j];
            s[j] = t + y;
            const float wj = S::process (y * inv_c);
            q[j] = (wj - u) * gm - wj;
            u = wj;
            if (taps != nullptr && j < 3)
                taps[j + 1] = wj * tap_gain;
        }
        const float L = y * k;
        F[0] = L * fb[0] + x * ff[0] + F[1];
        F[1] = x * ff[1] + L * fb[1] + F[2];
        F[2] = x * ff[2] + L * fb[2] + F[3];
        F[3] = L * fb[3] + x * ff[3];
        return y * out_gain;
    }

    float process_sample (float x, float m, float taps[4]) noexcept
    {
        if (dirty)
            update_coefs();
        const float Gm = std::clamp (G + m * dG, 0.0f, G_max);
        const float gm = std::clamp (g + m * dg, 0.0f, g_max);
        return tick (x, Gm, gm, taps);
    }

    void process_block (float dst[], const float src[], int n) noexcept
    {
        if (dirty)
            update_coefs();
        for (int i = 0; i < n; ++i)
            dst[i] = tick (src[i], G, g, nullptr);
    }

    static void process_block_pair (MoogLadderDAngelo& a, MoogLadderDAngelo& b, float buf0[],
                                    float buf1[], int n) noexcept
    {
        if (a.dirty)
            a.update_coefs();
        if (b.dirty)
            b.update_coefs();
        for (int i = 0; i < n; ++i)
        {
            buf0[i] = a.tick (buf0[i], a.G, a.g, nullptr);
            buf1[i] = b.tick (buf1[i], b.G, b.g, nullptr);
        }
    }

    void process_block_mod (float dst[], const float src[], const float mod[], int n) noexcept
    {
        if (dirty)
            update_coefs();
        for (int i = 0; i < n; ++i)
        {
            const float Gm = std::clamp (G + mod[i] * dG, 0.0f, G_max);
            const float gm = std::clamp (g + mod[i] * dg, 0.0f, g_max);
            dst[i] = tick (src[i], Gm, gm, nullptr);
        }
    }
};

} // namespace mfx::dsp::va
