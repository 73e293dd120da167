/*
 * Turns the fourth byte of four-byte pixels into polygon outlines with few vertices. Trace marks
 * the corners of solid pixels in a BitGrid; FindNextPath then walks one boundary after another,
 * and XorPathInterior inverts what a walk encloses, so holes, and islands inside them, surface as
 * later boundaries. Accepted loops are reduced to straight runs, measured and stored before any is
 * simplified, because the automatic tolerance needs totals over the whole set. Simplify then
 * starts from referencePoints and trades vertices for extra covered area, and Trace rounds the
 * result to whole coordinates.
 */
#include "Runtime/Physics2D/OutlineTracer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The eight neighbours in rotational order, so adding 1 modulo 8 turns by 45 degrees. The order
// must match the numbering in StepCode.
constexpr int kOffsets[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

// The start number of the neighbour search after a step (dx, dy); -1 for no step.
int StepCode(float dx, float dy)
{
    // Codes rise by one per 45 degrees of heading and name the entry just after the one pointing
    // back. A step (1, 0) gives 1: the point behind is entry 0, so the search begins at (-1, -1)
    // and tries the point behind last. Reduce uses the same numbering to tell whether two headings
    // are adjacent.
    if (dx > 0.0f)
        return dy < 0.0f ? 0 : dy == 0.0f ? 1 : 2;
    if (dx < 0.0f)
        return dy > 0.0f ? 4 : dy == 0.0f ? 5 : 6;
    return dy > 0.0f ? 3 : dy < 0.0f ? 7 : -1;
}

// Copies the bytes because reading a float through an int pointer would break the aliasing rules.
// For non-negative floats the difference of two patterns counts the representable steps between
// them, which CornerCost uses as a tolerance.
int32_t FloatBits(float f)
{
    int32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

// The second addition is needed because % keeps the sign of a negative i: for i = -1 and n = 5 the
// inner part gives -1 + 5 = 4. n must not be zero.
size_t Wrap(int i, size_t n) { return size_t(((i % int(n)) + int(n)) % int(n)); }
} // namespace

// ---- BitGrid --------------------------------------------------------------------------

void BitGrid::Resize(int width, int height)
{
    m_Width = width;
    m_Height = height;
    // Rounds up to whole 32-bit words, so 33 points take two, and clears them all.
    m_Bits.assign((size_t(width) * size_t(height) + 31) / 32, 0u);
}

// Points outside the grid read as clear, which lets the boundary walk probe x = -1 or the row past
// the end without a test of its own. The writers below ignore such points.
bool BitGrid::Get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return false;
    const size_t i = size_t(x) + size_t(y) * size_t(m_Width);
    // The index splits into word and bit: 37 is word 1, bit 5.
    return (m_Bits[i >> 5] >> (i & 31)) & 1u;
}

void BitGrid::Set(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    const size_t i = size_t(x) + size_t(y) * size_t(m_Width);
    m_Bits[i >> 5] |= 1u << (i & 31);
}

void BitGrid::Clear(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    const size_t i = size_t(x) + size_t(y) * size_t(m_Width);
    m_Bits[i >> 5] &= ~(1u << (i & 31));
}

void BitGrid::Toggle(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    const size_t i = size_t(x) + size_t(y) * size_t(m_Width);
    m_Bits[i >> 5] ^= 1u << (i & 31);
}

// ---- Tracer ---------------------------------------------------------------------------

void OutlineTracer::DistanceTransform(const std::vector<uint8_t>& mask, int w, int h, std::vector<uint32_t>& d)
{
    // The start value w + h exceeds any real distance in the grid, which is at most w + h - 2, so
    // it stands for "not reached". With an empty mask it stays everywhere.
    d.assign(size_t(w) * size_t(h), uint32_t(w + h));
    for (size_t i = 0; i < d.size(); ++i)
        if (mask[i])
            d[i] = 0;
    // This sweep carries distances right and down, the next one left and up; together they give
    // the city-block distance. A row of five with only x = 2 solid goes from 6 6 0 6 6 to 6 6 0 1
    // 2, then to 2 1 0 1 2.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint32_t& v = d[size_t(x) + size_t(y) * size_t(w)];
            if (y > 0)
                v = std::min(v, d[size_t(x) + size_t(y - 1) * size_t(w)] + 1);
            if (x > 0)
                v = std::min(v, d[size_t(x - 1) + size_t(y) * size_t(w)] + 1);
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x)
        {
            uint32_t& v = d[size_t(x) + size_t(y) * size_t(w)];
            if (y + 1 < h)
                v = std::min(v, d[size_t(x) + size_t(y + 1) * size_t(w)] + 1);
            if (x + 1 < w)
                v = std::min(v, d[size_t(x + 1) + size_t(y) * size_t(w)] + 1);
        }
}

