// Meshes made from parameters: a named primitive and its sizes give the stored fields of a
// `Mesh` (one submesh of triangles, 16-bit indices; positions, normals and one set of texture
// coordinates in one vertex stream). Front faces wind clockwise as the engine draws them: for
// every triangle (p0, p1, p2), (p1 - p0) × (p2 - p0) points out of the surface.
#include "Runtime/Animation/AnimationBinding.h"
#include "Tools/BundleBuilder/ContentError.h"
#include "Tools/BundleBuilder/ContentGenerators.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
struct Vertex
{
    float position[3];
    float normal[3];
    float uv[2];
};

constexpr double kWholeTexture[4] = {0.0, 0.0, 1.0, 1.0};

struct MeshBuilder
{
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;

    int Add(double x, double y, double z, double nx, double ny, double nz, double u, double v)
    {
        vertices.push_back({{float(x), float(y), float(z)}, {float(nx), float(ny), float(nz)}, {float(u), float(v)}});
        return int(vertices.size()) - 1;
    }
    void Triangle(int a, int b, int c)
    {
        for (int i : {a, b, c})
            indices.push_back(uint16_t(i));
    }
    // A flat face of `cells` × `cells` quads: centre c, outward normal n, half axes r (right)
    // and u (up) as seen from outside; texture coordinates 0-1 from the bottom-left corner, or
    // over the rectangle `uv` (u0, v0, u1, v1) of a texture.
    void Face(const double c[3], const double n[3], const double r[3], const double u[3], int cellsAcross, int cellsUp,
              const double uv[4] = kWholeTexture)
    {
        const int first = int(vertices.size());
        for (int j = 0; j <= cellsUp; ++j)
            for (int i = 0; i <= cellsAcross; ++i)
            {
                const double s = 2.0 * i / cellsAcross - 1.0, t = 2.0 * j / cellsUp - 1.0;
                Add(c[0] + s * r[0] + t * u[0], c[1] + s * r[1] + t * u[1], c[2] + s * r[2] + t * u[2], n[0], n[1], n[2],
                    uv[0] + (uv[2] - uv[0]) * i / cellsAcross, uv[1] + (uv[3] - uv[1]) * j / cellsUp);
            }
        const int row = cellsAcross + 1;
        for (int j = 0; j < cellsUp; ++j)
            for (int i = 0; i < cellsAcross; ++i)
            {
                const int bl = first + j * row + i, br = bl + 1, tl = bl + row, tr = tl + 1;
                Triangle(bl, tl, tr);
                Triangle(bl, tr, br);
            }
    }
};

double Positive(const Json& value, const std::string& what)
{
    if (!value.is_number() || !(value.get<double>() > 0.0 && value.get<double>() <= 1e6))
        throw ContentError(what + " expects a number above 0 and at most 1000000, got " + value.dump());
    return value.get<double>();
}

// [x, y, z] or [x, z] of positive sizes.
std::vector<double> Sizes(const GeneratorParameters& parameters, const char* name, size_t count)
{
    const Json& value = parameters.Value(name);
    if (!value.is_array() || value.size() != count)
        throw ContentError(std::string("parameter \"") + name + "\" expects a list of " + std::to_string(count) + " sizes, got " +
                           value.dump());
    // Appended in place: gcc 12 reports a false out-of-bounds copy in the moves that chained
    // operator+ inlines here.
    std::string what("parameter \"");
    what += name;
    what += '"';
    std::vector<double> sizes;
    for (size_t i = 0; i < count; ++i)
        sizes.push_back(Positive(value[i], what));
    return sizes;
}

