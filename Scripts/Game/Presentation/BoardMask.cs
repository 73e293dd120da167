using QuarnEngine;

// Covers the screen around the board with the background's own picture, drawn in front of the
// pieces and the board's effects and behind the HUD: pieces entering from the rows above the
// board appear at its top edge, and rockets flying one row past its ends vanish at its edge.
// The mesh is the screen's rectangle with the board's rectangle (its frame included, but for the
// top strip, which stands in front of the mask) cut out,
// each corner textured where the background quad shows that point, so the mask cannot be told
// from the background. It is rebuilt when the screen, the board's layout or the background's
// texture or place changes.
public class BoardMask : MonoBehaviour
{
    public Match3 board;
    public Renderer background;
    // The frame's width outside the outer cells, in pixels of the board's frame and looks.
    public float frameWidth = 8.0f;
    // The world size of a pixel of the board's frame and looks, which are drawn for a screen
    // 1136 pixels high, and the reference cell (68 x 74 of those pixels) the frame's strips
    // are placed on: a strip stands at a neighbour cell's centre, half a reference cell towards
    // the board, its outer edge a frame's width beyond that.
    public const float contentPixel = 1.8f / 1136.0f;
    static readonly Vector2 referenceCell = new Vector2(68.0f, 74.0f);

    Mesh mesh;
    Vector3 builtLow, builtHigh, builtGround, builtGroundSize;
    Texture builtTexture;
    int builtWidth, builtHeight;

    void LateUpdate()
    {
        Refresh();
    }

    // The board's rectangle in world units, its frame included: low is the bottom-left corner.
    public void BoardRect(out Vector3 low, out Vector3 high)
    {
        Vector3 a = board.CellToWorld(0, 0), b = board.CellToWorld(board.width - 1, board.height - 1);
        float hx = Margin(board.cellAspect.x, referenceCell.x), hy = Margin(board.cellAspect.y, referenceCell.y);
        low = new Vector3(Mathf.Min(a.x, b.x) - hx, Mathf.Min(a.y, b.y) - hy, 0.0f);
        high = new Vector3(Mathf.Max(a.x, b.x) + hx, Mathf.Max(a.y, b.y) + hy, 0.0f);
    }

    // The rectangle the mask leaves open: the board's rectangle, its top edge lowered to the
    // top row's cells. The frame's top strips stand in front of the mask, so the frame still
    // shows there, while a piece entering from the row above stays hidden until it reaches
    // the cells.
    public void HoleRect(out Vector3 low, out Vector3 high)
    {
        BoardRect(out low, out high);
        Vector3 a = board.CellToWorld(0, 0), b = board.CellToWorld(board.width - 1, board.height - 1);
        high.y = Mathf.Max(a.y, b.y) + 0.5f * Mathf.Abs(board.cellAspect.y) * ScreenUtil.worldPerPixel;
    }

    // From an outer cell's centre to the frame's outer edge along one axis, in world units, for
    // a cell `cell` pixels across: the strip's place by the reference cell (its tile scaled to
    // fill the cell, `Match3.CellTileFill`), or half a cell and a frame's width at the UI scale
    // where the cells are as long as the reference (the markers at the cells' edges reach that
    // far), whichever lies further out.
    float Margin(float cell, float reference)
    {
        float c = Mathf.Abs(cell) * ScreenUtil.worldPerPixel;
        float byStrip = c - (0.5f * reference - frameWidth) * contentPixel * Match3.CellTileFill();
        float byScale = 0.5f * c + frameWidth * ScreenUtil.GetUiScale() * ScreenUtil.worldPerPixel;
        return Mathf.Max(byStrip, byScale);
    }

    static bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

