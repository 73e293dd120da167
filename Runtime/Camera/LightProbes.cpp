/*
 * Blends light probe coefficients at a position from a mesh of cells: tetrahedra with four probes,
 * and outer cells with three probes and a hull ray at each. A lookup starts from a remembered
 * cell, steps between neighbours by the sign of the weights, then mixes the probes of the cell it
 * ends on. SetData has to supply the arrays first; with no cells a lookup gives zeros.
 */
#include "Runtime/Camera/LightProbes.h"

#include "Runtime/Camera/Renderer.h"

#include <algorithm>
#include <cmath>

// Everything is checked before the first member changes, so a false return leaves the previous
// data in place.
bool LightProbes::SetData(std::vector<Vector3f> positions, std::vector<float> coefficients, std::vector<Cell> cells,
                          std::vector<Vector3f> hullRays)
{
    const size_t probes = positions.size();
    if (coefficients.size() != probes * 27 || hullRays.size() != probes)
        return false;
    const int cellCount = int(cells.size());
    for (const Cell& cell : cells)
    {
        // A negative fourth index marks an outer cell, which has three probes.
        const int corners = cell.indices[3] < 0 ? 3 : 4;
        for (int i = 0; i < corners; ++i)
            if (cell.indices[i] < 0 || size_t(cell.indices[i]) >= probes)
                return false;
        // Negative neighbours pass, since FindTetrahedron ends its walk on them.
        for (int n : cell.neighbors)
            if (n >= cellCount)
                return false;
    }
    m_Positions = std::move(positions);
    m_Coefficients = std::move(coefficients);
    m_Cells = std::move(cells);
    m_HullRays = std::move(hullRays);
    return true;
}

// Substituting t = x - q turns t^3 + a t^2 + b t + c = 0 into x^3 + 3p x + 2r = 0.
double LightProbes::SolveCubicOffset(double a, double b, double c)
{
    const double q = a / 3.0;
    const double p = b / 3.0 - q * q;
    const double r = q * q * q - q * b / 2.0 + c / 2.0;
    const double d = p * p * p + r * r;
    if (d < 0.0)
    {
        // Three real roots: d < 0 forces p < 0, so u is above zero. phi / 3 lies within 0 to 60
        // degrees, which selects the largest root: a = -6, b = 11, c = -6 (roots 1, 2, 3) gives q
        // = -2, p = -1/3, r = 0 and returns 3.
        const double u = std::sqrt(-p * p * p);
        // Rounding can put the ratio just past +-1, where acos has no value.
        const double phi = std::acos(std::clamp(-r / u, -1.0, 1.0));
        const double m = std::cbrt(u);
        return (m - p / m) * std::cos(phi / 3.0) - q;
    }
    const double v = std::sqrt(d) - r;
    const double m = std::cbrt(v); // the real cube root keeps v's sign
    if (m == 0.0)
        return -q; // v = 0 only with p = 0 and r = 0: the triple root
    return m - p / m - q;
}

double LightProbes::SolveQuadraticOffset(double a, double b, double c)
{
    // With a near zero the equation is solved as linear, which avoids dividing by a tiny number.
    if (std::fabs(a) >= 1e-5)
    {
        const double disc = b * b - 4.0 * a * c;
        return disc >= 0.0 ? (std::sqrt(disc) - b) / (2.0 * a) : 0.0;
    }
    return std::fabs(b) > 1e-5 ? -c / b : 0.0;
}

