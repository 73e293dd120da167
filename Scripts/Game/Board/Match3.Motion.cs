using QuarnEngine;

// The piece motions the rules hold and push. Pieces follow the board through the motion
// component of their objects; a piece without an object has nothing to move, so a headless
// board only keeps the times.
public partial class Match3
{
    public float motionStartTime;

    public void DelayAllPieceMotion(float until) {}

    public void DelayPieceMotion(Int2 p, float time) {}

    // A line stopper pushed outward by a line clear, timed `after` seconds from now.
    void PushPiece(Int2 p, float dx, float dy, float after) {}
}
