using QuarnEngine;

// The editor scene's touch toolbar: six buttons over the board quit, take a press for the
// board, switch the board's paint and erase modes (each with an indicator of the active mode)
// and step the item being placed. The modes and the item live in the board.
public class LevelEditorToolbar : MonoBehaviour
{
    public Match3 board;
    public Renderer quitButton;
    public Renderer boardButton;
    public Renderer paintButton;
    public Renderer paintIndicator;
    public Renderer eraseButton;
    public Renderer eraseIndicator;
    public Renderer previousButton;
    public Renderer nextButton;

    // The pointer in screen pixels; tests may set it in place of the mouse (negative x: mouse).
    public Vector3 pointerOverride = new Vector3(-1.0f, 0.0f, 0.0f);
    public int quits;

    Vector3 Pointer { get { return pointerOverride.x >= 0.0f ? pointerOverride : Input.mousePosition; } }

    void Update()
    {
        if (Input.GetMouseButtonDown(0))
            Press();
    }

    // The first button hit, in this order, acts.
    public void Press()
    {
        if (IsHit(quitButton))
            Quit();
        else if (IsHitRect(boardButton))
        {
        }
        else if (IsHitCircle(paintButton, 1.75f))
            TogglePaint();
        else if (IsHitCircle(eraseButton, 1.75f))
            ToggleErase();
        else if (IsHitRect(previousButton))
            PreviousItem();
        else if (IsHitRect(nextButton))
            NextItem();
    }

    public void Quit()
    {
        quits++;
        Application.Quit();
    }

    static void Show(Renderer r, bool on)
    {
        if (r != null)
            r.enabled = on;
    }

    static bool IsOn(Renderer r) { return r != null && r.enabled; }

    public void TogglePaint()
    {
        if (IsOn(paintIndicator))
        {
            Show(paintIndicator, false);
            board.SetEditorPaintMode(false);
            return;
        }
        Show(paintIndicator, true);
        Show(eraseIndicator, false);
        board.SetEditorPaintMode(true);
    }

    public void ToggleErase()
    {
        if (IsOn(eraseIndicator))
        {
            Show(eraseIndicator, false);
            board.SetEditorEraseMode(false);
            return;
        }
        Show(eraseIndicator, true);
        Show(paintIndicator, false);
        board.SetEditorEraseMode(true);
    }

    public void NextItem()
    {
        Show(paintIndicator, false);
        Show(eraseIndicator, false);
        board.EditorNextItem();
    }

    public void PreviousItem()
    {
        Show(paintIndicator, false);
        Show(eraseIndicator, false);
        board.EditorPreviousItem();
    }

    public bool IsHit(Renderer r) { return IsHitCircle(r, 1.0f); }

    // A circle about the bounds' centre on screen, its radius the horizontal distance to the
    // bounds' right edge times scale.
    public bool IsHitCircle(Renderer r, float scale)
    {
        Camera cam = Camera.main;
        if (r == null || cam == null)
            return false;
        Bounds b = r.bounds;
        Vector3 c = cam.WorldToScreenPoint(b.center);
        c.z = 0.0f;
        Vector3 e = cam.WorldToScreenPoint(b.max);
        e.y = c.y;
        e.z = 0.0f;
        float radius = (e - c).magnitude * scale;
        Vector3 p = Pointer;
        p.z = 0.0f;
        return (p - c).magnitude < radius;
    }

    public bool IsHitRect(Renderer r)
    {
        Camera cam = Camera.main;
        if (r == null || cam == null)
            return false;
        Bounds b = r.bounds;
        Vector3 lo = cam.WorldToScreenPoint(b.min), hi = cam.WorldToScreenPoint(b.max);
        Vector3 p = Pointer;
        return lo.x < p.x && p.x < hi.x && lo.y < p.y && p.y < hi.y;
    }
}
