using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using QuarnEngine;

// Moves a board piece's object on screen as a damped spring whose pull is capped: a long fall
// accelerates towards a top speed of about 1.39 units/s, comes in with a small overshoot and
// bounces once with half its speed when it passes its final target. The board hands it
// waypoints, start times and kicks; it never reports back. The board learns that every piece
// has landed from the shared flag `anyPieceMoving`, which moving pieces set each frame and only
// the board clears. A piece at rest switches itself off, so idle pieces cost nothing per frame,
// and a moving one allocates nothing per frame. Moving pieces are not stepped one Update each:
// every enabled motion is listed, and one pass a frame (`PieceMotionPass`, made with the first
// motion) steps them all, natively where the step is plain arithmetic and through `Step` where
// a piece arrives at a waypoint, comes to rest or has a kick pending.
public class PieceMotion : MonoBehaviour
{
    public struct Waypoint
    {
        public Vector3 position;
        public bool lifted;

        public Waypoint(Vector3 position, bool lifted)
        {
            this.position = position;
            this.lifted = lifted;
        }
    }

    public const float ArriveDistance = 0.01f;
    public const float PassDistance = 0.05f;
    public const float MaxSpringOffset = 0.1f;

    // Set by every moving piece on every frame; cleared only by the board.
    public static bool anyPieceMoving;

    // What a frame's step reads and writes, kept for every enabled motion in one array (the
    // motions' pass steps them in bulk, natively, in array order) and for a motion switched off
    // in one of its own. The public members below read and write it.
    struct Spring
    {
        public Vector3 target, direction, velocity;
        public float stiffness, damping, speedFactor, maxTimeStep;
        public float startTime, impulseTime, lastArrivalTime;
        // The first Update pass that steps this motion: the one after it was switched on.
        public int firstPass;
        // The waypoint queue's length and whether its head is lifted, kept with every change
        // to the queue (all made here).
        public int queued;
        public bool headLifted, impulsePending, settled, bounced, resetFactorWhenSettled;
        // The object's transform, fetched once: every moving frame reads and writes it.
        public Transform own;
        // The engine's transform behind `own` as the native step last found it (zero before),
        // the `own` it was found for and the engine's count of destroyed transforms then: it
        // is taken again without asking `own` while both are the same, and otherwise only
        // while `own` still points at it.
        public IntPtr ownNative, ownNotedFor;
        public int ownNotedAt;
    }

    public float stiffness { get { return store[at].stiffness; } set { store[at].stiffness = value; stiffnessKept = value; } }
    public float damping { get { return store[at].damping; } set { store[at].damping = value; dampingKept = value; } }
    public float speedFactor { get { return store[at].speedFactor; } set { store[at].speedFactor = value; speedFactorKept = value; } }
    public bool resetFactorWhenSettled { get { return store[at].resetFactorWhenSettled; } set { store[at].resetFactorWhenSettled = value; resetFactorKept = value; } }
    public float maxTimeStep { get { return store[at].maxTimeStep; } set { store[at].maxTimeStep = value; maxTimeStepKept = value; } }

    // The five settings as serialized fields, which the record cannot be: a copy of the object
    // (Instantiate) and a saved prefab keep them, and Awake hands them to the record. Written
    // with every change made through the properties, and taken from the record when the
    // motion stops (the step resets the speed factor itself).
    [SerializeField] float stiffnessKept = 125.0f;
    [SerializeField] float dampingKept = 9.0f;
    [SerializeField] float speedFactorKept = 1.0f;
    [SerializeField] bool resetFactorKept = true;
    [SerializeField] float maxTimeStepKept = 0.05f;

    void Awake()
    {
        store[at].stiffness = stiffnessKept;
        store[at].damping = dampingKept;
        store[at].speedFactor = speedFactorKept;
        store[at].resetFactorWhenSettled = resetFactorKept;
        store[at].maxTimeStep = maxTimeStepKept;
    }
    public float maxImpulseSpeed = 1.75f;

