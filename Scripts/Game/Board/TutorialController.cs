using QuarnEngine;

// The board's tutorial. Least form: the board holds a reference to it; the tutorial steps
// come with the tutorial's own work.
public class TutorialController : MonoBehaviour
{
    public static int tutorialId;

    // Least form: the tutorial to run is recorded; its steps come with the tutorial's work.
    public void Begin(int id) { tutorialId = id; }
}
