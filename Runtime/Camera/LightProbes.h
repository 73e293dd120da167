// A baked light-probe set: 27 spherical-harmonics coefficients (9 per colour channel) at points
// in space and a tetrahedralization of those points. An object's lighting is the barycentric
// blend of the probes of the cell that holds its position; outside the convex hull, of the
// three hull probes of the outer cell above the nearest hull face. No file format carries a
// set: it is handed over in memory.
#pragma once

#include "Runtime/Math/Vector3.h"

#include <vector>

class Renderer;

class LightProbes
{
public:
    struct Cell
    {
        // Probe indices; indices[3] < 0 marks an outer cell over the hull triangle of the first
        // three (-1: its offset solves a cubic; any other negative value: a quadratic).
        int indices[4] = {0, 0, 0, 0};
        // The neighbouring cell across the face opposite each corner (negative: none).
        int neighbors[4] = {-1, -1, -1, -1};
        // Inner cell: the 3 x 3 matrix (three words per column) that maps the position relative
        // to probe 3 to the first three weights. Outer cell: the 3 x 4 polynomial coefficients.
        float matrix[12] = {};
    };

    // Takes a set; false (and the set stays as it was) when the arrays disagree in size or a
    // cell names a probe or neighbour that does not exist.
    bool SetData(std::vector<Vector3f> positions, std::vector<float> coefficients, std::vector<Cell> cells,
                 std::vector<Vector3f> hullRays);

    int GetTetrahedraSize() const { return int(m_Cells.size()); }
    int GetProbeCount() const { return int(m_Positions.size()); }

    // Blends the probes around the position into sh[27]. The search starts at cellIndex, else
    // at the renderer's remembered cell; the cell found is stored back in both. No cells: zero
    // coefficients and cell -1. t is the outer cell's offset (0 inside the hull).
    void GetInterpolatedLightProbe(const Vector3f& position, Renderer* renderer, float sh[27], int& cellIndex, float weights[4],
                                   float& t) const;
    // Walks the cells towards the position from index (an invalid start becomes 0); the last
    // cell visited is the answer even when a weight is negative. Returns the outer offset.
    float FindTetrahedron(const Vector3f& position, int& index, float weights[4], int& steps) const;
    // The position's weights in one cell; returns the outer cell's offset t (0 for inner cells).
    float GetCellWeights(int cell, const Vector3f& position, float weights[4]) const;

    // The offset of an outer cell: the real root of t^3 + a t^2 + b t + c (cubic) or of
    // a t^2 + b t + c; 0 when the quadratic has no usable root.
    static double SolveCubicOffset(double a, double b, double c);
    static double SolveQuadraticOffset(double a, double b, double c);

private:
    std::vector<Vector3f> m_Positions;
    std::vector<float> m_Coefficients;
    std::vector<Cell> m_Cells;
    std::vector<Vector3f> m_HullRays;
};
