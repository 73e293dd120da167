/*
 * Keeps an agent's route as a polygon list between a position and a target, and runs the queue
 * that searches such routes a slice at a time. Moving either end walks the mesh surface and
 * splices the walked polygons into the list, so small moves need no new search. The first polygon
 * belongs to the position and the last to the target, and the merge functions, shortcuts and link
 * entry all work on that basis. A stamp of the mesh's change counter, with 0 reserved for stale,
 * tells whether a path still matches the mesh. The queue shares one query among its slots, so it
 * finishes one search before it starts the next.
 */
#include "Runtime/NavMesh/NavPathCorridor.h"

#include "Runtime/NavMesh/NavVector.h"

#include <cstring>

using namespace navvec;

namespace
{
// First path index (walking forwards or backwards) whose polygon occurs in visited, and the
// smallest visited index holding it; false without a common polygon.
bool FindCommon(const NavPolyRef* path, int count, const NavPolyRef* visited, int visitedCount, bool fromEnd, int& outI, int& outJ)
{
    for (int k = 0; k < count; ++k)
    {
        const int i = fromEnd ? count - 1 - k : k;
        for (int j = 0; j < visitedCount; ++j)
            if (path[i] == visited[j])
            {
                outI = i;
                outJ = j;
                return true;
            }
    }
    return false;
}
} // namespace

// For a walk that began in the path's first polygon. The last path polygon that was also walked is
// the joint; the walk after it is put in front in reverse, since the path must now start where the
// walk ended. Path A B C D with walk A B X joins at B and becomes X B C D.
int MergeVisitedAtStart(NavPolyRef* path, int count, int max, const NavPolyRef* visited, int visitedCount)
{
    int i, j;
    if (!FindCommon(path, count, visited, visitedCount, true, i, j))
        return count;
    // Counts the walked polygons from the joint to the walk's end, the joint included, which is
    // why the kept tail starts one past it.
    const int req = visitedCount - j;
    const int orig = i + 1 < count ? i + 1 : count;
    int size = count - orig > 0 ? count - orig : 0;
    // When the list would outgrow max, the far end is cut: with max 3 the example above keeps X B
    // C.
    if (req + size > max)
        size = max - req;
    if (size > 0)
        std::memmove(path + req, path + orig, sizeof(NavPolyRef) * size);
    else
        size = 0;
    for (int k = 0; k < req; ++k)
        path[k] = visited[visitedCount - 1 - k];
    return req + size;
}

// The counterpart for a walk that began in the path's last polygon. Searching from the front finds
// the earliest joint, so a walk that doubles back also shortens the path: A B C with walk C B X
// becomes A B X, while walk C D E gives A B C D E.
int MergeVisitedAtEnd(NavPolyRef* path, int count, int max, const NavPolyRef* visited, int visitedCount)
{
    int i, j;
    if (!FindCommon(path, count, visited, visitedCount, false, i, j))
        return count;
    int n = visitedCount - (j + 1);
    if (n > max - (i + 1))
        n = max - (i + 1);
    if (n < 0)
        n = 0;
    if (n > 0)
        std::memcpy(path + i + 1, visited + j + 1, sizeof(NavPolyRef) * n);
    return i + 1 + n;
}

// Here visited runs in travel order from the path's start, so it is copied unreversed. The joint
// itself comes from the old path: A B C D with A X D joins at D, puts A X in front and gives A X
// D.
int MergeShortcutAtStart(NavPolyRef* path, int count, int max, const NavPolyRef* visited, int visitedCount)
{
    int i, j;
    if (!FindCommon(path, count, visited, visitedCount, true, i, j))
        return count;
    // A joint at the first visited polygon has nothing before it to splice in, so the path stays
    // as it is.
    if (j < 1)
        return count;
    const int req = j;
    const int orig = i;
    int size = count - orig > 0 ? count - orig : 0;
    if (req + size > max)
        size = max - req;
    if (size > 0)
        std::memmove(path + req, path + orig, sizeof(NavPolyRef) * size);
    else
        size = 0;
    for (int k = 0; k < req; ++k)
        path[k] = visited[k];
    return req + size;
}

