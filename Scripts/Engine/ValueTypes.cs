namespace QuarnEngine
{
    // Value types of the script API that the scripting host looks up by name.
    public struct Particle {}
    public struct CacheIndex {}
    public struct SkeletonBone {}
}