void OutlineTracer::BuildGrid(const uint8_t* pixels, int w, int h, uint8_t alphaThreshold, int dilation)
{
    std::vector<uint8_t> mask(size_t(w) * size_t(h), 0);
    // The comparison is strict, so a pixel exactly at the threshold counts as empty.
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = pixels[i * 4 + 3] > alphaThreshold ? 1 : 0;
    if (dilation != 0)
    {
        std::vector<uint32_t> distance;
        DistanceTransform(mask, w, h, distance);
        // City-block distance grows a single pixel into a diamond: a dilation of 1 makes it a plus
        // of five pixels.
        for (size_t i = 0; i < mask.size(); ++i)
            mask[i] = distance[i] <= uint32_t(dilation) ? 1 : 0;
    }
    // The grid holds pixel corners, not pixels, hence one more in each direction. A solid pixel
    // sets its four corners, so outlines run along the outer pixel edges.
    m_Reference.Resize(w + 1, h + 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (mask[size_t(x) + size_t(y) * size_t(w)])
            {
                m_Reference.Set(x, y);
                m_Reference.Set(x + 1, y + 1);
                m_Reference.Set(x, y + 1);
                m_Reference.Set(x + 1, y);
            }
    // FindNextPath uses up m_Work as it goes, while m_Reference keeps the original state that
    // tells solid from hole.
    m_Work = m_Reference;
}

// Returns the next loop of at least the minimum area, or false once m_Work has no set point left.
// Passing over a loop still removes its points from m_Work, so the search moves on.
bool OutlineTracer::FindNextPath(std::vector<OutlinePoint>& points, int32_t& sign, float& doubledArea)
{
    const int W = m_Work.GetWidth(), H = m_Work.GetHeight();
    for (;;)
    {
        int sx = -1, sy = -1;
        // The scan takes the lowest row first and the lowest x in it, so nothing is set before the
        // start point and the walk can begin as if it had arrived from the left.
        for (int y = 0; y < H && sx < 0; ++y)
            for (int x = 0; x < W; ++x)
                if (m_Work.Get(x, y))
                {
                    sx = x;
                    sy = y;
                    break;
                }
        if (sx < 0)
            return false;
        // A start point that was clear in the reference can be set now only because an enclosing
        // path inverted it, so it belongs to a hole.
        sign = m_Reference.Get(sx, sy) ? '+' : '-';
        points.clear();
        int px = sx - 1, py = sy, cx = sx, cy = sy;
        float sum = 0.0f;
        // Bounds the walk, which ends normally only when it steps back onto the start point.
        const long long limit = (long long)W * H;
        long long steps = 0;
        bool closed = false;
        OutlinePoint start;
        start.x = float(sx);
        start.y = float(sy);
        points.push_back(start);
        for (;;)
        {
            const int code = StepCode(float(cx - px), float(cy - py));
            if (code < 0)
                break;
            int nx = 0, ny = 0;
            bool found = false;
            for (int k = 0; k < 8 && !found; ++k)
            {
                const int* o = kOffsets[(code + k) % 8];
                if (m_Work.Get(cx + o[0], cy + o[1]))
                {
                    nx = cx + o[0];
                    ny = cy + o[1];
                    found = true;
                }
            }
            if (!found)
                break;
            // Shoelace sum: its absolute value ends up as twice the enclosed area, its sign as the
            // direction of travel.
            sum += float(cx) * float(ny) - float(cy) * float(nx);
            if (nx == sx && ny == sy)
            {
                closed = true;
                break;
            }
            if (++steps > limit)
                break;
            OutlinePoint p;
            p.x = float(nx);
            p.y = float(ny);
            points.push_back(p);
            px = cx;
            py = cy;
            cx = nx;
            cy = ny;
        }
        if (!closed && steps > limit)
        {
            // A walk that never came back: its points leave the lattice and the outline is dropped.
            for (const OutlinePoint& p : points)
                m_Work.Clear(int(p.x), int(p.y));
            continue;
        }
        // Must come before the size test below; otherwise a rejected loop would stay in m_Work and
        // the next scan would find it again.
        XorPathInterior(points);
        // The sum is doubled, so loops below an area of 2 are dropped. One lone pixel gives 2 and
        // goes; two side by side give 4 and stay.
        if (std::fabs(sum) < 4.0f)
            continue;
        // Fixes the direction: positive sum for solids, negative for holes. ComputeNormal and
        // ComputeTurn depend on it, since it makes normals point away from the solid side for both
        // kinds.
        if ((sign == '+' && sum < 0.0f) || (sign == '-' && sum > 0.0f))
            std::reverse(points.begin(), points.end());
        doubledArea = std::fabs(sum);
        return true;
    }
}

// Inverts the lattice points enclosed by the path: every crossing of a row toggles that row
// between the crossing and a reference column, so a point ends up toggled once exactly when an
// odd number of crossings lie on one side of it; the path's own points are then cleared.
void OutlineTracer::XorPathInterior(const std::vector<OutlinePoint>& points)
{
    if (points.empty())
        return;
    const int R = int(points[0].x);
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i)
    {
        const OutlinePoint& c = points[i];
        const OutlinePoint& nxt = points[(i + 1) % n];
        // Level edges cross no row. The others count for the row of their smaller y alone, so two
        // consecutive steps in one direction never toggle the same row twice.
        if (c.y == nxt.y)
            continue;
        const bool cLower = c.y < nxt.y;
        const int row = int(cLower ? c.y : nxt.y);
        const int X = int(cLower ? c.x : nxt.x);
        // For a 3 by 3 block of points starting at (0, 0), R is 0. The edge from (2, 1) to (2, 2)
        // toggles x = 0 and 1 in row 1, while the left side has X = R and toggles nothing. So (1,
        // 1) is inverted, and (0, 1) is cleared afterwards as a path point.
        for (int x = std::min(R, X); x < std::max(R, X); ++x)
            m_Work.Toggle(x, row);
    }
    for (const OutlinePoint& p : points)
        m_Work.Clear(int(p.x), int(p.y));
}

