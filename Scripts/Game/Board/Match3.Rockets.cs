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

    // A scan with its hit effect: `extraDelay` is added to the hit's start delay.
    int ScanWithHit(Int2 p, int step, bool vertical, int shift, float extraDelay)
    {
        bool stopped;
        int q = vertical ? p.y : p.x;
        int line = vertical ? p.x + shift : p.y + shift;
        int last = ScanLine(q, line, step, vertical, out stopped);
        if (stopped && rocketHitPrefab != null)
        {
            Vector3 w = CellToWorld(vertical ? new Int2(line, last) : new Int2(last, line));
            if (vertical)
                w.y += 0.05f * step;
            else
                w.x += 0.05f * step;
            w.z -= 0.05f;
            GameObject hit = (GameObject)QuarnEngine.Object.Instantiate(rocketHitPrefab, w, Quaternion.identity);
            float delay = (step > 0 ? last - 1 - q : q - last) / rocketSpeed + extraDelay;
            ParticleSystem particles = hit.GetComponent<ParticleSystem>();
            if (particles != null)
            {
                particles.startDelay = delay;
                particles.Play();
            }
        }
        return last;
    }

    GameObject LaunchRocket(GameObject prefab, Int2 p, Quaternion rotation, Vector3 target, float time, bool lockX, bool lockY,
                            Vector3 amplitude, Vector3 frequency, bool setFrequency)
    {
        Vector3 w = CellToWorld(p);
        w.z -= 0.05f;
        GameObject rocket = (GameObject)QuarnEngine.Object.Instantiate(prefab, w, rotation);
        FlyingEffect flight = rocket.GetComponent<FlyingEffect>();
        if (flight != null)
        {
            flight.duration = time;
            flight.keepX = lockX;
            flight.keepY = lockY;
            flight.Launch(target, Time.time);
        }
        // The flight holds the rocket on its target; the board removes it when it lands.
        QuarnEngine.Object.Destroy(rocket, time);
        BounceTween bounce = rocket.GetComponent<BounceTween>();
        if (bounce != null)
        {
            bounce.duration = time;
            bounce.amplitude = amplitude;
            if (setFrequency)
                bounce.frequency = frequency;
            bounce.Play();
        }
        return rocket;
    }

    public void ShowColumnRockets(Int2 p)
    {
        if (simulating || rocketPrefab == null)
            return;
        int lastUp = ScanWithHit(p, 1, true, 0, 0.0f);
        int lastDown = ScanWithHit(p, -1, true, 0, 0.0f);
        Vector3 down = CellToWorld(new Int2(p.x, lastDown));
        down.y -= 0.05f;
        Vector3 up = CellToWorld(new Int2(p.x, lastUp));
        up.y += 0.05f;
        float v = rocketSpeed;
        LaunchRocket(rocketPrefab, p, Quaternion.Euler(0, 0, 0), down, (p.y - lastDown) / v, true, false, new Vector3(0.03f, 0, 0), Vector3.zero, false);
        LaunchRocket(rocketPrefab, p, Quaternion.Euler(0, 0, 180), up, (lastUp - 1 - p.y) / v, true, false, new Vector3(-0.03f, 0, 0), Vector3.zero, false);
    }

    public void ShowRowRockets(Int2 p)
    {
        if (simulating || rocketPrefab == null)
            return;
        int lastRight = ScanWithHit(p, 1, false, 0, 0.0f);
        int lastLeft = ScanWithHit(p, -1, false, 0, 0.0f);
        Vector3 left = CellToWorld(new Int2(lastLeft, p.y));
        left.x -= 0.05f;
        Vector3 right = CellToWorld(new Int2(lastRight, p.y));
        right.x += 0.05f;
        float v = rocketSpeed;
        LaunchRocket(rocketPrefab, p, Quaternion.Euler(0, 0, 270), left, (p.x - lastLeft) / v, false, true, new Vector3(0, -0.03f, 0), Vector3.zero, false);
        LaunchRocket(rocketPrefab, p, Quaternion.Euler(0, 0, 90), right, (lastRight - 1 - p.x) / v, false, true, new Vector3(0, 0.03f, 0), Vector3.zero, false);
    }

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

    void CrossWave(Int2 p, int wave, int shift, float extraDelay)
    {
        if (crossRocketPrefab == null)
            return;
        int lastRight = ScanWithHit(p, 1, false, shift, extraDelay);
        int lastLeft = ScanWithHit(p, -1, false, shift, extraDelay);
        int lastUp = ScanWithHit(p, 1, true, shift, extraDelay);
        int lastDown = ScanWithHit(p, -1, true, shift, extraDelay);
        Vector3[] targets = {
            CellToWorld(new Int2(lastLeft, p.y)) - new Vector3(0.1f, 0, 0), CellToWorld(new Int2(lastRight, p.y)) + new Vector3(0.1f, 0, 0),
            CellToWorld(new Int2(p.x, lastDown)) - new Vector3(0, 0.1f, 0), CellToWorld(new Int2(p.x, lastUp)) + new Vector3(0, 0.1f, 0),
        };
        float w = crossRocketSpeed;
        float[] times = { p.x / w, (width - 1 - p.x) / w, p.y / w, (height - 1 - p.y) / w };
        float k = crossRocketSpeed / rocketSpeed;
        for (int i = 0; i < 4; i++)
            LaunchRocket(crossRocketPrefab, p, Quaternion.Euler(0, 0, 0), targets[i], times[i], i >= 2, i < 2,
                         crossAmplitudes[wave, i], crossFrequencies[wave, i] * k, true);
    }

    public void ShowCrossRockets(Int2 p)
    {
        if (simulating)
            return;
        CrossWave(p, 0, 0, 0.0f);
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
