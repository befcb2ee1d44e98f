#pragma once

#include "fstb/AllocAlign.h"

#include <memory>
#include <new>

namespace fstb
{

/** Owns exactly one object of type T in storage obtained from the allocator A (16-byte
    aligned by default), for DSP cores that hold vector registers' worth of state.
    The constructor allocates and default-constructs T (std::bad_alloc when no storage is
    available); the destructor destroys and frees it. Access is by pointer. */
template <typename T, typename A = AllocAlign<T, 16>> class SingleObj
{
public:
    SingleObj() : obj_ (alloc_.allocate (1))
    {
        try
        {
            new (obj_) T();
        }
        catch (...)
        {
            alloc_.deallocate (obj_, 1);
            throw;
        }
    }

    virtual ~SingleObj()
    {
        obj_->~T();
        alloc_.deallocate (obj_, 1);
    }

    SingleObj (const SingleObj&) = delete;
    SingleObj& operator= (const SingleObj&) = delete;

    T* get() const noexcept { return obj_; }
    T* operator->() const noexcept { return obj_; }
    T& operator*() const noexcept { return *obj_; }

private:
    A alloc_;
    T* obj_ = nullptr;
};

} // namespace fstb
