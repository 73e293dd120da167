#include "Runtime/Animator/Tests/AnimatorTestScene.h"
#include "Runtime/Animator/Tests/HumanFigure.h"
#include "Runtime/Jobs/JobScheduler.h"

#include <deque>

using namespace animator_test;

namespace
{
class Humanoid : public AnimatorSceneFixture
{
protected:
    void SetUp() override
    {
        AnimatorSceneFixture::SetUp();
        avatar = static_cast<Avatar*>(Object::CreateByClassID(Avatar::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        BuildFigureAvatar(*avatar, true);
        walk = MakeHumanWalkClip("Walk");
        walker = MakeFigureController(walk);
    }
    void TearDown() override
    {
        for (Figure& f : figures)
            if (Object* o = LookupInstanceID(f.rootID))
                DestroyGameObjectHierarchy(*static_cast<Quarn::GameObject*>(o));
        figures.clear();
        DestroySingleObject(walker);
        DestroySingleObject(walk);
        DestroySingleObject(avatar);
        AnimatorSceneFixture::TearDown();
    }
    struct Figure : FigureObjects
    {
        int rootID = 0;
    };
    Figure& AddFigure(const char* name, RuntimeAnimatorController* controller)
    {
        Figure f;
        static_cast<FigureObjects&>(f) = MakeFigureObjects(name, avatar, controller);
        f.rootID = f.root->GetInstanceID();
        figures.push_back(f);
        return figures.back();
    }
    // The left upper arm's local rotation for the value of "Left Arm Down-Up".
    kinesto::float4 ArmRotation(float value) const
    {
        const kinesto::AvatarConstant& c = *avatar->GetAvatarConstant();
        const int32_t node = c.m_Human->m_HumanBoneIndex[kinesto::kLeftUpperArm];
        const int8_t* muscles = kinesto::HumanBoneMuscles(kinesto::kLeftUpperArm);
        kinesto::float4 lanes(0, 0, 0, 0);
        for (int lane = 0; lane < 3; ++lane)
            if (muscles[lane] == 36)
                lanes[lane] = value;
        std::vector<kinesto::xform> x(c.m_AvatarSkeleton->m_Count);
        kinesto::SkeletonPose pose;
        pose.m_Count = uint32_t(x.size());
        pose.m_X.Set(x.data());
        kinesto::SkeletonSetDoF(*c.m_AvatarSkeleton, pose, lanes, node);
        return x[size_t(node)].q;
    }
    Avatar* avatar = nullptr;
    AnimationClip* walk = nullptr;
    AnimatorController* walker = nullptr;
    std::deque<Figure> figures;
};

void ExpectNear(kinesto::float4 a, kinesto::float4 b, float tolerance, const char* what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " lane " << i;
}

kinesto::float4 Rotation(const Transform& t)
{
    const Quaternionf q = t.GetLocalRotation();
    return kinesto::float4(q.x, q.y, q.z, q.w);
}
} // namespace

// The figure walks by root motion: its clip's root goes 1 along z a second, the feet stay under
// the body (no pivot correction), so the Animator's Transform moves dt a frame, also across the
// clip's wrap, where the end-to-start offset carries the root on. The arm takes its muscle.
TEST_F(Humanoid, TheFigureWalksByRootMotionAndSwingsItsArm)
{
    Figure& figure = AddFigure("Figure", walker);
    ASSERT_TRUE(figure.animator->IsReady());
    ASSERT_TRUE(figure.animator->IsHuman());
    Transform& root = *figure.root->QueryTransform();
    const float dt = 0.1f;
    float last = root.GetPosition().z;
    for (int frame = 1; frame <= 25; ++frame)
    {
        Frame(dt);
        const float z = root.GetPosition().z;
        EXPECT_NEAR(z - last, dt, 1e-4f) << "frame " << frame;
        last = z;
        EXPECT_NEAR(root.GetPosition().x, 0.0f, 1e-5f);
        EXPECT_NEAR(figure.animator->GetDeltaPosition().z, dt, 1e-4f);
        // The arm swings from -1 to 1 a second.
        const float t = std::fmod(float(frame) * dt, 1.0f);
        ExpectNear(Rotation(*figure.bones[11]), ArmRotation(-1.0f + 2.0f * t), 1e-4f, "the left upper arm");
    }
    // The hips above the root, the feet on their goals: under the hips, near the ground.
    const Vector3f hips = figure.bones[0]->GetPosition(), leftFoot = figure.bones[3]->GetPosition();
    EXPECT_NEAR(hips.z, root.GetPosition().z, 0.05f);
    EXPECT_NEAR(leftFoot.z, root.GetPosition().z, 0.05f);
    EXPECT_LT(leftFoot.y, hips.y - 0.5f);
}

// A mirrored state plays the arm's muscle on the right arm; the walk is alike.
TEST_F(Humanoid, AMirroredStatePlaysTheOtherSide)
{
    AnimatorController* mirrored = MakeFigureController(walk, true);
    Figure& figure = AddFigure("Figure", walker);
    Figure& copy = AddFigure("Copy", mirrored);
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.1f);
    EXPECT_NEAR(copy.root->QueryTransform()->GetPosition().z, figure.root->QueryTransform()->GetPosition().z, 1e-5f);
    const kinesto::float4 left = Rotation(*figure.bones[11]), right = Rotation(*copy.bones[14]);
    EXPECT_GT(std::fabs(left.x) + std::fabs(left.y) + std::fabs(left.z), 0.1f) << "the arm is turned";
    ExpectNear(Rotation(*copy.bones[11]), kinesto::float4(0, 0, 0, 1), 1e-4f, "the mirrored figure's left arm rests");
    // The right arm's turn mirrors the left's.
    EXPECT_NEAR(std::fabs(right.w), std::fabs(left.w), 1e-4f);
    DestroySingleObject(mirrored);
}

// Sampling a humanoid clip poses the figure at once; a clip without muscle data poses the
// default human pose and answers false.
TEST_F(Humanoid, SamplingPosesTheFigure)
{
    Figure& figure = AddFigure("Figure", walker);
    ASSERT_TRUE(figure.animator->Sample(*walk, 0.75f));
    ExpectNear(Rotation(*figure.bones[11]), ArmRotation(0.5f), 1e-4f, "the arm at 0.75 s");
    EXPECT_EQ(figure.root->QueryTransform()->GetPosition().z, 0.0f) << "sampling moves no root";
    AnimationClip* empty = static_cast<AnimationClip*>(Object::CreateByClassID(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    empty->SetAnimationType(2);
    EXPECT_FALSE(figure.animator->Sample(*empty, 0.0f));
    ExpectNear(Rotation(*figure.bones[11]), kinesto::float4(0, 0, 0, 1), 1e-4f, "the default pose's arm");
    DestroySingleObject(empty);
}

// The support pivot follows the slower foot: with the left foot planted (its goal going back as
// the root goes on) and the right one striding ahead, the pivot weight falls towards the left
// foot; the other way round towards the right; with both feet carried alike it is 0.5.
TEST_F(Humanoid, ThePivotFollowsThePlantedFoot)
{
    const struct
    {
        float leftTo, rightTo, weightBelow, weightAbove;
    } cases[] = {
        {-1.0f, 1.0f, 0.0f, 0.15f},
        {1.0f, -1.0f, 0.85f, 1.0f},
        {0.0f, 0.0f, 0.49f, 0.51f},
    };
    for (const auto& c : cases)
    {
        AnimationClip* clip = MakeHumanClip("Limp", {{"RootT.z", 0, 1}, {"RootT.y", 1, 1}, {"LeftFootT.z", 0, c.leftTo}, {"LeftFootT.y", -0.95f, -0.95f},
                                                     {"RightFootT.z", 0, c.rightTo}, {"RightFootT.y", -0.95f, -0.95f}});
        AnimatorController* controller = MakeFigureController(clip);
        Figure& figure = AddFigure("Limper", controller);
        for (int frame = 0; frame < 4; ++frame)
            Frame(0.1f);
        const float w = figure.animator->GetMainSet().avatarMemory->m_PivotWeight;
        EXPECT_GE(w, c.weightBelow) << c.leftTo << ", " << c.rightTo;
        EXPECT_LE(w, c.weightAbove) << c.leftTo << ", " << c.rightTo;
        DestroyGameObjectHierarchy(*figure.root);
        figures.pop_back();
        DestroySingleObject(controller);
        DestroySingleObject(clip);
    }
}

// Humanoid figures posed by the job workers (the pose, IK and write-back steps of each in its
// own job) come out bit for bit as on the main thread alone.
TEST_F(Humanoid, WorkerCountsGiveIdenticalPoses)
{
    std::vector<std::vector<float>> runs;
    GetAnimatorManager()->SetMinAnimatorsToFanOut(1);
    for (int workers : {0, 3})
    {
        CreateJobScheduler(workers, 0);
        for (int i = 0; i < 6; ++i)
            AddFigure(("Figure " + std::to_string(i)).c_str(), walker).root->QueryTransform()->SetPosition(Vector3f(float(i), 0, 0));
        std::vector<float> values;
        for (int frame = 0; frame < 12; ++frame)
        {
            Frame(0.05f + 0.001f * float(frame % 5));
            for (Figure& f : figures)
                for (Transform* bone : f.bones)
                {
                    const Vector3f p = bone->GetPosition();
                    const Quaternionf q = bone->GetLocalRotation();
                    values.insert(values.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
                }
        }
        runs.push_back(values);
        for (Figure& f : figures)
            DestroyGameObjectHierarchy(*f.root);
        figures.clear();
        DestroyJobScheduler();
    }
    GetAnimatorManager()->SetMinAnimatorsToFanOut(AnimatorManager::kDefaultMinAnimatorsToFanOut);
    EXPECT_EQ(runs[0], runs[1]);
}