bool NavPathCorridor::Init(const NavTileMesh* tileMesh, int maxPath)
{
    Release();
    if (!tileMesh || maxPath < 1)
        return false;
    m_Path = static_cast<NavPolyRef*>(NavAlloc(sizeof(NavPolyRef) * maxPath));
    if (!m_Path)
        return false;
    m_TileMesh = tileMesh;
    m_MaxPath = maxPath;
    m_PathCount = 0;
    m_Flags = kValid;
    m_Stamp = tileMesh->GetChangeCounter();
    return true;
}

// With m_MaxPath at 0, a later SetPath clips its count to 0 and copies nothing into the freed
// list.
void NavPathCorridor::Release()
{
    NavFree(m_Path);
    m_Path = nullptr;
    m_PathCount = 0;
    m_MaxPath = 0;
}

// Position and target start at the same point on a one-polygon path. The caller must pass the
// polygon that holds pos, as the pair is not checked here.
void NavPathCorridor::Reset(NavPolyRef ref, const float* pos)
{
    Copy(m_Position, pos);
    Copy(m_Target, pos);
    if (m_Path && m_MaxPath > 0)
    {
        m_Path[0] = ref;
        m_PathCount = 1;
    }
    m_Flags = kValid;
    m_Stamp = m_TileMesh ? m_TileMesh->GetChangeCounter() : 0;
}

// Replaces target, polygons and flags but not the position, so refs should start at the polygon
// the position is in. The stamp is left alone too; SetStale sets it.
void NavPathCorridor::SetPath(const float* target, const NavPolyRef* refs, int count, bool partial)
{
    Copy(m_Target, target);
    if (count > m_MaxPath)
        count = m_MaxPath;
    if (count < 0)
        count = 0;
    if (count > 0 && refs != m_Path)
        std::memmove(m_Path, refs, sizeof(NavPolyRef) * count);
    m_PathCount = count;
    m_Flags = static_cast<uint8_t>((count > 0 ? kValid : 0) | (partial ? kPartial : 0));
}

void NavPathCorridor::CollapseToTarget()
{
    Copy(m_Position, m_Target);
    if (m_PathCount > 0)
    {
        m_Path[0] = m_Path[m_PathCount - 1];
        m_PathCount = 1;
    }
}

void NavPathCorridor::SetStale(bool stale)
{
    // Clearing the mark takes the counter's present value, which declares that the path fits the
    // mesh as it is now.
    m_Stamp = stale ? 0 : (m_TileMesh ? m_TileMesh->GetChangeCounter() : 0);
}

bool NavPathCorridor::IsPathStale() const
{
    return m_Stamp == 0 || !m_TileMesh || m_Stamp != m_TileMesh->GetChangeCounter();
}

// Failures and empty results both come back as success with a count of 0, so callers must look at
// the count. The three output arrays need room for maxCorners entries even though dropped corners
// make the result shorter.
NavStatus NavPathCorridor::GetCorners(float* points, uint8_t* cornerFlags, NavPolyRef* polys, int* count, int maxCorners,
                                      const NavMeshPathQuery* query) const
{
    *count = 0;
    if (m_PathCount < 1 || maxCorners < 1)
        return NAV_SUCCESS;
    int n = 0;
    const NavStatus st = query->FindStraightPath(m_Position, m_Target, m_Path, m_PathCount, points, cornerFlags, polys, &n, maxCorners);
    const bool partial = NavStatusDetail(st, NAV_PARTIAL_RESULT);
    if (NavStatusFailed(st) || n == 0)
        return NAV_SUCCESS;

    // Corners at the position itself carry no direction.
    int first = 0;
    // The limit is a squared ground distance, so corners within 0.01 units are dropped. An
    // off-mesh corner is kept even at that distance, because the agent has to see it to enter the
    // link.
    while (first < n && !(cornerFlags[first] & NAV_CORNER_OFFMESH) && DistSq2D(&points[first * 3], m_Position) <= 0.0001f)
        first++;
    n -= first;
    if (first > 0 && n > 0)
    {
        std::memmove(points, points + first * 3, sizeof(float) * 3 * n);
        std::memmove(cornerFlags, cornerFlags + first, n);
        std::memmove(polys, polys + first, sizeof(NavPolyRef) * n);
    }
    // Nothing beyond the start of an off-mesh link.
    for (int i = 0; i < n; ++i)
        if (cornerFlags[i] & NAV_CORNER_OFFMESH)
        {
            n = i + 1;
            break;
        }
    *count = n;
    return partial ? (NAV_SUCCESS | NAV_PARTIAL_RESULT) : NAV_SUCCESS;
}

