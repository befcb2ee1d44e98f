#pragma once

namespace mfx::dsp::mix
{

/** The generic block kernels: plain scalar bodies for buffers of any alignment, reached through
    function pointers. Fill once with ensure_generic_setup(); read-only afterwards, any thread.

    Naming: op_in_out[_gain]. in and out count planar channels; "2i"/"4i" is one interleaved
    buffer of that many channels. Gains: none = unity; _v = constant vol; _vlr = linear ramp
    from vol_beg to vol_end over the block (sample k gets vol_beg + k (vol_end - vol_beg) /
    nbr_spl, so the last sample stops one step short of vol_end); _vlrauto = the _vlr body when
    the gains differ, else the _v body. The _v bodies of copy/mix 1_1, 1_2, 2_1, 2_2 and scale
    short-cut gains 0 and 1 (clear or nothing, plain copy or add); every other kernel multiplies.

    Destinations come first, then sources, nbr_spl (>= 1), then gains. Audio thread safe: no
    allocation, no locks. */
struct GenericKernels
{
    // copy: writes the destinations. 1_2: d1 = d2 = g a; 2_1: d = g (a + b); 2i: one interleaved
    // stereo buffer (frames of two floats); 4i: frames of four floats.
    void (*copy_1_1) (float* dst, const float* src, int nbr_spl) noexcept = nullptr;
    void (*copy_1_1_v) (float* dst, const float* src, int nbr_spl, float vol) noexcept = nullptr;
    void (*copy_1_1_vlr) (float* dst, const float* src, int nbr_spl, float vol_beg,
                          float vol_end) noexcept = nullptr;
    void (*copy_1_1_vlrauto) (float* dst, const float* src, int nbr_spl, float vol_beg,
                              float vol_end) noexcept = nullptr;
    void (*copy_1_2) (float* dst1, float* dst2, const float* src, int nbr_spl) noexcept = nullptr;
    void (*copy_1_2_v) (float* dst1, float* dst2, const float* src, int nbr_spl,
                        float vol) noexcept = nullptr;
    void (*copy_1_2_vlr) (float* dst1, float* dst2, const float* src, int nbr_spl, float vol_beg,
                          float vol_end) noexcept = nullptr;
    void (*copy_1_2_vlrauto) (float* dst1, float* dst2, const float* src, int nbr_spl,
                              float vol_beg, float vol_end) noexcept = nullptr;
    void (*copy_2_1) (float* dst, const float* src1, const float* src2,
                      int nbr_spl) noexcept = nullptr;
    void (*copy_2_1_v) (float* dst, const float* src1, const float* src2, int nbr_spl,
                        float vol) noexcept = nullptr;
    void (*copy_2_1_vlr) (float* dst, const float* src1, const float* src2, int nbr_spl,
                          float vol_beg, float vol_end) noexcept = nullptr;
    void (*copy_2_1_vlrauto) (float* dst, const float* src1, const float* src2, int nbr_spl,
                              float vol_beg, float vol_end) noexcept = nullptr;
    void (*copy_2_2) (float* dst1, float* dst2, const float* src1, const float* src2,
                      int nbr_spl) noexcept = nullptr;
    void (*copy_2_2_v) (float* dst1, float* dst2, const float* src1, const float* src2, int nbr_spl,
                        float vol) noexcept = nullptr;
    void (*copy_2_2_vlr) (float* dst1, float* dst2, const float* src1, const float* src2,
                          int nbr_spl, float vol_beg, float vol_end) noexcept = nullptr;
    void (*copy_2_2_vlrauto) (float* dst1, float* dst2, const float* src1, const float* src2,
                              int nbr_spl, float vol_beg, float vol_end) noexcept = nullptr;
    void (*copy_2i_1) (float* dst, const float* src, int nbr_spl) noexcept = nullptr;
    void (*copy_2i_1_v) (float* dst, const float* src, int nbr_spl, float vol) noexcept = nullptr;
    void (*copy_2i_1_vlr) (float* dst, const float* src, int nbr_spl, float vol_beg,
                           float vol_end) noexcept = nullptr;
    void (*copy_2i_1_vlrauto) (float* dst, const float* src, int nbr_spl, float vol_beg,
                               float vol_end) noexcept = nullptr;
    void (*copy_2i_2) (float* dst1, float* dst2, const float* src, int nbr_spl) noexcept = nullptr;
    void (*copy_2i_2_v) (float* dst1, float* dst2, const float* src, int nbr_spl,
                         float vol) noexcept = nullptr;
    void (*copy_2i_2_vlr) (float* dst1, float* dst2, const float* src, int nbr_spl, float vol_beg,
                           float vol_end) noexcept = nullptr;
    void (*copy_2i_2_vlrauto) (float* dst1, float* dst2, const float* src, int nbr_spl,
                               float vol_beg, float vol_end) noexcept = nullptr;
    void (*copy_2_2i) (float* dst, const float* src1, const float* src2,
                       int nbr_spl) noexcept = nullptr;
    void (*copy_2_2i_v) (float* dst, const float* src1, const float* src2, int nbr_spl,
                         float vol) noexcept = nullptr;
    void (*copy_2_2i_vlr) (float* dst, const float* src1, const float* src2, int nbr_spl,
                           float vol_beg, float vol_end) noexcept = nullptr;
    void (*copy_2_2i_vlrauto) (float* dst, const float* src1, const float* src2, int nbr_spl,
                               float vol_beg, float vol_end) noexcept = nullptr;
    void (*copy_1_2i) (float* dst, const float* src, int nbr_spl) noexcept = nullptr;
    void (*copy_1_2i_v) (float* dst, const float* src, int nbr_spl, float vol) noexcept = nullptr;
    void (*copy_1_2i_vlr) (float* dst, const float* src, int nbr_spl, float vol_beg,
                           float vol_end) noexcept = nullptr;
    void (*copy_1_2i_vlrauto) (float* dst, const float* src, int nbr_spl, float vol_beg,
                               float vol_end) noexcept = nullptr;