// Yields a lower tolerance, so more vertices are kept, the more area there is per counted unit.
// `total` is the doubled area of solids minus that of holes, and the vertex counts are those after
// Reduce.
float OutlineTracer::AutoTolerance(const std::vector<OutlinePath>& paths, float total)
{
    float n = 0.0f;
    for (const OutlinePath& p : paths)
        n += p.sign == '+' ? float(p.points.size()) - 2.0f : 2.0f;
    if (!(n > 0.0f))
        return 1.0f;
    // With total = 12288 and n = 10 this is 1 - 5 / 10 = 0.5. The result is held within 0 to 1.
    const float t = 1.0f - (5.0f / 12288.0f) * total / n;
    return t < 0.0f ? 0.0f : std::min(t, 1.0f);
}

void OutlineTracer::Trace(const uint8_t* pixels, int width, int height, float tolerance, uint8_t alphaThreshold, bool holeDetection,
                          int dilation, float outwardOffset)
{
    // Cleared before the argument check, so a call with no pixels or an empty size leaves no paths
    // from an earlier one.
    m_Paths.clear();
    if (!pixels || width <= 0 || height <= 0)
        return;
    BuildGrid(pixels, width, height, alphaThreshold, dilation);
    const bool automatic = tolerance < 0.0f;
    float total = 0.0f;
    std::vector<OutlinePoint> traced;
    int32_t sign = '+';
    float area = 0.0f;
    while (FindNextPath(traced, sign, area))
    {
        if (sign == '-' && !holeDetection)
            continue;
        // `area` is doubled, so the cutoff is an eighth of the image: for 64 by 64 it is 1024,
        // that is 512 square units.
        if (automatic && sign == '-' && area < float(width) * float(height) * 0.25f)
            continue;
        OutlinePath path;
        path.points = traced;
        path.width = width;
        path.height = height;
        path.sign = sign;
        path.area = area;
        // The order matters: the bounds must include the outward offset, and referencePoints must
        // hold the reduced, offset outline that Simplify restarts from.
        path.Reduce(outwardOffset);
        path.ComputeBounds();
        path.referencePoints = path.points;
        total += sign == '+' ? area : -area;
        m_Paths.push_back(std::move(path));
    }
    if (automatic)
        tolerance = AutoTolerance(m_Paths, total);
    for (OutlinePath& path : m_Paths)
    {
        path.Simplify(tolerance);
        for (OutlinePoint& p : path.points)
        {
            p.x = std::floor(p.x + 0.5f);
            p.y = std::floor(p.y + 0.5f);
        }
    }
}