    // Pending waypoints in arrival order; the head (index 0) is the one being approached. Read
    // it freely; it is changed only by the motion's own methods.
    public readonly List<Waypoint> waypoints = new List<Waypoint>(8);
    public Vector3 target { get { return store[at].target; } set { store[at].target = value; } }
    public Vector3 direction { get { return store[at].direction; } set { store[at].direction = value; } }
    public Vector3 velocity { get { return store[at].velocity; } set { store[at].velocity = value; } }
    public float startTime { get { return store[at].startTime; } set { store[at].startTime = value; } }
    public Vector3 impulse;
    public float impulseTime { get { return store[at].impulseTime; } set { store[at].impulseTime = value; } }
    public bool impulsePending { get { return store[at].impulsePending; } set { store[at].impulsePending = value; } }
    public float lastArrivalTime { get { return store[at].lastArrivalTime; } set { store[at].lastArrivalTime = value; } }
    public bool moveRequested;
    public bool settled { get { return store[at].settled; } set { store[at].settled = value; } }
    public bool bounced { get { return store[at].bounced; } set { store[at].bounced = value; } }

    // The enabled motions' springs (`springs`, the first `activeCount`) and their motions
    // (`active`): a motion switched on moves its spring to the end of them, one switched off
    // takes it back to its own record (`detached`) and the last enabled one fills the gap.
    // `store` and `at` are where this motion's spring is now.
    static Spring[] springs = new Spring[96];
    static PieceMotion[] active = new PieceMotion[96];
    static int activeCount;
    static int[] deferred = new int[96];
    static PieceMotion[] deferredMotions = new PieceMotion[96];
    static PieceMotionPass pass;
    static bool nativeStep = true;
    readonly Spring[] detached = NewSpring();
    Spring[] store;
    int at;
    bool listed;

    static Spring[] NewSpring()
    {
        Spring[] s = new Spring[1];
        s[0].stiffness = 125.0f;
        s[0].damping = 9.0f;
        s[0].speedFactor = 1.0f;
        s[0].resetFactorWhenSettled = true;
        s[0].maxTimeStep = 0.05f;
        s[0].direction = new Vector3(0.0f, -1.0f, 0.0f);
        s[0].impulseTime = -1.0f;
        return s;
    }

    PieceMotion() { store = detached; }

    Transform Own
    {
        get
        {
            if (store[at].own == null)
                store[at].own = transform;
            return store[at].own;
        }
    }

    // The queue's length and head, as the spring's record keeps them.
    void QueueChanged()
    {
        int n = waypoints.Count;
        store[at].queued = n;
        store[at].headLifted = n > 0 && waypoints[0].lifted;
    }

    // Drops every pending waypoint, and the record's view of them.
    void ClearQueue()
    {
        waypoints.Clear();
        QueueChanged();
    }

    void Start()
    {
        if (moveRequested)
            return;
        target = Own.position;
        enabled = false;
    }

    void OnEnable()
    {
        if (listed)
            return;
        if (activeCount == active.Length)
        {
            int size = active.Length * 2;
            Array.Resize(ref active, size);
            Array.Resize(ref springs, size);
            deferred = new int[size];
            deferredMotions = new PieceMotion[size];
            for (int i = 0; i < activeCount; i++)
                active[i].store = springs;
        }
        int slot = activeCount++;
        springs[slot] = detached[0];
        active[slot] = this;
        store = springs;
        at = slot;
        listed = true;
        springs[slot].firstPass = NextPass();
        if (pass == null)
            pass = new GameObject("Piece motions").AddComponent<PieceMotionPass>();
        else if (!pass.enabled)
            pass.enabled = true;
    }

    void OnDisable()
    {
        if (!listed)
            return;
        int slot = at, last = --activeCount;
        detached[0] = springs[slot];
        speedFactorKept = detached[0].speedFactor;
        if (slot != last)
        {
            PieceMotion moved = active[last];
            springs[slot] = springs[last];
            active[slot] = moved;
            moved.at = slot;
        }
        springs[last] = new Spring();
        active[last] = null;
        store = detached;
        at = 0;
        listed = false;
        if (activeCount == 0 && pass != null)
            pass.enabled = false;
    }

    // Whether the host steps the springs natively (else every motion is stepped by `Step`).
    public static bool nativeStepping { get { return nativeStep; } }

    static int NextPass()
    {
        if (nativeStep)
        {
            try
            {
                return UpdatePasses() + 1;
            }
            catch (MissingMethodException)
            {
                nativeStep = false;
            }
        }
        return 0;
    }

