/*
 * Builds one mesh out of a list of instances, where an instance gives a source mesh, a submesh
 * index and a matrix. CombineMeshes makes the checks that can refuse the request before it writes,
 * then runs the vertex pass, the index pass and the bounds and layout refresh. The vertex pass
 * clears the destination and lays the sources' vertices end to end in list order. The index pass
 * walks the same list with its own running offset, so both passes must skip the same instances or
 * later triangles would point at another mesh's vertices.
 */
#include "Runtime/Filters/Mesh/MeshCombiner.h"

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

namespace
{
// 16-bit indices name at most this many vertices.
constexpr uint64_t kMaxCombinedVertices = 65535;

bool HasVertexData(const Mesh& mesh) { return mesh.GetVertexCount() != 0; }

// Decides whether an instance adds vertices. The size check, the vertex pass and the reserve count
// use it directly; the index pass reaches the same answer through its own mesh test plus the
// submesh test in AppendInstanceTriangles. Change them together.
bool ValidForVertices(const CombineInstance& i)
{
    return i.mesh && HasVertexData(*i.mesh) && i.subMeshIndex >= 0 && i.subMeshIndex < i.mesh->GetSubMeshCount();
}

// A source channel is read only in the format the destination writes; any other counts as
// absent and takes the default.
bool Readable(const Mesh& mesh, int channel)
{
    const VertexData& v = mesh.GetVertexData();
    if (!v.HasChannel(channel))
        return false;
    const int wanted = channel == kShaderChannelColor ? kChannelFormatColor : kChannelFormatFloat;
    return v.GetChannel(channel).format == wanted;
}

bool Skinned(const Mesh& mesh) { return !mesh.GetSkin().empty() && !mesh.GetBindposes().empty(); }

// How an instance moves directions: the 3x3 part scaled back by a uniform scale, the inverse
// transpose (renormalised) for a non-uniform one, or not at all for a singular matrix.
struct NormalTransform
{
    Matrix3x3f matrix;
    bool renormalise = false;
    // Takes precedence over the other two fields: Apply returns the vector before it looks at
    // them.
    bool identity = false;
};

NormalTransform MakeNormalTransform(const Matrix4x4f& m)
{
    NormalTransform t;
    float scale = 1.0f;
    const int kind = ClassifyMatrixScale(m, scale, 1e-5f);
    t.matrix = Matrix3x3f(m);
    if (kind == kNonUniformScaleTransform)
    {
        // A singular matrix has no inverse: its normals would divide by a zero scale, so they
        // are kept as they are.
        if (!t.matrix.InvertTranspose())
            t.identity = true;
        // The inverse transpose changes lengths. With a scale of (2, 1, 1) the normal (1, 0, 0)
        // becomes (0.5, 0, 0), and renormalising brings it back to (1, 0, 0).
        t.renormalise = true;
        return t;
    }
    // Dividing the scale out here once per instance spares a square root per vertex: under a
    // uniform scale of 2 the entries are halved, and a direction keeps the length it had in the
    // source.
    for (int i = 0; i < 9; ++i)
        t.matrix[i] /= scale;
    return t;
}

Vector3f Apply(const NormalTransform& t, const Vector3f& v)
{
    if (t.identity)
        return v;
    Vector3f r = t.matrix.MultiplyVector3(v);
    if (t.renormalise)
    {
        const float length = Magnitude(r);
        // A vector that has shrunk to almost nothing becomes zero instead of being divided by a
        // tiny length.
        r = length > 1e-5f ? r / length : Vector3f(0, 0, 0);
    }
    return r;
}

// Writes `fill(v)` into vertices first .. first + count - 1 of a destination channel.
template <typename T, typename Fill>
void ForEachVertex(StrideIterator<T> out, uint32_t first, uint32_t count, Fill fill)
{
    for (uint32_t v = 0; v < count; ++v)
        out[int(first + v)] = fill(v);
}

// Expands along the first row, in double precision. The caller uses just the sign: a mirror such
// as a scale of (-1, 1, 1) gives -1.
double Determinant3x3(const Matrix4x4f& m)
{
    auto e = [&m](int r, int c) { return double(m.Get(r, c)); };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

void CombineMeshVertices(const std::vector<CombineInstance>& instances, Mesh& destination, bool useMatrices)
{
    // The destination gets the union of the sources' readable channels, with positions present
    // from the start. If one source has normals and another has none, the destination has normals
    // and the second source's vertices take a default.
    uint32_t total = 0, bindPoses = 0, channels = 1u << kShaderChannelVertex;
    bool skinned = false;
    for (const CombineInstance& i : instances)
        if (ValidForVertices(i))
        {
            total += i.mesh->GetVertexCount();
            for (int c : {kShaderChannelNormal, kShaderChannelColor, kShaderChannelTexCoord0, kShaderChannelTexCoord1, kShaderChannelTangent})
                if (Readable(*i.mesh, c))
                    channels |= 1u << c;
            skinned = skinned || Skinned(*i.mesh);
            // Bind poses are counted even for a source without weights, because the copy below
            // advances poseOffset by the same amount for such a source.
            bindPoses += uint32_t(i.mesh->GetBindposes().size());
        }

    // Copied into a string of its own before the destination is cleared, then set again after the
    // resize, so the mesh ends with the name it came with.
    const std::string name = destination.GetName();
    destination.Clear(true);
    destination.ResizeVertices(total, channels, destination.GetStreamsLayout(), destination.GetChannelsLayout());
    destination.SetName(name.c_str());
    destination.SwizzleColorsIfNeeded();
    if (skinned)
    {
        destination.GetSkin().resize_initialized(total, BoneInfluence{});
        destination.GetBindposes().resize_initialized(bindPoses, Matrix4x4f::identity);
        destination.GetBoneNameHashes().resize_initialized(bindPoses, 0u);
    }
    else
    {
        destination.GetBindposes().clear();
        destination.GetBoneNameHashes().clear();
    }

    const bool directions = useMatrices && (channels & ((1u << kShaderChannelNormal) | (1u << kShaderChannelTangent)));
    // Stays empty when no direction needs moving. The reads of normalTransforms[k] below happen
    // only with useMatrices set and a normal or tangent channel in the destination, which is when
    // it has one entry per instance.
    std::vector<NormalTransform> normalTransforms(directions ? instances.size() : 0);
    for (size_t k = 0; k < normalTransforms.size(); ++k)
        if (ValidForVertices(instances[k]))
            normalTransforms[k] = MakeNormalTransform(instances[k].transform);

    VertexData& out = destination.GetVertexData();
    uint32_t offset = 0, poseOffset = 0;
    bool rootTaken = false;
    // offset is where the current source's first vertex lands. Sources of 4 and 3 vertices start
    // at 0 and 4, so vertex 2 of the second is written at 6. Skipped instances do not advance it.
    for (size_t k = 0; k < instances.size(); ++k)
    {
        const CombineInstance& i = instances[k];
        if (!ValidForVertices(i))
            continue;
        Mesh& mesh = *i.mesh;
        const VertexData& in = mesh.GetVertexData();
        const uint32_t n = mesh.GetVertexCount();
        const Matrix4x4f& m = i.transform;

        auto positions = in.GetPositionCursor();
        ForEachVertex(out.GetPositionCursor(), offset, n,
                      [&](uint32_t v) { return useMatrices ? m.MultiplyPoint3(positions[int(v)]) : positions[int(v)]; });
        if (out.HasChannel(kShaderChannelNormal))
        {
            // A source without usable normals gets a fixed up vector, which is not turned by the
            // matrix; its cursor is then not read.
            const bool has = Readable(mesh, kShaderChannelNormal);
            auto normals = in.GetNormalCursor();
            ForEachVertex(out.GetNormalCursor(), offset, n, [&](uint32_t v) {
                if (!has)
                    return Vector3f(0, 1, 0);
                return useMatrices ? Apply(normalTransforms[k], normals[int(v)]) : normals[int(v)];
            });
        }
        if (out.HasChannel(kShaderChannelTangent))
        {
            const bool has = Readable(mesh, kShaderChannelTangent);
            auto tangents = in.GetTangentCursor();
            ForEachVertex(out.GetTangentCursor(), offset, n, [&](uint32_t v) {
                if (!has)
                    return Vector4f(1, 0, 0, 1);
                const Vector4f t = tangents[int(v)];
                if (!useMatrices)
                    return t;
                const Vector3f d = Apply(normalTransforms[k], Vector3f(t.x, t.y, t.z));
                // Only x, y and z form a direction; w is carried over as stored.
                return Vector4f(d.x, d.y, d.z, t.w);
            });
        }
        const bool hasUV0 = Readable(mesh, kShaderChannelTexCoord0), hasUV1 = Readable(mesh, kShaderChannelTexCoord1);
        if (out.HasChannel(kShaderChannelTexCoord0))
        {
            auto uv = in.GetUvCursor(0);
            ForEachVertex(out.GetUvCursor(0), offset, n, [&](uint32_t v) { return hasUV0 ? uv[int(v)] : Vector2f(0, 0); });
        }
        if (out.HasChannel(kShaderChannelTexCoord1))
        {
            // A source lacking the second UV set repeats its first one there, and falls back to
            // zero when it has neither.
            auto uv = hasUV1 ? in.GetUvCursor(1) : in.GetUvCursor(0);
            const bool any = hasUV1 || hasUV0;
            ForEachVertex(out.GetUvCursor(1), offset, n, [&](uint32_t v) { return any ? uv[int(v)] : Vector2f(0, 0); });
        }
        if (out.HasChannel(kShaderChannelColor))
        {
            const bool has = Readable(mesh, kShaderChannelColor);
            auto colours = in.GetColorCursor();
            ForEachVertex(out.GetColorCursor(), offset, n,
                          [&](uint32_t v) { return has ? colours[int(v)] : ColorRGBA32(255, 255, 255, 255); });
        }
        if (skinned)
        {
            const dynamic_array<BoneInfluence>& skin = mesh.GetSkin();
            BoneInfluence* to = destination.GetSkin().data() + offset;
            for (uint32_t v = 0; v < n; ++v)
            {
                BoneInfluence b{};
                // A source may have no skin, or one shorter than its vertex count. The vertices
                // beyond it keep the value-initialised influence, without the pose shift.
                if (v < skin.size())
                {
                    b = skin[v];
                    // Bone indices are relative to the source's own poses, which now start at
                    // poseOffset. After a source with 3 poses, bone 1 of the next becomes bone 4.
                    for (int32_t& bone : b.boneIndex)
                        bone += int32_t(poseOffset);
                }
                to[v] = b;
            }
            const dynamic_array<Matrix4x4f>& poses = mesh.GetBindposes();
            const dynamic_array<uint32_t>& hashes = mesh.GetBoneNameHashes();
            for (size_t p = 0; p < poses.size(); ++p)
            {
                destination.GetBindposes()[poseOffset + p] = poses[p];
                // Hashes pair with poses by position, so a list of another length cannot be
                // matched and zeros are stored instead.
                destination.GetBoneNameHashes()[poseOffset + p] = hashes.size() == poses.size() ? hashes[p] : 0u;
            }
            poseOffset += uint32_t(poses.size());
        }
        // The root bone's name comes from the first source that gives vertices.
        if (!rootTaken)
        {
            destination.SetRootBoneNameHash(mesh.GetRootBoneNameHash());
            rootTaken = true;
        }
        offset += n;
    }
}

void CombineMeshIndices(const std::vector<CombineInstance>& instances, Mesh& destination, bool mergeSubMeshes)
{
    size_t count = 0;
    for (const CombineInstance& i : instances)
        if (ValidForVertices(i))
        {
            const size_t n = i.mesh->GetSubMesh(i.subMeshIndex).indexCount;
            // Sizes the reserve only. Submeshes of 6 and 9 indices need 15 entries when merged,
            // but 9 when kept apart, since the buffer is then reused.
            count = mergeSubMeshes ? count + n : std::max(count, n);
        }
    std::vector<uint16_t> buffer;
    buffer.reserve(count + 1);
    uint32_t offset = 0;
    if (mergeSubMeshes)
    {
        destination.SetSubMeshCount(1);
        for (const CombineInstance& i : instances)
            if (i.mesh && HasVertexData(*i.mesh))
                AppendInstanceTriangles(i, offset, buffer);
        // The flag must go with this buffer: without it SetIndicesWithFlags takes the source as
        // 32-bit indices.
        destination.SetIndicesWithFlags(buffer.data(), uint32_t(buffer.size()), 0, kTopologyTriangles, kMeshIndicesSource16Bit);
        return;
    }
    // One submesh per instance, skipped ones included, so submesh j belongs to instance j.
    destination.SetSubMeshCount(uint32_t(instances.size()));
    for (size_t j = 0; j < instances.size(); ++j)
    {
        const CombineInstance& i = instances[j];
        if (!i.mesh || !HasVertexData(*i.mesh))
            continue;
        // The buffer restarts for the next submesh but offset carries on, because the vertices of
        // all instances share one array.
        buffer.clear();
        AppendInstanceTriangles(i, offset, buffer);
        destination.SetIndicesWithFlags(buffer.data(), uint32_t(buffer.size()), uint32_t(j), kTopologyTriangles, kMeshIndicesSource16Bit);
    }
}
} // namespace

// Appends one instance's triangles, rebased onto the combined vertices, and answers how many
// indices were added. vertexOffset moves on by the mesh's whole vertex count, not just the
// submesh's share, because the vertex pass copies whole meshes; two instances of one mesh
// therefore take its vertices twice. A null mesh or a submesh index out of range adds nothing and
// leaves vertexOffset alone.
size_t AppendInstanceTriangles(const CombineInstance& instance, uint32_t& vertexOffset, std::vector<uint16_t>& out)
{
    const Mesh* mesh = instance.mesh;
    if (!mesh || instance.subMeshIndex < 0 || instance.subMeshIndex >= mesh->GetSubMeshCount())
        return 0;
    const uint32_t base = vertexOffset;
    vertexOffset += mesh->GetVertexCount();
    std::vector<uint32_t> triangles;
    mesh->GetSubMeshTriangles(uint32_t(instance.subMeshIndex), triangles);
    const double determinant = Determinant3x3(instance.transform);
    // A mirroring matrix turns triangles inside out, so their list is appended backwards: 0 1 2, 3
    // 4 5 becomes 5 4 3, 2 1 0. That flips the winding of each triangle and also reverses their
    // order.
    if (determinant >= 0.0)
        for (uint32_t index : triangles)
            out.push_back(uint16_t(index + base));
    else
        for (auto it = triangles.rbegin(); it != triangles.rend(); ++it)
            out.push_back(uint16_t(*it + base));
    return triangles.size();
}

// A null mesh or a bad submesh index only warns, and that instance is left out. The errors return
// with the destination untouched. An empty list is no error: the destination ends up without
// vertices.
void CombineMeshes(const std::vector<CombineInstance>& instances, Mesh& destination, bool mergeSubMeshes, bool useMatrices)
{
    if (!destination.GetIsReadable())
    {
        ErrorString(FormatString("Cannot combine into mesh that does not allow access: %s", destination.GetName()));
        return;
    }
    // Summed in 64 bits so that a long list cannot wrap round and slip under the limit; the vertex
    // pass can then count in 32 bits.
    uint64_t total = 0;
    for (size_t k = 0; k < instances.size(); ++k)
    {
        Mesh* mesh = instances[k].mesh;
        if (!mesh)
        {
            WarningString(FormatString("Combine mesh instance %zu is null.", k));
            continue;
        }
        if (instances[k].subMeshIndex < 0 || instances[k].subMeshIndex >= mesh->GetSubMeshCount())
            WarningString(FormatString("Submesh index %d is invalid for mesh %s.", instances[k].subMeshIndex, mesh->GetName()));
        if (!mesh->GetIsReadable())
        {
            ErrorString(FormatString("Cannot combine mesh that does not allow access: %s", mesh->GetName()));
            return;
        }
        // The vertex pass clears the destination before it reads the sources, so a mesh that is
        // both would lose its data first.
        if (mesh == &destination)
        {
            ErrorString(FormatString("Cannot combine into a mesh that is also in the CombineInstances input: %s", mesh->GetName()));
            return;
        }
        if (ValidForVertices(instances[k]))
            total += mesh->GetVertexCount();
    }
    // 16-bit indices cannot name more vertices: refused before anything is written.
    if (total > kMaxCombinedVertices)
    {
        ErrorString(FormatString("Cannot combine meshes into %s: %llu vertices are more than the 65535 a mesh can index.", destination.GetName(),
                                 static_cast<unsigned long long>(total)));
        return;
    }
    // Vertices go first, since the indices refer to them; the bounds follow once both are in
    // place.
    CombineMeshVertices(instances, destination, useMatrices);
    CombineMeshIndices(instances, destination, mergeSubMeshes);
    destination.RecalculateBounds();
    destination.RefreshVertexLayout();
}
