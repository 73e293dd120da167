using QuarnEngine;

// The board on the screen: the layout of its cells in screen pixels for a portrait or a
// landscape screen, the conversions between board positions and world points that every
// look uses, the board's start-up, and the shake of every piece object after a new layout.
public partial class Match3
{
    public Vector2 cellAspect = new Vector2(68.0f, 74.0f);
    public Vector3 boardOrigin = new Vector3(49.0f, 235.0f, 0.0f);
    public bool portraitLayout = true;
    public Vector2 layoutMargin = new Vector2(0.1f, 0.04f);
    public int layoutScreenHeight;
    public int layoutScreenWidth;
    public float uiScale = 1.0f;
    public float shakeAllowedTime;
    public float anchorY;
    public Transform boardRoot;
    public Transform layoutReference;
    public GameObject[] colourCastEffects;
    public GameObject centreEffect;

    // Draws a shake takes for one piece before it gives the jump up: a piece with no free cell
    // within three cells would otherwise draw for ever.
    public const int shakeDrawLimit = 32;

    // The board method the shake calls by name once the pieces are back: the level flow calls
    // the same one after its steps.
    public const string afterShakeOperation = "FindHint";

    void Start()
    {
        uiScale = ScreenUtil.GetUiScale();
        if (swipeTrail != null)
            swipeTrail.gameObject.SetActive(false);
        // A headless simulation has no camera: its board needs no screen layout.
        if (Camera.main != null)
            LayoutBoard();
        // A board whose records a headless tool or test made before its start keeps them.
        if (pieces == null)
            CreateBoard();
    }

    public void LayoutBoard()
    {
        ScreenUtil.ComputeWorldScale();
        LayoutCells(Screen.width, Screen.height);
        Vector3 p = CellToWorld(new Int2(4, 4));
        Vector3 at = new Vector3(p.x, p.y, -0.1f);
        PlaceEffect(rowBoosterAnimation, at);
        PlaceEffect(columnBoosterAnimation, at);
        PlaceEffect(dropBoosterAnimation, at);
        PlaceEffect(pieceBoosterAnimation, at);
        PlaceEffect(columnBoosterEffect, at);
        PlaceEffect(rowBoosterEffect, at);
        if (colourCastEffects != null)
            for (int i = 0; i < colourCastEffects.Length; i++)
                if (colourCastEffects[i] != null)
                    colourCastEffects[i].transform.position = at;
        if (centreEffect != null)
            centreEffect.transform.position = at;
    }

    // The cells' layout for a screen of the size: `cellAspect`, `boardOrigin`, the layout's
    // orientation and the place of `layoutReference`.
    public void LayoutCells(int screenWidth, int screenHeight)
    {
        layoutScreenHeight = screenHeight;
        layoutScreenWidth = screenWidth;
        double w = screenWidth, h = screenHeight;
        Camera camera = Camera.main;
        if (layoutScreenHeight > layoutScreenWidth)
        {
            double s = ScreenUtil.GetUiScale();
            cellAspect = new Vector2((float)(68.0 * s), (float)(74.0 * s));
            double cx = cellAspect.x, cy = cellAspect.y;
            float originX = Mathf.Round((float)(cx / 2.0 + (w - 9.0 * cx) / 2.0));
            if (!editMode && !layoutMode)
            {
                float shift = s < 1.0 ? 0.5f : 0.0f;
                float originY = Mathf.Round((float)((h - 110.0 * s + 160.0 * s) / 2.0 - 4.0 * cy)) - shift;
                boardOrigin = new Vector3(originX, originY, 0.0f);
            }
            else
                boardOrigin = new Vector3(originX, (float)(235.0 * s), -1.0f);
            portraitLayout = true;
            if (layoutReference != null && camera != null)
            {
                Vector3 c = camera.transform.position;
                layoutReference.position = new Vector3(c.x + layoutMargin.x, c.y, layoutReference.position.z);
            }
        }
        else
        {
            double s = ScreenUtil.GetUiScale();
            double shift = s < 1.0 ? 0.5 : 0.0;
            bool tall = 700.0f * uiScale < layoutScreenHeight;
            cellAspect = tall ? new Vector2(68.0f, 74.0f) : new Vector2(68.0f, 68.0f);
            cellAspect = new Vector2((float)(cellAspect.x * s), (float)(cellAspect.y * s));
            double cx = cellAspect.x;
            double baseY = tall ? 8.0 * s + 15.0 * s : 34.0 * s + 15.0 * s;
            boardOrigin = new Vector3((float)(265.0 * s + (w - 336.0 * s) / 2.0 - (width / 2.0) * cx - shift),
                                      (float)(baseY + (h - 640.0 * s) / 2.0 - shift), 0.0f);
            portraitLayout = false;
            if (layoutReference != null && camera != null)
            {
                Vector3 c = camera.transform.position;
                layoutReference.position = new Vector3(c.x, c.y + layoutMargin.y, layoutReference.position.z);
            }
        }
    }

