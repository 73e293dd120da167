/*
 * Keeps an animation clip's curves, events and muscle clip, reports changes to them and serializes
 * them. One Transfer template serves reading, writing, type trees and reference remapping, and
 * hands rotation curves and the muscle clip to helpers that branch on the transfer kind. The
 * muscle clip lives in m_ClipAllocator, so its pointer and that memory must be dropped together.
 * Changes go through ClipWasModified, which resets the cached time range, tells the object's users
 * and calls the global callback with the clip's states; AwakeAfterLoad does the same after
 * loading.
 */
#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/Animator/Kinesto/ClipEvaluation.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/CurveSerialize.h"
#include "Runtime/Serialize/MathSerialize.h"

#include <algorithm>
#include <cstdio>

namespace
{
// One callback shared by all clips. It is null until set, so each use tests it first.
AnimationClip::DidModifyClipCallback g_DidModifyClip = nullptr;
constexpr uint32_t kHideInEditor = 1;
constexpr uint32_t kNotEditable = 16;
} // namespace

template <typename TransferFunction>
void AnimationClip::QuaternionCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve", kHideInEditor);
    transfer.Transfer(path, "path");
    transfer.Align();
}

template <typename TransferFunction>
void AnimationClip::Vector3Curve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve", kHideInEditor);
    transfer.Transfer(path, "path");
    transfer.Align();
}

// The order of these calls is the stored layout, so moving one changes the format. Both strings
// vary in length, and each is followed by its own Align so that the next field starts on a
// boundary.
template <typename TransferFunction>
void AnimationClip::FloatCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(attribute, "attribute");
    transfer.Align();
    transfer.Transfer(path, "path");
    transfer.Align();
    transfer.Transfer(classID, "classID");
    transfer.Transfer(script, "script");
}

template <typename TransferFunction>
void AnimationClip::PPtrCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(attribute, "attribute");
    transfer.Align();
    transfer.Transfer(path, "path");
    transfer.Align();
    transfer.Transfer(classID, "classID");
    transfer.Transfer(script, "script");
}

void AnimationClip::SetDidModifyClipCallback(DidModifyClipCallback callback) { g_DidModifyClip = callback; }

AnimationClip::AnimationClip(MemLabelId label, ObjectCreationMode mode) : Motion(label, mode) {}

AnimationClip::~AnimationClip()
{
    // States drop the clip before any of its fields is freed.
    if (g_DidModifyClip)
        g_DidModifyClip(nullptr, m_States);
    // Cleared before the users are notified, so one that looks at the clip during the message
    // finds no muscle clip. The memory itself goes last, at the allocator's Reset.
    m_MuscleClip = nullptr;
    NotifyObjectUsers(kDidModifyMotion);
    m_States.Clear();
    m_ClipAllocator.Reset();
}

// Drops the muscle clip with the bindings that describe its generic values, since neither is of
// use without the other. Zeroing the size also keeps a later transfer from reserving memory for
// the old clip. Nobody is notified here; that is left to the caller.
void AnimationClip::ClearMuscleClip()
{
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.Reset();
    m_ClipBindingConstant.genericBindings.clear();
    m_ClipBindingConstant.pptrCurveMapping.clear();
}

void AnimationClip::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Passes false because the muscle clip has just been read with the object; true would throw it
    // away.
    ClipWasModified(false);
}

void AnimationClip::CheckConsistency()
{
    Super::CheckConsistency();
    // Only types 1 to 3 are accepted. A stored 0 or 7, for example, becomes 1, and the muscle clip
    // that came with it is discarded.
    if (m_AnimationType < 1 || m_AnimationType > 3)
    {
        ClearMuscleClip();
        m_AnimationType = 1;
    }
}

std::pair<float, float> AnimationClip::GetRange()
{
    // The inverted pair (infinity, -infinity) marks the cache as empty. It is also the neutral
    // start for widening: with a curve over 0.5 to 2 and events at 0.25 and 1, the result is
    // (0.25, 2).
    if (!(m_CachedRange.first == kInfinity && m_CachedRange.second == -kInfinity))
        return m_CachedRange;
    std::pair<float, float> range{kInfinity, -kInfinity};
    auto widen = [&range](std::pair<float, float> r) {
        range.first = std::min(range.first, r.first);
        range.second = std::max(range.second, r.second);
    };
    for (auto& c : m_RotationCurves)
        widen(c.curve.GetRange());
    for (auto& c : m_PositionCurves)
        widen(c.curve.GetRange());
    for (auto& c : m_ScaleCurves)
        widen(c.curve.GetRange());
    for (auto& c : m_FloatCurves)
        widen(c.curve.GetRange());
    for (auto& c : m_PPtrCurves)
        if (!c.curve.empty())
            widen({c.curve.front().time, c.curve.back().time + 1.0f / m_SampleRate});
    // Reading just the first and last event relies on the time order that AddEvent keeps.
    if (!m_Events.empty())
        widen({m_Events.front().time, m_Events.back().time});
    // A clip that widened nothing gets the range 0 to 1. That also replaces the empty marker, so
    // the next call returns from the cache.
    if (range.first == kInfinity && range.second == -kInfinity)
        range = {0.0f, 1.0f};
    m_CachedRange = range;
    return range;
}

