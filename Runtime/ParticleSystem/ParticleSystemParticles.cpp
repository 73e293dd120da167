/*
 * Keeps double-buffered collision events and the per-attribute particle arrays. Hits go into the
 * current buffer; SortCurrentBuffer has to run before SwapCollisionEventArrays, and
 * SendCollisionEventCallbacks then reads the buffer that was swapped out. Resizing, reserving,
 * swapping and assigning go through ForEachArray, which visits the arrays in use, so index i names
 * the same particle in each of them. array_merge_preallocated lists its arrays itself, so a new
 * attribute has to be added in both places.
 */
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"

#include <algorithm>
#include <cstring>
#include <vector>

// ---- Collision events -------------------------------------------------------------------

void ParticleCollisionEvents::SortCurrentBuffer()
{
    dynamic_array<ParticleCollisionEvent>& buffer = m_Buffers[m_Current];
    // Equal ids must end up side by side, because SendCollisionEventCallbacks drops only adjacent
    // repeats: ids 7, 3, 7 become 3, 7, 7 and cause two rounds of messages instead of three.
    std::sort(buffer.begin(), buffer.end(), [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b) {
        return a.rigidBodyOrColliderInstanceID < b.rigidBodyOrColliderInstanceID;
    });
}

void ParticleCollisionEvents::SwapCollisionEventArrays()
{
    // Flips 0 to 1 and 1 to 0. The buffer that was current stays readable through
    // GetPreviousBuffer until the next swap, which frees it whether or not it was delivered.
    m_Current = 1 - m_Current;
    m_Buffers[m_Current].clear_dealloc();
}

void ParticleCollisionEvents::SendCollisionEventCallbacks(Quarn::Component& system) const
{
    const dynamic_array<ParticleCollisionEvent>& events = GetPreviousBuffer();
    if (events.empty())
        return;
    // A receiver may destroy the system, and its events with it, at once: the ids are copied
    // first and the system is looked up again before every message.
    std::vector<int> ids;
    for (const ParticleCollisionEvent& event : events)
        if (ids.empty() || ids.back() != event.rigidBodyOrColliderInstanceID)
            ids.push_back(event.rigidBodyOrColliderInstanceID);
    const int systemID = system.GetInstanceID();
    auto ownObject = [systemID]() -> Quarn::GameObject* {
        auto* live = DynamicCast<Quarn::Component>(LookupInstanceID(systemID));
        return live ? live->GetGameObjectPtr() : nullptr;
    };
    auto otherObject = [](int id) -> Quarn::GameObject* {
        auto* other = DynamicCast<Quarn::Component>(LookupInstanceID(id));
        return other ? other->GetGameObjectPtr() : nullptr;
    };
    for (int id : ids)
    {
        Quarn::GameObject* other = otherObject(id);
        // A missing other object ends only this id's turn, as later ids may still be alive. A
        // missing own object ends the loop, because the remaining messages need it as receiver or
        // as payload.
        if (!other)
            continue;
        Quarn::GameObject* own = ownObject();
        if (!own)
            return;
        MessageData toOwn = MessageData::FromObject(other, Quarn::GameObject::kClassID);
        own->SendMessageAny(kParticleCollision, toOwn);
        // The message may have destroyed either object: both are looked up again.
        other = otherObject(id);
        own = ownObject();
        if (!own)
            return;
        if (other)
        {
            MessageData toOther = MessageData::FromObject(own, Quarn::GameObject::kClassID);
            other->SendMessageAny(kParticleCollision, toOther);
        }
    }
}

void ParticleCollisionEvents::Clear()
{
    m_Buffers[0].clear_dealloc();
    m_Buffers[1].clear_dealloc();
}

// ---- Particles --------------------------------------------------------------------------

namespace
{
// The arrays differ in element type, so f has to be a generic callable. The visiting order is also
// the memory layout array_assign_external produces: the axis comes after startLifetime and the
// accumulators last. Optional arrays are skipped while off, so they do not follow resizes or
// swaps.
template <typename Function>
void ForEachArray(ParticleSystemParticles& p, Function f)
{
    f(p.position);
    f(p.velocity);
    f(p.animatedVelocity);
    f(p.rotation);
    if (p.usesRotationalSpeed)
        f(p.rotationalSpeed);
    f(p.size);
    f(p.color);
    f(p.randomSeed);
    f(p.lifetime);
    f(p.startLifetime);
    if (p.usesAxisOfRotation)
        f(p.axisOfRotation);
    for (int i = 0; i < p.numEmitAccumulators; ++i)
        f(p.emitAccumulator[i]);
}
} // namespace

void ParticleSystemParticles::array_resize(size_t n)
{
    ForEachArray(*this, [n](auto& a) { a.resize_uninitialized(n); });
}

void ParticleSystemParticles::array_reserve(size_t n)
{
    ForEachArray(*this, [n](auto& a) { a.reserve(n); });
}

