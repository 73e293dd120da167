// Particles and trails drawn by an orthographic camera whose world units are pixels, read back
// exactly: the billboard modes, a sheet frame, the draw order of sorting, children's particles
// drawn by their parent's renderer, a mesh particle and a trail.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderBatchQueue.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/Graphics/PixelFormat.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ParticleSystem/Tests/ParticleTestSupport.h"
#include "Runtime/ParticleSystem/TrailRenderer.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/Textures/Texture2D.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using gfxtest::ReadPixel;
using gfxtest::RGBA;
using particletest::Clock;

namespace
{
// Texture times vertex colour, no blending.
const char kParticleShader[] = "Shader \"Tests/Particle\" { Properties { _MainTex (\"T\", 2D) = \"white\" {} } "
                               "SubShader { Pass { Cull Off ZWrite Off BindChannels { Bind \"vertex\", vertex Bind \"color\", color "
                               "Bind \"texcoord\", texcoord } SetTexture [_MainTex] { combine texture * primary } } } }";

// An untouched pixel reads back as opaque black, because NewCamera's default clear colour has
// alpha 1. The comparisons against these constants include alpha, so a particle that should match
// kRed, kGreen or kBlue must itself be added with alpha 255.
constexpr RGBA kBlack{0, 0, 0, 255};
constexpr RGBA kRed{255, 0, 0, 255};
constexpr RGBA kGreen{0, 255, 0, 255};
constexpr RGBA kBlue{0, 0, 255, 255};

using RGB = std::array<int, 3>;
// Drops the alpha. The trail test needs this because its strip stays white while the alpha changes
// along its length.
RGB Colour(const RGBA& p) { return {p[0], p[1], p[2]}; }

Chromaton::FastPropertyName Name(const char* text) { return Chromaton::FastPropertyName(Chromaton::GetPropertyID(text)); }

// The world a test draws in: a fresh renderer scene, one shared material and the assets made on
// the way. Game objects come from the base Scene, while shaders, materials, textures and meshes
// belong to the Stage through its asset list. Tests that loop over cases mostly build a new Stage
// per case, so that no earlier system is left on screen.
struct Stage : particletest::Scene
{
    // Owned here, in order of creation. A test that destroys one of these itself must also take it
    // off the list, as the mesh test does, or the destructor would destroy it a second time.
    std::vector<Object*> assets;
    Material* material = nullptr;

    Stage()
    {
        // The renderer scene is global and outlives a single test, so it is torn down and rebuilt
        // before a camera or renderer of this stage exists.
        DestroyRendererScene();
        CreateRendererScene();
        GetRenderManager().SetWindowRect(Rectf(0, 0, gfxtest::kWidth, gfxtest::kHeight));
        auto* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetScript(kParticleShader);
        assets.push_back(shader);
        material = Material::CreateMaterial(*shader, 0);
        assets.push_back(material);
    }
    ~Stage()
    {
        // Reverse order destroys a material before the shader it was created from. This body runs
        // before the base Scene's destructor, so the assets go while the base part still exists.
        for (auto it = assets.rbegin(); it != assets.rend(); ++it)
            DestroySingleObject(*it);
    }

    // An orthographic camera 64 units wide looking along +z from z = -10 (or, `down`, along -y
    // from y = 10 with +z up), so that (x, y) (or (x, z)) is pixel (x, y).
    Camera* NewCamera(bool down = false, ColorRGBAf clear = ColorRGBAf(0, 0, 0, 1))
    {
        Quarn::GameObject* go = NewObject("Camera", {"Camera"});
        auto* camera = static_cast<Camera*>(go->FindComponentDerived(Camera::kClassID));
        Transform* t = go->QueryTransform();
        if (down)
        {
            // A quarter turn about x takes the viewing axis +z to -y and the up axis +y to +z.
            // World x therefore still runs to the right on screen, and world z runs up it.
            t->SetPosition(Vector3f(32, 10, 32));
            t->SetRotation(AxisAngleToQuaternion(Vector3f::xAxis, 1.5707964f));
        }
        else
            t->SetPosition(Vector3f(32, 32, -10));
        camera->SetOrthographic(true);
        // The orthographic size is half the height of the view. With the camera centred on 32, a
        // size of 32 shows 0 to 64, so one world unit covers one pixel. Changing either number
        // shifts every pixel coordinate in these tests.
        camera->SetOrthographicSize(32);
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(clear);
        return camera;
    }

