// Linking: every material's graph is cut out of its package by the kit's linker, each output
// texture's channels reshaped to what the texture needs, the kept outputs linked into one
// block that all materials packed together share, and the block instantiated in the kit's
// runtime.
#include "Runtime/Substance/ProceduralMaterial.h"

#include "Platform/TexGraph/TexGraph.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceArchive.h"
#include "Runtime/Substance/SubstanceSystem.h"

#include <cstring>
#include <new>

namespace
{
constexpr unsigned kTargetID = 19;
// The renumber callback gets no material from the linker's arguments, so PackSubstances stores the
// current one here before it pushes a package.
ProceduralMaterial* g_MaterialBeingPacked = nullptr;

void MarkBroken(ProceduralMaterial* material) { material->m_Flags |= kProceduralBroken; }

void Fail(ProceduralMaterial* material, const char* message)
{
    ErrorStringInstanceID(message, material ? material->GetInstanceID() : 0);
    if (material)
        MarkBroken(material);
}

void FailAll(const std::vector<ProceduralMaterial*>& materials, const char* message)
{
    ErrorStringInstanceID(message, materials.empty() ? 0 : materials.front()->GetInstanceID());
    for (ProceduralMaterial* m : materials)
        MarkBroken(m);
}

// These inputs may be fixed into the linked block, and may then be absent from it without that
// being an error.
bool IsFixedInput(const std::string& name) { return name == "$outputsize" || name == "$randomseed"; }

unsigned OutputFormatCode(int runtimeFormat)
{
    switch (runtimeFormat)
    {
    case 12: return 17;
    case 33: return 7;
    case 34: return 11;
    default: return 0;
    }
}

// Fills in the package identifiers of a material's inputs from a separate link of its package.
bool FillInputIdentifiers(ProceduralMaterial& material)
{
    texgraph::LinkerContext* context = nullptr;
    texgraph::LinkerHandle* handle = nullptr;
    const void* data = nullptr;
    size_t size = 0;
    bool ok = texgraph::CreateLinkerContext(&context, texgraph::kApiVersion, kTargetID) == texgraph::kOk &&
              texgraph::CreateLinkerHandle(&handle, context) == texgraph::kOk &&
              texgraph::PushAssemblyMemory(handle, material.m_Package->GetPackageData(), material.m_Package->GetPackageSize()) == texgraph::kOk;
    // Without a selection the linker keeps every output, so every input is listed.
    if (ok)
        ok = texgraph::Link(handle, &data, &size) == texgraph::kOk;
    if (ok)
    {
        texgraph::Handle* runtime = nullptr;
        if (texgraph::CreateHandle(&runtime, GetSubstanceSystem()->GetKitContext(), data, size, nullptr) == texgraph::kOk)
        {
            for (SubstanceInput& input : material.m_Inputs)
            {
                // At this point internalIndex counts the inputs of the whole package;
                // PackSubstances later overwrites it with the index in the shared block. The
                // identifiers must therefore be read before that happens.
                texgraph::InputDescription desc;
                if (texgraph::GetInputDescription(runtime, input.internalIndex, &desc) == texgraph::kOk)
                    input.internalIdentifier = desc.identifier;
            }
            texgraph::ReleaseHandle(runtime);
        }
    }
    if (handle)
        texgraph::ReleaseLinkerHandle(handle);
    if (context)
        texgraph::ReleaseLinkerContext(context);
    return ok;
}
} // namespace

// Looks items up by their package identifier, which stays fixed, and changes only the current or
// linked one: an output 40 renumbered to 57 keeps 40 and gets 57 as its current identifier.
// Identifiers that match nothing are ignored.
void SubstanceLinkerRenumberCallback(void*, unsigned kind, unsigned previous, unsigned next)
{
    ProceduralMaterial* material = g_MaterialBeingPacked;
    if (!material)
        return;
    if (kind == texgraph::kRenumberOutput)
    {
        for (ProceduralTexture* texture : material->m_Textures)
            if (texture && texture->GetPackageIdentifier() == previous)
            {
                texture->SetCurrentIdentifier(next);
                return;
            }
    }
    else if (kind == texgraph::kRenumberInput)
    {
        for (SubstanceInput& input : material->m_Inputs)
            if (input.internalIdentifier == previous)
            {
                input.linkedIdentifier = next;
                return;
            }
    }
}

