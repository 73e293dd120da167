using QuarnEngine;

// The look of a hit piece leaves on a holder of its own (a copy of `flyerPrefab`, with a
// piece motion and a child sequencer), so that the piece's object takes its next look at
// once: the holder follows the rest of the piece's path, swells and shrinks the look away
// after the piece's clear delay and removes itself. Goal pieces fly to their counter, exit
// pieces go with the exit effect. Presentation only: nothing while simulating.
public partial class Match3
{
    public GameObject flyerPrefab;
    public GameObject exitEffectPrefab;

    // How far in front of the cell a piece sent off the board goes, and its exit effect.
    const float leaveDepth = 0.15f;
    const float exitEffectDepth = 0.2f;

    public void LaunchFlyingPieces(Int2 p)
    {
        if (simulating || skipFlyingPieces || flyerPrefab == null)
            return;
        Piece piece = GetPiece(p);
        GameObject own = piece.pieceObject;
        if ((object)own == null || own == null)
            return;
        Transform ot = own.transform;
        GameObject holder = Make(flyerPrefab, ot.position, Quaternion.identity);
        if (holder == null)
            return;
        Transform ht = holder.transform;
        PieceMotion flight = holder.GetComponent<PieceMotion>();
        PieceMotion motion = own.GetComponent<PieceMotion>();
        if (flight != null && motion != null)
        {
            flight.SetPath(motion);
            int points = motion.waypoints.Count;
            if (points > 1)
                piece.clearDelay += 0.1f * (points - 1);
        }
        HandLookOver(piece, ot, ht);

        ChildSequencer sequencer = holder.GetComponent<ChildSequencer>();
        if (sequencer != null)
        {
            sequencer.delay = piece.clearDelay;
            sequencer.bulge = piece.kind == PieceKind.Cycling ? 0.3f : 0.6f;
        }
        if (piece.kind == PieceKind.K25 || (piece.hit && (piece.kind == PieceKind.K29 || piece.kind == PieceKind.K30)))
        {
            // These pieces stay on the board at their next stage, whose look the hit builds at
            // once: the old look has nothing to leave for and goes with its holder.
            QuarnEngine.Object.Destroy(holder);
            return;
        }
        if (sequencer != null)
            sequencer.Play();

        if (flight != null)
        {
            flight.Nudge(flight.impulse, 0.0f);
            flight.Delay(Time.time + 0.005f);
        }
        Vector3 target = CellToWorld(p);
        target.z = ot.position.z;
        switch (piece.kind)
        {
            case PieceKind.K11: case PieceKind.K15: case PieceKind.K16: case PieceKind.K22:
                if (flight != null)
                    flight.MoveToNow(new Vector3(target.x, target.y, target.z - leaveDepth));
                if (piece.kind == PieceKind.K11)
                    FlyToGoalCounter(piece, ht);
                else if (piece.kind == PieceKind.K22)
                {
                    PlayEffectAt(exitEffectPrefab, new Vector3(target.x, target.y, target.z - exitEffectDepth), piece.clearDelay);
                    QuarnEngine.Object.Destroy(holder, piece.clearDelay + 1.0f);
                }
                break;
            case PieceKind.K24:
                Vector3 at = ht.position;
                ht.position = new Vector3(at.x, at.y, -0.1f);
                break;
        }
        if (selectionCopy != null)
            QuarnEngine.Object.Destroy(selectionCopy);
        selectionCopy = null;
    }

    // The piece object's looks move under the holder. A caged piece (kind 13) keeps its look,
    // which the hit rebuilds free: only its cage leaves, popping out 0.35 s before the clear,
    // while the board waits half a second for it.
    void HandLookOver(Piece piece, Transform from, Transform to)
    {
        int count = from.childCount;
        if (piece.kind != PieceKind.K13)
        {
            for (int i = 0; i < count; i++)
                from.GetChild(0).parent = to;
            return;
        }
        for (int i = 0; i < count; i++)
        {
            DelayAllPieceMotion(Time.time + 0.5f);
            Transform look = from.GetChild(0);
            if (look.childCount == 0)
                continue;
            Transform cage = look.GetChild(0);
            cage.parent = to;
            PopObject pop = cage.GetComponent<PopObject>();
            if (pop != null)
                pop.Invoke(PopObject.hideOperation, piece.clearDelay - 0.35f);
            if (piece.clearDelay < 0.35f)
                piece.clearDelay = 0.35f;
        }
    }

    // A goal piece's look flies from the exit to the counter of its colour (colours 1-3 to
    // counters 0-2, any other to counter 0), starting 0.6 s before its clear, within 0.25-10 s.
    void FlyToGoalCounter(Piece piece, Transform holder)
    {
        if (holder.childCount == 0 || playSession == null)
            return;
        FlyingEffect effect = holder.GetChild(0).GetComponent<FlyingEffect>();
        if (effect == null)
            return;
        int colour = (int)piece.colour;
        int counter = colour >= 1 && colour <= 3 ? colour - 1 : 0;
        Vector3 goal = playSession.GetGoalIconPosition(counter) + new Vector3(0.1f, 0.0f, -0.1f);
        effect.Launch(goal, Time.time + Mathf.Clamp(piece.clearDelay - 0.6f, 0.25f, 10.0f));
        PlayThrottled(ref goalFlightSoundNext, goalFlightSoundInterval, SoundNames.GoalFlight, 0.65f);
    }
}
