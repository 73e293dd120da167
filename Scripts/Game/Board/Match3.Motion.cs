using QuarnEngine;

// The piece motions the rules hold and push. Pieces follow the board through the motion
// component of their objects; a piece without an object has nothing to move, so a headless
// board only keeps the times.
public partial class Match3
{
    public float motionStartTime;

    // Holds every piece still until `until` (game seconds) and sends every piece object back
    // to its cell; a time not more than two frames past the current hold changes nothing.
    public void DelayAllPieceMotion(float until)
    {
        if (!(until > motionStartTime + 2.0f * Time.deltaTime))
            return;
        motionStartTime = until;
        Int2[,] at = CellPositions();
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                DelayPieceMotion(at[x, y], until);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                ReturnPieceToCell(at[x, y], at[x, y]);
    }

    public void DelayPieceMotion(Int2 p, float time) {}

    public void ReturnPieceToCell(Int2 p, Int2 cell) {}

    // A line stopper pushed outward by a line clear, timed `after` seconds from now.
    void PushPiece(Int2 p, float dx, float dy, float after) {}

    // The push of the pieces around a blast. No presentation while simulating; the pushes
    // and holds reach only pieces with objects.
    public void Blast(Int2 centre, bool big, bool withEffect)
    {
        if (simulating)
            return;
        float now = Time.time;
        Int2[,] at = CellPositions();
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                ReturnPieceToCell(at[x, y], at[x, y]);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
            {
                Int2 p = at[x, y];
                bool atCentre = centre.SameAs(p) && GetPiece(p).kind != PieceKind.Plain;
                DelayPieceMotion(p, now + (atCentre ? 0.4f : 0.75f));
            }
    }

    // A delayed hold of every piece for the colour-bomb cast of the current move.
    public void HoldPiecesForCombination()
    {
        DelayAllPieceMotion(Time.time + 1.85f + castExtraDelay + 1.0f + castDelay);
    }
}