// ---- Path reduction -------------------------------------------------------------------

void OutlinePath::ReduceSpan(int from, int to, std::vector<int>& keep) const
{
    const size_t n = points.size();
    // Adjacent or equal indices have nothing between them. A span appends its end but never its
    // start, so consecutive spans don't store their shared vertex twice.
    if (to == from || size_t(to) == (size_t(from) + 1) % n)
    {
        keep.push_back(to);
        return;
    }
    const OutlinePoint& A = points[size_t(from)];
    const OutlinePoint& B = points[size_t(to)];
    float best = -1.0f;
    int bestIndex = from;
    // Walks cyclically, because the closing span runs past the last index back to 0.
    for (size_t e = size_t(from);; e = (e + 1) % n)
    {
        const float dev = std::fabs((A.y - B.y) * (points[e].x - A.x) + (B.x - A.x) * (points[e].y - A.y));
        if (dev > best)
        {
            best = dev;
            bestIndex = int(e);
        }
        if (e == size_t(to))
            break;
    }
    // `dev` is the distance from the chord times the chord's length, so no division is needed. For
    // a chord from (0, 0) to (4, 2), the point (1, 0) gives 2, which does not exceed 0.5 * 4, and
    // is dropped. Requiring an inner index guarantees that both recursive spans are shorter.
    if (best > 0.5f * std::max(std::fabs(A.y - B.y), std::fabs(B.x - A.x)) && bestIndex != from && bestIndex != to)
    {
        ReduceSpan(from, bestIndex, keep);
        ReduceSpan(bestIndex, to, keep);
    }
    else
        keep.push_back(to);
}

void OutlinePath::Reduce(float outwardOffset)
{
    const size_t n = points.size();
    if (n < 3)
        return;
    // Cuts the loop where its headings stop looking like one straight line: a run may mix at most
    // two headings, 45 degrees apart. Codes 1, 2, 1, 2 stay together; a following 3 is not
    // adjacent to 1 and starts a new run. So does a 0, which is adjacent to 1 but would be a third
    // heading.
    std::vector<int> cuts{0};
    int first = -1, second = -1;
    for (size_t i = 0; i < n; ++i)
    {
        const OutlinePoint& a = points[i];
        const OutlinePoint& b = points[(i + 1) % n];
        const int code = StepCode(b.x - a.x, b.y - a.y);
        if (code < 0)
            continue;
        if (first < 0)
        {
            first = code;
            continue;
        }
        const bool near = code == first || code == (first + 1) % 8 || code == (first + 7) % 8;
        const bool withinTwo = code == first || second < 0 || code == second;
        if (near && withinTwo)
        {
            if (code != first)
                second = code;
            continue;
        }
        if (i != 0)
            cuts.push_back(int(i));
        first = code;
        second = -1;
    }
    std::vector<int> keep;
    for (size_t k = 0; k + 1 < cuts.size(); ++k)
        ReduceSpan(cuts[k], cuts[k + 1], keep);
    // Closes the loop and puts index 0 at the end of `keep`, so the reduced path ends with the old
    // first point.
    ReduceSpan(cuts.back(), cuts.front(), keep);
    std::vector<OutlinePoint> reduced;
    reduced.reserve(keep.size());
    for (int i : keep)
        reduced.push_back(points[size_t(i)]);
    points = std::move(reduced);
    // All normals are computed before any point moves; otherwise a shifted neighbour would tilt
    // the next normal.
    for (size_t i = 0; i < points.size(); ++i)
        ComputeNormal(int(i));
    for (OutlinePoint& p : points)
    {
        // The offset is measured along the vertex normal, not per edge: at a right-angled corner
        // an offset of 1 moves both edges out by about 0.71.
        p.x += outwardOffset * p.normalX;
        p.y += outwardOffset * p.normalY;
    }
}