    // A world-space system holding no particles of its own, drawn with the stage's material.
    ParticleSystem* NewDrawnSystem(const char* name, Transform* parent = nullptr)
    {
        ParticleSystem* system = NewSystem(name, parent);
        // With this off, positions are read as world coordinates, so the position given to
        // AddParticle is also the pixel it lands on.
        system->GetInitialState().moveWithTransform = false;
        // Emission and the procedural path are both off, so the particles drawn are the ones a
        // test puts into the arrays by hand.
        system->GetEmissionModule().enabled = false;
        system->GetState().supportsProcedural = false;
        // The material is shared by the stage's systems: a texture set on it shows on each system
        // that still uses it.
        system->GetRenderer()->SetMaterial(PPtr<Material>(material), 0);
        return system;
    }

    // Takes the texels row by row from the bottom-left, width x height of them. The Stage owns the
    // texture afterwards.
    Texture2D* NewTexture(int width, int height, const std::vector<ColorRGBA32>& texels)
    {
        auto* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        assets.push_back(texture);
        texture->Allocate(width, height, kTexFormatRGBA32, 0, 1, 0);
        texture->SetPixels32(0, texels.data(), int(texels.size()));
        // Nearest filtering returns a texel's exact colour. Blending between neighbours would
        // break the exact comparisons, above all on a 2 x 2 texture.
        texture->SetFilterMode(kTexFilterNearest);
        texture->Apply(false, false);
        return texture;
    }
};

// Appends one particle by growing the per-particle arrays and filling in the new last element. It
// bypasses the modules, so a test knows each value that reaches the renderer.
void AddParticle(ParticleSystem& system, Vector3f position, float size, ColorRGBA32 color, float rotation = 0.0f,
                 Vector3f velocity = Vector3f::zero, float age = 0.0f)
{
    ParticleSystemParticles& p = system.GetParticles();
    const size_t i = p.array_size();
    p.array_resize(i + 1);
    p.position[i] = position;
    p.velocity[i] = velocity;
    p.animatedVelocity[i] = Vector3f::zero;
    p.rotation[i] = rotation;
    // The optional arrays are filled only when the system has switched them on, since otherwise
    // there is no element to write. A test that wants one must switch it on before adding
    // particles.
    if (p.usesRotationalSpeed)
        p.rotationalSpeed[i] = 0.0f;
    if (p.usesAxisOfRotation)
        p.axisOfRotation[i] = Vector3f::yAxis;
    p.size[i] = size;
    p.color[i] = color;
    p.randomSeed[i] = uint32_t(i * 31 + 7);
    p.startLifetime[i] = 10.0f;
    // Lifetime counts down, so an age is taken off the full 10: an age of 0.5 leaves 9.5. The
    // sorting test relies on this to tell young from old.
    p.lifetime[i] = 10.0f - age;
    for (int a = 0; a < p.numEmitAccumulators; ++a)
        p.emitAccumulator[a][i] = 0.0f;
}

// The particles' bounds to the renderers, then one frame of every camera.
void Frame(std::initializer_list<ParticleSystem*> systems)
{
    // The particles were written straight into the arrays, so the bounds must be recomputed and
    // handed on before the renderers are updated; stale bounds could leave a system culled. An
    // empty list still renders a frame, which is how the trail test uses it.
    for (ParticleSystem* system : systems)
    {
        system->UpdateBounds();
        system->FinishUpdate();
    }
    RenderManager& manager = GetRenderManager();
    manager.UpdateAllRenderers();
    manager.RenderOffscreenCameras();
    manager.RenderCameras();
    // Waits until the GL commands are complete, so that the pixels read next belong to this frame.
    glFinish();
}
} // namespace

