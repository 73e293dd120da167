// Engine-provided shader values by fixed name: the five name groups, their numbering, the
// block inside the device that holds their current values, and the mapping from mesh
// vertex channels to shader vertex inputs.
#pragma once

#include "Runtime/ShaderLanguage/TexEnv.h"

#include <cstdint>

// The counts size the arrays of BuiltinShaderParamValues and BuiltinParameterTable, so a new entry
// in a group must raise its count as well.
enum
{
    kShaderInstanceMatCount = 15, // per-object matrices, computed for every draw
    // One past the last vector number: kShaderVecFFFogParams is 117, which makes 118 rows.
    kShaderVecCount = 118,
    kShaderMatCount = 15,
    kShaderTexEnvCount = 14,
    // Equal to kShaderInstanceMatCount, so the scale takes the first number after matrices 0 to 14
    // and collides with none of them.
    kShaderInstanceVecScale = 15 // "quarn_Scale": entry 15 after the per-object matrices
};

enum BuiltinShaderInstanceMatrixParam
{
    kShaderInstanceMatMVP = 0,
    kShaderInstanceMatMV,
    kShaderInstanceMatM,
    kShaderInstanceMatInvM,
    kShaderInstanceMatTransMV,
    kShaderInstanceMatInvTransMV,
    kShaderInstanceMatTexture0,
    // Texture0 is 6, so Texture7 is 13 and the normal matrix that follows is 14, the last of the
    // 15 entries. The matrices of units 1 to 6 have no names and are reached as Texture0 + unit.
    kShaderInstanceMatTexture7 = kShaderInstanceMatTexture0 + 7,
    kShaderInstanceMatNormalMatrix
};

// Names that end in 0 are the base of a run addressed as base + index, which is why the numbers
// jump. The device writes kShaderVecLight0Diffuse + light, for example, so light 2 has its colour
// in row 2 and its position in row 10.
enum BuiltinShaderVectorParam
{
    kShaderVecLight0Diffuse = 0,
    kShaderVecLight0Position = 8,
    kShaderVecLight0SpotDirection = 16,
    kShaderVecLight0Atten = 24,
    kShaderVecLightModelAmbient = 32,
    kShaderVecWorldSpaceLightPos0 = 33,
    kShaderVecLightColor0 = 34,
    kShaderVecWorldSpaceCameraPos = 35,
    kShaderVecProjectionParams = 36,
    kShaderVecScreenParams = 37,
    kShaderVecZBufferParams = 38,
    kShaderVecLightPositionRange = 39,
    kShaderVecQuarnAmbient = 40,
    kShaderVecLightmapFade = 41,
    kShaderVecShadowOffsets0 = 42,
    kShaderVecLightShadowData = 46,
    kShaderVecLightShadowBias = 47,
    kShaderVecLightSplitsNear = 48,
    kShaderVecLightSplitsFar = 49,
    kShaderVecShadowSplitSpheres0 = 50,
    kShaderVecShadowSplitSqRadii = 54,
    kShaderVecShadowFadeCenterAndType = 55,
    kShaderVecSHAr = 56,
    kShaderVecTime = 63,
    kShaderVecSinTime = 64,
    kShaderVecCosTime = 65,
    kShaderVecPiTime = 66,
    kShaderVecDeltaTime = 67,
    kShaderVec4LightPosX0 = 68,
    kShaderVecLightmapST = 72,
    kShaderVecFogStart = 73,
    kShaderVecFogEnd = 74,
    kShaderVecFogDensity = 75,
    kShaderVecFogColor = 76,
    kShaderVecColorSpaceGrey = 77,
    kShaderVecNPOTScale = 78,
    kShaderVecCameraWorldClipPlanes0 = 79,
    kShaderVecWhiteTexelSize = 85,
    kShaderVecFFColor = 101,
    // Eight rows, one per texture unit: unit 7 lands on 109, directly before
    // kShaderVecFFMatEmission at 110. A ninth unit would overwrite the material emission.
    kShaderVecFFTextureEnvColor0 = 102,
    // The five material rows 110 to 114 must stay consecutive, because the device resets them with
    // one loop from emission to shininess.
    kShaderVecFFMatEmission = 110,
    kShaderVecFFMatAmbient = 111,
    kShaderVecFFMatDiffuse = 112,
    kShaderVecFFMatSpecular = 113,
    kShaderVecFFMatShininess = 114,
    kShaderVecFFAlphaTestRef = 115,
    kShaderVecFFFogColor = 116,
    kShaderVecFFFogParams = 117
};

