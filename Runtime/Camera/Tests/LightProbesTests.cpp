#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Probe k's coefficient j is 100 k + j.
std::vector<float> ProbeCoefficients(int probes)
{
    std::vector<float> c(size_t(probes) * 27);
    for (int k = 0; k < probes; ++k)
        for (int j = 0; j < 27; ++j)
            c[size_t(k) * 27 + j] = float(100 * k + j);
    return c;
}

// An inner cell over four probes: its matrix inverts the edges to probe 3.
LightProbes::Cell InnerCell(const std::vector<Vector3f>& p, int i0, int i1, int i2, int i3)
{
    LightProbes::Cell cell;
    const int idx[4] = {i0, i1, i2, i3};
    for (int i = 0; i < 4; ++i)
        cell.indices[i] = idx[i];
    const Vector3f e[3] = {p[size_t(i0)] - p[size_t(i3)], p[size_t(i1)] - p[size_t(i3)], p[size_t(i2)] - p[size_t(i3)]};
    // E has the edges as columns; weights = E^-1 d, stored three words per column of d.
    const double E[3][3] = {{e[0].x, e[1].x, e[2].x}, {e[0].y, e[1].y, e[2].y}, {e[0].z, e[1].z, e[2].z}};
    const double det = E[0][0] * (E[1][1] * E[2][2] - E[1][2] * E[2][1]) - E[0][1] * (E[1][0] * E[2][2] - E[1][2] * E[2][0]) +
                       E[0][2] * (E[1][0] * E[2][1] - E[1][1] * E[2][0]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            // Inverse element (i, j) = cofactor (j, i) / det.
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            const double cof = E[r0][c0] * E[r1][c1] - E[r0][c1] * E[r1][c0];
            cell.matrix[3 * j + i] = float(cof / det);
        }
    return cell;
}

// Two tetrahedra sharing the face (1, 2, 3).
struct TwoCells
{
    std::vector<Vector3f> positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    LightProbes probes;
    TwoCells()
    {
        LightProbes::Cell a = InnerCell(positions, 0, 1, 2, 3);
        LightProbes::Cell b = InnerCell(positions, 1, 2, 3, 4);
        a.neighbors[0] = 1; // across (1, 2, 3)
        b.neighbors[3] = 0;
        EXPECT_TRUE(probes.SetData(positions, ProbeCoefficients(5), {a, b}, std::vector<Vector3f>(5, Vector3f(0, 0, 1))));
    }
};

double CubicAt(double a, double b, double c, double t) { return ((t + a) * t + b) * t + c; }

// The real roots by scanning for sign changes and bisecting.
std::vector<double> BruteForceRoots(double a, double b, double c)
{
    std::vector<double> roots;
    const double step = 1e-3;
    for (double x = -50; x < 50; x += step)
    {
        double lo = x, hi = x + step;
        double flo = CubicAt(a, b, c, lo), fhi = CubicAt(a, b, c, hi);
        if (flo == 0)
            roots.push_back(lo);
        else if ((flo < 0) != (fhi < 0) && fhi != 0)
        {
            for (int i = 0; i < 60; ++i)
            {
                const double mid = 0.5 * (lo + hi);
                if ((CubicAt(a, b, c, mid) < 0) == (flo < 0))
                    lo = mid;
                else
                    hi = mid;
            }
            roots.push_back(0.5 * (lo + hi));
        }
    }
    return roots;
}
} // namespace

TEST(LightProbes, AnEmptySetGivesNothingAndNoCell)
{
    LightProbes probes;
    float sh[27], w[4], t = 5;
    for (float& v : sh)
        v = 7;
    int cell = 3;
    probes.GetInterpolatedLightProbe(Vector3f(1, 2, 3), nullptr, sh, cell, w, t);
    EXPECT_EQ(cell, -1);
    for (float v : sh)
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(t, 0.0f);
}

TEST(LightProbes, AtAProbeItsOwnCoefficientsComeBack)
{
    TwoCells s;
    for (int k = 0; k < 5; ++k)
    {
        float sh[27], w[4], t;
        int cell = -1;
        s.probes.GetInterpolatedLightProbe(s.positions[size_t(k)], nullptr, sh, cell, w, t);
        ASSERT_GE(cell, 0) << "probe " << k;
        for (int j = 0; j < 27; ++j)
            EXPECT_NEAR(sh[j], float(100 * k + j), 1e-3f) << "probe " << k << " coefficient " << j;
    }
}

TEST(LightProbes, TheWalkFollowsASlowMoverFromItsRememberedCell)
{
    TwoCells s;
    cameratest::Shown shown("Mover");
    Renderer* renderer = shown.renderer;
    // Inside the first cell, then across the shared face into the second one.
    const Vector3f path[] = {{0.1f, 0.1f, 0.1f}, {0.3f, 0.3f, 0.3f}, {0.4f, 0.4f, 0.4f}, {0.6f, 0.6f, 0.6f}};
    const int expectedCell[] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i)
    {
        float sh[27], w[4], t;
        int cell = -1; // start from the renderer's remembered cell
        int steps = 0, walked = renderer->GetProbeTetrahedronHint();
        float wWalk[4];
        s.probes.FindTetrahedron(path[i], walked, wWalk, steps);
        EXPECT_LE(steps, 2) << "step " << i;
        s.probes.GetInterpolatedLightProbe(path[i], renderer, sh, cell, w, t);
        EXPECT_EQ(cell, expectedCell[i]) << "step " << i;
        EXPECT_EQ(renderer->GetProbeTetrahedronHint(), expectedCell[i]) << "step " << i;
        EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 1e-5f);
        for (float v : w)
            EXPECT_GE(v, -1e-5f) << "step " << i;
        // The blend matches the weights applied by hand.
        const int idx[2][4] = {{0, 1, 2, 3}, {1, 2, 3, 4}};
        float expected = 0;
        for (int k = 0; k < 4; ++k)
            expected += w[k] * float(100 * idx[cell][k] + 5);
        EXPECT_NEAR(sh[5], expected, 1e-2f) << "step " << i;
    }
}