void NavPathCorridor::ShortcutByRaycast(const float* next, const NavMeshPathQuery* query, const NavQueryFilter* filter)
{
    if (m_PathCount < 1)
        return;
    const int kMaxVisited = 32;
    NavPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    float t = 0, normal[3];
    query->Raycast(m_Path[0], m_Position, next, filter, &t, nullptr, normal, visited, &visitedCount, kMaxVisited);
    // The path changes only when the ray got practically all the way to next and crossed at least
    // two polygons. Both values start at 0, so a cast that reports nothing leaves the path alone.
    if (visitedCount >= 2 && t > 0.99f)
        m_PathCount = MergeShortcutAtStart(m_Path, m_PathCount, m_MaxPath, visited, visitedCount);
}

bool NavPathCorridor::ShortcutBySearch(NavMeshPathQuery* query, const NavQueryFilter* filter)
{
    // With fewer than three polygons there is none in between to cut out.
    if (m_PathCount < 3)
        return false;
    const int kMaxResult = 8;
    NavPolyRef result[kMaxResult];
    int resultCount = 0;
    // This replaces whatever sliced search the query was running, so the query must not be one
    // with a search in progress.
    NavStatus st = query->InitSlicedFindPath(m_Path[0], m_Path[m_PathCount - 1], m_Position, m_Target, filter);
    if (NavStatusFailed(st))
        return false;
    int done = 0;
    st = query->UpdateSlicedFindPath(8, &done);
    if (!NavStatusSucceeded(st))
        return false;
    st = query->FinalizeSlicedFindPathPartial(m_Path, m_PathCount, result, &resultCount, kMaxResult);
    if (!NavStatusSucceeded(st) || resultCount < 1)
        return false;
    m_PathCount = MergeShortcutAtStart(m_Path, m_PathCount, m_MaxPath, result, resultCount);
    return true;
}

bool NavPathCorridor::EnterOffMeshLink(NavPolyRef linkRef, float* startPos, float* endPos, const NavMeshPathQuery* query)
{
    (void)query;
    if (m_PathCount < 1)
        return false;
    NavPolyRef prev = 0;
    int found = -1;
    if (m_Path[0] == linkRef)
    {
        found = 0;
    }
    else
    {
        // The last polygon is left out of the scan, so at least one remains after the link. Path A
        // B L C entered at L gives prev B and leaves only C.
        for (int i = 1; i <= m_PathCount - 2; ++i)
            if (m_Path[i] == linkRef)
            {
                prev = m_Path[i - 1];
                found = i;
                break;
            }
    }
    if (found < 0)
        return false;
    if (found >= 1)
    {
        const int keep = m_PathCount - (found + 1);
        std::memmove(m_Path, m_Path + found + 1, sizeof(NavPolyRef) * keep);
        m_PathCount = keep;
    }
    if (NavStatusFailed(m_TileMesh->GetOffMeshConnectionPolyEndPoints(prev, linkRef, startPos, endPos)))
        return false;
    // The agent counts as landed at once: the position becomes the link's far end.
    Copy(m_Position, endPos);
    return true;
}

