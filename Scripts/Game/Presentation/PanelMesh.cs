using QuarnEngine;

// Paints the vertex colours of the mesh on its own object: the vertices of `indicesA` get
// `colorA`, those of `indicesB` are multiplied by `colorB`, every other vertex gets `baseColor`.
// Fades, lit buttons and trails change a colour and call Build. While the game plays the
// object's own mesh instance is painted, so objects that share a mesh are painted apart.
public class PanelMesh : MonoBehaviour
{
    public int[] indicesA = new int[] { -1, -1 };
    public int[] indicesB = new int[] { -1, -1 };
    public Color colorA = new Color(1.0f, 1.0f, 1.0f, 0.0f);
    public Color colorB = new Color(1.0f, 1.0f, 1.0f, 0.0f);
    public bool liveInEditor;
    public Color baseColor = new Color(1.0f, 1.0f, 1.0f, 1.0f);

    // The colours last painted, kept so that a panel repainted every frame allocates nothing.
    Color[] colours;

    void Start() { Build(); }

    void Update()
    {
        if (liveInEditor)
            Build();
    }

    protected virtual Color ColourA() { return colorA; }

    protected virtual Color ColourB() { return colorB; }

    static bool Lists(int[] indices, int i)
    {
        if (indices == null)
            return false;
        for (int k = 0; k < indices.Length; k++)
            if (indices[k] == i)
                return true;
        return false;
    }

    public void Build()
    {
        MeshFilter filter = GetComponent<MeshFilter>();
        if (filter == null)
            return;
        Mesh shared = filter.sharedMesh;
        if (shared == null)
            return;
        int n = shared.vertexCount;
        if (colours == null || colours.Length != n)
            colours = new Color[n];
        Color a = ColourA(), b = ColourB();
        for (int i = 0; i < n; i++)
        {
            Color c = Lists(indicesA, i) ? a : baseColor;
            if (Lists(indicesB, i))
                c = c * b;
            colours[i] = c;
        }
        if (Application.isPlaying)
            filter.mesh.colors = colours;
        else if (liveInEditor)
            shared.colors = colours;
    }
}
