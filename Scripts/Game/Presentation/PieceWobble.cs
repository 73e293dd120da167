using QuarnEngine;

// Rocks a piece about the view axis: amplitude × sin(speed × elapsed) degrees, until stopped.
// The board starts and stops it directly or by name after a delay.
public class PieceWobble : MonoBehaviour
{
    public const string startOperation = "StartWobble";
    public const string stopOperation = "StopWobble";

    public float speed = 55.0f;
    public float amplitude = 12.5f;
    public float wobbleStart;

    public void StartWobble()
    {
        wobbleStart = Time.time;
        enabled = true;
    }

    public void StopWobble()
    {
        transform.rotation = Quaternion.identity;
        enabled = false;
    }

    void Update() { Step(Time.time); }

    public void Step(float now)
    {
        transform.rotation = Quaternion.Euler(0.0f, 0.0f, amplitude * Mathf.Sin((now - wobbleStart) * speed));
    }
}
