/*
 * Checks how a velocity is chosen among circles and wall segments around an agent at the origin.
 * Obstacles are added to a query first; SampleAdaptive then picks a velocity by itself, whereas a
 * test that calls ScoreSample directly has to run PrepareObstacles before it. The early tests pin
 * down edge cases and single penalties with numbers worked out by hand. The last one replays the
 * whole search in plain code and demands exactly the same answer.
 */
#include "Runtime/NavMesh/NavAvoidance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
const float kZero[3] = {0, 0, 0};

// With the other weights at zero the penalty is a function of the impact time t alone. The tests
// expect 1 / (0.1 + 0.5 t): 10 for an immediate hit, about 0.91 when nothing is hit within the 2
// second horizon.
NavAvoidanceParams OnlyTimeOfImpact()
{
    NavAvoidanceParams p;
    p.weightDesiredVelocity = p.weightCurrentVelocity = p.weightSide = 0;
    p.weightTimeOfImpact = 1;
    return p;
}
} // namespace

TEST(NavAvoidance, WithoutObstaclesTheDesiredVelocityIsKeptEvenAtSpeedZero)
{
    NavAvoidanceQuery q;
    q.Reset();
    const float desired[3] = {1.25f, 0.5f, -2.0f};
    float result[3];
    // The desired speed is far above the maximum of 0, yet all three components, height included,
    // come back unclamped, and no candidate is scored.
    EXPECT_EQ(q.SampleAdaptive(kZero, 0.5f, 0.0f, kZero, desired, result, NavAvoidanceParams()), 0);
    EXPECT_EQ(result[0], 1.25f);
    EXPECT_EQ(result[1], 0.5f);
    EXPECT_EQ(result[2], -2.0f);
}

TEST(NavAvoidance, WithObstaclesAndNoSpeedTheAgentStands)
{
    NavAvoidanceQuery q;
    const float pos[3] = {1, 0, 0};
    q.AddCircleObstacle(pos, 0.5f, 0.5f, kZero, kZero);
    const float desired[3] = {1, 0, 0};
    // Filled with 9 so that the zeros below prove the result was written. The maximum speed is
    // tiny but not zero, and still counts as standing.
    float result[3] = {9, 9, 9};
    EXPECT_EQ(q.SampleAdaptive(kZero, 0.5f, 0.000001f, kZero, desired, result, NavAvoidanceParams()), 0);
    EXPECT_EQ(result[0], 0.0f);
    EXPECT_EQ(result[1], 0.0f);
    EXPECT_EQ(result[2], 0.0f);
}

TEST(NavAvoidance, ANinthCircleOrSegmentIsIgnored)
{
    NavAvoidanceQuery q;
    for (int i = 0; i < 9; ++i)
    {
        const float p[3] = {float(i), 0, 0}, e[3] = {float(i), 0, 1};
        q.AddCircleObstacle(p, 0.5f, 0.5f, kZero, kZero);
        q.AddSegmentObstacle(p, e);
    }
    EXPECT_EQ(q.GetCircleCount(), 8);
    EXPECT_EQ(q.GetSegmentCount(), 8);
    // The circle in the last slot is the eighth one added: the ninth was dropped and did not
    // replace it.
    EXPECT_EQ(q.GetCircle(7).position[0], 7.0f);
}

TEST(NavAvoidance, ACircleOnTheAgentPointsAlongX)
{
    NavAvoidanceQuery q;
    q.AddCircleObstacle(kZero, 0.5f, 0.5f, kZero, kZero);
    q.PrepareObstacles(kZero, kZero, 1.0f, NavAvoidanceParams());
    // With both centres in one place there is no direction to normalise, so a fixed one stands in
    // and the scores stay finite.
    EXPECT_EQ(q.GetCircle(0).direction[0], 1.0f);
    EXPECT_EQ(q.GetCircle(0).direction[2], 0.0f);
}

