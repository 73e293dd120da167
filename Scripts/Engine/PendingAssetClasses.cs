namespace QuarnEngine
{
    // Stand-ins for the asset classes that web requests and the social platform hand out, until
    // their own script members land: a Texture2D made here has no engine texture behind it, and
    // no download has an AssetBundle. Each goes when its class gets its own file.
    public class Texture2D : Texture
    {
        public Texture2D(int width, int height) {}
    }

    public sealed class AssetBundle : Object {}
}
