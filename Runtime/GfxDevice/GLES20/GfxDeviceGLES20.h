// The OpenGL ES 2.0 graphics device.
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GLES20/FixedFunctionKey.h"
#include "Runtime/GfxDevice/GLES20/RenderSurfaceGLES20.h"
#include "Runtime/GfxDevice/GpuProgram.h"

#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

// Only pointers to these three classes appear below, so declarations are enough. Code that deletes
// one needs the full definition, or its destructor would not run.
class GlslGpuProgramGLES20;
class FixedFunctionProgram;
class DynamicGLES2VBO;

// A default handle has a count of 0 and no stages. The stages live in the handle's own vector, so
// deleting the handle frees them too.
struct TextureCombinersHandle
{
    int count = 0;
    std::vector<FixedFunctionTextureStage> stages;
};

// What is believed to be set on one texture unit. The fields have no initialisers, so they mean
// nothing until Invalidate or an explicit write has filled them.
struct TextureUnitStateGLES20
{
    // GL names are unsigned and 0 is a legal binding, so "unknown" needs a value outside both. A
    // comparison with -1 never matches a real name, which forces the next bind through.
    int texID;   // GL name bound, -1 = unknown
    // The engine's id, not the GL name. Opacity is recorded by this id, so IsTextureOpaque can be
    // asked about whatever the unit holds.
    TextureID texture; // the texture of that name
    int texDim;
    int colorCombiner;
    int alphaCombiner;
    float color[4];
    int texGen;
    float textureMatrix[16];
    bool identityMatrix;
    bool isProjected;
    bool posForTexGen;
    bool nrmForTexGen;

    void Invalidate();
};

struct DeviceStateGLES20
{
    // Zero means no framebuffer object yet, since glGenFramebuffers never hands out 0.
    uint32_t scratchFBO[2] = {0, 0};
    int depthFunc;
    int depthWrite;
    // This can be off while the current blend state does blend. With source alpha and one minus
    // source alpha as factors, an alpha of 1 gives source * 1 + destination * 0, which is the
    // plain source, so DrawReplacesUnderBlend lets such a draw go without blending.
    int blending;
    int srcBlend, destBlend, srcBlendAlpha, destBlendAlpha;
    int blendOp, blendOpAlpha;
    // OpenGL ES 2.0 has no alpha test, lighting, materials or texture combiners of its own. Those
    // values in this struct take effect only through the shaders, unlike depth, culling or
    // scissor, which are real GL state.
    int alphaTest;
    float alphaValue;
    int culling;
    bool appBackfaceMode;
    bool userBackfaceMode;
    int normalization;
    int scissor;
    bool lighting;
    bool separateSpecular;
    float matDiffuse[4], matAmbient[4], matSpecular[4], matEmissive[4];
    float ambient[4];
    float matShininess;
    int colorMaterial;
    // The two arguments of glPolygonOffset; GL takes them together, so a change to either means
    // sending both.
    float offsetFactor, offsetUnits;
    int colorWriteMask;
    float ffColor[4];
    // Eight units, so a valid index is 0 to 7. ImmediateVertexData carries the same number of
    // texture coordinate sets, and the two sizes belong together.
    TextureUnitStateGLES20 textures[8];
    int textureCount;
    // glBindTexture acts on whichever unit glActiveTexture last selected. If this value is wrong,
    // a bind lands on another unit and that unit's cached texID becomes wrong as well.
    int activeTextureUnit;
    uint32_t positionTexGen;
    uint32_t normalTexGen;
    int vertexLightCount;
    int vertexLightTypes[8];
    bool vertexColorsActive;
    bool vertexColorsOpaque; // every vertex colour of the draw has alpha 1
    // GL learns the primitive type only in the draw call itself, so anything decided before the
    // draw has to read it from here.
    int topology;

    void Invalidate();
};

// Keeps a CPU-side copy of GL state next to caches of state objects, shaders and programs. The
// copies hold only while GL changes go through this device; after outside code has touched the
// context, InvalidateState is the call that makes them count as unknown. The cached GL names
// belong to the context they were created in.
class GfxDeviceGLES20 : public GfxThreadableDevice
{
public:
    GfxDeviceGLES20();
    ~GfxDeviceGLES20() override;

    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;

