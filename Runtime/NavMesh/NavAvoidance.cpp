/*
 * Chooses a velocity for one agent by trying candidates and keeping the one with the least
 * penalty. The caller first stores nearby circles and wall segments, then SampleAdaptive derives
 * the data that depends on the agent, lays out a pattern of candidate velocities and scores it
 * over several rounds, each centred on the winner of the round before. A penalty adds up the
 * distance from the desired and current velocities, a preference for one side when passing, and
 * how soon the candidate runs into something. Preparation writes into the stored obstacles and the
 * object's parameters, which scoring then only reads.
 */
#include "Runtime/NavMesh/NavAvoidance.h"

#include "Runtime/NavMesh/NavGeometry.h"
#include "Runtime/NavMesh/NavVector.h"

#include <cfloat>
#include <cmath>

using namespace navvec;

void NavAvoidanceQuery::AddCircleObstacle(const float* position, float radius, float weight, const float* velocity,
                                          const float* desiredVelocity)
{
    if (m_CircleCount >= kMaxCircles)
        return;
    NavAvoidanceCircle& c = m_Circles[m_CircleCount++];
    Copy(c.position, position);
    Copy(c.velocity, velocity);
    c.radius = radius;
    c.weight = weight;
    Copy(c.desiredVelocity, desiredVelocity);
    Set(c.direction, 0, 0, 0);
    Set(c.sideNormal, 0, 0, 0);
}

void NavAvoidanceQuery::AddSegmentObstacle(const float* p, const float* q)
{
    if (m_SegmentCount >= kMaxSegments)
        return;
    NavAvoidanceSegment& s = m_Segments[m_SegmentCount++];
    Copy(s.p, p);
    Copy(s.q, q);
    s.touch = false;
}

// Fills the fields that scoring reads, so it has to run after the last obstacle is added and again
// when the agent's position or desired velocity changes. Both horizonTime and maxSpeed are divided
// by and must not be zero.
void NavAvoidanceQuery::PrepareObstacles(const float* position, const float* desiredVelocity, float maxSpeed, const NavAvoidanceParams& params)
{
    for (int i = 0; i < m_CircleCount; ++i)
    {
        NavAvoidanceCircle& c = m_Circles[i];
        // Two agents at the same spot have no direction between them; x is then set to 1 so that
        // the division by the length stays finite.
        Sub(c.direction, c.position, position);
        if (LenSq(c.direction) < 0.00001f)
            c.direction[0] = 1.0f;
        const float len = Len(c.direction);
        Scale(c.direction, c.direction, 1.0f / len);
        float dv[3];
        Sub(dv, c.desiredVelocity, desiredVelocity);
        // The normal is turned to the side towards which the other agent drifts relative to this
        // one, and scoring penalises that side. With direction (1,0,0) and dv (0,0,1), a is -1 and
        // the normal is (0,0,1), so passing at negative z is cheaper. In a head-on meeting a is 0
        // for both agents, and since their directions are opposite, so are their normals: they
        // give way to different sides.
        const float a = c.direction[2] * dv[0] - c.direction[0] * dv[2];
        if (a < 0.01f)
            Set(c.sideNormal, -c.direction[2], 0, c.direction[0]);
        else
            Set(c.sideNormal, c.direction[2], 0, -c.direction[0]);
    }
    for (int i = 0; i < m_SegmentCount; ++i)
    {
        NavAvoidanceSegment& s = m_Segments[i];
        float t;
        s.touch = NavDistancePointSegmentSq2D(position, s.p, s.q, t) < 0.0001f;
    }
    m_Params = params;
    m_InverseHorizon = 1.0f / params.horizonTime;
    m_InverseMaxSpeed = 1.0f / maxSpeed;
}

