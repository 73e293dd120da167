// The project-wide graphics settings: the shaders every build keeps, referenced by the manager
// itself rather than by any scene. No run-time behaviour of its own; its class registration
// also creates and destroys the render manager singleton.
#pragma once

#include "Runtime/Misc/GameManagerBase.h"
#include "Runtime/Utilities/dynamic_array.h"

class GraphicsSettings : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(GraphicsSettings, GlobalGameManager, 30, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using ShaderReference = PPtr<Quarn::ReferencedClass::Shader>;

    explicit GraphicsSettings(MemLabelId label = kMemDefault, ObjectCreationMode mode = kCreateObjectDefault);

    // The list survives a reset.
    void Reset() override {}

    dynamic_array<ShaderReference>& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }
    const dynamic_array<ShaderReference>& GetAlwaysIncludedShaders() const { return m_AlwaysIncludedShaders; }

private:
    dynamic_array<ShaderReference> m_AlwaysIncludedShaders;
};

// Where the class's initialiser and clean-up reach the render manager: creating the singleton,
// and destroying it and clearing its pointer. Installed by the render manager's owner.
struct RenderManagerHooks
{
    void (*createRenderManager)() = nullptr;
    void (*destroyRenderManager)() = nullptr;
};
void SetRenderManagerHooks(const RenderManagerHooks& hooks);

// Class 30 in the class registry: "GraphicsSettings", created by its factory.
void RegisterClassCallbacks_GraphicsSettings();
