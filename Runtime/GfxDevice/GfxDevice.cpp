/*
 * Implements the device operations that need no graphics API, among them property blocks,
 * statistics, texture ids and two simple shapes, and holds the pointer to the published device.
 * Callers reach that device through GetGfxDevice, which works only after SetGfxDevice has stored
 * one and before ReleaseGfxDevice deletes it. The GraphicsHelper functions sit on top: they
 * replace property names with values from a property sheet and hand the results to the device's
 * virtual methods. The texture id counter and the map of GL names belong to the whole process, not
 * to one device.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/ShaderErrors.h"
#include "Runtime/Logging/LogAssert.h"

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{
GfxDevice* gGfxDevice = nullptr;
std::atomic<int> gTextureIdCounter{10};
GfxPresentCallback gPresentCallback = nullptr;
const char kNoRecording[] = "GfxDevice does not support recording";
} // namespace

int64_t GfxGetTicks()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Nanoseconds: 2 s and 5 ns give 2000000005. Widening to 64 bits before multiplying keeps the
    // product from overflowing where tv_sec is narrower. The clock is monotonic, so only
    // differences between two readings mean anything.
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double GfxGetTimeSeconds() { return double(GfxGetTicks()) * 1e-9; }

void MaterialPropertyBlock::AddVector(int name, const float* v, int columns)
{
    // The offset is taken before the values are pushed, so it marks the first of them. Four floats
    // are stored whatever `columns` is, but only `columns` are read from `v`: one column holding
    // 0.5 is stored as 0.5, 0, 0, 0.
    MaterialPropertyRecord r{name, kMaterialPropertyVector, uint8_t(columns), 0, 0, int32_t(values.size()), 4};
    properties.push_back(r);
    for (int i = 0; i < 4; ++i)
        values.push_back(i < columns ? v[i] : 0.0f);
}

void MaterialPropertyBlock::AddMatrix(int name, const float* m)
{
    MaterialPropertyRecord r{name, kMaterialPropertyMatrix, 4, 0, 0, int32_t(values.size()), 16};
    properties.push_back(r);
    for (int i = 0; i < 16; ++i)
        values.push_back(m[i]);
}

void MaterialPropertyBlock::AddTexture(int name, TextureID id, int dimension)
{
    MaterialPropertyRecord r{name, kMaterialPropertyTexture, 1, uint8_t(dimension), 0, int32_t(values.size()), 1};
    properties.push_back(r);
    float f;
    static_assert(sizeof(f) == sizeof(id), "texture ids travel bit for bit in a float");
    // Copies the bits rather than converting the number, since a float cannot hold every integer
    // above 16777216. Readers have to copy the bits back the same way.
    std::memcpy(&f, &id, sizeof(f));
    values.push_back(f);
}

const float* MaterialPropertyBlock::FindVector(int name, int columns) const
{
    // The Add methods never look for an existing name, so duplicates can occur; the first match
    // wins. The result points into `values`, and a later Add may move that array.
    for (const MaterialPropertyRecord& r : properties)
        if (r.nameIndex == name && r.kind == kMaterialPropertyVector && r.columns == columns)
            return values.data() + r.valueOffset;
    return nullptr;
}

void MaterialPropertyBlock::SetValueComponent(int name, float value, int columns, int component)
{
    // A component outside the vector is dropped without an error.
    if (component < 0 || component >= columns)
        return;
    for (const MaterialPropertyRecord& r : properties)
    {
        if (r.nameIndex != name)
            continue;
        if (r.kind != kMaterialPropertyVector || r.columns != columns)
        {
            ErrorString("The material property is different from already stored property.");
            return;
        }
        // With an entry at offset 8, setting component 2 writes values[10] and leaves its
        // neighbours alone.
        values[size_t(r.valueOffset) + size_t(component)] = value;
        return;
    }
    float v[4] = {0, 0, 0, 0};
    v[component] = value;
    AddVector(name, v, columns);
}

GfxDevice::TextureIdMap& GfxDevice::GetTextureIdMap()
{
    // Built on first use and shared by all devices, so registered names outlive the device that
    // was current when they were added.
    static TextureIdMap map;
    return map;
}

GfxDevice::GfxDevice() { OnCreate(); }

GfxDevice::~GfxDevice() { OnDelete(); }

void GfxDevice::OnCreate()
{
    m_InsideFrame = false;
    m_IsRecording = false;
    m_IsThreadable = false;
    m_ActiveRenderTexture = nullptr;
    m_PendingProperties.properties.clear();
    m_PendingProperties.values.clear();
    m_BackBufferColor = m_BackBufferDepth = nullptr;
    // An existing list is kept, so running OnCreate again does not lose the buffers linked into
    // it.
    if (!m_VBOList)
        m_VBOList = new ListHead();
    InitBuiltinShaderParamNames();
}

void GfxDevice::OnDelete()
{
    delete m_VBOList; // unlinks the buffers still listed
    // Cleared so that a later OnCreate makes a new list and a second OnDelete deletes only null.
    m_VBOList = nullptr;
}

// The base versions of these recording calls only report an error. GraphicsHelper::SetBlendState
// takes this route when IsRecording is true, so a device that records must override it.
void GfxDevice::RecordSetBlendState(const DeviceBlendState*, int, const Chromaton::PropertySheet*) { ErrorString(kNoRecording); }
void GfxDevice::RecordSetMaterial() { ErrorString(kNoRecording); }
void GfxDevice::RecordSetColor() { ErrorString(kNoRecording); }
void GfxDevice::RecordEnableFog() { ErrorString(kNoRecording); }

void GfxDevice::SetShadersMainThread()
{
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType)
{
    SetWorldMatrix(matrix);
    // The low two bits are the normalization mode and bit 2 is the backface flag: transformType 5
    // gives mode 1 with backface true.
    SetNormalizationBackface(transformType & 3, ((transformType >> 2) & 1) != 0);
}

void GfxDevice::SetInverseScale(float invScale)
{
    m_BuiltinParamValues.instanceScale[0] = 0;
    m_BuiltinParamValues.instanceScale[1] = 0;
    m_BuiltinParamValues.instanceScale[2] = 0;
    m_BuiltinParamValues.instanceScale[3] = invScale;
}

void GfxDevice::SetMaterialProperties(const MaterialPropertyBlock& block)
{
    // Replaces the pending block instead of merging into it. Both arrays are copied together
    // because the records find their values by offset.
    m_PendingProperties.properties = block.properties;
    m_PendingProperties.values = block.values;
}

GpuProgram* GfxDevice::CreateGpuProgram(const char* source, CreateGpuProgramOutput& output)
{
    return CreateGpuProgramFromSource(source, output);
}

void GfxDevice::AddBatchingStats(int batchedTris, int batchedVerts, int batchedCalls)
{
    GfxDeviceStats::Counters& c = m_Stats.counters;
    // One call stands for one batch, however many draw calls were merged into it.
    c.batches += 1;
    c.batchedDrawCalls += batchedCalls;
    c.batchedTriangles += batchedTris;
    c.batchedVertices += batchedVerts;
}

void GfxDevice::SetRenderTargetsWithFlags(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle, int mipLevel,
                                          int cubeFace, uint32_t)
{
    SetRenderTargets(count, colorHandles, depthHandle, mipLevel, cubeFace);
}

bool GfxDevice::IsRenderTargetSizeSupported(int width, int height) const
{
    // Only the upper limit is tested; zero or negative sizes pass.
    return width <= gGraphicsCaps.maxRenderTextureSize && height <= gGraphicsCaps.maxRenderTextureSize;
}

// fetch_add returns the value before the addition, hence the + 1: starting from 10, the first id
// is 11. The atomic step keeps ids distinct even if two threads ask at once.
TextureID GfxDevice::CreateTextureID() { return gTextureIdCounter.fetch_add(1, std::memory_order_seq_cst) + 1; }

// Registering an id again overwrites its earlier GL name.
void GfxDevice::RegisterNativeTexture(TextureID texture, uint32_t glName) { GetTextureIdMap()[texture] = glName; }

intptr_t GfxDevice::LookupTextureName(TextureID texture) const
{
    const TextureIdMap& map = GetTextureIdMap();
    auto it = map.find(texture);
    // An unregistered id gives 0, GL's name for no texture, and the lookup adds no entry.
    return it == map.end() ? 0 : intptr_t(it->second);
}

void GfxDevice::ResetFrameStats() { m_Stats.ResetCounters(); }

void GfxDevice::BeginFrameStats()
{
    m_Stats.frameStart = GfxGetTimeSeconds();
    m_Stats.insideFrameStats = true;
}

void GfxDevice::EndFrameStats()
{
    m_Stats.insideFrameStats = false;
    // Adds to the running total: a frame from 10.000 to 10.016 adds 0.016. ResetFrameStats clears
    // the counters but not this time.
    m_Stats.frameTime += GfxGetTimeSeconds() - m_Stats.frameStart;
}

void GfxDevice::SaveStats()
{
    // There is a single save slot, so a second save overwrites the first. Screen parameters and
    // the frame start are not saved, and RestoreStats leaves them as they are.
    m_SavedStats.counters = m_Stats.counters;
    m_SavedStats.frameTime = m_Stats.frameTime;
}

void GfxDevice::RestoreStats()
{
    m_Stats.counters = m_SavedStats.counters;
    m_Stats.frameTime = m_SavedStats.frameTime;
}

void GfxDevice::ImmediateShape(float x, float y, float z, float scale, int shape)
{
    if (shape == 0)
    {
        // Six quads of a cube of half size `scale`.
        static const float kCorners[6][4][3] = {
            {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},     {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},
            {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}},     {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
            {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},     {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}};
        ImmediateBegin(kPrimitiveQuads);
        ImmediateNormal(0, 0, 0);
        for (const auto& face : kCorners)
            for (const auto& c : face)
                ImmediateVertex(x + c[0] * scale, y + c[1] * scale, z + c[2] * scale);
        ImmediateEnd();
        return;
    }
    if (shape == 1)
    {
        // Regular dodecahedron: 20 vertices (±1,±1,±1), (0,±1/φ,±φ) and its permutations,
        // circumradius √3 before scaling; the inscribed radius of that solid is
        // √3 / 1.258408, so scaling by scale × 1.258408 / √3 gives an inscribed sphere of `scale`.
        const float phi = 1.6180340f, ip = 1.0f / phi;
        const float v[20][3] = {{1, 1, 1},   {1, 1, -1},  {1, -1, 1},  {1, -1, -1},  {-1, 1, 1},  {-1, 1, -1},  {-1, -1, 1},
                                {-1, -1, -1}, {0, ip, phi}, {0, ip, -phi}, {0, -ip, phi}, {0, -ip, -phi}, {ip, phi, 0}, {ip, -phi, 0},
                                {-ip, phi, 0}, {-ip, -phi, 0}, {phi, 0, ip}, {phi, 0, -ip}, {-phi, 0, ip}, {-phi, 0, -ip}};
        static const int kFaces[12][5] = {{0, 8, 10, 2, 16},  {0, 16, 17, 1, 12}, {0, 12, 14, 4, 8},  {1, 17, 3, 11, 9},
                                          {1, 9, 5, 14, 12},  {2, 10, 6, 15, 13}, {2, 13, 3, 17, 16}, {3, 13, 15, 7, 11},
                                          {4, 14, 5, 19, 18}, {4, 18, 6, 10, 8},  {5, 9, 11, 7, 19},  {6, 18, 19, 7, 15}};
        // For a scale of 1 this is about 0.7265: corners end up about 1.258 from the centre and
        // the middles of the faces at 1.
        const float s = scale * 1.258408f / std::sqrt(3.0f);
        ImmediateBegin(kPrimitiveTriangles);
        ImmediateNormal(0, 0, 0);
        for (const auto& f : kFaces)
            for (int t = 1; t <= 3; ++t)
            {
                // Splits each pentagon into a fan from its first corner: (0,1,2), (0,2,3),
                // (0,3,4). Twelve faces give 36 triangles, or 108 vertices.
                const int idx[3] = {f[0], f[t], f[t + 1]};
                for (int k : idx)
                    ImmediateVertex(x + v[k][0] * s, y + v[k][1] * s, z + v[k][2] * s);
            }
        ImmediateEnd();
        return;
    }
    ErrorString("Unknown ImmediateShape");
}

GfxDeviceStats::GfxDeviceStats()
{
    ResetCounters();
    screenWidth = screenHeight = 64;
    frontBytes = backBytes = depthBytes = 4;
    samples = 0;
    // Agrees with the formula in SetScreenParams for the defaults above: 64 * 64 * (4 + 1 * (4 +
    // 4)) = 49152.
    screenBytes = 49152;
    reservedScreen[0] = reservedScreen[1] = 0;
    frameStart = 0;
    frameTime = 0;
    insideFrameStats = false;
}

void GfxDeviceStats::ResetCounters() { std::memset(&counters, 0, sizeof(counters)); }

void GfxDeviceStats::SetScreenParams(int width, int height, int back, int front, int depth, int sampleCount)
{
    screenWidth = width;
    screenHeight = height;
    // A negative argument keeps the earlier value, while 0 is stored as a real one.
    if (back >= 0)
        backBytes = back;
    if (front >= 0)
        frontBytes = front;
    if (depth >= 0)
        depthBytes = depth;
    if (sampleCount >= 0)
        samples = sampleCount;
    // Back and depth are counted once per sample, front once. At 1920 x 1080 with 4 bytes each and
    // 4 samples that is 2073600 * (4 + 4 * 8) = 74649600; 0 and 1 samples count alike.
    screenBytes = width * height * (frontBytes + (samples > 1 ? samples : 1) * (backBytes + depthBytes));
}

namespace
{
// A caller that reaches the device before start-up made it (or after it was released) has
// no device to draw with: it stops here with a message, never through a null reference.
GfxDevice& PublishedDevice(const char* caller)
{
    if (!gGfxDevice)
    {
        std::fprintf(stderr, "%s: no graphics device exists (InitializeGfxDevice has not run); test IsGfxDeviceCreated first\n", caller);
        std::fflush(stderr);
        std::abort();
    }
    return *gGfxDevice;
}
} // namespace

// All three accessors return the same device; they differ only in the name printed when there is
// none.
GfxDevice& GetGfxDevice() { return PublishedDevice("GetGfxDevice"); }
GfxDevice& GetRealGfxDevice() { return PublishedDevice("GetRealGfxDevice"); }
GfxDevice& GetGfxDeviceClient() { return PublishedDevice("GetGfxDeviceClient"); }
bool IsGfxDeviceCreated() { return gGfxDevice != nullptr; }
// Only stores the pointer, so a device published earlier has to be released first. The new one
// must come from `new`, because ReleaseGfxDevice deletes it.
void SetGfxDevice(GfxDevice* device) { gGfxDevice = device; }

void SetGfxDevicePresentCallback(GfxPresentCallback callback) { gPresentCallback = callback; }
GfxPresentCallback GetGfxDevicePresentCallback() { return gPresentCallback; }

void ReleaseGfxDevice()
{
    // The pointer is cleared after the delete, so code that runs during destruction can still
    // reach the device through GetGfxDevice. Without a device this does nothing.
    delete gGfxDevice;
    gGfxDevice = nullptr;
}

namespace GraphicsHelper
{
void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) { GetGfxDevice().Clear(clearFlags, color, depth, stencil); }

void SetBlendState(const DeviceBlendState* state, float alphaRefValue, int alphaRefName, const Chromaton::PropertySheet* props)
{
    GfxDevice& device = GetGfxDevice();
    // A recording device is given the property name and the sheet, so no value is looked up here.
    if (device.IsRecording())
    {
        device.RecordSetBlendState(state, alphaRefName, props);
        return;
    }
    float alphaRef = alphaRefValue;
    if (alphaRefName != -1)
    {
        int source = 0;
        // The result is dereferenced at once, so a name other than -1 must be one the lookup can
        // answer with a valid pointer.
        alphaRef = *Chromaton::LookupFloatProperty(props, alphaRefName, &source);
    }
    device.SetBlendState(state, alphaRef);
}

void SetColor(const ColorRGBAf& color, const int colorNames[4], const Chromaton::PropertySheet* props)
{
    ColorRGBAf c = color;
    // `colorNames` may be null, which keeps all four literals. Names of {-1, -1, -1, 7} keep red,
    // green and blue and take alpha from property 7.
    for (int i = 0; i < 4; ++i)
        if (colorNames && colorNames[i] != -1)
        {
            int source = 0;
            c[i] = *Chromaton::LookupFloatProperty(props, colorNames[i], &source);
        }
    GetGfxDevice().SetColor(c);
}

ColorRGBAf ColorProperty::Resolve(const Chromaton::PropertySheet* props) const
{
    int source = 0;
    // The vector property takes precedence: when it is named, neither the literal colour nor the
    // component names are looked at.
    if (vectorName != -1)
    {
        const float* v = Chromaton::LookupVectorProperty(props, vectorName, &source);
        return ColorRGBAf(v[0], v[1], v[2], v[3]);
    }
    ColorRGBAf c = value;
    for (int i = 0; i < 4; ++i)
        if (names[i] != -1)
            c[i] = *Chromaton::LookupFloatProperty(props, names[i], &source);
    return c;
}

void SetMaterial(const ColorProperty& ambient, const ColorProperty& diffuse, const ColorProperty& specular, const ColorProperty& emissive,
                 float shininessValue, int shininessName, const Chromaton::PropertySheet* props)
{
    float shininess = shininessValue;
    if (shininessName != -1)
    {
        int source = 0;
        shininess = *Chromaton::LookupFloatProperty(props, shininessName, &source);
    }
    GetGfxDevice().SetMaterial(ambient.Resolve(props), diffuse.Resolve(props), specular.Resolve(props), emissive.Resolve(props), shininess);
}

void EnableFog(int mode, float start, float end, float density, const ColorRGBAf& color, const Chromaton::PropertySheet*)
{
    // The values are used as given; the property sheet parameter is unnamed and plays no part.
    GfxFogParams fog;
    fog.mode = mode;
    fog.color = color;
    fog.start = start;
    fog.end = end;
    fog.density = density;
    GetGfxDevice().EnableFog(fog);
}
} // namespace GraphicsHelper