// Makes one new linker output per texture and moves the texture's current identifier to it. The
// identifiers must already be renumbered by the push. On false some textures may have been
// changed, so the caller drops the material.
bool ShuffleOutputs(texgraph::LinkerHandle* handle, std::vector<ProceduralTexture*>& textures, std::vector<SubstanceInput>& inputs)
{
    for (ProceduralTexture* texture : textures)
    {
        if (!texture)
            continue;
        const uint32_t u = texture->GetCurrentIdentifier();
        // The identifier before the shuffle is kept, because PackSubstances selects the outputs to
        // keep by it after the current one has moved on.
        texture->m_SelectedIdentifier = u;
        texture->m_TextureFlags &= ~kProceduralTextureAltered;
        texgraph::ChannelBlock block{};
        ProceduralTexture* alphaSource = nullptr;
        auto set = [&](int c, uint32_t source, uint32_t channel, float lo, float hi) {
            block.channels[c] = {source, channel, {lo, hi}};
        };
        // Channels 0 to 2 all take source channel 1 with reversed levels, and channel 3 takes
        // source channel 0 unreversed. Format 4 below leaves the channels in place and reverses
        // only channel 1.
        if (texture->GetLightmapFormat() == 3)
        {
            for (int c = 0; c < 3; ++c)
                set(c, u, 1, 1.0f, 0.0f);
            set(3, u, 0, 0.0f, 1.0f);
            block.useLevels = 1;
        }
        else if (texture->GetLightmapFormat() == 4)
        {
            for (int c = 0; c < 4; ++c)
                set(c, u, uint32_t(c), c == 1 ? 1.0f : 0.0f, c == 1 ? 0.0f : 1.0f);
            block.useLevels = 1;
        }
        else
        {
            for (int c = 0; c < 3; ++c)
                set(c, u, uint32_t(c), 0, 0);
            set(3, u, texture->m_Type == 5 ? 0 : 3, 0, 0);
            // Replaces the fourth channel with channel 0 of the first other texture of the wanted
            // type. If the material has none, the texture's own channel stays.
            if (texture->m_AlphaSource != 0)
                for (ProceduralTexture* other : textures)
                    if (other && other != texture && other->m_Type == texture->m_AlphaSource)
                    {
                        alphaSource = other;
                        set(3, other->GetCurrentIdentifier(), 0, 0, 0);
                        break;
                    }
            block.useLevels = 0;
        }
        // ARGB32 textures take the channels alpha first.
        if (texture->m_RuntimeFormat == 5)
        {
            // Entries for source channels 0, 1, 2, 3 become 3, 0, 1, 2. The loop runs downwards so
            // that each entry is moved before it is overwritten, and the last one is saved first.
            const texgraph::ChannelEntry alpha = block.channels[3];
            for (int c = 3; c > 0; --c)
                block.channels[c] = block.channels[c - 1];
            block.channels[0] = alpha;
        }
        unsigned shuffled = 0;
        if (texgraph::ShuffleOutputs(handle, &shuffled, OutputFormatCode(texture->m_RuntimeFormat), 0, 2, &block) != texgraph::kOk)
            return false;
        texture->SetCurrentIdentifier(shuffled);
        for (SubstanceInput& input : inputs)
        {
            if (input.alteredTexturesUID.count(texture->GetPackageIdentifier()))
                texture->m_TextureFlags |= kProceduralTextureAltered;
            // The alpha now comes from another texture, so an input that alters that one alters
            // this one too: if an input lists only texture 12 and texture 10 takes its alpha from
            // 12, 10 is added to the list.
            if (alphaSource && input.alteredTexturesUID.count(alphaSource->GetPackageIdentifier()))
            {
                input.alteredTexturesUID.insert(texture->GetPackageIdentifier());
                texture->m_TextureFlags |= kProceduralTextureAltered;
            }
        }
    }
    return true;
}