// Adds the unit normals of the two adjoining edges and rescales, so edge length carries no weight.
// On a solid path the edge (0, 0) to (1, 0) has the normal (0, -1), away from the inside at larger
// y.
void OutlinePath::ComputeNormal(int i)
{
    const size_t n = points.size();
    if (n < 3)
        return;
    const OutlinePoint& P = points[Wrap(i - 1, n)];
    OutlinePoint& C = points[size_t(i)];
    const OutlinePoint& N = points[Wrap(i + 1, n)];
    auto edgeNormal = [](const OutlinePoint& a, const OutlinePoint& b, float& nx, float& ny) {
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Coincident neighbours have no direction and contribute nothing, which also avoids a
        // division by zero.
        if (length <= 0.00001f)
        {
            nx = ny = 0.0f;
            return;
        }
        nx = dy / length;
        ny = -dx / length;
    };
    float ax, ay, bx, by;
    edgeNormal(P, C, ax, ay);
    edgeNormal(C, N, bx, by);
    const float sx = ax + bx, sy = ay + by;
    const float length = std::sqrt(sx * sx + sy * sy);
    // At a spike that folds straight back the two normals cancel, and the vertex gets no normal.
    if (length <= 0.00001f)
        C.normalX = C.normalY = 0.0f;
    else
    {
        C.normalX = sx / length;
        C.normalY = sy / length;
    }
}

void OutlinePath::ComputeBounds()
{
    if (points.empty())
        return;
    minX = maxX = points[0].x;
    minY = maxY = points[0].y;
    for (const OutlinePoint& p : points)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The outward offset can push vertices past the image. The clamp keeps the box, which
    // ClipToBounds later cuts to, inside it; width and height must be set by then.
    auto clamp = [](float v, float high) { return v < 0.0f ? 0.0f : std::min(v, high); };
    minX = clamp(minX, float(width));
    maxX = clamp(maxX, float(width));
    minY = clamp(minY, float(height));
    maxY = clamp(maxY, float(height));
}

// ---- Simplification -------------------------------------------------------------------

void OutlinePath::ComputeTurn(int i)
{
    const size_t n = points.size();
    if (n < 3)
        return;
    const OutlinePoint& P = points[Wrap(i - 1, n)];
    OutlinePoint& C = points[size_t(i)];
    const OutlinePoint& N = points[Wrap(i + 1, n)];
    // The side of the chord P to N on which C lies. Given the path direction, 1 is a dent into the
    // solid and -1 a corner sticking out: in the square (0, 0), (2, 0), (2, 2), (0, 2) the vertex
    // (2, 0) gives -4. A vertex on the chord still needs one of the two values, so the chord's
    // direction decides: P = (0, 0), N = (0, 4) gives 1, the reverse -1.
    const float side = (N.x - P.x) * (C.y - P.y) - (N.y - P.y) * (C.x - P.x);
    if (side > 0.0f)
        C.turn = 1;
    else if (side < 0.0f)
        C.turn = -1;
    else
        C.turn = (P.y == N.y ? N.x < P.x : P.y < N.y) ? 1 : -1;
}

// Removing a dent joins P to N directly; the cost is twice the area of the triangle filled in. A
// negative cost marks a vertex as not removable.
void OutlinePath::NotchCost(int i)
{
    const size_t n = points.size();
    if (n < 3)
        return;
    const OutlinePoint& P = points[Wrap(i - 1, n)];
    OutlinePoint& C = points[size_t(i)];
    const OutlinePoint& N = points[Wrap(i + 1, n)];
    const float cost = (C.y - P.y) * (N.x - P.x) - (P.x - C.x) * (P.y - N.y);
    C.cost = cost < 0.0f ? -1.0f : cost;
    C.shift = 0.0f;
}

