/*
 * Exercises how property values are stored, looked up, bound to textures and hashed. Lookups are
 * checked by the source they report: the sheet itself, the global sheet, a default, or no name at
 * all. Texture tests follow a binding through to the _ST and _TexelSize vectors it maintains in
 * the sheet, using fake texture objects where a real one would be needed. The global sheet is
 * shared by the whole process, so tests that write to it use property names of their own.
 */
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/RuntimeShader.h"
#include "Runtime/GfxDevice/Tests/LogCapture.h"
#include "Runtime/Utilities/Tests/AllocationCount.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace Chromaton;

namespace
{
int Name(const char* s) { return GetPropertyID(s); }
} // namespace

TEST(PropertySheet, VectorComponentOnAMissingVectorIsZeroElsewhere)
{
    PropertySheet sheet;
    // Setting one component creates the whole four-float vector, with the other three at zero.
    sheet.SetVectorComponent(Name("_SheetV"), 2, 5.0f);
    const float* v = sheet.FindVector(Name("_SheetV"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[2], 5);
    EXPECT_EQ(v[3], 0);
}

TEST(PropertySheet, FloatBlocksShrinkInPlaceAndMoveWhenTheyGrow)
{
    PropertySheet sheet;
    float sixteen[16], four[4];
    for (int i = 0; i < 16; ++i)
        sixteen[i] = float(i);
    for (int i = 0; i < 4; ++i)
        four[i] = float(100 + i);
    const int m = Name("_SheetM");
    // Takes the first two floats, so the block under test does not start at the beginning of the
    // storage.
    sheet.SetFloatBlock(Name("_SheetFirst"), 2, four);
    sheet.SetFloatBlock(m, 16, sixteen);
    int count = 0;
    const float* at16 = sheet.GetFloatBlock(m, &count);
    // Four floats fit in the room of sixteen, so the block keeps its address and only its count
    // changes.
    sheet.SetFloatBlock(m, 4, four);
    const float* at4 = sheet.GetFloatBlock(m, &count);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(at4, at16);
    EXPECT_EQ(at4[3], 103);
    // The block now counts as 4 floats, so growing back to 16 takes new room at the end, although
    // it once had that size.
    sheet.SetFloatBlock(m, 16, sixteen);
    const float* moved = sheet.GetFloatBlock(m, &count);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(moved[15], 15);
    // The 16 floats left behind still count: 2 + 16 + 16 = 34 floats are 136 bytes, and two names
    // at 12 bytes each add 24, giving 160.
    EXPECT_EQ(sheet.GetMemorySize() - int(sizeof(PropertySheet)), (2 + 16 + 16) * 4 + 2 * 12);
}

TEST(PropertySheet, MatrixLookupNeedsEnoughStoredFloats)
{
    PropertySheet sheet;
    const float four[4] = {2, 2, 2, 2};
    const int m = Name("_SheetShortM");
    sheet.SetFloatBlock(m, 4, four);
    int count = 0, source = 0;
    // Only 4 floats are stored where 16 are wanted, so the sheet's entry is passed over and the
    // default matrix is returned with the requested count.
    const float* v = LookupMatrixProperty(&sheet, m, 16, &count, &source);
    EXPECT_EQ(source, kPropertySourceDefault);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(v[0], 1);
    // A request for 17 is not held to that minimum: the sheet's four floats come back with their
    // real count.
    v = LookupMatrixProperty(&sheet, m, 17, &count, &source);
    EXPECT_EQ(source, kPropertySourceSheet);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(v[0], 2);
    // Without a name the count simply echoes the request.
    LookupMatrixProperty(&sheet, -1, 9, &count, &source);
    EXPECT_EQ(source, kPropertySourceNoName);
    EXPECT_EQ(count, 9);
}

TEST(PropertySheet, FloatLookupSourcesInOrder)
{
    PropertySheet sheet;
    int source = 0;
    EXPECT_EQ(*LookupFloatProperty(&sheet, -1, &source), 0);
    EXPECT_EQ(source, kPropertySourceNoName);
    // A named property that is set nowhere also reads 0, so only the reported source tells it
    // apart from having no name.
    EXPECT_EQ(*LookupFloatProperty(&sheet, Name("_SheetNowhere"), &source), 0);
    EXPECT_EQ(source, kPropertySourceDefault);
    GetGlobalProperties().SetFloat(Name("_SheetGlobalF"), 3);
    EXPECT_EQ(*LookupFloatProperty(&sheet, Name("_SheetGlobalF"), &source), 3);
    EXPECT_EQ(source, kPropertySourceGlobal);
    // The same name now exists in both sheets, and the local one wins.
    sheet.SetFloat(Name("_SheetGlobalF"), 4);
    EXPECT_EQ(*LookupFloatProperty(&sheet, Name("_SheetGlobalF"), &source), 4);
    EXPECT_EQ(source, kPropertySourceSheet);
}

TEST(PropertySheet, TextureBindingCreatesScaleOffsetAndTexelSizeVectors)
{
    PropertySheet sheet;
    const int tex = Name("_SheetMainTex");
    // A native texture of 32 by 16: the _ST vector starts as scale 1, offset 0, and _TexelSize
    // keeps the width and height in its last two components.
    sheet.SetNativeTexture(tex, 7, 32, 16, 1.0f / 32, 1.0f / 16, 1, 1);
    const float* st = sheet.FindVector(Name("_SheetMainTex_ST"));
    const float* ts = sheet.FindVector(Name("_SheetMainTex_TexelSize"));
    ASSERT_TRUE(st && ts);
    EXPECT_EQ(st[0], 1);
    EXPECT_EQ(st[1], 1);
    EXPECT_EQ(st[2], 0);
    EXPECT_EQ(ts[2], 32);
    EXPECT_EQ(ts[3], 16);
    // Unbinding with zero sizes sets the texel size to 1 instead of 0. It is read through the
    // pointer obtained before, so the vector must be updated in place.
    sheet.SetNativeTexture(tex, 0, 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(ts[0], 1);
    EXPECT_EQ(ts[2], 1);
    // Scale and offset write to different halves of the same _ST vector, so neither call may
    // disturb the other's components.
    sheet.SetTextureScale(tex, 2, 3);
    sheet.SetTextureOffset(tex, 0.25f, 0);
    EXPECT_EQ(st[0], 2);
    EXPECT_EQ(st[1], 3);
    EXPECT_EQ(st[2], 0.25f);

    // A copy needs vectors of its own, and its texture environment must name the copy as owner;
    // otherwise later scale changes on the copy would concern the source sheet.
    PropertySheet copy(sheet);
    const float* copied = copy.FindVector(Name("_SheetMainTex_ST"));
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, st);
    EXPECT_EQ(copied[1], 3);
    EXPECT_EQ(copy.FindTexEnv(tex)->ownerSheet, &copy);
}

TEST(PropertySheet, TextureLookupFallsBackToGlobalThenDefaultOfTheWantedDimension)
{
    PropertySheet sheet;
    const int tex = Name("_SheetFallbackTex");
    // The entry exists but holds texture ID 0, so lookup must go on past it instead of stopping at
    // the first match by name.
    sheet.SetTexture(tex, TextureID(0), kTexDim2D); // an environment without a texture
    int source = 0;
    // Neither sheet has a texture yet, so the default is chosen by the wanted dimension, cube, and
    // not by the 2D given above.
    const TexEnv* e = LookupTextureProperty(&sheet, tex, kTexDimCUBE, &source);
    EXPECT_EQ(source, kPropertySourceDefault);
    EXPECT_EQ(e->declaredDimension, kTexDimCUBE);
    GetGlobalProperties().SetTexture(tex, TextureID(9), kTexDim2D);
    e = LookupTextureProperty(&sheet, tex, kTexDimAny, &source);
    EXPECT_EQ(source, kPropertySourceGlobal);
    EXPECT_EQ(e->textureID, TextureID(9));
    // No name: the default environment of the wanted dimension.
    e = LookupTextureProperty(&sheet, -1, kTexDim3D, &source);
    EXPECT_EQ(source, kPropertySourceNoName);
    EXPECT_EQ(e->declaredDimension, kTexDim3D);
    // The global sheet outlives this test, so the texture is taken out again.
    GetGlobalProperties().SetTexture(tex, TextureID(0), 0);
}

TEST(TexEnv, PlacementToleranceAndPreparedRecords)
{
    TexEnv env;
    TexEnvData d;
    env.PrepareData(3, -1, nullptr, &d);
    EXPECT_EQ(d.unit, 3);
    EXPECT_EQ(d.flags & kTexEnvFlagDimensionMask, kTexDim2D); // declared "any" prepares as 2D
    EXPECT_TRUE(d.flags & kTexEnvFlagIdentityMatrix);
    // Not exactly 1 as a float, but close enough that the matrix still counts as identity.
    env.SetPlacementScale(1.0000005f, 1);
    EXPECT_TRUE(env.identityMatrix);
    env.SetPlacementScale(2, 3);
    env.SetPlacementOffset(0.25f, 0);
    EXPECT_FALSE(env.identityMatrix);
    float st[4] = {0, 0, 0, 0};
    // The environment writes its scale and offset through this pointer, here into a local array in
    // place of a sheet's vector.
    env.scaleOffset = st;
    // The texture's own factors multiply the placement scale, giving x = 2 × 0.5 = 1 and y = 3 × 1
    // = 3. The offset in this vector stays unscaled at 0.25, whereas the prepared matrix below
    // does scale it.
    env.SetTextureScaleFactors(0.5f, 1);
    EXPECT_EQ(st[0], 1);
    EXPECT_EQ(st[1], 3);
    EXPECT_EQ(st[2], 0.25f);
    env.PrepareData(0, -1, nullptr, &d);
    EXPECT_EQ(d.matrix[0], 1.0f);     // 2 × 0.5
    EXPECT_EQ(d.matrix[12], 0.125f);  // 0.25 × 0.5
    EXPECT_EQ(d.matrix[5], 3.0f);
    EXPECT_FALSE(d.flags & kTexEnvFlagIdentityMatrix);
}

TEST(TexEnv, CombinerWordsDecode)
{
    // Starts at -1 so that the expected 0 proves the decoder wrote it.
    int op = -1, src[3], mod[3], scale = 0;
    DecodeTextureCombiner(0x01010000u, op, src, mod, scale);
    EXPECT_EQ(scale, 1);
    EXPECT_EQ(src[0], 1);
    EXPECT_EQ(mod[0], 0);
    EXPECT_EQ(op, 0);
    EXPECT_EQ(src[1], 0);
    EXPECT_EQ(src[2], 0);
    const uint32_t lerpAlpha = 0x01000000u | 0x8000u | (2u << 13);
    // The same word gives operation 10 or 5 depending only on the last argument.
    DecodeTextureCombiner(lerpAlpha, op, src, mod, scale, true);
    EXPECT_EQ(op, 10);
    DecodeTextureCombiner(lerpAlpha, op, src, mod, scale, false);
    EXPECT_EQ(op, 5);
}

TEST(PropertySheet, PropertiesHashFollowsTheValues)
{
    PropertySheet a, b;
    // An empty name list hashes to 0 whatever the sheet holds.
    EXPECT_EQ(ComputePropertiesHash({}, &a), 0u);
    const std::vector<int> names = {Name("_HashA"), Name("_HashB")};
    a.SetFloat(names[0], 1);
    b.SetFloat(names[0], 1);
    // Two separate sheets with equal values agree, so the hash does not depend on which sheet was
    // read. The second name is set in neither and still takes part.
    EXPECT_EQ(ComputePropertiesHash(names, &a), ComputePropertiesHash(names, &b));
    // Now only the second name differs: 2 here, unset in the other sheet.
    b.SetFloat(names[1], 2);
    EXPECT_NE(ComputePropertiesHash(names, &a), ComputePropertiesHash(names, &b));
}

namespace
{
// A stand-in texture object behind the hook table: its ID, dimension, sizes, UV scale, mip
// bias and user list.
struct FakeTexture
{
    TextureID id;
    int dimension;
    float uvScale[2];
    float mipBias;
    std::vector<TexEnv*> users;
};
// The pointer is only a handle: the hooks cast it back before reading, and nothing may use it as a
// real Texture.
FakeTexture* Fake(Texture* t) { return reinterpret_cast<FakeTexture*>(t); }
Texture* AsTexture(FakeTexture& f) { return reinterpret_cast<Texture*>(&f); }

// Installs the fake hooks for its own lifetime. The destructor sets an empty table, not whatever
// table was there before.
struct FakeTextureHooks
{
    FakeTextureHooks()
    {
        TexEnvTextureHooks h;
        h.getTextureID = [](Texture* t) { return Fake(t)->id; };
        h.getDimension = [](Texture* t) { return Fake(t)->dimension; };
        // The same answer for every fake: a 4 by 2 texture, as 1/4, 1/2, 4, 2.
        h.getTexelSize = [](Texture*, float out[4]) {
            out[0] = 0.25f;
            out[1] = 0.5f;
            out[2] = 4;
            out[3] = 2;
        };
        h.getUVScale = [](Texture* t, float out[2]) {
            out[0] = Fake(t)->uvScale[0];
            out[1] = Fake(t)->uvScale[1];
        };
        h.getMipBias = [](Texture* t) { return Fake(t)->mipBias; };
        // Returns the position in the list, which is later handed back to removeUser.
        h.addUser = [](Texture* t, TexEnv* e) {
            Fake(t)->users.push_back(e);
            return int(Fake(t)->users.size()) - 1;
        };
        // Clears the slot without erasing it, because erasing would shift the positions other
        // users hold.
        h.removeUser = [](Texture* t, int index) { Fake(t)->users[size_t(index)] = nullptr; };
        SetTexEnvTextureHooks(h);
    }
    ~FakeTextureHooks() { SetTexEnvTextureHooks(TexEnvTextureHooks()); }
};
} // namespace

TEST(TexEnv, TextureObjectsJoinTheUserListAndMismatchedDimensionsAreReported)
{
    // Declaration order matters: locals are destroyed in reverse, so the sheet goes first, while
    // both textures and the hooks it may call still exist.
    FakeTextureHooks hooks;
    FakeTexture cube{21, kTexDimCUBE, {1, 1}, 0, {}};
    FakeTexture flat{22, kTexDim2D, {0.5f, 1}, 0.25f, {}};
    PropertySheet sheet;
    const int name = Name("_SheetObjTex");
    // Declares the property as 2D beforehand, which gives the cube assignment below something to
    // conflict with.
    sheet.AddTexEnv(name, TexEnv(kTexDim2D, 0, "", ""));
    LogCapture log;
    TexEnv* env = sheet.SetTexture(name, AsTexture(cube));
    // One assignment logs two messages, one without the property name and one with it.
    EXPECT_EQ(log.Count("Error assigning cubemap texture to 2D texture property: Dimensions must match"), 1u);
    EXPECT_EQ(log.Count("Error assigning cubemap texture to 2D texture property '_SheetObjTex': Dimensions must match"), 1u);
    EXPECT_EQ(env->textureID, TextureID(21)); // the binding stays
    ASSERT_EQ(cube.users.size(), 1u);
    EXPECT_EQ(cube.users[0], env);

    sheet.SetTextureScale(name, 2, 3);
    sheet.SetTextureOffset(name, 0.25f, 0);
    // Rebinding must leave the old list, join the new one, take over the mip bias and reapply the
    // placement scale with the new texture's UV scale.
    sheet.SetTexture(name, AsTexture(flat));
    EXPECT_EQ(cube.users[0], nullptr); // left the old texture's list
    ASSERT_EQ(flat.users.size(), 1u);
    EXPECT_EQ(env->mipBias, 0.25f);
    const float* st = sheet.FindVector(Name("_SheetObjTex_ST"));
    EXPECT_EQ(st[0], 1); // 0.5 × 2
    EXPECT_EQ(st[1], 3);
    EXPECT_EQ(st[2], 0.25f);
    EXPECT_EQ(sheet.FindVector(Name("_SheetObjTex_TexelSize"))[2], 4);
}

// Blocks are counted through the address sanitizer's hooks, so the test is skipped in builds
// without it.
TEST(PropertySheet, APropertiesHashOfAShortListAllocatesNothing)
{
#if QUARN_ADDRESS_SANITIZER
    PropertySheet sheet;
    std::vector<int> names;
    // Names are built before counting starts, since composing strings and growing the vector can
    // allocate.
    for (int i = 0; i < 40; ++i)
        names.push_back(Name(("_HashList" + std::to_string(i)).c_str()));
    sheet.SetFloat(names[3], 7);
    uint32_t hash = ComputePropertiesHash(names, &sheet); // the first lookup makes the global sheet
    EXPECT_EQ(AllocationsDuring([&] { hash = ComputePropertiesHash(names, &sheet); }), 0);
    // A list too long for the stack hashes the same values from a scratch block.
    std::vector<int> longList(600, names[3]);
    // A second vector with equal contents, so agreement cannot come from reading the same storage.
    std::vector<int> sameLong(600, names[3]);
    EXPECT_EQ(ComputePropertiesHash(longList, &sheet), ComputePropertiesHash(sameLong, &sheet));
    EXPECT_NE(hash, 0u);
#else
    GTEST_SKIP() << "counts heap blocks through the sanitizer's hooks";
#endif
}

// The shadow passes' state hash is taken whenever a material changes a property they read; its
// buffer (12 bytes and the programs' values) stays on the stack while it is short.
TEST(PropertySheet, AFixedStateHashOfAShortBufferAllocatesNothing)
{
#if QUARN_ADDRESS_SANITIZER
    PropertySheet sheet;
    Pass* pass = new Pass(); // one reference, dropped at the end
    ShaderKeywordSet none, shadows;
    // Index 7 is the built-in SHADOWS_SCREEN.
    shadows.Enable(7);
    uint32_t plain = 0, keyed = 0;
    // Both hashes are taken inside the counted block, so neither an empty nor a filled keyword set
    // may allocate.
    EXPECT_EQ(AllocationsDuring([&] {
                  plain = pass->ComputeFixedStateHash(none, &sheet);
                  keyed = pass->ComputeFixedStateHash(shadows, &sheet);
              }),
              0);
    EXPECT_NE(plain, keyed) << "the keyword set is part of the hash";
    // Repeating the call with the same input must give the same value, or the hash could not be
    // used to detect changes.
    EXPECT_EQ(pass->ComputeFixedStateHash(shadows, &sheet), keyed);
    // Built exactly like the first and alive at the same time, so only the identity of the pass
    // can make the hashes differ.
    Pass* other = new Pass();
    EXPECT_NE(other->ComputeFixedStateHash(none, &sheet), plain) << "and so is the pass";
    other->Release();
    pass->Release();
#else
    GTEST_SKIP() << "counts heap blocks through the sanitizer's hooks";
#endif
}
