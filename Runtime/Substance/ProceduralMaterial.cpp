/*
 * Links a material to a procedural graph and keeps the references, inputs and output textures that
 * graph needs. Loading turns stored references into raw pointers in LoadAndResolve, and the
 * material is then queued with the SubstanceSystem, which does the linking and generating. Input
 * changes either write straight into the input list or go through the system's queue, and both
 * take the shared input mutex. A clone borrows its source's textures until its first rebuild gives
 * it its own. Linked data is reference counted between materials, and the broken flag records a
 * material whose references could not be used.
 */
#include "Runtime/Substance/ProceduralMaterial.h"

#include "Platform/TexGraph/TexGraph.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceArchive.h"
#include "Runtime/Substance/SubstanceSystem.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
// "Hash128": sixteen bytes.
struct StoredHash
{
    // Borrowed, not owned: it points at the material's own array, so a read through the transfer
    // writes directly into m_Hash.
    uint8_t* bytes;

    static const char* GetTypeString() { return "Hash128"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Each byte travels as a separate named value, so these names and their order are part of
        // the stored layout.
        static const char* const kNames[16] = {"bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                               "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kNames[i]);
    }
};
} // namespace

ProceduralMaterial::ProceduralMaterial(MemLabelId label, ObjectCreationMode mode) : Material(label, mode)
{
    // Without a system the generation keeps its initial 0.
    if (SubstanceSystem* system = GetSubstanceSystem())
        m_LoadingGeneration = system->GetLoadingGeneration();
}

ProceduralMaterial::~ProceduralMaterial()
{
    // The system has to let go of the material before the linked data and pixel buffers below are
    // freed. The callback captures nothing, so the material reaches it as the void pointer.
    if (GetSubstanceSystem())
        ReleaseObjectTableAround([](void* self) { GetSubstanceSystem()->RemoveMaterial(static_cast<ProceduralMaterial*>(self)); }, this);
    // This gives up one reference only; other materials packed into the same block keep it alive.
    ReleaseLinkedData();
    for (ImageInputSlot& slot : m_ImageInputs)
        if (slot.pixels)
            FreeMemory(slot.pixels, kMemSubstance);
    // Textures that outlive the material forget it (found by ID: a texture may have gone first).
    for (const PPtr<ProceduralTexture>& reference : m_TextureRefs)
        if (auto* texture = DynamicCast<ProceduralTexture>(LookupInstanceIDNoLock(reference.GetInstanceID())); texture && texture->m_OwningMaterial == this)
            texture->m_OwningMaterial = nullptr;
}

template <typename TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A remapping pass visits only the members that can hold object references. The inputs belong
    // here because an image input carries a texture reference.
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_TextureRefs, "m_Textures");
        transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
        transfer.Transfer(m_Inputs, "m_Inputs");
    }
    else
    {
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_TextureRefs, "m_Textures");
        transfer.Transfer(m_Flags, "m_Flags");
        transfer.Transfer(m_LoadingBehavior, "m_LoadingBehavior");
        transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
        transfer.Transfer(m_Inputs, "m_Inputs");
        // An empty prototype name is stored as it is and stands for the object's name.
        std::string prototype = m_PrototypeName;
        transfer.Transfer(prototype, "m_PrototypeName");
        transfer.Align();
        transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
        StoredHash hash{m_Hash};
        transfer.Transfer(hash, "m_Hash");
        // Only a binary read takes the name back from the local copy. It also drops flag bit 0x1,
        // which must not survive loading: stored flags of 0x25 become 0x24.
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        {
            m_PrototypeName = prototype;
            m_Flags &= ~kProceduralClearedOnRead;
        }
        if (m_PrototypeName.empty())
            m_PrototypeName = GetName();
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

namespace
{
// Looks up the object behind a reference, using the thread-safe lookup on the loading thread. A
// reference that yields nothing of type T is reset to null, so callers see a null pointer and an
// empty reference together.
template <typename T>
T* ResolveReference(PPtr<T>& reference, bool onLoadingThread)
{
    const int id = reference.GetInstanceID();
    T* object = nullptr;
    if (id != 0)
        object = onLoadingThread ? DynamicCast<T>(ResolveInstanceIDThreadSafe(id)) : reference.Resolve();
    if (!object)
        reference = PPtr<T>();
    return object;
}
} // namespace

