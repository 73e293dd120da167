// The graphics device: the one object every drawing operation of the engine goes through.
// `GfxDevice` declares the whole rendering vocabulary and implements what does not depend
// on the graphics API; `GfxDeviceGLES20` is the one concrete device. Main thread only.
#pragma once

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <limits>
#include <unordered_map>

class VBO;
class DynamicVBO;
class GpuProgram;
class GpuProgramParameters;
struct CreateGpuProgramOutput;
class ImageReference;
struct TextureCombinersHandle;
struct SkinMeshInfo;
struct GpuSkinningHandle;
struct ChannelAssigns;
class RenderTexture;
struct MaterialPropertyBlock;
struct VertexBufferData;
struct IndexBufferData;

namespace Chromaton
{
class PropertySheet;
struct TexEnv;
}

// One fixed-function texture stage of a pass: its texture property (and optional matrix
// property), colour and alpha combiner words and its constant colour (literal, or a vector
// property when constantColorName is not -1).
struct FixedFunctionTextureStage
{
    int textureName = -1;
    int matrixName = -1;
    uint32_t colorCombiner = 0x01010000;
    uint32_t alphaCombiner = 0x01050004;
    float constantColor[4] = {0, 0, 0, 0};
    int constantColorName = -1;
};

// What a material property block hands to SetMaterialProperties.
struct MaterialPropertyBlock
{
    dynamic_array<MaterialPropertyRecord> properties{kMemGfxDevice};
    dynamic_array<float> values{kMemGfxDevice};

    void AddVector(int name, const float* v, int columns);
    void AddMatrix(int name, const float* m);
    void AddTexture(int name, TextureID id, int dimension);

    // The values of the vector of that name with that many columns, or null.
    const float* FindVector(int name, int columns) const;
    // One component of the first entry of that name, which must be a vector of that many
    // columns (else the write is refused with an error); a missing entry is added as zeros
    // with the one component set.
    void SetValueComponent(int name, float value, int columns, int component);
    void SetVectorComponent(int name, int component, float value) { SetValueComponent(name, value, 4, component); }
    // A one-column vector (a float property).
    void SetFloat(int name, float value) { SetValueComponent(name, value, 1, 0); }
};

enum RendererKind
{
    kGfxRendererNone = 0,
    kGfxRendererOpenGLES20 = 8
};

// Render-texture formats and the depth formats of surfaces.
enum RenderTextureFormat
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatRGB565 = 4,
    kRTFormatARGB4444 = 5,
    kRTFormatARGB1555 = 6,
    kRTFormatDefault = 7,
    kRTFormatCount = 22
};

enum DepthBufferFormat
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24 = 2
};

enum SurfaceCreateFlags
{
    kSurfaceCreateMipmap = 1 << 1,
    kSurfaceCreateSRGB = 1 << 2,
    kSurfaceCreateShadowmap = 1 << 3,
    kSurfaceCreateAutoGenMips = 1 << 7
};

// The mip bias that leaves a texture's own.
constexpr float kMipBiasNone = std::numeric_limits<float>::infinity();

class GfxDevice
{
public:
    GfxDevice();
    virtual ~GfxDevice();

