// The test bundle's Navigation scene in-process over the engine, with the navigation classes the
// player leaves out: the module's frame step run at a fixed 1/60 s. An agent walks round the
// hole in the floor, round its other end once a carving obstacle closes the near gap, and
// over the baked and the run-time off-mesh links onto the islands; a headless frame shows it.
#include "Classes/Engine/HeadlessScene.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Misc/TimeSource.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/ObstacleCarver.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/NavTileSetWriter/NavTileSetWriter.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kSize = 320;
// Length of one simulated step: 60 calls of Step make one second, whatever time the machine takes.
constexpr float kFrame = 1.0f / 60.0f;
// Used only for the time limit of the shortest walk; nothing here sets the agent's speed from it.
constexpr float kSpeed = 3.5f;

// Stands still until Step moves it, so walks do not depend on how fast the test runs.
class ManualClock : public TimeSource
{
public:
    double GetTimeSinceStartup() override { return now; }
    double now = 0.0;
};

Vector3f Feet(const NavCrowdAgent& agent) { return Vector3f(agent.position[0], agent.position[1], agent.position[2]); }
// Leaves out y, so height gained on the ramp or an island does not count.
float Distance2D(const Vector3f& a, const Vector3f& b) { return std::hypot(a.x - b.x, a.z - b.z); }
// The floor's hole: x 4..20, z 11..13.
bool InHole(const Vector3f& p) { return p.x > 4.01f && p.x < 19.99f && p.z > 11.01f && p.z < 12.99f; }
// The ramp rises by 2 from x = 16 to x = 20 over the whole floor.
float FloorHeight(float x) { return std::clamp((x - 16.0f) / 4.0f, 0.0f, 1.0f) * 2.0f; }

// What a walk saw, frame by frame.
struct Walk
{
    // Stays 0 when the walk runs out of time, so check arrived first.
    float seconds = 0.0f;    // until arrival
    float length = 0.0f;
    bool arrived = false;
    bool enteredHole = false;
    bool leftTheFloor = false;
    float rampError = 0.0f;  // largest |y - ramp height| while on the ramp
    bool sawLink = false;
    // Begins with the starting position, so back() is valid even if no frame was walked.
    std::vector<Vector3f> positions;
};

