/*
 * Manages a renderer's place in the scene, its transform and bounds, and its materials. Joining
 * the scene is deferred: an eligible renderer is linked into a shared update list, and
 * ProcessUpdateList later registers it and fills its scene node. Leaving happens at once, through
 * LeaveScene. m_SceneHandle ties the two together: it is -1 outside the scene and otherwise the
 * index of the renderer's node and bounds. A non-empty subset index list marks the renderer as
 * part of a static batch, which changes the transform it is drawn with.
 */
#include "Runtime/Camera/Renderer.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Serialize/TransferBool.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// The nodes are members of their renderers, so a renderer has to be unlinked before its memory
// goes.
List<RendererListNode> gUpdateList;
PPtr<Transform> gStaticBatchIdentity;
} // namespace

// Made on first use and held by reference, so if the object is destroyed the next call makes
// another. Null if creation fails.
Transform* GetStaticBatchIdentityTransform()
{
    if (Transform* t = gStaticBatchIdentity.Resolve())
        return t;
    Quarn::GameObject* go = CreateGameObjectWithHideFlags("Static Batch Identity", true, 13, {"Transform"});
    gStaticBatchIdentity = go ? go->QueryComponent<Transform>() : nullptr;
    return gStaticBatchIdentity.Resolve();
}

Renderer::Renderer(uint8_t rendererType, MemLabelId label, ObjectCreationMode mode)
    : Quarn::Component(label, mode), BaseRenderer(rendererType)
{
    // ProcessUpdateList finds its way from the node back to the renderer through this pointer.
    m_UpdateListNode.owner = this;
}

Renderer::~Renderer()
{
    // The block belongs to the renderer that was handed it.
    delete m_CustomProperties;
    m_CustomProperties = nullptr;
    if (m_LODGroup)
        m_LODGroup->RemoveRenderer(*this);
    // Without this the next ProcessUpdateList would call into a destroyed renderer.
    m_UpdateListNode.RemoveFromList();
    // A renderer destroyed while still registered (its object was never deactivated first)
    // must not leave a node that points at it.
    if (m_SceneHandle != -1)
        if (RendererScene* scene = GetRendererScenePtr())
            if (m_SceneHandle < scene->GetNodeCount() && scene->GetNode(m_SceneHandle).renderer == this)
            {
                // LeaveScene is not used here because it would send visibility messages from a
                // renderer being destroyed. The handle is checked against the node's renderer
                // first, so that another renderer's node is never removed by mistake. If the node
                // still points here after the removal, the pointer is cleared.
                scene->RemoveRenderer(m_SceneHandle);
                if (m_SceneHandle < scene->GetNodeCount() && scene->GetNode(m_SceneHandle).renderer == this)
                    scene->GetNode(m_SceneHandle).renderer = nullptr;
            }
}

// --- Scene membership ---

bool Renderer::IsSceneEligible() const
{
    if (!m_Enabled || !m_IsRenderable)
        return false;
    Quarn::GameObject* go = GetGameObjectPtr();
    return go && go->IsActive();
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    // Passes the renderable flag back unchanged, just to have eligibility compared again with the
    // new enabled state.
    UpdateVisibleFlag(m_IsRenderable);
}

void Renderer::UpdateVisibleFlag(bool renderable)
{
    m_IsRenderable = renderable;
    const bool eligible = IsSceneEligible();
    // Acts only when eligibility and registration disagree. A renderer disabled while queued but
    // not yet registered returns here and stays queued; UpdateSceneRegistration tests it again and
    // keeps it out.
    if (eligible == (m_SceneHandle != -1))
        return;
    if (eligible)
        SetInUpdateList(true);
    else
    {
        LeaveScene();
        SetInUpdateList(false);
        // Raised whether or not the renderer was visible, unlike the one in LeaveScene.
        InvokeEvent(kRendererBecameInvisibleEvent);
    }
}

void Renderer::LeaveScene()
{
    if (m_SceneHandle == -1)
        return;
    const bool wasVisible = m_IsVisibleInScene;
    if (RendererScene* scene = GetRendererScenePtr())
        scene->RemoveRenderer(m_SceneHandle);
    // Cleared before BecameInvisible, so that a handler which calls back into this renderer finds
    // it already out of the scene.
    m_SceneHandle = -1;
    if (wasVisible)
        BecameInvisible();
}