// An outward corner can't just be cut off without losing solid area. Instead P and N move out
// along their normals by one common distance until the line between them passes through C. The
// five vertices involved must be distinct, hence the minimum of 5.
void OutlinePath::CornerCost(int i)
{
    const size_t n = points.size();
    if (n < 5)
        return;
    const OutlinePoint& P2 = points[Wrap(i - 2, n)];
    const OutlinePoint& P = points[Wrap(i - 1, n)];
    OutlinePoint& C = points[size_t(i)];
    const OutlinePoint& N = points[Wrap(i + 1, n)];
    const OutlinePoint& N2 = points[Wrap(i + 2, n)];
    auto unremovable = [&C]() {
        C.cost = -1.0f;
        C.shift = 0.0f;
    };
    const float px = P.normalX, py = P.normalY, qx = N.normalX, qy = N.normalY;
    const float d = px * qx + py * qy;
    // Rejects normals at a right angle or wider, and equal ones. The integer comparisons allow 10
    // representable steps around 0 and 1.
    if (d < 0.0f || (FloatBits(d) - FloatBits(0.0f) <= 10) || std::abs(FloatBits(d) - FloatBits(1.0f)) <= 10)
    {
        unremovable();
        return;
    }
    // The distance s solves A * s * s - B * s + K = 0. With P = (0, 0), C = (2, -1), N = (4, 0)
    // and normals (-0.6, -0.8) and (0.6, -0.8), A = -0.96, B = 2 and K = 4. The roots are about
    // -3.33 and 1.25; taking 1.25 moves P to (-0.75, -1) and N to (4.75, -1), level with C.
    const float A = py * qx - px * qy;
    const float B = (qx - px) * (C.y - P.y) - (qy - py) * (C.x - P.x) + py * (P.x - N.x) - px * (P.y - N.y);
    const float K = (P.x - N.x) * (C.y - P.y) - (C.x - P.x) * (P.y - N.y);
    float s;
    // Without a quadratic term the equation is linear, and dividing by A would fail.
    if (std::fabs(A) < 0.00001f)
    {
        if (std::fabs(B) <= 0.00001f)
        {
            unremovable();
            return;
        }
        s = K / B;
    }
    else
    {
        const float D = B * B - 4.0f * A * K;
        if (D < 0.0f)
        {
            unremovable();
            return;
        }
        const float root = std::sqrt(D);
        const float s1 = (B + root) * (0.5f / A);
        const float s2 = (B - root) * (0.5f / A);
        // Of two positive roots the smaller moves the neighbours least; otherwise the larger is
        // the only one that can be usable.
        s = s1 > 0.0f && s2 > 0.0f ? std::min(s1, s2) : std::max(s1, s2);
    }
    // Written as a negation so that NaN is rejected too.
    if (!(s >= 0.0f))
    {
        unremovable();
        return;
    }
    const float Ppx = P.x + s * px, Ppy = P.y + s * py;
    const float Npx = N.x + s * qx, Npy = N.y + s * qy;
    // Twice the area of the four triangles between the old and new edges, in the same unit as
    // NotchCost so the two can be compared.
    C.cost = (P.y - Ppy) * (C.x - Ppx) - (Ppy - C.y) * (Ppx - P.x) + (Ppx - P2.x) * (P.y - P2.y) - (P2.x - P.x) * (P2.y - Ppy) +
             (N.y - C.y) * (Npx - C.x) - (C.x - N.x) * (C.y - Npy) + (N.y - Npy) * (N2.x - Npx) - (Npy - N2.y) * (Npx - N.x);
    C.shift = s;
}

