#pragma once

namespace mfx::pi::qllr
{

/** Splits one channel into eight bands whose sum is an all-pass copy of the input: a
    three-level tree of seven complementary two-way splits at 125 Hz to 8 kHz (octave steps),
    each made of all-pass sections only, with every band path also passing the all-pass
    "sum" of each split it does not go through. Band 0 is the lowest (below 125 Hz), band 7
    the highest (above 8 kHz). Single precision, no heap memory of its own.
    design() on the set-up thread, the rest on the audio thread. */
class Crossover
{
public:
    static constexpr int nbr_bands = 8;
    static constexpr int nbr_stages = 7;

    /** Input samples are held within +/- this value, so that no band power overflows. */
    static constexpr float max_input = 1e15f;

    /** Corner frequency of stage i, Hz: 125 << i. */
    static constexpr int corner_freq (int stage) noexcept { return 125 << stage; }

    /** Where split_block writes band b: nbr_spl floats from ptr. Set before the first block. */
    void set_band_ptr (int band, float* ptr) noexcept { band_ptr_[band] = ptr; }

    /** Computes the coefficients for sample_freq (Hz) with the shape constants c and d. Returns
        the group delay of the band sum at probe_freq (Hz) in samples, or 0 when probe_freq is
        negative. Leaves the states alone; clear them afterwards, as a section may change between
        its two forms with the rate and their states mean different things. */
    double design (double probe_freq, double sample_freq, float c, float d) noexcept;

    /** Runs nbr_spl samples of src through the tree into the band buffers. Nothing happens
        for nbr_spl < 1. */
    void split_block (const float* src, int nbr_spl) noexcept;

    /** The same as l.split_block (src_l, nbr_spl) and r.split_block (src_r, nbr_spl), bit for
        bit, for the two channels of a stereo signal (l and r distinct; neither source is a band
        buffer). When both have the same design, the two channels and the sections that do not
        depend on each other run side by side in SIMD lanes, at well under the cost of one. */
    static void split_block_pair (Crossover& l, const float* src_l, Crossover& r,
                                  const float* src_r, int nbr_spl) noexcept;

    /** Every section state to 0. */
    void clear_buffers() noexcept;

private:
    /** A second-order all-pass section, (b0 + b1 z^-1 + z^-2) / (1 + b1 z^-1 + b0 z^-2), and
        the same coefficients as differences from the double pole at z = 1: q = 1 - b0 and
        p = 1 + b1 + b0. Where both differences are exact in single precision (every section
        whose poles sit close to z = 1, that is with a corner far below the sample rate), the
        section runs in its difference form, which has the same response but far less rounding
        noise there; the others run in the direct form. */
    struct Ap2Coef
    {
        float b0 = 0;
        float b1 = 0;
        float p = 0;
        float q = 0;
        bool diff = false;
    };

    struct StageCoef
    {
        float a1 = 0; // first-order all-pass
        Ap2Coef a;    // second-order all-pass A
        Ap2Coef b;    // second-order all-pass B, also the stage's compensation
    };

    /** Direct form: s1 = y[n-1], s2 = y[n-2]. Difference form: s1 = d[n-1] and
        s2 = d[n-1] - d[n-2], with d = x - y. */
    struct Ap2State
    {
        float x1 = 0;
        float x2 = 0;
        float s1 = 0;
        float s2 = 0;
    };

    struct Ap1State
    {
        float x1 = 0;
        float y1 = 0;
    };

    struct SplitState
    {
        Ap2State b;
        Ap2State a;
        Ap1State f;
    };

    inline void split (int stage, float u, float& lo, float& hi) noexcept;
    inline float compensate (Ap2State& s, int stage, float u) noexcept;
    bool same_design (const Crossover& other) const noexcept;
    void flush_denormals() noexcept;

    StageCoef coef_[nbr_stages];
    SplitState split_[nbr_stages]; // each stage splits exactly once in the tree
    Ap2State comp_l_[3];           // low half: 2000, 8000, 4000 Hz
    Ap2State comp_h_[3];           // high half: 125, 500, 250 Hz
    Ap2State comp_q_[4];           // quarters: 500, 125, 8000, 2000 Hz
    float* band_ptr_[nbr_bands] = {};

    class Pair;
};

} // namespace mfx::pi::qllr
