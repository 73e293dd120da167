using QuarnEngine;

// Places an object by two offsets from a screen corner. Least form: the offsets the HUD and
// the tutorial change; applying them to the object comes with the screen layout.
public class ScreenAnchor : MonoBehaviour
{
    public Vector3 offset;
    public Vector3 offsetWide;
    public int timesApplied;

    public void Apply() { timesApplied++; }
}
