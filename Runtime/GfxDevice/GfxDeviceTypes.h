// Value types shared by every caller of the graphics device: render-state keys and their
// enumerations, texture ids, lights, fog and the material property block that rides along
// with one draw.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>
#include <cstring>

// The engine's name for a device texture (handed out by GfxDevice::CreateTextureID).
typedef int TextureID;

struct RenderSurfaceBase;
typedef RenderSurfaceBase* RenderSurfaceHandle;

enum CompareFunction
{
    kFuncDisabled = 0,
    kFuncNever,
    kFuncLess,
    kFuncEqual,
    kFuncLEqual,
    kFuncGreater,
    kFuncNotEqual,
    kFuncGEqual,
    kFuncAlways,
    kFuncCount
};

enum BlendMode
{
    kBlendZero = 0,
    kBlendOne,
    kBlendDstColor,
    kBlendSrcColor,
    kBlendOneMinusDstColor,
    kBlendSrcAlpha,
    kBlendOneMinusSrcColor,
    kBlendDstAlpha,
    kBlendOneMinusDstAlpha,
    kBlendSrcAlphaSaturate,
    kBlendOneMinusSrcAlpha,
    kBlendCount
};

enum BlendOp
{
    kBlendOpAdd = 0,
    kBlendOpSub,
    kBlendOpRevSub,
    kBlendOpMin,
    kBlendOpMax,
    kBlendOpCount
};

enum StencilOp
{
    kStencilOpKeep = 0,
    kStencilOpZero,
    kStencilOpReplace,
    kStencilOpIncrSat,
    kStencilOpDecrSat,
    kStencilOpInvert,
    kStencilOpIncrWrap,
    kStencilOpDecrWrap,
    kStencilOpCount
};

enum CullMode
{
    kCullOff = 0,
    kCullFront,
    kCullBack
};

enum GfxClearFlags
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7
};

enum TextureDimension
{
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4,
    kTexDimAny = 5
};

enum TextureFilterMode
{
    kTexFilterNearest = 0,
    kTexFilterBilinear,
    kTexFilterTrilinear
};

enum TextureWrapMode
{
    kTexWrapRepeat = 0,
    kTexWrapClamp
};

// Primitive kinds of immediate mode.
enum GfxPrimitiveType
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStripDeprecated,
    kPrimitiveQuads,
    kPrimitiveLines
};

// Topologies of vertex-buffer and batched draws.
enum GfxTopology
{
    kTopologyTriangles = 0,
    kTopologyTriangleStrip,
    kTopologyQuads,
    kTopologyLines,
    kTopologyLineStrip,
    kTopologyPoints
};

// Texture-coordinate generation of a fixed-function texture unit.
enum TexGenMode
{
    kTexGenDisabled = 0,
    kTexGenSphereMap,
    kTexGenObject,
    kTexGenEyeLinear,
    kTexGenCubeReflect,
    kTexGenCubeNormal
};

enum FogMode
{
    kFogUnknown = -1,
    kFogDisabled = 0,
    kFogLinear,
    kFogExp,
    kFogExp2,
    kFogModeCount
};

enum ShaderType
{
    kShaderNone = 0,
    kShaderVertex = 1,
    kShaderFragment = 2,
    kShaderTypeCount = 6
};

// Render-state keys. Callers zero the whole record, fill it and hand it to the matching
// creation operation; equal records (byte for byte) yield the same state object.
struct GfxBlendState
{
    int32_t srcBlend;
    int32_t dstBlend;
    int32_t srcBlendAlpha;
    int32_t dstBlendAlpha;
    int32_t blendOp;
    int32_t blendOpAlpha;
    int32_t renderTargetWriteMask; // bits: 8 red, 4 green, 2 blue, 1 alpha
    int32_t alphaTest;             // CompareFunction, 0 = no alpha test
    uint8_t alphaToMask;