class NavigationScene : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* data = std::getenv("QUARN_TEST_DATA");
        ASSERT_NE(data, nullptr);
        scene = std::make_unique<Quarn::HeadlessScene>(data, kSize, kSize, "Navigation", &RegisterNavMeshClasses);
        ASSERT_TRUE(scene->Ready()) << scene->Error();
        time = DynamicCast<TimeManager>(GetGlobalManagerPointer(kTimeManager));
        ASSERT_NE(time, nullptr);
        // The manual clock goes in before the reset, so that the time manager starts over from the
        // clock's own zero rather than from real time.
        time->SetRealClock(&clock);
        time->ResetTime();
        ASSERT_NE(GetNavMeshManager(), nullptr);
        ASSERT_NE(GetNavMeshManager()->GetCrowd(), nullptr) << "the scene's NavMesh is loaded";
        ASSERT_EQ(GetNavMeshManager()->GetAgents().size(), 1u);
        agent = GetNavMeshManager()->GetAgents()[0];
        ASSERT_TRUE(agent->IsPlaced());
        // The first two frames of a run do not follow the clock.
        Step();
        Step();
    }
    void TearDown() override
    {
        // The clock is declared after the scene and is therefore destroyed before it; without this
        // the time manager would be left with a dangling pointer. time is still null when SetUp
        // stopped early.
        if (time)
            time->SetRealClock(nullptr);
    }

    // One frame of the player loop's time and navigation steps.
    void Step()
    {
        // The order matters: the clock moves first, the time manager then reads it, and the
        // navigation step comes last so that it works with the new frame's time.
        clock.now += kFrame;
        time->Update();
        UpdateNavMeshManager();
    }

    const NavCrowdAgent& CrowdAgent() const { return *agent->GetCrowdAgent(); }

    // Walks to `target` for at most `maxSeconds`, checking every frame.
    Walk WalkTo(const Vector3f& target, float maxSeconds)
    {
        Walk walk;
        EXPECT_TRUE(agent->SetDestination(target));
        // Arrival is measured against the destination the agent reports, which need not equal the
        // requested target exactly.
        const Vector3f goal = agent->GetDestination();
        Vector3f last = Feet(CrowdAgent());
        walk.positions.push_back(last);
        for (float t = 0.0f; t < maxSeconds; t += kFrame)
        {
            Step();
            const Vector3f p = Feet(CrowdAgent());
            walk.length += Magnitude(p - last);
            last = p;
            walk.positions.push_back(p);
            // Only heights below 0.5 count, so crossing high above the floor on the way to or from
            // an island is not taken for entering the hole.
            walk.enteredHole = walk.enteredHole || (std::fabs(p.y) < 0.5f && InHole(p));
            walk.sawLink = walk.sawLink || CrowdAgent().state == NAV_AGENT_ON_LINK;
            // The floor covers 0 to 24 in x and z; the extra 0.01 allows for rounding at its
            // edges.
            const bool onFloor = p.x >= -0.01f && p.x <= 24.01f && p.z >= -0.01f && p.z <= 24.01f;
            walk.leftTheFloor = walk.leftTheFloor || !onFloor;
            const bool onIsland = p.y > 2.3f && p.x < 16.0f;
            // Sampled 0.2 inside both ends of the ramp, away from the bends where slope and level
            // floor meet. At x = 18 the expected height is (18 - 16) / 4 * 2 = 1.
            if (p.x > 16.2f && p.x < 19.8f && !onIsland)
                walk.rampError = std::max(walk.rampError, std::fabs(p.y - FloorHeight(p.x)));
            // The distance includes height, so standing on the floor underneath an island's goal
            // is not arrival.
            if (Magnitude(p - goal) <= 0.05f)
            {
                // t is the time before this frame's step, so the frame is added: arriving on the
                // first one gives 1/60 s.
                walk.seconds = t + kFrame;
                walk.arrived = true;
                break;
            }
        }
        return walk;
    }

    // Puts the agent back at (7, 0, 6) and lets it settle.
    void Restart()
    {
        agent->QueryComponent<Transform>()->SetPosition(Vector3f(7, 1, 6));
        agent->SetDestination(Vector3f(7, 0, 6));
        for (int i = 0; i < 5; ++i)
            Step();
    }

    // Gives the first obstacle whose object has exactly this name, or null when there is none.
    NavMeshObstacle* FindObstacle(const char* name) const
    {
        std::vector<Object*> found;
        Object::FindObjectsOfType(NavMeshObstacle::kClassID, &found, true);
        for (Object* o : found)
            if (std::string(static_cast<NavMeshObstacle*>(o)->GetGameObject().GetName()) == name)
                return static_cast<NavMeshObstacle*>(o);
        return nullptr;
    }

    std::unique_ptr<Quarn::HeadlessScene> scene;
    ManualClock clock;
    TimeManager* time = nullptr;
    NavMeshAgent* agent = nullptr;
};

// Looks at the recorded positions only, not at the stretches between them; at 3.5 units a second
// these are about 0.06 apart, well below the tolerances used. An empty path gives 1e9.
float MinDistance(const std::vector<Vector3f>& path, const Vector3f& point)
{
    float best = 1e9f;
    for (const Vector3f& p : path)
        best = std::min(best, Distance2D(p, point));
    return best;
}