    // Four-lane frames: 4i_1 sums the lanes; 2_4i writes lanes 0 and 1 only.
    void (*copy_4i_1) (float* dst, const float* src, int nbr_spl) noexcept = nullptr;
    void (*copy_4i_2) (float* dst1, float* dst2, const float* src, int nbr_spl) noexcept = nullptr;
    void (*copy_4i_4) (float* dst1, float* dst2, float* dst3, float* dst4, const float* src,
                       int nbr_spl) noexcept = nullptr;
    void (*copy_2_4i) (float* dst, const float* src1, const float* src2,
                       int nbr_spl) noexcept = nullptr;
    void (*copy_4_4i) (float* dst, const float* src1, const float* src2, const float* src3,
                       const float* src4, int nbr_spl) noexcept = nullptr;

    // d1 = g1 a, d2 = g2 a: two independent gains.
    void (*copy_spread_1_2_v) (float* dst1, float* dst2, const float* src, int nbr_spl, float vol1,
                               float vol2) noexcept = nullptr;
    void (*copy_spread_1_2_vlr) (float* dst1, float* dst2, const float* src, int nbr_spl,
                                 float vol1_beg, float vol2_beg, float vol1_end,
                                 float vol2_end) noexcept = nullptr;
    void (*copy_spread_1_2_vlrauto) (float* dst1, float* dst2, const float* src, int nbr_spl,
                                     float vol1_beg, float vol2_beg, float vol1_end,
                                     float vol2_end) noexcept = nullptr;

