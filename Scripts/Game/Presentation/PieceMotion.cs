using System.Collections.Generic;
using QuarnEngine;

// Moves a piece object along queued world targets. Least form: straight moves at a constant
// speed (a jump moves the same way), one target after another, starting no earlier than the
// start time, plus a nudge that swings out and back; the board's step machine waits while any
// motion moved during the frame.
public class PieceMotion : MonoBehaviour
{
    // Set by every motion that moved during its frame; cleared by the board while it waits.
    public static bool anyMoving;

    public float speed = 2.5f;
    public float speedFactor = 1.0f;
    public float startTime;
    readonly List<Vector3> targets = new List<Vector3>();

    public bool IsMoving { get { return targets.Count > 0; } }

    public void MoveTo(Vector3 target, bool jump)
    {
        Vector3 last = targets.Count > 0 ? targets[targets.Count - 1] : transform.position - appliedNudge;
        if ((last - target).magnitude < 1e-5f)
            return;
        targets.Add(target);
    }

    public void SnapTo(Vector3 target)
    {
        targets.Clear();
        nudgeDuration = 0.0f;
        appliedNudge = Vector3.zero;
        transform.position = target;
        speedFactor = 1.0f;
    }

    // The motion starts at `time`, unless it started within the last half second.
    public void Delay(float time)
    {
        if (targets.Count > 0 && Time.time - startTime < 0.5f && startTime < Time.time)
            return;
        startTime = time;
    }

    // An offset added to the object's path that fades back to nothing over `duration`
    // seconds (a blast's push, a coin's pull); a duration of 0 or less adds nothing.
    public void Nudge(Vector3 push, float duration)
    {
        if (!(duration > 0.0f))
            return;
        nudge = push;
        nudgeStart = Time.time;
        nudgeDuration = duration;
    }

    // World units of offset per unit of push at the nudge's peak.
    public const float nudgeScale = 0.02f;

    Vector3 nudge;
    float nudgeStart;
    float nudgeDuration;
    Vector3 appliedNudge;

    void LateUpdate()
    {
        Vector3 offset = Vector3.zero;
        if (nudgeDuration > 0.0f)
        {
            float t = (Time.time - nudgeStart) / nudgeDuration;
            if (t < 1.0f)
            {
                // Out and back: the offset peaks half-way through the duration.
                float k = (float)System.Math.Sin(System.Math.PI * t);
                offset = nudge * (k * nudgeScale);
                anyMoving = true;
            }
            else
                nudgeDuration = 0.0f;
        }
        transform.position = transform.position - appliedNudge + offset;
        appliedNudge = offset;
    }

    void Update()
    {
        if (targets.Count == 0 || Time.time < startTime)
            return;
        Vector3 at = transform.position - appliedNudge;
        Vector3 target = targets[0];
        Vector3 d = target - at;
        float step = speed * speedFactor * Time.deltaTime;
        float length = d.magnitude;
        anyMoving = true;
        if (length <= step)
        {
            transform.position = target + appliedNudge;
            targets.RemoveAt(0);
            if (targets.Count == 0)
                speedFactor = 1.0f;
            return;
        }
        transform.position = at + d * (step / length) + appliedNudge;
    }
}
