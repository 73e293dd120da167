using QuarnEngine;

// The effects the board's rules start on a cell: a released cage or broken overlay, the
// stages of fixed and dropped pieces breaking, the floor effects when a floor layer goes, and
// the reward that flies to the HUD when a reward piece is collected. Nothing is made
// while simulating.
public partial class Match3
{
    public GameObject releaseEffectPrefab;
    public GameObject breakEffectPrefabA, breakEffectPrefabB, breakEffectPrefabC;
    public GameObject floorClearEffectPrefab;
    public GameObject floorCrackEffectPrefab;
    public GameObject[] rewardEffectPrefabs;

    // The fixed operation of a reward effect invoked before it flies: its shake.
    public const string rewardShakeOperation = "Play";
    // The HUD's operations after a reward: its reward lights shown again, and the first time
    // the reward button is full, the sequence that draws the player's attention to it.
    public const string rewardLightsOperation = "RefreshProgressStrip";

    // An effect at the cell's world point, nearer the viewer by 0.2: its particle system starts
    // after `delay`, and the timed component of its first child (which removes that child) gets
    // the delay and is switched on.
    public GameObject PlayCellEffect(GameObject prefab, Int2 at, float delay)
    {
        if (simulating || prefab == null)
            return null;
        Vector3 w = CellToWorld(at);
        w.z -= 0.2f;
        return PlayEffectAt(prefab, w, delay);
    }

    // The same effect at a world point.
    GameObject PlayEffectAt(GameObject prefab, Vector3 at, float delay)
    {
        if (simulating || prefab == null)
            return null;
        GameObject effect = (GameObject)QuarnEngine.Object.Instantiate(prefab, at, Quaternion.identity);
        ParticleSystem particles = effect.GetComponent<ParticleSystem>();
        if (particles != null)
        {
            particles.startDelay = delay;
            particles.Play();
        }
        Transform et = effect.transform;
        if (et.childCount > 0)
        {
            AutoDestruct timed = et.GetChild(0).GetComponent<AutoDestruct>();
            if (timed != null)
            {
                timed.delay = delay;
                timed.enabled = true;
            }
        }
        return effect;
    }

    // A floor of one layer removed at t by a hit at s.
    void ShowFloorClear(Int2 s, Int2 t) { PlayCellEffect(floorClearEffectPrefab, t, GetPiece(s).clearDelay + 0.4f); }

    // A floor of two layers losing one at s.
    void ShowFloorCrack(Int2 s) { PlayCellEffect(floorCrackEffectPrefab, s, GetPiece(s).clearDelay); }

    // The HUD follows a collected reward once its effect has flown: with the third reward the
    // lights after 2.5 s past the delay (and, the first time, the attention sequence after 3.25 s),
    // otherwise after 2 s.
    void ShowRewardOnHud(float t, bool firstFull)
    {
        if (hud == null)
            return;
        float d = System.Math.Max(0.0f, t - 1.0f);
        if (GameState.rewardProgress == 3)
        {
            hud.Invoke(rewardLightsOperation, 2.5f + d);
            if (firstFull)
                hud.Invoke(GameHud.AttentionLong, 3.25f + d);
        }
        else
            hud.Invoke(rewardLightsOperation, 2.0f + d);
    }

    // The collected reward's effect, chosen by the reward set and the rewards collected before
    // this one, flies from the cell to the reward counter after the piece's clear delay t. A
    // set without an effect for that count shows none.
    void ShowRewardEffect(Int2 p, float t)
    {
        if (simulating || rewardEffectPrefabs == null)
            return;
        int index = 3 * GameState.rewardKind + GameState.rewardProgress;
        if (index < 0 || index >= rewardEffectPrefabs.Length || rewardEffectPrefabs[index] == null)
            return;
        Vector3 start = CellToWorld(p);
        start.z = -0.077f;
        Vector3 target = Screen.height >= Screen.width ? new Vector3(40.0f, 75.0f, -0.5f) : new Vector3(110.0f, 15.0f, -0.5f);
        target = ScreenUtil.PixelToWorld(target);
        GameObject effect = (GameObject)QuarnEngine.Object.Instantiate(rewardEffectPrefabs[index], start, lookRotation);
        float d = System.Math.Max(0.0f, t - 1.0f);
        float now = Time.time;
        FlyingEffect flight = effect.GetComponent<FlyingEffect>();
        if (flight != null)
            flight.Launch(target, now + 0.5f + d);
        PopRenderer pop = effect.GetComponent<PopRenderer>();
        if (pop != null)
        {
            pop.showDelay = d;
            pop.ShowAfter(1.75f + d);
        }
        AutoDestruct timed = effect.GetComponent<AutoDestruct>();
        if (timed != null)
        {
            timed.delay = d + 2.35f;
            timed.enabled = true;
        }
        BounceTween shake = effect.GetComponent<BounceTween>();
        if (shake != null)
            shake.Invoke(rewardShakeOperation, d - 0.3f);
    }
}