    virtual void InvalidateState() = 0;
    virtual void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) = 0;
    virtual void SetRenderTextureFlip(bool) {}
    virtual bool GetRenderTextureFlip() const { return false; }
    // Whether the current target is drawn with an inverted projection (never on OpenGL ES).
    virtual bool GetInvertProjectionMatrix() const { return false; }

    virtual DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;

    virtual void RecordSetBlendState(const DeviceBlendState* state, int alphaRefName, const Chromaton::PropertySheet* props);
    virtual void SetBlendState(const DeviceBlendState* state, float alphaRef) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;

    virtual void SetSRGBWrite(bool) {}
    virtual bool GetSRGBWrite() { return false; }
    virtual void SetFrontFaceFlip(bool flip) = 0;
    virtual void SetDeviceModeFlag(bool) {}
    virtual bool GetDeviceModeFlag() const { return false; }

    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual void GetWorldViewMatrix(Matrix4x4f& outMatrix) = 0;
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    virtual const Matrix4x4f& GetViewMatrix() const = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() const = 0;
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const = 0;
    virtual void SetInverseScale(float invScale);
    virtual void SetNormalizationBackface(int mode, bool backface) = 0;

    virtual void SetFFLighting(bool on, bool separateSpecular, int colorMaterial) = 0;
    virtual void RecordSetMaterial();
    virtual void SetMaterial(const ColorRGBAf& ambient, const ColorRGBAf& diffuse, const ColorRGBAf& specular, const ColorRGBAf& emissive, float shininess) = 0;
    virtual void RecordSetColor();
    virtual void SetColor(const ColorRGBAf& color) = 0;

    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void GetViewport(int* values) const = 0;
    virtual void SetScissorRect(int x, int y, int width, int height) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual void GetScissorRect(int values[4]) const = 0;

    virtual TextureCombinersHandle* CreateTextureCombiners(int count, const FixedFunctionTextureStage* stages) = 0;
    virtual void DeleteTextureCombiners(TextureCombinersHandle*& handle) = 0;
    virtual void SetTextureCombiners(TextureCombinersHandle* handle, const Chromaton::PropertySheet* props) = 0;

    // `bias` is the mip bias; kMipBiasNone leaves the texture's own.
    virtual void SetTexture(int shaderType, int unit, int samplerUnit, TextureID texture, int dimension, float bias) = 0;
    virtual void SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel, bool hasMipMap) = 0;
    virtual void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16]) = 0;

    virtual void SetMaterialProperties(const MaterialPropertyBlock& block);

    virtual GpuProgram* CreateGpuProgram(const char* source, CreateGpuProgramOutput& output);
    virtual void SetShadersMainThread();
    // The threadable path of pass application: binds the chosen programs with their
    // parameter sets and packed values; builds a program's fog variant on first use.
    virtual void SetShaders(GpuProgram* const programs[kShaderTypeCount], GpuProgramParameters* const params[kShaderTypeCount],
                            const uint8_t* const paramsBuffer[kShaderTypeCount])
    {
        (void)programs, (void)params, (void)paramsBuffer;
    }
    virtual int PrepareProgramForFog(GpuProgram* program, int fogMode, GpuProgramParameters* paramsForMode, ShaderChannelBindings* bindings)
    {
        (void)program, (void)fogMode, (void)paramsForMode, (void)bindings;
        return 0;
    }
    // The fog mode the device draws with now (0 off).
    virtual int GetCurrentFogMode() const { return 0; }
    virtual bool IsShaderActive(int shaderType) const = 0;
    virtual void DestroySubProgram(GpuProgram* program) = 0;

    virtual void DisableLights(int startLight) = 0;
    virtual void SetLight(int light, const GfxVertexLight& data) = 0;
    virtual void SetAmbient(const ColorRGBAf& ambient) = 0;

    virtual void RecordEnableFog();
    virtual void EnableFog(const GfxFogParams& fog) = 0;
    virtual void DisableFog() = 0;

    virtual VBO* CreateVBO() = 0;
    virtual void DeleteVBO(VBO* vbo) = 0;
    virtual DynamicVBO& GetDynamicVBO() = 0;

    // CPU skinning as jobs of the job scheduler (at once without one). BeginSkinning opens a
    // pass for `count` records. SkinMesh maps stream 0 of `destination` (or, without one, keeps
    // the record's own destination) and queues the record; false, with the record's work
    // buffer released, when the buffer cannot be mapped or is smaller than the record writes:
    // the caller then draws that mesh unskinned. EndSkinning waits for every job, unmaps the
    // buffers and releases the records. The mapped memory belongs to the jobs until then.
    virtual void BeginSkinning(int count);
    virtual bool SkinMesh(const SkinMeshInfo& info, VBO* destination);
    virtual void EndSkinning();

    // Static batching: the indices of several submeshes that share one vertex buffer are
    // gathered (at most GetStaticBatchIndexLimit) and drawn in one call. StaticBatchMesh returns
    // the meshes gathered so far; a part that would pass the limit, or whose index range lies
    // outside `indices`, is refused with an error and not gathered. Main thread; no nesting.
    virtual void BeginStaticBatching(const ShaderChannelBindings& channels, int topology);
    virtual int StaticBatchMesh(int firstVertex, int vertexCount, const IndexBufferData& indices, int firstIndexByte, int indexCount);
    virtual void EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, int transformType);
    // Dynamic batching: vertices transformed on the CPU into one chunk of the dynamic buffer
    // (channels of `channelMask` in channel order), indices rebased to the chunk; drawn with an
    // identity world matrix. A chunk the dynamic buffer refuses leaves the batch empty. A mesh
    // that would pass the chunk's vertices or indices, whose index range or indices lie outside
    // its data, or that lacks a batched channel, is refused with an error and not written.
    virtual void BeginDynamicBatching(const ShaderChannelBindings& channels, uint32_t channelMask, int maxVertices, int maxIndices,
                                      int topology);
    virtual int DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, int firstVertex, int vertexCount,
                                 const IndexBufferData& indices, int firstIndexByte, int indexCount);
    virtual void EndDynamicBatching(int transformType);
    virtual void AddBatchingStats(int batchedTris, int batchedVerts, int batchedCalls);

    // GPU skinning: no device here skins on the GPU (CreateGpuSkinning answers null, so meshes
    // are skinned on the CPU); the other operations do nothing.
    virtual GpuSkinningHandle* CreateGpuSkinning() { return nullptr; }
    virtual void DeleteGpuSkinning(GpuSkinningHandle*) {}
    // Skins the handle's source into `destination` (vertex count, bone count).
    virtual void SkinOnGpu(GpuSkinningHandle*, VBO& /*destination*/, int /*vertexCount*/, int /*boneCount*/) {}
    // The vertices (positions, normals, tangents as the stride holds them) and bone influences
    // the handle skins from.
    virtual void UpdateGpuSkinSource(GpuSkinningHandle*, const void* /*vertices*/, int /*vertexCount*/, int /*stride*/,
                                     const void* /*influences*/, int /*bonesPerVertex*/) {}
    virtual void UpdateGpuSkinBones(GpuSkinningHandle*, int, const float*) {}

    // Render surfaces.
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID textureID, int width, int height, int samples, int dimension, int format,
                                                         uint32_t createFlags) = 0;
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples, int dimension,
                                                         int depthFormat, uint32_t createFlags) = 0;
    virtual void DestroyRenderSurface(RenderSurfaceHandle& handle) = 0;
    virtual void SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle, int mipLevel,
                                  int cubeFace) = 0;
    virtual void SetRenderTargetsWithFlags(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle, int mipLevel,
                                           int cubeFace, uint32_t flags);
    virtual void ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst) = 0;
    virtual void DiscardContents(RenderSurfaceHandle& handle) = 0;
    virtual void HintTargetReuse() {}
    virtual void HintSurfaceReuse(RenderSurfaceHandle) {}
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() = 0;
    virtual RenderSurfaceHandle GetBackBufferColorSurface() { return m_BackBufferColor; }
    virtual RenderSurfaceHandle GetBackBufferDepthSurface() { return m_BackBufferDepth; }
    virtual void SetBackBufferColorSurface(RenderSurfaceHandle handle) { m_BackBufferColor = handle; }
    virtual void SetBackBufferDepthSurface(RenderSurfaceHandle handle) { m_BackBufferDepth = handle; }
    virtual bool IsRenderTargetSizeSupported(int width, int height) const;
    virtual void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) {}

    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID) {}
    virtual intptr_t NativeHandleToTextureName(intptr_t handle) { return handle; }
    virtual void RegisterNativeTexture(TextureID texture, uint32_t glName);

    virtual void UploadTexture2D(TextureID texture, int dimension, const uint8_t* srcData, int srcSize, int width, int height, int format,
                                 int mipCount, uint32_t uploadFlags, int skipMipLevels, int usageMode, int colorSpace) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y, int width,
                                        int height, int format, int colorSpace) = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size, int format,
                                   int mipCount, uint32_t uploadFlags, int colorSpace) = 0;
    virtual void UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height, int depth, int format,
                                 int mipCount, uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;

    virtual bool PresentAtFrameEnd() const { return true; }
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    virtual bool IsValidState() { return true; }
    virtual bool HandleInvalidState() { return true; }
    virtual void FinishRendering() = 0;

    virtual void InsertCpuFence() {}
    virtual uint32_t GetNextCpuFence() { return 0; }
    virtual void WaitOnCpuFence(uint32_t) {}

    virtual void ImmediateShape(float x, float y, float z, float scale, int shape);
    virtual void ImmediateVertex(float x, float y, float z) = 0;
    virtual void ImmediateNormal(float x, float y, float z) = 0;
    virtual void ImmediateColor(float r, float g, float b, float a) = 0;
    virtual void ImmediateTexCoordAll(float x, float y, float z) = 0;
    virtual void ImmediateTexCoord(int unit, float x, float y, float z) = 0;
    virtual void ImmediateBegin(int primitive) = 0;
    virtual void ImmediateEnd() = 0;

    virtual bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) = 0;
    virtual bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) = 0;

    virtual void BeforeDrawCall(bool immediateMode) = 0;

    virtual bool IsTexGenPositionBased(int unit) const = 0;
    virtual bool IsTexGenNormalBased(int unit) const = 0;
    virtual bool AnyTexGenPositionBased() const = 0;
    virtual bool AnyTexGenNormalBased() const = 0;

    virtual void ResetFrameStats();
    virtual void BeginFrameStats();
    virtual void EndFrameStats();
    virtual void SaveStats();
    virtual void RestoreStats();

    virtual void ResetDeviceResources() = 0;

    virtual int GetDefaultRTFormat() const { return kRTFormatARGB32; }
    virtual int GetDefaultHDRRTFormat() const { return kRTFormatARGBHalf; }

    virtual intptr_t GetNativeTextureName(TextureID texture) { return LookupTextureName(texture); }
    virtual intptr_t LookupTextureName(TextureID texture) const;

    // Record fields.
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    const GfxDeviceStats& GetSavedStats() const { return m_SavedStats; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    void SetInsideFrame(bool v) { m_InsideFrame = v; }
    bool IsRecording() const { return m_IsRecording; }
    bool IsThreadable() const { return m_IsThreadable; }
    int GetRenderer() const { return m_Renderer; }
    bool UsesGLTextureConventions() const { return m_UsesGLTextureConventions; }
    RenderTexture* GetActiveRenderTexture() const { return m_ActiveRenderTexture; }
    void SetActiveRenderTexture(RenderTexture* rt) { m_ActiveRenderTexture = rt; }

    // A frame no one will see (a headless test run's frame that no screenshot or pixel read
    // takes) need not be rasterized. Between BeginFrameDraws(true) and EndFrameDraws, draws
    // and clears aimed at the back buffer are left out while everything else of them (state,
    // uploads, counters) still runs; render textures are drawn as ever. The back buffer then
    // holds no picture of that frame until the next frame's BeginFrameDraws, and a read of it
    // (a screenshot, ReadPixels) is counted in UndrawnFrameReads and logged.
    void BeginFrameDraws(bool skipped)
    {
        m_BackBufferDrawsSkipped = skipped;
        m_BackBufferUndrawn = skipped;
    }
    void EndFrameDraws() { m_BackBufferDrawsSkipped = false; }
    // Whether draws aimed at the active target are left out now (the back buffer of a frame
    // begun with BeginFrameDraws(true)).
    virtual bool SkipsDrawsToActiveTarget() const { return false; }
    int UndrawnFrameReads() const { return m_UndrawnFrameReads; }
    const MaterialPropertyBlock& GetPendingProperties() const { return m_PendingProperties; }

    typedef std::unordered_map<TextureID, uint32_t> TextureIdMap;
    static TextureIdMap& GetTextureIdMap();

protected:
    void OnCreate();
    void OnDelete();

    BuiltinShaderParamValues m_BuiltinParamValues;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame = false;
    bool m_IsRecording = false;
    bool m_IsThreadable = false;
    RenderTexture* m_ActiveRenderTexture = nullptr;
    bool m_BackBufferDrawsSkipped = false;
    bool m_BackBufferUndrawn = false; // the last frame's draws to the back buffer were left out
    int m_UndrawnFrameReads = 0;
    MaterialPropertyBlock m_PendingProperties;
    int m_Renderer = kGfxRendererNone;
    bool m_UsesGLTextureConventions = false;
    RenderSurfaceHandle m_BackBufferColor = nullptr;
    RenderSurfaceHandle m_BackBufferDepth = nullptr;
    ListHead* m_VBOList = nullptr;
};