    // The device holds its state objects in the unique_ptr maps below, so callers must not delete
    // the pointers these four methods return.
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    // The alpha reference is passed at bind time and is not part of the state object, so one blend
    // state can serve materials with different cutoffs.
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    // glStencilFunc takes the reference together with the compare function and read mask, so a new
    // reference with the same state object still needs a GL call.
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetFrontFaceFlip(bool flip) override;

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    // Copies the result out and is not const, which leaves it free to bring m_WorldView up to date
    // first.
    void GetWorldViewMatrix(Matrix4x4f& outMatrix) override;
    // These getters return references to the live members. To save a matrix and restore it later,
    // copy it: a reference kept across SetWorldMatrix shows the new matrix, not the old one.
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    // The same matrix as GetProjectionMatrix, so no device-specific change of depth range or
    // orientation is made to it here.
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Projection; }
    void SetNormalizationBackface(int mode, bool backface) override;

    void SetFFLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const ColorRGBAf& ambient, const ColorRGBAf& diffuse, const ColorRGBAf& specular, const ColorRGBAf& emissive, float shininess) override;
    void SetColor(const ColorRGBAf& color) override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int* values) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override;
    // The array bound in the signature is not checked by the compiler; the caller must supply room
    // for four ints, as with GetViewport.
    void GetScissorRect(int values[4]) const override;

    TextureCombinersHandle* CreateTextureCombiners(int count, const FixedFunctionTextureStage* stages) override;
    // Takes the pointer by reference, so the caller's own variable can be cleared along with the
    // handle.
    void DeleteTextureCombiners(TextureCombinersHandle*& handle) override;
    void SetTextureCombiners(TextureCombinersHandle* handle, const Chromaton::PropertySheet* props) override;
    // Takes stage data and colours that are already resolved, so no property sheet is needed at
    // this point. The colours are rows of four floats: colors[2][3] is the fourth component of the
    // third row.
    void SetTextureCombinersThreadable(TextureCombinersHandle* handle, const Chromaton::TexEnvData* stages, const float (*colors)[4]);

    void SetTexture(int shaderType, int unit, int samplerUnit, TextureID texture, int dimension, float bias) override;
    void SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel, bool hasMipMap) override;
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16]) override;

    bool IsShaderActive(int shaderType) const override;
    void DestroySubProgram(GpuProgram* program) override;
    // Binds the pass's programs: a GLSL vertex program with its parameters and packed values,
    // or fixed function when there is none.
    void SetShaders(GpuProgram* const programs[kShaderTypeCount], GpuProgramParameters* const params[kShaderTypeCount],
                    const uint8_t* const paramsBuffer[kShaderTypeCount]) override;
    // Builds the fog variant of a GLSL program; returns the fog mode it will draw with.
    int PrepareProgramForFog(GpuProgram* program, int fogMode, GpuProgramParameters* paramsForMode, ShaderChannelBindings* bindings) override;
    int GetCurrentFogMode() const override { return m_Fog.mode; }

    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const ColorRGBAf& ambient) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;
    const GfxFogParams& GetFogParams() const { return m_Fog; }

    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;

    RenderSurfaceHandle CreateRenderColorSurface(TextureID textureID, int width, int height, int samples, int dimension, int format,
                                                 uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples, int dimension, int depthFormat,
                                                 uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& handle) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle, int mipLevel, int cubeFace) override;
    void ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;

    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* srcData, int srcSize, int width, int height, int format, int mipCount,
                         uint32_t uploadFlags, int skipMipLevels, int usageMode, int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y, int width, int height,
                                int format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size, int format, int mipCount,
                           uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height, int depth, int format, int mipCount,
                         uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    uint32_t GetOrCreateGLTexture(TextureID texture);

    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void FinishRendering() override;

    // ES 2.0 has no glBegin or glVertex, so these calls gather vertices in m_ImmVertices between
    // ImmediateBegin and ImmediateEnd. Normal, colour and texture coordinates are held in
    // m_ImmCurrent, so set them before the vertex they belong to.
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(int primitive) override;
    void ImmediateEnd() override;

    // The buffer is the caller's and needs four bytes per pixel: a 64 by 32 capture takes 8192
    // bytes.
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;

    void BeforeDrawCall(bool immediateMode) override;
    // True when the coming draw or clear is left out: it aims at the back buffer of a frame
    // no one sees (GfxDevice::BeginFrameDraws).
    bool SkipsBackBufferDraw() const { return m_BackBufferDrawsSkipped && m_Surfaces.IsActiveTargetBackBuffer(); }
    // Both conditions must hold. While back buffer draws are skipped, a draw into a render texture
    // still goes ahead, because its contents may be used later.
    bool SkipsDrawsToActiveTarget() const override { return SkipsBackBufferDraw(); }
    // Counts and logs a pixel read of the back buffer while it holds a frame that was not drawn.
    void NoteBackBufferRead();
    bool IsTexGenPositionBased(int unit) const override;
    bool IsTexGenNormalBased(int unit) const override;
    bool AnyTexGenPositionBased() const override;
    bool AnyTexGenNormalBased() const override;

    void ResetDeviceResources() override;
    int GetDefaultRTFormat() const override;
    int GetDefaultHDRRTFormat() const override;

    // Draw-preparation hooks used by the vertex buffers and immediate mode.
    void SetHasVertexColor(bool has, bool allOpaque = false)
    {
        m_State.vertexColorsActive = has;
        // Opaque is never set without active: (false, true) stores false for both. A caller that
        // leaves out the second argument gets "not opaque", which at worst keeps blending on.
        m_State.vertexColorsOpaque = has && allOpaque;
    }
    void SetDrawTopology(int topology) { m_State.topology = topology; }
    void UseGLProgram(uint32_t program);
    // Returns the cached name without looking at m_ProgramKnown, so it is only as good as the last
    // UseGLProgram.
    uint32_t GetCurrentGLProgram() const { return m_CurrentProgram; }
    void ApplyTextureStage(int unit, int samplerUnit, const Chromaton::TexEnvData& data);
    void DeleteFixedFunctionShaders();
    size_t GetFixedFunctionProgramCount() const { return m_FFPrograms.size(); }
    size_t GetFixedFunctionVertexShaderCount() const { return m_FFVertexShaders.size(); }
    size_t GetFixedFunctionFragmentShaderCount() const { return m_FFFragmentShaders.size(); }
    const FixedFunctionKey& GetLastFixedFunctionKey() const { return m_LastFFKey; }
    const DeviceStateGLES20& GetState() const { return m_State; }
    RenderSurfacesGLES20& GetRenderSurfaces() { return m_Surfaces; }
    GlslGpuProgramGLES20* GetBoundGLSLProgram() const { return m_BoundProgram; }

    // Whether every texel of every uploaded level of a 2D texture has alpha 1.
    bool IsTextureOpaque(TextureID texture) const;

    // Which vertex attribute arrays are enabled, shared with the vertex buffers.
    uint32_t& EnabledAttribArrays() { return m_EnabledAttribs; }
    // An array left enabled is still fetched by later draws whose program reads that attribute,
    // even if its buffer has gone.
    void DisableAllAttribArrays();

