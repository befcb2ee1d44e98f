#include "base/StepRules.h"

#include <cmath>

int normalisedToStepIndex (float x, int n) noexcept
{
    if (n <= 1 || std::isnan (x) || x <= 0.0f)
        return 0;
    if (x >= 1.0f)
        return n - 1;

    const float steps = static_cast<float> (n - 1);
    const float index = std::floor ((0.5f / steps + x) * steps);
    if (index <= 0.0f)
        return 0;
    if (index >= steps)
        return n - 1;
    return static_cast<int> (index);
}

float stepIndexToNormalised (int i, int n) noexcept
{
    if (n <= 0)
        return 0.0f;

    // A negative index is as far down as the steps go; normalised values never leave 0..1.
    if (i < 0)
        i = 0;
    if (i >= n - 1)
        return 1.0f;
    if (i == 0)
        return 0.0f;
    return (1.0f / static_cast<float> (n - 1)) * static_cast<float> (i);
}