void Renderer::Deactivate(int mode)
{
    Quarn::Component::Deactivate(mode);
    LeaveScene();
    // A renderer can be queued without being registered, so leaving the scene is not enough: it
    // would join again at the next ProcessUpdateList.
    SetInUpdateList(false);
}

void Renderer::SetInUpdateList(bool linked)
{
    if (linked)
    {
        if (!m_UpdateListNode.IsInList())
            gUpdateList.PushFront(m_UpdateListNode);
    }
    else
        m_UpdateListNode.RemoveFromList();
}

void Renderer::ProcessUpdateList()
{
    // The next node is read before the current one is unlinked. Unlinking comes before the
    // registration call, so a renderer may queue itself again during it; it then goes to the
    // front, behind this walk, and waits for the next call.
    for (RendererListNode* node = gUpdateList.First(); node != gUpdateList.End();)
    {
        RendererListNode* next = node->next;
        node->RemoveFromList();
        node->owner->UpdateSceneRegistration();
        node = next;
    }
}

void Renderer::UpdateSceneRegistration()
{
    // Things may have changed since the renderer was queued, so eligibility is tested again.
    if (!IsSceneEligible())
    {
        LeaveScene();
        return;
    }
    RendererScene* scene = GetRendererScenePtr();
    if (!scene)
        return;
    if (m_SceneHandle == -1)
        m_SceneHandle = scene->AddRenderer(*this);
    UpdateSceneNode();
}

// Rewrites everything the scene keeps about this renderer: bounds, layer, LOD data and whether its
// object supports the will-render message. Outside the scene it does nothing.
void Renderer::UpdateSceneNode()
{
    RendererScene* scene = GetRendererScenePtr();
    if (m_SceneHandle == -1 || !scene || m_SceneHandle >= scene->GetNodeCount())
        return;
    RendererNode& node = scene->GetNode(m_SceneHandle);
    GetWorldAABB(scene->GetBounds()[m_SceneHandle]);
    node.dirty = 0;
    Quarn::GameObject* go = GetGameObjectPtr();
    node.willRender = go && (go->GetSupportedMessages() & kSupportsWillRenderObject) ? 1 : 0;
    node.layer = uint32_t(GetLayer());
    // Index 0 with mask 0 is what a renderer without a LOD group reports.
    int groupIndex = 0;
    uint32_t mask = 0;
    if (m_LODGroup)
        m_LODGroup->GetRendererLODInfo(*this, groupIndex, mask);
    node.lodGroupIndex = groupIndex;
    node.lodMask = mask;
}

// Updates one flag in place, so the node is right without waiting for the next full update.
void Renderer::SupportedMessagesDidChange(uint32_t mask)
{
    RendererScene* scene = GetRendererScenePtr();
    if (m_SceneHandle == -1 || !scene || m_SceneHandle >= scene->GetNodeCount())
        return;
    scene->GetNode(m_SceneHandle).willRender = (mask & kSupportsWillRenderObject) ? 1 : 0;
}

void Renderer::UpdateSceneLayer()
{
    RendererScene* scene = GetRendererScenePtr();
    if (m_SceneHandle == -1 || !scene || m_SceneHandle >= scene->GetNodeCount())
        return;
    scene->GetNode(m_SceneHandle).layer = uint32_t(GetLayer());
}

int Renderer::GetLayer() const
{
    Quarn::GameObject* go = GetGameObjectPtr();
    return go ? int(go->GetLayer()) : 0;
}

void Renderer::SetDirty()
{
    // Set even outside the scene, so that the next UpdateTransformInfo computes the local bounds
    // anew.
    m_BoundsDirty = true;
    if (m_SceneHandle == -1)
        return;
    if (RendererScene* scene = GetRendererScenePtr())
        scene->SetDirty(m_SceneHandle);
}

// --- Visibility ---

void Renderer::BecameVisible()
{
    // The flag changes before the event and the message go out, so handlers already see the new
    // state. BecameInvisible does the same, but sends the message first and the event second.
    m_IsVisibleInScene = true;
    InvokeEvent(kRendererBecameVisibleEvent);
    MessageData data;
    SendMessageAny(kBecameVisible, data);
}