// A failure in one material's own steps breaks that material and the others go on; a failure in a
// shared step breaks all that are still packed. Exits after the linker is set up clear the package
// marks and release the linker.
void PackSubstances(std::vector<ProceduralMaterial*>& materials)
{
    if (materials.empty())
        return;
    texgraph::LinkerContext* context = nullptr;
    texgraph::LinkerHandle* handle = nullptr;
    if (texgraph::CreateLinkerContext(&context, texgraph::kApiVersion, kTargetID) != texgraph::kOk ||
        texgraph::SetLinkerCallback(context, texgraph::kCallbackRenumber, &SubstanceLinkerRenumberCallback) != texgraph::kOk ||
        texgraph::CreateLinkerHandle(&handle, context) != texgraph::kOk)
    {
        if (context)
            texgraph::ReleaseLinkerContext(context);
        FailAll(materials, "Failed to initialize substance linker");
        return;
    }
    // The handle goes before the context it was created in. Link's result must be copied or saved
    // before this runs.
    auto releaseLinker = [&] {
        texgraph::ReleaseLinkerHandle(handle);
        texgraph::ReleaseLinkerContext(context);
        handle = nullptr;
        context = nullptr;
    };

    std::vector<ProceduralMaterial*> packed;
    for (ProceduralMaterial* material : materials)
    {
        if (material->IsBroken() || !material->m_Package)
            continue;
        SubstanceArchive& package = *material->m_Package;
        g_MaterialBeingPacked = material;
        for (ProceduralTexture* texture : material->m_Textures)
            if (texture)
                texture->SetCurrentIdentifier(texture->GetPackageIdentifier());
        // A zero in the first input stands for identifiers that are not filled in yet; once they
        // are, later packs skip the extra link.
        if (!material->m_Inputs.empty() && material->m_Inputs.front().internalIdentifier == 0 && !FillInputIdentifiers(*material))
        {
            Fail(material, "Failed to initialize substance linker");
            continue;
        }
        for (SubstanceInput& input : material->m_Inputs)
            input.linkedIdentifier = input.internalIdentifier;
        // One push serves different prototypes of a package, but a second material of the same
        // prototype needs another copy of the graph. For prototypes P, Q, P from one package, the
        // first pushes, the second reuses that push and the third pushes again.
        if (!package.m_Pushed || package.m_PrototypeNames.count(material->m_PrototypeName))
        {
            if (texgraph::PushAssemblyMemory(handle, package.GetPackageData(), package.GetPackageSize()) != texgraph::kOk)
            {
                Fail(material, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)");
                continue;
            }
            package.m_Pushed = true;
        }
        package.m_PrototypeNames.insert(material->m_PrototypeName);
        if (!ShuffleOutputs(handle, material->m_Textures, material->m_Inputs))
        {
            Fail(material, "Failed to pack substance (ShuffleOutputs)");
            continue;
        }
        // Uses linkedIdentifier, so it must follow the push and its renumbering. If fixing fails,
        // the remaining inputs are left unfixed and the material is still packed.
        if (material->m_Flags & kProceduralConstantSizeAndSeed)
            for (const SubstanceInput& input : material->m_Inputs)
                if (IsFixedInput(input.name))
                {
                    int32_t values[4];
                    for (int i = 0; i < 4; ++i)
                        values[i] = SaturatingTruncate(input.value.scalar[i]);
                    if (texgraph::FixInputValue(handle, input.linkedIdentifier, values) != texgraph::kOk)
                        break;
                }
        packed.push_back(material);
    }

    // The marks describe this linker handle only. Left set, they would make the next call skip the
    // push into its new, empty handle. All materials are covered, not just the packed ones,
    // because one that failed after its push has set them too.
    auto clearPackages = [&] {
        for (ProceduralMaterial* material : materials)
            if (material->m_Package)
            {
                material->m_Package->m_Pushed = false;
                material->m_Package->m_PrototypeNames.clear();
            }
    };
    if (!packed.empty() && texgraph::SelectOutputs(handle, texgraph::kSelectNone, 0) != texgraph::kOk)
    {
        FailAll(packed, "Failed to pack substances (substanceLinkerHandleSelectOutputs)");
        clearPackages();
        releaseLinker();
        return;
    }
    // Goes backwards, so erasing an entry shifts only entries already visited: after removing
    // index 2 of 4, index 1 is next and has not moved.
    for (size_t i = packed.size(); i-- > 0;)
    {
        ProceduralMaterial* material = packed[i];
        for (ProceduralTexture* texture : material->m_Textures)
            if (texture && texgraph::SelectOutputs(handle, texgraph::kSelectKeep, texture->m_SelectedIdentifier) != texgraph::kOk)
            {
                Fail(material, "Failed to pack substance (Substance_Linker_Select_Select)");
                packed.erase(packed.begin() + std::ptrdiff_t(i));
                break;
            }
    }
    if (packed.empty())
    {
        clearPackages();
        releaseLinker();
        return;
    }
    auto* record = new (std::nothrow) SubstanceLinkedData;
    if (!record)
    {
        FailAll(packed, "Could not allocate memory for Substance data (PackSubstances)");
        clearPackages();
        releaseLinker();
        return;
    }

    ProceduralMaterial* first = packed.front();
    // A cached block is stored under one prototype name, so it can hold only a single material's
    // link; several materials linked together get a fresh block.
    const bool cloneAlone = packed.size() == 1 && (first->m_Flags & kProceduralSharedCache);
    SubstanceArchive* cache = cloneAlone ? first->m_Package : nullptr;
    if (cache && cache->HasLinkedBinaryData(first->m_PrototypeName))
    {
        // The archive owns this memory; fromPackageCache keeps freeRecord from freeing it.
        record->data = const_cast<uint8_t*>(cache->GetLinkedBinaryData(first->m_PrototypeName));
        record->size = cache->GetLinkedBinarySize(first->m_PrototypeName);
        record->fromPackageCache = true;
    }
    else
    {
        const void* linked = nullptr;
        size_t linkedSize = 0;
        if (texgraph::Link(handle, &linked, &linkedSize) != texgraph::kOk)
        {
            FailAll(packed, "Failed to pack substances (substanceLinkerHandleLink)");
            delete record;
            clearPackages();
            releaseLinker();
            return;
        }
        if (cache)
        {
            if (cache->SaveLinkedBinaryData(first->m_PrototypeName, linked, linkedSize))
            {
                record->data = const_cast<uint8_t*>(cache->GetLinkedBinaryData(first->m_PrototypeName));
                record->size = linkedSize;
                record->fromPackageCache = true;
            }
            else
                WarningStringInstanceID(std::string("Failed to save SBSBIN data for material ") + first->GetName(), first->GetInstanceID());
        }
        if (!record->fromPackageCache)
        {
            // A copy is needed because the linker is released before the block is used. At least 1
            // byte is requested, so an empty link does not ask for a zero-sized block.
            record->data = AllocateMemory(linkedSize ? linkedSize : 1, 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
            if (!record->data)
            {
                FailAll(packed, "Could not allocate memory for Substance linked data");
                delete record;
                clearPackages();
                releaseLinker();
                return;
            }
            std::memcpy(record->data, linked, linkedSize);
            record->size = linkedSize;
        }
    }
    clearPackages();
    releaseLinker();

    auto freeRecord = [&] {
        if (record->handle)
            texgraph::ReleaseHandle(record->handle);
        if (!record->fromPackageCache)
            FreeMemory(record->data, kMemSubstance);
        delete record;
    };
    if (texgraph::CreateHandle(&record->handle, GetSubstanceSystem()->GetKitContext(), record->data, record->size, nullptr) != texgraph::kOk)
    {
        // Keeps freeRecord from releasing a handle that was not created.
        record->handle = nullptr;
        FailAll(packed, "Failed to pack substances (substanceHandleInit)");
        freeRecord();
        return;
    }
    for (ProceduralMaterial* material : packed)
    {
        bool failed = false;
        for (SubstanceInput& input : material->m_Inputs)
        {
            // Stands for not found. The search below asks for index 0, 1, 2 and so on until the
            // identifier matches or the kit refuses the index.
            input.internalIndex = 0xFFFFFFFFu;
            texgraph::InputDescription desc;
            for (unsigned index = 0; texgraph::GetInputDescription(record->handle, index, &desc) == texgraph::kOk; ++index)
                if (desc.identifier == input.linkedIdentifier)
                {
                    input.internalIndex = index;
                    break;
                }
            // A fixed input can be missing from the block; for any other input a missing index
            // fails the whole material.
            if (input.internalIndex == 0xFFFFFFFFu && !((material->m_Flags & kProceduralConstantSizeAndSeed) && IsFixedInput(input.name)))
                failed = true;
        }
        if (failed)
            Fail(material, "Failed to pack substances (SubstanceInputDesc)");
        else
        {
            // The old block is given up only now, when all needed inputs were found in the new
            // one.
            material->ReleaseLinkedData();
            material->m_LinkedData = record;
            ++record->referenceCount;
        }
    }
    // Each attached material holds one reference. With three packed and one failed here, the count
    // is 2 and the block lives on with them; at 0 nobody owns it and it is freed.
    if (record->referenceCount == 0)
        freeRecord();
}
