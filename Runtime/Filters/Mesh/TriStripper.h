// Triangle strips: expanding a strip into triangles (degenerates dropped, odd triangles
// turned back to their winding) and building one strip from a triangle list.
// Strip convention: triangle i is (s[i], s[i+1], s[i+2]) for even i and (s[i+1], s[i], s[i+2])
// for odd i; parity counts degenerate triangles too.
#pragma once

#include <cstdint>
#include <vector>

int CountTrianglesInStrip(const uint16_t* strip, int count);
int CountTrianglesInStrip32(const uint32_t* strip, int count);
// Writes 3 indices per non-degenerate triangle; `out` holds 3 * CountTrianglesInStrip.
void StripToTriangles(const uint16_t* strip, int count, uint16_t* out);
void AppendStripAsTriangles(const uint16_t* strip, int count, std::vector<uint32_t>& out);
void AppendStripAsTriangles32(const uint32_t* strip, int count, std::vector<uint32_t>& out);

// One strip for the triangle list; false (output empty) for no indices or when the list has
// an edge shared by three or more triangles.
bool BuildTriangleStrip(const uint32_t* indices, int count, std::vector<uint32_t>& out);

// Face adjacency by shared edges.
class TriangleAdjacency
{
public:
    struct Face
    {
        uint32_t refs[3];
        // Per edge (0: ref0-ref1, 1: ref0-ref2, 2: ref1-ref2): -1, or the neighbour's face index
        // in bits 0-29 and its edge number in bits 30-31.
        int32_t links[3];
    };
    struct Edge
    {
        uint32_t smaller, larger, face;
    };

    bool Init(uint32_t faceCount, const uint32_t* indices);
    void AddTriangle(uint32_t r0, uint32_t r1, uint32_t r2);
    bool CreateDatabase();
    bool UpdateLink(uint32_t a, uint32_t b, uint32_t u, uint32_t v);
    // 0, 1 or 2, or 255 when (u, v) is no edge of the face (either order).
    uint8_t FindEdge(uint32_t face, uint32_t u, uint32_t v) const;
    // Directed edges ref0->ref1 (0), ref2->ref0 (1), ref1->ref2 (2); looks for u->v, or v->u
    // with `flip`; 255 when absent.
    uint8_t FindDirectedEdge(uint32_t face, uint32_t u, uint32_t v, bool flip) const;
    // The face's third reference when (u, v) is one of its edges, else -1.
    int64_t OppositeVertex(uint32_t face, uint32_t u, uint32_t v) const;

    std::vector<Face> faces;
    std::vector<Edge> edges;
};

class TriangleStripper
{
public:
    bool Init(uint32_t faceCount, const uint32_t* indices);
    // Always ends with one strip (joined by degenerate triangles).
    void Compute(std::vector<uint32_t>& outStrip);

private:
    int ComputeBestStrip(uint32_t face);
    int TrackStrip(uint32_t face, uint32_t a, uint32_t b, int64_t* vertices, int64_t* facesOut, std::vector<uint8_t>& done, int parity);
    void ConnectAllStrips(std::vector<uint32_t>& out);

    TriangleAdjacency m_Adjacency;
    std::vector<uint8_t> m_Done;
    std::vector<uint32_t> m_StripLengths;
    std::vector<uint32_t> m_StripRefs;
};
