/*
 * Ties renderers to the levels of a group and picks the levels to draw for a camera. A registering
 * group first gets an entry in the manager, then claims its renderers and writes its index and
 * level bits into their scene nodes. SelectLODs later fills one mask per entry, under the same
 * index. A group's index is -1 while unregistered, 0 when registered without a manager entry, and
 * positive when it has one. Entry 0 is a placeholder, so real groups start at 1.
 */
#include "Runtime/Camera/LODGroup.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
LODGroupManager* gManager = nullptr;

// Null when there is no scene or the renderer's handle is outside it; callers then skip the node
// and keep only the claim.
RendererNode* NodeOf(Renderer& renderer)
{
    RendererScene* scene = GetRendererScenePtr();
    const SceneHandle h = renderer.GetSceneHandle();
    return scene && h >= 0 && h < scene->GetNodeCount() ? &scene->GetNode(h) : nullptr;
}

uint32_t LevelBit(size_t level) { return level < 32 ? 1u << level : 0u; }
} // namespace

LODGroupManager* GetLODGroupManager() { return gManager; }

template <typename TransferFunction>
void LOD::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
    transfer.Transfer(renderers, "renderers");
}

// --- LODGroup ---

LODGroup::~LODGroup()
{
    // A group destroyed while registered leaves neither claimed renderers nor a manager entry.
    Unregister();
}

void LODGroup::Reset()
{
    Quarn::Component::Reset();
    m_LocalReferencePoint = Vector3f(0, 0, 0);
    m_Size = 1.0f;
    m_ScreenRelativeTransitionHeight = 0.0f;
    m_LODs.clear();
}

// Gives a new component three empty levels. With the default size of 1 they end at scaled
// distances of about 1.67, 3.33 and 10.
void LODGroup::ResetForNewComponent()
{
    for (float h : {0.6f, 0.3f, 0.1f})
    {
        LOD lod;
        lod.screenRelativeHeight = h;
        m_LODs.push_back(lod);
    }
}

void LODGroup::CheckConsistency()
{
    Quarn::Component::CheckConsistency();
    // An entry has eight threshold slots and a mask is one byte, so levels past the eighth are cut
    // off.
    if (m_LODs.size() > size_t(kMaximumLODLevels))
        m_LODs.resize(size_t(kMaximumLODLevels));
}

void LODGroup::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Quarn::Component::AwakeAfterLoad(mode);
    // Dropping the old registration first lets a repeated awake claim renderers from the level
    // list as it is now.
    Unregister();
    if (IsActive())
        Register();
}

void LODGroup::Deactivate(int mode)
{
    Quarn::Component::Deactivate(mode);
    Unregister();
}

// Absolute values make mirrored objects count by their real extent: a scale of (-3, 1, 2) gives 3.
float LODGroup::GetLargestScale() const
{
    Transform* t = QueryComponent<Transform>();
    if (!t)
        return 1.0f;
    const Vector3f s = t->GetLossyScale();
    return std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
}

Vector3f LODGroup::GetWorldReferencePoint() const
{
    Transform* t = QueryComponent<Transform>();
    return t ? t->TransformPoint(m_LocalReferencePoint) : m_LocalReferencePoint;
}

float LODGroup::GetWorldSpaceSize() const { return m_Size * GetLargestScale(); }

// The index must be settled before ClaimRenderers copies it into the nodes. A disabled group gets
// index 0 but still claims its renderers.
void LODGroup::Register()
{
    if (m_Enabled && gManager)
        gManager->InsertGroup(*this, GetWorldReferencePoint(), GetWorldSpaceSize());
    else
        m_LODGroupIndex = 0;
    ClaimRenderers();
}

// The first level that lists a renderer claims it and sets its mask; further levels of the same
// group add their bits. A renderer in levels 0 and 2 gets 1, then 1 | 4 = 5, and appears once in
// the claimed list. One that belongs to another group stays there and only causes a warning.
void LODGroup::ClaimRenderers()
{
    for (size_t i = 0; i < m_LODs.size(); ++i)
    {
        const uint32_t bit = LevelBit(i);
        for (const LODRenderer& entry : m_LODs[i].renderers)
        {
            Renderer* renderer = entry.renderer.Resolve();
            if (!renderer)
                continue;
            LODGroup* owner = renderer->GetLODGroup();
            if (!owner)
            {
                renderer->SetLODGroup(this);
                m_ClaimedRenderers.push_back(renderer);
                if (RendererNode* node = NodeOf(*renderer))
                {
                    node->lodGroupIndex = m_LODGroupIndex;
                    node->lodMask = bit;
                }
            }
            else if (owner != this)
            {
                char text[512];
                std::snprintf(text, sizeof(text), "Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').",
                              renderer->GetName(), GetName(), owner->GetName());
                WarningStringInstanceID(text, renderer->GetInstanceID());
            }
            else if (RendererNode* node = NodeOf(*renderer))
                node->lodMask |= bit;
        }
    }
}