TEST(LightProbes, OutsideTheHullTheThreeHullProbesBlendWithNoFourthWeight)
{
    // One outer cell over the hull face z = 0, extending along +z; its offset solves t - z = 0.
    const std::vector<Vector3f> positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    LightProbes::Cell outer;
    outer.indices[0] = 0, outer.indices[1] = 1, outer.indices[2] = 2, outer.indices[3] = -2; // quadratic
    outer.matrix[10] = 1.0f; // b = 1
    outer.matrix[8] = -1.0f; // c = -z
    LightProbes probes;
    ASSERT_TRUE(probes.SetData(positions, ProbeCoefficients(3), {outer}, std::vector<Vector3f>(3, Vector3f(0, 0, 1))));

    float sh[27], w[4], t;
    int cell = -1;
    probes.GetInterpolatedLightProbe(Vector3f(0.25f, 0.25f, 2), nullptr, sh, cell, w, t);
    EXPECT_EQ(cell, 0);
    EXPECT_FLOAT_EQ(t, 2.0f);
    EXPECT_FLOAT_EQ(w[0], 0.5f);
    EXPECT_FLOAT_EQ(w[1], 0.25f);
    EXPECT_FLOAT_EQ(w[2], 0.25f);
    EXPECT_EQ(w[3], 0.0f);
    EXPECT_FLOAT_EQ(sh[0], 0.25f * 100 + 0.25f * 200);

    // Behind the face the walk is sent inward; with no cell there it stays, unlit by the face.
    float back[4];
    probes.GetCellWeights(0, Vector3f(0.25f, 0.25f, -1), back);
    EXPECT_EQ(back[3], -1.0f);
}

TEST(LightProbes, OuterOffsetsAreRealRoots)
{
    struct Case
    {
        double a, b, c;
    } cubics[] = {
        {0, 0, -8},   // one real root
        {-6, 11, -6}, // three: 1, 2, 3
        {3, 3, 1},    // triple root -1
        {1, 1, 1},    // -1 and a complex pair
        {-0.5, -4, 2},
    };
    for (const Case& c : cubics)
    {
        const double t = LightProbes::SolveCubicOffset(c.a, c.b, c.c);
        ASSERT_TRUE(std::isfinite(t)) << c.a << " " << c.b << " " << c.c;
        bool matched = false;
        for (double root : BruteForceRoots(c.a, c.b, c.c))
            matched = matched || std::fabs(root - t) < 1e-6;
        EXPECT_TRUE(matched) << c.a << " " << c.b << " " << c.c << " gave " << t;
    }
    // All-zero coefficients would divide zero by zero: the root is 0.
    EXPECT_EQ(LightProbes::SolveCubicOffset(0, 0, 0), 0.0);

    struct Quadratic
    {
        double a, b, c, t;
    } quadratics[] = {
        {1, 0, -4, 2}, {2, -2, -4, 2}, {0, 2, -4, 2}, // linear when a vanishes
        {1, 0, 4, 0},                                 // no real root: a finite stand-in
        {0, 0, 1, 0},                                 // no equation at all
    };
    for (const Quadratic& q : quadratics)
        EXPECT_DOUBLE_EQ(LightProbes::SolveQuadraticOffset(q.a, q.b, q.c), q.t) << q.a << " " << q.b << " " << q.c;
}

TEST(LightProbes, NearDoubleRootsNeverGiveNaN)
{
    // (t - k)^2 (t - m), nudged by a few units in the last place: the trigonometric branch's
    // ratio sits at +-1 here.
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 50; ++j)
        {
            const double k = -5 + 0.05 * i, m = -3 + 0.13 * j;
            for (int nudge = -2; nudge <= 2; ++nudge)
            {
                double c = -k * k * m;
                c += nudge * std::fabs(c) * 1e-16;
                const double t = LightProbes::SolveCubicOffset(-(2 * k + m), k * k + 2 * k * m, c);
                ASSERT_TRUE(std::isfinite(t)) << k << " " << m << " " << nudge;
                EXPECT_NEAR(CubicAt(-(2 * k + m), k * k + 2 * k * m, c, t), 0.0, 1e-6 * (1 + std::fabs(t * t * t))) << k << " " << m;
            }
        }
}

TEST(LightProbes, ASetThatNamesMissingProbesOrCellsIsRefused)
{
    TwoCells s;
    LightProbes::Cell bad = InnerCell(s.positions, 0, 1, 2, 3);
    bad.indices[2] = 9;
    EXPECT_FALSE(s.probes.SetData(s.positions, ProbeCoefficients(5), {bad}, std::vector<Vector3f>(5)));
    bad = InnerCell(s.positions, 0, 1, 2, 3);
    bad.neighbors[1] = 4;
    EXPECT_FALSE(s.probes.SetData(s.positions, ProbeCoefficients(5), {bad}, std::vector<Vector3f>(5)));
    EXPECT_FALSE(s.probes.SetData(s.positions, ProbeCoefficients(4), {}, std::vector<Vector3f>(5)));
    EXPECT_EQ(s.probes.GetTetrahedraSize(), 2); // the set stays as it was
}
