// Prints, one a line, the FX types whose DSP is part of this build (those with a DSP row), so
// that tests of the built deliverables, which link none of the product's code, can tell an
// effect that is missing from one that fails.

#include "fxchain/FxDspRow.h"
#include "fxchain/FxTypeCatalogue.h"

#include <cstdio>

int main()
{
    for (int type = 0; type <= lastFxType; ++type)
        if (findFxDspRow (type) != nullptr)
            std::printf ("%d\n", type);
    return 0;
}
