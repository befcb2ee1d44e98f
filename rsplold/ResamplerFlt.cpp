#include "rsplold/ResamplerFlt.h"

#include "rsplold/InterpPack.h"
#include "rsplold/MipMapFlt.h"

#include <algorithm>
#include <cmath>

namespace rsplold
{

namespace
{

constexpr int32_t pitch_min = -31 * 65536;
constexpr int one_shot_rest = 20 + InterpFlt<2>::taps_before + 1;

// Keeps a head inside its level: a periodic table wraps (the position modulo the level
// length, so reads stay within the margins however long it plays); a one-shot table stops
// where the interpolator reads nothing but the zero margin after it: the levels above 0 carry
// the decimation filter's tail up to 20 samples past their end, and the interpolator reads
// 12 samples ahead, so 32 past the end (inside the margin of at least 80).
inline void bound_pos (ReadHead& head) noexcept
{
    const uint64_t lim = uint64_t (head.len) << 32;
    if (head.wrap)
    {
        if (head.pos >= lim)
        {
            head.pos %= lim;
        }
    }
    else
    {
        const uint64_t end = uint64_t (head.len + one_shot_rest) << 32;
        head.pos = std::min (head.pos, end);
    }
}

} // namespace

ResamplerFlt::ResamplerFlt() : buf_ (size_t (2 * block_len), 0.0f) {}

void ResamplerFlt::attach_table (const MipMapFlt& table) noexcept
{
    table_ = &table;
    pitch_ = 0;
    head_a_.pos = 0;
    head_a_.wrap = table.wrapAround;
    // A fading head would still point into the previous table.
    fading_ = 0;
    level_change_pending_ = 0;
    update_level();
}

void ResamplerFlt::set_interp_pack (const InterpPack& interp) noexcept
{
    interp_ = &interp;
}

void ResamplerFlt::reset_filter() noexcept
{
    downsampler_.reset();
    if (table_ != nullptr)
    {
        update_level();
    }
    fading_ = 0;
}

void ResamplerFlt::set_pitch (int32_t pitch) noexcept
{
    const int nbr_levels = (table_ != nullptr) ? table_->get_nbr_levels() : MipMapFlt::nbr_levels;
    const int32_t pitch_max = int32_t (nbr_levels) * 65536 - 1;
    pitch = std::clamp (pitch, pitch_min, pitch_max);
    pitch_ = pitch;

    const int level = std::max (0, int (pitch >> 16));
    const bool oversampled = (pitch >= 0);
    level_change_pending_ =
        (level != head_a_.level || oversampled != (head_a_.oversampled != 0)) ? 1 : 0;
    head_a_.step = pitch_to_step (head_a_, pitch);
    if (fading_)
    {
        head_b_.step = pitch_to_step (head_b_, pitch);
    }
}

int64_t ResamplerFlt::pitch_to_step (const ReadHead& head, int32_t pitch) noexcept
{
    const double frac = double (pitch & 0xFFFF);
    const int64_t s =
        int64_t (std::floor (std::exp (frac * (std::log (2.0) / 65536.0)) * 2147483648.0));
    // Octaves between the pitch and the head's level; a head at the output rate takes twice
    // the step of an oversampled one.
    int e = int (pitch >> 16) - head.level;
    if (! head.oversampled)
    {
        e += 1;
    }
    if (e >= 0)
    {
        return s << std::min (e, 30);
    }
    return (e <= -63) ? 0 : (s >> -e);
}

void ResamplerFlt::update_level() noexcept
{
    const int level = (pitch_ < 0) ? 0 : int (pitch_ >> 16);
    head_a_.level = level;
    head_a_.len = table_->get_lev_len (level);
    head_a_.table = table_->use_level (level);
    head_a_.oversampled = (pitch_ >= 0) ? 1 : 0;
    head_a_.step = pitch_to_step (head_a_, pitch_);
    bound_pos (head_a_);
    if (head_b_.level >= 0 && head_b_.level < table_->get_nbr_levels())
    {
        head_b_.table = table_->use_level (head_b_.level);
    }
}

void ResamplerFlt::start_fade() noexcept
{
    head_b_ = head_a_;
    update_level();
    // The same place in the new level: its samples are 2^shift times as far apart.
    const int shift = head_b_.level - head_a_.level;
    head_a_.pos = (shift >= 0) ? (head_b_.pos << shift) : (head_b_.pos >> -shift);
    bound_pos (head_a_);
    fading_ = 1;
    fade_pos_ = 0;
    level_change_pending_ = 0;
}

void ResamplerFlt::advance (ReadHead& head) noexcept
{
    head.pos += uint64_t (head.step);
    bound_pos (head);
}

void ResamplerFlt::render_2x (ReadHead& head, float* buf, int nbr_spl, float vol, float vol_step,
                              bool add) noexcept
{
    const InterpFlt<1>& interp = interp_->use_interp_12();
    for (int i = 0; i < nbr_spl; ++i)
    {
        // Two values per output sample; the decimator's DC gain is 2.
        const float g = 0.5f * (vol + float (i) * vol_step);
        for (int h = 0; h < 2; ++h)
        {
            const float v =
                interp.interpolate (head.table + (head.pos >> 32), uint32_t (head.pos)) * g;
            float& d = buf[2 * i + h];
            d = add ? d + v : v;
            advance (head);
        }
    }
}

void ResamplerFlt::render_1x (ReadHead& head, float* dest, int nbr_spl, int stride, float vol,
                              float vol_step, bool add) noexcept
{
    const InterpFlt<2>& interp = interp_->use_interp_24();
    for (int i = 0; i < nbr_spl; ++i)
    {
        const float g = vol + float (i) * vol_step;
        const float v = interp.interpolate (head.table + (head.pos >> 32), uint32_t (head.pos)) * g;
        float& d = dest[i * stride];
        d = add ? d + v : v;
        advance (head);
    }
}

void ResamplerFlt::add_head (ReadHead& head, float* buf, int nbr_spl, float vol,
                             float vol_step) noexcept
{
    if (head.oversampled)
    {
        render_2x (head, buf, nbr_spl, vol, vol_step, true);
    }
    else
    {
        // At the output rate: the even values only, which the decimator passes with gain 1
        // through the same chain as match_phase.
        render_1x (head, buf, nbr_spl, 2, vol, vol_step, true);
    }
}

void ResamplerFlt::interpolate_block (float* dest, int n) noexcept
{
    if (n < 1)
    {
        return;
    }
    if (table_ == nullptr || interp_ == nullptr || ! table_->is_ready())
    {
        std::fill (dest, dest + n, 0.0f);
        return;
    }

    if (level_change_pending_ && ! fading_)
    {
        start_fade();
    }

    float* const buf = buf_.data();
    constexpr float fade_step = 1.0f / float (fade_len);
    int done = 0;
    while (done < n)
    {
        const int rest = n - done;
        int chunk;
        if (fading_)
        {
            chunk = std::min ({rest, int (block_size_), fade_len - fade_pos_});
            std::fill (buf, buf + 2 * chunk, 0.0f);
            const float vol_a = float (fade_pos_) * fade_step;
            add_head (head_a_, buf, chunk, vol_a, fade_step);
            add_head (head_b_, buf, chunk, 1.0f - vol_a, -fade_step);
            downsampler_.decimate (dest + done, buf, chunk);
            fade_pos_ += chunk;
            fading_ = (fade_pos_ < fade_len) ? 1 : 0;
        }
        else if (head_a_.oversampled)
        {
            chunk = std::min (rest, int (block_size_));
            render_2x (head_a_, buf, chunk, 1.0f, 0.0f, false);
            downsampler_.decimate (dest + done, buf, chunk);
        }
        else
        {
            chunk = rest;
            render_1x (head_a_, dest + done, chunk, 1, 1.0f, 0.0f, false);
            downsampler_.match_phase (dest + done, dest + done, chunk);
        }
        done += chunk;
    }
}

} // namespace rsplold
