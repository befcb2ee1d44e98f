#pragma once

namespace mfx
{
namespace piapi
{

/** What an effect receives from whoever creates it. Effects keep the reference but call
    nothing on it; it may die as soon as the effect's constructor returns. */
class HostInterface
{
public:
    virtual ~HostInterface() = default;
};

} // namespace piapi
} // namespace mfx