TEST(ParticleDraw, BillboardsFaceTheCameraTurnedByTheirRotation)
{
    Stage stage;
    stage.NewCamera();
    ParticleSystem* system = stage.NewDrawnSystem("Billboards");
    AddParticle(*system, Vector3f(16, 16, 0), 8, ColorRGBA32(255, 0, 0, 255));
    // Half a right angle: a diamond whose corners lie 8 x 0.7071 from the centre per axis...
    AddParticle(*system, Vector3f(44, 44, 0), 8, ColorRGBA32(0, 255, 0, 255), 0.7853982f);
    Frame({system});
    EXPECT_EQ(ReadPixel(16, 16), kRed);
    // Pixel centres lie at half units: (12.5, 19.5) is just inside the left and top edges of a
    // square from 12 to 20, while 21.5 in the next check is outside.
    EXPECT_EQ(ReadPixel(12, 19), kRed) << "the square spans 12 to 20";
    EXPECT_EQ(ReadPixel(21, 16), kBlack);
    // A point is inside the diamond while its x and y offsets from the centre add up to less than
    // 5.66. Pixel (44, 48) has 0.5 + 4.5 = 5, inside. Pixel (41, 47) has 2.5 + 3.5 = 6, outside,
    // although an unturned square from 40 to 48 would cover it.
    EXPECT_EQ(ReadPixel(44, 48), kGreen) << "...so the top corner reaches 44 + 5.66";
    EXPECT_EQ(ReadPixel(41, 47), kBlack) << "and the square's own corner is cut off";
}

TEST(ParticleDraw, StretchedParticlesTrailTheirVelocity)
{
    Stage stage;
    stage.NewCamera();
    ParticleSystem* system = stage.NewDrawnSystem("Stretched");
    ParticleSystemRenderer& renderer = *system->GetRenderer();
    renderer.m_RenderMode = kParticleRenderStretched;
    renderer.m_LengthScale = 2.0f;
    // With a velocity scale of 0 the speed of 10 adds no length; the velocity gives only the
    // direction of the stretch.
    renderer.m_VelocityScale = 0.0f;
    // Size 4 moving +x at 10: the tail lies 2 x 4 behind the head, the width is 4.
    AddParticle(*system, Vector3f(40, 32, 0), 4, ColorRGBA32(0, 0, 255, 255), 0.0f, Vector3f(10, 0, 0));
    Frame({system});
    // The quad runs from x = 32 to the head at 40 and from y = 30 to 34. The four pixels after
    // this one test its far corner and the space just past the head, the tail and the side.
    EXPECT_EQ(ReadPixel(33, 32), kBlue);
    EXPECT_EQ(ReadPixel(39, 33), kBlue);
    EXPECT_EQ(ReadPixel(41, 32), kBlack) << "nothing ahead of the head";
    EXPECT_EQ(ReadPixel(30, 32), kBlack) << "nor behind the tail";
    EXPECT_EQ(ReadPixel(36, 35), kBlack) << "nor beyond the width";
}

TEST(ParticleDraw, FlatBillboardsLieInTheirPlanes)
{
    for (bool horizontal : {false, true})
    {
        Stage stage;
        // The horizontal mode lies in the xz plane and would be seen edge-on from the front, so it
        // gets the camera that looks down.
        stage.NewCamera(horizontal);
        ParticleSystem* system = stage.NewDrawnSystem("Flat");
        system->GetRenderer()->m_RenderMode = horizontal ? kParticleRenderHorizontal : kParticleRenderVertical;
        // Size 16: a square with sides 16 / sqrt 2, about 5.66 each side of the centre.
        AddParticle(*system, horizontal ? Vector3f(32, 0, 32) : Vector3f(32, 32, 0), 16, ColorRGBA32(255, 0, 0, 255));
        Frame({system});
        EXPECT_EQ(ReadPixel(32, 32), kRed) << horizontal;
        // The centre of this pixel is 4.5 and 5.5 from the quad's centre, just within 5.66. The
        // next two checks lie 7.5 away, which a full square of size 16 would still cover, so they
        // prove the smaller sides.
        EXPECT_EQ(ReadPixel(27, 37), kRed) << horizontal;
        EXPECT_EQ(ReadPixel(24, 32), kBlack) << horizontal;
        EXPECT_EQ(ReadPixel(32, 39), kBlack) << horizontal;
    }
}

