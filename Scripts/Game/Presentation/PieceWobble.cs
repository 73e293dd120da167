using QuarnEngine;

// Rocks a piece object back and forth. Least form: the board stops it when a piece is reset;
// the rotation itself comes with the piece looks.
public class PieceWobble : MonoBehaviour
{
    public bool wobbling;

    public void StartWobble() { wobbling = true; }

    public void StopWobble() { wobbling = false; }
}
