using QuarnEngine;

// The rockets a line special shows along its column or row up to the first line stopper, a
// hit effect where a rocket is stopped, and the cross of four rockets (in three waves) of a
// line special swapped with an area bomb. Presentation only: nothing of the board changes.
public partial class Match3
{
    public GameObject rocketPrefab;
    public GameObject crossRocketPrefab;
    public GameObject rocketHitPrefab;
    public float rocketSpeed = 10.0f;
    public float crossRocketSpeed = 6.0f;
    public Int2 crossOrigin;

    // Scan from `start` along one axis in one direction (dx, dy of ±1), testing the line through
    // `line` (the row or column the scan walks, which a shifted wave moves by one): the last
    // coordinate before a stopper, or the scan's unstopped end. `stopped` tells which.
    int ScanLine(int start, int line, int step, bool vertical, out bool stopped)
    {
        int last = start;
        stopped = false;
        int end = vertical ? (step > 0 ? height + 1 : -2) : (step > 0 ? width : -1);
        for (int c = start + step; c != end; c += step)
        {
            Int2 q = vertical ? new Int2(line, c) : new Int2(c, line);
            if (IsInside(q) && IsLineStopper(q))
            {
                stopped = true;
                return last;
            }
            last = c;
        }
        return last;
    }

    // A prefab of these effects without the part the effect drives stops the effect: what was
    // already made stays, and the log names the prefab and the part.
    static bool LacksPart(Component part, GameObject clone, string partName)
    {
        if (part != null)
            return false;
        Debug.LogError("The effect object " + clone.name + " has no " + partName + "; the rocket effect stops here");
        return true;
    }

    // Likewise a prefab field left empty, at the point where its object would be made.
    static bool LacksPrefab(GameObject prefab, string field)
    {
        if (prefab != null)
            return false;
        Debug.LogError("The board's " + field + " is not set; the rocket effect stops here");
        return true;
    }

    // A scan with its hit effect: `extraDelay` is added to the hit's start delay. False when
    // the hit prefab has no particle system (the effect stops).
    bool ScanWithHit(Int2 p, int step, bool vertical, int shift, float extraDelay, out int last)
    {
        bool stopped;
        int q = vertical ? p.y : p.x;
        int line = vertical ? p.x + shift : p.y + shift;
        last = ScanLine(q, line, step, vertical, out stopped);
        if (!stopped)
            return true;
        if (LacksPrefab(rocketHitPrefab, "rocketHitPrefab"))
            return false;
        Vector3 w = CellToWorld(vertical ? new Int2(line, last) : new Int2(last, line));
        if (vertical)
            w.y += 0.05f * step;
        else
            w.x += 0.05f * step;
        w.z -= 0.05f;
        GameObject hit = (GameObject)QuarnEngine.Object.Instantiate(rocketHitPrefab, w, Quaternion.identity);
        float delay = (step > 0 ? last - 1 - q : q - last) / rocketSpeed + extraDelay;
        ParticleSystem particles = hit.GetComponent<ParticleSystem>();
        if (LacksPart(particles, hit, "ParticleSystem"))
            return false;
        particles.startDelay = delay;
        particles.Play();
        return true;
    }

    GameObject MakeRocket(GameObject prefab, Int2 p, Quaternion rotation)
    {
        Vector3 w = CellToWorld(p);
        w.z -= 0.05f;
        return (GameObject)QuarnEngine.Object.Instantiate(prefab, w, rotation);
    }

    // Sends a rocket made by MakeRocket to its target in `time` seconds. Its flight holds it on
    // the target and never removes it, and the board keeps no reference: the rocket is
    // destroyed when it lands. False when the rocket has no FlyingEffect.
    bool LaunchRocket(GameObject rocket, Vector3 target, float time, bool lockX, bool lockY)
    {
        FlyingEffect flight = rocket.GetComponent<FlyingEffect>();
        if (LacksPart(flight, rocket, "FlyingEffect"))
            return false;
        flight.duration = time;
        flight.keepX = lockX;
        flight.keepY = lockY;
        flight.Launch(target, Time.time);
        QuarnEngine.Object.Destroy(rocket, time);
        return true;
    }

    // The rocket's wobble over its flight; the prefab's frequency stays unless one is given.
    bool WobbleRocket(GameObject rocket, float time, Vector3 amplitude, Vector3 frequency, bool setFrequency)
    {
        BounceTween bounce = rocket.GetComponent<BounceTween>();
        if (LacksPart(bounce, rocket, "BounceTween"))
            return false;
        bounce.duration = time;
        bounce.amplitude = amplitude;
        if (setFrequency)
            bounce.frequency = frequency;
        bounce.Play();
        return true;
    }

