using QuarnEngine;

// Moves a piece object along queued targets. Least form: the flag the board's step machine
// waits on; the motion itself comes with the piece looks.
public class PieceMotion : MonoBehaviour
{
    // Set by every motion that moved during its frame; cleared by the board while it waits.
    public static bool anyMoving;
}