    static void PlaceEffect(Component effect, Vector3 at)
    {
        if (effect != null)
            effect.transform.position = at;
    }

    // The world point of the centre of a position's cell; positions outside the board give
    // the points the grid extends to.
    public Vector3 CellToWorld(Int2 p) { return CellToWorld(p.x, p.y); }

    // The same for a cell given by its column and row, for callers that run every frame and
    // make no position object.
    public Vector3 CellToWorld(int x, int y)
    {
        Vector3 q = new Vector3((float)(boardOrigin.x + (double)cellAspect.x * x), (float)(boardOrigin.y + (double)cellAspect.y * y), boardOrigin.z);
        Vector3 w = ScreenUtil.PixelToWorld(q);
        if (portraitLayout)
            w.y += anchorY;
        return w;
    }

    // The position whose cell centre is nearest the point, not clamped to the board.
    public Int2 WorldToCell(Vector3 point)
    {
        int x, y;
        WorldToCell(point, out x, out y);
        return new Int2(x, y);
    }

    public void WorldToCell(Vector3 point, out int x, out int y)
    {
        if (portraitLayout)
            point.y -= anchorY;
        Vector3 q = ScreenUtil.WorldToPixel(point);
        x = Mathf.RoundToInt((float)((q.x - (double)boardOrigin.x) / cellAspect.x));
        y = Mathf.RoundToInt((float)((q.y - (double)boardOrigin.y) / cellAspect.y));
    }

    public void CreateBoard()
    {
        pieces = new Piece[width, height];
        cells = new Cell[width, height];
        slideToggles = new bool[width];
        ForEachCell(CreateCellAt);
    }

    public void CreateCellAt(Int2 p)
    {
        pieces[p.x, p.y] = new Piece();
        cells[p.x, p.y] = new Cell();
    }

    public void ShakePieces()
    {
        float now = Time.time;
        if (now > shakeAllowedTime)
        {
            RemoveHintMarkers();
            shakeAllowedTime = now + 0.5f;
            ForEachCell(ShakePieceAt);
            hintTime = now + 1.5f;
            Invoke(afterShakeOperation, 1.5f);
        }
        SnapAllPieces();
    }

    public void ShakePieceAt(Int2 p)
    {
        if (IsFixedObstacle(p))
            return;
        for (int draw = 0; draw < shakeDrawLimit; draw++)
        {
            int dx = Mathf.RoundToInt((QuarnEngine.Random.value - 0.5f) * 6.0f);
            int dy = Mathf.RoundToInt((QuarnEngine.Random.value - 0.5f) * 6.0f);
            Int2 t = new Int2(p.x + dx, p.y + dy);
            if (IsInside(t) && !IsFixedObstacle(t) && !t.SameAs(p))
            {
                SendPieceToCell(p, t, false);
                return;
            }
        }
    }
}