TEST_F(NavigationScene, TheSceneCarriesTheBundleLayout)
{
    const NavMesh* mesh = GetNavMeshSettings()->GetNavMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetTileMesh()->GetTileCount(), 4);
    // The scene's asset repeats the layout's description: the bytes must be the layout's.
    std::ifstream in(std::string(std::getenv("QUARN_SOURCE")) + "/Data/Navigation/TestLayout.json");
    ASSERT_TRUE(in);
    // Builds the tile data again from the layout file and compares it byte for byte with the mesh
    // the scene loaded. With both end iterators given, std::equal also fails on different lengths.
    const std::vector<uint8_t> layout = WriteNavTileSet(NavWriterSetFromJson(nlohmann::ordered_json::parse(in)));
    EXPECT_TRUE(std::equal(layout.begin(), layout.end(), mesh->GetMeshData().begin(), mesh->GetMeshData().end()));
    EXPECT_NE(agent->GetCrowdAgent(), nullptr);
    EXPECT_FLOAT_EQ(CrowdAgent().params.radius, 0.5f);
}

TEST_F(NavigationScene, TheAgentWalksRoundTheNearEndOfTheHoleOnTheShortestWay)
{
    const Vector3f start = Feet(CrowdAgent());
    EXPECT_NEAR(start.x, 7.0f, 0.01f);
    EXPECT_NEAR(start.z, 6.0f, 0.01f);
    const Vector3f cornerA(4, 0, 11), cornerB(4, 0, 13), target(12, 0, 20);
    // From (7, 6) to the corner (4, 11) is 5.83, along the hole's end 2, and from (4, 13) to (12,
    // 20) 10.63, together about 18.46. The checks below therefore allow about 6.86 s and a length
    // of 20.3.
    const float shortest = Distance2D(start, cornerA) + 2.0f + Distance2D(cornerB, target);
    const Walk walk = WalkTo(target, 20.0f);
    ASSERT_TRUE(walk.arrived) << "ended at " << walk.positions.back().x << ", " << walk.positions.back().z;
    EXPECT_FALSE(walk.enteredHole);
    EXPECT_FALSE(walk.leftTheFloor);
    EXPECT_LE(walk.rampError, 0.01f);
    // Passing both near corners within the agent's radius of 0.5 plus 0.1 shows that it took this
    // end of the hole and kept close to it.
    EXPECT_LE(MinDistance(walk.positions, cornerA), 0.5f + 0.1f);
    EXPECT_LE(MinDistance(walk.positions, cornerB), 0.5f + 0.1f);
    EXPECT_LE(walk.seconds, shortest / kSpeed * 1.3f);
    EXPECT_LE(walk.length, 1.1f * shortest);
}

TEST_F(NavigationScene, WithTheNearGapCarvedAwayTheAgentGoesRoundTheOtherEndOverTheRamp)
{
    NavMeshObstacle* blocker = FindObstacle("Gap Blocker");
    ASSERT_NE(blocker, nullptr);
    ASSERT_TRUE(blocker->GetCarving());
    blocker->SetEnabled(true);
    EXPECT_EQ(blocker->GetCrowdHandle(), -1) << "a carving obstacle is not avoided";
    // Carving is done by the navigation step, so one frame has to pass before the carver lists the
    // obstacle and the walk can be planned around it.
    Step();
    ASSERT_EQ(GetNavMeshManager()->GetCarver()->GetEntries().size(), 1u);

    const Walk walk = WalkTo(Vector3f(12, 0, 20), 30.0f);
    ASSERT_TRUE(walk.arrived) << "ended at " << walk.positions.back().x << ", " << walk.positions.back().z;
    EXPECT_FALSE(walk.enteredHole);
    EXPECT_LE(walk.rampError, 0.01f);
    // (2, 12) is the middle of the near gap, which lies between the floor's edge at x = 0 and the
    // hole's end at x = 4.
    EXPECT_GT(MinDistance(walk.positions, Vector3f(2, 0, 12)), 1.0f) << "not through the carved gap";
    bool passedFarEnd = false;
    // The far gap is the strip from the hole's other end at x = 20 to the floor's edge, beside the
    // hole's depth of z 11 to 13.
    for (const Vector3f& p : walk.positions)
        passedFarEnd = passedFarEnd || (p.x >= 20.0f && p.z > 11.0f && p.z < 13.0f);
    EXPECT_TRUE(passedFarEnd);
    float highest = 0.0f;
    for (const Vector3f& p : walk.positions)
        highest = std::max(highest, p.y);
    // The floor beyond x = 20 lies at the top of the ramp, so a walk through the far gap must
    // reach height 2 and go no higher.
    EXPECT_NEAR(highest, 2.0f, 0.01f) << "up the ramp to the far gap";
}