TEST(NavAvoidance, AnOverlapGivesHalfItsTimeToClearAsTimeOfImpact)
{
    // Radii 0.5 each, centres 0.5 apart; moving away at 1: t0 = -1.5, so the impact time is 0.75.
    NavAvoidanceQuery q;
    const float circle[3] = {0.5f, 0, 0};
    q.AddCircleObstacle(circle, 0.5f, 0.0f, kZero, kZero);
    q.PrepareObstacles(kZero, kZero, 1.0f, OnlyTimeOfImpact());
    const float away[3] = {-1, 0, 0};
    // While the agent leaves, the distance is 0.5 + t, which is below the combined radius of 1
    // from t = -1.5 to 0.5. Half of the 1.5 seconds since the overlap began is the impact time.
    EXPECT_FLOAT_EQ(q.ScoreSample(away, kZero, 0.5f, kZero, kZero), 1.0f / (0.1f + 0.75f * 0.5f));
}

TEST(NavAvoidance, ATouchedWallStopsEveryCandidateThatDoesNotMoveAway)
{
    // Wall from -x to +x at z = 0 through the agent: its open side is -z.
    NavAvoidanceQuery q;
    const float p[3] = {-1, 0, 0}, e[3] = {1, 0, 0};
    q.AddSegmentObstacle(p, e);
    q.PrepareObstacles(kZero, kZero, 1.0f, OnlyTimeOfImpact());
    ASSERT_TRUE(q.GetSegment(0).touch);
    // Moving along the wall has no component away from it and is treated like moving into it, with
    // impact time 0. Moving away meets nothing and gets the full 2 seconds.
    const float into[3] = {0, 0, 1}, along[3] = {1, 0, 0}, away[3] = {0, 0, -1};
    EXPECT_FLOAT_EQ(q.ScoreSample(into, kZero, 0.5f, kZero, kZero), 10.0f);
    EXPECT_FLOAT_EQ(q.ScoreSample(along, kZero, 0.5f, kZero, kZero), 10.0f);
    EXPECT_FLOAT_EQ(q.ScoreSample(away, kZero, 0.5f, kZero, kZero), 1.0f / (0.1f + 2.0f * 0.5f));
}

TEST(NavAvoidance, DepthZeroAnswersTheBiasedDesiredVelocity)
{
    NavAvoidanceQuery q;
    // Far too distant to matter, but without any obstacle the query would return the desired
    // velocity unchanged and skip the bias.
    const float far[3] = {10, 0, 10};
    q.AddCircleObstacle(far, 0.5f, 0.5f, kZero, kZero);
    NavAvoidanceParams p;
    p.adaptiveDepth = 0;
    const float desired[3] = {2, 1, 0};
    float result[3];
    EXPECT_EQ(q.SampleAdaptive(kZero, 0.5f, 2.0f, kZero, desired, result, p), 0);
    // No pass runs, so the answer is the search's starting centre, 0.7 * 2, with the height
    // cleared.
    EXPECT_FLOAT_EQ(result[0], 1.4f);
    EXPECT_EQ(result[1], 0.0f);
    EXPECT_EQ(result[2], 0.0f);
}

TEST(NavAvoidance, AnAgentHeadingIntoACircleGivesWay)
{
    NavAvoidanceQuery q;
    // Centres 2 apart and radii adding up to 1 leave a gap of 1, which full speed closes after one
    // second.
    const float ahead[3] = {2, 0, 0};
    q.AddCircleObstacle(ahead, 0.5f, 1.0f, kZero, kZero);
    const float desired[3] = {1, 0, 0};
    float result[3];
    // 1 + 7 * 3 pattern points per pass, 3 passes, all inside the limit on the first pass.
    EXPECT_GT(q.SampleAdaptive(kZero, 0.5f, 1.0f, kZero, desired, result, NavAvoidanceParams()), 22);
    // Full speed ahead meets the circle within the horizon; the chosen velocity does not.
    NavAvoidanceQuery sweep;
    sweep.AddCircleObstacle(ahead, 0.5f, 1.0f, kZero, kZero);
    sweep.PrepareObstacles(kZero, desired, 1.0f, OnlyTimeOfImpact());
    EXPECT_LT(sweep.ScoreSample(result, kZero, 0.5f, kZero, desired), sweep.ScoreSample(desired, kZero, 0.5f, kZero, desired)) << result[0] << " " << result[2];
    EXPECT_LE(result[0] * result[0] + result[2] * result[2], 1.001f * 1.001f);
}

