using System;
using System.Globalization;
using QuarnEngine;

// The full-screen pictures (the title's and the intro's backdrops and the map's pages) are laid
// out in the phone layout's pixels, 1136 of them along the screen's longer side, so a screen
// whose longer side is over 1136 pixels (after the start-up halving of very large screens)
// draws them magnified. Each such picture is built twice, its second texture twice as wide and
// high and named with `denseSuffix`; both are resources under `resourcePrefix` and their names
// in lower case. The screen picks one of the two when the picture's screen starts, and the
// other one is unloaded, so only the set in use takes memory. The atlases of the HUD, the board
// and the figures are drawn at one screen pixel per texture pixel, or fewer, at every screen
// size, and have one density.
public static class ArtDensity
{
    public const string resourcePrefix = "art/";
    public const string denseSuffix = "@2x";
    public const int layoutPixels = 1136;

    // 2 where the layout's pixel is drawn larger than a screen pixel, else 1.
    public static int For(int width, int height) { return Math.Max(width, height) > layoutPixels ? 2 : 1; }

    public static int Current() { return For(Screen.width, Screen.height); }

    // The picture's texture for the current screen: the texture itself when it has the
    // screen's density or no other one, else its other density (loaded by its resource path).
    public static Texture ForScreen(Texture texture)
    {
        if (texture == null)
            return null;
        string name = texture.name;
        bool dense = name.EndsWith(denseSuffix, StringComparison.Ordinal);
        bool wanted = Current() == 2;
        if (dense == wanted)
            return texture;
        string plain = dense ? name.Substring(0, name.Length - denseSuffix.Length) : name;
        string path = resourcePrefix + plain.ToLower(CultureInfo.InvariantCulture) + (wanted ? denseSuffix : "");
        Texture other = Resources.Load(path, typeof(Texture)) as Texture;
        return other != null ? other : texture;
    }

    // Gives every texture of the list its density for the current screen, then unloads the
    // textures replaced (after all, as one may stand in the list more than once).
    public static void Apply(Texture[] textures)
    {
        if (textures == null)
            return;
        Texture[] was = (Texture[])textures.Clone();
        for (int i = 0; i < textures.Length; i++)
            textures[i] = ForScreen(textures[i]);
        UnloadReplaced(was, textures);
    }

    // Gives the materials of every renderer loaded their pictures' textures for the
    // current screen, for a screen that starts with its picture on a renderer of its scene.
    public static void ApplyToRenderers()
    {
        Renderer[] renderers = QuarnEngine.Object.FindObjectsOfType<Renderer>();
        Material[] materials = new Material[renderers.Length];
        Texture[] was = new Texture[renderers.Length], now = new Texture[renderers.Length];
        for (int i = 0; i < renderers.Length; i++)
        {
            materials[i] = renderers[i].sharedMaterial;
            was[i] = materials[i] != null ? materials[i].mainTexture : null;
            now[i] = ForScreen(was[i]);
        }
        for (int i = 0; i < renderers.Length; i++)
            if (now[i] != was[i])
                materials[i].mainTexture = now[i];
        UnloadReplaced(was, now);
    }

    static void UnloadReplaced(Texture[] was, Texture[] now)
    {
        for (int i = 0; i < was.Length; i++)
            if (was[i] != null && was[i] != now[i] && Array.IndexOf(now, was[i]) < 0)
            {
                Texture gone = was[i];
                for (int j = i; j < was.Length; j++)
                    if (was[j] == gone)
                        was[j] = null;
                Resources.UnloadAsset(gone);
            }
    }
}
