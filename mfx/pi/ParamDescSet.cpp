/*
 * Builds and queries an effect's parameter descriptor table. The constructor sizes category 0,
 * add_glob fills its slots, and the lookups read them by category and index.
 */
#include "mfx/pi/ParamDescSet.h"

#include "mfx/piapi/ParamDescInterface.h"

#include <cassert>
#include <stdexcept>
#include <utility>

namespace mfx
{
namespace pi
{

ParamDescSet::ParamDescSet (int nbr_glob) : nbr_glob_left_ (nbr_glob)
{
    if (nbr_glob < 0)
        throw std::invalid_argument ("ParamDescSet: negative parameter count");
    // The slots start as empty shared pointers, which find_param_info reports as null.
    categ_list_[piapi::ParamCateg_GLOBAL].resize (std::size_t (nbr_glob));
}

void ParamDescSet::add_glob (int index, DescSPtr&& desc)
{
    // at throws std::out_of_range for a bad index before the count is lowered; every call that
    // succeeds lowers it, even for a slot already filled.
    categ_list_[piapi::ParamCateg_GLOBAL].at (std::size_t (index)) = std::move (desc);
    --nbr_glob_left_;
}

int ParamDescSet::get_nbr_param (int categ) const
{
    return int (use_param_list (categ).size());
}

const piapi::ParamDescInterface& ParamDescSet::get_param_info (int categ, int index) const
{
    const auto* desc = find_param_info (categ, index);
    assert (desc != nullptr);
    return *desc;
}

const piapi::ParamDescInterface* ParamDescSet::find_param_info (int categ, int index) const noexcept
{
    // Unlike use_param_list, this checks both bounds and returns null instead of throwing.
    if (categ < 0 || categ >= piapi::ParamCateg_NBR_ELT)
        return nullptr;
    const auto& list = categ_list_[std::size_t (categ)];
    if (index < 0 || index >= int (list.size()))
        return nullptr;
    return list[std::size_t (index)].get();
}

const ParamDescSet::DescList& ParamDescSet::use_param_list (int categ) const
{
    // at throws std::out_of_range for a category outside the array, so get_nbr_param throws for
    // one too.
    return categ_list_.at (std::size_t (categ));
}

} // namespace pi
} // namespace mfx
