/*
 * Keeps a stream's bytes in a Tome but marks it unusable, so callers must check GetStatus and not
 * just for null. Gate states live in words the caller owns.
 */
#include "Platform/Umbra/Umbra.h"

#include <new>

namespace Umbra
{
const Tome* TomeLoader::LoadFromStream(const void* bytes, size_t count, void*)
{
    if (!bytes || count == 0)
        return nullptr;
    Tome* tome = new Tome();
    const auto* b = static_cast<const uint8_t*>(bytes);
    tome->m_Bytes.assign(b, b + count);
    tome->m_Status = 1; // no data format is understood here
    return tome;
}

void TomeLoader::FreeTome(const Tome* tome) { delete tome; }

void GateStateVector::SetState(int gate, bool open)
{
    if (gate < 0 || gate >= m_GateCount)
        return;
    // Gate 37 is bit 5 of word 1: 37 >> 5 is 1 and 37 & 31 is 5.
    const uint32_t bit = 1u << (gate & 31);
    if (open)
        m_Words[gate >> 5] |= bit;
    else
        m_Words[gate >> 5] &= ~bit;
}

bool GateStateVector::GetState(int gate) const
{
    return gate >= 0 && gate < m_GateCount && (m_Words[gate >> 5] & (1u << (gate & 31))) != 0;
}

Query* Query::Init(void* memory, const Tome* tome)
{
    static_assert(sizeof(Query) <= kQuerySize, "the query fits its caller's memory");
    // Built in the caller's memory, which must be suitably aligned and outlive the query.
    Query* query = new (memory) Query();
    query->m_Tome = tome;
    return query;
}
} // namespace Umbra