// A 2 x 2 sheet at frame value 0.6 shows frame 2: row 1, column 0, the texture's bottom-left
// texel.
TEST(ParticleDraw, TheSheetFrameChoosesTheTile)
{
    Stage stage;
    stage.NewCamera();
    // The first two texels are the bottom row, red then green; blue and white lie above them.
    Texture2D* sheet = stage.NewTexture(2, 2, {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255),
                                               ColorRGBA32(255, 255, 255, 255)});
    stage.material->SetTexture(Name("_MainTex"), sheet);
    struct Case
    {
        float frame;
        RGBA seen;
    };
    // The frame value times the 4 tiles, rounded down, gives the tile, counted from the top-left:
    // 0.0 is tile 0 (blue), 0.3 gives 1.2 and tile 1 (white), 0.6 gives 2.4 and tile 2 (red), 0.8
    // gives 3.2 and tile 3 (green).
    const Case cases[] = {{0.6f, kRed}, {0.0f, kBlue}, {0.3f, RGBA{255, 255, 255, 255}}, {0.8f, kGreen}};
    for (const Case& c : cases)
    {
        ParticleSystem* system = stage.NewDrawnSystem("Sheet");
        UVModule& uv = system->GetUVModule();
        uv.enabled = true;
        uv.tilesX = uv.tilesY = 2;
        uv.frameOverTime.scalar = c.frame;
        AddParticle(*system, Vector3f(32, 32, 0), 16, ColorRGBA32(255, 255, 255, 255));
        Frame({system});
        EXPECT_EQ(ReadPixel(32, 32), c.seen) << c.frame;
        // A second pixel in the quad's lower left shows that one tile fills the quad. If the whole
        // sheet were spread over it, this pixel would be red in every case.
        EXPECT_EQ(ReadPixel(26, 27), c.seen) << c.frame;
        // The stage is shared by the cases, so this system must go before the next one is drawn in
        // the same place.
        DestroyGameObjectHierarchy(system->GetGameObject());
    }
}

// Oldest first: the youngest is drawn last and covers the others where they overlap.
TEST(ParticleDraw, SortingOrdersTheDrawsByAge)
{
    struct Case
    {
        int mode;
        RGBA seen;
    };
    // The ages are 0.1 (red), 0.5 (green) and 0.3 (blue), all at one spot without blending or
    // depth writes, so the last one drawn is seen. Oldest first draws green, blue, red; youngest
    // first draws red, blue, green; unsorted keeps the array order and ends with blue. Each mode
    // thus leaves its own colour.
    const Case cases[] = {{kParticleSortOldestFirst, kRed}, {kParticleSortYoungestFirst, kGreen}, {kParticleSortNone, kBlue}};
    for (const Case& c : cases)
    {
        Stage stage;
        stage.NewCamera();
        ParticleSystem* system = stage.NewDrawnSystem("Sorted");
        system->GetRenderer()->m_SortMode = c.mode;
        AddParticle(*system, Vector3f(32, 32, 0), 8, ColorRGBA32(255, 0, 0, 255), 0, Vector3f::zero, 0.1f);
        AddParticle(*system, Vector3f(32, 32, 0), 8, ColorRGBA32(0, 255, 0, 255), 0, Vector3f::zero, 0.5f);
        AddParticle(*system, Vector3f(32, 32, 0), 8, ColorRGBA32(0, 0, 255, 255), 0, Vector3f::zero, 0.3f);
        Frame({system});
        EXPECT_EQ(ReadPixel(32, 32), c.seen) << c.mode;
    }
}