void ParticleSystemParticles::element_swap(size_t i, size_t j)
{
    ForEachArray(*this, [i, j](auto& a) { std::swap(a[i], a[j]); });
}

void ParticleSystemParticles::element_assign(size_t destination, size_t source)
{
    ForEachArray(*this, [destination, source](auto& a) { a[destination] = a[source]; });
}

void ParticleSystemParticles::array_assign_external(void* memory, size_t n)
{
    // Runs follow one another without gaps: with n = 100, position fills bytes 0 to 1199 and
    // velocity starts at 1200. With every option on, a particle takes 4 * 12 + 9 * 4 = 84 bytes;
    // with none, 3 * 12 + 6 * 4 = 60. The flags and the accumulator count must be set before this
    // call, since they decide which arrays get a run.
    uint8_t* cursor = static_cast<uint8_t*>(memory);
    ForEachArray(*this, [&cursor, n](auto& a) {
        using Element = std::remove_reference_t<decltype(a[0])>;
        a.assign_external(reinterpret_cast<Element*>(cursor), n);
        cursor += sizeof(Element) * n;
    });
}

void ParticleSystemParticles::array_merge_preallocated(const ParticleSystemParticles& source, size_t destination, bool copyAxis,
                                                       bool copyAccumulators)
{
    const size_t n = source.array_size();
    if (n == 0)
        return;
    // Raw byte copy, so the source and destination ranges must not overlap.
    auto copy = [n, destination](auto& to, const auto& from) { std::memcpy(&to[destination], from.data(), n * sizeof(from[0])); };
    copy(position, source.position);
    copy(velocity, source.velocity);
    copy(animatedVelocity, source.animatedVelocity);
    copy(rotation, source.rotation);
    // The destination's flags decide which optional arrays are written. A source without the array
    // supplies the default value instead, and a source array the destination does not use is
    // dropped.
    if (usesRotationalSpeed)
    {
        if (source.usesRotationalSpeed)
            copy(rotationalSpeed, source.rotationalSpeed);
        else
            std::fill(&rotationalSpeed[destination], &rotationalSpeed[destination] + n, 0.0f);
    }
    copy(size, source.size);
    copy(color, source.color);
    copy(randomSeed, source.randomSeed);
    copy(lifetime, source.lifetime);
    copy(startLifetime, source.startLifetime);
    // Without the request, the destination range keeps what it held; after array_resize that is
    // uninitialized memory the caller has to fill.
    if (copyAxis && usesAxisOfRotation)
    {
        if (source.usesAxisOfRotation)
            copy(axisOfRotation, source.axisOfRotation);
        else
            std::fill(&axisOfRotation[destination], &axisOfRotation[destination] + n, Vector3f(0, 1, 0));
    }
    if (copyAccumulators)
        for (int i = 0; i < numEmitAccumulators; ++i)
        {
            if (i < source.numEmitAccumulators)
                copy(emitAccumulator[i], source.emitAccumulator[i]);
            else
                std::fill(&emitAccumulator[i][destination], &emitAccumulator[i][destination] + n, 0.0f);
        }
}

void ParticleSystemParticles::SetUsesAxisOfRotation()
{
    if (usesAxisOfRotation)
        return;
    usesAxisOfRotation = true;
    // Sized from position, so particles already alive get an axis too. From here on ForEachArray
    // keeps the array in step with the others.
    axisOfRotation.resize_uninitialized(array_size());
    std::fill(axisOfRotation.begin(), axisOfRotation.end(), Vector3f(0, 1, 0));
}

void ParticleSystemParticles::SetUsesRotationalSpeed()
{
    if (usesRotationalSpeed)
        return;
    usesRotationalSpeed = true;
    rotationalSpeed.resize_uninitialized(array_size());
    std::fill(rotationalSpeed.begin(), rotationalSpeed.end(), 0.0f);
}

void ParticleSystemParticles::SetUsesCollisionEvents(bool uses)
{
    if (uses == usesCollisionEvents)
        return;
    usesCollisionEvents = uses;
    // Both buffers are emptied, so hits recorded but not yet delivered are dropped.
    if (!uses)
        collisionEvents.Clear();
}

void ParticleSystemParticles::SetNumEmitAccumulators(int count)
{
    count = std::clamp(count, 0, kMaxEmitAccumulators);
    // Lowering the count only hides arrays: going from 2 to 1, the second keeps its storage but no
    // longer follows resizes. Raising it again therefore sizes the array anew and overwrites the
    // old values. A count of 5 acts as 2, and -1 as 0.
    for (int i = numEmitAccumulators; i < count; ++i)
    {
        emitAccumulator[i].resize_uninitialized(array_size());
        std::fill(emitAccumulator[i].begin(), emitAccumulator[i].end(), 0.0f);
    }
    numEmitAccumulators = count;
}