    // The two rockets of a line special: both made, then the scans with their hits (up or
    // right first, then down or left), then both launched, then both wobbled.
    void LineRockets(Int2 p, bool vertical, Quaternion rotationA, Quaternion rotationB)
    {
        if (simulating || LacksPrefab(rocketPrefab, "rocketPrefab"))
            return;
        GameObject a = MakeRocket(rocketPrefab, p, rotationA);
        GameObject b = MakeRocket(rocketPrefab, p, rotationB);
        int lastB, lastA;
        if (!ScanWithHit(p, 1, vertical, 0, 0.0f, out lastB) || !ScanWithHit(p, -1, vertical, 0, 0.0f, out lastA))
            return;
        int q = vertical ? p.y : p.x;
        Vector3 targetA = CellToWorld(vertical ? new Int2(p.x, lastA) : new Int2(lastA, p.y));
        Vector3 targetB = CellToWorld(vertical ? new Int2(p.x, lastB) : new Int2(lastB, p.y));
        if (vertical)
        {
            targetA.y -= 0.05f;
            targetB.y += 0.05f;
        }
        else
        {
            targetA.x -= 0.05f;
            targetB.x += 0.05f;
        }
        float v = rocketSpeed;
        float timeA = (q - lastA) / v, timeB = (lastB - 1 - q) / v;
        if (!LaunchRocket(a, targetA, timeA, vertical, !vertical) || !LaunchRocket(b, targetB, timeB, vertical, !vertical))
            return;
        Vector3 wobble = vertical ? new Vector3(0.03f, 0, 0) : new Vector3(0, -0.03f, 0);
        if (WobbleRocket(a, timeA, wobble, Vector3.zero, false))
            WobbleRocket(b, timeB, wobble * -1.0f, Vector3.zero, false);
    }

    // Rocket A flies down, B up.
    public void ShowColumnRockets(Int2 p) { LineRockets(p, true, Quaternion.Euler(0, 0, 0), Quaternion.Euler(0, 0, 180)); }

    // Rocket A flies left, B right.
    public void ShowRowRockets(Int2 p) { LineRockets(p, false, Quaternion.Euler(0, 0, 270), Quaternion.Euler(0, 0, 90)); }

    // Wobble of the cross waves: per wave (cross, shifted down, shifted up) and rocket (left,
    // right, down, up) the amplitude and the frequency before the speed factor.
    static readonly Vector3[,] crossAmplitudes = {
        { new Vector3(0, -0.03f, 0), new Vector3(0, 0.15f, 0), new Vector3(-0.15f, 0, 0), new Vector3(-0.15f, 0, 0) },
        { new Vector3(0, 0.15f, 0), new Vector3(0, -0.15f, 0), new Vector3(0.03f, 0, 0), new Vector3(-0.03f, 0, 0) },
        { new Vector3(0, -0.15f, 0), new Vector3(0, 0.03f, 0), new Vector3(0.15f, 0, 0), new Vector3(0.15f, 0, 0) },
    };
    static readonly Vector3[,] crossFrequencies = {
        { new Vector3(0, 40, 0), new Vector3(0, 30, 0), new Vector3(20, 0, 0), new Vector3(30, 0, 0) },
        { new Vector3(0, 20, 0), new Vector3(0, 20, 0), new Vector3(40, 0, 0), new Vector3(40, 0, 0) },
        { new Vector3(0, 30, 0), new Vector3(0, 40, 0), new Vector3(30, 0, 0), new Vector3(20, 0, 0) },
    };

    // One wave of the cross: the four scans with their hits (right, left, up, down), then the
    // four rockets made (left, right, down, up), then each launched and wobbled in turn. False
    // when a prefab stopped it.
    bool CrossWave(Int2 p, int wave, int shift, float extraDelay)
    {
        int lastRight, lastLeft, lastUp, lastDown;
        if (!ScanWithHit(p, 1, false, shift, extraDelay, out lastRight) || !ScanWithHit(p, -1, false, shift, extraDelay, out lastLeft)
            || !ScanWithHit(p, 1, true, shift, extraDelay, out lastUp) || !ScanWithHit(p, -1, true, shift, extraDelay, out lastDown)
            || LacksPrefab(crossRocketPrefab, "crossRocketPrefab"))
            return false;
        Vector3[] targets = {
            CellToWorld(new Int2(lastLeft, p.y)) - new Vector3(0.1f, 0, 0), CellToWorld(new Int2(lastRight, p.y)) + new Vector3(0.1f, 0, 0),
            CellToWorld(new Int2(p.x, lastDown)) - new Vector3(0, 0.1f, 0), CellToWorld(new Int2(p.x, lastUp)) + new Vector3(0, 0.1f, 0),
        };
        float w = crossRocketSpeed;
        float[] times = { p.x / w, (width - 1 - p.x) / w, p.y / w, (height - 1 - p.y) / w };
        float k = crossRocketSpeed / rocketSpeed;
        GameObject[] rockets = new GameObject[4];
        for (int i = 0; i < 4; i++)
            rockets[i] = MakeRocket(crossRocketPrefab, p, Quaternion.Euler(0, 0, 0));
        for (int i = 0; i < 4; i++)
            if (!LaunchRocket(rockets[i], targets[i], times[i], i >= 2, i < 2)
                || !WobbleRocket(rockets[i], times[i], crossAmplitudes[wave, i], crossFrequencies[wave, i] * k, true))
                return false;
        return true;
    }

    // A cross stopped by a prefab keeps the earlier cross's position and sends no follow-ups.
    public void ShowCrossRockets(Int2 p)
    {
        if (simulating || !CrossWave(p, 0, 0, 0.0f))
            return;
        crossOrigin = p.Copy();
        Invoke("ShowCrossRocketsShiftedDown", 0.1f);
        Invoke("ShowCrossRocketsShiftedUp", 0.2f);
    }

    public void ShowCrossRocketsShiftedDown()
    {
        if (crossOrigin != null)
            CrossWave(crossOrigin, 1, -1, 0.05f);
    }

    public void ShowCrossRocketsShiftedUp()
    {
        if (crossOrigin != null)
            CrossWave(crossOrigin, 2, 1, 0.1f);
    }
}