// A child system without a renderer is drawn by its parent's, at its own place (a local-space
// child moves with its transform); a child with its own renderer draws itself once.
TEST(ParticleDraw, ChildrenWithoutRenderersAreGatheredIntoTheParents)
{
    Stage stage;
    stage.NewCamera();
    ParticleSystem* parent = stage.NewDrawnSystem("Parent");
    ParticleSystem* child = stage.NewDrawnSystem("Child", parent->GetGameObject().QueryTransform());
    child->GetInitialState().moveWithTransform = true;
    child->GetGameObject().QueryTransform()->SetPosition(Vector3f(48, 16, 0));
    DestroyObjectChecked(child->GetRenderer(), false);
    ASSERT_EQ(child->GetRenderer(), nullptr);
    AddParticle(*parent, Vector3f(16, 48, 0), 8, ColorRGBA32(255, 0, 0, 255));
    AddParticle(*child, Vector3f(0, 0, 0), 8, ColorRGBA32(0, 255, 0, 255));
    Frame({parent, child});
    EXPECT_EQ(ReadPixel(16, 48), kRed);
    EXPECT_EQ(ReadPixel(48, 16), kGreen) << "the child's local origin is its transform";
    EXPECT_EQ(GetParticleCountInHierarchy(*parent), 2u);
    // The parent's bounds hold the child's particle, moved into the parent's space.
    const MinMaxAABB bounds = CalculateHierarchyBounds(*parent);
    EXPECT_LE(bounds.m_Min.x, 48.0f - 4.0f);
    // The parent's own particle sits at (16, 48), so reaching x = 48 and going down to y = 16 both
    // need the child's particle.
    EXPECT_GE(bounds.m_Max.x, 48.0f);
    EXPECT_LE(bounds.m_Min.y, 16.0f);
}

TEST(ParticleDraw, AMeshParticleIsATransformedCopyOfItsMesh)
{
    Stage stage;
    stage.NewCamera();
    auto* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    stage.assets.push_back(mesh);
    // A unit square about the origin. At particle size 10 and position (24, 40) it covers x from
    // 19 to 29 and y from 35 to 45.
    const Vector3f corners[4] = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    mesh->SetVertices(corners, 4);
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetIndices(triangles, 6, 0, kTopologyTriangles);
    ParticleSystem* system = stage.NewDrawnSystem("Meshes");
    ParticleSystemRenderer& renderer = *system->GetRenderer();
    renderer.m_RenderMode = kParticleRenderMesh;
    renderer.m_Mesh[0] = mesh;
    // The mesh was assigned directly to the field, so the cache that GetCachedMesh reads has to be
    // refreshed by hand.
    renderer.UpdateCachedMeshes();
    ASSERT_EQ(renderer.GetCachedMesh(0), mesh);
    // Must come before AddParticle, which fills the axis only when the array is in use. The
    // rotation is 0, so the axis does not turn the square away from the camera.
    system->GetParticles().SetUsesAxisOfRotation();
    AddParticle(*system, Vector3f(24, 40, 0), 10, ColorRGBA32(0, 0, 255, 255));
    Frame({system});
    EXPECT_EQ(ReadPixel(24, 40), kBlue);
    EXPECT_EQ(ReadPixel(20, 36), kBlue);
    EXPECT_EQ(ReadPixel(30, 40), kBlack);
    // A destroyed mesh leaves the cache and nothing is drawn.
    DestroySingleObject(mesh);
    // The mesh is already gone; leaving the pointer in the list would make the Stage destroy it
    // again.
    stage.assets.pop_back();
    EXPECT_EQ(renderer.GetCachedMesh(0), nullptr);
    Frame({system});
    EXPECT_EQ(ReadPixel(24, 40), kBlack);
}

