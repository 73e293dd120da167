using QuarnEngine;

// Steps every enabled piece motion once a frame, in its own Update. Made by the first motion
// switched on, switched off while none is, and switched on again (so last in the Update order,
// where a motion switched on would be) by the next.
public class PieceMotionPass : MonoBehaviour
{
    void Update() { PieceMotion.StepPass(Time.time, Time.deltaTime); }
}