void NavPathCorridor::MovePosition(const float* pos, NavMeshPathQuery* query, const NavQueryFilter* filter)
{
    // Only the ground distance counts, so a purely vertical move is ignored.
    if (DistSq2D(m_Position, pos) == 0.0f)
        return;
    if (m_PathCount < 1)
    {
        SetValid(false);
        return;
    }
    const int kMaxVisited = 16;
    NavPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    float result[3];
    const NavStatus st = query->MoveAlongSurface(m_Path[0], m_Position, pos, filter, result, visited, &visitedCount, kMaxVisited);
    if (NavStatusFailed(st))
    {
        SetValid(false);
        return;
    }
    // The merge has to come before the height lookup, because it puts the polygon the walk ended
    // in at m_Path[0]. The walk may stop short of pos, so its result is stored, not pos.
    m_PathCount = MergeVisitedAtStart(m_Path, m_PathCount, m_MaxPath, visited, visitedCount);
    // The old height is the fallback if the lookup gives none.
    float h = m_Position[1];
    query->GetPolyHeight(m_Path[0], result, &h);
    Set(m_Position, result[0], h, result[2]);
}

void NavPathCorridor::MoveTarget(const float* pos, NavMeshPathQuery* query, const NavQueryFilter* filter)
{
    if (m_PathCount < 1)
    {
        SetValid(false);
        return;
    }
    const int kMaxVisited = 16;
    NavPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    float result[3];
    // The walk starts from the target's own polygon, so its steps extend or shorten the far end of
    // the path and leave the start alone.
    const NavStatus st =
        query->MoveAlongSurface(m_Path[m_PathCount - 1], m_Target, pos, filter, result, visited, &visitedCount, kMaxVisited);
    if (NavStatusFailed(st))
    {
        SetValid(false);
        return;
    }
    m_PathCount = MergeVisitedAtEnd(m_Path, m_PathCount, m_MaxPath, visited, visitedCount);
    float h = m_Target[1];
    query->GetPolyHeight(m_Path[m_PathCount - 1], result, &h);
    Set(m_Target, result[0], h, result[2]);
}

bool NavPathQueue::Init(int maxPath, int maxSearchNodes, const NavTileMesh* tileMesh)
{
    // Earlier requests are dropped, but m_NextId runs on, so an old id does not match the first
    // new request.
    Purge();
    m_Query = NavAllocPathQuery(tileMesh, maxSearchNodes);
    if (!m_Query)
        return false;
    m_TileMesh = tileMesh;
    m_MaxPath = maxPath;
    for (Slot& slot : m_Slots)
    {
        slot.id = 0;
        slot.status = 0;
        slot.path = static_cast<NavPolyRef*>(NavAlloc(sizeof(NavPolyRef) * (maxPath > 0 ? maxPath : 1)));
        if (!slot.path)
            return false;
    }
    m_Head = 0;
    return true;
}

void NavPathQueue::Purge()
{
    NavFreePathQuery(m_Query);
    m_Query = nullptr;
    for (Slot& slot : m_Slots)
    {
        NavFree(slot.path);
        slot.path = nullptr;
        slot.id = 0;
        slot.status = 0;
        slot.pathCount = 0;
    }
    m_MaxPath = 0;
    m_TileMesh = nullptr;
}

// Only records the request; the search starts in Update. Positions and filter are copied, so the
// caller's may go away. Returns 0 when the queue has no query or no free slot, which is why ids
// skip 0 when the counter wraps.
uint32_t NavPathQueue::Enqueue(NavPolyRef startRef, NavPolyRef endRef, const float* startPos, const float* endPos, const NavQueryFilter* filter)
{
    if (!m_Query)
        return 0;
    for (Slot& slot : m_Slots)
    {
        if (slot.id != 0)
            continue;
        slot.id = m_NextId++;
        if (m_NextId == 0)
            m_NextId = 1;
        Copy(slot.startPos, startPos);
        Copy(slot.endPos, endPos);
        slot.startRef = startRef;
        slot.endRef = endRef;
        slot.status = 0;
        slot.pathCount = 0;
        slot.keepAlive = 0;
        slot.filter = *filter;
        return slot.id;
    }
    return 0;
}

