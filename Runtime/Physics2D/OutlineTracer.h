// Turns the opaque area of an image region into a few closed outlines in lattice coordinates
// (x from 0 to width, y from 0 to height, whole numbers): a lattice of pixel corners from an
// alpha mask (optionally dilated), an 8-neighbour boundary walk per outline (outer outlines
// "+" and, on request, holes "-"), specks dropped, each boundary reduced to its straight runs
// and pushed one unit outward, then simplified: vertices are removed one at a time, cheapest
// area change first, never shrinking the opaque area nor crossing the outline, down to the
// share the tolerance allows (at least 5). A walk that does not come back to its start ends
// after as many steps as the lattice has points and its outline is dropped.
#pragma once

#include <cstdint>
#include <vector>

struct OutlinePoint
{
    float x = 0.0f, y = 0.0f;
    float normalX = 0.0f, normalY = 0.0f;
    int32_t turn = 0;
    float accumulatedCost = 0.0f;
    float cost = 0.0f;
    float shift = 0.0f;
};

class BitGrid
{
public:
    void Resize(int width, int height);
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    bool Get(int x, int y) const;
    void Set(int x, int y);
    void Clear(int x, int y);
    void Toggle(int x, int y);

private:
    int m_Width = 0, m_Height = 0;
    std::vector<uint32_t> m_Bits;
};

class OutlinePath
{
public:
    std::vector<OutlinePoint> points;
    int32_t width = 0, height = 0;
    int32_t sign = '+';
    float area = 0.0f;
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    std::vector<OutlinePoint> referencePoints;
    std::vector<uint32_t> dirty;

    void Reduce(float outwardOffset);
    void ComputeNormal(int index);
    void ComputeBounds();
    void Simplify(float tolerance);
    void ComputeTurn(int index);
    void NotchCost(int index);
    void CornerCost(int index);
    bool RemoveCheapestVertex();
    bool SegmentCrossesPath(float s1x, float s1y, float s2x, float s2y) const;
    void ClipToBounds();

private:
    void ReduceSpan(int from, int to, std::vector<int>& keep) const;
};

class OutlineTracer
{
public:
    // `pixels`: width x height RGBA texels, alpha in the fourth byte. A negative tolerance picks
    // it automatically; dilation 1..32 pixels (0: none).
    void Trace(const uint8_t* pixels, int width, int height, float tolerance, uint8_t alphaThreshold, bool holeDetection, int dilation,
               float outwardOffset);
    const std::vector<OutlinePath>& GetPaths() const { return m_Paths; }

    static void DistanceTransform(const std::vector<uint8_t>& mask, int width, int height, std::vector<uint32_t>& distance);

private:
    void BuildGrid(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold, int dilation);
    // False when no set point is left.
    bool FindNextPath(std::vector<OutlinePoint>& points, int32_t& sign, float& doubledArea);
    void XorPathInterior(const std::vector<OutlinePoint>& points);
    static float AutoTolerance(const std::vector<OutlinePath>& paths, float total);

    std::vector<OutlinePath> m_Paths;
    BitGrid m_Reference;
    BitGrid m_Work;
};
