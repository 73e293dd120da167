#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Terrain/WindRegistry.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct Source
{
    Quarn::GameObject* go = nullptr;
    WindSource source;
    WindSourceNode node;
    Source(const Vector3f& position, int mode, float radius)
    {
        go = CreateGameObjectWithTransform("Wind");
        Transform* t = go->QueryTransform();
        t->SetPosition(position);
        source.transform = t;
        source.mode = mode;
        source.radius = radius;
        source.windMain = 2.0f;
        source.windTurbulence = 0.5f;
        node.source = &source;
    }
    ~Source()
    {
        node.RemoveFromList();
        DestroyGameObjectHierarchy(*go);
    }
};
} // namespace

TEST(Wind, SourcesAddUpAndDegenerateOnesAddNothing)
{
    const AABB box(Vector3f(0, 1, 10), Vector3f(1, 1, 1));
    WindRegistry registry;
    Vector4f none = registry.EvaluateForce(box, 3.0f);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.w, 0.0f);

    Source directional(Vector3f(0, 0, 0), 0, 0.0f);
    registry.GetWindSources().PushBack(directional.node);
    Vector4f f = registry.EvaluateForce(box, 0.0f);
    // Phase 0.1 x (0 + 10) = 1, no pulse magnitude: the force is constant.
    EXPECT_FLOAT_EQ(f.z, 2.0f);
    EXPECT_FLOAT_EQ(f.w, 0.5f);

    // A spherical source inside its radius adds with its falloff; outside it adds nothing.
    Source near(Vector3f(0, 2, 0), 1, 20.0f);
    registry.GetWindSources().PushBack(near.node);
    f = registry.EvaluateForce(box, 0.0f);
    const float falloff = 1.0f - 81.0f / 400.0f; // nearest box point (0, 2, 9)
    EXPECT_NEAR(f.w, 0.5f + 0.5f * falloff, 1e-5f);
    EXPECT_GT(f.z, 2.0f);

    // Zero radius and a zero-length direction would give NaN: they add nothing.
    Source flat(Vector3f(0, 2, 0), 1, 0.0f);
    registry.GetWindSources().PushBack(flat.node);
    Source onTarget(Vector3f(0, 1.5f, 10), 1, 5.0f);
    registry.GetWindSources().PushBack(onTarget.node);
    const Vector4f g = registry.EvaluateForce(box, 0.0f);
    EXPECT_TRUE(std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.z) && std::isfinite(g.w));
    EXPECT_FLOAT_EQ(g.w, f.w);

    // Pulsing: at phase 0 the pulse is 1 + 0.999 x magnitude.
    directional.source.windPulseMagnitude = 1.0f;
    const AABB origin(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_NEAR(EvaluateWindForce(directional.source, origin, 0.0f).z, 2.0f * 1.999f, 1e-5f);
    registry.GetWindSources().Clear();
}