TEST_F(NavigationScene, TheAgentCrossesTheBakedAndTheRuntimeLinksOntoTheIslands)
{
    const Walk first = WalkTo(Vector3f(3.5f, 2.5f, 3.5f), 20.0f);
    EXPECT_TRUE(first.sawLink) << "over the baked connection";
    ASSERT_TRUE(first.arrived) << "ended at " << first.positions.back().x << ", " << first.positions.back().y << ", "
                               << first.positions.back().z;
    EXPECT_NEAR(first.positions.back().y, 2.5f, 0.05f);

    // Starts on the first island, where the walk before ended, so the agent has to leave it again
    // before it can reach the second one; hence the longer limit.
    const Walk second = WalkTo(Vector3f(9.5f, 2.5f, 19.5f), 40.0f);
    EXPECT_TRUE(second.sawLink);
    ASSERT_TRUE(second.arrived) << "ended at " << second.positions.back().x << ", " << second.positions.back().y << ", "
                                << second.positions.back().z;
    EXPECT_NEAR(second.positions.back().y, 2.5f, 0.05f);
    EXPECT_FALSE(second.enteredHole);
}

TEST_F(NavigationScene, AHeadlessFrameShowsTheAgentOnTheFloorBesideTheHole)
{
    // One second covers only a few of the nearly 15 units to the target, so the agent is caught on
    // its way and does not stand over the target's pixel.
    const Walk walk = WalkTo(Vector3f(12, 0, 20), 1.0f);
    (void)walk;
    scene->Frame(); // the first frame uploads textures and compiles programs
    scene->Frame();
    const std::vector<uint8_t> pixels = scene->ReadPixels();
    Camera& camera = scene->MainCamera();
    // Projects a world point to the screen and reads the pixel there, without alpha. With four
    // bytes a pixel and rows of 320, x = 3 and y = 2 start at byte (2 * 320 + 3) * 4 = 2572. The
    // clamp keeps the index inside the image.
    auto colourAt = [&](const Vector3f& world) {
        bool ok = false;
        const Vector3f s = camera.WorldToScreenPoint(world, &ok);
        EXPECT_TRUE(ok);
        const int x = std::clamp(int(s.x), 0, kSize - 1), y = std::clamp(int(s.y), 0, kSize - 1);
        const uint8_t* p = &pixels[(size_t(y) * kSize + size_t(x)) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // Each channel may differ by up to 4, which leaves room for rounding in shading and in the
    // frame's 8-bit colours.
    auto near = [](const std::vector<int>& got, std::vector<int> want) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(got[size_t(c)] - want[size_t(c)]) > 4)
                return false;
        return true;
    };
    const Vector3f feet = Feet(CrowdAgent());
    // Looks one unit above the feet, so that the pixel shows the agent's body and not the floor it
    // stands on.
    const std::vector<int> agentPixel = colourAt(feet + Vector3f(0, 1, 0));
    EXPECT_TRUE(near(agentPixel, {230, 80, 40})) << agentPixel[0] << " " << agentPixel[1] << " " << agentPixel[2];
    EXPECT_TRUE(near(colourAt(Vector3f(12, 0, 6)), {150, 150, 150})) << "the floor";
    EXPECT_TRUE(near(colourAt(Vector3f(12, 0, 12)), {13, 13, 26})) << "the hole shows the background";
    EXPECT_TRUE(near(colourAt(Vector3f(3.5f, 2.5f, 3.5f)), {90, 140, 200})) << "an island";
    EXPECT_TRUE(near(colourAt(Vector3f(12, 0.3f, 20)), {60, 200, 80})) << "the target";
}
} // namespace
