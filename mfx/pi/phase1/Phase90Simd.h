#pragma once

namespace mfx::pi::phase1
{

/** A 90-degree phase-difference network: two chains of second-order all-pass stages
    y[n] = c (x[n] + y[n-2]) - x[n-2] whose outputs are in quadrature over the band that the
    design's transition bandwidth leaves free near 0 and half the sample rate. Audio thread
    except set_coefs. */
class Phase90Interface
{
public:
    Phase90Interface() = default;
    virtual ~Phase90Interface() = default;
    Phase90Interface (const Phase90Interface&) = default;
    Phase90Interface (Phase90Interface&&) = default;
    Phase90Interface& operator= (const Phase90Interface&) { return *this; }
    Phase90Interface& operator= (Phase90Interface&&) { return *this; }

    virtual int get_nbr_coefs() const noexcept = 0;
    /** coef_arr holds get_nbr_coefs() coefficients from the half-band designer. */
    virtual void set_coefs (const double coef_arr[]) noexcept = 0;
    /** Zeroes the memories; coefficients, previous input and bank stay. */
    virtual void clear_buffers() noexcept = 0;
    /** process_sample on each of nbr_spl samples in order. */
    virtual void process_block (float out0[], float out1[], const float in[],
                                int nbr_spl) noexcept = 0;
    virtual void process_sample (float& out0, float& out1, float x) noexcept = 0;
};

/** NC coefficients (a multiple of 4) in NC / 4 four-lane vectors. Vector j holds the stages
    [c(4j+1), c(4j), c(4j+3), c(4j+2)]; lanes 0 and 1 run the first half of the odd (fed with
    the previous input) and even (fed with the input) chains, lanes 2 and 3 their second half
    with a two-sample lag, so both outputs carry two extra samples of delay. Two banks of
    memories serve alternate samples (the stages work on z^-2). */
template <int NC> class alignas (16) Phase90Simd final : public Phase90Interface
{
    static_assert (NC >= 4 && NC % 4 == 0);

public:
    static constexpr int nbr_vec = NC / 4;

    int get_nbr_coefs() const noexcept override { return NC; }
    void set_coefs (const double coef_arr[]) noexcept override;
    void clear_buffers() noexcept override;
    void process_block (float out0[], float out1[], const float in[],
                        int nbr_spl) noexcept override;
    void process_sample (float& out0, float& out1, float x) noexcept override;

    /** Coefficient of lane k of vector j in bank b (both banks hold the same values). */
    float get_lane_coef (int b, int j, int k) const noexcept { return coef_[b][j][k]; }

private:
    alignas (16) float coef_[2][nbr_vec][4] = {};
    alignas (16) float mem_x_[2][nbr_vec][4] = {};
    alignas (16) float mem_y_[2][nbr_vec][4] = {};
    float prev_in_ = 0;
    int bank_ = 0;
};

extern template class Phase90Simd<4>;
extern template class Phase90Simd<8>;
extern template class Phase90Simd<16>;
extern template class Phase90Simd<32>;

} // namespace mfx::pi::phase1
