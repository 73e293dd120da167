using QuarnEngine;

// The colour-bomb cast and the rule that marks every piece of the cast's colour.
public partial class Match3
{
    public void CastColourBombPlain(int colour) { CastColourBomb(colour, false); }

    public void CastColourBomb(int colour, bool holdBomb)
    {
        castDelay = nextCastDelay;
        if (!simulating)
        {
            if (holdBomb && IsInside(comboOrigin))
            {
                Piece bomb = GetPiece(comboOrigin);
                bomb.kind = PieceKind.ChargedBomb;
                UpdatePieceVisual(comboOrigin, 0.0f);
                bomb.clearDelay = 1.5f + castDelay;
                bomb.kind = PieceKind.Plain;
            }
            if (colour >= 1 && colour <= 6)
            {
                StartCastEffect(colour);
                if (colour <= 4)
                    castExtraDelay = castExtraDelays[colour - 1];
                PlayClip(SoundNames.Casts[colour - 1], castDelay);
            }
        }
        nextCastDelay = nextCastDelay + 2.5f;
    }

    // The colour's cast effect at the board's centre starts after the cast delay.
    void StartCastEffect(int colour)
    {
        if (colourCastEffects == null || colour - 1 >= colourCastEffects.Length || colourCastEffects[colour - 1] == null)
            return;
        BoosterEffect effect = colourCastEffects[colour - 1].GetComponent<BoosterEffect>();
        if (effect != null)
            effect.Invoke(BoosterEffect.startOperation, castDelay);
    }

    // Extra delay of the pieces a cast clears, by the cast's colour; colours 5 and 6 keep the
    // delay of the last cast.
    static readonly float[] castExtraDelays = { 0.0f, 0.5f, 0.0f, 0.6f };

    public bool ColourBombClearAt(Int2 p)
    {
        float now = Time.time;
        if (motionStartTime < now + 1.85f + castDelay)
            motionStartTime = now + 1.85f + castExtraDelay + castDelay;
        if (!IsInside(p))
            return false;
        DelayPieceMotion(p, motionStartTime);
        Piece piece = GetPiece(p);
        if (!CanMatch(p) || (int)piece.colour != comboColour)
            return false;
        piece.toClear = true;
        piece.clearDelay = 0.1f * p.x + 1.1f + castExtraDelay + castDelay;
        PlayClip(SoundNames.ColourClear, piece.clearDelay);
        bool acts = MarkForDetonation(p);
        LaunchColourFlight(p, piece.clearDelay, 0.1f, true);
        return acts;
    }

    // The effect that flies from the casting colour bomb to each piece it clears.
    public GameObject colourFlightPrefab;
    // The flight's sound (the clip the goal pieces' flights play).
    public const string colourFlightClip = SoundNames.GoalFlight;

    // A flight from the colour bomb (comboOrigin) to p, launched so that it lands `early`
    // seconds before the piece goes off at `clearDelay`, with the flight sound when asked. The
    // instance is destroyed clearDelay + 1.5 s from now. (Given as now + clearDelay + 1.5, the
    // delay would grow with the game's time and keep every flight of a long session alive.)
    void LaunchColourFlight(Int2 p, float clearDelay, float early, bool sound)
    {
        if (simulating || colourFlightPrefab == null)
            return;
        Vector3 from = CellToWorld(comboOrigin);
        from.z -= 0.1f;
        GameObject flight = (GameObject)QuarnEngine.Object.Instantiate(colourFlightPrefab, from, Quaternion.identity);
        FlyingEffect effect = flight.GetComponent<FlyingEffect>();
        if (effect != null)
        {
            Vector3 to = CellToWorld(p);
            to.z -= 0.1f;
            effect.Launch(to, Time.time + clearDelay - (effect.duration + early));
            if (sound && GameState.soundSetting > 0)
                PlayClip(colourFlightClip, Mathf.Max(0.0f, clearDelay - (effect.duration + 0.1f)));
        }
        QuarnEngine.Object.Destroy(flight, clearDelay + 1.5f);
    }
}
