/*
 * Checks the life of an avatar's constant: built in memory, written and read back, refused when
 * damaged, played by Animators and used to place skin bones. The builders lay out one fixed
 * four-node skeleton (root 0, A 1, B 2, C 3), and the tests name nodes by these indices
 * throughout. Most tests change a freshly built constant, send it through a write and a read, and
 * look at the copy. Meanwhile the fixture gathers logged errors in a list, so a test can demand
 * either silence or one particular message. The scene fixture underneath supplies the characters
 * and frames; it is set up first and torn down last.
 */
#include "Runtime/Animator/Tests/AnimatorTestScene.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/Tests/MemorySerializedFile.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstring>
#include <fstream>
#include <string>

using namespace animator_test;

namespace
{
// The log handler is a plain function without a context argument, so the running test's list is
// reached through this global. It is null outside a test, and messages are then ignored.
std::vector<std::string>* g_AvatarErrors = nullptr;
void CollectAvatarErrors(const char* message, const char*, LogType type)
{
    // Warnings and plain messages are dropped, so an empty list says nothing about them.
    if (g_AvatarErrors && (type == kLogTypeError || type == kLogTypeAssert))
        g_AvatarErrors->push_back(message);
}

// The scene's hierarchy as a skeleton: the root, then A, B and C under it.
kinesto::Skeleton* MakeSceneSkeleton(memory::Allocator& a, uint32_t axes)
{
    // The order of the paths fixes the node indices, and the index checks in the tests depend on
    // it.
    const char* paths[] = {"", "A", "B", "C"};
    auto* skeleton = a.Construct<kinesto::Skeleton>();
    auto* nodes = a.ConstructArray<kinesto::Node>(4);
    auto* ids = a.ConstructArray<uint32_t>(4);
    for (uint32_t i = 0; i < 4; ++i)
    {
        // A flat tree: node 0 is the one root, with parent -1, and the others hang from it. Each
        // parent therefore comes before its children, an order the damaged cases break on purpose.
        nodes[i].m_ParentId = i == 0 ? -1 : 0;
        // The root's ID is set to 0 directly; the others are the CRC32 of their path, so "B" can
        // be looked up by hash and gives node 2.
        ids[i] = *paths[i] ? ComputeCRC32(paths[i]) : 0;
    }
    skeleton->m_Count = skeleton->m_IDCount = 4;
    skeleton->m_Node.Set(nodes);
    skeleton->m_ID.Set(ids);
    if (axes)
    {
        // Entry 0 gets recognisable values and node 1 (A) points at it. With one entry, 0 is the
        // sole valid axes index.
        auto* array = a.ConstructArray<kinesto::Axes>(axes);
        array[0].m_Limit.m_Max = float4(1, 2, 3, 0);
        array[0].m_Type = 3;
        skeleton->m_AxesArray.Set(array);
        skeleton->m_AxesCount = axes;
        nodes[1].m_AxesId = 0;
    }
    return skeleton;
}

// The transforms stay as constructed; a test that needs a particular placement writes it into m_X
// afterwards.
kinesto::SkeletonPose* MakePose(memory::Allocator& a, uint32_t count)
{
    auto* pose = a.Construct<kinesto::SkeletonPose>();
    pose->m_X.Set(a.ConstructArray<xform>(count));
    pose->m_Count = count;
    return pose;
}

// An avatar over the scene's hierarchy; a human one maps its four nodes onto the same IDs,
// with the hips on A and the left hand's first finger bone on B.
void BuildSceneAvatar(Avatar& avatar, bool human)
{
    // Everything below is allocated from the avatar's own allocator, so the tests never free any
    // part of the constant themselves.
    memory::ChainedAllocator& a = avatar.GetAllocator();
    // The avatar skeleton has one axes entry, the human skeleton below has none, so both the
    // filled and the empty array go through the write.
    kinesto::Skeleton* skeleton = MakeSceneSkeleton(a, 1);
    kinesto::Human* h = nullptr;
    if (human)
    {
        h = a.Construct<kinesto::Human>(16);
        h->m_Skeleton.Set(MakeSceneSkeleton(a, 0));
        h->m_SkeletonPose.Set(MakePose(a, 4));
        // Indices here are human skeleton nodes: 1 is A for the hips, and 2 below is B for the
        // finger bone. Entries not set stay at -1, meaning no node.
        h->m_HumanBoneIndex[0] = 1;
        h->m_Scale = 2.0f;
        auto* hand = a.Construct<kinesto::Hand>();
        hand->m_HandBoneIndex[0] = 2;
        h->m_LeftHand.Set(hand);
        h->m_RightHand.Set(a.Construct<kinesto::Hand>());
        h->m_HasLeftHand = true;
        auto* colliders = a.ConstructArray<kinesto::Collider>(2);
        // Collider 0 keeps its constructed values, so a read can be checked for a default as well
        // as for a stored number.
        colliders[1].m_MaxLimitZ = 0.25f;
        h->m_ColliderArray.Set(colliders);
        h->m_ColliderCount = 2;
        h->m_ColliderIndex[0] = 1;
    }
    // The human may be null. The two index maps between the human and avatar skeletons are not
    // filled here: CreateAvatarConstant makes them by itself, four entries each for this
    // hierarchy. The -1 stands for no root-motion bone.
    kinesto::AvatarConstant* constant = CreateAvatarConstant(skeleton, MakePose(a, 4), MakePose(a, 4), h, nullptr, -1, xform(), a);
    // The second argument is the size stored beside the constant, 16384 here; it is a recorded
    // number, not a measurement of what was built.
    avatar.SetAvatarConstant(constant, 1 << 14);
    avatar.GetNames()[ComputeCRC32("A")] = "A";
}

// Adds error collection and avatar ownership to the scene fixture.
class Avatars : public AnimatorSceneFixture
{
protected:
    void SetUp() override
    {
        AnimatorSceneFixture::SetUp();
        g_AvatarErrors = &errors;
        SetLogEntryHandler(&CollectAvatarErrors, false);
    }
    void TearDown() override
    {
        // The handler goes before the pointer it uses is cleared. Characters are then dropped
        // before the avatars they may play, and the base fixture is torn down last.
        SetLogEntryHandler(nullptr, false);
        g_AvatarErrors = nullptr;
        characters.clear();
        // Some tests destroy their avatar themselves.
        for (int id : owned)
            if (Object* o = LookupInstanceID(id))
                DestroySingleObject(o);
        AnimatorSceneFixture::TearDown();
    }
    Avatar* NewAvatar(const char* name)
    {
        auto* avatar = static_cast<Avatar*>(Object::CreateByClassID(Avatar::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        avatar->SetName(name);
        // The instance ID is kept rather than the pointer: after a test destroys its avatar the
        // lookup gives null, where a stored pointer would dangle.
        owned.push_back(avatar->GetInstanceID());
        return avatar;
    }
    // Writes the source to a buffer and reads it into a second avatar, then wakes that one as if
    // loaded from disk. The copy takes the source's name first, so an error about it can be
    // recognised by that name. TearDown destroys both.
    Avatar* ReadBack(Avatar& source)
    {
        ByteArray bytes(kMemTempAlloc);
        SerializeObjectToBuffer(source, bytes, 0);
        Avatar* copy = NewAvatar(source.GetName());
        DeserializeObjectFromBuffer(*copy, bytes, 0);
        copy->AwakeAfterLoad(kDidLoadFromDisk);
        return copy;
    }
    std::vector<std::string> errors;
    std::vector<int> owned;
};
} // namespace

TEST_F(Avatars, AReadAvatarKeepsItsSkeletonsHumanAndNames)
{
    Avatar* source = NewAvatar("Figure");
    BuildSceneAvatar(*source, true);
    Avatar* read = ReadBack(*source);
    const kinesto::AvatarConstant* c = read->GetAvatarConstant();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(read->IsHuman());
    EXPECT_FALSE(read->HasRootMotionBone());
    const kinesto::Skeleton& skeleton = *c->m_AvatarSkeleton;
    ASSERT_EQ(skeleton.m_Count, 4u);
    EXPECT_EQ(skeleton.m_ID[2], ComputeCRC32("B"));
    EXPECT_EQ(skeleton.m_Node[3].m_ParentId, 0);
    ASSERT_EQ(skeleton.m_AxesCount, 1u);
    EXPECT_EQ(skeleton.m_AxesArray[0].m_Limit.m_Max, float4(1, 2, 3, 0));
    EXPECT_EQ(skeleton.m_AxesArray[0].m_Type, 3u);
    EXPECT_EQ(c->m_AvatarSkeletonPose->m_Count, 4u);
    const kinesto::Human& human = *c->m_Human;
    EXPECT_EQ(human.m_HumanBoneIndex[0], 1);
    // Bone 1 was never mapped, and -1 must survive the write just as a real index does.
    EXPECT_EQ(human.m_HumanBoneIndex[1], -1);
    EXPECT_EQ(human.m_Scale, 2.0f);
    EXPECT_EQ(human.m_LeftHand->m_HandBoneIndex[0], 2);
    EXPECT_EQ(human.m_RightHand->m_HandBoneIndex[0], -1);
    EXPECT_TRUE(human.m_HasLeftHand);
    EXPECT_FALSE(human.m_HasRightHand);
    ASSERT_EQ(human.m_ColliderCount, 2u);
    EXPECT_EQ(human.m_ColliderArray[1].m_MaxLimitZ, 0.25f);
    EXPECT_EQ(human.m_ColliderArray[0].m_Type, 1u);
    ASSERT_EQ(c->m_HumanSkeletonIndexCount, 4u);
    // Both skeletons carry the same IDs in the same order, so the map is the identity: human node
    // 3 is avatar node 3.
    EXPECT_EQ(c->m_HumanSkeletonIndexArray[3], 3);
    ASSERT_EQ(c->m_HumanSkeletonReverseIndexCount, 4u);
    EXPECT_EQ(read->GetNames().at(ComputeCRC32("A")), "A");
    EXPECT_EQ(read->GetAvatarSize(), 1u << 14);
}

// An avatar never read writes a default constant: its human (made by the write) is the default
// one, whose empty skeleton makes nobody human.
TEST_F(Avatars, ANeverReadAvatarWritesTheDefaultConstant)
{
    Avatar* empty = NewAvatar("Empty");
    EXPECT_EQ(empty->GetAvatarConstant(), nullptr);
    Avatar* read = ReadBack(*empty);
    const kinesto::AvatarConstant* c = read->GetAvatarConstant();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(read->IsHuman());
    EXPECT_FALSE(read->HasRootMotionBone());
    EXPECT_EQ(c->m_RootMotionBoneIndex, -1);
    // The default root-motion transform has unit scale, not zero.
    EXPECT_EQ(c->m_RootMotionBoneX.s, float4(1, 1, 1, 1));
    ASSERT_NE(c->m_Human.Get(), nullptr);
    const kinesto::Human& human = *c->m_Human;
    EXPECT_EQ(human.m_Skeleton->m_Count, 0u);
    EXPECT_EQ(human.m_Scale, 1.0f);
    EXPECT_EQ(human.m_ArmTwist, 0.5f);
    EXPECT_EQ(human.m_LegStretch, 0.05f);
    // The default masses are fractions of the whole body, so they add up to 1. The chest's share
    // is 24 / 82.5, about 0.291. The sum gets a wider tolerance because rounding builds up over
    // the bones.
    float mass = 0;
    for (int b = 0; b < kinesto::kHumanBoneCount; ++b)
    {
        mass += human.m_HumanBoneMass[size_t(b)];
        EXPECT_EQ(human.m_HumanBoneIndex[size_t(b)], -1);
        EXPECT_EQ(human.m_ColliderIndex[size_t(b)], -1);
    }
    EXPECT_NEAR(mass, 1.0f, 1e-5f);
    EXPECT_NEAR(human.m_HumanBoneMass[8], 24 / 82.5f, 1e-7f) << "the chest";
    EXPECT_EQ(human.m_LeftHand->m_HandBoneIndex[14], -1);
}

// A damaged constant is refused after reading, with an error naming the avatar; its Animators
// play through the default avatar.
TEST_F(Avatars, DamagedConstantsAreRefused)
{
    using kinesto::AvatarConstant;
    // Each case breaks one value of an otherwise valid constant. Most use the first index out of
    // range: four nodes allow 0 to 3, so 4 is refused; one axes entry allows 0, so 1 is refused;
    // two colliders allow 0 and 1, so 2 is refused. The others break the parent order, the single
    // root, or a count that must match the node count.
    const struct
    {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*damage)(AvatarConstant&);
    } cases[] = {
        {"parent after its child", [](AvatarConstant& c) { c.m_AvatarSkeleton->m_Node[1].m_ParentId = 2; }},
        {"a second root", [](AvatarConstant& c) { c.m_AvatarSkeleton->m_Node[2].m_ParentId = -1; }},
        {"axes outside the array", [](AvatarConstant& c) { c.m_AvatarSkeleton->m_Node[1].m_AxesId = 1; }},
        {"fewer IDs than nodes", [](AvatarConstant& c) { c.m_Human->m_Skeleton->m_IDCount = 3; }},
        {"a human bone outside the human skeleton", [](AvatarConstant& c) { c.m_Human->m_HumanBoneIndex[5] = 4; }},
        {"a hand bone outside the human skeleton", [](AvatarConstant& c) { c.m_Human->m_RightHand->m_HandBoneIndex[3] = 9; }},
        {"a collider outside the array", [](AvatarConstant& c) { c.m_Human->m_ColliderIndex[2] = 2; }},
        {"an index map outside the avatar skeleton", [](AvatarConstant& c) { c.m_HumanSkeletonIndexArray[1] = 4; }},
        {"a reverse map outside the human skeleton", [](AvatarConstant& c) { c.m_HumanSkeletonReverseIndexArray[0] = -2; }},
        {"a root-motion bone outside the skeleton", [](AvatarConstant& c) { c.m_RootMotionBoneIndex = 4; }},
        {"a pose shorter than its skeleton", [](AvatarConstant& c) { c.m_DefaultPose->m_Count = 3; }},
        {"a human pose shorter than its skeleton", [](AvatarConstant& c) { c.m_Human->m_SkeletonPose->m_Count = 2; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared for each case, since exactly one error is expected from each.
        errors.clear();
        Avatar* damaged = NewAvatar("Broken");
        BuildSceneAvatar(*damaged, true);
        // The damage is done before the write, so the bad value travels through the buffer and it
        // is the reading side that has to notice it.
        c.damage(*const_cast<AvatarConstant*>(damaged->GetAvatarConstant()));
        Avatar* read = ReadBack(*damaged);
        // A refused constant is dropped whole, which is why the avatar no longer counts as human
        // either.
        EXPECT_EQ(read->GetAvatarConstant(), nullptr);
        EXPECT_FALSE(read->IsHuman());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("'Broken'"), std::string::npos) << errors[0];
        Character& who = Add("Who");
        who.animator->SetAvatar(read);
        EXPECT_TRUE(who.animator->IsReady()) << "the default avatar plays";
        // With no constant to borrow from the avatar, the Animator holds a default one of its own.
        EXPECT_TRUE(who.animator->GetMainSet().ownsAvatarConstant);
        // The character plays this round's avatar and its name is used again in the next round, so
        // it goes now; the reference above is invalid from here on.
        characters.clear();
    }
}

// The stored size is a hint for reserving memory and must not decide how much is taken. One value
// claims almost 2 GiB, the other, 16 bytes, is far too small for the constant. Both reads must
// succeed with less than 1 MiB (1 << 20) of capacity.
TEST_F(Avatars, TheStoredSizeReservesNoMoreThanTheBytesLeft)
{
    Avatar* source = NewAvatar("Figure");
    BuildSceneAvatar(*source, false);
    for (uint32_t size : {0x7FFFFFF0u, 16u})
    {
        SCOPED_TRACE(size);
        // Sets the same constant again, so that just the recorded size changes.
        source->SetAvatarConstant(const_cast<kinesto::AvatarConstant*>(source->GetAvatarConstant()), size);
        Avatar* read = ReadBack(*source);
        EXPECT_NE(read->GetAvatarConstant(), nullptr);
        EXPECT_LT(read->GetAllocator().GetTotalCapacity(), size_t(1) << 20);
    }
}

// The consistency check builds the human's index map again only when its count is not the human
// skeleton's node count.
TEST_F(Avatars, TheConsistencyCheckRebuildsAnIndexMapOfTheWrongSize)
{
    Avatar* avatar = NewAvatar("Figure");
    BuildSceneAvatar(*avatar, true);
    auto& c = *const_cast<kinesto::AvatarConstant*>(avatar->GetAvatarConstant());
    // The right entry would be 2, so a rebuild would show itself by changing the 0.
    c.m_HumanSkeletonIndexArray[2] = 0; // stale, but of the right size
    avatar->CheckConsistency();
    EXPECT_EQ(c.m_HumanSkeletonIndexArray[2], 0) << "a map of the right size stays as it is";
    c.m_HumanSkeletonIndexCount = 2;
    avatar->CheckConsistency();
    ASSERT_EQ(c.m_HumanSkeletonIndexCount, 4u);
    // The rebuild works from the skeletons, not from the old entries: entry 2, stale until now, is
    // 2 again.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(c.m_HumanSkeletonIndexArray[uint32_t(i)], i);
}

// Animators play through their avatar's constant, let go of it when the avatar is read again or
// destroyed, and then build again from the start (through the default avatar once it is gone).
TEST_F(Avatars, AnimatorsFollowTheirAvatar)
{
    Avatar* avatar = NewAvatar("Figure");
    BuildSceneAvatar(*avatar, false);
    Character& plain = Add("Plain");
    Character& who = Add("Who");
    who.animator->SetAvatar(avatar);
    // Twelve frames of 0.1 s carry the controller out of Idle, where A.x is 0, into Run. Without
    // that the comparison with the plain character would hold trivially, as 0 == 0.
    for (int frame = 0; frame < 12; ++frame)
        Frame(0.1f);
    // The same pointer: the Animator uses the avatar's constant in place, so it has to let go
    // before that memory changes or disappears.
    EXPECT_EQ(who.animator->GetMainSet().avatarConstant, avatar->GetAvatarConstant());
    EXPECT_EQ(who.AX(), plain.AX()) << "a generic avatar plays the hierarchy as no avatar does";
    EXPECT_NE(who.AX(), 0.0f);
    // Just the one character registered with the avatar; the plain one has none.
    EXPECT_EQ(avatar->GetDependents().Size(), 1u);

    // Waking the avatar again stands for a reload. Its dependents drop their records at once, and
    // the next frame builds them from the avatar's constant.
    avatar->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(who.animator->GetMainSet().avatarMemory, nullptr) << "released when the avatar was read again";
    Frame(0.1f);
    EXPECT_EQ(who.animator->GetMainSet().avatarConstant, avatar->GetAvatarConstant());

    DestroySingleObject(avatar);
    EXPECT_EQ(who.animator->GetMainSet().avatarMemory, nullptr) << "released before the avatar went";
    Frame(0.1f);
    EXPECT_TRUE(who.animator->GetMainSet().ownsAvatarConstant) << "the default avatar plays";
    EXPECT_NE(who.animator->GetMainSet().controllerMemory, nullptr) << "from the controller's start";
}

// A human avatar in a file read by the serialized-file reader; with QUARN_WRITE_FUZZ_CORPUS set
// to a folder the file seeds the serialized-file fuzz target's corpus there ("avatar").
TEST_F(Avatars, AnAvatarInAFileReadsBack)
{
    // A manager that already exists is left alone; one made here is also destroyed here.
    const bool ownManager = GetPersistentManagerPtr() == nullptr;
    if (ownManager)
        new PathNamePersistentManager();
    Avatar* source = NewAvatar("Figure");
    BuildSceneAvatar(*source, true);
    SerializedFileWriter writer("avatar");
    writer.AddObject(*source, 1);
    ByteArray bytes = writer.Build();
    MemorySerializedFile memory;
    ASSERT_TRUE(memory.Open("avatar", bytes));
    SerializedFile& file = memory.file;
    Object* object = nullptr;
    // The 1 is the identifier the object was given in the writer above.
    ASSERT_TRUE(file.ReadObject(1, -2, true, true, object));
    ASSERT_NE(object, nullptr);
    auto* read = static_cast<Avatar*>(object);
    EXPECT_TRUE(read->IsHuman());
    EXPECT_EQ(read->GetAvatarConstant()->m_Human->m_LeftHand->m_HandBoneIndex[0], 2);
    EXPECT_TRUE(errors.empty());
    if (const char* out = std::getenv("QUARN_WRITE_FUZZ_CORPUS"))
    {
        // Binary mode keeps the bytes exact; a text stream could translate line ends on some
        // platforms.
        std::ofstream corpus(std::string(out) + "/avatar", std::ios::binary);
        corpus.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The file reader made this object, so it is not in the fixture's owned list and TearDown
    // would not find it. It goes before the manager does.
    DeleteObjectWithoutUnregister(object);
    if (ownManager)
        DestroyPersistentManager();
}

namespace
{
Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(x, y, z), Quaternionf::identity(), Vector3f(1, 1, 1));
    return m;
}
} // namespace

// Skinned meshes under an Animator without bone Transforms bind their bones to avatar nodes and
// take their matrices from its skeleton: the default pose at the Animator until an evaluated
// pose is ready.
TEST_F(Avatars, SkinBonesBindToTheAvatarSkeleton)
{
    IAnimation* skins = GetIAnimation();
    ASSERT_NE(skins, nullptr);
    Avatar* avatar = NewAvatar("Figure");
    BuildSceneAvatar(*avatar, false);
    // The default pose is edited before the Animator takes the avatar, so the records it builds
    // see the change.
    auto* c = const_cast<kinesto::AvatarConstant*>(avatar->GetAvatarConstant());
    c->m_DefaultPose->m_X[2].t = float4(0, 2, 0, 0); // B stands 2 up
    Character& who = Add("Who");
    who.animator->SetAvatar(avatar);
    const int32_t hashes[] = {int32_t(ComputeCRC32("B")), int32_t(ComputeCRC32("C"))};
    // The -7 is a marker no binding produces, so the checks can tell an entry that was written
    // from one left alone.
    int16_t indices[2] = {-7, -7};
    // Bones with Transforms of their own are no error: the call declines with false and logs
    // nothing.
    EXPECT_FALSE(skins->BindSkinBonesToAvatar(*who.animator, hashes, 2, indices)) << "bones have Transforms";
    EXPECT_TRUE(errors.empty());

    who.animator->SetHasTransformHierarchy(false);
    EXPECT_TRUE(skins->BindSkinBonesToAvatar(*who.animator, hashes, 0, indices)) << "no bones";
    ASSERT_TRUE(skins->BindSkinBonesToAvatar(*who.animator, hashes, 2, indices));
    EXPECT_EQ(indices[0], 2);
    EXPECT_EQ(indices[1], 3);
    // No node has the ID 12345. The first bone gets -1, the search stops and the call fails, so C
    // is never looked up although it exists.
    const int32_t missing[] = {12345, int32_t(ComputeCRC32("C"))};
    int16_t partial[2] = {-7, -7};
    EXPECT_FALSE(skins->BindSkinBonesToAvatar(*who.animator, missing, 2, partial));
    EXPECT_EQ(partial[0], -1);
    EXPECT_EQ(partial[1], -7) << "nothing after the first missing bone";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("do not match the skeleton of the Avatar(Figure)"), std::string::npos) << errors[0];