float LightProbes::GetCellWeights(int cellIndex, const Vector3f& position, float weights[4]) const
{
    const Cell& cell = m_Cells[size_t(cellIndex)];
    const float* M = cell.matrix;
    if (cell.indices[3] >= 0)
    {
        // Offsets start at corner 3, so a position exactly there gets weights 0, 0, 0, 1.
        const Vector3f d = position - m_Positions[size_t(cell.indices[3])];
        for (int i = 0; i < 3; ++i)
            weights[i] = d.x * M[i] + d.y * M[3 + i] + d.z * M[6 + i];
        weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
        return 0.0f;
    }

    const Vector3f& p0 = m_Positions[size_t(cell.indices[0])];
    const Vector3f& p1 = m_Positions[size_t(cell.indices[1])];
    const Vector3f& p2 = m_Positions[size_t(cell.indices[2])];
    if (Dot(position - p0, Cross(p1 - p0, p2 - p0)) < 0.0f)
    {
        // Behind the hull face: send the walk inward through face 3.
        weights[0] = weights[1] = weights[2] = 0.0f;
        weights[3] = -1.0f;
        return 0.0f;
    }
    const float x = position.x, y = position.y, z = position.z;
    // Outer cells use all twelve matrix entries: each polynomial coefficient is linear in the
    // position plus a constant.
    const double a = M[0] * x + M[3] * y + M[6] * z + M[9];
    const double b = M[1] * x + M[4] * y + M[7] * z + M[10];
    const double c = M[2] * x + M[5] * y + M[8] * z + M[11];
    const float t = float(cell.indices[3] == -1 ? SolveCubicOffset(a, b, c) : SolveQuadraticOffset(a, b, c));

    const Vector3f P0 = p0 + m_HullRays[size_t(cell.indices[0])] * t;
    const Vector3f P1 = p1 + m_HullRays[size_t(cell.indices[1])] * t;
    const Vector3f P2 = p2 + m_HullRays[size_t(cell.indices[2])] * t;
    const Vector3f n = Cross(P1 - P0, P2 - P0);
    // Project onto the coordinate plane most nearly parallel to the triangle.
    int u = 1, v = 2;
    // Dropping the axis with the largest normal component keeps the projected triangle from
    // degenerating, and barycentric weights survive the projection. A normal of (0.1, 0.2, 0.9)
    // drops z.
    const float nx = std::fabs(n.x), ny = std::fabs(n.y), nz = std::fabs(n.z);
    if (nx >= ny && nx >= nz)
        u = 1, v = 2;
    else if (ny >= nz)
        u = 0, v = 2;
    else
        u = 0, v = 1;
    auto at = [](const Vector3f& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
    const float e1u = at(P1, u) - at(P0, u), e1v = at(P1, v) - at(P0, v);
    const float e2u = at(P2, u) - at(P0, u), e2v = at(P2, v) - at(P0, v);
    const float pu = at(position, u) - at(P0, u), pv = at(position, v) - at(P0, v);
    const float det = e1u * e2v - e2u * e1v;
    if (det == 0.0f)
    {
        // A collapsed triangle: share the weight rather than divide by zero.
        weights[0] = weights[1] = weights[2] = 1.0f / 3.0f;
    }
    else
    {
        // Cramer's rule: edges (2, 0) and (0, 4) with the point at (1, 1) give det 8 and weights
        // 0.25, 0.5, 0.25.
        weights[1] = (pu * e2v - e2u * pv) / det;
        weights[2] = (e1u * pv - pu * e1v) / det;
        weights[0] = 1.0f - weights[1] - weights[2];
    }
    weights[3] = 0.0f;
    return t;
}

// `index` is both the starting guess and the result; a good guess shortens the walk.
float LightProbes::FindTetrahedron(const Vector3f& position, int& index, float weights[4], int& steps) const
{
    const int count = int(m_Cells.size());
    if (index < 0 || index >= count)
        index = 0;
    float t = 0.0f;
    int previous = -1, beforePrevious = -1;
    for (steps = 0; steps < count; ++steps)
    {
        t = GetCellWeights(index, position, weights);
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            break;
        if (index == beforePrevious)
            break; // oscillating between two cells
        // The most negative weight names the corner to move away from; on a tie the later corner
        // wins.
        int corner;
        if (weights[0] < weights[1] && weights[0] < weights[2] && weights[0] < weights[3])
            corner = 0;
        else if (weights[1] < weights[2] && weights[1] < weights[3])
            corner = 1;
        else if (weights[2] < weights[3])
            corner = 2;
        else
            corner = 3;
        const int next = m_Cells[size_t(index)].neighbors[corner];
        // No neighbour on that side: the walk stays here and the weights keep their negative
        // entry.
        if (next < 0)
            break;
        beforePrevious = previous;
        previous = index;
        index = next;
    }
    return t;
}

void LightProbes::GetInterpolatedLightProbe(const Vector3f& position, Renderer* renderer, float sh[27], int& cellIndex, float weights[4],
                                            float& t) const
{
    std::fill(sh, sh + 27, 0.0f);
    std::fill(weights, weights + 4, 0.0f);
    t = 0.0f;
    if (m_Cells.empty())
    {
        cellIndex = -1;
        return;
    }
    // A valid index from the caller takes precedence over the renderer's hint.
    if ((cellIndex < 0 || cellIndex >= int(m_Cells.size())) && renderer)
        cellIndex = renderer->GetProbeTetrahedronHint();
    int steps = 0;
    t = FindTetrahedron(position, cellIndex, weights, steps);
    if (cellIndex < 0 || cellIndex >= int(m_Cells.size()))
        return;
    if (renderer)
        renderer->GetProbeTetrahedronHint() = cellIndex;
    const Cell& cell = m_Cells[size_t(cellIndex)];
    // An outer cell's fourth index is a marker and must not address the coefficients.
    const int corners = cell.indices[3] < 0 ? 3 : 4;
    for (int i = 0; i < corners; ++i)
    {
        const float* probe = &m_Coefficients[size_t(cell.indices[i]) * 27];
        for (int k = 0; k < 27; ++k)
            sh[k] += weights[i] * probe[k];
    }
}
