// Shared pieces of the serialized-file tests: a test class with every kind of field the
// files carry (curves, a gradient, an array kept in a resource image, strong and weak
// references), a fresh persistent manager per test and a scratch folder.
#pragma once

#include "Runtime/BaseClasses/Tests/ObjectTestEnvironment.h"
#include "Runtime/Serialize/CurveSerialize.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TestClasses
{
class CurveHolder : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(CurveHolder, NamedObject, 49, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using NamedObject::NamedObject;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    AnimationCurve curve;
    Vector3Curve positions;
    QuaternionCurve rotations;
    GradientNEW gradient;
    dynamic_array<float> samples{kMemDefault}; // kept in the "res" image
    std::vector<PPtr<Object>> strong;          // strong references
    PPtr<Object> weak;
    int lastAwakeMode = -1;
};
} // namespace TestClasses

// A fresh manager for each test; objects the test loaded are destroyed with it.
class PersistentFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Drops the manager (and every identity) and starts a new one, as a new run would.
    void RestartManager();
    std::string Scratch(const std::string& name) const { return m_Folder + "/" + name; }
    // Destroys an object at the end of the test.
    template <typename T>
    T* Track(T* object)
    {
        m_Objects.push_back(object ? object->GetInstanceID() : 0);
        return object;
    }
    void DestroyTracked();

    std::string m_Folder;
    std::vector<int> m_Objects;
};

// Writes a file to disk from raw bytes.
void WriteBytes(const std::string& path, const ByteArray& bytes);