bool OutlinePath::SegmentCrossesPath(float s1x, float s1y, float s2x, float s2y) const
{
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i)
    {
        const OutlinePoint& e1 = points[i];
        const OutlinePoint& e2 = points[(i + 1) % n];
        const bool s1e1 = s1x == e1.x && s1y == e1.y, s2e2 = s2x == e2.x && s2y == e2.y;
        const bool s2e1 = s2x == e1.x && s2y == e1.y, s1e2 = s1x == e2.x && s1y == e2.y;
        // Edges that share an endpoint with the segment meet it there by design and don't count.
        // The exact comparison works for endpoints copied unchanged from the path.
        if (s1e1 || s2e2 || s2e1 || s1e2)
            continue;
        const double den = (double(s2x) - s1x) * (double(e2.y) - e1.y) - (double(s2y) - s1y) * (double(e2.x) - e1.x);
        if (std::fabs(den) < 0.00001)
            continue;
        const double u = ((double(s1y) - e1.y) * (double(e2.x) - e1.x) - (double(s1x) - e1.x) * (double(e2.y) - e1.y)) / den;
        const double v = ((double(s2x) - s1x) * (double(s1y) - e1.y) - (double(s2y) - s1y) * (double(s1x) - e1.x)) / den;
        // u is the position along the segment, v along the edge. The ends are included, so
        // touching counts as crossing.
        if (u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0)
            return true;
    }
    return false;
}

// Removes one vertex and leaves in `dirty` the neighbours whose values need recomputing. The list
// must be empty on entry, and costs must be up to date.
bool OutlinePath::RemoveCheapestVertex()
{
    const size_t n = points.size();
    if (n < 5)
        return false;
    for (;;)
    {
        int best = -1;
        float bestValue = 0.0f;
        for (size_t i = 0; i < n; ++i)
        {
            const OutlinePoint& p = points[i];
            if (p.cost < 0.0f)
                continue;
            // Area already taken on by earlier removals nearby counts too, which spreads removals
            // around the outline.
            const float value = p.cost + p.accumulatedCost;
            if (best < 0 || value < bestValue)
            {
                best = int(i);
                bestValue = value;
            }
        }
        if (best < 0)
            return false;
        const size_t iP = Wrap(best - 1, n), iN = Wrap(best + 1, n);
        OutlinePoint& C = points[size_t(best)];
        OutlinePoint& P = points[iP];
        OutlinePoint& N = points[iN];
        if (C.turn == 1)
        {
            if (SegmentCrossesPath(P.x, P.y, N.x, N.y))
            {
                // Takes the blocked candidate out of the running and tries the next cheapest.
                // Since each retry excludes one more vertex, the loop ends.
                C.cost = -1.0f;
                continue;
            }
            P.accumulatedCost += C.cost;
            N.accumulatedCost += C.cost;
            dirty.push_back(uint32_t(iP));
            dirty.push_back(uint32_t(iN));
        }
        else
        {
            const size_t iP2 = Wrap(best - 2, n), iN2 = Wrap(best + 2, n);
            const float Ppx = P.x + C.shift * P.normalX, Ppy = P.y + C.shift * P.normalY;
            const float Npx = N.x + C.shift * N.normalX, Npy = N.y + C.shift * N.normalY;
            const OutlinePoint& P2 = points[iP2];
            const OutlinePoint& N2 = points[iN2];
            if (SegmentCrossesPath(P2.x, P2.y, Ppx, Ppy) || SegmentCrossesPath(Ppx, Ppy, Npx, Npy) || SegmentCrossesPath(Npx, Npy, N2.x, N2.y))
            {
                C.cost = -1.0f;
                continue;
            }
            P.x = Ppx;
            P.y = Ppy;
            N.x = Npx;
            N.y = Npy;
            P.accumulatedCost += C.cost;
            N.accumulatedCost += C.cost;
            dirty.push_back(uint32_t(iP2));
            dirty.push_back(uint32_t(iP));
            dirty.push_back(uint32_t(iN));
            dirty.push_back(uint32_t(iN2));
        }
        points.erase(points.begin() + best);
        // Erasing moves later vertices down by one. Removing index 4 turns the noted 3 and 5 into
        // 3 and 4.
        for (uint32_t& d : dirty)
            if (d > uint32_t(best))
                --d;
        return true;
    }
}

