#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

class ObjectPoolBase;

/** What a pooled object carries besides itself: the pool it goes back to and its place in that
    pool's free list. Pooled types derive from it. */
struct PoolLink
{
    PoolLink* nextFree = nullptr;
    ObjectPoolBase* home = nullptr;
};

/** The free list of a pool: a lock-free stack. Objects are taken by one thread at a time (the
    thread that owns the posting lists: the audio thread inside a block, the message thread while
    the hand-shake holds blocks off or before any block) and given back from any thread. With a
    single taker the stack cannot suffer the ABA problem: no one else removes an entry between the
    taker's read of the top and its swap. */
class ObjectPoolBase
{
public:
    ObjectPoolBase() = default;
    ObjectPoolBase (const ObjectPoolBase&) = delete;
    ObjectPoolBase& operator= (const ObjectPoolBase&) = delete;

    /** Any thread: the object is free for the taker again. */
    void giveBack (PoolLink* item) noexcept
    {
        PoolLink* top = freeTop.load (std::memory_order_relaxed);
        do
            item->nextFree = top;
        while (! freeTop.compare_exchange_weak (top, item, std::memory_order_release,
                                                std::memory_order_relaxed));
    }

protected:
    PoolLink* takeLink() noexcept
    {
        PoolLink* top = freeTop.load (std::memory_order_acquire);
        while (top != nullptr &&
               ! freeTop.compare_exchange_weak (top, top->nextFree, std::memory_order_acquire,
                                                std::memory_order_acquire))
        {
        }
        return top;
    }

private:
    std::atomic<PoolLink*> freeTop{nullptr};
};

/** A fixed set of objects of type T (which derives from PoolLink), made up front on the thread
    that creates the pool. `take` never allocates: it returns null when every object is out.
    The pool must outlive every object taken from it. */
template <class T> class ObjectPool : public ObjectPoolBase
{
public:
    /** `prepare` runs once on every object (to reserve room inside it, say). */
    template <class Prepare> ObjectPool (size_t count, Prepare prepare)
    {
        all.reserve (count);
        for (size_t i = 0; i < count; ++i)
        {
            all.push_back (std::make_unique<T>());
            T& object = *all.back();
            prepare (object);
            object.home = this;
            giveBack (&object);
        }
    }

    explicit ObjectPool (size_t count) : ObjectPool (count, [] (T&) {}) {}

    /** A free object, or null when none is left. One taking thread at a time. */
    T* take() noexcept
    {
        auto* item = static_cast<T*> (takeLink());
        if (item == nullptr)
            misses.fetch_add (1, std::memory_order_relaxed);
        return item;
    }

    size_t size() const noexcept { return all.size(); }

    /** How often `take` found the pool empty (its users then fell back to the heap). */
    long getMisses() const noexcept { return misses.load (std::memory_order_relaxed); }

    /** Gives back the object behind a pointer of the pooled type: the free function a record's
        data uses in place of delete. */
    static void giveBackObject (void* object) noexcept
    {
        auto* item = static_cast<T*> (object);
        item->home->giveBack (item);
    }

private:
    std::vector<std::unique_ptr<T>> all;
    std::atomic<long> misses{0};
};