    // d1 = m0 a + m2 b, d2 = m1 a + m3 b; the ramped forms ramp every coefficient.
    void (*copy_mat_2_2) (float* dst1, float* dst2, const float* src1, const float* src2,
                          int nbr_spl, const float mat[4]) noexcept = nullptr;
    void (*copy_mat_2_2_vlr) (float* dst1, float* dst2, const float* src1, const float* src2,
                              int nbr_spl, const float mat_beg[4],
                              const float mat_end[4]) noexcept = nullptr;
    void (*copy_mat_2_2_vlrauto) (float* dst1, float* dst2, const float* src1, const float* src2,
                                  int nbr_spl, const float mat_beg[4],
                                  const float mat_end[4]) noexcept = nullptr;

    // d = a + (b - a) g: 0 gives a, 1 gives b. 3_1 takes g per sample from src_xf.
    void (*copy_xfade_2_1_v) (float* dst, const float* src1, const float* src2, int nbr_spl,
                              float xf) noexcept = nullptr;
    void (*copy_xfade_2_1_vlr) (float* dst, const float* src1, const float* src2, int nbr_spl,
                                float xf_beg, float xf_end) noexcept = nullptr;
    void (*copy_xfade_2_1_vlrauto) (float* dst, const float* src1, const float* src2, int nbr_spl,
                                    float xf_beg, float xf_end) noexcept = nullptr;
    void (*copy_xfade_3_1) (float* dst, const float* src1, const float* src2, const float* src_xf,
                            int nbr_spl) noexcept = nullptr;

    // Frame-strided copies. nim: nbr_chn floats of each frame; strides are in floats.
    void (*copy_nim) (float* dst, const float* src, int nbr_spl, int dst_stride, int src_stride,
                      int nbr_chn) noexcept = nullptr;
    void (*copy_from_stride) (float* dst, const float* src, int nbr_spl,
                              int src_stride) noexcept = nullptr;
    void (*copy_to_stride) (float* dst, const float* src, int nbr_spl,
                            int dst_stride) noexcept = nullptr;

