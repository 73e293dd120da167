using QuarnEngine;

// A panel whose two colours carry a brightness boost: colorA × (1 + boostA) and colorB ×
// (1 + boostB), all four channels scaled and nothing clamped.
public class PanelMeshB : PanelMesh
{
    public float boostA;
    public float boostB;

    protected override Color ColourA() { return colorA * (1.0f + boostA); }

    protected override Color ColourB() { return colorB * (1.0f + boostB); }
}
