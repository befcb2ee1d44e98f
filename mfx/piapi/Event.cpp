/*
 * Wraps std::stable_sort over event pointers, comparing only timestamps; types and payloads never
 * affect the order.
 */
#include "mfx/piapi/Event.h"

#include <algorithm>

namespace mfx
{
namespace piapi
{

void sort_events (const Event** first, const Event** last)
{
    std::stable_sort (first, last,
                      [] (const Event* a, const Event* b) { return a->timestamp < b->timestamp; });
}

} // namespace piapi
} // namespace mfx
