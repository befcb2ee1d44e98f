#pragma once

namespace mfx::pi::dist2
{

/** Splits one channel into a low band (keeps DC) and a high band (keeps half the rate) with
    two all-pass paths: low = A + B and high = A - B of half the input, A a second-order
    all-pass, B a first-order all-pass followed by a second-order one. The bands sum back to
    the input delayed through path A. Audio thread after set_sample_freq. */
class BandSplitter
{
public:
    /** fs > 0. Marks the coefficients for recomputation. */
    void set_sample_freq (float fs) noexcept;
    /** Crossover in Hz, below half the rate. Marks the coefficients for recomputation. */
    void set_split_freq (float f) noexcept;
    void clear_buffers() noexcept;

    /** Splits nbr_spl >= 1 samples of src into low and high (neither may be src). */
    void process_block (float low[], float high[], const float src[], int nbr_spl) noexcept;

    /** The all-pass sections, for inspection. */
    struct Ap2
    {
        float d2 = 0;
        float d1 = 0;
        float x1 = 0;
        float x2 = 0;
        float y1 = 0;
        float y2 = 0;
    };
    struct Ap1
    {
        float g = 0;
        float x1 = 0;
        float y1 = 0;
    };

private:
    void update_coefs() noexcept;

    float sample_freq_ = 44100;
    float inv_fs_ = 1.0f / 44100;
    float freq_ = 30;
    float a_ = 0.5f;
    float b_ = 1.0f;
    bool dirty_ = true;
    Ap2 path_a_;
    Ap1 path_b1_;
    Ap2 path_b2_;
};

} // namespace mfx::pi::dist2