void LODGroup::ReleaseRenderers()
{
    for (Renderer* renderer : m_ClaimedRenderers)
    {
        renderer->SetLODGroup(nullptr);
        if (RendererNode* node = NodeOf(*renderer))
        {
            node->lodGroupIndex = 0;
            node->lodMask = 0;
        }
    }
    m_ClaimedRenderers.clear();
}

// Does nothing on a group that is not registered, so Deactivate and the destructor may both call
// it.
void LODGroup::Unregister()
{
    if (m_LODGroupIndex == -1)
        return;
    // The renderers must be released before the entry is erased: EraseGroup sets this group's
    // index to -1, and with claims still in place that value would be written into their nodes.
    ReleaseRenderers();
    if (m_LODGroupIndex != 0 && gManager)
        gManager->EraseGroup(*this);
    m_LODGroupIndex = -1;
}

void LODGroup::RemoveRenderer(Renderer& renderer)
{
    for (size_t i = 0; i < m_ClaimedRenderers.size(); ++i)
        if (m_ClaimedRenderers[i] == &renderer)
        {
            // The last element fills the gap, so the order of the claimed list is not kept.
            m_ClaimedRenderers[i] = m_ClaimedRenderers.back();
            m_ClaimedRenderers.pop_back();
            return;
        }
}

// Works from the level lists and instance ids, not from the claims, so it gives a mask even for a
// renderer that this group has not claimed. An unregistered group reports index 0.
void LODGroup::GetRendererLODInfo(const Renderer& renderer, int& groupIndex, uint32_t& mask) const
{
    groupIndex = m_LODGroupIndex < 0 ? 0 : m_LODGroupIndex;
    mask = 0;
    for (size_t i = 0; i < m_LODs.size(); ++i)
        for (const LODRenderer& entry : m_LODs[i].renderers)
            if (entry.renderer.GetInstanceID() == renderer.GetInstanceID())
                mask |= LevelBit(i);
}

void LODGroup::SetLODGroupIndex(int index)
{
    m_LODGroupIndex = index;
    for (Renderer* renderer : m_ClaimedRenderers)
        if (RendererNode* node = NodeOf(*renderer))
            node->lodGroupIndex = index;
}

void LODGroup::OnTransformChanged(int changeFlags)
{
    if (m_LODGroupIndex <= 0 || !gManager)
        return;
    // Thresholds depend on the scaled size, so a scale change recomputes the entry, while a move
    // or rotation only needs the new reference point.
    if (changeFlags & Transform::kScaleChanged)
        gManager->FillGroupEntry(m_LODGroupIndex, *this, GetWorldReferencePoint(), GetWorldSpaceSize());
    else
        gManager->SetReferencePoint(m_LODGroupIndex, GetWorldReferencePoint());
}

template <typename TransferFunction>
void LODGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The level list is the only member here that holds object references, so a reference remap
    // visits nothing else.
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
        transfer.Transfer(m_LODs, "m_LODs");
    else
    {
        transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint");
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_ScreenRelativeTransitionHeight, "m_ScreenRelativeTransitionHeight");
        transfer.Transfer(m_LODs, "m_LODs");
        uint8_t enabled = m_Enabled ? 1 : 0;
        transfer.TransferWithTypeString(enabled, "m_Enabled", "bool", 1);
        // The flag travels as a byte, and only a binary read may write it back to the member.
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
            m_Enabled = enabled != 0;
        transfer.Align();
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(LODGroup)

// --- Manager ---

LODGroupManager::LODGroupManager() { m_Entries.push_back(GroupEntry()); }

void LODGroupManager::InsertGroup(LODGroup& group, const Vector3f& point, float size)
{
    m_Entries.push_back(GroupEntry());
    const int index = int(m_Entries.size()) - 1;
    group.SetLODGroupIndex(index);
    FillGroupEntry(index, group, point, size);
    m_Entries[size_t(index)].forcedLODMask = 0;
}

// Turns screen heights into distances that SelectLODs can compare directly. With size 2 and
// heights 0.5 and 0.25 the thresholds are 4 and 8, and maxDistanceSqr is 64. A height of 0 gives
// infinity, so that level has no far end. The forced mask is left alone and survives a refresh
// after a scale change.
void LODGroupManager::FillGroupEntry(int index, LODGroup& group, const Vector3f& point, float size)
{
    GroupEntry& e = m_Entries[size_t(index)];
    const std::vector<LOD>& lods = group.GetLODs();
    e.referencePoint = point;
    e.group = &group;
    e.lodCount = int(std::min(lods.size(), size_t(LODGroup::kMaximumLODLevels)));
    float maxDistance = 0.0f;
    for (int i = 0; i < e.lodCount; ++i)
    {
        const float h = lods[size_t(i)].screenRelativeHeight;
        e.thresholds[i] = h == 0.0f ? std::numeric_limits<float>::infinity() : size / h;
        maxDistance = std::max(maxDistance, e.thresholds[i]);
    }
    e.maxDistanceSqr = maxDistance * maxDistance;
    const float d = group.GetScreenRelativeTransitionHeight();
    if (d > 0.00001f && e.lodCount > 0)
    {
        const float h0 = lods[0].screenRelativeHeight;
        // The fade band is measured at the first level and used for the others too. With size 2,
        // height 0.5 and transition height 0.1 it is 2 / 0.4 - 2 / 0.5 = 1.
        e.fadeDistance = size / (h0 - d) - size / h0;
    }
    else
        e.fadeDistance = 0.0f;
}

