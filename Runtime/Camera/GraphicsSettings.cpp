/*
 * Stores the list of always-included shaders and ties the render manager's lifetime to this
 * class's registration through two replaceable hooks.
 */
#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

namespace
{
RenderManagerHooks gRenderManagerHooks;

// The hook is looked up when this runs, not at registration, so it must be installed by then.
// Without one nothing is created.
void InitializeGraphicsSettingsClass()
{
    if (gRenderManagerHooks.createRenderManager)
        gRenderManagerHooks.createRenderManager();
}

void CleanupGraphicsSettingsClass()
{
    if (gRenderManagerHooks.destroyRenderManager)
        gRenderManagerHooks.destroyRenderManager();
}
} // namespace

// Replaces both hooks together; a member left null turns that step off.
void SetRenderManagerHooks(const RenderManagerHooks& hooks)
{
    gRenderManagerHooks = hooks;
}

GraphicsSettings::GraphicsSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_AlwaysIncludedShaders(kMemRenderer)
{
}

// Reading resizes the list to the stored count (new entries null) and reads each reference.
template <typename TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    // The base class data comes first, and this order is part of the stored layout.
    Super::Transfer(transfer);
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

void RegisterClassCallbacks_GraphicsSettings()
{
    RegisterClassCallbacks(GraphicsSettings::kClassID, &RegisterObjectClass<GraphicsSettings>, InitializeGraphicsSettingsClass,
                           nullptr, CleanupGraphicsSettingsClass);
}
