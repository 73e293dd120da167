// Turns the live particles of one renderer's hierarchy into vertices: gathers the children's
// particles, sorts, clamps sizes to the camera, writes four view-space vertices per particle for
// the billboard modes (or a transformed copy of a mesh per particle) and draws them from the
// device's dynamic buffer. All scratch memory belongs to the one draw.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Added to a particle's seed to draw its mesh. The draw depends on nothing else, so the counting
// pass and the writing pass of DrawMeshParticles pick the same mesh for a particle, as does the
// next frame.
constexpr uint32_t kMeshChoiceStream = 0xBC524E5Fu;
// A 16-bit index reaches vertices 0 to 65535, so a batch may hold 65536 of them and no more.
constexpr int kMaxMeshBatchVertices = 65536;
// A soft limit: it is tested before a particle is added, so the last mesh of a batch may carry the
// index count past it.
constexpr int kMaxMeshBatchIndices = 32000;
constexpr float kHalfPi = 1.5707964f;

// Scratch memory of one draw, freed when the draw ends.
template <typename T>
struct Scratch
{
    // Null for a count of 0. Callers use that as a signal: no heap block in SortParticles, no
    // texture sheet in RenderValues.
    T* data = nullptr;
    // The memory is raw: no element is constructed or destroyed, so T has to be plain data and has
    // to be written before it is read.
    explicit Scratch(size_t count, size_t alignment = 16)
    {
        if (count)
            data = static_cast<T*>(QUARN_MALLOC_ALIGNED(kMemTempAlloc, count * sizeof(T), alignment));
    }
    ~Scratch()
    {
        if (data)
            QUARN_FREE(kMemTempAlloc, data);
    }
    // A copy would free the same block a second time.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

// A sort key: the value truncated toward zero and held inside the 32-bit range (NaN sorts as
// 0); 40000 x a depth or an age in seconds overflows for large scenes or long lives.
int32_t SaturatedKey(float value)
{
    // Only NaN differs from itself. It has to go first, as it would fail both range tests below
    // and reach the cast, which is undefined for it.
    if (!(value == value))
        return 0;
    // 2147483520 is the largest float below 2^31. Converting a float outside the range of int32_t
    // is undefined, so larger values stop here, and likewise at the lower end.
    if (value >= 2147483520.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(value);
}

struct SortPair
{
    // The particle's position before the sort. SortParticles reads it again when it moves the
    // particles, so the pairs must stay unchanged until then.
    uint32_t index;
    int32_t key;
};

// The render values of the drawn particles, parallel to them.
struct RenderValues
{
    // Borrowed pointers: the arrays belong to the Scratch blocks of DrawParticles and hold one
    // entry per drawn particle.
    ColorRGBA32* colors = nullptr;
    float* sizes = nullptr;
    float* sheet = nullptr; // only with a texture sheet
};

// Sorts `particles` in place by the key of `sortMode` (the render values follow when given).
void SortParticles(ParticleSystemParticles& particles, int sortMode, const Matrix4x4f& keyMatrix, RenderValues* values)
{
    const size_t count = particles.array_size();
    if (count < 2)
        return;
    const size_t bytes = count * sizeof(SortPair);
    // Room for 249 pairs of 8 bytes (1992 bytes), so small systems sort without an allocation; 250
    // particles need 2000 bytes and take the heap block.
    SortPair onStack[1999 / sizeof(SortPair)];
    Scratch<SortPair> heap(bytes > sizeof(onStack) ? count : 0);
    SortPair* pairs = heap.data ? heap.data : onStack;
    for (size_t i = 0; i < count; ++i)
    {
        float key;
        // View-space z is negative in front of the camera, so ascending keys put the farthest
        // particle first: depths of 10 and 2.5 give -400000 and -100000. MultiplyVector3 leaves
        // out the translation, which would shift all the keys alike and not change their order.
        // The factor keeps differences of 1/40000 through the truncation.
        if (sortMode == kParticleSortByDistance)
            key = 40000.0f * keyMatrix.MultiplyVector3(particles.position[i]).z;
        else
        {
            // The remaining lifetime counts down, so this difference is the age. Ages of 0.5 and 2
            // give 20000 and 80000 with the youngest first; the other modes negate them, which
            // puts the oldest first.
            const float age = particles.startLifetime[i] - particles.lifetime[i];
            key = (sortMode == kParticleSortYoungestFirst ? 40000.0f : -40000.0f) * age;
        }
        pairs[i] = SortPair{uint32_t(i), SaturatedKey(key)};
    }
    std::sort(pairs, pairs + count, [](const SortPair& a, const SortPair& b) { return a.key < b.key; });
    // Position i takes the particle that was at pairs[i].index: follow the cycles with swaps.
    for (size_t i = 0; i < count; ++i)
    {
        // Places below i are settled, and what stood there was swapped away, so the chain of
        // indices is followed to where that particle is now. With A B C and the indices 2, 0, 1: i
        // = 0 swaps places 0 and 2 (C B A); i = 1 reads 0, follows it to 2 and swaps (C A B); i =
        // 2 follows 1 and 0 back to 2 and is done.
        size_t j = pairs[i].index;
        while (j < i)
            j = pairs[j].index;
        if (j == i)
            continue;
        particles.element_swap(i, j);
        // The values are parallel to the particles, so when they already exist they have to make
        // the same swaps, or colours and sizes would end up on other particles.
        if (values)
        {
            std::swap(values->colors[i], values->colors[j]);
            std::swap(values->sizes[i], values->sizes[j]);
            if (values->sheet)
                std::swap(values->sheet[i], values->sheet[j]);
        }
    }
}

// Per-draw constants of the billboard writers.
struct BillboardSetup
{
    Matrix4x4f toView;      // V x S
    Matrix4x4f viewToWorld; // the inverse of V's rotation, for normals
    bool orthographic = false;
    // Negative in perspective, because z is negative in front of the camera; the product is then a
    // positive size.
    float sizeLimitPerDepth = 0.0f; // perspective: z x this; orthographic: the limit itself
    int renderMode = 0;
    int tilesX = 1, tilesY = 1;
    // 64 bits wide, as the product of two int tile counts can exceed 32 bits.
    int64_t frames = 1;
    Vector3f spanX, spanY; // the flat modes' axes, in view space
    Vector3f faceNormal{0, 0, 1};
    // The weights of the face normal and of the corner directions in CornerNormals; the defaults
    // give the face normal alone.
    float sinTheta = 1.0f, cosTheta = 0.0f;
    bool flatNormals = true;  // theta a right angle: every normal is the face normal
    Vector3f worldFaceNormal; // the face normal in world space
    Vector3f cameraVelocity; // view space, scaled by the renderer
    float velocityScale = 0.0f, lengthScale = 0.0f;
};

// The texture rectangle of one tile, with row 0 at the top, where v is 1. On a sheet of 4 x 2,
// frame 5 is row 1, column 1: u from 0.25 to 0.5, v from 0.5 to 0. The frame after the last one,
// 8, gives u from 0 to 0.25 and v from 0 to -0.5, which is tile 0 moved by one whole texture; a
// repeating texture shows tile 0 there.
void SheetCoordinates(const BillboardSetup& s, int64_t frame, float& u0, float& u1, float& v0, float& v1)
{
    const int64_t row = frame / s.tilesX;
    const int64_t column = frame % s.tilesX;
    u0 = float(column) / float(s.tilesX);
    u1 = float(column + 1) / float(s.tilesX);
    v0 = 1.0f - float(row) / float(s.tilesY);
    v1 = 1.0f - float(row + 1) / float(s.tilesY);
}

// The tangent channel carries no tangent here: it holds the next frame's texture coordinates and
// the blend weight towards that frame. That is why DrawParticles asks for the tangent channel in
// its billboard chunks.
void WriteVertex(ParticleVertex& v, const Vector3f& position, const Vector3f& normal, ColorRGBA32 color, float u, float vv, float nu, float nv,
                 float blend)
{
    v.position = position;
    v.normal = normal;
    v.color = color;
    v.u = u;
    v.v = vv;
    v.tangent[0] = nu;
    v.tangent[1] = nv;
    v.tangent[2] = blend;
    v.tangent[3] = 0.0f;
}

// The four normals of a quad: sin(theta) x the face normal plus cos(theta) x k x each
// corner's direction, in world space. Facing the camera (theta a right angle) all four are the
// face normal.
struct QuadNormals
{
    Vector3f corner[4];
};

template <bool Flat>
inline void CornerNormals(const BillboardSetup& s, const Vector3f directions[4], float k, QuadNormals& out)
{
    // This case must not read `directions`: the camera-facing mode leaves them unfilled when Flat
    // is set.
    if (Flat)
    {
        for (int q = 0; q < 4; ++q)
            out.corner[q] = s.worldFaceNormal;
        return;
    }
    // k brings the directions to unit length, so that sine and cosine weigh two unit vectors. The
    // sum is built in view space and then turned into world space.
    for (int q = 0; q < 4; ++q)
        out.corner[q] = s.viewToWorld.MultiplyVector3(s.faceNormal * s.sinTheta + directions[q] * (s.cosTheta * k));
}

// Mode: the render mode with vertical as horizontal. Sheet: a texture sheet is drawn. Flat:
// every normal is the face normal. The constant arguments leave each case its own loop.
template <int Mode, bool Sheet, bool Flat>
void WriteBillboardsOf(const BillboardSetup& setup, const ParticleSystemParticles& particles, const RenderValues& values, size_t from,
                       size_t to, ParticleVertex* out)
{
    // Local copies: the vertex stores cannot change them, so they stay in registers.
    const BillboardSetup s = setup;
    const RenderValues drawn = values;
    const bool sheet = Sheet;
    // Rotations often repeat from particle to particle (a constant start rotation and no
    // rotation module): their sine and cosine are reused.
    float lastRotation = 0.0f, lastCos = 1.0f, lastSin = 0.0f;
    // `out` points at the quad of particle `from`, not of particle 0, so a chunk's memory starts
    // with its own first particle.
    for (size_t i = from; i < to; ++i, out += 4)
    {
        const Vector3f p = s.toView.MultiplyPoint3(particles.position[i]);
        // In perspective the view widens with depth, so the largest allowed size grows with it; an
        // orthographic view is equally wide at all depths and has one limit.
        const float limit = s.orthographic ? s.sizeLimitPerDepth : p.z * s.sizeLimitPerDepth;
        const float size = std::min(drawn.sizes[i], limit);
        const float h = size * 0.5f;
        const ColorRGBA32 color = drawn.colors[i];

        // Texture coordinates of the frame and of the next one.
        float u0 = 0, u1 = 1, v0 = 1, v1 = 0, nu0 = 0, nu1 = 1, nv0 = 1, nv1 = 0, blend = 0;
        if (sheet)
        {
            // The sheet value is a fraction of the whole animation. With 8 frames, 0.3 gives f =
            // 2.4: frame 2, blended by 0.4 towards frame 3. A value of 1 gives f = 8, which is
            // held at frame 7 with a blend of 1. Without sheet values the first tile is shown.
            const float f = (drawn.sheet ? drawn.sheet[i] : 0.0f) * float(s.frames);
            int64_t frame = 0;
            // The range is tested on the float because casting one that int64_t cannot hold is
            // undefined. NaN fails both tests and leaves frame 0, and the test of f against itself
            // below gives it a blend of 0.
            if (f >= 0.0f && f < float(s.frames))
                frame = int64_t(f);
            else if (f >= float(s.frames))
                frame = s.frames - 1;
            blend = f == f ? f - float(frame) : 0.0f;
            SheetCoordinates(s, frame, u0, u1, v0, v1);
            SheetCoordinates(s, frame + 1, nu0, nu1, nv0, nv1);
        }

        Vector3f corners[4], directions[4];
        float k = 1.0f;
        if (Mode == kParticleRenderStretched)
        {
            // The motion as the camera sees it: the particle's velocity is turned into view space
            // first, since cameraVelocity is already there.
            Vector3f v = s.toView.MultiplyVector3(particles.velocity[i] + particles.animatedVelocity[i]) - s.cameraVelocity;
            Vector3f tail = p, side(1, 0, 0);
            const float speedSquared = SqrMagnitude(v);
            // Below a speed of about 0.003 there is no usable direction. The tail then stays at p,
            // the corners coincide in pairs and the quad has no area.
            if (speedSquared > 1e-5f)
            {
                const float speed = std::sqrt(speedSquared);
                // Dividing by the speed makes the second term independent of it: the tail is speed
                // x velocityScale + lengthScale x size long. A speed of 4, scales of 0.5 and 2 and
                // a size of 1 give 4 x (0.5 + 2 / 4) = 4. The length uses the particle's own size;
                // only the width h is clamped to the camera.
                tail = p - v * (s.velocityScale + s.lengthScale * drawn.sizes[i] / speed);
                // The eye is the origin of view space, so this product is perpendicular to the
                // plane through the eye and both ends of the streak. Its x and y part widens the
                // quad across the streak as seen on screen. For motion straight along the line of
                // sight it is zero, and so is `side`, which avoids a division by zero.
                const Vector3f c = Cross(tail, p);
                const float length = std::sqrt(c.x * c.x + c.y * c.y);
                side = length > 0.0f ? Vector3f(c.x / length, c.y / length, 0.0f) : Vector3f::zero;
            }
            corners[0] = p + side * h;
            corners[1] = tail + side * h;
            corners[2] = tail - side * h;
            corners[3] = p - side * h;
            directions[0] = directions[1] = side;
            directions[2] = directions[3] = -side;
        }
        else if (Mode == kParticleRenderHorizontal)
        {
            // The added 45 degrees point A and B at the corners instead of the edges, so an
            // unrotated quad lies along the spans. h is the distance from the centre to a corner:
            // with unit spans a size of 2 puts the corners 1 away and makes the edges 1.414 long.
            const float a = particles.rotation[i] + 0.7853982f;
            const float ca = std::cos(a), sa = std::sin(a);
            const Vector3f A = s.spanX * ca + s.spanY * sa;
            const Vector3f B = s.spanY * ca - s.spanX * sa;
            corners[0] = p + A * h;
            corners[1] = p + B * h;
            corners[2] = p - A * h;
            corners[3] = p - B * h;
            directions[0] = A;
            directions[1] = B;
            directions[2] = -A;
            directions[3] = -B;
        }
        else
        {
            const float r = particles.rotation[i];
            // The starting values are the cosine and sine of 0, so unrotated particles compute
            // neither.
            if (r != lastRotation)
            {
                lastRotation = r;
                lastCos = std::cos(r);
                lastSin = std::sin(r);
            }
            // Corner offsets ((n - c) h, (n + c) h), ((n + c) h, (c - n) h), and their
            // negatives, written out: a small array of them here would be stored and read back
            // through memory.
            const float c = lastCos, n = lastSin;
            // At rotation 0 the offsets are a = -h and b = h, which gives the corners top left,
            // top right, bottom right, bottom left, in the order of the texture coordinates
            // written below. h is half an edge here. A positive angle turns the quad clockwise on
            // screen: at 90 degrees the first corner is at the top right.
            const float a = (n - c) * h, b = (n + c) * h;
            corners[0] = Vector3f(p.x + a, p.y + b, p.z);
            corners[1] = Vector3f(p.x + b, p.y - a, p.z);
            corners[2] = Vector3f(p.x - a, p.y - b, p.z);
            corners[3] = Vector3f(p.x - b, p.y + a, p.z);
            if (!Flat)
            {
                directions[0] = Vector3f(n - c, n + c, 0.0f);
                directions[1] = Vector3f(n + c, c - n, 0.0f);
                directions[2] = -directions[0];
                directions[3] = -directions[1];
            }
            // 1 / sqrt(2): the directions above, (n - c, n + c) and its turned forms, have length
            // sqrt(2), unlike the unit ones of the other modes.
            k = 0.70710677f;
        }
        QuadNormals normals;
        CornerNormals<Flat>(s, directions, k, normals);
        // Written out corner by corner: a loop over small arrays of the coordinates would store
        // them and read them back through memory.
        WriteVertex(out[0], corners[0], normals.corner[0], color, u0, v0, nu0, nv0, blend);
        WriteVertex(out[1], corners[1], normals.corner[1], color, u1, v0, nu1, nv0, blend);
        WriteVertex(out[2], corners[2], normals.corner[2], color, u1, v1, nu1, nv1, blend);
        WriteVertex(out[3], corners[3], normals.corner[3], color, u0, v1, nu0, nv1, blend);
    }
}

// This function and the next turn run-time settings into template arguments once per call, so the
// loop over the particles does not test them again.
template <int Mode, bool Sheet>
void WriteBillboardsWithSheet(const BillboardSetup& s, const ParticleSystemParticles& particles, const RenderValues& values, size_t from,
                              size_t to, ParticleVertex* out)
{
    if (s.flatNormals)
        WriteBillboardsOf<Mode, Sheet, true>(s, particles, values, from, to, out);
    else
        WriteBillboardsOf<Mode, Sheet, false>(s, particles, values, from, to, out);
}

template <int Mode>
void WriteBillboardsOfMode(const BillboardSetup& s, const ParticleSystemParticles& particles, const RenderValues& values, size_t from,
                           size_t to, ParticleVertex* out)
{
    // A sheet of several tiles needs the tile coordinates even when no sheet values were computed;
    // otherwise a particle would show the whole texture instead of the first tile.
    if (s.frames > 1 || values.sheet)
        WriteBillboardsWithSheet<Mode, true>(s, particles, values, from, to, out);
    else
        WriteBillboardsWithSheet<Mode, false>(s, particles, values, from, to, out);
}

// The quads of particles [from, to) into `out`, four vertices each.
void WriteBillboards(const BillboardSetup& s, const ParticleSystemParticles& particles, const RenderValues& values, size_t from, size_t to,
                     ParticleVertex* out)
{
    if (s.renderMode == kParticleRenderStretched)
        WriteBillboardsOfMode<kParticleRenderStretched>(s, particles, values, from, to, out);
    else if (s.renderMode == kParticleRenderHorizontal || s.renderMode == kParticleRenderVertical)
        WriteBillboardsOfMode<kParticleRenderHorizontal>(s, particles, values, from, to, out);
    else
        WriteBillboardsOfMode<kParticleRenderBillboard>(s, particles, values, from, to, out);
}

// Copies every system's particles of the hierarchy into `gathered`, in world space, with their
// render values.
void CombineParticleBuffersInHierarchy(dynamic_array<ParticleSystem*>& systems, ParticleSystemParticles& gathered, const RenderValues& values,
                                       bool meshMode)
{
    // The start of the current system's range. `gathered` and the value arrays must already have
    // room for the particles of all the systems together.
    size_t offset = 0;
    for (ParticleSystem* system : systems)
    {
        const ParticleSystemParticles& source = system->GetParticles();
        const size_t n = source.array_size();
        if (n == 0)
            continue;
        gathered.array_merge_preallocated(source, offset, meshMode, false);
        // Such a system simulates in the space of its transform; the others are in world space
        // already. Only the range just copied is converted, as the ranges before it are done.
        // Positions take the translation, velocities and axes only the rotation.
        if (system->GetInitialState().moveWithTransform)
        {
            Matrix4x4f toWorld;
            if (Quarn::GameObject* go = system->GetGameObjectPtr())
                if (Transform* transform = go->QueryTransform())
                    transform->GetLocalToWorldMatrixNoScale(toWorld);
            for (size_t i = offset; i < offset + n; ++i)
            {
                gathered.position[i] = toWorld.MultiplyPoint3(gathered.position[i]);
                gathered.velocity[i] = toWorld.MultiplyVector3(gathered.velocity[i]);
                gathered.animatedVelocity[i] = toWorld.MultiplyVector3(gathered.animatedVelocity[i]);
                if (meshMode && gathered.usesAxisOfRotation)
                    gathered.axisOfRotation[i] = toWorld.MultiplyVector3(gathered.axisOfRotation[i]);
            }
        }
        // Run per system and before any sort: colours, sizes and frames come from the modules of
        // the system that owns the particles, and after sorting its range is no longer contiguous.
        system->UpdateModulesNonIncremental(gathered, values.colors, values.sizes, values.sheet, offset, offset + n);
        offset += n;
    }
}

// The mesh particles of the renderer's cached meshes, in batches that 16-bit indices can
// address.
void DrawMeshParticles(ParticleSystemRenderer& renderer, const ParticleSystemParticles& particles, const RenderValues& values,
                       const ShaderChannelBindings& channels, const Matrix4x4f& view, const Matrix4x4f& simulationToWorld)
{
    // Pointers and cursors into the mesh and the renderer's index cache, read once per mesh
    // instead of once per particle. Nothing here is owned.
    struct MeshSource
    {
        const Mesh* mesh = nullptr;
        int vertexCount = 0;
        StrideIterator<Vector3f> positions, normals;
        StrideIterator<Vector4f> tangents;
        StrideIterator<Vector2f> uvs;
        StrideIterator<ColorRGBA32> colors;
        const dynamic_array<uint16_t>* indices = nullptr;
    };
    MeshSource sources[ParticleSystemRenderer::kMaxMeshes];
    int meshCount = 0;
    for (int slot = 0; slot < ParticleSystemRenderer::kMaxMeshes; ++slot)
    {
        const Mesh* mesh = renderer.GetCachedMesh(slot);
        // The first empty slot ends the list, so a mesh behind a gap is not used.
        if (!mesh)
            break;
        MeshSource& m = sources[meshCount++];
        const VertexData& data = mesh->GetVertexData();
        m.mesh = mesh;
        m.vertexCount = int(mesh->GetVertexCount());
        m.positions = data.GetPositionCursor();
        m.normals = data.GetNormalCursor();
        m.tangents = data.GetTangentCursor();
        m.uvs = data.GetUvCursor(0);
        m.colors = data.GetColorCursor();
        m.indices = &renderer.GetCachedMeshIndices(slot);
    }
    if (meshCount == 0)
        return;

    // A shader that reads tangents gets normals too, even if it did not ask for them.
    const uint32_t needs = channels.sourceMask;
    uint32_t normalTangentMask = 0;
    if (needs & (1u << kShaderChannelTangent))
        normalTangentMask = (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent);
    else if (needs & (1u << kShaderChannelNormal))
        normalTangentMask = 1u << kShaderChannelNormal;
    if (normalTangentMask != 0 && normalTangentMask != (1u << kShaderChannelNormal) &&
        normalTangentMask != ((1u << kShaderChannelNormal) | (1u << kShaderChannelTangent)))
    {
        ErrorString("Invalid normalTangentMask");
        return;
    }
    const bool withNormals = normalTangentMask != 0;
    const bool withTangents = (normalTangentMask & (1u << kShaderChannelTangent)) != 0;
    // The writing loop below fills this layout by hand: position, normal, colour, texture
    // coordinates, tangent, 24 bytes at the least and 52 with everything. A change to the mask has
    // to be matched there.
    const uint32_t mask = (1u << kShaderChannelVertex) | normalTangentMask | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    const size_t stride = 12 + (withNormals ? 12 : 0) + 4 + 8 + (withTangents ? 16 : 0);

    // The random value can be exactly 1, hence the clamp: with 3 meshes 0.5 picks mesh 1, and 1
    // would give index 3 and is held at 2.
    auto meshOf = [&](size_t i) -> const MeshSource& {
        const float u = ParticleRandom01(particles.randomSeed[i] + kMeshChoiceStream);
        const int j = std::min(int(u * float(meshCount)), meshCount - 1);
        return sources[j];
    };
    // A mesh that passes this fits an empty batch, and one that fails is stepped over, so every
    // turn of the outer loop below advances by at least one particle. Both passes must apply the
    // same test, or the chunk's counts would not match what is written.
    auto drawable = [](const MeshSource& m) { return m.vertexCount > 0 && m.vertexCount <= kMaxMeshBatchVertices && m.positions.pointer; };

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const size_t count = particles.array_size();
    size_t next = 0;
    while (next < count)
    {
        // The batch: particles while it holds fewer than 65536 vertices and 32000 indices.
        int vertices = 0, indices = 0;
        size_t end = next;
        // With meshes of 24 vertices and 36 indices, 888 particles hold 31968 indices and one more
        // is let in: 889 particles, 32004 indices, 21336 vertices. The vertex limit is strict, as
        // the break below stops before a mesh that would pass it.
        while (end < count && vertices < kMaxMeshBatchVertices && indices < kMaxMeshBatchIndices)
        {
            const MeshSource& m = meshOf(end);
            if (drawable(m) && vertices + m.vertexCount > kMaxMeshBatchVertices)
                break;
            if (drawable(m))
            {
                vertices += m.vertexCount;
                indices += int(m.indices->size());
            }
            ++end;
        }
        const size_t first = next;
        // Moved on before the skips below, so an empty batch or a refused chunk drops these
        // particles and the loop goes on with the next batch.
        next = end;
        if (vertices == 0 || indices == 0)
            continue;
        void* vertexMemory = nullptr;
        void* indexMemory = nullptr;
        if (!vbo.GetChunk(mask, vertices, indices, DynamicVBO::kDrawIndexedTriangles, &vertexMemory, &indexMemory) || !vertexMemory ||
            !indexMemory)
            continue;
        uint8_t* vertex = static_cast<uint8_t*>(vertexMemory);
        uint16_t* index = static_cast<uint16_t*>(indexMemory);
        int base = 0, writtenIndices = 0;
        for (size_t i = first; i < end; ++i)
        {
            const MeshSource& m = meshOf(i);
            if (!drawable(m))
                continue;
            Vector3f axis = particles.usesAxisOfRotation ? particles.axisOfRotation[i] : Vector3f::yAxis;
            const float axisLength = Magnitude(axis);
            // An axis too short to give a direction is replaced by the y axis, which keeps the
            // quaternion a pure rotation.
            axis = axisLength > 1e-5f ? axis / axisLength : Vector3f::yAxis;
            Matrix3x3f rotation;
            QuaternionToMatrix3x3(AxisAngleToQuaternion(axis, particles.rotation[i]), rotation);
            const float scale = values.sizes[i];
            const Vector3f position = particles.position[i];
            ColorRGBA32 tint = values.colors[i];
            for (int v = 0; v < m.vertexCount; ++v)
            {
                const Vector3f local = m.positions[v];
                // Scaled and turned about the mesh's own origin, then moved. The result is in the
                // space of the particles; the world matrix set before the draw takes it from
                // there.
                const Vector3f placed = rotation.MultiplyVector3(local * scale) + position;
                std::memcpy(vertex, &placed, 12);
                vertex += 12;
                if (withNormals)
                {
                    // The size is left out, so a normal keeps its length. A mesh without normals
                    // gets zeros, as the bytes still have to be filled to keep the layout.
                    const Vector3f n = m.normals.pointer ? rotation.MultiplyVector3(m.normals[v]) : Vector3f::zero;
                    std::memcpy(vertex, &n, 12);
                    vertex += 12;
                }
                const ColorRGBA32 meshColor = m.colors.pointer ? m.colors[v] : ColorRGBA32(255, 255, 255, 255);
                ColorRGBA32 color;
                // Adding 1 lets a white mesh colour leave the tint as it is: 200 x 256 >> 8 = 200.
                // A channel of 128 gives 200 x 129 >> 8 = 100, and one of 0 gives 0.
                for (int c = 0; c < 4; ++c)
                    color[c] = uint8_t((uint32_t(tint[c]) * (uint32_t(meshColor[c]) + 1)) >> 8);
                std::memcpy(vertex, &color, 4);
                vertex += 4;
                const Vector2f uv = m.uvs.pointer ? m.uvs[v] : Vector2f();
                std::memcpy(vertex, &uv, 8);
                vertex += 8;
                if (withTangents)
                {
                    // Only x, y and z are a direction to be turned; w is passed through.
                    Vector4f tangent = m.tangents.pointer ? m.tangents[v] : Vector4f();
                    const Vector3f turned = rotation.MultiplyVector3(Vector3f(tangent.x, tangent.y, tangent.z));
                    tangent = Vector4f(turned.x, turned.y, turned.z, tangent.w);
                    std::memcpy(vertex, &tangent, 16);
                    vertex += 16;
                }
            }
            // Mesh indices count from the mesh's own first vertex; `base` moves them to its copy
            // in the batch. The sum fits 16 bits because a batch holds at most 65536 vertices.
            for (uint16_t source : *m.indices)
                index[writtenIndices++] = uint16_t(source + base);
            base += m.vertexCount;
        }
        (void)stride;
        // The chunk has to be released with the counts really written before it can be drawn.
        vbo.ReleaseChunk(base, writtenIndices);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(simulationToWorld);
        vbo.DrawChunk(channels);
    }
}
} // namespace

// With `batchChunk` the quads go into the caller's memory, four vertices for each particle of the
// hierarchy, and nothing is drawn; without it they are drawn here. The result is the number of
// particles handled, and 0 without a system, a current camera or particles.
size_t ParticleSystemRenderer::DrawParticles(const ShaderChannelBindings& channels, ParticleVertex* batchChunk)
{
    Quarn::GameObject* go = GetGameObjectPtr();
    auto* system = go ? static_cast<ParticleSystem*>(go->FindComponentDerived(ParticleSystem::kClassID)) : nullptr;
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager ? manager->GetCurrentCamera() : nullptr;
    if (!system || !camera)
        return 0;
    dynamic_array<ParticleSystem*> systems(kMemTempAlloc);
    CollectParticleSystemHierarchy(*system, systems);
    size_t count = 0;
    for (ParticleSystem* s : systems)
        count += s->GetParticles().array_size();
    if (count == 0)
        return 0;

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f view = device.GetViewMatrix();
    const bool meshMode = m_RenderMode == kParticleRenderMesh;
    // True as soon as a child has particles. A hierarchy whose particles are all in the root is
    // drawn from the root's own arrays, without a copy.
    const bool gathered = count > system->GetParticles().array_size();
    ParticleSystemParticles temporary;
    Scratch<uint8_t> block(gathered ? count * ParticleSystemParticles::GetParticleRecordSize() : 0);
    if (gathered)
    {
        temporary.usesAxisOfRotation = meshMode;
        temporary.array_assign_external(block.data, count);
    }
    if (meshMode)
        SetUsesAxisOfRotationInHierarchy(*system);
    ParticleSystemParticles& drawn = gathered ? temporary : system->GetParticles();
    Matrix4x4f simulationToWorld;
    // Left alone for gathered particles, which CombineParticleBuffersInHierarchy has already moved
    // to world space; applying the transform here as well would move them twice.
    if (!gathered && system->GetInitialState().moveWithTransform)
        if (Transform* transform = go->QueryTransform())
            transform->GetLocalToWorldMatrixNoScale(simulationToWorld);

    int tilesX = 1, tilesY = 1;
    system->GetNumTiles(tilesX, tilesY);
    // The root's sheet settings stand for the whole hierarchy: its tile counts cut the texture for
    // the children's particles too.
    const bool sheet = system->GetUVModule().enabled;
    Scratch<ColorRGBA32> colors(count);
    Scratch<float> sizes(count);
    Scratch<float> sheetPositions(sheet ? count : 0);
    RenderValues values{colors.data, sizes.data, sheetPositions.data};

    if (gathered)
    {
        CombineParticleBuffersInHierarchy(systems, drawn, values, meshMode);
        // The particles are in world space here, so the view matrix alone gives their depth.
        if (m_SortMode != kParticleSortNone)
            SortParticles(drawn, m_SortMode, view, &values);
    }
    else
    {
        if (m_SortMode != kParticleSortNone)
        {
            Matrix4x4f key;
            MultiplyMatrices3x4(view, simulationToWorld, key);
            // Sorts the system's own arrays in place. No values are passed because they are
            // computed afterwards, in the sorted order.
            SortParticles(drawn, m_SortMode, key, nullptr);
        }
        system->UpdateModulesNonIncremental(drawn, values.colors, values.sizes, values.sheet, 0, count);
    }

    if (meshMode)
    {
        // Meshes cannot be written as quads, so a caller with a batch chunk gets 0 and an
        // untouched chunk.
        if (!batchChunk)
            DrawMeshParticles(*this, drawn, values, channels, view, simulationToWorld);
        return batchChunk ? 0 : count;
    }

    BillboardSetup setup;
    MultiplyMatrices3x4(view, simulationToWorld, setup.toView);
    InvertMatrix4x4Affine(view, setup.viewToWorld);
    setup.viewToWorld.SetPosition(Vector3f::zero);
    // The camera answers the width of one pixel at its far plane; the limit is a fraction of
    // the whole view's width.
    const float farWidth = camera->CalculateFarPlanePixelSize() * camera->GetScreenViewportRect().width;
    setup.orthographic = camera->GetOrthographic();
    // The view's width at a depth z is farWidth x -z / far. With a farWidth of 200, a far plane at
    // 100 and a maximum of 0.5 this is -1, so a particle at z = -10 may be 10 wide, half of the 20
    // visible there.
    setup.sizeLimitPerDepth = setup.orthographic ? farWidth * m_MaxParticleSize : -farWidth * m_MaxParticleSize / camera->GetFar();
    setup.renderMode = m_RenderMode;
    setup.tilesX = std::max(tilesX, 1);
    setup.tilesY = std::max(tilesY, 1);
    setup.frames = int64_t(setup.tilesX) * int64_t(setup.tilesY);
    if (m_RenderMode == kParticleRenderHorizontal)
    {
        setup.spanX = view.MultiplyVector3(Vector3f(-1, 0, 0));
        setup.spanY = view.MultiplyVector3(Vector3f(0, 0, 1));
    }
    else if (m_RenderMode == kParticleRenderVertical)
    {
        // Builds a level axis across the view, so the quad stands upright and turns about the
        // world's y axis with the camera. Looking along world z, u is (0, 0, -1) and x is (-1, 0,
        // 0). When u has no x or z part, as when looking straight down, there is no such axis: x
        // is zero and the quads have no area.
        const Vector3f u = view.MultiplyVector3(Vector3f::zAxis);
        Vector3f x(u.z, 0.0f, -u.x);
        const float length = Magnitude(x);
        x = length > 1e-5f ? x / length : Vector3f::zero;
        setup.spanX = view.MultiplyVector3(x);
        setup.spanY = view.MultiplyVector3(Vector3f::yAxis);
    }
    if (m_RenderMode == kParticleRenderHorizontal || m_RenderMode == kParticleRenderVertical)
    {
        const Vector3f n = Cross(setup.spanX, setup.spanY);
        const float length = Magnitude(n);
        setup.faceNormal = length > 1e-5f ? n / length : Vector3f::zero;
    }
    // The setting runs from 0, normals pointing outwards along the corner directions, to 1,
    // normals along the face.
    const float theta = m_NormalDirection * kHalfPi;
    setup.sinTheta = std::sin(theta);
    setup.cosTheta = std::cos(theta);
    // At a right angle the corner term vanishes (cos 90 degrees is 0, not the float's
    // -4e-8): one normal serves every vertex.
    setup.flatNormals = m_NormalDirection >= 1.0f;
    setup.worldFaceNormal = setup.viewToWorld.MultiplyVector3(setup.faceNormal);
    // Turned into view space and scaled once here, as the stretched mode subtracts it from each
    // particle's view-space velocity.
    setup.cameraVelocity = view.MultiplyVector3(camera->GetVelocity()) * m_CameraVelocityScale;
    setup.velocityScale = m_VelocityScale;
    setup.lengthScale = m_LengthScale;

    if (batchChunk)
    {
        WriteBillboards(setup, drawn, values, 0, count, batchChunk);
        return count;
    }
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) |
                          (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTangent);
    DynamicVBO& vbo = device.GetDynamicVBO();
    // A draw larger than one chunk is split, the last chunk taking what is left. Chunks are drawn
    // in order, which keeps the sorting across them.
    for (size_t first = 0; first < count; first += kMaxParticlesPerChunk)
    {
        const size_t n = std::min(count - first, size_t(kMaxParticlesPerChunk));
        void* vertices = nullptr;
        if (!vbo.GetChunk(mask, int(n * 4), 0, DynamicVBO::kDrawQuads, &vertices, nullptr) || !vertices)
        {
            // Asking again would wait for ever on a buffer that cannot grant the chunk.
            static bool reported = false;
            // The message appears once per run, not once per frame; the draw still stops at each
            // refusal.
            if (!reported)
            {
                reported = true;
                ErrorString("The dynamic vertex buffer refused a chunk of particles; they are not drawn.");
            }
            // The particles of the chunks before this one, which are already drawn.
            return first;
        }
        WriteBillboards(setup, drawn, values, first, first + n, static_cast<ParticleVertex*>(vertices));
        vbo.ReleaseChunk(int(n * 4), 0);
        // The positions are already in view space, so the view must not be applied again. It is
        // put back after the draw for whatever uses the device next.
        device.SetViewMatrix(Matrix4x4f::identity);
        vbo.DrawChunk(channels);
        device.SetViewMatrix(view);
    }
    return count;
}