    // A frame of every enabled motion at clock time `now` over the frame step `frameStep`.
    public static void StepAll(float now, float frameStep) { StepAll(now, frameStep, int.MaxValue); }

    // The frame of the Update pass under way: motions switched on during it wait for the next.
    public static void StepPass(float now, float frameStep) { StepAll(now, frameStep, -1); }

    static void StepAll(float now, float frameStep, int pass)
    {
        int n = activeCount, late = n;
        bool moving = false;
        if (nativeStep)
        {
            try
            {
                late = NativeStep(n, now, frameStep, pass, out moving);
                // Below zero: the host's step does not know these springs' layout.
                if (late < 0)
                    nativeStep = false;
            }
            catch (MissingMethodException)
            {
                nativeStep = false;
            }
        }
        if (!nativeStep)
        {
            late = n;
            for (int i = 0; i < n; i++)
                deferred[i] = i;
        }
        if (moving)
            anyPieceMoving = true;
        // Stepping may switch a motion off, which moves others in the list: take them first.
        for (int i = 0; i < late; i++)
            deferredMotions[i] = active[deferred[i]];
        for (int i = 0; i < late; i++)
        {
            PieceMotion m = deferredMotions[i];
            deferredMotions[i] = null;
            m.Step(now, frameStep);
        }
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    static int NativeStep(int n, float now, float frameStep, int pass, out bool moving)
    {
        return StepSprings(springs, n, now, frameStep, pass, deferred, out moving);
    }

    // Steps the first `count` springs whose first pass is not after `pass` (-1: the Update pass
    // under way) as `StepSpring` does, except those arriving at a waypoint, coming to rest, with
    // a kick pending or without a transform: their indices go to `late`, and the answer is how
    // many (-1, having stepped none, where the springs are not laid out as it expects).
    // `moving` tells whether a stepped one is still on its way.
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int StepSprings(Spring[] springs, int count, float now, float frameStep, int pass, int[] late, out bool moving);

    // How many Update passes the engine has begun.
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int UpdatePasses();

    // One motion's frame: a kick whose time has come, then the spring.
    public void Step(float now, float frameStep)
    {
        if (impulsePending)
            ApplyPendingImpulse(now);
        StepSpring(now, frameStep);
    }

    static Vector3 Unit(Vector3 v)
    {
        float m = v.magnitude;
        return m > 1e-5f ? v / m : Vector3.zero;
    }

    public void MoveTo(Vector3 position, bool lifted)
    {
        moveRequested = true;
        if (waypoints.Count == 0)
        {
            target = position;
            direction = Unit(position - transform.position);
            if (lifted)
                transform.position = position;
        }
        waypoints.Add(new Waypoint(position, lifted));
        QueueChanged();
        enabled = true;
    }

    public void MoveToNow(Vector3 position) { MoveTo(position, false); }

    // Takes over the other motion's waypoints (in order) and starts towards the first.
    public void SetPath(PieceMotion other)
    {
        if (other == null || other.waypoints.Count == 0)
            return;
        for (int i = 0; i < other.waypoints.Count; i++)
            waypoints.Add(other.waypoints[i]);
        QueueChanged();
        BeginNextSegment(transform.position);
        moveRequested = true;
        enabled = true;
    }

    // Arrival waits until `time`, unless a start time was set within the last half second or
    // still lies ahead.
    public void Delay(float time)
    {
        if (startTime + 0.5f < Time.time)
            startTime = time;
    }

    // A kick: the summed offsets replace the velocity `delay` seconds from now.
    public void Nudge(Vector3 offset, float delay)
    {
        impulse += offset;
        impulseTime = Time.time + delay;
        impulsePending = true;
        enabled = true;
    }

    public void SnapTo(float x, float y, float z)
    {
        ClearQueue();
        transform.position = new Vector3(x, y, z);
        Halt();
    }

    // Drops the queue only: the spring keeps pulling towards the current target.
    public void StopAll() { ClearQueue(); }

    public void Noop(float amount) {}

    public void Halt()
    {
        velocity = Vector3.zero;
        direction = new Vector3(0.0f, -1.0f, 0.0f);
        bounced = false;
        ClearQueue();
        enabled = false;
    }

    public Vector3 BeginNextSegment(Vector3 position)
    {
        if (waypoints.Count == 0)
            return position;
        Waypoint head = waypoints[0];
        Vector3 to = head.position;
        direction = Unit(to - transform.position);
        if (head.lifted)
        {
            to.z -= 0.25f;
            to.y += 0.02f;
            position.z -= 0.25f;
        }
        target = to;
        return position;
    }

    public void ApplyPendingImpulse(float now)
    {
        if (!(impulseTime < now))
            return;
        impulsePending = false;
        velocity = impulse;
        impulse = Vector3.zero;
        float speed = velocity.magnitude;
        if (speed > maxImpulseSpeed)
            velocity = velocity * (maxImpulseSpeed / speed);
    }

    // One integration step at clock time `now` over the frame step `frameStep`, computed in
    // double precision (the runtime evaluates float expressions in double anyway) and stored
    // as floats once; fields are read into locals once and written back once.
    public void StepSpring(float now, float frameStep)
    {
        double dt = frameStep < 0.0f ? 0.0f : frameStep > maxTimeStep ? maxTimeStep : frameStep;
        Transform t = store[at].own;
        if ((object)t == null)
            t = Own;
        Vector3 p = t.position;
        Vector3 to = target;
        double px = p.x, py = p.y, pz = p.z;
        double dx = to.x - px, dy = to.y - py, dz = to.z - pz;
        double dist = System.Math.Sqrt(dx * dx + dy * dy);
        double pullX = dx, pullY = dy;
        if (dist > MaxSpringOffset)
        {
            double k0 = MaxSpringOffset / dist;
            pullX = dx * k0;
            pullY = dy * k0;
        }

        double k = 1.0;
        Vector3 v = velocity;
        double vx = v.x, vy = v.y, vz = v.z;
        int queued = waypoints.Count;
        if (queued > 0 && waypoints[0].lifted)
        {
            k = 2.25;
            vx *= 2.0;
            if (System.Math.Abs(px - to.x) < 0.15)
                vx *= 2.5;
            vy *= 1.75;
        }

        double factor = speedFactor;
        double pullScale = stiffness * (2.0 * factor + 1.0) / 3.0 * k;
        double dampingScale = damping * factor;
        double nvx = v.x + (pullX * pullScale - vx * dampingScale) * dt;
        double nvy = v.y + (pullY * pullScale - vy * dampingScale) * dt;
        double nvz = v.z + (dz * pullScale - vz * dampingScale) * dt;
        double stepScale = dt * k;
        px += nvx * stepScale;
        py += nvy * stepScale;
        pz += nvz * stepScale;

        // Whether the target lies behind the direction of travel, by the offset the spring
        // sees (clamped in the plane, the full depth).
        Vector3 heading = direction;
        double along = pullX * heading.x + pullY * heading.y + dz * heading.z;
        if (startTime < now)
        {
            bool reached = dist < ArriveDistance || along < -0.001 || (dist < PassDistance && queued > 0);
            if (reached && queued > 0)
            {
                waypoints.RemoveAt(0);
                QueueChanged();
                queued--;
                lastArrivalTime = now;
                p = BeginNextSegment(new Vector3((float)px, (float)py, (float)pz));
                px = p.x;
                py = p.y;
                pz = p.z;
            }
            else if (reached && nvx * nvx + nvy * nvy + nvz * nvz < 0.0001 && lastArrivalTime + 1.0f < now && impulseTime + 2.0f < now)
            {
                enabled = false;
                nvx = nvy = nvz = 0.0;
            }
        }

        if (queued > 0 || dist > ArriveDistance)
        {
            anyPieceMoving = true;
            settled = false;
        }
        else if (!settled)
        {
            settled = true;
            if (factor != 1.0)
            {
                px = to.x;
                py = to.y;
                pz = to.z;
                nvx = nvy = nvz = 0.0;
            }
        }
        else if (resetFactorWhenSettled)
            speedFactor = 1.0f;

        if (along < -0.001 && queued == 0)
        {
            if (!bounced)
            {
                to = target;
                px = to.x;
                py = to.y;
                pz = to.z;
                nvx *= -0.5;
                nvy *= -0.5;
                nvz *= -0.5;
                bounced = true;
            }
        }
        else
            bounced = false;

        velocity = new Vector3((float)nvx, (float)nvy, (float)nvz);
        t.position = new Vector3((float)px, (float)py, (float)pz);
    }
}
