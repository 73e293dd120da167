// What the GPU and its GL driver can do, detected once when the device is created.
#pragma once

#include "Runtime/Utilities/Word.h"

#include <string>

enum
{
    kTexFormatCount = 38,
    kRenderTextureFormatCount = 22
};

enum ShaderCapsLevel
{
    kShaderLevel2 = 20,
    kShaderLevel3 = 30
};

enum NPOTCaps
{
    kNPOTNone = 0,
    kNPOTRestricted = 1,
    kNPOTFull = 2
};

struct GraphicsCaps
{
    GraphicsCaps();

    std::string rendererString;
    std::string vendorString;
    std::string versionString;
    std::string fixedVersionString;
    std::string driverVersionString;
    int vendorID = 0;
    int rendererID = 0;
    int shaderCaps = kShaderLevel2;
    float videoMemoryMB = 16.0f;
    int maxLights = 8;
    int maxAnisoLevel = 1;
    int maxTexUnits = 8;
    int maxTexCoords = 1;
    int maxTexImageUnits = 1;
    int maxTextureSize = 256;
    int maxCubeMapSize = 64;
    int maxRenderTextureSize = 128;
    int maxMRTs = 1;
    bool hasAnisoFilter = false;
    bool hasMipLevelBias = false;
    bool hasMipMaxLevel = false;
    bool hasMultiSample = false;
    bool hasMultiSampleAutoResolve = false;
    bool hasBlendMinMax = false;
    bool supportsTextureFormat[kTexFormatCount];
    bool supportsRenderTextureFormat[kRenderTextureFormatCount];
    int npotSupport = kNPOTNone;
    int npotRenderTextureSupport = kNPOTNone;
    bool hasSRGBReadWrite = false;
    bool hasRenderToTexture = false;
    bool hasRenderToCubemap = false;
    bool hasPackedDepthStencil = false;
    bool hasStencilOnDepthTexture = false;
    bool hasNativeDepthTexture = false;
    bool hasDepthStencilTexture = false;
    bool hasShadowCompareSamplers = false;
    bool hasTiledGPU = false;
    bool hasTwoSidedStencil = false;
    bool hasHalfVertexFormat = false;
    bool supportsPrePassLighting = false;
    int maxVertexAttribs = 0;
    int maxVaryings = 0;
    int maxAntiAliasing = 0;
    bool hasGLSL = false;
    bool useVertexRingBuffer = false;
    bool dropNearZeroAlphaTest = false;
    bool useClientDynamicArrays = false;
    bool useClientIndexArrays = false;
    bool hasDepth24 = false;
    bool hasMapBuffer = false;
    bool hasMapBufferRange = false;
    bool hasDebugMarkers = false;
    bool hasDiscardFramebuffer = false;
    bool hasHalfFloatLinear = false;
    bool hasAppleMSAA = false;
    bool hasImgMSAA = false;
    bool forceFullColorMask = false;
    bool isMali = false;
    bool highPrecisionFragmentDefault = false;
    bool flushAfterTextureUpload = false;
    bool hasNVDepthNonlinear = false;
    bool hasNVMRT = false;
    bool hasAlphaTestQCOM = false;
    bool supportsScreenSpaceShadows = false;
    bool hasRGBMLightmaps = false;
    bool noSoftShadows = false;
    bool noShadowMapFiltering = false;
    bool noSpotNativeShadowMaps = false;
    // Dynamic batching is not used for shaders that read tangents (no device here sets it).
    bool noDynamicBatchingWithTangents = false;
    // Float (32-bit) RGBA textures can be sampled ("GL_OES_texture_float").
    bool hasFloatTextures = false;
    // The device addresses rectangles bottom-up as the engine does, so they are flipped for the
    // back buffer only while it inverts its projection (set on the OpenGL ES device).
    bool hasFlipRequest = true;
    // Texel centres lie half a texel off pixel centres, so pixel matrices shift by half a texel
    // (not on the OpenGL ES device).
    bool needsHalfTexelOffset = false;
    // Passes without vertex and fragment programs can be drawn (fixed-function state only).
    bool acceptsPassesWithoutPrograms = true;
    // Blend capabilities a pass's blend state is checked against. OpenGL ES 2.0 has the source
    // colour as a source factor and the destination colour as a destination factor, separate
    // alpha factors and operations, and subtraction in its core (min/max above come from an
    // extension); it has no logic operations.
    bool hasBlendSrcDstColor = true;
    bool hasSeparateAlphaBlend = true;
    bool hasBlendSubtract = true;
    bool hasBlendLogicOps = false;
    // Grab passes can copy the current target into a texture.
    bool hasGrabPass = true;
    // Volume (3D) textures can be made; OpenGL ES 2.0 has none.
    bool has3DTextures = false;
    // Physical memory in MB as the system reports it (0 when unknown).
    int physicalMemoryMB = 0;

    // Sets every field back to its value before detection.
    void Reset();
};

extern GraphicsCaps gGraphicsCaps;

// Extension entry points, found by name when the device is created; null when absent.
struct GLExtensionFunctions
{
    void (*glPushGroupMarkerEXT)(int, const char*);
    void (*glPopGroupMarkerEXT)();
    void (*glDiscardFramebufferEXT)(unsigned, int, const unsigned*);
    void (*glGenQueriesEXT)(int, unsigned*);
    void (*glDeleteQueriesEXT)(int, const unsigned*);
    void (*glGetQueryObjectuivEXT)(unsigned, unsigned, unsigned*);
    void (*glGetProgramBinaryOES)(unsigned, int, int*, unsigned*, void*);
    void (*glProgramBinaryOES)(unsigned, unsigned, const void*, int);
    void* (*glMapBufferOES)(unsigned, unsigned);
    unsigned char (*glUnmapBufferOES)(unsigned);
    void* (*glMapBufferRangeEXT)(unsigned, intptr_t, intptr_t, unsigned);
    void (*glFlushMappedBufferRangeEXT)(unsigned, intptr_t, intptr_t);
    void (*glRenderbufferStorageMultisampleAPPLE)(unsigned, int, unsigned, int, int);
    void (*glResolveMultisampleFramebufferAPPLE)();
    void (*glRenderbufferStorageMultisampleIMG)(unsigned, int, unsigned, int, int);
    void (*glFramebufferTexture2DMultisampleIMG)(unsigned, unsigned, unsigned, unsigned, int, int);
    void (*glRenderbufferStorageMultisampleEXT)(unsigned, int, unsigned, int, int);
    void (*glFramebufferTexture2DMultisampleEXT)(unsigned, unsigned, unsigned, unsigned, int, int);
    void (*glDrawBuffersNV)(int, const unsigned*);
    void (*glQueryCounterNV)(unsigned, unsigned);
    void (*glGetQueryObjectui64vNV)(unsigned, unsigned, unsigned long long*);
    void (*glAlphaFuncQCOM)(unsigned, float);
};

extern GLExtensionFunctions gGlesExtFunc;

void* LookupGLFunction(const char* name);
void LoadGLExtensionFunctions(GLExtensionFunctions& functions);
bool IsGLExtensionSupported(const char* name);
// Forgets the kept extension string (a new context was made current).
void ResetGLExtensionString();
void InitGLES20Caps(GraphicsCaps& caps);
void FinishCapsSetup(GraphicsCaps& caps);

// Pieces of detection that depend only on strings, kept apart so they can be checked alone.
std::string ParseGLESDriverVersion(const std::string& version);
void ApplyGPUFamilyCaps(GraphicsCaps& caps);

int ClampTextureUnits(int units);