    // Before the first evaluation: the default pose at the Animator's place.
    who.root->QueryTransform()->SetPosition(Vector3f(5, 0, 0));
    const uint16_t bones[] = {2, 3};
    Matrix4x4f matrices[2];
    EXPECT_EQ(skins->GetAvatarSkeletonPose(*who.animator), nullptr);
    // Without an evaluated pose the matrices are the default pose moved by the Animator's
    // position: B is (5, 0, 0) + (0, 2, 0) = (5, 2, 0), while C has no offset and stays at (5, 0,
    // 0).
    ASSERT_TRUE(skins->CalculateSkinBoneMatrices(*who.animator, bones, matrices, 2));
    EXPECT_EQ(matrices[0].GetPosition(), Vector3f(5, 2, 0));
    EXPECT_EQ(matrices[1].GetPosition(), Vector3f(5, 0, 0));

    // An evaluated pose once ready.
    const Animator::DataSet& set = who.animator->GetMainSet();
    ASSERT_NE(set.avatarOutput->m_SkeletonPoseOutput, nullptr) << "an optimised hierarchy gets the output pose";
    // The pose is written and flagged ready by hand instead of running a frame, which gives the
    // checks exact numbers. The flag is what switches the source from the default pose to this
    // one.
    set.avatarOutput->m_SkeletonPoseOutput->m_X[3].t = float4(1, 2, 3, 0);
    set.avatarMemory->m_SkeletonPoseOutputReady = true;
    EXPECT_EQ(skins->GetAvatarSkeletonPose(*who.animator), set.avatarOutput->m_SkeletonPoseOutput);
    ASSERT_TRUE(skins->CalculateSkinBoneMatrices(*who.animator, bones, matrices, 2));
    // Not (6, 2, 3): the evaluated pose is used as it stands, without adding the Animator's
    // position again.
    EXPECT_EQ(matrices[1].GetPosition(), Vector3f(1, 2, 3));