void OutlinePath::Simplify(float tolerance)
{
    // Starting again from the stored outline lets the path be simplified repeatedly with different
    // tolerances without errors adding up.
    points = referencePoints;
    dirty.clear();
    const float t = tolerance < 0.0f ? 0.0f : std::min(tolerance, 1.0f);
    const int n = int(points.size());
    const int target = std::max(5, int(float(n) * (1.0f - t)));
    if (n >= 5)
    {
        for (int i = 0; i < n; ++i)
            dirty.push_back(uint32_t(i));
        for (;;)
        {
            // Needs its own pass before the costs, because CornerCost reads the normals of both
            // neighbours.
            for (uint32_t d : dirty)
            {
                ComputeNormal(int(d));
                ComputeTurn(int(d));
            }
            for (uint32_t d : dirty)
            {
                if (points[d].turn == 1)
                    NotchCost(int(d));
                else
                    CornerCost(int(d));
            }
            dirty.clear();
            const int before = int(points.size());
            if (!RemoveCheapestVertex())
                break;
            // Tests the count from before the removal, so the round that starts at the target
            // still removes a vertex: 20 points at tolerance 0.5 have a target of 10 and can end
            // at 9.
            if (before <= target)
                break;
        }
        dirty.clear();
    }
    // Pushing corners out can carry a solid outline beyond its box; hole outlines are left as they
    // are.
    if (sign == '+')
        ClipToBounds();
}

void OutlinePath::ClipToBounds()
{
    // Clips the closed polygon against one border. An edge emits its end if that is inside, plus
    // the crossing when it changes sides; `cross` expects the inside point first.
    auto pass = [this](auto inside, auto cross) {
        std::vector<OutlinePoint> out;
        const size_t n = points.size();
        for (size_t i = 0; i < n; ++i)
        {
            const OutlinePoint& c = points[i];
            const OutlinePoint& nx = points[(i + 1) % n];
            const bool ci = inside(c), ni = inside(nx);
            if (ci && ni)
                out.push_back(nx);
            else if (!ci && ni)
            {
                out.push_back(cross(nx, c));
                out.push_back(nx);
            }
            else if (ci && !ni)
                out.push_back(cross(c, nx));
        }
        // Rebuilds the points from their coordinates alone, so normals and costs from
        // simplification are not carried over.
        for (OutlinePoint& p : out)
            p = OutlinePoint{p.x, p.y};
        points = std::move(out);
    };
    // The crossing from inside point a to outside point b with a vertical or horizontal border.
    auto atX = [](const OutlinePoint& a, const OutlinePoint& b, float X) {
        // The points lie on different sides of a vertical border, so their x differs and the
        // division is valid. From (4, 2) to (-2, 5) with X = 0, m is -0.5, the offset 4 and the
        // crossing (0, 4).
        const float m = (b.y - a.y) / (b.x - a.x);
        const double offset = double(a.y) - double(a.x) * m;
        OutlinePoint p;
        p.x = X;
        p.y = float(double(m) * X + offset);
        return p;
    };
    auto atY = [](const OutlinePoint& a, const OutlinePoint& b, float Y) {
        const float m = (b.y - a.y) / (b.x - a.x);
        const double offset = double(a.y) - double(a.x) * m;
        OutlinePoint p;
        // Here the edge may be vertical, which makes m infinite; the crossing then has the x of
        // the edge itself.
        p.x = std::isfinite(m) ? float((Y - offset) / m) : a.x;
        p.y = Y;
        if (!std::isfinite(p.x))
            p.x = a.x;
        return p;
    };
    // The four passes run in sequence, each on the result of the one before.
    const float x0 = minX, x1 = maxX, y0 = minY, y1 = maxY;
    pass([x0](const OutlinePoint& p) { return p.x >= x0; }, [&](const OutlinePoint& a, const OutlinePoint& b) { return atX(a, b, x0); });
    pass([x1](const OutlinePoint& p) { return p.x <= x1; }, [&](const OutlinePoint& a, const OutlinePoint& b) { return atX(a, b, x1); });
    pass([y0](const OutlinePoint& p) { return p.y >= y0; }, [&](const OutlinePoint& a, const OutlinePoint& b) { return atY(a, b, y0); });
    pass([y1](const OutlinePoint& p) { return p.y <= y1; }, [&](const OutlinePoint& a, const OutlinePoint& b) { return atY(a, b, y1); });
}
