using System.Collections.Generic;
using QuarnEngine;

// Moves a board piece's object on screen as a damped spring whose pull is capped: a long fall
// accelerates towards a top speed of about 1.39 units/s, comes in with a small overshoot and
// bounces once with half its speed when it passes its final target. The board hands it
// waypoints, start times and kicks; it never reports back. The board learns that every piece
// has landed from the shared flag `anyPieceMoving`, which moving pieces set each frame and only
// the board clears. A piece at rest switches itself off, so idle pieces cost nothing per frame,
// and a moving one allocates nothing per frame.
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

    public float stiffness = 125.0f;
    public float damping = 9.0f;
    public float speedFactor = 1.0f;
    public bool resetFactorWhenSettled = true;
    public float maxTimeStep = 0.05f;
    public float maxImpulseSpeed = 1.75f;

    // Pending waypoints in arrival order; the head (index 0) is the one being approached.
    public readonly List<Waypoint> waypoints = new List<Waypoint>(8);
    public Vector3 target;
    public Vector3 direction = new Vector3(0.0f, -1.0f, 0.0f);
    public Vector3 velocity;
    public float startTime;
    public Vector3 impulse;
    public float impulseTime = -1.0f;
    public bool impulsePending;
    public float lastArrivalTime;
    public bool moveRequested;
    public bool settled;
    public bool bounced;

    // The object's transform, fetched once: every moving frame reads and writes it.
    Transform own;

    Transform Own
    {
        get
        {
            if (own == null)
                own = transform;
            return own;
        }
    }

    void Start()
    {
        if (moveRequested)
            return;
        target = Own.position;
        enabled = false;
    }

    void Update()
    {
        float now = Time.time;
        if (impulsePending)
            ApplyPendingImpulse(now);
        StepSpring(now, Time.deltaTime);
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
        waypoints.Clear();
        transform.position = new Vector3(x, y, z);
        Halt();
    }

    // Drops the queue only: the spring keeps pulling towards the current target.
    public void StopAll() { waypoints.Clear(); }

    public void Noop(float amount) {}

    public void Halt()
    {
        velocity = Vector3.zero;
        direction = new Vector3(0.0f, -1.0f, 0.0f);
        bounced = false;
        waypoints.Clear();
        enabled = false;
    }

    public Vector3 BeginNextSegment(Vector3 position)
    {
        if (waypoints.Count == 0)
            return position;
        Waypoint head = waypoints[0];
        target = head.position;
        direction = Unit(target - transform.position);
        if (head.lifted)
        {
            target.z -= 0.25f;
            target.y += 0.02f;
            position.z -= 0.25f;
        }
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

    // One integration step at clock time `now` over the frame step `frameStep`. The vector
    // arithmetic is written out per component, each step rounded to a float as the vector
    // operations round it.
    public void StepSpring(float now, float frameStep)
    {
        float dt = Mathf.Clamp(frameStep, 0.0f, maxTimeStep);
        Transform t = Own;
        Vector3 p = t.position;
        float dx = (float)(target.x - p.x), dy = (float)(target.y - p.y), dz = (float)(target.z - p.z);
        float dist = Mathf.Sqrt(dx * dx + dy * dy);
        float pullX = dx, pullY = dy, pullZ = dz;
        if (dist > MaxSpringOffset)
        {
            float k0 = MaxSpringOffset / dist;
            pullX = (float)(dx * k0);
            pullY = (float)(dy * k0);
        }

        float k = 1.0f;
        float vx = velocity.x, vy = velocity.y, vz = velocity.z;
        bool queued = waypoints.Count > 0;
        if (queued && waypoints[0].lifted)
        {
            k = 2.25f;
            vx = (float)(vx * 2.0f);
            if (Mathf.Abs(p.x - target.x) < 0.15f)
                vx = (float)(vx * 2.5f);
            vy = (float)(vy * 1.75f);
        }

        float pullScale = stiffness * (2.0f * speedFactor + 1.0f) / 3.0f * k;
        float dampingScale = damping * speedFactor;
        velocity = new Vector3((float)(velocity.x + (float)((float)((float)(pullX * pullScale) - (float)(vx * dampingScale)) * dt)),
                               (float)(velocity.y + (float)((float)((float)(pullY * pullScale) - (float)(vy * dampingScale)) * dt)),
                               (float)(velocity.z + (float)((float)((float)(pullZ * pullScale) - (float)(vz * dampingScale)) * dt)));
        float stepScale = dt * k;
        p = new Vector3((float)(p.x + (float)(velocity.x * stepScale)), (float)(p.y + (float)(velocity.y * stepScale)),
                        (float)(p.z + (float)(velocity.z * stepScale)));

        float along = dx * direction.x + dy * direction.y + dz * direction.z;
        if (startTime < now)
        {
            bool reached = dist < ArriveDistance || along < -0.001f || (dist < PassDistance && queued);
            if (reached && queued)
            {
                waypoints.RemoveAt(0);
                lastArrivalTime = now;
                p = BeginNextSegment(p);
            }
            else if (reached && velocity.magnitude < 0.01f && lastArrivalTime + 1.0f < now && impulseTime + 2.0f < now)
            {
                enabled = false;
                velocity = Vector3.zero;
            }
        }

        if (waypoints.Count > 0 || dist > ArriveDistance)
        {
            anyPieceMoving = true;
            settled = false;
        }
        else if (!settled)
        {
            settled = true;
            if (speedFactor != 1.0f)
            {
                p = target;
                velocity = Vector3.zero;
            }
        }
        else if (resetFactorWhenSettled)
            speedFactor = 1.0f;

        if (along < -0.001f && waypoints.Count == 0)
        {
            if (!bounced)
            {
                p = target;
                velocity = new Vector3((float)(velocity.x * -0.5f), (float)(velocity.y * -0.5f), (float)(velocity.z * -0.5f));
                bounced = true;
            }
        }
        else
            bounced = false;

        t.position = p;
    }
}