namespace
{
inline float Dot2D(const float* a, const float* b) { return a[0] * b[0] + a[2] * b[2]; }
inline float Dist2D(const float* a, const float* b)
{
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
} // namespace

void NavAvoidanceQuery::PrepareCircles(const float* position, float radius, const float* velocity, PreparedCircle* out) const
{
    for (int i = 0; i < m_CircleCount; ++i)
    {
        const NavAvoidanceCircle& c = m_Circles[i];
        PreparedCircle& p = out[i];
        float rel[3];
        Sub(rel, c.velocity, velocity);
        // The base lies between the two velocities according to the weight: 0 gives the agent's
        // own velocity, 1 the circle's. With own x speed 1, the other's -1 and weight 0.5 it is 0.
        Mad(p.base, velocity, rel, c.weight);
        Sub(p.offset, c.position, position);
        const float r = radius + c.radius;
        p.sweepConstant = Dot2D(p.offset, p.offset) - r * r;
    }
}

// Scores one candidate without an early exit. It relies on the parameters and directions left by
// PrepareObstacles, which must have run first.
float NavAvoidanceQuery::ScoreSample(const float* candidate, const float* position, float radius, const float* velocity,
                                     const float* desiredVelocity) const
{
    PreparedCircle circles[kMaxCircles];
    PrepareCircles(position, radius, velocity, circles);
    return ScorePrepared(candidate, position, velocity, desiredVelocity, circles, FLT_MAX);
}

float NavAvoidanceQuery::ScorePrepared(const float* candidate, const float* position, const float* velocity, const float* desiredVelocity,
                                       const PreparedCircle* circles, float cutoff) const
{
    const float desiredPenalty = m_Params.weightDesiredVelocity * Dist2D(candidate, desiredVelocity) * m_InverseMaxSpeed;
    const float currentPenalty = m_Params.weightCurrentVelocity * Dist2D(candidate, velocity) * m_InverseMaxSpeed;
    // With weights of at least 0 the side term is never negative and the time-of-impact term
    // never below its value at the horizon (its time is at most the horizon; 1.2 leaves room
    // for rounding), so when these alone reach the cutoff the candidate cannot win and its
    // obstacles need no look.
    const bool canStopEarly = m_Params.weightSide >= 0 && m_Params.weightTimeOfImpact >= 0;
    if (canStopEarly && desiredPenalty + currentPenalty + m_Params.weightTimeOfImpact / 1.2f >= cutoff)
        return cutoff;

    float tmin = m_Params.horizonTime;
    float side = 0;
    for (int i = 0; i < m_CircleCount; ++i)
    {
        const NavAvoidanceCircle& c = m_Circles[i];
        const PreparedCircle& p = circles[i];
        float vab[3];
        Sub(vab, candidate, p.base);
        // The smaller of the two counts, so a candidate pays only if it moves both towards the
        // circle and to the penalised side. For direction (1,0,0), normal (0,0,1) and vab
        // (1,0,0.25), towards is 1, across is 0.5 and 0.5 is added.
        const float towards = 0.5f * Dot2D(c.direction, vab) + 0.5f;
        const float across = 2.0f * Dot2D(c.sideNormal, vab);
        side += Clamp01(towards < across ? towards : across);

        // The sweep of the relative velocity against the combined disc.
        const float a = Dot2D(vab, vab);
        // Without relative motion the distance never changes, and a is the divisor below.
        if (a < 0.0001f)
            continue;
        // Solves for the times at which the centres are exactly the summed radii apart. With
        // offset (4,0,0), radii adding up to 1 and vab (1,0,0), a is 1, b is 4 and the constant
        // 15, so d is 1 and contact lasts from t0 = 3 to t1 = 5. A negative d means the discs miss
        // each other.
        const float b = Dot2D(vab, p.offset);
        const float d = b * b - a * p.sweepConstant;
        if (d < 0)
            continue;
        const float rd = std::sqrt(d);
        float t0 = (b - rd) / a;
        const float t1 = (b + rd) / a;
        // Already overlapping: half the time to clear keeps the penalty pushing outwards.
        if (t0 < 0 && t1 > 0)
            t0 = -0.5f * t0;
        if (t0 >= 0 && t0 < tmin)
        {
            tmin = t0;
            // The time only falls from here on, so its term only rises: once it reaches the
            // cutoff with the velocity terms the candidate has lost.
            if (canStopEarly && desiredPenalty + currentPenalty + m_Params.weightTimeOfImpact / (0.1f + tmin * m_InverseHorizon) >= cutoff)
                return cutoff;
        }
    }
    // The average keeps the side term between 0 and 1 however many circles there are.
    if (m_CircleCount > 0)
        side /= static_cast<float>(m_CircleCount);

    float wallTime = m_Params.horizonTime;
    for (int i = 0; i < m_SegmentCount; ++i)
    {
        const NavAvoidanceSegment& seg = m_Segments[i];
        float sdir[3];
        Sub(sdir, seg.q, seg.p);
        if (seg.touch)
        {
            // The order of p and q decides which side is blocked: for a wall running towards
            // positive x, a candidate with z of 0 or more counts as an impact at time 0. No other
            // segment can be sooner, so the loop ends.
            if (sdir[2] * candidate[0] - sdir[0] * candidate[2] <= 0)
            {
                wallTime = 0;
                break;
            }
            continue;
        }
        // Intersects the agent's path with the wall; d near 0 means they are parallel. From the
        // origin with candidate (0,0,1) and a wall from (-1,0,2) to (1,0,2), d is 2, t is 2 and u
        // is 0.5: the middle is reached after 2 time units.
        const float d = candidate[2] * sdir[0] - candidate[0] * sdir[2];
        if (std::fabs(d) < 0.000001f)
            continue;
        float w[3];
        Sub(w, position, seg.p);
        const float t = (sdir[2] * w[0] - sdir[0] * w[2]) / d;
        if (t < 0)
            continue;
        const float u = (candidate[2] * w[0] - candidate[0] * w[2]) / d;
        if (u < 0 || u > 1)
            continue;
        if (t < wallTime)
            wallTime = t;
    }
    // Wall times count double, so a wall weighs less than a circle reached at the same moment and
    // matters only within half the horizon.
    if (2.0f * wallTime < tmin)
        tmin = 2.0f * wallTime;

    // The 0.1 bounds the last term: with weight 1 it runs from about 0.91 at the horizon to 10 for
    // an immediate impact.
    return desiredPenalty + currentPenalty + m_Params.weightSide * side + m_Params.weightTimeOfImpact / (0.1f + tmin * m_InverseHorizon);
}

int NavAvoidanceQuery::SampleAdaptive(const float* position, float radius, float maxSpeed, const float* velocity, const float* desiredVelocity,
                                      float* newVelocity, const NavAvoidanceParams& params)
{
    if (m_CircleCount == 0 && m_SegmentCount == 0)
    {
        Copy(newVelocity, desiredVelocity);
        return 0;
    }
    Set(newVelocity, 0, 0, 0);
    // Also keeps the inverse of maxSpeed, taken during preparation, finite.
    if (maxSpeed < 0.00001f)
        return 0;
    PrepareObstacles(position, desiredVelocity, maxSpeed, params);

    // The clamps keep the pattern within its array: 32 divisions times 4 rings plus the centre is
    // exactly kMaxPatternPoints.
    int divisions = params.adaptiveDivisions;
    divisions = divisions < 1 ? 1 : (divisions > 32 ? 32 : divisions);
    int rings = params.adaptiveRings;
    rings = rings < 1 ? 1 : (rings > 4 ? 4 : rings);
    const int depth = params.adaptiveDepth;

    float pattern[kMaxPatternPoints * 2];
    int points = 0;
    pattern[points * 2 + 0] = 0;
    pattern[points * 2 + 1] = 0;
    points++;
    const float baseAngle = std::atan2(desiredVelocity[2], desiredVelocity[0]);
    const float step = 6.2831855f / static_cast<float>(divisions);
    for (int j = 0; j < rings; ++j)
    {
        // Rings run from the outside in, and odd ones are turned by half a step so that their
        // points fall between those of their neighbours. Three rings have radii 1, 2/3 and 1/3.
        const float r = static_cast<float>(rings - j) / static_cast<float>(rings);
        float angle = baseAngle + ((j & 1) ? step * 0.5f : 0.0f);
        for (int i = 0; i < divisions; ++i)
        {
            pattern[points * 2 + 0] = std::cos(angle) * r;
            pattern[points * 2 + 1] = std::sin(angle) * r;
            points++;
            angle += step;
        }
    }

    PreparedCircle circles[kMaxCircles];
    PrepareCircles(position, radius, velocity, circles);

    // The first round leans towards the desired velocity. At bias 0.7 and a desired speed equal to
    // maxSpeed, the outer point straight ahead is 0.7 + 0.3 of it, the desired velocity itself;
    // the small slack in the limit keeps rounding from rejecting it.
    float centre[3] = {params.velocityBias * desiredVelocity[0], 0, params.velocityBias * desiredVelocity[2]};
    float range = maxSpeed * (1.0f - params.velocityBias);
    const float limitSq = (maxSpeed + 0.001f) * (maxSpeed + 0.001f);
    int scored = 0;
    for (int k = 0; k < depth; ++k)
    {
        float best[3] = {0, 0, 0};
        float bestPenalty = FLT_MAX;
        for (int i = 0; i < points; ++i)
        {
            const float candidate[3] = {centre[0] + pattern[i * 2 + 0] * range, 0, centre[2] + pattern[i * 2 + 1] * range};
            if (candidate[0] * candidate[0] + candidate[2] * candidate[2] > limitSq)
                continue;
            scored++;
            // The best penalty so far is the cutoff, and a candidate given up early returns that
            // value, which fails the strict comparison. On a tie the earlier candidate stays, and
            // the centre comes first.
            const float penalty = ScorePrepared(candidate, position, velocity, desiredVelocity, circles, bestPenalty);
            if (penalty < bestPenalty)
            {
                bestPenalty = penalty;
                Copy(best, candidate);
            }
        }
        // The winner becomes point 0 of the next round and is scored again, so refining cannot
        // lose it to something worse. If no candidate was within the speed limit, the centre falls
        // to zero.
        Copy(centre, best);
        range *= 0.5f;
    }
    Set(newVelocity, centre[0], 0, centre[2]);
    return scored;
}
