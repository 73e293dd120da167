namespace QuarnEngine
{
    // Value types of the script API that the scripting host looks up by name.
    public struct Vector2 { public float x, y; }
    public struct Vector3 { public float x, y, z; }
    public struct Vector4 { public float x, y, z, w; }
    public struct Quaternion { public float x, y, z, w; }
    public struct Color { public float r, g, b, a; }
    public struct Color32 { public byte r, g, b, a; }
    public struct Rect {}
    public struct Matrix4x4 {}
    public struct Bounds {}
    public struct Resolution {}
    public struct Particle {}
    public struct LayerMask {}
    public struct CharacterInfo {}
    public struct Keyframe {}
    public struct BoneWeight {}
    public struct CacheIndex {}
    public struct GradientColorKey {}
    public struct GradientAlphaKey {}
    public struct AnimatorStateInfo {}
    public struct AnimatorTransitionInfo {}
    public struct AnimationInfo {}
    public struct SkeletonBone {}
    public struct HumanBone {}
}