// Spends at most about maxIterations on the requests in slot order. With 100, a search that ends
// after 60 leaves 40 for the next one.
void NavPathQueue::Update(int maxIterations)
{
    if (!m_Query)
        return;
    int budget = maxIterations;
    for (int visit = 0; visit < kSlotCount; ++visit)
    {
        Slot& slot = m_Slots[m_Head % kSlotCount];
        if (slot.id == 0)
        {
            m_Head++;
            continue;
        }
        if (NavStatusSucceeded(slot.status) || NavStatusFailed(slot.status))
        {
            // A finished result lasts until its third later visit, then the slot is freed and its
            // id reports failure.
            if (++slot.keepAlive >= 3)
            {
                slot.id = 0;
                slot.status = 0;
            }
            m_Head++;
            continue;
        }
        if (slot.status == 0)
        {
            slot.status = m_Query->InitSlicedFindPath(slot.startRef, slot.endRef, slot.startPos, slot.endPos, &slot.filter);
            // Stamped when the search starts, not when it was queued, so a mesh change during or
            // after the search makes the stamps differ.
            slot.stamp = m_TileMesh->GetChangeCounter();
        }
        if (NavStatusInProgress(slot.status))
        {
            int done = 0;
            slot.status = m_Query->UpdateSlicedFindPath(budget, &done);
            budget -= done;
        }
        if (NavStatusSucceeded(slot.status))
            slot.status = m_Query->FinalizeSlicedFindPath(slot.path, &slot.pathCount, m_MaxPath);
        // The head stays on this slot, so the next Update resumes the same search. Moving on would
        // start another one in the shared query and lose this one's progress.
        if (budget < 1)
            return;
        m_Head++;
    }
}

// A queued request that has not started reports 0, which is neither success, failure nor in
// progress. Ids already taken or expired report failure.
NavStatus NavPathQueue::GetStatus(uint32_t id) const
{
    if (id == 0)
        return NAV_FAILURE;
    for (const Slot& slot : m_Slots)
        if (slot.id == id)
            return slot.status;
    return NAV_FAILURE;
}

// Call this once GetStatus reports success, since the slot's status is not examined here. Taking
// frees the slot, so it works once per id. A path longer than maxOut keeps its beginning.
NavStatus NavPathQueue::TakeResult(uint32_t id, NavPolyRef* outPath, int* outCount, uint32_t* outStamp, int maxOut)
{
    *outCount = 0;
    if (id == 0)
        return NAV_FAILURE;
    for (Slot& slot : m_Slots)
    {
        if (slot.id != id)
            continue;
        slot.id = 0;
        slot.status = 0;
        int n = slot.pathCount < maxOut ? slot.pathCount : maxOut;
        if (n < 0)
            n = 0;
        std::memcpy(outPath, slot.path, sizeof(NavPolyRef) * n);
        *outCount = n;
        *outStamp = slot.stamp;
        return NAV_SUCCESS;
    }
    return NAV_FAILURE;
}

// A request still waiting needs no mark, as Update stamps it when its search begins.
void NavPathQueue::MarkStale(uint32_t id)
{
    if (id == 0)
        return;
    for (Slot& slot : m_Slots)
        if (slot.id == id && NavStatusInProgress(slot.status))
            slot.stamp = 0;
}

// Finished results that nobody has taken yet still count as used.
int NavPathQueue::GetUsedSlotCount() const
{
    int n = 0;
    for (const Slot& slot : m_Slots)
        n += slot.id != 0;
    return n;
}