class GfxThreadableDevice : public GfxDevice
{
};

// The most indices one static batch gathers (49152).
int GetStaticBatchIndexLimit();

// The device; before InitializeGfxDevice (or after it is released) these stop the program with
// a message: callers that may run without graphics test IsGfxDeviceCreated first.
GfxDevice& GetGfxDevice();
GfxDevice& GetRealGfxDevice();
GfxDevice& GetGfxDeviceClient();
bool IsGfxDeviceCreated();
void SetGfxDevice(GfxDevice* device);
// Creates the device for the current GL context, publishes it and completes the capability
// record; false when no device could be made.
bool InitializeGfxDevice();
// Deletes the published device (test harnesses and tools only; the player never does).
void ReleaseGfxDevice();

// Applies the shell's way of showing the display's frame buffer; without one the device
// swaps the current EGL surface.
typedef void (*GfxPresentCallback)();
void SetGfxDevicePresentCallback(GfxPresentCallback callback);
GfxPresentCallback GetGfxDevicePresentCallback();

// The wrappers through which state with property-sheet references is set.
namespace GraphicsHelper
{
void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil);
void SetBlendState(const DeviceBlendState* state, float alphaRefValue, int alphaRefName, const Chromaton::PropertySheet* props);
void SetColor(const ColorRGBAf& color, const int colorNames[4], const Chromaton::PropertySheet* props);
// A colour of a pass: four literal components, each replaced by a float property when its
// name is not -1, or all four from one vector property when vectorName is not -1.
struct ColorProperty
{
    ColorRGBAf value;
    int names[4] = {-1, -1, -1, -1};
    int vectorName = -1;
    ColorRGBAf Resolve(const Chromaton::PropertySheet* props) const;
};
void SetMaterial(const ColorProperty& ambient, const ColorProperty& diffuse, const ColorProperty& specular, const ColorProperty& emissive,
                 float shininessValue, int shininessName, const Chromaton::PropertySheet* props);
void EnableFog(int mode, float start, float end, float density, const ColorRGBAf& color, const Chromaton::PropertySheet* props);
} // namespace GraphicsHelper
