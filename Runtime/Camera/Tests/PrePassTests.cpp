/*
 * Checks two small rules of pre-pass lighting: which layers excluded by lights get a stencil bit,
 * and with which bits each kind of light is drawn. Both tests run a table of cases and compare the
 * whole result, so an extra or missing entry fails as well as a wrong one.
 */
#include "Runtime/Camera/PrePassRenderLoop.h"

#include <gtest/gtest.h>

TEST(LayerStencilTable, TheFirstFourExcludedLayersGetStencilBitsAndTheRestNone)
{
    struct Case
    {
        const char* what;
        uint32_t mask;
        std::vector<std::pair<int, int>> bits; // layer, stencil bit
    };
    const Case cases[] = {
        {"no light excludes a layer", 0u, {}},
        {"two layers", (1u << 4) | (1u << 9), {{4, 3}, {9, 2}}},
        {"a fifth layer", (1u << 1) | (1u << 2) | (1u << 3) | (1u << 8) | (1u << 31), {{1, 3}, {2, 2}, {3, 1}, {8, 0}}},
    };
    for (const Case& c : cases)
    {
        LayerStencilTable table;
        table.Build(c.mask);
        int expected[32];
        // A value of -1 stands for a layer without a bit. Bits are given out from 3 downwards as
        // layers go up, so layer 8 takes the last one, 0, and layer 31 keeps -1.
        std::fill(std::begin(expected), std::end(expected), -1);
        for (const auto& [layer, bit] : c.bits)
            expected[layer] = bit;
        for (int layer = 0; layer < 32; ++layer)
            EXPECT_EQ(table.bits[layer], expected[layer]) << c.what << ", layer " << layer;
    }
    // A light that excludes layers 2 and 31 (the fifth, without a bit) masks only layer 2's bit.
    LayerStencilTable table;
    table.Build((1u << 1) | (1u << 2) | (1u << 3) | (1u << 8) | (1u << 31));
    // The argument is the mask of layers the light does reach, hence the inversion. Layer 2
    // happens to own stencil bit 2 here.
    EXPECT_EQ(table.ExcludedBits(~((1u << 2) | (1u << 31))), 1u << 2);
    EXPECT_EQ(table.ExcludedBits(~0u), 0u);
}

TEST(PrePassLighting, BakedAndDualLightmappedLightsDrawTwiceOthersOnce)
{
    struct Case
    {
        int lightmapping;
        bool dual;
        std::vector<uint32_t> passes;
    };
    const Case cases[] = {
        {0, false, {0}}, {0, true, {0}}, {1, false, {0x40}}, {1, true, {0x40, 0}}, {2, false, {0x40, 0}}, {2, true, {0x40, 0}},
    };
    for (const Case& c : cases)
    {
        uint32_t bits[2];
        const int n = PrePassLightingPasses(c.lightmapping, c.dual, bits);
        EXPECT_EQ(std::vector<uint32_t>(bits, bits + n), c.passes) << c.lightmapping << (c.dual ? " dual" : "");
    }
}