    // mix: adds into the destinations, same channel layouts as copy.
    void (*mix_1_1) (float* dst, const float* src, int nbr_spl) noexcept = nullptr;
    void (*mix_1_1_v) (float* dst, const float* src, int nbr_spl, float vol) noexcept = nullptr;
    void (*mix_1_1_vlr) (float* dst, const float* src, int nbr_spl, float vol_beg,
                         float vol_end) noexcept = nullptr;
    void (*mix_1_1_vlrauto) (float* dst, const float* src, int nbr_spl, float vol_beg,
                             float vol_end) noexcept = nullptr;
    void (*mix_1_2) (float* dst1, float* dst2, const float* src, int nbr_spl) noexcept = nullptr;
    void (*mix_1_2_v) (float* dst1, float* dst2, const float* src, int nbr_spl,
                       float vol) noexcept = nullptr;
    void (*mix_1_2_vlr) (float* dst1, float* dst2, const float* src, int nbr_spl, float vol_beg,
                         float vol_end) noexcept = nullptr;
    void (*mix_1_2_vlrauto) (float* dst1, float* dst2, const float* src, int nbr_spl, float vol_beg,
                             float vol_end) noexcept = nullptr;
    void (*mix_2_1) (float* dst, const float* src1, const float* src2,
                     int nbr_spl) noexcept = nullptr;
    void (*mix_2_1_v) (float* dst, const float* src1, const float* src2, int nbr_spl,
                       float vol) noexcept = nullptr;
    void (*mix_2_1_vlr) (float* dst, const float* src1, const float* src2, int nbr_spl,
                         float vol_beg, float vol_end) noexcept = nullptr;
    void (*mix_2_1_vlrauto) (float* dst, const float* src1, const float* src2, int nbr_spl,
                             float vol_beg, float vol_end) noexcept = nullptr;
    void (*mix_2_2) (float* dst1, float* dst2, const float* src1, const float* src2,
                     int nbr_spl) noexcept = nullptr;
    void (*mix_2_2_v) (float* dst1, float* dst2, const float* src1, const float* src2, int nbr_spl,
                       float vol) noexcept = nullptr;
    void (*mix_2_2_vlr) (float* dst1, float* dst2, const float* src1, const float* src2,
                         int nbr_spl, float vol_beg, float vol_end) noexcept = nullptr;
    void (*mix_2_2_vlrauto) (float* dst1, float* dst2, const float* src1, const float* src2,
                             int nbr_spl, float vol_beg, float vol_end) noexcept = nullptr;
    void (*mix_2i_1) (float* dst, const float* src, int nbr_spl) noexcept = nullptr;
    void (*mix_2i_1_v) (float* dst, const float* src, int nbr_spl, float vol) noexcept = nullptr;
    void (*mix_2i_1_vlr) (float* dst, const float* src, int nbr_spl, float vol_beg,
                          float vol_end) noexcept = nullptr;
    void (*mix_2i_1_vlrauto) (float* dst, const float* src, int nbr_spl, float vol_beg,
                              float vol_end) noexcept = nullptr;
    void (*mix_2i_2) (float* dst1, float* dst2, const float* src, int nbr_spl) noexcept = nullptr;
    void (*mix_2i_2_v) (float* dst1, float* dst2, const float* src, int nbr_spl,
                        float vol) noexcept = nullptr;
    void (*mix_2i_2_vlr) (float* dst1, float* dst2, const float* src, int nbr_spl, float vol_beg,
                          float vol_end) noexcept = nullptr;
    void (*mix_2i_2_vlrauto) (float* dst1, float* dst2, const float* src, int nbr_spl,
                              float vol_beg, float vol_end) noexcept = nullptr;
    void (*mix_2_2i) (float* dst, const float* src1, const float* src2,
                      int nbr_spl) noexcept = nullptr;
    void (*mix_2_2i_v) (float* dst, const float* src1, const float* src2, int nbr_spl,
                        float vol) noexcept = nullptr;
    void (*mix_2_2i_vlr) (float* dst, const float* src1, const float* src2, int nbr_spl,
                          float vol_beg, float vol_end) noexcept = nullptr;
    void (*mix_2_2i_vlrauto) (float* dst, const float* src1, const float* src2, int nbr_spl,
                              float vol_beg, float vol_end) noexcept = nullptr;
    void (*mix_1_2i) (float* dst, const float* src, int nbr_spl) noexcept = nullptr;
    void (*mix_1_2i_v) (float* dst, const float* src, int nbr_spl, float vol) noexcept = nullptr;
    void (*mix_1_2i_vlr) (float* dst, const float* src, int nbr_spl, float vol_beg,
                          float vol_end) noexcept = nullptr;
    void (*mix_1_2i_vlrauto) (float* dst, const float* src, int nbr_spl, float vol_beg,
                              float vol_end) noexcept = nullptr;

    // d1 += g1 a, d2 += g2 a.
    void (*mix_spread_1_2_v) (float* dst1, float* dst2, const float* src, int nbr_spl, float vol1,
                              float vol2) noexcept = nullptr;
    void (*mix_spread_1_2_vlr) (float* dst1, float* dst2, const float* src, int nbr_spl,
                                float vol1_beg, float vol2_beg, float vol1_end,
                                float vol2_end) noexcept = nullptr;
    void (*mix_spread_1_2_vlrauto) (float* dst1, float* dst2, const float* src, int nbr_spl,
                                    float vol1_beg, float vol2_beg, float vol1_end,
                                    float vol2_end) noexcept = nullptr;

    // d1 += m0 a + m2 b, d2 += m1 a + m3 b.
    void (*mix_mat_2_2) (float* dst1, float* dst2, const float* src1, const float* src2,
                         int nbr_spl, const float mat[4]) noexcept = nullptr;
    void (*mix_mat_2_2_vlr) (float* dst1, float* dst2, const float* src1, const float* src2,
                             int nbr_spl, const float mat_beg[4],
                             const float mat_end[4]) noexcept = nullptr;
    void (*mix_mat_2_2_vlrauto) (float* dst1, float* dst2, const float* src1, const float* src2,
                                 int nbr_spl, const float mat_beg[4],
                                 const float mat_end[4]) noexcept = nullptr;

