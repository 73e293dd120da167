// Halos and lens flares without drawing: halo records and their view-space strips, flare
// visibility from frame to frame, and the quads of a flare's elements.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Misc/ModuleInterfaces.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace cameratest;

using lighttest::Viewer;

namespace
{
// The layout in which the tests read back what WriteHaloVertices and WriteFlareElements write
// through a plain data pointer: 12 bytes of position, 4 of colour and 8 of texture coordinates. A
// change of order or size here shifts the fields that the checks look at.
struct Vertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};

struct Halos
{
    HaloManager* manager =
        static_cast<HaloManager*>(Object::CreateByClassID(HaloManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ~Halos() { DestroySingleObject(manager); }
};

} // namespace

TEST(Halos, HandlesFollowTheLastHaloAndSurviveDeletionsInOrder)
{
    Halos h;
    EXPECT_EQ(h.manager->AddHalo(), 1);
    EXPECT_EQ(h.manager->AddHalo(), 2);
    EXPECT_EQ(h.manager->AddHalo(), 3);
    h.manager->DeleteHalo(2);
    ASSERT_EQ(h.manager->GetHalos().size(), 2u);
    EXPECT_EQ(h.manager->GetHalos()[0].handle, 1);
    EXPECT_EQ(h.manager->GetHalos()[1].handle, 3);
    h.manager->DeleteHalo(7); // not there: nothing changes
    h.manager->UpdateHalo(7, Vector3f(1, 1, 1), ColorRGBA32(1, 2, 3, 4), 2, 1);
    EXPECT_EQ(h.manager->GetHalos().size(), 2u);
    // Handle 1 alone is left after this, so the next one is 1 + 1 = 2, the number that was deleted
    // first. A stored handle can therefore come to name a different halo.
    h.manager->DeleteHalo(3);
    EXPECT_EQ(h.manager->AddHalo(), 2) << "the new last halo's handle + 1: a handle comes back";
}

TEST(Halos, AHaloFadesInBetweenOneAndTwoSizesFromTheEye)
{
    Matrix4x4f view;
    view.SetIdentity();
    struct Case
    {
        float z;      // view depth (the eye looks down -z)
        uint32_t layers;
        int written;
        int red;
    };
    // Depth 1.5 with size 1 lies half-way through the fade, so red becomes 200 × 129 = 25800,
    // which shifted down by 8 bits is 100.
    const Case cases[] = {
        {-1.5f, 1, 1, (200 * 129) >> 8}, // u = 128: 129/256
        {-3.0f, 1, 1, 200},              // two sizes or more: as stored
        {-0.9f, 1, 0, 0},                // nearer than its own size
        {-3.0f, 2, 0, 0},                // a layer the camera does not see
    };
    for (const Case& c : cases)
    {
        HaloManager::Halo halo;
        halo.position = Vector3f(0, 0, c.z);
        halo.color = ColorRGBA32(200, 100, 50, 255);
        halo.size = 1.0f;
        halo.layers = c.layers;
        std::vector<Vertex> vertices(HaloManager::kVerticesPerHalo);
        // The call answers the number of halos written, not of vertices. The mask 1 has no bit in
        // common with layers 2, so the last row yields 0.
        EXPECT_EQ(WriteHaloVertices(&halo, 1, view, 1u, vertices.data()), c.written) << c.z;
        if (!c.written)
            continue;
        EXPECT_EQ(vertices[0].color.r, c.red) << c.z;
        EXPECT_NEAR(vertices[0].z, c.z + 0.333f, 1e-6f) << "the centre comes towards the eye";
        EXPECT_EQ(vertices[2].x, -1.0f);
        EXPECT_EQ(vertices[2].u, 0.0f);
        EXPECT_EQ(vertices[2].v, 0.5f);
        EXPECT_EQ(vertices[20].u, 0.5f) << "ends on the centre";
    }
}

TEST(Halos, ACameraWithAReplacementShaderDrawsNoHalos)
{
    gfxtest::ScopedRecordingDevice recording;
    Halos h;
    h.manager->AddHalo();
    CullResults results;
    // The address merely has to be non-null: reading through it as a Shader would read a
    // CullResults instead, so the renderer must turn back on the null test alone.
    results.shaderReplace = reinterpret_cast<Shader*>(&results); // any non-null shader
    h.manager->RenderRenderable(results);
    EXPECT_TRUE(recording.device.Lines({"GetChunk"}).empty());
}

namespace
{
// At the fade speed of 3 that Add passes, one update raises visibility by 3 / 30 = 0.1.
float gDelta = 1.0f / 30.0f;

// Answers a ray with `hits` and keeps its length and mask. The hit result is left untouched, so
// nothing may be read from it.
struct FakeRaycast : IRaycast
{
    bool hits = false;
    std::vector<float> lengths;
    std::vector<uint32_t> masks;
    bool Raycast(const Vector3f&, const Vector3f&, float maxDistance, uint32_t layerMask, RaycastHitResult&) override
    {
        lengths.push_back(maxDistance);
        masks.push_back(layerMask);
        return hits;
    }
};

// The delta-time source is static state of FlareManager, so the destructor takes it away again
// before the next test.
struct Flares
{
    FlareManager manager;
    Flare* flare = static_cast<Flare*>(Object::CreateByClassID(Flare::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Flares() { FlareManager::SetDeltaTimeSource([] { return gDelta; }); }
    ~Flares()
    {
        FlareManager::SetDeltaTimeSource(nullptr);
        DestroySingleObject(flare);
    }
    // The last three arguments are the fade speed, the flare's layers and the layers its occlusion
    // ray passes over.
    int Add(const Vector3f& position, bool directional)
    {
        const int slot = manager.AllocateSlot();
        manager.SetSlot(slot, flare, position, directional, 1.0f, ColorRGBAf(1, 1, 1, 1), 3.0f, 1u, 6u);
        return slot;
    }
};
} // namespace

TEST(Flares, VisibilityRisesAtTheFadeSpeedAndFallsAtHalfOfIt)
{
    Viewer v(Vector3f(0, 0, 0));
    Flares f;
    f.manager.RegisterCamera(*v.camera);
    const int slot = f.Add(Vector3f(0, 0, 10), false);
    for (int frame = 1; frame <= 3; ++frame)
    {
        f.manager.UpdateOcclusion(*v.camera);
        EXPECT_NEAR((*f.manager.GetVisibility(*v.camera))[size_t(slot)], 0.1f * float(frame), 1e-5f);
    }
    // Setting the slot again keeps its visibility: 0.3 falls by half of 0.1 to 0.25 instead of
    // dropping to 0.
    f.manager.SetSlot(slot, f.flare, Vector3f(100, 0, 10), false, 1, ColorRGBAf(1, 1, 1, 1), 3, 1, 6); // off screen
    f.manager.UpdateOcclusion(*v.camera);
    EXPECT_NEAR((*f.manager.GetVisibility(*v.camera))[size_t(slot)], 0.25f, 1e-5f);
}

TEST(Flares, OnlyFlaresInsideTheViewportAndUnoccludedBecomeVisible)
{
    Viewer v(Vector3f(0, 0, 0));
    v.camera->SetOrthographic(true); // size 5: the viewport's right border is exactly at x = 5
    FakeRaycast raycast;
    SetIRaycast(&raycast);
    Flares f;
    f.manager.RegisterCamera(*v.camera);
    const int border = f.Add(Vector3f(5, 0, 10), false);
    const int inside = f.Add(Vector3f(0, 0, 10), false);
    const int beyondFar = f.Add(Vector3f(0, 0, 2000), false);
    const int sun = f.Add(Vector3f(0, 0, 1), true);
    f.manager.UpdateOcclusion(*v.camera);
    // A reference into the manager that is read again after the second update, so that update must
    // change the values in place.
    const std::vector<float>& seen = *f.manager.GetVisibility(*v.camera);
    EXPECT_EQ(seen[size_t(border)], 0.0f) << "x exactly 1 is off screen";
    EXPECT_GT(seen[size_t(inside)], 0.0f);
    EXPECT_EQ(seen[size_t(beyondFar)], 0.0f);
    EXPECT_GT(seen[size_t(sun)], 0.0f) << "a directional flare is never beyond the far plane";
    // The border flare and the one beyond the far plane are rejected before a ray is cast, which
    // leaves ray 0 for `inside` and ray 1 for `sun`.
    ASSERT_EQ(raycast.lengths.size(), 2u);
    EXPECT_NEAR(raycast.lengths[0], 10.0f, 1e-4f) << "as far as the flare";
    EXPECT_EQ(raycast.lengths[1], 10000.0f) << "a directional flare's ray";
    EXPECT_EQ(raycast.masks[0], ~6u);
    raycast.hits = true;
    f.manager.UpdateOcclusion(*v.camera);
    EXPECT_NEAR(seen[size_t(inside)], 0.05f, 1e-5f) << "occluded: fading out";
    // The interface pointer is global and `raycast` lives in this stack frame, so it is cleared
    // before the frame ends.
    SetIRaycast(nullptr);
    f.manager.UnregisterCamera(*v.camera);
    EXPECT_EQ(f.manager.GetVisibility(*v.camera), nullptr);
}

TEST(Flares, FreedSlotsAreReusedWithTheirVisibilityReset)
{
    Viewer v(Vector3f(0, 0, 0));
    Flares f;
    f.manager.RegisterCamera(*v.camera);
    const int a = f.Add(Vector3f(0, 0, 10), false);
    f.manager.UpdateOcclusion(*v.camera);
    f.manager.FreeSlot(a);
    EXPECT_EQ(f.manager.AllocateSlot(), a);
    EXPECT_EQ((*f.manager.GetVisibility(*v.camera))[size_t(a)], 0.0f);
    EXPECT_EQ(f.manager.AllocateSlot(), a + 1);
    EXPECT_EQ(f.manager.GetVisibility(*v.camera)->size(), 2u);
}

TEST(Flares, ImageCellsFollowTheLayouts)
{
    struct Case
    {
        int layout, image;
        float rect[4]; // umin, vmin, umax, vmax before the half-texel insets
    };
    // Layout 4 is a 3 × 3 grid, so image 4 is column 1, row 1 and spans 1/3 to 2/3 both ways.
    // Layout 3 is 2 × 2, so image 2 is column 0, row 1.
    const Case cases[] = {
        {0, 0, {0, 0, 1, 0.5f}},       {0, 1, {0, 0.5f, 0.5f, 0.75f}},  {0, 4, {0.5f, 0.75f, 1, 1}},
        {1, 2, {0, 0.75f, 0.5f, 1}},   {1, 3, {0.5f, 0.5f, 0.75f, 0.625f}}, {2, 0, {0, 0, 1, 1}},
        {3, 2, {0, 0.5f, 0.5f, 1}},    {4, 4, {1.0f / 3, 1.0f / 3, 2.0f / 3, 2.0f / 3}},
    };
    for (const Case& c : cases)
    {
        float rect[4];
        GetFlareImageRect(c.layout, c.image, 0, 0, rect);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(rect[i], c.rect[i], 1e-6f) << "layout " << c.layout << " image " << c.image << " value " << i;
    }
    float inset[4];
    GetFlareImageRect(3, 2, 0.01f, 0.02f, inset);
    EXPECT_NEAR(inset[0], 0.01f, 1e-6f);
    EXPECT_NEAR(inset[3], 1.0f - 0.02f, 1e-6f);
}

TEST(Flares, ElementsStringAlongTheLineThroughTheScreenCentre)
{
    Flares f;
    FlareElement onFlare, atCentre, faded;
    // An element's x and y are the flare's times (1 - position), at the same depth: 0 stays at (2,
    // 1), 1 lands on (0, 0) and 2 on (-2, -1).
    onFlare.position = 0.0f;
    onFlare.zoom = false;
    atCentre.position = 1.0f;
    atCentre.zoom = false;
    faded.position = 2.0f;
    faded.useLightColor = false;
    faded.color = ColorRGBAf(1, 1, 1, 1);
    f.flare->m_Elements = {onFlare, atCentre, faded};
    f.flare->m_UseFog = false;
    std::vector<Vertex> quads(12);
    const Vector3f P(2, 1, -10);
    WriteFlareElements(*f.flare, P, 0.5f, ColorRGBAf(1, 0.5f, 0, 1), quads.data());
    // Corners 0 and 2 of a quad are opposite, so their mean is its centre.
    auto centre = [&](int e) {
        return Vector3f((quads[size_t(e * 4)].x + quads[size_t(e * 4 + 2)].x) / 2, (quads[size_t(e * 4)].y + quads[size_t(e * 4 + 2)].y) / 2,
                        quads[size_t(e * 4)].z);
    };
    EXPECT_EQ(centre(0), Vector3f(2, 1, -10));
    EXPECT_EQ(centre(1), Vector3f(0, 0, -10));
    EXPECT_EQ(centre(2), Vector3f(-2, -1, -10)) << "mirrored";
    // Depth is negative in view space, so the width comes out as -2: corner 2 lies left of corner
    // 0.
    EXPECT_NEAR(quads[2].x - quads[0].x, 2 * 10.0f * -10.0f * 0.01f, 1e-5f) << "size × depth × 0.01 on each side";
    // 1 × 0.5 × 255 = 127.5 rounds up to 128, and green's 0.5 × 0.5 × 255 = 63.75 to 64.
    EXPECT_EQ(quads[0].color.r, 128) << "light colour × brightness";
    EXPECT_EQ(quads[0].color.g, 64);
    EXPECT_EQ(quads[8].color.r, 128) << "element colour × brightness";
    EXPECT_EQ(f.flare->m_HalfTexel[0], 0.0f) << "no texture: no inset";
}