void AnimationClip::AddEvent(const AnimationEvent& event)
{
    // Finds the first event that isn't earlier, so a new event goes before those with the same
    // time: adding 2 to events at 1, 2, 3 puts it at index 1. With no such event it is appended.
    auto at = std::find_if(m_Events.begin(), m_Events.end(), [&event](const AnimationEvent& e) { return e.time >= event.time; });
    AnimationEvent copy = event;
    copy.stateSender = nullptr;
    m_Events.insert(at, copy);
    // This also discards the muscle clip and its bindings, not just the cached range.
    ClipWasModified(true);
}

// Leaves the cached range, the muscle clip and the object's users untouched, so it only suits
// changes that affect none of them. Anything that alters curves or events needs ClipWasModified.
void AnimationClip::NotifyStatesOnly()
{
    if (g_DidModifyClip)
        g_DidModifyClip(this, m_States);
}

void AnimationClip::ClipWasModified(bool clearMuscleClip)
{
    if (clearMuscleClip)
        ClearMuscleClip();
    NotifyObjectUsers(kDidModifyMotion);
    // Makes the next GetRange compute afresh. It comes before the callback, so a callback that
    // asks for the range gets the new one.
    m_CachedRange = {kInfinity, -kInfinity};
    if (g_DidModifyClip)
        g_DidModifyClip(this, m_States);
}

template <typename TransferFunction>
void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    if constexpr (TransferFunction::kKind == TransferKind::BinaryWrite)
    {
        // The stream holds both lists whichever way the clip is stored, with the unused one empty,
        // so the layout doesn't depend on m_Compressed.
        if (!m_Compressed)
        {
            std::vector<CompressedQuaternionCurve> none;
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kHideInEditor);
            transfer.Transfer(none, "m_CompressedRotationCurves", kHideInEditor);
            return;
        }
        QuaternionCurves none;
        std::vector<CompressedQuaternionCurve> compressed(m_RotationCurves.size());
        bool reported = false;
        for (size_t i = 0; i < m_RotationCurves.size(); ++i)
        {
            const ::QuaternionCurve& curve = m_RotationCurves[i].curve;
            // Only the first key is tested, with a small tolerance: -0.000005 passes, -0.01 is
            // reported. The flag limits this to one message per clip however many curves are
            // affected, and the curve is still compressed.
            if (!reported && curve.GetKeyCount() > 0 && curve.GetKey(0).time < -0.00001f)
            {
                char message[512];
                std::snprintf(message, sizeof(message),
                              "Animation Clip %s contains negative time keys. This may cause your animation to look wrong, as negative "
                              "time keys are not supported in compressed animation clips!",
                              GetName());
                QUARN_LOG_REPORT(message, kLogModeLog, GetInstanceID());
                reported = true;
            }
            compressed[i].m_Path = m_RotationCurves[i].path;
            // Compression fills a temporary list; the clip keeps its full curves in memory after
            // the write.
            compressed[i].CompressFrom(curve);
        }
        transfer.Transfer(none, "m_RotationCurves", kHideInEditor);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditor);
    }
    else if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
    {
        // Both lists must be read to keep the stream in step, even though only one is kept.
        // m_Compressed decides which, so it has to be read before this method is called.
        QuaternionCurves plain;
        std::vector<CompressedQuaternionCurve> compressed;
        transfer.Transfer(plain, "m_RotationCurves", kHideInEditor);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditor);
        if (!m_Compressed)
        {
            m_RotationCurves.swap(plain);
            return;
        }
        m_RotationCurves.clear();
        // Resizing after the clear gives each entry a fresh, empty curve. One that fails to
        // decompress is logged and keeps its path, and the loop goes on with the rest.
        m_RotationCurves.resize(compressed.size());
        for (size_t i = 0; i < compressed.size(); ++i)
        {
            m_RotationCurves[i].path = compressed[i].m_Path;
            if (!compressed[i].DecompressTo(m_RotationCurves[i].curve))
            {
                char message[512];
                std::snprintf(message, sizeof(message), "Animation Clip %s holds a damaged compressed rotation curve '%s'; it is read empty.",
                              GetName(), compressed[i].m_Path.c_str());
                ErrorStringInstanceID(message, GetInstanceID());
            }
        }
    }
    else if constexpr (TransferFunction::kKind == TransferKind::TypeTree)
    {
        // An empty list is enough to describe the element type. Names and order must match the
        // read and write branches above.
        std::vector<CompressedQuaternionCurve> compressed;
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kHideInEditor);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditor);
    }
}