    // A skinning job: root × pose × bind pose.
    const Matrix4x4f root = Translation(10, 0, 0), bind[2] = {Translation(0, -1, 0), Translation(0, 0, -3)};
    Matrix4x4f out[2];
    // The job holds pointers to the arrays above, so they must outlive the call. Here the prepare
    // function is called directly and is finished when it returns.
    SkinPoseJob job;
    job.skeletonPose = set.avatarOutput->m_SkeletonPoseOutput;
    job.boneIndices = bones;
    job.rootMatrix = &root;
    job.boneCount = 2;
    job.bindPoses = bind;
    job.outMatrices = out;
    EXPECT_EQ(skins->GetSkinPosePrepareFunction()(job), 0);
    // Translations simply add up along root, pose and bind pose. C: (10, 0, 0) + (1, 2, 3) + (0,
    // 0, -3) = (11, 2, 0). B's entry in the output pose was never moved, so it gives (10, 0, 0) +
    // (0, -1, 0) = (10, -1, 0).
    EXPECT_EQ(out[1].GetPosition(), Vector3f(11, 2, 0));
    EXPECT_EQ(out[0].GetPosition(), Vector3f(10, -1, 0));
}

// The avatar root is the Transform under the Animator's that holds the most skeleton nodes: by
// path with a hierarchy, by the names of its children without.
TEST_F(Avatars, TheAvatarRootIsTheBestMatchingTransform)
{
    GameObject* top = CreateGameObjectWithComponents("Top", {"Transform"});
    auto child = [](GameObject* parent, const char* name) {
        GameObject* go = CreateGameObjectWithComponents(name, {"Transform"});
        go->QueryTransform()->SetParent(parent->QueryTransform());
        return go;
    };
    child(top, "A"); // a decoy with one match
    GameObject* rig = child(top, "Rig");
    child(rig, "C"); // out of the skeleton's order: the search wraps around
    child(rig, "B");
    child(rig, "A");
    memory::ChainedAllocator arena(1 << 12);
    kinesto::Skeleton* skeleton = MakeSceneSkeleton(arena, 0);
    Transform& start = *top->QueryTransform();
    // Paths are hashed relative to the Transform the count starts from. From Rig the children are
    // "A", "B" and "C", three matches. From Top they would be "Rig/A" and so on, which match
    // nothing, leaving the decoy A as Top's one match.
    EXPECT_EQ(CountSkeletonMatches(*rig->QueryTransform(), *skeleton, 0, kInitialPathHashState), 3);
    EXPECT_EQ(FindAvatarRoot(*skeleton, nullptr, 0, start, true), rig->QueryTransform());
    // One name hash per skeleton node, in node order, with 0 for the root.
    const uint32_t names[] = {0, ComputeCRC32("A"), ComputeCRC32("B"), ComputeCRC32("C")};
    EXPECT_EQ(FindAvatarRoot(*skeleton, names, 4, start, false), rig->QueryTransform());
    // A count of 1 hides all names but the root's, and with no match at all the result is null
    // rather than the start Transform.
    EXPECT_EQ(FindAvatarRoot(*skeleton, names, 1, start, false), nullptr) << "only the root's name: nothing matches";
    DestroyGameObjectHierarchy(*top);
}