// Rebuilds the raw pointers from the stored references and may run more than once on the same
// material. Failure is reported through kProceduralBroken, not a return value, and the steps after
// the failing one are skipped.
void ProceduralMaterial::LoadAndResolve(bool onLoadingThread)
{
    if (m_TextureRefs.empty())
    {
        m_Flags |= kProceduralBroken;
        return;
    }
    m_Package = ResolveReference(m_SubstancePackage, onLoadingThread);
    // Only loading behavior 3 may go on without a package.
    if (!m_Package && m_LoadingBehavior != 3)
    {
        m_Flags |= kProceduralBroken;
        return;
    }
    // k counts image inputs only, so slots follow their order among the inputs. With inputs float,
    // image, float, image, the two images land in slots 0 and 1. A later run reuses existing slots
    // and replaces just their texture pointer.
    size_t k = 0;
    for (SubstanceInput& input : m_Inputs)
        if (input.internalType == kSubstanceInternalImage)
        {
            if (k == m_ImageInputs.size())
                m_ImageInputs.emplace_back();
            m_ImageInputs[k++].texture = ResolveReference(input.value.texture, onLoadingThread);
        }
    // Same length as m_TextureRefs, so index i means the same output in both. After an early
    // return the entries not reached are null.
    m_Textures.assign(m_TextureRefs.size(), nullptr);
    for (size_t i = 0; i < m_TextureRefs.size(); ++i)
    {
        m_Textures[i] = ResolveReference(m_TextureRefs[i], onLoadingThread);
        if (!m_Textures[i])
        {
            m_Flags |= kProceduralBroken;
            return;
        }
        // Each output belongs to one material; only a clone borrows its source's until it has
        // its own. A stored material naming another material's texture would keep generating
        // images for it after that texture and its material are gone: it is refused.
        ProceduralMaterial* owner = m_Textures[i]->m_OwningMaterial;
        // A pending clone passes this test even though its source owns the texture, which is why
        // Clone sets the flag before resolving.
        if (owner && owner != this && !(m_Flags & kProceduralClonePending))
        {
            ErrorStringInstanceID((std::string("Procedural material '") + GetName() + "' names the texture '" + m_Textures[i]->GetName() +
                                   "' of another material and is not generated")
                                      .c_str(),
                                  GetInstanceID());
            m_Textures[i] = nullptr;
            m_Flags |= kProceduralBroken;
            return;
        }
        // The first material to resolve an unowned texture becomes its owner. A borrowed texture
        // keeps the source as owner.
        if (!owner)
            m_Textures[i]->m_OwningMaterial = this;
    }
}

void ProceduralMaterial::AwakeAfterLoadOnLoadingThread()
{
    LoadAndResolve(true);
    SubstanceSystem* system = GetSubstanceSystem();
    // Behaviors 0, 2 and 3 are not queued from the loading thread; the default, 1, is.
    if (system && m_LoadingBehavior != 0 && m_LoadingBehavior != 2 && m_LoadingBehavior != 3)
        system->QueueLoading(this);
}

void ProceduralMaterial::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    SubstanceSystem* system = GetSubstanceSystem();
    if (!system)
        return;
    // With bit 0x2 set, the references are not resolved again and nothing is queued here.
    if (!(mode & 0x2))
    {
        LoadAndResolve(false);
        if (m_LoadingBehavior != 0)
            system->QueueSubstance(this);
    }
    // Done in both modes, so a material that skipped the block above is still registered for
    // animation.
    system->AddAnimatedMaterial(this);
}

// Returns null if the object cannot be created. The new material has no texture references yet, so
// an awake mode without bit 0x2 marks it broken until the caller fills it in and resolves again.
ProceduralMaterial* ProceduralMaterial::Create(int awakeMode, MemLabelId label)
{
    auto* material = static_cast<ProceduralMaterial*>(Object::CreateByClassID(kClassID, 0, label, kCreateObjectDefault));
    if (!material)
        return nullptr;
    material->Reset();
    material->AwakeAfterLoad(AwakeFromLoadMode(awakeMode));
    return material;
}