// Scoring stops early for candidates that cannot beat the best one so far: the chosen velocity
// is the one every candidate scored in full would give. The reference sampler below walks the
// same pattern and scores each candidate completely.
TEST(NavAvoidance, StoppingHopelessCandidatesEarlyChoosesWhatFullScoringChooses)
{
    // A fixed seed gives the same 200 scenes on every run; the multiplication wraps as unsigned
    // arithmetic does.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the value stays below 1. That caps the counts
        // below at 8 circles and 2 segments, and none is dropped for lack of room.
        return float(seed >> 8) / float(1 << 24);
    };
    const NavAvoidanceParams params;
    for (int scene = 0; scene < 200; ++scene)
    {
        NavAvoidanceQuery q;
        q.Reset();
        const int circles = 1 + int(next() * 8), segments = int(next() * 3);
        for (int i = 0; i < circles; ++i)
        {
            const float p[3] = {next() * 6 - 3, 0, next() * 6 - 3}, v[3] = {next() * 2 - 1, 0, next() * 2 - 1},
                        d[3] = {next() * 2 - 1, 0, next() * 2 - 1};
            q.AddCircleObstacle(p, 0.3f + next() * 0.4f, 0.5f, v, d);
        }
        for (int i = 0; i < segments; ++i)
        {
            const float p[3] = {next() * 6 - 3, 0, next() * 6 - 3}, e[3] = {next() * 6 - 3, 0, next() * 6 - 3};
            q.AddSegmentObstacle(p, e);
        }
        const float velocity[3] = {next() * 2 - 1, 0, next() * 2 - 1}, desired[3] = {next() * 3 - 1.5f, 0, next() * 3 - 1.5f};
        const float maxSpeed = 1.5f + next(), radius = 0.4f;
        float chosen[3];
        q.SampleAdaptive(kZero, radius, maxSpeed, velocity, desired, chosen, params);

        // The reference: the same rings, every candidate scored in full.
        q.PrepareObstacles(kZero, desired, maxSpeed, params);
        const int divisions = params.adaptiveDivisions, rings = params.adaptiveRings;
        // The centre comes first, then the rings from the outside in. The order matters because a
        // later candidate wins only with a strictly lower penalty, so ties go to the earlier one.
        std::vector<float> pattern = {0, 0};
        const float baseAngle = std::atan2(desired[2], desired[0]), step = 6.2831855f / float(divisions);
        for (int j = 0; j < rings; ++j)
        {
            const float r = float(rings - j) / float(rings);
            // Odd rings are turned by half a step, so their points fall between those of the
            // neighbouring rings.
            float angle = baseAngle + ((j & 1) ? step * 0.5f : 0.0f);
            // The angle is accumulated, not computed from i: the two round differently, and the
            // final comparison is exact.
            for (int i = 0; i < divisions; ++i, angle += step)
            {
                pattern.push_back(std::cos(angle) * r);
                pattern.push_back(std::sin(angle) * r);
            }
        }
        // The search starts around the biased desired velocity and reaches as far as the speed
        // left over: with a bias of 0.7 and a maximum of 2, that is 0.6.
        float centre[3] = {params.velocityBias * desired[0], 0, params.velocityBias * desired[2]};
        float range = maxSpeed * (1.0f - params.velocityBias);
        const float limitSq = (maxSpeed + 0.001f) * (maxSpeed + 0.001f);
        for (int k = 0; k < params.adaptiveDepth; ++k)
        {
            float best[3] = {0, 0, 0}, bestPenalty = 3.4e38f;
            for (size_t i = 0; i < pattern.size() / 2; ++i)
            {
                const float candidate[3] = {centre[0] + pattern[i * 2] * range, 0, centre[2] + pattern[i * 2 + 1] * range};
                if (candidate[0] * candidate[0] + candidate[2] * candidate[2] > limitSq)
                    continue;
                const float penalty = q.ScoreSample(candidate, kZero, radius, velocity, desired);
                if (penalty < bestPenalty)
                {
                    bestPenalty = penalty;
                    best[0] = candidate[0];
                    best[2] = candidate[2];
                }
            }
            // The next pass searches around this winner with half the range.
            centre[0] = best[0];
            centre[2] = best[2];
            range *= 0.5f;
        }
        ASSERT_EQ(chosen[0], centre[0]) << "scene " << scene;
        ASSERT_EQ(chosen[2], centre[2]) << "scene " << scene;
    }
}
