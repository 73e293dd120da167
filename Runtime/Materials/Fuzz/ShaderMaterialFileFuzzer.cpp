// Feeds outside bytes to the serialized-file reader with the shader and material classes
// registered: a file held in memory is opened (as a player file or as built-in resources),
// and every object its table lists is read on the loading-thread path and discarded. Read
// shaders are then parsed and read materials build their property sheets, as loading does.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Textures/Texture.h"

#include <cstdarg>
#include <cstring>
#include <vector>

namespace
{
int Quiet(LogType, const char*, va_list) { return 0; }
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartObjectModel([] {
        RegisterClassCallbacks_Object();
        RegisterClassCallbacks_EditorExtension();
        RegisterClassCallbacks_NamedObject();
        RegisterClassCallbacks_TextAsset();
        RegisterClassCallbacks_Texture();
        RegisterClassCallbacks_Shader();
        RegisterClassCallbacks_Material();
    });
    new PathNamePersistentManager();
    SetLogPrintCallback(&Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > SerializedFile::kMemoryBlockSize)
        return 0;
    std::vector<unsigned char> block(SerializedFile::kMemoryBlockSize, 0);
    if (size)
        std::memcpy(block.data(), data, size);
    unsigned char* blocks[] = {block.data()};

    SerializedFile plain;
    SerializedFile builtin;
    SerializedFile* opened = nullptr;
    if (plain.InitializeReadFromMemory("fuzz", blocks, size, 0, 0))
        opened = &plain;
    else if (builtin.InitializeReadFromMemory("fuzz", blocks, size, 0, TransferOption_BuiltinResources))
        opened = &builtin;
    if (!opened)
        return 0;
    PersistentManager& manager = GetPersistentManager();
    const int fileIndex = manager.RegisterPathName("fuzz", true);
    manager.PushActiveFile(fileIndex);
    int read = 0;
    for (const SerializedObjectEntry& entry : opened->GetObjects())
    {
        if (++read > 16)
            break;
        Object* object = nullptr;
        if (!opened->ReadObject(entry.pathID, 2 * read, true, true, object) || !object)
            continue;
        if (Shader* shader = DynamicCast<Shader>(object))
            shader->Parse(shader->GetScript().data(), shader->GetScript().size());
        else if (Material* material = DynamicCast<Material>(object))
            material->BuildProperties();
        DeleteObjectWithoutUnregister(object);
    }
    manager.PopActiveFile();
    return 0;
}
