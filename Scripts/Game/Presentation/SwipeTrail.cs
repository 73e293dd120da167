using QuarnEngine;

// The finger trail over the board. Least form: the two band flags the board's booster modes
// write; drawing the trail and its bands comes with the board's looks.
public class SwipeTrail : MonoBehaviour
{
    public bool columnBand;
    public bool rowBand;
}