    GfxBlendState()
    {
        std::memset(this, 0, sizeof(*this));
        srcBlend = kBlendOne;
        dstBlend = kBlendZero;
        srcBlendAlpha = kBlendOne;
        dstBlendAlpha = kBlendZero;
        blendOp = kBlendOpAdd;
        blendOpAlpha = kBlendOpAdd;
        renderTargetWriteMask = 15;
        alphaTest = kFuncDisabled;
        alphaToMask = 0;
    }
};

struct GfxDepthState
{
    int32_t depthWrite;
    int32_t depthFunc;

    GfxDepthState()
    {
        std::memset(this, 0, sizeof(*this));
        depthWrite = 1;
        depthFunc = kFuncLess;
    }
};

struct GfxStencilState
{
    uint8_t stencilEnable;
    uint8_t readMask;
    uint8_t writeMask;
    uint8_t padding;
    int32_t stencilFuncFront;
    int32_t stencilPassOpFront;
    int32_t stencilFailOpFront;
    int32_t stencilZFailOpFront;
    int32_t stencilFuncBack;
    int32_t stencilPassOpBack;
    int32_t stencilFailOpBack;
    int32_t stencilZFailOpBack;

    GfxStencilState()
    {
        std::memset(this, 0, sizeof(*this));
        readMask = 255;
        writeMask = 255;
        stencilFuncFront = stencilFuncBack = kFuncAlways;
        stencilPassOpFront = stencilFailOpFront = stencilZFailOpFront = kStencilOpKeep;
        stencilPassOpBack = stencilFailOpBack = stencilZFailOpBack = kStencilOpKeep;
    }
};

struct GfxRasterState
{
    int32_t cullMode;
    float depthBias;
    float slopeScaledDepthBias;

    GfxRasterState()
    {
        std::memset(this, 0, sizeof(*this));
        cullMode = kCullBack;
    }
};

// State objects: each begins with a copy of its key, so callers can read the key back.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};

struct DeviceDepthState
{
    GfxDepthState sourceState;
    int32_t depthFunc; // GL depth function
};

struct DeviceStencilState
{
    GfxStencilState sourceState;
    int32_t stencilFuncFront;
    int32_t stencilFailOpFront;
    int32_t depthFailOpFront;
    int32_t depthPassOpFront;
    int32_t stencilFuncBack;
    int32_t stencilFailOpBack;
    int32_t depthFailOpBack;
    int32_t depthPassOpBack;
};

struct DeviceRasterState
{
    GfxRasterState sourceState;
};

// A fixed-function light handed to SetLight.
enum LightType
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3
};

struct GfxVertexLight
{
    Vector4f position{0, 0, 0, 1};
    Vector4f spotDirection{0, 0, 1, 1};
    ColorRGBAf color{0, 0, 0, 1};
    float range = 0;
    float quadAtten = 0;
    float spotAngle = 0; // -1 when not a spot light
    int32_t type = kLightDirectional;
};

struct GfxFogParams
{
    int32_t mode = kFogDisabled;
    ColorRGBAf color{0, 0, 0, 0};
    float start = 0;
    float end = 0;
    float density = 0;
};

// One property of a MaterialPropertyBlock (16 bytes): its name, what kind of value it is,
// and where its floats start in the block's value array.
enum MaterialPropertyKind : uint8_t
{
    kMaterialPropertyVector = 0, // 1 to 4 floats
    kMaterialPropertyMatrix = 1, // 16 floats
    kMaterialPropertyTexture = 2 // one float holding the TextureID
};

struct MaterialPropertyRecord
{
    int32_t nameIndex;
    uint8_t kind;
    uint8_t columns;    // vectors: 1-4
    uint8_t dimension;  // textures: TextureDimension
    uint8_t reserved;
    int32_t valueOffset; // index of the first float in the block's values
    int32_t valueCount;
};
static_assert(sizeof(MaterialPropertyRecord) == 16, "property records are 16 bytes");
