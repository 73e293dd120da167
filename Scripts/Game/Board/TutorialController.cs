using System.Collections.Generic;
using QuarnEngine;

// The board's tutorial. Least form: the board holds a reference to it; the tutorial steps
// come with the tutorial's own work.
public class TutorialController : MonoBehaviour
{
    public static int tutorialId;

    // Renderers of looks the board made while the tutorial's popup holds them: they pop in when
    // the popup closes.
    public List<PopRenderer> popLater = new List<PopRenderer>();

    // Least form: the tutorial to run is recorded; its steps come with the tutorial's work.
    public void Begin(int id) { tutorialId = id; }

    // Least forms of the board's calls until the tutorial steps exist: every swap is allowed,
    // a made swap and a re-layout change nothing.
    public bool IsSwapAllowed(ref Match3.Int2 from, ref Match3.Int2 to) { return true; }

    public void Advance() {}

    public void Relayout() {}

    public bool AllowsIdleHint() { return true; }
}
