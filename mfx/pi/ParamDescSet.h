#pragma once

#include "mfx/piapi/PluginDescInterface.h"

#include <array>
#include <memory>
#include <vector>

namespace mfx
{
namespace piapi
{
class ParamDescInterface;
}

namespace pi
{

/** The parameter table of an effect descriptor: two categories of shared descriptors
    (category 0 global, category 1 always empty). Filled by the descriptor's constructor,
    immutable afterwards. */
class ParamDescSet
{
public:
    using DescSPtr = std::shared_ptr<piapi::ParamDescInterface>;
    using DescList = std::vector<DescSPtr>;

    /** Category 0 gets nbr_glob empty slots. */
    explicit ParamDescSet (int nbr_glob);

    /** Stores desc in slot index of category 0 (desc is left empty). Throws
        std::out_of_range for an index outside the slots. */
    void add_glob (int index, DescSPtr&& desc);

    int get_nbr_param (int categ) const;
    /** index must be below get_nbr_param (categ) and the slot filled. */
    const piapi::ParamDescInterface& get_param_info (int categ, int index) const;
    /** Descriptor at that place, or null for an empty slot or an index outside the table. */
    const piapi::ParamDescInterface* find_param_info (int categ, int index) const noexcept;
    const DescList& use_param_list (int categ) const;
    /** Global parameters still to define. */
    int get_nbr_glob_left() const noexcept { return nbr_glob_left_; }

private:
    std::array<DescList, piapi::ParamCateg_NBR_ELT> categ_list_;
    int nbr_glob_left_ = 0;
};

} // namespace pi
} // namespace mfx
