#include "fxchain/FxTypeCatalogue.h"

#include <gtest/gtest.h>

TEST (FxTypeCatalogue, PlaceholderTypes)
{
    for (int type = 13; type <= 59; ++type)
    {
        EXPECT_EQ (fxParameterCount (type), 1);
        EXPECT_STREQ (fxParameterName (type, 0), "NA");
        EXPECT_EQ (fxDefaultParameterValue (type, 0), 0.0f);
        juce::String name;
        getFxTypeName (name, type);
        EXPECT_EQ (name, "--");
    }
}
