/*
 * Checks how shader parameter names map to numeric indices in five groups, and how those indices
 * map back to names. The tests call the lookup functions and value types directly, without asking
 * for a device. A table of names with known indices runs through one dispatcher, and further tests
 * cover names that must miss and the trip from index to name and back. The remaining tests look at
 * a freshly built set of parameter values and at the parsing and binding of vertex channels.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <gtest/gtest.h>

namespace
{
struct NameCase
{
    const char* name;
    int group; // 0 object matrix, 1 object vector, 2 vector, 3 matrix, 4 texture
    int index;
};

// Lets one table drive five functions of the same shape. A group outside 0 to 3 falls through to
// the texture lookup, and index is handed on as it is, null included.
bool Lookup(int group, const char* name, int* index)
{
    switch (group)
    {
    case 0: return IsBuiltinObjectMatrixParam(name, index);
    case 1: return IsBuiltinObjectVectorParam(name, index);
    case 2: return IsBuiltinVectorParam(name, index);
    case 3: return IsBuiltinMatrixParam(name, index);
    default: return IsBuiltinTexEnvParam(name, index);
    }
}

TEST(BuiltinShaderParams, NamesResolveToTheirGroupAndIndex)
{
    const NameCase cases[] = {
        {"glstate_matrix_mvp", 0, 0},
        {"_glesNormalMatrix", 0, 14},
        {"glstate_matrix_texture3", 0, 9},
        {"quarn_Scale", 1, 15},
        {"quarn_LightColor0", 2, 0},
        {"quarn_LightAtten7", 2, 31},
        {"glstate_light2_position", 2, 10},
        {"glstate_light3_spotDirection", 2, 19},
        {"glstate_light1_attenuation", 2, 25},
        {"_Time", 2, 63},
        {"quarn_FogColor", 2, 76},
        {"quarn_RandomRotation16_TexelSize", 2, 100},
        {"_glesFrontMaterial.shininess", 2, 114},
        {"_glesFogParams", 2, 117},
        {"quarn_World2Shadow0", 3, 5},
        {"_World2Shadow", 3, 5},
        {"quarn_World2Shadow3", 3, 8},
        {"_LightMatrix0", 3, 14},
        {"white", 4, 0},
        {"quarn_RandomRotation16", 4, 13},
    };
    for (const NameCase& c : cases)
    {
        // No expected index is -1, so a lookup that returns true without writing the index still
        // fails the comparison below.
        int index = -1;
        EXPECT_TRUE(Lookup(c.group, c.name, &index)) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
        // A name may belong to one group only: quarn_RandomRotation16 is a texture, while the same
        // name with _TexelSize is a vector. The null index also requires the lookups to cope with
        // a caller that wants just the yes or no.
        for (int other = 0; other < 5; ++other)
        {
            if (other != c.group)
            {
                EXPECT_FALSE(Lookup(other, c.name, nullptr)) << c.name << " in group " << other;
            }
        }
    }
}

TEST(BuiltinShaderParams, UnknownNamesLeaveTheIndexAlone)
{
    // Serves as a marker that a miss must not overwrite. The second name lacks the digit of
    // quarn_LightColor0, so matching a prefix is not enough, and the third exists but in the
    // object matrix group.
    int index = 1234;
    EXPECT_FALSE(IsBuiltinVectorParam("_MainTex", &index));
    EXPECT_FALSE(IsBuiltinVectorParam("quarn_LightColor", &index));
    EXPECT_FALSE(IsBuiltinMatrixParam("glstate_matrix_mvp", &index));
    EXPECT_EQ(index, 1234);
}

TEST(BuiltinShaderParams, NamesRoundTripThroughTheirIndex)
{
    // The trip starts from the index because names are not unique: quarn_World2Shadow0 and
    // _World2Shadow both give matrix 5, so starting from a name could end at the other one.
    for (int i = 0; i < kShaderVecCount; ++i)
    {
        int back = -1;
        ASSERT_TRUE(IsBuiltinVectorParam(GetBuiltinVectorParamName(i), &back)) << i;
        EXPECT_EQ(back, i);
    }
    for (int i = 0; i < kShaderMatCount; ++i)
    {
        int back = -1;
        ASSERT_TRUE(IsBuiltinMatrixParam(GetBuiltinMatrixParamName(i), &back));
        EXPECT_EQ(back, i);
    }
}

TEST(BuiltinShaderParams, InitialValuesHaveLightPositionsOnX)
{
    BuiltinShaderParamValues values;
    // Adding i to the first index relies on the eight light positions having consecutive indices.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(values.GetVectorParam(kShaderVecLight0Position + i)[0], 1.0f);
    EXPECT_EQ(values.GetVectorParam(kShaderVecLight0Diffuse)[0], 0.0f);
    EXPECT_EQ(values.GetMatrixParam(kShaderMatView)[0], 0.0f);
    EXPECT_TRUE(values.texEnvs[0].identityMatrix);
    EXPECT_EQ(values.instanceScale[3], 0.0f);
}

TEST(ShaderChannelName, ParsesCaseInsensitively)
{
    // TexCoord without a digit is the first set (3), so texcoord1 is the second (4). A higher
    // digit counts as an unknown name and gives -1.
    const std::pair<const char*, int> cases[] = {{"Vertex", 0}, {"NORMAL", 1}, {"color", 2}, {"TexCoord", 3}, {"texcoord1", 4},
                                                 {"TaNgEnT", 5}, {"TexCoord2", -1}, {"", -1}, {"Position", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseShaderChannelName(c.first), c.second) << c.first;
}

TEST(ShaderChannelBindings, DirectnessFollowsCanonicalPairs)
{
    ShaderChannelBindings b;
    EXPECT_TRUE(b.isDirect);
    EXPECT_EQ(b.sourceForTarget[kVertexCompVertex], -1);
    b.Bind(kShaderChannelVertex, kVertexCompVertex);
    b.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    EXPECT_TRUE(b.isDirect);
    // One source may feed two targets, but texture coordinate 0 into target 1 is not a canonical
    // pair, and a single such pair is enough to end directness.
    b.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord1);
    EXPECT_FALSE(b.isDirect);
    // Clearing the target must work out directness again from the pairs that remain. The source
    // bit has to survive, since texture coordinate 0 still feeds its own target.
    b.ClearTarget(kVertexCompTexCoord1);
    EXPECT_TRUE(b.isDirect);
    EXPECT_TRUE(b.sourceMask & (1u << kShaderChannelTexCoord0));
    EXPECT_EQ(b.targetMask, (1u << kVertexCompVertex) | (1u << kVertexCompTexCoord0));
    b.Bind(kShaderChannelTangent, kVertexCompTexCoord2);
    EXPECT_TRUE(b.isDirect);
}
} // namespace
