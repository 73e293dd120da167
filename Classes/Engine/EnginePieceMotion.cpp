#include "Classes/Engine/EnginePieceMotion.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace Quarn
{
namespace
{
struct Float3
{
    float x, y, z;
};

// A spring record's fields (PieceMotion.Spring) as the native pass reads them: name and the
// runtime's type code. Every list below is made from this one.
#define QUARN_SPRING_FIELDS(X)                                                                                         \
    X(own, MONO_TYPE_CLASS)                                                                                            \
    X(ownNative, MONO_TYPE_I)                                                                                          \
    X(ownNotedFor, MONO_TYPE_I)                                                                                        \
    X(ownNotedAt, MONO_TYPE_I4)                                                                                        \
    X(target, MONO_TYPE_VALUETYPE)                                                                                     \
    X(velocity, MONO_TYPE_VALUETYPE)                                                                                   \
    X(direction, MONO_TYPE_VALUETYPE)                                                                                  \
    X(stiffness, MONO_TYPE_R4)                                                                                         \
    X(damping, MONO_TYPE_R4)                                                                                           \
    X(speedFactor, MONO_TYPE_R4)                                                                                       \
    X(maxTimeStep, MONO_TYPE_R4)                                                                                       \
    X(startTime, MONO_TYPE_R4)                                                                                         \
    X(lastArrivalTime, MONO_TYPE_R4)                                                                                   \
    X(impulseTime, MONO_TYPE_R4)                                                                                       \
    X(firstPass, MONO_TYPE_I4)                                                                                         \
    X(queued, MONO_TYPE_I4)                                                                                            \
    X(headLifted, MONO_TYPE_BOOLEAN)                                                                                   \
    X(impulsePending, MONO_TYPE_BOOLEAN)                                                                               \
    X(settled, MONO_TYPE_BOOLEAN)                                                                                      \
    X(bounced, MONO_TYPE_BOOLEAN)                                                                                      \
    X(resetFactorWhenSettled, MONO_TYPE_BOOLEAN)

// Where a spring's fields lie in its record (an element of the springs array), found by name
// once per array class table (a domain reload makes new ones). Any field missing or of another
// type leaves the layout invalid, and every motion is then stepped by the managed side.
struct SpringLayout
{
    MonoVTable* table = nullptr;
    bool valid = false;
    // The layout is FixedLayout's.
    bool fixed = false;
    int size = 0;
#define QUARN_SPRING_OFFSET(name, type) int name = 0;
    QUARN_SPRING_FIELDS(QUARN_SPRING_OFFSET)
#undef QUARN_SPRING_OFFSET
};

SpringLayout g_Layout;

// The record as the runtime lays it out in the usual case (its fields in declared order, at
// their natural alignment). When the found layout is this one, the pass is compiled against
// these offsets, which then cost no loads.
struct SpringRecord
{
    Float3 target, direction, velocity;
    float stiffness, damping, speedFactor, maxTimeStep;
    float startTime, impulseTime, lastArrivalTime;
    int32_t firstPass, queued;
    MonoBoolean headLifted, impulsePending, settled, bounced, resetFactorWhenSettled;
    MonoObject* own;
    void* ownNative;
    void* ownNotedFor;
    int32_t ownNotedAt;
};

struct FixedLayout
{
    static constexpr int size = sizeof(SpringRecord);
#define QUARN_SPRING_FIXED(name, type) static constexpr int name = offsetof(SpringRecord, name);
    QUARN_SPRING_FIELDS(QUARN_SPRING_FIXED)
#undef QUARN_SPRING_FIXED
};

bool IsFixed(const SpringLayout& l)
{
    bool same = l.size == FixedLayout::size;
#define QUARN_SPRING_SAME(name, type) same = same && l.name == FixedLayout::name;
    QUARN_SPRING_FIELDS(QUARN_SPRING_SAME)
#undef QUARN_SPRING_SAME
    return same;
}

MonoClassField* FieldOf(MonoClass* klass, const char* name, int type, bool& ok)
{
    MonoClassField* field = klass ? mono_class_get_field_from_name(klass, name) : nullptr;
    if (!field || mono_type_get_type(mono_field_get_type(field)) != type)
    {
        ok = false;
        return nullptr;
    }
    return field;
}

// A field's offset within an unboxed value of the struct (the runtime counts it from the
// start of a boxed one).
int OffsetOf(MonoClass* klass, const char* name, int type, bool& ok)
{
    MonoClassField* field = FieldOf(klass, name, type, ok);
    return field ? int(mono_field_get_offset(field)) - int(sizeof(MonoObject)) : 0;
}

void ResolveLayout(MonoArray* springs, MonoVTable* table)
{
    SpringLayout l;
    l.table = table;
    MonoClass* arrayClass = mono_object_get_class(reinterpret_cast<MonoObject*>(springs));
    MonoClass* klass = mono_class_get_element_class(arrayClass);
    bool ok = klass && mono_class_is_valuetype(klass);
    l.size = mono_array_element_size(arrayClass);
#define QUARN_SPRING_FIND(name, type) l.name = OffsetOf(klass, #name, type, ok);
    QUARN_SPRING_FIELDS(QUARN_SPRING_FIND)
#undef QUARN_SPRING_FIND
    l.valid = ok && l.size > 0;
    l.fixed = l.valid && IsFixed(l);
    if (!l.valid)
        std::printf("PieceMotion: its springs are not as the native step expects; every motion is stepped by script\n");
    g_Layout = l;
}

template <class T>
T& FieldAt(char* record, int offset)
{
    return *reinterpret_cast<T*>(record + offset);
}

template <class T>
const T& FieldAt(const char* record, int offset)
{
    return *reinterpret_cast<const T*>(record + offset);
}

// The managed step's arithmetic (PieceMotion.StepSpring), in the same double precision and
// order, for a motion that neither arrives at a waypoint nor comes to rest on this frame.
// Answers false, having changed nothing, where the managed step must run instead.
template <class Layout>
bool StepSpring(const Layout& l, char* m, Transform* t, float now, float frameStep, bool& moving)
{
    const int queued = FieldAt<int32_t>(m, l.queued);
    const bool headLifted = queued > 0 && FieldAt<MonoBoolean>(m, l.headLifted);

    const float maxTimeStep = FieldAt<float>(m, l.maxTimeStep);
    const double dt = frameStep < 0.0f ? 0.0f : frameStep > maxTimeStep ? maxTimeStep : frameStep;
    // A root's world position is its local one: read in line, without the call (whose
    // clobbered registers cost more than the read) and the parent walk.
    const bool root = !t->GetParent();
    const Vector3f p = root ? t->GetLocalPosition() : t->GetPosition();
    const Float3 to = FieldAt<Float3>(m, l.target);
    double px = p.x, py = p.y, pz = p.z;
    const double dx = to.x - px, dy = to.y - py, dz = to.z - pz;
    const double dist = std::sqrt(dx * dx + dy * dy);
    double pullX = dx, pullY = dy;
    if (dist > 0.1f)
    {
        const double k0 = 0.1f / dist;
        pullX = dx * k0;
        pullY = dy * k0;
    }

    double k = 1.0;
    const Float3 v = FieldAt<Float3>(m, l.velocity);
    double vx = v.x, vy = v.y, vz = v.z;
    if (headLifted)
    {
        k = 2.25;
        vx *= 2.0;
        if (std::fabs(px - to.x) < 0.15)
            vx *= 2.5;
        vy *= 1.75;
    }

    const double factor = FieldAt<float>(m, l.speedFactor);
    const double pullScale = FieldAt<float>(m, l.stiffness) * (2.0 * factor + 1.0) / 3.0 * k;
    const double dampingScale = FieldAt<float>(m, l.damping) * factor;
    double nvx = v.x + (pullX * pullScale - vx * dampingScale) * dt;
    double nvy = v.y + (pullY * pullScale - vy * dampingScale) * dt;
    double nvz = v.z + (dz * pullScale - vz * dampingScale) * dt;
    const double stepScale = dt * k;
    px += nvx * stepScale;
    py += nvy * stepScale;
    pz += nvz * stepScale;

    // Whether the target lies behind the direction of travel, by the offset the spring sees
    // (clamped in the plane, the full depth).
    const Float3 heading = FieldAt<Float3>(m, l.direction);
    const double along = pullX * heading.x + pullY * heading.y + dz * heading.z;
    if (FieldAt<float>(m, l.startTime) < now)
    {
        const bool reached = dist < 0.01f || along < -0.001 || (dist < 0.05f && queued > 0);
        if (reached && queued > 0)
            return false;
        if (reached && nvx * nvx + nvy * nvy + nvz * nvz < 0.0001 && double(FieldAt<float>(m, l.lastArrivalTime)) + 1.0 < now &&
            double(FieldAt<float>(m, l.impulseTime)) + 2.0 < now)
            return false;
    }

    MonoBoolean& settled = FieldAt<MonoBoolean>(m, l.settled);
    if (queued > 0 || dist > 0.01f)
    {
        moving = true;
        settled = false;
    }
    else if (!settled)
    {
        settled = true;
        if (factor != 1.0)
        {
            px = to.x;
            py = to.y;
            pz = to.z;
            nvx = nvy = nvz = 0.0;
        }
    }
    else if (FieldAt<MonoBoolean>(m, l.resetFactorWhenSettled))
        FieldAt<float>(m, l.speedFactor) = 1.0f;

    MonoBoolean& bounced = FieldAt<MonoBoolean>(m, l.bounced);
    if (along < -0.001 && queued == 0)
    {
        if (!bounced)
        {
            px = to.x;
            py = to.y;
            pz = to.z;
            nvx *= -0.5;
            nvy *= -0.5;
            nvz *= -0.5;
            bounced = true;
        }
    }
    else
        bounced = false;

    FieldAt<Float3>(m, l.velocity) = Float3{float(nvx), float(nvy), float(nvz)};
    // A root that nothing listens to and that has no children is moved in place: SetPosition
    // would store the same and only mark its matrix stale.
    const Vector3f moved{float(px), float(py), float(pz)};
    if (root && !t->HasChangeListeners() && t->GetChildrenCount() == 0)
    {
        t->SetLocalPositionNoNotify(moved);
        t->InvalidateCachedMatrixRecursive();
    }
    else
        t->SetPosition(moved);
    return true;
}

// Whether a spring of the pass is stepped here: not where its first pass is after `pass`, a
// kick is pending or it has no transform.
template <class Layout>
bool Due(const Layout& l, const char* m, int32_t pass)
{
    return FieldAt<int32_t>(m, l.firstPass) <= pass && !FieldAt<MonoBoolean>(m, l.impulsePending) && FieldAt<MonoObject*>(m, l.own);
}

// Whether the record's noted transform is still the one its `own` stands for, known without
// reading `own`: noted for this `own`, and no transform destroyed since (a transform's memory
// is freed only by its destruction, which counts).
template <class Layout>
bool NoteIsCurrent(const Layout& l, const char* m, uint32_t destroyed)
{
    return FieldAt<void*>(m, l.ownNative) && FieldAt<void*>(m, l.ownNotedFor) == FieldAt<MonoObject*>(m, l.own) &&
           uint32_t(FieldAt<int32_t>(m, l.ownNotedAt)) == destroyed;
}

// The transform a due spring moves, or null. The one the record noted is taken while the note
// is current (above), or else while the wrapper still points at it: a wrapper is tied to one
// object and loses its pointer when that object goes, so the two agreeing means the same live
// transform. Any other is looked up (a class test on the wrapper's object, then the full
// lookup). The answer is noted, with the `own` and the count it was found at.
template <class Layout>
Transform* TransformToStep(const Layout& l, char* m)
{
    // Counted at each record: a move may set off what destroys a transform.
    const uint32_t destroyed = Transform::GetDestroyedCount();
    if (NoteIsCurrent(l, m, destroyed))
        return static_cast<Transform*>(FieldAt<void*>(m, l.ownNative));
    MonoObject* own = FieldAt<MonoObject*>(m, l.own);
    void* noted = FieldAt<void*>(m, l.ownNative);
    void* cached = ScriptingWrapperGetCachedPtr(own);
    Transform* t = nullptr;
    if (noted && cached == noted)
        t = static_cast<Transform*>(noted);
    else if (cached && static_cast<Object*>(cached)->GetCachedClassID() == Transform::kClassID)
        t = static_cast<Transform*>(cached);
    else
        t = ScriptingObjectTo<Transform>(own);
    FieldAt<void*>(m, l.ownNative) = t;
    FieldAt<void*>(m, l.ownNotedFor) = own;
    FieldAt<int32_t>(m, l.ownNotedAt) = int32_t(destroyed);
    return t;
}

// The pass over the first `count` records laid out as `l` says (see StepSprings); answers how
// many it left to the managed side, their indices in `late`.
template <class Layout>
int32_t StepRun(const Layout& l, char* records, int32_t count, float now, float frameStep, int32_t pass, int32_t* late, bool& anyMoving)
{
    int32_t lateCount = 0;
    const size_t size = size_t(l.size);
    // In runs of springs: first the lines of the transform each one noted (and of its wrapper,
    // where the note must be checked there) are asked for, all at once (none waits on
    // another's miss), then the run is stepped, with no call between its arithmetic but a
    // parented transform's own.
    const uint32_t destroyed = Transform::GetDestroyedCount();
    constexpr int32_t kRun = 32;
    for (int32_t first = 0; first < count; first += kRun)
    {
        const int32_t n = std::min(kRun, count - first);
        for (int32_t k = 0; k < n; ++k)
        {
            const char* m = records + size_t(first + k) * size;
            if (!Due(l, m, pass))
                continue;
            if (!NoteIsCurrent(l, m, destroyed))
                __builtin_prefetch(reinterpret_cast<const char*>(FieldAt<MonoObject*>(m, l.own)) +
                                   ScriptingWrapperLayout::cachedPtrOffset.load(std::memory_order_relaxed));
            if (const char* noted = FieldAt<const char*>(m, l.ownNative))
                Transform::PrefetchForMove(noted);
        }
        for (int32_t k = 0; k < n; ++k)
        {
            char* m = records + size_t(first + k) * size;
            if (!Due(l, m, pass))
            {
                // Not yet due: left for the next pass, stepped by no one now.
                if (FieldAt<int32_t>(m, l.firstPass) > pass)
                    continue;
            }
            else if (Transform* t = TransformToStep(l, m))
            {
                if (StepSpring(l, m, t, now, frameStep, anyMoving))
                    continue;
            }
            late[lateCount++] = first + k;
        }
    }
    return lateCount;
}

// Steps the first `count` springs, but none whose first pass comes after `pass` (-1: the
// Update pass under way), so that a motion switched on during a pass is first stepped in the
// next, as its own Update would be; writes the indices of those left to the managed step to
// `deferred` (at least `count` long) and answers how many there are, or -1 (having stepped
// none) when the springs are not laid out as the step expects. `moving` is set when a stepped
// motion is still on its way.
int32_t StepSprings(MonoArray* springs, int32_t count, float now, float frameStep, int32_t pass, MonoArray* deferred, MonoBoolean* moving)
{
    if (!springs || !deferred || count <= 0)
        return 0;
    if (pass < 0)
        pass = int32_t(GetBehaviourManager().GetPassCount());
    if (uintptr_t(count) > mono_array_length(springs) || uintptr_t(count) > mono_array_length(deferred))
        count = int32_t(std::min(mono_array_length(springs), mono_array_length(deferred)));
    int32_t* late = mono_array_addr(deferred, int32_t, 0);
    // An object's first word is its class's table, one per class and domain.
    MonoVTable* table = *reinterpret_cast<MonoVTable**>(springs);
    if (table != g_Layout.table)
        ResolveLayout(springs, table);
    const SpringLayout& l = g_Layout;
    if (!l.valid)
        return -1;
    bool anyMoving = false;
    char* records = mono_array_addr_with_size(springs, l.size, 0);
    const int32_t lateCount = l.fixed ? StepRun(FixedLayout(), records, count, now, frameStep, pass, late, anyMoving)
                                      : StepRun(l, records, count, now, frameStep, pass, late, anyMoving);
    if (moving)
        *moving = anyMoving;
    return lateCount;
}

// The number of Update passes begun so far.
int32_t UpdatePasses() { return int32_t(GetBehaviourManager().GetPassCount()); }
} // namespace

void RegisterPieceMotionInternalCalls()
{
    mono_add_internal_call("PieceMotion::UpdatePasses", reinterpret_cast<const void*>(&UpdatePasses));
    mono_add_internal_call("PieceMotion::StepSprings", reinterpret_cast<const void*>(&StepSprings));
}
} // namespace Quarn