template <typename TransferFunction>
void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    if constexpr (TransferFunction::kKind == TransferKind::TypeTree)
    {
        // The type tree needs only the structure, so a temporary is described and the clip's own
        // muscle clip is neither created nor touched.
        kinesto::ClipMuscleConstant layout;
        transfer.Transfer(layout, "m_MuscleClip");
    }
    else if constexpr (TransferFunction::kKind == TransferKind::BinaryRead || TransferFunction::kKind == TransferKind::BinaryWrite)
    {
        if (!m_MuscleClip)
        {
            // The stored size is only a hint: never reserve more than the object has left.
            size_t reserve = m_MuscleClipSize;
            // With a stored size of 4,000,000 and 10,000 bytes left, 10,000 are reserved. A
            // damaged size therefore can't cause a huge allocation. Writing has no such limit and
            // uses the clip's own size.
            if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
                reserve = std::min(reserve, transfer.BytesLeft());
            m_ClipAllocator.Reserve(reserve);
            m_MuscleClip = kinesto::CreateClipMuscleConstant(m_ClipAllocator);
        }
        // Makes the clip's allocator the current blob allocator during the transfer, so what is
        // allocated for the muscle clip is released by the same Reset as the clip itself.
        kinesto::BlobAllocatorScope scope(&m_ClipAllocator);
        if (m_MuscleClip)
            transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
        else
        {
            // Out of memory: the stream still moves past (or gets) a default constant.
            kinesto::ClipMuscleConstant fallback;
            transfer.Transfer(fallback, "m_MuscleClip");
        }
    }
}

template <typename TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    // Remapping visits nothing but object references, so a new reference field has to be added to
    // this branch as well as to the full list below.
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
    {
        for (auto& c : m_FloatCurves)
            transfer.Transfer(c.script, "script");
        for (auto& c : m_PPtrCurves)
        {
            transfer.Transfer(c.script, "script");
            for (auto& k : c.curve)
                transfer.Transfer(k.value, "value");
        }
        // Passed whole because references sit in both of its lists: the script of each generic
        // binding and the objects of pptrCurveMapping.
        transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
        for (auto& e : m_Events)
            transfer.Transfer(e.objectReferenceParameter, "objectReferenceParameter");
    }
    else
    {
        // Two fields steer later steps and must stay ahead of them: m_Compressed before
        // TransferRotationCurves, and m_MuscleClipSize before TransferMuscleClip, which reserves
        // memory by it.
        transfer.Transfer(m_AnimationType, "m_AnimationType");
        transfer.TransferWithTypeString(m_Compressed, "m_Compressed", "bool", kNotEditable);
        transfer.TransferWithTypeString(m_UseHighQualityCurve, "m_UseHighQualityCurve", "bool", kNotEditable);
        transfer.Align();
        TransferRotationCurves(transfer);
        transfer.Transfer(m_PositionCurves, "m_PositionCurves", kHideInEditor);
        transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kHideInEditor);
        transfer.Transfer(m_FloatCurves, "m_FloatCurves", kHideInEditor);
        transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kHideInEditor);
        transfer.Transfer(m_SampleRate, "m_SampleRate");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
        transfer.Transfer(m_Bounds, "m_Bounds");
        transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
        TransferMuscleClip(transfer);
        transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
        transfer.Transfer(m_Events, "m_Events", kHideInEditor);
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        {
            // A muscle clip from a file is checked once, before any animator indexes through it.
            std::string why;
            // TransferMuscleClip creates a constant even for a clip without muscle data, so the
            // pointer alone proves nothing; a size of 0 skips the check.
            if (m_MuscleClipSize != 0 && m_MuscleClip && !kinesto::CheckClipMuscleConstant(*m_MuscleClip, &why))
            {
                char message[512];
                std::snprintf(message, sizeof(message), "The AnimationClip '%s' holds a damaged muscle clip (%s); it plays without one.", GetName(),
                              why.c_str());
                ErrorStringInstanceID(message, GetInstanceID());
                // Comes after the message is built. The bindings read just above go too, while the
                // curves and events stay.
                ClearMuscleClip();
            }
        }
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)

void RegisterClassCallbacks_Motion()
{
    RegisterClassCallbacks(Motion::kClassID, [] { RegisterObjectClass<Motion>(); }, nullptr, nullptr, nullptr);
}

void RegisterClassCallbacks_AnimationClip()
{
    RegisterClassCallbacks(
        AnimationClip::kClassID, [] { RegisterObjectClass<AnimationClip>(); },
        [] {
            // Stored data that names the field m_UseCompression is matched to m_Compressed, the
            // name Transfer uses.
            RegisterFieldRename("AnimationClip", "m_UseCompression", "m_Compressed");
            RegisterFieldRename("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
        },
        nullptr, nullptr);
}