private:
    // Records whether every texel of a texture has alpha 1.
    void SetTextureOpaque(TextureID texture, bool opaque);
    // Whether the draw about to be made writes alpha 1 everywhere under a blend that then
    // leaves the source as it is, so blending is skipped for it.
    bool DrawReplacesUnderBlend() const;
    // Turns GL blending on or off, through the cached state.
    void SetBlending(bool on);
    // Whether a blend state blends at all (anything but source one, destination zero).
    static bool IsBlendOn(const GfxBlendState& key);

    // Uniform values belong to one GL program object, so matrices sent to one program do not reach
    // another. That is why the table of the program in use is passed in.
    void ApplyBuiltinMatrices(const BuiltinParameterTable& table);
    // The renderer's own properties, sent to the variant of the bound program that draws.
    void ApplyPendingProperties(int fogVariant);
    void UpdateFogBuiltins();

    DeviceStateGLES20 m_State;
    // Keys are compared byte by byte, so two descriptions share an object only when all their
    // bytes match. The objects sit behind unique_ptr, so their addresses stay put as the map
    // grows.
    std::map<std::vector<uint8_t>, std::unique_ptr<DeviceBlendState>> m_CachedBlendStates;
    std::map<std::vector<uint8_t>, std::unique_ptr<DeviceDepthState>> m_CachedDepthStates;
    std::map<std::vector<uint8_t>, std::unique_ptr<DeviceStencilState>> m_CachedStencilStates;
    std::map<std::vector<uint8_t>, std::unique_ptr<DeviceRasterState>> m_CachedRasterStates;
    // A texture wrongly listed here could lose blending it needs, while one wrongly left out only
    // costs some speed. An upload that brings in any alpha below 1 therefore has to end the
    // listing.
    std::unordered_set<TextureID> m_OpaqueTextures; // 2D textures whose every texel has alpha 1
    // These four point into the caches above and own nothing. Emptying a cache without resetting
    // its pointer would leave it dangling.
    const DeviceBlendState* m_CurrBlendState = nullptr;
    const DeviceDepthState* m_CurrDepthState = nullptr;
    const DeviceStencilState* m_CurrStencilState = nullptr;
    const DeviceRasterState* m_CurrRasterState = nullptr;
    // No real stencil reference is negative, so the first one set always differs from this.
    int m_StencilRef = -1;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    // Derived from m_World and m_View, so it is stale after either changes until it is recomputed.
    Matrix4x4f m_WorldView;
    // Starts nonzero, so the matrices count as changed before any setter has run.
    int m_MatrixDirty = 7;
    int m_Viewport[4] = {0, 0, 0, 0};
    int m_ScissorRect[4] = {0, 0, 0, 0};
    GfxFogParams m_Fog;
    uint32_t m_CurrentProgram = 0;
    // Program 0 is a legal argument to glUseProgram, so m_CurrentProgram alone cannot tell "none
    // bound" from "not known".
    bool m_ProgramKnown = false;
    uint32_t m_EnabledAttribs = 0;

    // GLSL binding.
    GlslGpuProgramGLES20* m_BoundProgram = nullptr;
    GpuProgramParameters* m_BoundParams = nullptr;
    // Bytes owned by the device, not a pointer to the buffer given to SetShaders, so they do not
    // depend on that buffer's lifetime.
    std::vector<uint8_t> m_BoundValues;

    // Fixed-function caches.
    std::map<FixedFunctionKey, uint32_t, FFVertexKeyLess> m_FFVertexShaders;
    // The three maps share a key type but order it differently. Keys that differ only in what
    // FFFragmentKeyLess ignores find the same fragment shader, so one shader can serve several
    // programs: 2 vertex and 3 fragment shaders can make up to 6.
    std::map<FixedFunctionKey, uint32_t, FFFragmentKeyLess> m_FFFragmentShaders;
    // Raw pointers: erasing an entry or clearing the map does not delete the program, so that must
    // be done explicitly first.
    std::map<FixedFunctionKey, FixedFunctionProgram*, FFProgramKeyLess> m_FFPrograms;
    FixedFunctionKey m_LastFFKey;

    // Immediate mode.
    struct ImmediateVertexData
    {
        float vertex[3];
        float normal[3];
        uint8_t color[4];
        float texCoords[8][3];
    };
    // 12 bytes of position, 12 of normal, 4 of colour and 8 * 12 of texture coordinates make 124,
    // with no padding. The colour starts at byte 24 and the coordinates at 28; attribute offsets
    // and stride must follow any change here.
    static_assert(sizeof(ImmediateVertexData) == 124, "immediate vertices are 124 bytes");
    std::vector<ImmediateVertexData> m_ImmVertices;
    ImmediateVertexData m_ImmCurrent;
    int m_ImmMode = kPrimitiveTriangles;
    // ES 2.0 cannot draw quads, so each becomes two triangles with six indices. A 16-bit index
    // reaches vertex 65535, which limits one indexed draw to 16384 quads.
    std::vector<uint16_t> m_ImmQuadIndices;
    // Zero means not created, as glGenBuffers never returns 0.
    uint32_t m_ImmQuadIndexBuffer = 0;

    DynamicGLES2VBO* m_DynamicVBO = nullptr;
    RenderSurfacesGLES20 m_Surfaces;
};

GfxDevice* CreateGfxDeviceGLES20();
void ResetGLDepthTestState();