// Copies settings and references but generates nothing of its own yet: the clone points at the
// source's textures until RebuildTextures is called on it.
ProceduralMaterial* ProceduralMaterial::Clone()
{
    ProceduralMaterial* clone = Create(4, kMemBaseObject);
    if (!clone)
        return nullptr;
    clone->m_SubstancePackage = m_SubstancePackage;
    clone->m_PrototypeName = m_PrototypeName;
    clone->m_Width = m_Width;
    clone->m_Height = m_Height;
    clone->m_TextureRefs = m_TextureRefs;
    clone->m_AnimationUpdateRate = m_AnimationUpdateRate;
    {
        // Inputs can be changed under this mutex by SetInputValue, so the copy is taken while
        // holding it.
        Mutex::AutoLock lock(GetSubstanceInputMutex());
        clone->m_Inputs = m_Inputs;
    }
    clone->m_LoadingBehavior = m_LoadingBehavior;
    // A plain assignment, which also discards the broken flag that Create left on the still empty
    // clone. Source flags of 0x24 lose 0x20 and gain 0x80 and 0x08, giving 0x8C.
    clone->m_Flags = (m_Flags & ~(kProceduralClonePending | kProceduralConstantSizeAndSeed | kProceduralSharedCache)) | kProceduralSharedCache |
                     kProceduralClonePending;
    clone->LoadAndResolve(false);
    return clone;
}

// The first rebuild of a clone makes its own textures; later ones just queue generation. In play
// mode, behavior 3 is never queued from here.
void ProceduralMaterial::RebuildTextures()
{
    if (m_Flags & kProceduralClonePending)
        CreateClonedTextures();
    else if (SubstanceSystem* system = GetSubstanceSystem(); system && !(IsPlayModeActive() && m_LoadingBehavior == 3))
        system->QueueSubstance(this);
}

void ProceduralMaterial::CreateClonedTextures()
{
    // Cleared before resolving, so that the ownership check in LoadAndResolve applies in full and
    // the next rebuild takes the ordinary path.
    m_Flags &= ~kProceduralClonePending;
    if (IsPlayModeActive() && m_LoadingBehavior == 3)
        return;
    for (PPtr<ProceduralTexture>& reference : m_TextureRefs)
    {
        // ProceduralTexture::Clone names this material as owner, so the new textures pass that
        // check. A source that does not resolve leaves ID 0, and LoadAndResolve then marks the
        // material broken.
        ProceduralTexture* source = reference.Resolve();
        ProceduralTexture* clone = source ? ProceduralTexture::Clone(*source, this) : nullptr;
        reference = PPtr<ProceduralTexture>::FromInstanceID(clone ? clone->GetInstanceID() : 0);
    }
    {
        Mutex::AutoLock lock(GetSubstanceInputMutex());
        for (SubstanceInput& input : m_Inputs)
            input.flags |= kSubstanceInputPush;
    }
    LoadAndResolve(false);
    // Behavior 0 is not queued when a material awakes, so the flag records that this one was asked
    // for explicitly.
    if (m_LoadingBehavior == 0)
        m_Flags |= kProceduralRequestedInPlay;
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueLoading(this);
}

void ProceduralMaterial::ReleaseLinkedData()
{
    if (m_LinkedData)
    {
        // The last holder destroys the block: the handle goes first, then the data, unless the
        // package cache supplied it. With a count of 3, two calls lower it to 1 and the third
        // frees everything.
        if (m_LinkedData->referenceCount == 1)
        {
            texgraph::ReleaseHandle(m_LinkedData->handle);
            if (!m_LinkedData->fromPackageCache)
                FreeMemory(m_LinkedData->data, kMemSubstance);
            delete m_LinkedData;
        }
        else
            --m_LinkedData->referenceCount;
        m_LinkedData = nullptr;
    }
    // SetInputValue gets here already holding this mutex, so it must allow the same thread to lock
    // it again. Every input is marked for pushing because the handle that held the values is no
    // longer attached.
    Mutex::AutoLock lock(GetSubstanceInputMutex());
    for (SubstanceInput& input : m_Inputs)
        input.flags |= kSubstanceInputPush;
}

texgraph::Handle* ProceduralMaterial::GetSubstanceHandle() const { return m_LinkedData ? m_LinkedData->handle : nullptr; }

// An update rate below 1 turns time-driven updates off.
void ProceduralMaterial::UpdateAnimation(float time)
{
    if (m_AnimationUpdateRate < 1)
        return;
    // The rate is in milliseconds. At 42, with the last update at 1.0 s, a time of 1.03 does
    // nothing and 1.05 updates. A time that runs backwards updates at once instead of waiting to
    // catch up.
    if (time < m_LastAnimationTime || time > m_LastAnimationTime + float(m_AnimationUpdateRate) / 1000.0f)
    {
        m_LastAnimationTime = time;
        const float value[4] = {time, 0, 0, 0};
        // The new time is queued ahead of the rebuild that should use it.
        QueueInputValue("$time", value);
        RebuildTextures();
    }
}

