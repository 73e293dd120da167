using System;

// One sine wave that bends the glyph quads of a text: y += amplitude x sin(x / wavelength +
// phase); a wavelength of 0 switches it off. `mode` says how a bitmap label applies it.
[Serializable]
public class TextWave
{
    public const int Wave = 0;
    public const int Squash = 1;
    public const int Stretch = 2;

    public float amplitude;
    public float wavelength = 0.1f;
    public float phase;
    public int mode;
}
