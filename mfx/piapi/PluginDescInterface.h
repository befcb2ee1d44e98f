#pragma once

#include "mfx/piapi/PluginInfo.h"

namespace mfx
{
namespace piapi
{

class ParamDescInterface;

/** Parameter categories. The second one exists in every descriptor and is always empty. */
enum ParamCateg
{
    ParamCateg_GLOBAL = 0,

    ParamCateg_NBR_ELT = 2
};

/** Describes an effect: identity, pins and parameters. Immutable once built. */
class PluginDescInterface
{
public:
    PluginDescInterface() = default;
    PluginDescInterface (const PluginDescInterface&) = default;
    PluginDescInterface (PluginDescInterface&&) = default;
    virtual ~PluginDescInterface() = default;
    virtual PluginDescInterface& operator= (const PluginDescInterface&) = default;
    virtual PluginDescInterface& operator= (PluginDescInterface&&) = default;

    virtual PluginInfo get_info() const = 0;
    /** Input pins, output pins and side-chain pins. */
    virtual void get_nbr_io (int& nbr_i, int& nbr_o, int& nbr_s) const = 0;
    virtual int get_nbr_param (int categ) const = 0;
    /** index must be below get_nbr_param (categ). The descriptor keeps ownership. */
    virtual const ParamDescInterface& get_param_info (int categ, int index) const = 0;
};

} // namespace piapi
} // namespace mfx
