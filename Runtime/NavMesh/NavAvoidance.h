// Velocity-sampling obstacle avoidance: scores candidate velocities from a ring pattern that
// moves to the best candidate and shrinks, against up to 8 moving circles and 8 wall segments,
// and answers the least-penalty velocity. A query is a fixed-size value with no heap memory,
// so every crowd job keeps its own on the stack. Geometry is in the x/z plane.
#pragma once

#include <cstdint>

struct NavAvoidanceParams
{
    float velocityBias = 0.7f;
    float weightDesiredVelocity = 0.2f;
    float weightCurrentVelocity = 0.1f;
    float weightSide = 0.8f;
    float weightTimeOfImpact = 1.0f;
    float horizonTime = 2.0f;
    uint8_t adaptiveDivisions = 7;  // 0 counts as 1, at most 32
    uint8_t adaptiveRings = 3;      // 0 counts as 1, at most 4
    uint8_t adaptiveDepth = 3;
};

struct NavAvoidanceCircle
{
    float position[3];
    float velocity[3];
    float radius;
    float weight;               // 0..1: the share of the avoidance this agent takes on
    float desiredVelocity[3];
    float direction[3];         // from preparation: unit vector from the agent to the circle
    float sideNormal[3];        // from preparation (x and z)
};

struct NavAvoidanceSegment
{
    float p[3];
    float q[3];
    bool touch;                 // from preparation: the agent is within 0.01 of it
};

class NavAvoidanceQuery
{
public:
    static constexpr int kMaxCircles = 8;
    static constexpr int kMaxSegments = 8;
    static constexpr int kMaxPatternPoints = 1 + 32 * 4;

    void Reset() { m_CircleCount = 0; m_SegmentCount = 0; }
    // Ignored once 8 are stored.
    void AddCircleObstacle(const float* position, float radius, float weight, const float* velocity, const float* desiredVelocity);
    void AddSegmentObstacle(const float* p, const float* q);

    // Writes the chosen velocity (y 0) and returns the number of candidates scored. Without
    // circles and segments the result is the desired velocity itself.
    int SampleAdaptive(const float* position, float radius, float maxSpeed, const float* velocity, const float* desiredVelocity,
                       float* newVelocity, const NavAvoidanceParams& params);

    void PrepareObstacles(const float* position, const float* desiredVelocity, float maxSpeed, const NavAvoidanceParams& params);
    float ScoreSample(const float* candidate, const float* position, float radius, const float* velocity, const float* desiredVelocity) const;

    int GetCircleCount() const { return m_CircleCount; }
    int GetSegmentCount() const { return m_SegmentCount; }
    const NavAvoidanceCircle& GetCircle(int i) const { return m_Circles[i]; }
    const NavAvoidanceSegment& GetSegment(int i) const { return m_Segments[i]; }

private:
    // What scoring a circle needs that does not depend on the candidate: the circle's share of
    // the relative velocity, its offset from the agent and the sweep's constant term.
    struct PreparedCircle
    {
        float base[3];
        float offset[3];
        float sweepConstant;
    };
    void PrepareCircles(const float* position, float radius, const float* velocity, PreparedCircle* out) const;
    // The penalty of a candidate, or any value of at least `cutoff` once it is sure to reach it.
    float ScorePrepared(const float* candidate, const float* position, const float* velocity, const float* desiredVelocity,
                        const PreparedCircle* circles, float cutoff) const;

    NavAvoidanceParams m_Params;
    float m_InverseHorizon = 0.5f;
    float m_InverseMaxSpeed = 0;
    NavAvoidanceCircle m_Circles[kMaxCircles];
    int m_CircleCount = 0;
    NavAvoidanceSegment m_Segments[kMaxSegments];
    int m_SegmentCount = 0;
};