// "box": "size" [x, y, z], centred on the origin; four vertices a face.
void BuildBox(const GeneratorParameters& parameters, MeshBuilder& mesh)
{
    const std::vector<double> size = Sizes(parameters, "size", 3);
    const double h[3] = {size[0] / 2, size[1] / 2, size[2] / 2};
    // Per face: outward axis and sign, and the axis seen as "up" from outside.
    struct FaceAxes
    {
        int axis;
        double sign;
        int up;
    };
    const FaceAxes faces[6] = {{0, 1, 1}, {0, -1, 1}, {1, 1, 2}, {1, -1, 2}, {2, 1, 1}, {2, -1, 1}};
    for (const FaceAxes& f : faces)
    {
        double n[3] = {0, 0, 0}, c[3] = {0, 0, 0}, u[3] = {0, 0, 0}, r[3];
        n[f.axis] = f.sign;
        c[f.axis] = f.sign * h[f.axis];
        u[f.up] = h[f.up];
        // right = n × up, scaled to the half size along its axis.
        const double x[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
        for (int a = 0; a < 3; ++a)
            r[a] = x[a] == 0.0 ? 0.0 : (x[a] > 0 ? h[a] : -h[a]);
        mesh.Face(c, n, r, u, 1, 1);
    }
}

// "plane": "size" [x, z] and "cells" [across x, across z]; in the x-z plane facing +y. An
// optional "uv" [u0, v0, u1, v1] (each 0 to 1) maps the plane onto that rectangle of its
// texture, as for a look cut from an atlas.
void BuildPlane(const GeneratorParameters& parameters, MeshBuilder& mesh)
{
    const std::vector<double> size = Sizes(parameters, "size", 2);
    const Json& cells = parameters.Value("cells");
    if (!cells.is_array() || cells.size() != 2 || !cells[0].is_number_unsigned() || !cells[1].is_number_unsigned() ||
        cells[0].get<uint64_t>() < 1 || cells[1].get<uint64_t>() < 1 || cells[0].get<uint64_t>() > 200 || cells[1].get<uint64_t>() > 200)
        throw ContentError("parameter \"cells\" expects two integers from 1 to 200, got " + cells.dump());
    double uv[4] = {0.0, 0.0, 1.0, 1.0};
    if (parameters.Has("uv"))
    {
        const Json& rect = parameters.Value("uv");
        bool good = rect.is_array() && rect.size() == 4;
        for (size_t i = 0; good && i < 4; ++i)
        {
            good = rect[i].is_number() && rect[i].get<double>() >= 0.0 && rect[i].get<double>() <= 1.0;
            if (good)
                uv[i] = rect[i].get<double>();
        }
        if (!good)
            throw ContentError("parameter \"uv\" expects four texture coordinates from 0 to 1, got " + rect.dump());
    }
    const double c[3] = {0, 0, 0}, n[3] = {0, 1, 0}, r[3] = {size[0] / 2, 0, 0}, u[3] = {0, 0, size[1] / 2};
    mesh.Face(c, n, r, u, cells[0].get<int>(), cells[1].get<int>(), uv);
}

// "sphere": "radius", "segments" around the y axis, "rings" from pole to pole. Texture u
// runs once around, v from the bottom pole (0) to the top (1).
void BuildSphere(const GeneratorParameters& parameters, MeshBuilder& mesh)
{
    const double radius = Positive(parameters.Value("radius"), "parameter \"radius\"");
    const int segments = int(parameters.Integer("segments", 3, 256));
    const int rings = int(parameters.Integer("rings", 2, 256));
    const double pi = 3.14159265358979323846;
    for (int i = 0; i <= rings; ++i)
    {
        const double theta = pi * i / rings;
        for (int j = 0; j <= segments; ++j)
        {
            const double phi = 2.0 * pi * j / segments;
            const double nx = std::sin(theta) * std::cos(phi), ny = std::cos(theta), nz = std::sin(theta) * std::sin(phi);
            mesh.Add(radius * nx, radius * ny, radius * nz, nx, ny, nz, double(j) / segments, 1.0 - double(i) / rings);
        }
    }
    const int row = segments + 1;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j)
        {
            const int a = i * row + j, b = a + 1, c = b + row, d = a + row;
            if (i != 0)
                mesh.Triangle(a, b, c); // at the top pole a and b coincide
            if (i != rings - 1)
                mesh.Triangle(a, c, d); // at the bottom pole c and d coincide
        }
}