void Renderer::BecameInvisible()
{
    m_IsVisibleInScene = false;
    MessageData data;
    SendMessageAny(kBecameInvisible, data);
    InvokeEvent(kRendererBecameInvisibleEvent);
}

// --- Transform ---

Transform* Renderer::GetRenderTransform() const
{
    // A batched renderer ignores its own transform: it uses the batch root, or the shared identity
    // object if there is no root.
    if (m_SubsetIndices.empty())
    {
        Quarn::GameObject* go = GetGameObjectPtr();
        return go ? go->QueryComponent<Transform>() : nullptr;
    }
    if (Transform* root = m_StaticBatchRoot.Resolve())
        return root;
    return GetStaticBatchIdentityTransform();
}

void Renderer::UpdateTransformInfo()
{
    Transform* transform = GetRenderTransform();
    if (m_TransformDirty)
    {
        m_TransformInfo.invScale = 1.0f;
        if (transform)
            m_TransformInfo.transformType = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
        else
        {
            m_TransformInfo.worldMatrix.SetIdentity();
            m_TransformInfo.transformType = 0;
        }
    }
    if (m_BoundsDirty)
        ComputeLocalBounds();
    // Has to come before the split below, which overwrites worldMatrix and may replace the local
    // bounds.
    TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
    if (m_TransformInfo.transformType == 0 || !transform)
        return;
    Matrix4x4f scale;
    float uniformScale = 1.0f;
    const int type = transform->CalculateTransformMatrixSplitScale(m_TransformInfo.worldMatrix, scale, uniformScale);
    m_TransformInfo.transformType = type;
    // A uniform scale of 2 gives 0.5; an unscaled transform keeps the 1 set above.
    m_TransformInfo.invScale = 1.0f / uniformScale;
    if (type & Transform::kNonUniformScaleTransform)
    {
        // The local bounds may already be scaled from an earlier call, so they are computed
        // afresh; otherwise a scale of 2 would turn an extent of 1 into 2, then 4. They are scaled
        // here because the split moves the non-uniform scale out of worldMatrix.
        ComputeLocalBounds();
        AABB scaled;
        TransformAABB(m_TransformInfo.localAABB, scale, scaled);
        m_TransformInfo.localAABB = scaled;
    }
}

Vector3f Renderer::GetLightProbePosition(const Vector3f& defaultPosition) const
{
    if (Transform* anchor = m_LightProbeAnchor.Resolve())
        return anchor->GetPosition();
    return defaultPosition;
}

void Renderer::SetSortingLayerAndOrder(int16_t layer, int16_t order)
{
    m_SortingLayer = layer;
    m_SortingOrder = order;
    // Layer goes in the low 16 bits, order in the high 16. The uint16_t casts stop a negative
    // layer from spreading its sign over the order: layer -1 with order 2 gives 0x0002FFFF.
    m_SortingLayerAndOrder = int32_t(uint32_t(uint16_t(layer)) | (uint32_t(uint16_t(order)) << 16));
}

// --- Materials and subsets ---

void Renderer::SetMaterialCount(int count)
{
    if (count < 0)
        count = 0;
    if (size_t(count) == m_Materials.size())
        return;
    m_Materials.resize_initialized(size_t(count));
    FixSubsetIndices();
    SetDirty();
}

Material* Renderer::GetMaterialInstance(int index)
{
    if (index < 0)
        return nullptr;
    // Past the list there is no material: the copy is made of the default material, and the list
    // grows to hold it.
    Material* shared = index < GetMaterialCount() ? m_Materials[size_t(index)].Resolve() : nullptr;
    Material* instance = Material::GetInstantiatedMaterial(shared, this, false);
    // Getting the same material back means the slot needs no change.
    if (instance != shared)
    {
        // SetMaterial ignores an index past the end, so the list has to grow first: with one
        // material, index 3 makes the count 4.
        if (index >= GetMaterialCount())
            SetMaterialCount(index + 1);
        SetMaterial(instance ? MaterialReference::FromInstanceID(instance->GetInstanceID()) : MaterialReference(), index);
    }
    return instance;
}

