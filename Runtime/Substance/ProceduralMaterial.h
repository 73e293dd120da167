// A material whose textures are produced at run time from a procedural package (class 185):
// the package and the graph it instantiates, the graph's inputs and the output textures.
// Linking and generation run through the SubstanceSystem, which must exist whenever
// procedural materials do.
#pragma once

#include "Runtime/Materials/Material.h"
#include "Runtime/Substance/SubstanceInput.h"

#include <cstdint>
#include <string>
#include <vector>

class ProceduralTexture;
class SubstanceArchive;
class Texture2D;
namespace texgraph
{
struct Handle;
}

// One linked block shared by every material packed together.
struct SubstanceLinkedData
{
    void* data = nullptr;
    size_t size = 0;
    texgraph::Handle* handle = nullptr;
    int reserved0 = 0;
    int reserved1 = 4;
    int referenceCount = 0;
    bool fromPackageCache = false;
};

// Material flag bits.
enum : uint32_t
{
    kProceduralClearedOnRead = 0x1,
    kProceduralAnimated = 0x4,
    kProceduralClonePending = 0x8,
    kProceduralConstantSizeAndSeed = 0x20,
    kProceduralRequestedInPlay = 0x40,
    kProceduralSharedCache = 0x80,
    kProceduralBroken = 0x800,
    kProceduralKeepCopy = 0x1000,
};

class ProceduralMaterial : public Material
{
    QUARN_DECLARE_OBJECT_CLASS(ProceduralMaterial, Material, 185, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    ProceduralMaterial(MemLabelId label, ObjectCreationMode mode);
    ~ProceduralMaterial() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadOnLoadingThread() override;
    Material* CreateInstanceCopy() override { return Clone(); }

    static ProceduralMaterial* Create(int awakeMode, MemLabelId label);
    ProceduralMaterial* Clone();
    void LoadAndResolve(bool onLoadingThread);
    void RebuildTextures();
    void CreateClonedTextures();
    void ReleaseLinkedData();
    void UpdateAnimation(float time);
    texgraph::Handle* GetSubstanceHandle() const;
    bool IsLinked() const { return m_LinkedData != nullptr; }
    bool IsBroken() const { return (m_Flags & kProceduralBroken) != 0; }

    // Inputs (under the input mutex).
    void SetInputValue(const std::string& name, SubstanceValue value);
    void QueueInputValue(const std::string& name, const float scalars[4]);
    SubstanceInput* FindInput(const std::string& name);

    // Releases, restores or regenerates the textures of every live procedural material.
    static void ReloadAll(bool unload, bool reload);

    // --- Fields ---
    PPtr<SubstanceArchive> m_SubstancePackage;
    SubstanceArchive* m_Package = nullptr;
    SubstanceLinkedData* m_LinkedData = nullptr;
    std::string m_PrototypeName;
    int m_Width = 9, m_Height = 9;
    std::vector<PPtr<ProceduralTexture>> m_TextureRefs;
    std::vector<ProceduralTexture*> m_Textures;
    std::vector<SubstanceInput> m_Inputs;
    uint8_t m_Hash[16] = {};
    struct ImageInputSlot
    {
        Texture2D* texture = nullptr;
        uint8_t descriptor[24] = {};
        uint8_t* pixels = nullptr;
    };
    std::vector<ImageInputSlot> m_ImageInputs;
    int m_AnimationUpdateRate = 42;
    float m_LastAnimationTime = 0.0f;
    uint32_t m_Flags = 0;
    int m_LoadingBehavior = 1;
    int m_LoadingGeneration = 0;
};

// Links the materials' graphs; failures mark materials broken and are logged.
void PackSubstances(std::vector<ProceduralMaterial*>& materials);

void RegisterClassCallbacks_ProceduralMaterial();
// The three procedural classes, and the SubstanceSystem with its worker.
void RegisterProceduralClasses();