enum BuiltinShaderMatrixParam
{
    kShaderMatView = 0,
    kShaderMatProj = 1,
    kShaderMatViewProj = 2,
    kShaderMatWorldToCamera = 3,
    kShaderMatCameraToWorld = 4,
    kShaderMatWorldToShadow = 5,
    kShaderMatLightmapMatrix = 9,
    kShaderMatProjector = 10,
    kShaderMatProjectorDistance = 11,
    kShaderMatProjectorClip = 12,
    kShaderMatGUIClip = 13,
    kShaderMatLightMatrix = 14
};

// Current values of the built-in parameters, kept inside the device.
struct BuiltinShaderParamValues
{
    BuiltinShaderParamValues();

    float vectors[kShaderVecCount][4];
    float matrices[kShaderMatCount][16];
    Chromaton::TexEnv texEnvs[kShaderTexEnvCount];
    float instanceScale[4];

    // Returns a pointer into the stored row, so writing through it changes the current value. The
    // index is not checked and must be from 0 to kShaderVecCount - 1.
    float* GetVectorParam(int index) { return vectors[index]; }
    const float* GetVectorParam(int index) const { return vectors[index]; }
    void SetVectorParam(int index, float x, float y, float z, float w)
    {
        vectors[index][0] = x;
        vectors[index][1] = y;
        vectors[index][2] = z;
        vectors[index][3] = w;
    }
    // Reads four floats, so v may not point to a three-component vector.
    void SetVectorParam(int index, const float* v) { SetVectorParam(index, v[0], v[1], v[2], v[3]); }
    float* GetMatrixParam(int index) { return matrices[index]; }
    const float* GetMatrixParam(int index) const { return matrices[index]; }
    void SetMatrixParam(int index, const float* m);
};

void InitBuiltinShaderParamNames();
void CleanupBuiltinShaderParamNames();

bool IsBuiltinObjectMatrixParam(const char* name, int* outIndex = nullptr);
bool IsBuiltinObjectVectorParam(const char* name, int* outIndex = nullptr);
bool IsBuiltinVectorParam(const char* name, int* outIndex = nullptr);
bool IsBuiltinMatrixParam(const char* name, int* outIndex = nullptr);
bool IsBuiltinTexEnvParam(const char* name, int* outIndex = nullptr);

const char* GetBuiltinObjectMatrixParamName(int index);
const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinTexEnvParamName(int index);

// Slots of a GPU program's built-in per-object parameters.
struct BuiltinMatrixParameter
{
    // -1 marks a parameter without a location. GL uses the same number, and glUniform calls
    // silently ignore it.
    int location = -1;
    int16_t rows = 0;
    int16_t cols = 0;
};

struct BuiltinVectorParameter
{
    int location = -1;
    int16_t dim = 0;
};

struct BuiltinParameterTable
{
    BuiltinMatrixParameter matrices[kShaderInstanceMatCount];
    BuiltinVectorParameter scale;
};

bool AddBuiltinObjectMatrixParam(BuiltinParameterTable& table, const char* name, int location, int rows, int cols);
bool AddBuiltinObjectVectorParam(BuiltinParameterTable& table, const char* name, int location, int dim);

// Mesh vertex channels.
enum ShaderChannel
{
    // None sits below zero so that real channels count from 0 and kShaderChannelCount comes out as
    // 6.
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal,
    kShaderChannelColor,
    kShaderChannelTexCoord0,
    kShaderChannelTexCoord1,
    kShaderChannelTangent,
    kShaderChannelCount
};

// Shader vertex inputs (numbered like the GLSL attribute table of the GLES device).
enum VertexComponent
{
    kVertexCompNone = 0,
    kVertexCompVertex = 1,
    kVertexCompColor = 2,
    kVertexCompNormal = 3,
    kVertexCompTexCoord = 4,
    // The numbered coordinates run from 5 to 12 without gaps, so set n can be reached as
    // kVertexCompTexCoord0 + n.
    kVertexCompTexCoord0 = 5,
    kVertexCompTexCoord1,
    kVertexCompTexCoord2,
    kVertexCompTexCoord3,
    kVertexCompTexCoord4,
    kVertexCompTexCoord5,
    kVertexCompTexCoord6,
    kVertexCompTexCoord7,
    kVertexCompCount = 29
};

int ParseShaderChannelName(const char* name);

struct ShaderChannelBindings
{
    // With 29 targets and 6 source channels, one bit for each fits in 32 bits.
    uint32_t targetMask;
    uint32_t sourceMask;
    // Signed, so that kShaderChannelNone (-1) can be stored beside the channel numbers.
    int8_t sourceForTarget[kVertexCompCount];
    bool isDirect;

    ShaderChannelBindings();
    void Bind(int channel, int target);
    void ClearTarget(int target);
    void RecalculateIsDirect();
};
