/*
 * Passes the wind at a tree's place on to its material: the will-render message calls
 * OnWillRenderObject, which evaluates the wind on the renderer's world bounds and writes it into
 * the renderer's property block.
 */
#include "Runtime/Terrain/Tree.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/Terrain/WindRegistry.h"

template <typename TransferFunction>
void Tree::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Tree)

void Tree::OnWillRenderObject()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    if (!go)
        return;
    constexpr int kMeshRendererClassID = 23;
    auto* renderer = static_cast<Renderer*>(go->FindComponentExact(kMeshRendererClassID));
    if (!renderer)
        return;
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    const Vector4f wind = GetWindRegistry().EvaluateForce(bounds);
    MaterialPropertyBlock* block = renderer->GetCustomProperties();
    // Made on the first draw and handed to the renderer, then reused on later ones.
    if (!block)
    {
        block = new MaterialPropertyBlock();
        renderer->SetCustomProperties(block);
    }
    // Emptied first so that draws do not pile up entries. Other properties set on this block are
    // dropped as well.
    block->properties.clear();
    block->values.clear();
    static const int windName = Chromaton::GetPropertyID("_Wind");
    const float values[4] = {wind.x, wind.y, wind.z, wind.w};
    block->AddVector(windName, values, 4);
    // Comes last, since the hash has to match the values just written.
    renderer->UpdateCustomPropertiesHash();
}

void RegisterClassCallbacks_Tree()
{
    RegisterClassCallbacks(
        Tree::kClassID, [] { RegisterObjectClass<Tree>(); },
        [] {
            RegisterMessageCallback(
                Tree::kClassID, kWillRenderObject, [](Object* receiver, int, MessageData&) { static_cast<Tree*>(receiver)->OnWillRenderObject(); },
                0);
        },
        nullptr, nullptr);
}
