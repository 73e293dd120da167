namespace QuarnEngine
{
    // Value types of the script API that the scripting host looks up by name.
    public struct Particle {}
    public struct CharacterInfo {}
    public struct Keyframe {}
    public struct CacheIndex {}
    public struct GradientColorKey {}
    public struct GradientAlphaKey {}
    public struct AnimatorStateInfo {}
    public struct AnimatorTransitionInfo {}
    public struct AnimationInfo {}
    public struct SkeletonBone {}
    public struct HumanBone {}
}
