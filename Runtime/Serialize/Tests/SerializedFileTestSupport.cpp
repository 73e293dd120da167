#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Utilities/FileUtilities.h"

#include <cstdlib>
#include <unistd.h>

namespace TestClasses
{
void CurveHolder::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    lastAwakeMode = mode;
    Journal().push_back("holder#" + std::string(GetName()));
}

template <typename TransferFunction>
void CurveHolder::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(curve, "m_Curve");
    transfer.Transfer(positions, "m_Positions");
    transfer.Transfer(rotations, "m_Rotations");
    transfer.Transfer(gradient, "m_Gradient");
    TransferResourceImageArray(transfer, samples, kResourceImageResident);
    transfer.Transfer(strong, "m_Strong", MetaFlag_StrongReference);
    transfer.Transfer(weak, "m_Weak");
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(CurveHolder)

namespace
{
[[maybe_unused]] const bool g_Registered =
    (RegisterClassCallbacks(CurveHolder::kClassID, [] { RegisterObjectClass<CurveHolder>(); }, nullptr, nullptr, nullptr), true);
}
} // namespace TestClasses

void PersistentFixture::SetUp()
{
    char pattern[] = "/tmp/quarn-serialize-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_Folder = pattern;
    new PathNamePersistentManager();
    TestClasses::Journal().clear();
}

void PersistentFixture::DestroyTracked()
{
    for (int id : m_Objects)
        if (Object* object = LookupInstanceID(id))
            DestroyObjectWithLock(object);
    m_Objects.clear();
}

void PersistentFixture::RestartManager()
{
    DestroyPersistentManager();
    new PathNamePersistentManager();
}

void PersistentFixture::TearDown()
{
    DestroyTracked();
    DestroyPersistentManager();
    DeleteFileOrDirectory(m_Folder);
}

void WriteBytes(const std::string& path, const ByteArray& bytes) { ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path)); }