// A trail from where the object was to where it is: a camera-facing strip of its width.
TEST(ParticleDraw, ATrailFollowsTheObject)
{
    // Declared before the Stage so that it is destroyed after it, and the stage's objects live
    // their whole life under this clock.
    Clock clock;
    Stage stage;
    stage.NewCamera();
    Quarn::GameObject* mover = stage.NewObject("Mover", {"TrailRenderer"});
    auto* trail = static_cast<TrailRenderer*>(mover->FindComponentDerived(TrailRenderer::kClassID));
    trail->SetMaterial(PPtr<Material>(stage.material), 0);
    // Equal widths at both ends make the strip a plain rectangle, from x = 10 to 50 and y = 28 to
    // 36 once the object has moved.
    trail->m_StripParams.m_StartWidth = trail->m_StripParams.m_EndWidth = 8.0f;
    mover->QueryTransform()->SetPosition(Vector3f(10, 32, 0));
    clock.Advance(0.1f);
    Frame({});
    EXPECT_EQ(trail->GetPointCount(), 1u);
    EXPECT_EQ(ReadPixel(30, 32), kBlack) << "one point draws nothing";
    mover->QueryTransform()->SetPosition(Vector3f(50, 32, 0));
    clock.Advance(0.1f);
    Frame({});
    EXPECT_EQ(trail->GetPointCount(), 2u);
    // White from head to tail; the alpha fades along the strip (not drawn blended here).
    EXPECT_EQ(Colour(ReadPixel(30, 32)), (RGB{255, 255, 255}));
    EXPECT_EQ(Colour(ReadPixel(30, 35)), (RGB{255, 255, 255}));
    EXPECT_GT(ReadPixel(45, 32)[3], ReadPixel(15, 32)[3]) << "the tail's alpha goes to 0";
    EXPECT_EQ(ReadPixel(30, 38), kBlack);
    EXPECT_EQ(ReadPixel(55, 32), kBlack);
    // The points expire after m_Time: the strip is gone.
    clock.Advance(10.0f);
    Frame({});
    EXPECT_EQ(trail->GetPointCount(), 0u);
    EXPECT_EQ(ReadPixel(30, 32), kBlack);
}

namespace
{
// A shader's text as the bundle describes it.
std::string DescribedShader(const std::string& name)
{
    // The path comes from the build. A missing or broken file makes the parser throw, while an
    // unknown name gives an empty string that the caller asserts on.
    std::ifstream in(QUARN_BUILTIN_EXTRA_DESCRIPTION);
    const nlohmann::json description = nlohmann::json::parse(in);
    for (const nlohmann::json& object : description["objects"])
        if (object["name"] == name)
            return object["fields"]["m_Script"].get<std::string>();
    return "";
}
} // namespace

// The bundle's particle shaders: the additive one adds the particle's colour, the blended one
// mixes by its alpha (tint 0.5 doubled: the vertex colour as it is).
TEST(ParticleDraw, TheParticleShadersAddAndBlend)
{
    struct Case
    {
        const char* shader;
        ColorRGBA32 color;
        RGBA seen;
    };
    // The background is blue. Adding red at full alpha gives magenta, and at alpha 0 adds nothing.
    // Blending at alpha 128 / 255 keeps about half of each: red 128 and blue 127.
    const Case cases[] = {
        {"Particles/Additive", ColorRGBA32(255, 0, 0, 255), RGBA{255, 0, 255, 255}},
        {"Particles/Additive", ColorRGBA32(255, 0, 0, 0), RGBA{0, 0, 255, 255}},
        {"Particles/Alpha Blended", ColorRGBA32(255, 0, 0, 128), RGBA{128, 0, 127, 255}},
    };
    for (const Case& c : cases)
    {
        Stage stage;
        stage.NewCamera(false, ColorRGBAf(0, 0, 1, 1));
        const std::string text = DescribedShader(c.shader);
        ASSERT_FALSE(text.empty()) << c.shader;
        auto* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetScript(text.c_str());
        stage.assets.push_back(shader);
        Material* material = Material::CreateMaterial(*shader, 0);
        stage.assets.push_back(material);
        ParticleSystem* system = stage.NewDrawnSystem("Shaded");
        system->GetRenderer()->SetMaterial(PPtr<Material>(material), 0);
        AddParticle(*system, Vector3f(32, 32, 0), 16, c.color);
        Frame({system});
        const RGBA seen = ReadPixel(32, 32);
        // Blending is rounded by the device, so a difference of 1 is allowed. Alpha is left out of
        // the comparison.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(seen[k], c.seen[k], 1) << c.shader << " channel " << k;
    }
}

