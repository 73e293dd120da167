// A small package and the objects over it: graph "Tile" with a colour input, a seed input and
// two 4 x 4 outputs (a fill of the colour, of output type 0, and a checker of type 5), and a
// material with both textures.
#pragma once

#include "Platform/TexGraph/TexGraphPackage.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Substance/ProceduralMaterial.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceArchive.h"
#include "Runtime/Substance/SubstanceSystem.h"

namespace proceduraltest
{
// Builds in memory what the procedural tests work on: a package written into an archive, and
// textures and a material wired to it by instance ID. The four identifiers tie these together,
// since the package declares them and the material's inputs and the textures' UIDs name them
// again. A test creates its system before its objects, so that scope exit destroys the objects
// while that system still exists.
constexpr uint32_t kColourInput = 1, kSeedInput = 2, kFillOutput = 10, kCheckerOutput = 11;

inline texgraph::Package TilePackage(uint32_t sideLog2 = 2)
{
    texgraph::Package package;
    texgraph::PackageGraph graph;
    graph.name = "Tile";
    graph.inputs.push_back({kColourInput, 3, "colour", {1, 0, 0, 1}});
    graph.inputs.push_back({kSeedInput, 4, "$randomseed", {0, 0, 0, 0}});
    texgraph::PackageOutput fill;
    fill.identifier = kFillOutput;
    // Sizes are base-two logarithms: the default 2 gives 1 << 2 = 4 pixels a side.
    fill.widthLog2 = fill.heightLog2 = sideLog2;
    fill.colourA = kColourInput;
    texgraph::PackageOutput checker = fill;
    checker.identifier = kCheckerOutput;
    checker.type = 5;
    checker.pattern = texgraph::kPatternChecker;
    // The copy took kColourInput from the fill, and keeping it would tint the checker. With 0 for
    // both, cell A comes out black and cell B white, which the pixel tests count on.
    checker.colourA = 0;
    checker.colourB = 0;
    graph.outputs = {fill, checker};
    package.graphs.push_back(graph);
    return package;
}

template <typename T>
T* New(const char* name)
{
    // The cast is unchecked; it holds because the object is made from T's own class ID.
    T* object = static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    object->SetName(name);
    return object;
}

inline SubstanceInput Input(const char* name, uint32_t identifier, int internalType, uint32_t index)
{
    SubstanceInput input;
    input.name = name;
    input.internalType = internalType;
    input.internalIdentifier = identifier;
    input.internalIndex = index;
    return input;
}

// Writes `from` and reads the bytes into `to` (references as instance IDs).
inline void WriteThenRead(Object& from, Object& to)
{
    ByteArray bytes(kMemTempAlloc);
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer write;
    write.Initialize(0, -2, 0).InitWrite(writer);
    from.WriteTransfer(write);
    // Has to come before the reader is set up: the writer is cached, and `bytes` has its final
    // content and size only once writing is complete.
    write.GetCachedWriter().CompleteWriting();
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer read;
    read.GetCachedReader().Attach(&reader, 0, bytes.size());
    to.ReadTransfer(read);
    read.GetCachedReader().Finish();
}

// The archive, its two textures and a material, destroyed material first.
struct TileObjects
{
    SubstanceArchive* archive = nullptr;
    ProceduralTexture* textures[2] = {};
    ProceduralMaterial* material = nullptr;

    explicit TileObjects(int format = 1, uint32_t sideLog2 = 2, SubstanceArchive* shared = nullptr)
    {
        // A shared archive stays with the TileObjects that made it, so that one must be declared
        // first and thereby destroyed last.
        owned = !shared;
        archive = shared ? shared : New<SubstanceArchive>("Tiles");
        if (!shared)
            archive->SetPackageData(texgraph::WritePackage(TilePackage(sideLog2)));
        material = New<ProceduralMaterial>("Tile");
        const uint32_t outputs[2] = {kFillOutput, kCheckerOutput};
        for (int i = 0; i < 2; ++i)
        {
            textures[i] = New<ProceduralTexture>(i ? "Tile_checker" : "Tile_fill");
            // The identifier goes into both halves of the UID: 10 becomes 0x0000000A0000000A.
            textures[i]->m_SubstanceTextureUID = (uint64_t(outputs[i]) << 32) | outputs[i];
            textures[i]->m_Type = i ? 5 : 0;
            textures[i]->m_Format = format;
            textures[i]->AwakeAfterLoad(kDidLoadFromDisk);
            textures[i]->m_SubstanceMaterial = PPtr<ProceduralMaterial>::FromInstanceID(material->GetInstanceID());
            material->m_TextureRefs.push_back(PPtr<ProceduralTexture>::FromInstanceID(textures[i]->GetInstanceID()));
        }
        material->m_SubstancePackage = PPtr<SubstanceArchive>::FromInstanceID(archive->GetInstanceID());
        material->m_PrototypeName = "Tile";
        material->m_Inputs = {Input("colour", kColourInput, 3, 0), Input("$randomseed", kSeedInput, 4, 1)};
        material->m_Inputs[0].value.scalar[0] = material->m_Inputs[0].value.scalar[3] = 1.0f; // red
        // Comes last because it resolves the references set above. It neither links nor queues the
        // material; tests do that themselves.
        material->LoadAndResolve(false);
    }
    ~TileObjects()
    {
        DestroySingleObject(material);
        // Destroys what the array holds now, so a test that destroys a texture early must put
        // another in its slot.
        for (ProceduralTexture* t : textures)
            DestroySingleObject(t);
        if (owned)
            DestroySingleObject(archive);
    }
    bool owned = true;
};

// A fresh system per test; with `worker` false its thread is stopped and tests run the
// worker's step themselves.
struct FreshSystem
{
    explicit FreshSystem(bool worker)
    {
        // There is no matching destructor: the instance stays after the test until the next
        // FreshSystem replaces it.
        DestroySubstanceSystem();
        CreateSubstanceSystem();
        if (!worker)
            GetSubstanceSystem()->StopWorkerForTests();
    }
    SubstanceSystem& operator*() const { return *GetSubstanceSystem(); }
    SubstanceSystem* operator->() const { return GetSubstanceSystem(); }
};
} // namespace proceduraltest
