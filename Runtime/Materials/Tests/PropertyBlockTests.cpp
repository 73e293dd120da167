/*
 * Checks that a property block keeps entries under repeated names, refuses writes of another shape
 * and converts colours, then checks the two conversion curves directly. Names are turned into
 * property IDs before each call. Only the colour test installs a colour-space source, and the
 * guard object that does so removes it when the test ends.
 */
#include "Runtime/GfxDevice/Tests/LogCapture.h"
#include "Runtime/Materials/ColorSpaceConversion.h"
#include "Runtime/Materials/CustomPropertyBlock.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
// Stays 1 after a LinearSpace is gone; the destructor ends its effect by clearing the source that
// reads it.
int g_ColorSpace = 0;
int ColorSpace() { return g_ColorSpace; }

struct LinearSpace
{
    LinearSpace()
    {
        g_ColorSpace = 1;
        SetActiveColorSpaceSource(&ColorSpace);
    }
    ~LinearSpace() { SetActiveColorSpaceSource(nullptr); }
};

int Name(const char* s) { return Chromaton::GetPropertyID(s); }
} // namespace

TEST(PropertyBlock, RepeatedNamesKeepTheirEntriesAndLookupsTakeTheFirst)
{
    CustomPropertyBlock b;
    b.AddFloat(Name("_BlockF"), 1);
    b.AddFloat(Name("_BlockF"), 2);
    EXPECT_EQ(b.GetEntries().size(), 2u);
    EXPECT_EQ(*b.FindFloat(Name("_BlockF")), 1);
    const float m[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    b.AddMatrix(Name("_BlockM"), m);
    EXPECT_EQ(b.FindFloat(Name("_BlockM")), nullptr);
    EXPECT_EQ(b.FindVector(Name("_BlockM")), nullptr);
    EXPECT_EQ(b.FindValues(Name("_BlockM"), 4, 4)[15], 16);
}

TEST(PropertyBlock, AComponentWriteToAnotherShapeIsRefused)
{
    CustomPropertyBlock b;
    const float v[4] = {1, 2, 3, 4};
    b.AddVector(Name("_BlockV"), v);
    LogCapture log;
    b.SetFloat(Name("_BlockV"), 9);
    EXPECT_EQ(log.Count("The material property is different from already stored property."), 1u);
    EXPECT_EQ(b.FindVector(Name("_BlockV"))[0], 1);
    // A width of 4 matches the stored vector, so component 3 is written where the one-float write
    // was refused.
    b.SetValueComponent(Name("_BlockV"), 7, 4, 3);
    EXPECT_EQ(b.FindVector(Name("_BlockV"))[3], 7);
}

TEST(PropertyBlock, ColoursAreStoredLinearInLinearSpace)
{
    LinearSpace linear;
    CustomPropertyBlock b;
    b.SetColorComponent(Name("_BlockC"), 0.5f, 4, 2);
    const float* v = b.FindVector(Name("_BlockC"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v[0], 0);
    // Gamma 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4 = 0.214; the components not written stay 0.
    EXPECT_NEAR(v[2], 0.214f, 0.001f);
    b.AddColor(Name("_BlockD"), ColorRGBAf(0.5f, 1, 0, 0.5f));
    ColorRGBAf back;
    ASSERT_TRUE(b.GetColor(Name("_BlockD"), back));
    EXPECT_NEAR(back.r, 0.5f, 1e-5f);
    EXPECT_NEAR(back.g, 1.0f, 1e-5f);
    // Compared exactly because alpha skips the curves, while red and green go through both.
    EXPECT_EQ(back.a, 0.5f);
    EXPECT_FALSE(b.GetColor(Name("_BlockMissing"), back));
}

TEST(ColorSpaceConversion, TheTwoCurvesAndTheirEdges)
{
    struct Case
    {
        // Above 1 the expected curve is a plain power: 2^2.4 = 5.278.
        float gamma, linear;
    } cases[] = {{0, 0}, {0.04045f, 0.04045f / 12.92f}, {0.5f, 0.21404f}, {1, 1}, {2, 5.278032f}};
    for (const Case& c : cases)
        EXPECT_NEAR(GammaToLinearSpace(c.gamma), c.linear, 1e-5f) << c.gamma;
    EXPECT_EQ(LinearToGammaSpace(-1), 0);
    EXPECT_NEAR(LinearToGammaSpace(0.002f), 0.002f * 12.92f, 1e-7f);
    EXPECT_NEAR(LinearToGammaSpace(0.21404f), 0.5f, 1e-4f);
    EXPECT_NEAR(LinearToGammaSpace(4), std::pow(4.0f, 0.41666001f), 1e-5f);
}