// "capsule": "radius", "height" (end to end, at least twice the radius), "segments" around the
// y axis, "rings" per end cap; upright about the origin. The sphere's two halves are moved
// apart by the straight part, so its middle ring is doubled and joined by the side.
void BuildCapsule(const GeneratorParameters& parameters, MeshBuilder& mesh)
{
    const double radius = Positive(parameters.Value("radius"), "parameter \"radius\"");
    const double height = Positive(parameters.Value("height"), "parameter \"height\"");
    if (height < 2.0 * radius)
        throw ContentError("parameter \"height\" expects at least twice the radius, got " + parameters.Value("height").dump());
    const int segments = int(parameters.Integer("segments", 3, 256));
    const int capRings = int(parameters.Integer("rings", 1, 128));
    const double pi = 3.14159265358979323846;
    const double half = height / 2.0 - radius;
    // Rings from the top pole: the top cap down to the equator, then the bottom cap from it.
    const int rings = 2 * capRings + 1;
    for (int i = 0; i <= rings; ++i)
    {
        const bool top = i <= capRings;
        const double theta = pi * (top ? i : i - 1) / (2 * capRings);
        const double offset = top ? half : -half;
        for (int j = 0; j <= segments; ++j)
        {
            const double phi = 2.0 * pi * j / segments;
            const double nx = std::sin(theta) * std::cos(phi), ny = std::cos(theta), nz = std::sin(theta) * std::sin(phi);
            const double y = radius * ny + offset;
            mesh.Add(radius * nx, y, radius * nz, nx, ny, nz, double(j) / segments, (y + height / 2.0) / height);
        }
    }
    const int row = segments + 1;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j)
        {
            const int a = i * row + j, b = a + 1, c = b + row, d = a + row;
            if (i != 0)
                mesh.Triangle(a, b, c);
            if (i != rings - 1)
                mesh.Triangle(a, c, d);
        }
}

// A flat triangle wound so that (p1 - p0) × (p2 - p0) points away from `inside`.
void OutwardTriangle(MeshBuilder& mesh, const double* a, const double* b, const double* c, const double inside[3], double scale = 1.0)
{
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double& x : n)
        x /= l;
    const bool flip = n[0] * (a[0] - inside[0]) + n[1] * (a[1] - inside[1]) + n[2] * (a[2] - inside[2]) < 0;
    if (flip)
        for (double& x : n)
            x = -x;
    const double* order[3] = {a, flip ? c : b, flip ? b : c};
    const int first = int(mesh.vertices.size());
    for (const double* p : order)
        mesh.Add(p[0] * scale, p[1] * scale, p[2] * scale, n[0], n[1], n[2], 0, 0);
    mesh.Triangle(first, first + 1, first + 2);
}