    public void Refresh()
    {
        if (board == null || background == null || board.width < 1 || board.height < 1)
            return;
        Vector3 low, high;
        HoleRect(out low, out high);
        Material shown = background.sharedMaterial;
        Texture texture = shown != null ? shown.mainTexture : null;
        Bounds ground = background.bounds;
        if (mesh != null && Same(low, builtLow) && Same(high, builtHigh) && texture == builtTexture && Screen.width == builtWidth &&
            Screen.height == builtHeight && Same(ground.center, builtGround) && Same(ground.extents, builtGroundSize))
            return;
        builtGround = ground.center;
        builtGroundSize = ground.extents;
        builtLow = low;
        builtHigh = high;
        builtTexture = texture;
        builtWidth = Screen.width;
        builtHeight = Screen.height;
        Renderer own = GetComponent<Renderer>();
        if (own != null && texture != null)
            own.material.mainTexture = texture;
        Build(low, high);
    }

    void Build(Vector3 low, Vector3 high)
    {
        if (mesh == null)
        {
            mesh = new Mesh();
            GetComponent<MeshFilter>().mesh = mesh;
        }
        // The screen's corners, a pixel beyond each edge, within the background (where the
        // background does not reach, the mask would show a colour of its own).
        Bounds ground = background.bounds;
        Vector3 gLow = ground.min, gHigh = ground.max, gSize = 2.0f * ground.extents;
        Vector3 o0 = ScreenUtil.PixelToWorld(new Vector3(-1.0f, -1.0f, 0.0f));
        Vector3 o1 = ScreenUtil.PixelToWorld(new Vector3(Screen.width + 1.0f, Screen.height + 1.0f, 0.0f));
        Vector3 outerLow = new Vector3(Mathf.Max(Mathf.Min(o0.x, o1.x), gLow.x), Mathf.Max(Mathf.Min(o0.y, o1.y), gLow.y), 0.0f);
        Vector3 outerHigh = new Vector3(Mathf.Min(Mathf.Max(o0.x, o1.x), gHigh.x), Mathf.Min(Mathf.Max(o0.y, o1.y), gHigh.y), 0.0f);
        // A board reaching past the screen leaves no mask on that side.
        Vector3 innerLow = new Vector3(Mathf.Clamp(low.x, outerLow.x, outerHigh.x), Mathf.Clamp(low.y, outerLow.y, outerHigh.y), 0.0f);
        Vector3 innerHigh = new Vector3(Mathf.Clamp(high.x, outerLow.x, outerHigh.x), Mathf.Clamp(high.y, outerLow.y, outerHigh.y), 0.0f);
        float[] xs = { outerLow.x, outerHigh.x, outerHigh.x, outerLow.x, innerLow.x, innerHigh.x, innerHigh.x, innerLow.x };
        float[] ys = { outerLow.y, outerLow.y, outerHigh.y, outerHigh.y, innerLow.y, innerLow.y, innerHigh.y, innerHigh.y };
        Vector3 at = transform.position;
        Vector3[] vertices = new Vector3[8];
        Vector2[] uv = new Vector2[8];
        for (int i = 0; i < 8; i++)
        {
            vertices[i] = new Vector3(xs[i] - at.x, ys[i] - at.y, 0.0f);
            uv[i] = new Vector2(gSize.x > 0 ? (xs[i] - gLow.x) / gSize.x : 0.0f, gSize.y > 0 ? (ys[i] - gLow.y) / gSize.y : 0.0f);
        }
        // Four bands between the outer corners 0-3 and the inner corners 4-7, each triangle in
        // both windings so that no face culling can drop a band.
        int[] bands = { 0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7 };
        int[] triangles = new int[2 * bands.Length];
        for (int i = 0; i < bands.Length; i += 3)
        {
            triangles[i] = bands[i];
            triangles[i + 1] = bands[i + 1];
            triangles[i + 2] = bands[i + 2];
            triangles[bands.Length + i] = bands[i];
            triangles[bands.Length + i + 1] = bands[i + 2];
            triangles[bands.Length + i + 2] = bands[i + 1];
        }
        mesh.Clear();
        mesh.vertices = vertices;
        mesh.uv = uv;
        mesh.triangles = triangles;
        mesh.RecalculateBounds();
    }
}
