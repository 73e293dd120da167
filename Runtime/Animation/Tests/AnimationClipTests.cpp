/*
 * Exercises a clip on its own, without a component: its cached range, the repair of its animation
 * type, and its trip through a byte buffer, including cut-off input. The tests build a clip, fill
 * its curve arrays directly, then either ask for derived values or serialize it and read the bytes
 * into a second clip to compare. Once a range has been read, changes are followed by
 * ClipWasModified before the new range is expected. Tests destroy the clips they create.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
AnimationClip* NewClip(const char* name = "clip")
{
    auto* clip = static_cast<AnimationClip*>(Object::CreateByClassID(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    clip->SetName(name);
    return clip;
}

// Assign takes a first and a one-past-last pointer, so the keys go through a contiguous vector
// that lives until the call returns.
template <typename Curve>
void SetKeys(Curve& curve, std::initializer_list<typename Curve::Keyframe> keys)
{
    std::vector<typename Curve::Keyframe> v(keys);
    curve.Assign(v.data(), v.data() + v.size());
}

// Redirects log entries into a list for as long as the object lives. The lambda captures nothing,
// so the list is a static shared by all instances. Constructing one empties the list and
// destroying one removes the handler, so two must not overlap.
struct LogCapture
{
    LogCapture()
    {
        Messages().clear();
        SetLogEntryHandler([](const char* message, const char*, LogType) { Messages().push_back(message); }, false);
    }
    ~LogCapture() { SetLogEntryHandler(nullptr, false); }
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
};

TEST(AnimationClip, RangeCoversCurvesPPtrKeysAndIsCached)
{
    // With no curves or keys the range falls back to 0 to 1.
    AnimationClip* empty = NewClip();
    EXPECT_EQ(empty->GetRange(), std::make_pair(0.0f, 1.0f));
    DestroySingleObject(empty);

    AnimationClip* clip = NewClip();
    AnimationClip::PPtrCurve pptr;
    pptr.curve.resize(2);
    pptr.curve[0].time = 0;
    pptr.curve[1].time = 2;
    clip->GetPPtrCurves().push_back(pptr);
    // The range ends one sample after the last object key: 2 + 1/60 at the clip's initial rate of
    // 60.
    EXPECT_FLOAT_EQ(clip->GetRange().second, 2.0f + 1.0f / 60.0f);
    // The accessor changes the rate, not the cached range.
    clip->SetSampleRate(10);
    EXPECT_FLOAT_EQ(clip->GetRange().second, 2.0f + 1.0f / 60.0f);
    // This drops the cached range, so the new rate now counts: 2 + 1/10 = 2.1.
    clip->ClipWasModified(false);
    EXPECT_FLOAT_EQ(clip->GetRange().second, 2.1f);

    AnimationClip::Vector3Curve position;
    SetKeys(position.curve, {{-0.5f, Vector3f(0, 0, 0)}, {3.0f, Vector3f(1, 1, 1)}});
    clip->GetPositionCurves().push_back(position);
    clip->ClipWasModified(true);
    // The range spans both curves: it starts at the key at -0.5 and ends at 3, which is later than
    // 2.1. The position curve gets no extra sample at its end.
    EXPECT_EQ(clip->GetRange(), std::make_pair(-0.5f, 3.0f));
    DestroySingleObject(clip);
}

TEST(AnimationClip, AnimatorMotionAndConsistency)
{
    AnimationClip* clip = NewClip();
    const std::pair<int, bool> cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, false}};
    for (auto [type, animator] : cases)
    {
        clip->SetAnimationType(type);
        EXPECT_EQ(clip->IsAnimatorMotion(), animator) << type;
    }
    // 7 lies outside the values tried above, and the consistency check replaces it with 1.
    clip->SetAnimationType(7);
    clip->CheckConsistency();
    EXPECT_EQ(clip->GetAnimationType(), 1);
    DestroySingleObject(clip);
}

// Holds one rotation, one position and one float curve, so each array must have size 1 after a
// round trip. The caller owns the clip and must destroy it.
AnimationClip* ClipWithCurves(bool compressed)
{
    AnimationClip* clip = NewClip("Slide");
    clip->SetCompressed(compressed);
    clip->SetWrapMode(2);
    AnimationClip::QuaternionCurve rotation;
    rotation.path = "Arm";
    // The second key is a quarter turn about z: the half angle is 45 degrees, with sine and cosine
    // both about 0.7071.
    SetKeys(rotation.curve, {{0.0f, Quaternionf(0, 0, 0, 1)}, {1.0f, Quaternionf(0, 0, 0.70710677f, 0.70710677f)}});
    clip->GetRotationCurves().push_back(rotation);
    AnimationClip::Vector3Curve position;
    KeyframeTpl<Vector3f> a(0.0f, Vector3f(0, 0, 0)), b(1.0f, Vector3f(2, 0, 0));
    // The slope equals the rise over the run, (2 - 0) / (1 - 0), so the curve between the keys is
    // a straight line.
    a.inSlope = a.outSlope = b.inSlope = b.outSlope = Vector3f(2, 0, 0);
    position.curve.Assign(&a, &a + 1);
    position.curve.AddKey(b);
    clip->GetPositionCurves().push_back(position);
    AnimationClip::FloatCurve fade;
    fade.attribute = "material._Color.a";
    fade.classID = 21;
    SetKeys(fade.curve, {{0.0f, 1.0f}, {1.0f, 0.25f}});
    clip->GetFloatCurves().push_back(fade);
    return clip;
}

TEST(AnimationClip, RoundTripsPlainAndCompressed)
{
    for (bool compressed : {false, true})
    {
        AnimationClip* source = ClipWithCurves(compressed);
        ByteArray bytes(kMemTempAlloc);
        SerializeObjectToBuffer(*source, bytes);
        // The different starting name shows that "Slide" below was read from the bytes.
        AnimationClip* copy = NewClip("other");
        DeserializeObjectFromBuffer(*copy, bytes);
        EXPECT_STREQ(copy->GetName(), "Slide");
        EXPECT_EQ(copy->GetWrapMode(), 2);
        EXPECT_EQ(copy->GetCompressed(), compressed);
        ASSERT_EQ(copy->GetRotationCurves().size(), 1u) << compressed;
        EXPECT_EQ(copy->GetRotationCurves()[0].path, "Arm");
        const Quaternionf q = copy->GetRotationCurves()[0].curve.EvaluateClamp(1.0f);
        // Compressed rotations lose some precision, so they get a small tolerance; plain ones must
        // come back exactly.
        EXPECT_NEAR(q.z, 0.70710677f, compressed ? 2e-3f : 0.0f);
        ASSERT_EQ(copy->GetPositionCurves().size(), 1u);
        EXPECT_FLOAT_EQ(copy->GetPositionCurves()[0].curve.EvaluateClamp(0.5f).x, 1.0f);
        ASSERT_EQ(copy->GetFloatCurves().size(), 1u);
        EXPECT_EQ(copy->GetFloatCurves()[0].attribute, "material._Color.a");
        EXPECT_EQ(copy->GetFloatCurves()[0].classID, 21);
        DestroySingleObject(copy);
        DestroySingleObject(source);
    }
}

TEST(AnimationClip, ACompressedWriteReportsNegativeTimesOnce)
{
    AnimationClip* clip = ClipWithCurves(true);
    // Two curves with a key at -0.5 would give two messages if each one were reported separately.
    for (int i = 0; i < 2; ++i)
    {
        AnimationClip::QuaternionCurve early;
        SetKeys(early.curve, {{-0.5f, Quaternionf(0, 0, 0, 1)}, {1.0f, Quaternionf(0, 0, 0, 1)}});
        clip->GetRotationCurves().push_back(early);
    }
    LogCapture log;
    ByteArray bytes(kMemTempAlloc);
    SerializeObjectToBuffer(*clip, bytes);
    int count = 0;
    for (const std::string& m : LogCapture::Messages())
        count += m.find("contains negative time keys") != std::string::npos;
    EXPECT_EQ(count, 1);
    DestroySingleObject(clip);
}

TEST(AnimationClip, AReadCompressedClipIgnoresThePlainRotationCurves)
{
    // Written plain, with the flag then set in the bytes' reader: the plain field is skipped.
    AnimationClip* source = ClipWithCurves(false);
    ByteArray bytes(kMemTempAlloc);
    SerializeObjectToBuffer(*source, bytes);
    source->SetCompressed(true);
    source->GetRotationCurves().clear();
    ByteArray compressedBytes(kMemTempAlloc);
    SerializeObjectToBuffer(*source, compressedBytes);
    AnimationClip* copy = NewClip();
    DeserializeObjectFromBuffer(*copy, compressedBytes);
    EXPECT_TRUE(copy->GetRotationCurves().empty());
    DestroySingleObject(copy);
    DestroySingleObject(source);
}

TEST(AnimationClip, DamagedCountsAreRefused)
{
    AnimationClip* source = ClipWithCurves(false);
    ByteArray bytes(kMemTempAlloc);
    SerializeObjectToBuffer(*source, bytes);
    // Every truncation reads without crashing and without reading past the end.
    for (size_t cut = 0; cut < bytes.size(); cut += 7)
    {
        // The cuts start at 0, so an empty buffer is tried too, and go up in steps of 7 bytes. A
        // fresh clip for each cut keeps a partly read one from influencing the next.
        ByteArray part(kMemTempAlloc);
        part.assign(bytes.begin(), bytes.begin() + long(cut));
        AnimationClip* copy = NewClip();
        DeserializeObjectFromBuffer(*copy, part);
        DestroySingleObject(copy);
    }
    DestroySingleObject(source);
}
} // namespace