// The pointer leads into m_Inputs, so it is good only while the mutex is held and the vector is
// not resized.
SubstanceInput* ProceduralMaterial::FindInput(const std::string& name)
{
    for (SubstanceInput& input : m_Inputs)
        if (input.name == name)
            return &input;
    return nullptr;
}

// Writes the value immediately, unlike QueueInputValue. Unknown names are ignored, and clamping
// changes only the local copy of the value.
void ProceduralMaterial::SetInputValue(const std::string& name, SubstanceValue value)
{
    Mutex::AutoLock lock(GetSubstanceInputMutex());
    SubstanceInput* input = FindInput(name);
    if (!input)
        return;
    input->ClampValue(value.scalar);
    // Scalars copy only as many components as the input has: a two-component input takes the first
    // two of the four.
    if (input->type == kSubstanceTypeTexture)
        input->value.texture = value.texture;
    else
        std::copy(value.scalar, value.scalar + SubstanceComponentCount(input->internalType), input->value.scalar);
    input->flags |= kSubstanceInputStored;
    // Size and seed cannot change as ordinary inputs while they are held constant. The material
    // gives up its possibly shared block and is linked again by itself, leaving the others packed
    // with it untouched.
    if ((m_Flags & kProceduralConstantSizeAndSeed) && (name == "$outputsize" || name == "$randomseed"))
    {
        m_Flags &= ~kProceduralConstantSizeAndSeed;
        ReleaseLinkedData();
        std::vector<ProceduralMaterial*> alone{this};
        PackSubstances(alone);
    }
}

// Leaves the stored input alone and hands the value to the system's queue. The lookup only filters
// out names the graph does not have.
void ProceduralMaterial::QueueInputValue(const std::string& name, const float scalars[4])
{
    Mutex::AutoLock lock(GetSubstanceInputMutex());
    if (!FindInput(name))
        return;
    SubstanceValue value;
    std::copy(scalars, scalars + 4, value.scalar);
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueInput(this, name, value);
}

void ProceduralMaterial::ReloadAll(bool unload, bool reload)
{
    std::vector<int> ids;
    Object::FindInstanceIDsOfType(kClassID, &ids, true);
    SubstanceSystem* system = GetSubstanceSystem();
    if (ids.empty() || !system)
        return;
    // Queued work must finish before textures are released or reset below.
    system->WaitForAllQueued(nullptr);
    for (int id : ids)
    {
        auto* material = DynamicCast<ProceduralMaterial>(LookupInstanceID(id));
        if (!material)
            continue;
        // The resolved textures still alive: a clone's are borrowed from its source until its
        // first rebuild, and a source texture destroyed meanwhile leaves a stale pointer behind.
        std::vector<ProceduralTexture*> textures;
        // The two lists can differ in length, since LoadAndResolve may return before sizing
        // m_Textures.
        for (size_t i = 0; i < material->m_Textures.size() && i < material->m_TextureRefs.size(); ++i)
            if (ProceduralTexture* texture = material->m_Textures[i];
                texture && LookupInstanceID(material->m_TextureRefs[i].GetInstanceID()) == texture)
                textures.push_back(texture);
        // Forgetting the uploaded size and format makes the next generated image recreate the
        // device texture.
        for (ProceduralTexture* texture : textures)
            texture->ResetUploadedParameters();
        // Behavior 3 is released and restored rather than regenerated. Unloading without reloading
        // only releases, whatever the behavior; the remaining cases rebuild.
        if (material->m_LoadingBehavior == 3 || (unload && !reload))
        {
            for (ProceduralTexture* texture : textures)
            {
                if (unload)
                    texture->ReleaseDeviceTexture(false);
                if (reload)
                    texture->RestoreDeviceTexture();
            }
        }
        else
            material->RebuildTextures();
    }
    // The scope lasts until the function returns, so the wait for the rebuilds runs at priority 3.
    SubstanceProcessingPriorityScope scope(3);
    system->WaitForAllQueued(nullptr);
}

void RegisterClassCallbacks_ProceduralMaterial()
{
    // The system lives while the classes do: made with its worker when the engine starts.
    RegisterClassCallbacks(ProceduralMaterial::kClassID, [] { RegisterObjectClass<ProceduralMaterial>(); }, &CreateSubstanceSystem, nullptr,
                           &DestroySubstanceSystem);
}

// The material's entry is the one carrying the callbacks that create and destroy the system.
void RegisterProceduralClasses()
{
    RegisterClassCallbacks_SubstanceArchive();
    RegisterClassCallbacks_ProceduralTexture();
    RegisterClassCallbacks_ProceduralMaterial();
}