// Moves the last entry into the gap so the array stays dense. With groups at 1, 2 and 3, erasing 1
// gives the third group index 1, and its nodes are rewritten to match. The check on the index also
// protects the placeholder at 0.
void LODGroupManager::EraseGroup(LODGroup& group)
{
    const int index = group.GetLODGroupIndex();
    if (index <= 0 || size_t(index) >= m_Entries.size())
        return;
    const size_t last = m_Entries.size() - 1;
    if (size_t(index) != last)
    {
        if (m_Entries[last].group)
            m_Entries[last].group->SetLODGroupIndex(index);
        m_Entries[size_t(index)] = m_Entries[last];
    }
    m_Entries.pop_back();
    group.SetLODGroupIndex(-1);
}

// The height of the view at distance 1 for a perspective camera, or at every distance for an
// orthographic one. A field of view of 90 degrees gives 2 * tan(45°) = 2.
float LODGroupManager::ComputeCameraFactor(const CameraLODParameters& camera)
{
    if (camera.isOrthographic)
        return 2.0f * camera.orthoSize;
    return float(2.0 * std::tan(double(camera.fieldOfView) * M_PI / 360.0));
}

void LODGroupManager::SelectLODs(const CameraLODParameters& camera, uint8_t* masks, float* fades) const
{
    // A larger bias shrinks the scaled distance: with a bias of 2, detailed levels last twice as
    // far.
    const float factor = ComputeCameraFactor(camera) / m_LODBias;
    if (m_Entries.empty())
        return;
    masks[0] = 0;
    fades[0] = 0.0f;
    // Levels below this one are skipped even close up. With a value of 1 the search begins at
    // level 1 and bit 2.
    const int start = m_MaximumLODLevel;
    const uint32_t startBit = start >= 0 && start < 32 ? 1u << start : 0u;
    for (size_t g = 1; g < m_Entries.size(); ++g)
    {
        const GroupEntry& e = m_Entries[g];
        uint32_t mask = 0;
        float fade = 0.0f;
        if (e.forcedLODMask != 0)
        {
            mask = e.forcedLODMask;
            fade = 1.0f;
        }
        else
        {
            float measure;
            bool inRange = true;
            if (camera.isOrthographic)
                measure = factor;
            else
            {
                const Vector3f d = camera.position - e.referencePoint;
                // Squared scaled distance, compared with squared thresholds so that the root is
                // taken only once a level is found. An orthographic camera uses the factor alone,
                // since distance does not change size on its screen.
                const float l = factor * factor * (d.x * d.x + d.y * d.y + d.z * d.z);
                inRange = l <= e.maxDistanceSqr;
                measure = l;
            }
            uint32_t bit = startBit;
            int level = -1;
            // Takes the first level whose threshold lies beyond the measure, moving the bit along
            // with it. With thresholds 4 and 8, a scaled distance of 5 fails 25 < 16, passes 25 <
            // 64 and gives level 1, bit 2. If none fits, mask and fade stay 0 and the group is not
            // drawn.
            if (inRange)
                for (int i = start < 0 ? 0 : start; i < e.lodCount; ++i)
                {
                    const float t = e.thresholds[i];
                    if (camera.isOrthographic ? measure < t : measure < t * t)
                    {
                        level = i;
                        break;
                    }
                    bit <<= 1;
                }
            if (level >= 0)
            {
                const float t = e.thresholds[level];
                const float distance = camera.isOrthographic ? measure : std::sqrt(measure);
                const float r = t - distance;
                // Near the end of a level the next one is selected as well. With threshold 4, fade
                // distance 1 and scaled distance 3.75, r is 0.25, so the mask is 1 | 2 = 3 and the
                // fade 0.25.
                if (e.fadeDistance != 0.0f && r < e.fadeDistance)
                {
                    mask = bit | (bit << 1);
                    fade = r / e.fadeDistance;
                }
                else
                {
                    mask = bit;
                    fade = 1.0f;
                }
            }
        }
        // For level 7 the added bit is 256, which the byte drops, leaving 128.
        masks[g] = uint8_t(mask);
        fades[g] = fade;
    }
}

namespace
{
void OnLODTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<LODGroup*>(receiver)->OnTransformChanged(int(data.GetInt()));
}
} // namespace

void RegisterClassCallbacks_LODGroup()
{
    RegisterClassCallbacks(
        LODGroup::kClassID, [] { RegisterObjectClass<LODGroup>(); },
        [] {
            if (!gManager)
                gManager = new LODGroupManager();
            RegisterMessageCallback(LODGroup::kClassID, kTransformChanged, OnLODTransformChanged, kMessageValueInt);
        },
        nullptr,
        [] {
            delete gManager;
            // The pointer is cleared because groups test it before they use the manager, also when
            // one is unregistered after this point.
            gManager = nullptr;
        });
}