// Queued renderers are drawn in batches of at most 5,333 particles; one renderer past that is
// drawn alone in chunks of 5,333.
TEST(ParticleDraw, RenderersAreBatchedUpToAChunk)
{
    Stage stage;
    Camera* camera = stage.NewCamera();
    std::vector<ParticleSystem*> systems;
    for (int count : {3000, 2000, 1000, 6000})
    {
        ParticleSystem* system = stage.NewDrawnSystem("Batched");
        // The positions wrap round a 64 x 64 grid, so the 6,000 particles overlap. That does not
        // matter here, since the test reads counters and no pixels.
        for (int i = 0; i < count; ++i)
            AddParticle(*system, Vector3f(float(i % 64), float(i / 64 % 64), 0), 1, ColorRGBA32(255, 255, 255, 255));
        systems.push_back(system);
    }
    // RenderMultiple is called directly, outside a camera's own rendering. The matrices, the pass,
    // the channels and the current camera therefore have to be set up by hand, and the current
    // camera is cleared again at the end.
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(camera->GetProjectionMatrix());
    device.SetViewMatrix(camera->GetWorldToCameraMatrix());
    stage.material->SetPass(0, 0);
    ShaderChannelBindings channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    GetRenderManager().SetCurrentCamera(camera);
    auto itemsOf = [](std::initializer_list<ParticleSystem*> list) {
        std::vector<BatchInstanceData> items;
        for (ParticleSystem* s : list)
        {
            BatchInstanceData item;
            item.renderer = s->GetRenderer();
            items.push_back(item);
        }
        return items;
    };
    device.GetFrameStats().ResetCounters();
    std::vector<BatchInstanceData> three = itemsOf({systems[0], systems[1], systems[2]});
    ParticleSystemRenderer::RenderMultiple(three.data(), int(three.size()), channels);
    // 3,000 + 2,000 fits under 5,333, but another 1,000 would make 6,000, so the third renderer
    // starts a new draw. Only the first draw joins several renderers: one batch, two renderers
    // saved into it and 5,000 quads of 4 vertices. The lone third one does not count as a batch.
    EXPECT_EQ(device.GetFrameStats().counters.dynamicDrawCalls, 2) << "3000 + 2000, then 1000";
    EXPECT_EQ(device.GetFrameStats().counters.batches, 1);
    EXPECT_EQ(device.GetFrameStats().counters.batchedDrawCalls, 2);
    EXPECT_EQ(device.GetFrameStats().counters.batchedVertices, 5000 * 4);
    device.GetFrameStats().ResetCounters();
    std::vector<BatchInstanceData> big = itemsOf({systems[3]});
    ParticleSystemRenderer::RenderMultiple(big.data(), int(big.size()), channels);
    EXPECT_EQ(device.GetFrameStats().counters.dynamicDrawCalls, 2) << "5333 and 667";
    EXPECT_EQ(device.GetFrameStats().counters.batches, 0);
    GetRenderManager().SetCurrentCamera(nullptr);
}

TEST(ParticleDraw, AMeshModeRendererIsDrawnAtOnceNotQueued)
{
    Stage stage;
    Camera* camera = stage.NewCamera();
    ParticleSystem* quads = stage.NewDrawnSystem("Quads");
    ParticleSystem* meshes = stage.NewDrawnSystem("Meshes");
    meshes->GetRenderer()->m_RenderMode = kParticleRenderMesh;
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(camera->GetProjectionMatrix());
    device.SetViewMatrix(camera->GetWorldToCameraMatrix());
    stage.material->SetPass(0, 0);
    ShaderChannelBindings channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    GetRenderManager().SetCurrentCamera(camera);
    RenderBatchQueue queue;
    queue.Add(quads->GetRenderer(), 0, &channels, Matrix4x4f::identity, 0);
    EXPECT_EQ(queue.GetQueuedCount(), 1);
    queue.Add(meshes->GetRenderer(), 0, &channels, Matrix4x4f::identity, 0);
    EXPECT_EQ(queue.GetQueuedCount(), 1) << "the mesh-mode draw does not join the run";
    // The mode is read when a renderer is added, so the same renderer joins the queue once it is
    // no longer in mesh mode.
    meshes->GetRenderer()->m_RenderMode = kParticleRenderStretched;
    queue.Add(meshes->GetRenderer(), 0, &channels, Matrix4x4f::identity, 0);
    EXPECT_EQ(queue.GetQueuedCount(), 2);
    // The queue has to be flushed while the camera it was filled for is still the current one.
    queue.Flush();
    GetRenderManager().SetCurrentCamera(nullptr);
}
