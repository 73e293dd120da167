/*
 * Translates built-in shader parameter names to indices and back, and keeps the tables, values and
 * vertex channel bindings that use those indices. Name lookups go through five lists that are
 * built on the first query and can be dropped and rebuilt; the reverse lookups read the constant
 * name arrays and need no initialisation. The position of a name in its array is its index, so
 * array order and the matching enum must change together. Channel bindings are independent of the
 * name lists and track whether every bound channel feeds its standard target.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const char* const kObjectMatrixNames[kShaderInstanceMatCount] = {
    "glstate_matrix_mvp", "glstate_matrix_modelview0", "_Object2World", "_World2Object",
    "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0",
    "glstate_matrix_texture0", "glstate_matrix_texture1", "glstate_matrix_texture2", "glstate_matrix_texture3",
    "glstate_matrix_texture4", "glstate_matrix_texture5", "glstate_matrix_texture6", "glstate_matrix_texture7",
    "_glesNormalMatrix"};

const char* const kObjectVectorName = "quarn_Scale";

const char* const kMatrixNames[kShaderMatCount] = {
    "quarn_MatrixV", "glstate_matrix_projection", "quarn_MatrixVP", "_WorldToCamera", "_CameraToWorld",
    "_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3", "quarn_LightmapMatrix",
    "_Projector", "_ProjectorDistance", "_ProjectorClip", "_GUIClipTextureMatrix", "_LightMatrix0"};

const char* const kTexEnvNames[kShaderTexEnvCount] = {
    "white", "black", "red", "gray", "grey", "grayscaleRamp", "greyscaleRamp", "bump", "lightmap",
    "quarn_Lightmap", "quarn_LightmapInd", "quarn_LightmapThird", "_DitherMaskLOD", "quarn_RandomRotation16"};

// These names follow the 32 generated light names, so entry 0 here is vector index 32. A new name
// has to go in at the place its enumerator has.
const char* const kFixedVectorNames[] = {
    "glstate_lightmodel_ambient", "_WorldSpaceLightPos0", "_LightColor0", "_WorldSpaceCameraPos",
    "_ProjectionParams", "_ScreenParams", "_ZBufferParams", "_LightPositionRange", "quarn_Ambient",
    "quarn_LightmapFade", "_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3",
    "_LightShadowData", "quarn_LightShadowBias", "_LightSplitsNear", "_LightSplitsFar",
    "quarn_ShadowSplitSpheres0", "quarn_ShadowSplitSpheres1", "quarn_ShadowSplitSpheres2", "quarn_ShadowSplitSpheres3",
    "quarn_ShadowSplitSqRadii", "quarn_ShadowFadeCenterAndType", "quarn_SHAr", "quarn_SHAg", "quarn_SHAb",
    "quarn_SHBr", "quarn_SHBg", "quarn_SHBb", "quarn_SHC", "_Time", "_SinTime", "_CosTime", "_PiTime",
    "quarn_DeltaTime", "quarn_4LightPosX0", "quarn_4LightPosY0", "quarn_4LightPosZ0", "quarn_4LightAtten0",
    "quarn_LightmapST", "quarn_FogStart", "quarn_FogEnd", "quarn_FogDensity", "quarn_FogColor",
    "quarn_ColorSpaceGrey", "quarn_NPOTScale", "quarn_CameraWorldClipPlanes0", "quarn_CameraWorldClipPlanes1",
    "quarn_CameraWorldClipPlanes2", "quarn_CameraWorldClipPlanes3", "quarn_CameraWorldClipPlanes4",
    "quarn_CameraWorldClipPlanes5", "white_TexelSize", "black_TexelSize", "red_TexelSize", "gray_TexelSize",
    "grey_TexelSize", "grayscaleRamp_TexelSize", "greyscaleRamp_TexelSize", "bump_TexelSize",
    "lightmap_TexelSize", "quarn_Lightmap_TexelSize", "quarn_LightmapInd_TexelSize",
    "quarn_LightmapThird_TexelSize", "_LightTextureB0_TexelSize", "_GUIClipTexture_TexelSize",
    "_DitherMaskLOD_TexelSize", "quarn_RandomRotation16_TexelSize", "_glesFFColor", "_glesTextureEnvColor0",
    "_glesTextureEnvColor1", "_glesTextureEnvColor2", "_glesTextureEnvColor3", "_glesTextureEnvColor4",
    "_glesTextureEnvColor5", "_glesTextureEnvColor6", "_glesTextureEnvColor7", "_glesFrontMaterial.emission",
    "_glesFrontMaterial.ambient", "_glesFrontMaterial.diffuse", "_glesFrontMaterial.specular",
    "_glesFrontMaterial.shininess", "_glesAlphaTestReference", "_glesFogColor", "_glesFogParams"};
// The 32 are the four light groups of eight names that VectorNames generates. This catches a
// missing or extra name, but not two names in the wrong order.
static_assert(sizeof(kFixedVectorNames) / sizeof(kFixedVectorNames[0]) == kShaderVecCount - 32, "vector names");

// Builds the full vector name list once: light names first, at group * 8 + light, then the fixed
// names. "quarn_LightPosition3" is therefore index 1 * 8 + 3 = 11. The list is not changed
// afterwards or emptied by the cleanup function, which keeps the character pointers handed out by
// GetBuiltinVectorParamName valid.
std::vector<std::string>& VectorNames()
{
    static std::vector<std::string> names = [] {
        std::vector<std::string> n;
        const char* const groups[4] = {"quarn_LightColor", "quarn_LightPosition", "quarn_SpotDirection", "quarn_LightAtten"};
        for (const char* g : groups)
            for (int i = 0; i < 8; ++i)
                n.push_back(std::string(g) + char('0' + i));
        for (const char* s : kFixedVectorNames)
            n.emplace_back(s);
        return n;
    }();
    return names;
}

struct NameIndex
{
    std::string name;
    int index;
};

struct BuiltinNameIndex
{
    std::vector<NameIndex> entries;
    // Matches the whole name, case included. On a miss or a null name *outIndex keeps its old
    // value, and outIndex may be null when the caller just wants a yes or no.
    bool Find(const char* name, int* outIndex) const
    {
        if (!name)
            return false;
        for (const NameIndex& e : entries)
            if (std::strcmp(e.name.c_str(), name) == 0)
            {
                if (outIndex)
                    *outIndex = e.index;
                return true;
            }
        return false;
    }
    // std::sort does not keep equal elements in order, so names within a group should be unique:
    // with duplicates it would be unspecified which index Find returns.
    void Sort()
    {
        std::sort(entries.begin(), entries.end(), [](const NameIndex& a, const NameIndex& b) { return a.name < b.name; });
    }
};

struct BuiltinNames
{
    // By position: per-object matrices, per-object vector, vectors, matrices, texture
    // environments. The IsBuiltin functions below use these positions as literal numbers.
    BuiltinNameIndex groups[5];
    bool built = false;
};

BuiltinNames& RawNames()
{
    // A function-local static is constructed on first use, so a lookup made during static
    // initialisation elsewhere still finds a constructed object.
    static BuiltinNames names;
    return names;
}

} // namespace

void InitBuiltinShaderParamNames()
{
    BuiltinNames& n = RawNames();
    if (n.built)
        return;
    for (BuiltinNameIndex& g : n.groups)
        g.entries.clear();
    for (int i = 0; i < kShaderInstanceMatCount; ++i)
        n.groups[0].entries.push_back({kObjectMatrixNames[i], i});
    n.groups[1].entries.push_back({kObjectVectorName, kShaderInstanceVecScale});
    for (int i = 0; i < kShaderVecCount; ++i)
        n.groups[2].entries.push_back({VectorNames()[size_t(i)], i});
    // Additional names for the first four lights, mapped onto existing vector slots:
    // "glstate_light2_position" gives kShaderVecLight0Position + 2, which relies on each light
    // group being consecutive. The buffer can be reused because every entry stores its own
    // std::string copy.
    char buf[64];
    for (int i = 0; i < 4; ++i)
    {
        std::snprintf(buf, sizeof(buf), "glstate_light%d_diffuse", i);
        n.groups[2].entries.push_back({buf, kShaderVecLight0Diffuse + i});
        std::snprintf(buf, sizeof(buf), "glstate_light%d_position", i);
        n.groups[2].entries.push_back({buf, kShaderVecLight0Position + i});
        std::snprintf(buf, sizeof(buf), "glstate_light%d_attenuation", i);
        n.groups[2].entries.push_back({buf, kShaderVecLight0Atten + i});
        std::snprintf(buf, sizeof(buf), "glstate_light%d_spotDirection", i);
        n.groups[2].entries.push_back({buf, kShaderVecLight0SpotDirection + i});
    }
    for (int i = 0; i < kShaderMatCount; ++i)
        n.groups[3].entries.push_back({kMatrixNames[i], i});
    // Aliases for the shadow matrices. The numbers are the positions of "_World2Shadow" to
    // "_World2Shadow3" in kMatrixNames and must move with them. GetBuiltinMatrixParamName(5) still
    // returns "_World2Shadow", not an alias.
    n.groups[3].entries.push_back({"quarn_World2Shadow", 5});
    n.groups[3].entries.push_back({"quarn_World2Shadow0", 5});
    n.groups[3].entries.push_back({"quarn_World2Shadow1", 6});
    n.groups[3].entries.push_back({"quarn_World2Shadow2", 7});
    n.groups[3].entries.push_back({"quarn_World2Shadow3", 8});
    for (int i = 0; i < kShaderTexEnvCount; ++i)
        n.groups[4].entries.push_back({kTexEnvNames[i], i});
    for (BuiltinNameIndex& g : n.groups)
        g.Sort();
    n.built = true;
}

void CleanupBuiltinShaderParamNames()
{
    BuiltinNames& n = RawNames();
    for (BuiltinNameIndex& g : n.groups)
        g.entries.clear();
    // Without this reset later lookups would search empty lists; with it, the next one rebuilds
    // them.
    n.built = false;
}

static const BuiltinNameIndex& Group(int g)
{
    InitBuiltinShaderParamNames();
    return RawNames().groups[g];
}

bool IsBuiltinObjectMatrixParam(const char* name, int* outIndex) { return Group(0).Find(name, outIndex); }
bool IsBuiltinObjectVectorParam(const char* name, int* outIndex) { return Group(1).Find(name, outIndex); }
bool IsBuiltinVectorParam(const char* name, int* outIndex) { return Group(2).Find(name, outIndex); }
bool IsBuiltinMatrixParam(const char* name, int* outIndex) { return Group(3).Find(name, outIndex); }
bool IsBuiltinTexEnvParam(const char* name, int* outIndex) { return Group(4).Find(name, outIndex); }

// These four getters do not check the index: it must lie between 0 and the count of its array
// minus one.
const char* GetBuiltinObjectMatrixParamName(int index) { return kObjectMatrixNames[index]; }
const char* GetBuiltinVectorParamName(int index) { return VectorNames()[size_t(index)].c_str(); }
const char* GetBuiltinMatrixParamName(int index) { return kMatrixNames[index]; }
const char* GetBuiltinTexEnvParamName(int index) { return kTexEnvNames[index]; }

// Records where a shader keeps a per-object matrix, in the slot given by the name's index. An
// unknown name returns false and leaves the table untouched; adding the same name again overwrites
// the earlier entry. Rows and columns are narrowed to 16 bits.
bool AddBuiltinObjectMatrixParam(BuiltinParameterTable& table, const char* name, int location, int rows, int cols)
{
    int index = 0;
    if (!IsBuiltinObjectMatrixParam(name, &index))
        return false;
    table.matrices[index].location = location;
    table.matrices[index].rows = int16_t(rows);
    table.matrices[index].cols = int16_t(cols);
    return true;
}

bool AddBuiltinObjectVectorParam(BuiltinParameterTable& table, const char* name, int location, int dim)
{
    // There is a single per-object vector, so the name test is enough and its index is not needed.
    if (!IsBuiltinObjectVectorParam(name))
        return false;
    table.scale.location = location;
    table.scale.dim = int16_t(dim);
    return true;
}

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    std::memset(vectors, 0, sizeof(vectors));
    std::memset(matrices, 0, sizeof(matrices));
    std::memset(instanceScale, 0, sizeof(instanceScale));
    // Light positions start with 1 in the first component and zero in the rest, so they are not
    // null vectors before a light is set.
    for (int i = 0; i < 8; ++i)
        vectors[kShaderVecLight0Position + i][0] = 1.0f;
}

void BuiltinShaderParamValues::SetMatrixParam(int index, const float* m)
{
    std::memcpy(matrices[index], m, sizeof(float) * 16);
}

// Maps a channel name to its index, ignoring ASCII case independently of the locale. The whole
// name must match: "TexCoord1" gives 4, while "TEXCOORD0" is not in the list and gives
// kShaderChannelNone, as does a null name.
int ParseShaderChannelName(const char* name)
{
    if (!name)
        return kShaderChannelNone;
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    static const char* const kNames[kShaderChannelCount] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"};
    for (int i = 0; i < kShaderChannelCount; ++i)
        if (upper == kNames[i])
            return i;
    return kShaderChannelNone;
}

namespace
{
// The standard target of each channel, in channel order. Tangents have no target of their own here
// and travel in the third texture coordinate.
const int kCanonicalTarget[kShaderChannelCount] = {kVertexCompVertex, kVertexCompNormal, kVertexCompColor,
                                                   kVertexCompTexCoord0, kVertexCompTexCoord1, kVertexCompTexCoord2};

bool IsCanonical(int channel, int target)
{
    // The range test comes first so that a channel such as -1 never indexes the array.
    return channel >= 0 && channel < kShaderChannelCount && kCanonicalTarget[channel] == target;
}
} // namespace

ShaderChannelBindings::ShaderChannelBindings() : targetMask(0), sourceMask(0), isDirect(true)
{
    // Filling with 0xFF bytes yields -1 in signed elements, the mark for an unbound target. A set
    // with no bindings counts as direct.
    std::memset(sourceForTarget, -1, sizeof(sourceForTarget));
}

// Routes a channel to a target. Neither argument is checked, and both are used as shift counts and
// the target as an array index, so kShaderChannelNone must be filtered out beforehand. One
// non-standard pair, such as TEXCOORD to kVertexCompTexCoord1, turns isDirect off, and further
// calls to Bind do not turn it back on.
void ShaderChannelBindings::Bind(int channel, int target)
{
    sourceForTarget[target] = int8_t(channel);
    targetMask |= 1u << target;
    sourceMask |= 1u << channel;
    if (isDirect)
        isDirect = IsCanonical(channel, target);
}

void ShaderChannelBindings::ClearTarget(int target)
{
    targetMask &= ~(1u << target);
    sourceForTarget[target] = -1;
    // The removed binding may have been the one non-standard pair, so the flag has to be worked
    // out again from those that remain.
    RecalculateIsDirect();
}

void ShaderChannelBindings::RecalculateIsDirect()
{
    isDirect = true;
    // Stops at the first non-standard pair, as one is enough to decide. Unbound targets are
    // skipped, since -1 would otherwise fail the test.
    for (int t = 0; t < kVertexCompCount && isDirect; ++t)
    {
        if (sourceForTarget[t] == -1)
            continue;
        isDirect = IsCanonical(sourceForTarget[t], t);
    }
}
