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
        // A simulated board places no piece objects: both sweeps below would do nothing.
        if (simulating)
            return;
        Int2[,] at = CellPositions();
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                DelayPieceMotion(at[x, y], until);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                ReturnPieceToCell(at[x, y], at[x, y]);
    }

    // Postpones the start of the piece's motion to `time`, keeping the board's step clock
    // behind it so the step waits for the piece.
    public void DelayPieceMotion(Int2 p, float time)
    {
        PieceMotion motion = PlacedMotion(p);
        if (motion == null || !(motion.startTime < time))
            return;
        if (stepTime < time + swapDuration)
        {
            stepTime = time + swapDuration;
            float settle = stepTime + swapDuration * 0.5f;
            if (settle > settleTime)
                settleTime = settle;
        }
        motion.Delay(time);
    }

    // A line stopper pushed outward by a line clear, timed `after` seconds from now, at twice
    // the speed.
    void PushPiece(Int2 p, float dx, float dy, float after)
    {
        PieceMotion motion = PlacedMotion(p);
        if (motion == null)
            return;
        motion.speedFactor = 2.0f;
        motion.Nudge(new Vector3(dx, dy, 0.0f), after);
    }

    public GameObject blastPrefab;
    public GameObject bigBlastPrefab;
    public GameObject coinEffectPrefab;

    static readonly Color[] blastColours = {
        new Color(1.0f, 0.0f, 0.0f, 1.0f), new Color(1.0f, 0.5f, 0.0f, 1.0f), new Color(1.0f, 1.0f, 0.0f, 1.0f),
        new Color(0.0f, 1.0f, 0.0f, 1.0f), new Color(0.0f, 0.5f, 1.0f, 1.0f), new Color(1.0f, 0.0f, 1.0f, 1.0f),
    };

    // The force field of blasts and pulls: the push of strength a and width s from the centre
    // c on the piece at p, falling off as a Gaussian of the distance r (out).
    public Vector3 FieldPush(Int2 p, Int2 c, float a, float s, out float r)
    {
        Vector3 d = CellToWorld(p) - CellToWorld(c);
        r = d.magnitude;
        Vector3 u = r > 0.0f ? d * (1.0f / r) : d;
        return u * (float)(a * System.Math.Exp(-(double)r * r / ((double)s * s)));
    }

    // The push of the pieces around a blast, a hold of every piece's motion and the blast's
    // effect coloured by the centre piece. No presentation while simulating.
    public void Blast(Int2 centre, bool big, bool withEffect)
    {
        if (simulating)
            return;
        float now = Time.time;
        Int2[,] at = CellPositions();
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                ReturnPieceToCell(at[x, y], at[x, y]);
        float a = big ? 3.125f : 2.5f, s = big ? 0.5f : 0.4f;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
            {
                Int2 p = at[x, y];
                PieceMotion motion = GetPieceMotion(p);
                if (motion != null && CanMove(p))
                {
                    float r;
                    Vector3 push = FieldPush(p, centre, a, s, out r);
                    if (push.magnitude > 0.025f)
                        motion.Nudge(push, r / 1.25f);
                }
                bool atCentre = centre.SameAs(p) && GetPiece(p).kind != PieceKind.Plain;
                DelayPieceMotion(p, now + (atCentre ? 0.4f : 0.75f));
            }
        if (!withEffect)
            return;
        GameObject prefab = big ? bigBlastPrefab : blastPrefab;
        if (prefab == null)
            return;
        Vector3 w = CellToWorld(centre);
        w.z -= 0.5f;
        GameObject effect = (GameObject)QuarnEngine.Object.Instantiate(prefab, w, Quaternion.identity);
        int colour = (int)GetPiece(centre).colour;
        if (!big && colour >= 1 && colour <= 6)
        {
            ParticleSystem particles = effect.GetComponent<ParticleSystem>();
            if (particles != null)
                particles.startColor = blastColours[colour - 1];
        }
    }

    // A brief pull of the pieces toward the centre.
    public void PullToward(Int2 centre, float delay)
    {
        if (simulating)
            return;
        Int2[,] at = CellPositions();
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                ReturnPieceToCell(at[x, y], at[x, y]);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
            {
                Int2 p = at[x, y];
                PieceMotion motion = GetPieceMotion(p);
                if (motion == null || !CanMove(p))
                    continue;
                float r;
                Vector3 push = FieldPush(p, centre, -0.65f, 0.9f, out r);
                if (push.magnitude > 0.025f)
                {
                    motion.speedFactor = 1.0f;
                    motion.Nudge(push, delay - r / 2.5f);
                }
            }
    }

    // The coin effect over a collected coin piece after its clear delay t.
    // The HUD's delayed update and the pull still run when the scene has no coin effect.
    void ShowCoinEffect(Int2 p, float t)
    {
        if (simulating)
            return;
        if (coinEffectPrefab != null)
            ShowCoinEffectObject(p, t);
        if (hud != null)
            hud.InvokeDelayed(t + 2.0f);
        PullToward(p, t + 0.25f);
    }

    void ShowCoinEffectObject(Int2 p, float t)
    {
        Vector3 w = CellToWorld(p);
        w.z -= 0.2f;
        GameObject effect = (GameObject)QuarnEngine.Object.Instantiate(coinEffectPrefab, w, Quaternion.identity);
        ParticleSystem particles = effect.GetComponent<ParticleSystem>();
        if (particles != null)
        {
            particles.startDelay = t + 0.5f;
            particles.Play();
        }
        Transform et = effect.transform;
        if (et.childCount > 0)
        {
            GameObject coin = et.GetChild(0).gameObject;
            coin.SetActive(false);
            PopObject pop = coin.GetComponent<PopObject>();
            if (pop != null)
            {
                pop.showDelay = 0.0f;
                pop.Invoke(PopObject.showOperation, t + 0.5f);
                pop.Invoke(PopObject.hideOperation, t + 1.75f);
            }
        }
        if (et.childCount > 1)
        {
            ParticleSystem second = et.GetChild(1).GetComponent<ParticleSystem>();
            if (second != null)
            {
                second.startDelay = t + 0.5f;
                second.Play();
            }
        }
    }

    // A delayed hold of every piece for the colour-bomb cast of the current move.
    public void HoldPiecesForCombination()
    {
        DelayAllPieceMotion(Time.time + 1.85f + castExtraDelay + 1.0f + castDelay);
    }
}
