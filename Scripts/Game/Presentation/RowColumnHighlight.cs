using QuarnEngine;

// Lights the board column (and, when asked, the row) under the player's finger: each bar is a
// centre panel and two side panels under one parent, snapped to the cell under the touch. The
// bars fade in while the finger is down and out when it lifts or strays more than one cell off
// the board; a side panel lights as the finger moves off the bar's centre line.
public class RowColumnHighlight : MonoBehaviour
{
    public Match3 board;
    public PanelMesh columnCentre, columnSideA, columnSideB;
    public PanelMesh rowCentre, rowSideA, rowSideB;
    public bool showColumn = true;
    public bool showRow;
    public Color baseColour;
    public float pressTime;
    public float releaseTime;
    public float leftBoardTime;
    public float fade;
    public float sideA;
    public float sideB;
    public float fadeTime = 0.5f;
    public bool offBoard;

    void Start()
    {
        if (columnCentre != null)
            baseColour = columnCentre.baseColor;
    }

    public float FadeIn(float t0, float now)
    {
        return (float)((1.0 - System.Math.Cos(System.Math.PI * Mathf.Clamp01((now - t0) / fadeTime))) / 2.0);
    }

    public float FadeOut(float t0, float now)
    {
        return (float)((1.0 + System.Math.Cos(System.Math.PI * Mathf.Clamp01((now - t0) / fadeTime))) / 2.0);
    }

    void Update()
    {
        Camera camera = Camera.main;
        if (camera == null || board == null)
            return;
        Vector3 w = camera.ScreenToWorldPoint(Input.mousePosition);
        Step(Time.time, Input.GetMouseButtonDown(0), Input.GetMouseButtonUp(0), Input.GetMouseButton(0), w);
    }

    // One frame: the button's state this frame and the touch's world point.
    public void Step(float now, bool down, bool up, bool held, Vector3 w)
    {
        if (down)
            pressTime = now;
        if (up)
        {
            float back = 0.0f;
            if (now - pressTime < fadeTime)
                back = fadeTime - (now - pressTime);
            releaseTime = now - back;
        }
        // The cell under the touch, every frame, without making a position object.
        int ux, uy;
        board.WorldToCell(w, out ux, out uy);
        if (showColumn)
        {
            int x = Mathf.Clamp(ux, 0, 8);
            Vector3 p = board.CellToWorld(x, 4);
            p.z = -0.35f;
            if (columnCentre != null)
                columnCentre.transform.parent.position = p;
            UpdateStrength(now, held, ux, uy);
            float d = w.x - p.x;
            sideA = x > 0 ? Mathf.Clamp01(7.0f * d) * fade : 0.0f;
            sideB = x < 8 ? Mathf.Clamp01(-7.0f * d) * fade : 0.0f;
            Paint(columnCentre, fade);
            Paint(columnSideA, sideA);
            Paint(columnSideB, sideB);
        }
        else
        {
            Paint(columnCentre, 0.0f);
            Paint(columnSideA, 0.0f);
            Paint(columnSideB, 0.0f);
        }
        if (showRow)
        {
            int y = Mathf.Clamp(uy, 0, 8);
            Vector3 p = board.CellToWorld(4, y);
            p.z = -0.35f;
            if (rowCentre != null)
                rowCentre.transform.parent.position = p;
            UpdateStrength(now, held, ux, uy);
            float d = w.y - p.y;
            sideA = y > 0 ? Mathf.Clamp01(7.0f * d) * fade : 0.0f;
            sideB = y < 8 ? Mathf.Clamp01(-7.0f * d) * fade : 0.0f;
            Paint(rowCentre, fade);
            Paint(rowSideA, sideA);
            Paint(rowSideB, sideB);
        }
        else
        {
            Paint(rowCentre, 0.0f);
            Paint(rowSideA, 0.0f);
            Paint(rowSideB, 0.0f);
        }
    }

    void UpdateStrength(float now, bool held, int ux, int uy)
    {
        bool far = ux < -1 || ux > 9 || uy < -1 || uy > 9;
        if (held && far)
        {
            if (!offBoard)
            {
                offBoard = true;
                leftBoardTime = now;
            }
            fade = FadeOut(leftBoardTime, now);
        }
        else if (held)
        {
            if (offBoard)
            {
                offBoard = false;
                pressTime = now;
            }
            fade = FadeIn(pressTime, now);
        }
        else
            fade = FadeOut(releaseTime, now);
    }

    void Paint(PanelMesh panel, float strength)
    {
        if (panel == null)
            return;
        Color c = baseColour;
        c.a = baseColour.a * strength;
        panel.baseColor = c;
        panel.Build();
    }
}