// Closed volumes that hold the unit sphere (every face plane at least 1 from the centre), for
// drawing the reach of a light: "icosahedron" and "icosphere" ("subdivisions", each splitting
// every triangle in four on the sphere). Flat faces; texture coordinates 0.
void BuildLightSphere(MeshBuilder& mesh, int subdivisions)
{
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<std::array<double, 3>> points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                                 {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> faces = {{0, 5, 11}, {0, 1, 5},  {0, 7, 1},  {0, 10, 7}, {0, 11, 10}, {1, 9, 5}, {5, 4, 11},
                                             {11, 2, 10}, {10, 6, 7}, {7, 8, 1}, {3, 4, 9},  {3, 2, 4},  {3, 6, 2},  {3, 8, 6},
                                             {3, 9, 8},  {4, 5, 9},  {2, 11, 4}, {6, 10, 2}, {8, 7, 6},  {9, 1, 8}};
    auto normalized = [](std::array<double, 3> p) {
        const double l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        return std::array<double, 3>{p[0] / l, p[1] / l, p[2] / l};
    };
    for (auto& p : points)
        p = normalized(p);
    for (int level = 0; level < subdivisions; ++level)
    {
        std::vector<std::array<int, 3>> finer;
        for (const auto& f : faces)
        {
            int mid[3];
            for (int e = 0; e < 3; ++e)
            {
                const auto& a = points[size_t(f[e])];
                const auto& b = points[size_t(f[(e + 1) % 3])];
                points.push_back(normalized({a[0] + b[0], a[1] + b[1], a[2] + b[2]}));
                mid[e] = int(points.size()) - 1;
            }
            finer.push_back({f[0], mid[0], mid[2]});
            finer.push_back({mid[0], f[1], mid[1]});
            finer.push_back({mid[2], mid[1], f[2]});
            finer.push_back({mid[0], mid[1], mid[2]});
        }
        faces = finer;
    }
    // Scale so the nearest face plane lies at distance 1.
    double nearest = 1.0;
    for (const auto& f : faces)
    {
        const auto &a = points[size_t(f[0])], &b = points[size_t(f[1])], &c = points[size_t(f[2])];
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        nearest = std::min(nearest, std::fabs(n[0] * a[0] + n[1] * a[1] + n[2] * a[2]) / l);
    }
    const double centre[3] = {0, 0, 0};
    for (const auto& f : faces)
        OutwardTriangle(mesh, points[size_t(f[0])].data(), points[size_t(f[1])].data(), points[size_t(f[2])].data(), centre, 1.0 / nearest);
}

void BuildIcosahedron(const GeneratorParameters&, MeshBuilder& mesh) { BuildLightSphere(mesh, 0); }

void BuildIcosphere(const GeneratorParameters& parameters, MeshBuilder& mesh)
{
    BuildLightSphere(mesh, int(parameters.Integer("subdivisions", 0, 4)));
}

// "pyramid": the reach of a spot light of unit range and unit cotangent: apex at the origin,
// opening along +z to the square of half size 1 at z = 1.
void BuildPyramid(const GeneratorParameters&, MeshBuilder& mesh)
{
    const double apex[3] = {0, 0, 0};
    const double base[4][3] = {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    const double inside[3] = {0, 0, 0.5};
    auto triangle = [&](const double* a, const double* b, const double* c) { OutwardTriangle(mesh, a, b, c, inside); };
    // Four sides and the base (facing +z) as two triangles.
    for (int i = 0; i < 4; ++i)
        triangle(apex, base[(i + 1) % 4], base[i]);
    triangle(base[0], base[1], base[2]);
    triangle(base[0], base[2], base[3]);
}

// A bar's height runs along y when it faces -z ("facing" "back", the default), along z when
// it lies flat facing +y ("up").
int BarHeightAxis(const GeneratorParameters& parameters)
{
    if (!parameters.Has("facing"))
        return 1;
    const Json& facing = parameters.Value("facing");
    if (facing == "back")
        return 1;
    if (facing == "up")
        return 2;
    throw ContentError("parameter \"facing\" expects \"back\" or \"up\", got " + facing.dump());
}

// "bar": "size" [length, height] and "cells" (1-200 along its length); from x = 0 to the length,
// centred on the origin across, facing -z (or lying flat facing +y, see BarHeightAxis). It is
// skinned to three bones at its start, middle and end: each vertex follows the two bones around
// it, weighted by its distance to each (the joints bend smoothly), and its blend shape "Bulge"
// lifts the top edge by "bulge" at the middle, tapering to nothing at the ends, at full weight
// 100. For an Animator's skeleton "bones" names the three bones' paths and "rootBone" the root
// bone's name (the mesh keeps their name hashes).
void BuildBar(const GeneratorParameters& parameters, MeshBuilder& mesh)
{
    const std::vector<double> size = Sizes(parameters, "size", 2);
    const int cells = int(parameters.Integer("cells", 1, 200));
    const bool flat = BarHeightAxis(parameters) == 2;
    const double c[3] = {size[0] / 2, 0, 0}, r[3] = {size[0] / 2, 0, 0};
    const double n[3] = {0, flat ? 1.0 : 0.0, flat ? 0.0 : -1.0}, u[3] = {0, flat ? 0.0 : size[1] / 2, flat ? size[1] / 2 : 0.0};
    mesh.Face(c, n, r, u, cells, 1);
}

struct Shape
{
    const char* name;
    void (*build)(const GeneratorParameters&, MeshBuilder&);
};

// One line per primitive.
constexpr Shape kShapes[] = {
    {"box", BuildBox},
    {"plane", BuildPlane},
    {"sphere", BuildSphere},
    {"capsule", BuildCapsule},
    {"icosahedron", BuildIcosahedron},
    {"icosphere", BuildIcosphere},
    {"pyramid", BuildPyramid},
    {"bar", BuildBar},
};

constexpr int kBarBones = 3;

Json Matrix(const double translation[3])
{
    Json m;
    static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                           "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m[kNames[row * 4 + column]] = column == 3 && row < 3 ? translation[row] : (row == column ? 1.0 : 0.0);
    return m;
}

// A bar's skinning fields: bone weights, bind poses (bone k at k × length / 2 on x) and the
// blend shape "Bulge".
void AddBarSkin(const GeneratorParameters& parameters, const std::vector<Vertex>& vertices, Json& fields)
{
    const std::vector<double> size = Sizes(parameters, "size", 2);
    const double bulge = parameters.Has("bulge") ? parameters.Real("bulge", 0.0, 1e6) : 0.0;
    const double segment = size[0] / (kBarBones - 1);
    const int across = BarHeightAxis(parameters);
    Json skin = Json::array();
    for (const Vertex& v : vertices)
    {
        const double t = std::clamp(double(v.position[0]) / segment, 0.0, double(kBarBones - 1));
        const int first = std::min(int(t), kBarBones - 2);
        const double w = t - first;
        skin.push_back({{"weight[0]", 1.0 - w}, {"weight[1]", w}, {"weight[2]", 0.0}, {"weight[3]", 0.0},
                        {"boneIndex[0]", first}, {"boneIndex[1]", first + 1}, {"boneIndex[2]", 0}, {"boneIndex[3]", 0}});
    }
    fields["m_Skin"] = skin;
    Json poses = Json::array();
    for (int k = 0; k < kBarBones; ++k)
    {
        const double t[3] = {-segment * k, 0, 0};
        poses.push_back(Matrix(t));
    }
    fields["m_BindPose"] = poses;
    Json shapeVertices = Json::array();
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const Vertex& v = vertices[i];
        if (!(v.position[across] > 0.0f))
            continue;
        const double lift = bulge * std::max(0.0, 1.0 - std::fabs(v.position[0] - size[0] / 2) / (size[0] / 2));
        shapeVertices.push_back({{"vertex", {{"x", 0.0}, {"y", across == 1 ? lift : 0.0}, {"z", across == 2 ? lift : 0.0}}},
                                 {"normal", {{"x", 0.0}, {"y", 0.0}, {"z", 0.0}}},
                                 {"tangent", {{"x", 0.0}, {"y", 0.0}, {"z", 0.0}}},
                                 {"index", i}});
    }
    // The CRC-32 of "Bulge", which animation curves of "blendShape.Bulge" match.
    constexpr uint32_t kBulgeHash = 0xEE59F669u;
    fields["m_Shapes"] = {{"vertices", shapeVertices},
                          {"shapes", Json::array({{{"firstVertex", 0}, {"vertexCount", shapeVertices.size()}, {"hasNormals", false}, {"hasTangents", false}}})},
                          {"channels", Json::array({{{"name", "Bulge"}, {"nameHash", kBulgeHash}, {"frameIndex", 0}, {"frameCount", 1}}})},
                          {"fullWeights", Json::array({100.0})}};
    if (parameters.Has("bones"))
    {
        const Json& bones = parameters.Value("bones");
        if (!bones.is_array() || bones.size() != size_t(kBarBones) || !std::all_of(bones.begin(), bones.end(), [](const Json& b) { return b.is_string(); }))
            throw ContentError("parameter \"bones\" expects the paths of the bar's three bones, got " + bones.dump());
        Json hashes = Json::array();
        for (const Json& b : bones)
            hashes.push_back(ComputeCRC32(b.get<std::string>()));
        fields["m_BoneNameHashes"] = hashes;
    }
    if (parameters.Has("rootBone"))
    {
        const Json& root = parameters.Value("rootBone");
        if (!root.is_string())
            throw ContentError("parameter \"rootBone\" expects a bone's name, got " + root.dump());
        fields["m_RootBoneNameHash"] = ComputeCRC32(root.get<std::string>());
    }
}

template <typename T>
void Append(Json::binary_t& bytes, const T& value)
{
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

Json Vector(const float v[3]) { return Json{{"x", v[0]}, {"y", v[1]}, {"z", v[2]}}; }
} // namespace

// "mesh": {"name", "shape", the shape's parameters (a "bar" also "bulge"), an optional "colour" and an optional
// "offset" [x, y, z]}: the stored fields of a Mesh. With a colour every vertex carries it (RGBA
// bytes after the normal), for shaders that multiply by the vertex colour and scripts that
// change it. The offset moves every vertex (a tree standing on its origin, say).
Json GenerateMesh(const GeneratorParameters& parameters)
{
    const bool coloured = parameters.Has("colour");
    const bool skinned = parameters.Value("shape").is_string() && parameters.Value("shape").get<std::string>() == "bar";
    if (skinned && coloured)
        throw ContentError("parameter \"colour\" is not made for a skinned bar");
    std::vector<uint8_t> colour;
    if (coloured)
        colour = parameters.Colour(parameters.Value("colour"), "parameter \"colour\"");
    const Json& name = parameters.Value("name");
    if (!name.is_string())
        throw ContentError("parameter \"name\" expects a text, got " + name.dump());
    const Json& shape = parameters.Value("shape");
    const Shape* found = nullptr;
    std::string known;
    for (const Shape& s : kShapes)
    {
        known += (known.empty() ? "" : ", ") + std::string(s.name);
        if (shape.is_string() && shape.get<std::string>() == s.name)
            found = &s;
    }
    if (!found)
        throw ContentError("parameter \"shape\" names no shape (there are " + known + "), got " + shape.dump());
    MeshBuilder mesh;
    found->build(parameters, mesh);
    if (parameters.Has("offset"))
    {
        const Json& offset = parameters.Value("offset");
        if (!offset.is_array() || offset.size() != 3 || !offset[0].is_number() || !offset[1].is_number() || !offset[2].is_number())
            throw ContentError("parameter \"offset\" expects [x, y, z], got " + offset.dump());
        for (Vertex& v : mesh.vertices)
            for (int a = 0; a < 3; ++a)
                v.position[a] += offset[size_t(a)].get<float>();
    }
    if (mesh.vertices.size() > 65535)
        throw ContentError("the shape has " + std::to_string(mesh.vertices.size()) + " vertices, more than 16-bit indices reach");

    float lo[3], hi[3];
    for (int a = 0; a < 3; ++a)
    {
        lo[a] = std::numeric_limits<float>::infinity();
        hi[a] = -std::numeric_limits<float>::infinity();
    }
    Json::binary_t vertexBytes, indexBytes;
    for (const Vertex& v : mesh.vertices)
    {
        for (int a = 0; a < 3; ++a)
        {
            lo[a] = std::min(lo[a], v.position[a]);
            hi[a] = std::max(hi[a], v.position[a]);
        }
        for (float f : v.position)
            Append(vertexBytes, f);
        for (float f : v.normal)
            Append(vertexBytes, f);
        if (coloured)
            vertexBytes.insert(vertexBytes.end(), colour.begin(), colour.end());
        if (!skinned)
            for (float f : v.uv)
                Append(vertexBytes, f);
    }
    // Skinned vertices keep positions and normals in stream 0 and the texture coordinates in
    // stream 1, 16-byte aligned after it.
    const size_t uvOffset = skinned ? (vertexBytes.size() + 15) & ~size_t(15) : 0;
    if (skinned)
    {
        vertexBytes.resize(uvOffset, 0);
        for (const Vertex& v : mesh.vertices)
            for (float f : v.uv)
                Append(vertexBytes, f);
    }
    for (uint16_t i : mesh.indices)
        Append(indexBytes, i);
    const float center[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    const float extent[3] = {(hi[0] - lo[0]) / 2, (hi[1] - lo[1]) / 2, (hi[2] - lo[2]) / 2};
    const Json bounds = {{"m_Center", Vector(center)}, {"m_Extent", Vector(extent)}};

    // Channels in the engine's order: vertex, normal, colour, uv0, uv1, tangent.
    const uint32_t mask = coloured ? (1u | 2u | 4u | 8u) : (1u | 2u | 8u);
    const int dimensions[6] = {3, 3, coloured ? 1 : 0, 2, 0, 0};
    const int offsets[6] = {0, 12, coloured ? 24 : 0, skinned ? 0 : coloured ? 28 : 24, 0, 0};
    const int formats[6] = {0, 0, coloured ? 2 : 0, 0, 0, 0};
    const int channelStreams[6] = {0, 0, 0, skinned ? 1 : 0, 0, 0};
    const int stride = int(sizeof(Vertex)) + (coloured ? 4 : 0);
    Json channels = Json::array();
    for (int c = 0; c < 6; ++c)
        channels.push_back({{"stream", channelStreams[c]}, {"offset", offsets[c]}, {"format", formats[c]}, {"dimension", dimensions[c]}});
    Json streams = Json::array();
    if (skinned)
    {
        streams.push_back({{"channelMask", 1u | 2u}, {"offset", 0}, {"stride", 24}, {"dividerOp", 0}, {"frequency", 0}});
        streams.push_back({{"channelMask", 8u}, {"offset", uvOffset}, {"stride", 8}, {"dividerOp", 0}, {"frequency", 0}});
    }
    else
        streams.push_back({{"channelMask", mask}, {"offset", 0}, {"stride", stride}, {"dividerOp", 0}, {"frequency", 0}});
    for (size_t s = streams.size(); s < 4; ++s)
        streams.push_back({{"channelMask", 0}, {"offset", 0}, {"stride", 0}, {"dividerOp", 0}, {"frequency", 0}});

    Json fields;
    fields["m_Name"] = name;
    fields["m_SubMeshes"] = Json::array({{{"firstByte", 0},
                                          {"indexCount", mesh.indices.size()},
                                          {"topology", 0},
                                          {"firstVertex", 0},
                                          {"vertexCount", mesh.vertices.size()},
                                          {"localAABB", bounds}}});
    fields["m_IndexBuffer"] = Json::binary(std::move(indexBytes));
    fields["m_VertexData"] = {{"m_CurrentChannels", mask},
                              {"m_VertexCount", mesh.vertices.size()},
                              {"m_Channels", channels},
                              {"m_Streams", streams},
                              {"m_DataSize", Json::binary(std::move(vertexBytes))}};
    fields["m_LocalAABB"] = bounds;
    if (skinned)
        AddBarSkin(parameters, mesh.vertices, fields);
    return fields;
}

// "vertexResource": {"quads": [[cx, cy, w, h, z, u0, v0, u1, v1], ...]}: the bytes of a vertex
// resource, the quads a pool mesh is filled from at run time (an int32 0, the int32 count of
// vertex records, then per record x, y, z, u, v as float32, little-endian). Each quad is an
// upright rectangle of size w x h centred on (cx, cy) at depth z that shows the texture's
// rectangle from (u0, v0) at its bottom-left to (u1, v1) at its top-right (u0 > u1 shows it
// mirrored); its four records run bottom-left, top-left, bottom-right, top-right, the order in
// which the pool's two triangles of a quad wind clockwise.
Json GenerateVertexResource(const GeneratorParameters& parameters)
{
    const Json& quads = parameters.Value("quads");
    if (!quads.is_array())
        throw ContentError("parameter \"quads\" expects a list of quads, got " + quads.dump());
    if (quads.size() > 16384)
        throw ContentError("parameter \"quads\" holds " + std::to_string(quads.size()) + " quads, more than 16384");
    Json::binary_t bytes;
    Append(bytes, int32_t(0));
    Append(bytes, int32_t(quads.size() * 4));
    for (size_t q = 0; q < quads.size(); ++q)
    {
        const Json& quad = quads[q];
        bool good = quad.is_array() && quad.size() == 9;
        double v[9] = {};
        for (size_t i = 0; good && i < 9; ++i)
        {
            good = quad[i].is_number() && std::isfinite(quad[i].get<double>()) && std::fabs(quad[i].get<double>()) <= 1e6;
            if (good)
                v[i] = quad[i].get<double>();
        }
        if (!good || v[2] < 0.0 || v[3] < 0.0)
            throw ContentError("quad " + std::to_string(q) + " expects [cx, cy, w, h, z, u0, v0, u1, v1] with sizes of 0 or more, got " + quad.dump());
        const double x0 = v[0] - v[2] / 2, x1 = v[0] + v[2] / 2, y0 = v[1] - v[3] / 2, y1 = v[1] + v[3] / 2;
        const double corners[4][4] = {{x0, y0, v[5], v[6]}, {x0, y1, v[5], v[8]}, {x1, y0, v[7], v[6]}, {x1, y1, v[7], v[8]}};
        for (const auto& c : corners)
            for (double f : {c[0], c[1], v[4], c[2], c[3]})
                Append(bytes, float(f));
    }
    return Json::binary(std::move(bytes));
}
