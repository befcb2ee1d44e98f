/*
 * Splits a block where a ring position reaches the ring end. begin_block() tracks one position,
 * and each segment is the remaining length capped by each tracked position's distance to the end;
 * e.g. ring 64, position 60, 10 samples: 4, then 6 from 0.
 */
#include "mfx/dsp/dly/RingBufVectorizer.h"

#include <algorithm>

namespace mfx::dsp::dly
{

int RingBufVectorizer::begin_block (int nbr_spl, int pos0) noexcept
{
    rem_len_ = nbr_spl;
    nbr_pos_ = 1;
    pos_[0] = pos0;
    update_seg_len();
    return seg_len_;
}

int RingBufVectorizer::next_segment() noexcept
{
    rem_len_ -= seg_len_;
    for (int i = 0; i < nbr_pos_; ++i)
    {
        pos_[i] += seg_len_;
        if (pos_[i] == len_)
        {
            pos_[i] = 0;
        }
    }
    update_seg_len();
    return seg_len_;
}

void RingBufVectorizer::update_seg_len() noexcept
{
    seg_len_ = rem_len_;
    for (int i = 0; i < nbr_pos_; ++i)
    {
        seg_len_ = std::min (seg_len_, len_ - pos_[i]);
    }
}

} // namespace mfx::dsp::dly