    // d[k] += a[k * src_stride]
    void (*mix_from_stride) (float* dst, const float* src, int nbr_spl,
                             int src_stride) noexcept = nullptr;

    // In place: buffers multiplied by g.
    void (*scale_1_v) (float* dst, int nbr_spl, float vol) noexcept = nullptr;
    void (*scale_1_vlr) (float* dst, int nbr_spl, float vol_beg, float vol_end) noexcept = nullptr;
    void (*scale_1_vlrauto) (float* dst, int nbr_spl, float vol_beg,
                             float vol_end) noexcept = nullptr;
    void (*scale_2_v) (float* dst1, float* dst2, int nbr_spl, float vol) noexcept = nullptr;
    void (*scale_2_vlr) (float* dst1, float* dst2, int nbr_spl, float vol_beg,
                         float vol_end) noexcept = nullptr;
    void (*scale_2_vlrauto) (float* dst1, float* dst2, int nbr_spl, float vol_beg,
                             float vol_end) noexcept = nullptr;

    // Products: mult_ip multiplies the destinations in place by the sources; 2_1: d = a b.
    void (*mult_ip_1_1) (float* dst, const float* src, int nbr_spl) noexcept = nullptr;
    void (*mult_ip_2_1) (float* dst1, float* dst2, const float* src,
                         int nbr_spl) noexcept = nullptr;
    void (*mult_ip_2_2) (float* dst1, float* dst2, const float* src1, const float* src2,
                         int nbr_spl) noexcept = nullptr;
    void (*mult_2_1) (float* dst, const float* src1, const float* src2,
                      int nbr_spl) noexcept = nullptr;

    // Constants: add_cst adds val; linop: d = x mul + add; add_sub: (a, b) -> (a + b, a - b).
    void (*add_cst_1) (float* dst, int nbr_spl, float val) noexcept = nullptr;
    void (*add_cst_2) (float* dst1, float* dst2, int nbr_spl, float val) noexcept = nullptr;
    void (*linop_cst_ip_1) (float* dst, int nbr_spl, float mul, float add) noexcept = nullptr;
    void (*linop_cst_1_1) (float* dst, const float* src, int nbr_spl, float mul,
                           float add) noexcept = nullptr;
    void (*add_sub_2_ip) (float* dst1, float* dst2, int nbr_spl) noexcept = nullptr;

    // fill: d = val (lr: ramped); clear: d = 0; clear_nim: nbr_chn floats per frame of
    // nbr_chn + gap floats.
    void (*fill) (float* dst, int nbr_spl, float val) noexcept = nullptr;
    void (*fill_lr) (float* dst, int nbr_spl, float val_beg, float val_end) noexcept = nullptr;
    void (*fill_lrauto) (float* dst, int nbr_spl, float val_beg, float val_end) noexcept = nullptr;
    void (*clear) (float* dst, int nbr_spl) noexcept = nullptr;
    void (*clear_nim) (float* dst, int nbr_spl, int nbr_chn, int gap) noexcept = nullptr;

    // d = bias + sum over the channels of x^2 (_v: then times scale).
    void (*sum_square_n_1) (float* dst, const float* const src_arr[], int nbr_spl, int nbr_chn,
                            float bias) noexcept = nullptr;
    void (*sum_square_n_1_v) (float* dst, const float* const src_arr[], int nbr_spl, int nbr_chn,
                              float bias, float scale) noexcept = nullptr;
};

/** The process-wide generic set; null until set up. */
extern GenericKernels generic_kernels;

/** Assigns the scalar bodies to generic_kernels. */
void setup_generic() noexcept;

/** Runs setup_generic() once (thread-safe) and returns the set-up flag (1 = done). Users of the
    generic set call it from their constructors. */
int& ensure_generic_setup() noexcept;

} // namespace mfx::dsp::mix