void Renderer::SetMaterial(MaterialReference material, int index)
{
    if (index >= 0 && size_t(index) < m_Materials.size())
        m_Materials[size_t(index)] = material;
}

// Keeps one subset index per material. An empty list stays empty, since that means not batched;
// added slots map to their own index, so {5, 6} with four materials becomes {5, 6, 2, 3}.
void Renderer::FixSubsetIndices()
{
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const size_t old = m_SubsetIndices.size();
    m_SubsetIndices.resize_initialized(m_Materials.size());
    for (size_t i = old; i < m_SubsetIndices.size(); ++i)
        m_SubsetIndices[i] = uint32_t(i);
    SetDirty();
}

void Renderer::SetSubsetIndex(int materialIndex, int subsetIndex)
{
    // The first call fills in the identity mapping, which makes the renderer count as batched:
    // with three materials, setting index 1 to 7 gives {0, 7, 2}.
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize_initialized(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = uint32_t(i);
    }
    if (materialIndex >= 0 && size_t(materialIndex) < m_SubsetIndices.size())
        m_SubsetIndices[size_t(materialIndex)] = uint32_t(subsetIndex);
    SetDirty();
}

void Renderer::ClearSubsetIndices()
{
    // The renderer goes back to being drawn with its own transform.
    m_SubsetIndices.clear();
    SetDirty();
}

// --- Loading ---

void Renderer::CheckConsistency()
{
    Quarn::Component::CheckConsistency();
    // Loaded lists may differ in length, so they are evened out here.
    FixSubsetIndices();
}

void Renderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Quarn::Component::AwakeAfterLoad(mode);
    if ((mode & 1) == 0)
        UpdateVisibleFlag(m_IsRenderable);
    Quarn::GameObject* go = GetGameObjectPtr();
    // Queued whenever the object is active, even if disabled or already registered: the update
    // then keeps it out of the scene or refreshes its node.
    SetInUpdateList(go && go->IsActive());
    // The packed value is not stored by Transfer, so it is rebuilt from the two loaded halves.
    SetSortingLayerAndOrder(m_SortingLayer, m_SortingOrder);
}

template <typename TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Materials, "m_Materials");
        transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", MetaFlag_ReferenceWord);
        transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor");
    }
    else
    {
        // Reading and writing share this order, so it is the stored layout; fields and Align calls
        // have to stay in place.
        TransferBool(transfer, m_Enabled, "m_Enabled", MetaFlag_ReferenceWord);
        TransferBool(transfer, m_CastShadows, "m_CastShadows", 0);
        TransferBool(transfer, m_ReceiveShadows, "m_ReceiveShadows", 0);
        transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", 0x800001);
        transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", 0x800001);
        transfer.Transfer(m_Materials, "m_Materials");
        transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", MetaFlag_ReferenceWord);
        transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", MetaFlag_ReferenceWord);
        TransferBool(transfer, m_UseLightProbes, "m_UseLightProbes", 0);
        transfer.Align();
        transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor");
        transfer.Align();
        transfer.Transfer(m_SortingLayer, "m_SortingLayer", MetaFlag_ReferenceWord);
        transfer.Transfer(m_SortingOrder, "m_SortingOrder", MetaFlag_ReferenceWord);
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Renderer)

namespace
{
void OnTransformChanged(Object* receiver, int, MessageData&) { static_cast<Renderer*>(receiver)->TransformChanged(); }
void OnLayersChanged(Object* receiver, int, MessageData&) { static_cast<Renderer*>(receiver)->UpdateSceneLayer(); }
} // namespace

void RegisterClassCallbacks_Renderer()
{
    RegisterClassCallbacks(
        Renderer::kClassID, [] { RegisterObjectClass<Renderer>(); },
        [] {
            RegisterMessageCallback(Renderer::kClassID, kTransformChanged, OnTransformChanged, kMessageValueInt);
            RegisterMessageCallback(Renderer::kClassID, kLayersChanged, OnLayersChanged, 0);
        },
        nullptr, [] {
            // Drops what the file-level variables still hold at clean-up, so that no old reference
            // or queued node remains for a later start.
            gStaticBatchIdentity = PPtr<Transform>();
            gUpdateList.Clear();
        });
}
