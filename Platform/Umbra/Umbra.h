// Stand-in for the occlusion-culling kit. There is no such kit on Linux and its baked data
// format is not ours to read, so the loader rejects every blob: a scene never has occlusion
// data and cameras always cull against the frustum. The call surface the engine relies on is
// kept so the scene and culling code keep their shape; a tome can still be made in memory
// (objects and gates with their user numbers) to exercise the scene's static-node bookkeeping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Umbra
{
class Tome
{
public:
    Tome() = default;
    Tome(std::vector<int> objectUserIDs, std::vector<int> gateUserIDs) : m_ObjectUserIDs(std::move(objectUserIDs)), m_GateUserIDs(std::move(gateUserIDs)) {}

    // 0 when the tome is usable.
    int GetStatus() const { return m_Status; }
    size_t GetSize() const { return m_Bytes.size(); }
    const uint8_t* GetData() const { return m_Bytes.data(); }
    int GetObjectCount() const { return int(m_ObjectUserIDs.size()); }
    int GetObjectUserID(int index) const { return m_ObjectUserIDs[size_t(index)]; }
    int GetGateCount() const { return int(m_GateUserIDs.size()); }
    int GetGateUserID(int gate) const { return m_GateUserIDs[size_t(gate)]; }
    // Bytes of a gate-state bit vector: one bit per gate, whole 32-bit words.
    size_t GetGateStateSize() const { return ((m_GateUserIDs.size() + 31) / 32) * 4; }

private:
    friend class TomeLoader;
    int m_Status = 0;
    std::vector<uint8_t> m_Bytes;
    std::vector<int> m_ObjectUserIDs;
    std::vector<int> m_GateUserIDs;
};

class TomeLoader
{
public:
    // Never null for a non-empty stream; the returned tome reports a non-zero status here.
    static const Tome* LoadFromStream(const void* bytes, size_t count, void* allocator);
    static void FreeTome(const Tome* tome);
};

class GateStateVector
{
public:
    GateStateVector(uint32_t* words, int gateCount) : m_Words(words), m_GateCount(gateCount) {}
    void SetState(int gate, bool open);
    bool GetState(int gate) const;

private:
    uint32_t* m_Words;
    int m_GateCount;
};

// The kit's query on a tome. Its caller gives it kQuerySize bytes of memory.
class Query
{
public:
    static constexpr size_t kQuerySize = 102400;
    static Query* Init(void* memory, const Tome* tome);
    void SetGateStates(const GateStateVector* states) { m_Gates = states; }
    const Tome* GetTome() const { return m_Tome; }

private:
    const Tome* m_Tome = nullptr;
    const GateStateVector* m_Gates = nullptr;
};
} // namespace Umbra
