using QuarnEngine;

// A short damped sideways shake of its object's local position. Idle while disabled: a trigger
// enables it and the end of the shake disables it again, always leaving local x at 0.
public class LocalPositionTween : MonoBehaviour
{
    // The shake's start, as callers invoke it by name after a delay.
    public const string playOperation = "Play";

    public float startTime;
    public float rate = 20.0f;
    public float length = 6.0f;

    public void Trigger(float shakeLength, float delay)
    {
        length = shakeLength;
        startTime = Time.time + delay;
        enabled = true;
    }

    public void Play() { Trigger(6.0f, 0.0f); }

    void Update()
    {
        double t = ((double)Time.time - startTime) * rate;
        if (t < 0.0)
            return;
        Vector3 p = transform.localPosition;
        if (t < length)
        {
            float x = (float)(0.005 * System.Math.Sin(2.0 * System.Math.PI * t) * System.Math.Exp(-(t - 3.0) * (t - 3.0) / 5.0));
            transform.localPosition = new Vector3(x, p.y, p.z);
            return;
        }
        transform.localPosition = new Vector3(0.0f, p.y, p.z);
        enabled = false;
    }
}
