using QuarnEngine;

// An exit spin: drifts and turns its target for one time unit (a turn and an eighth), starts
// the target's PopRenderer hide at 0.75 units and its own PopObject hide at 1.75 units.
public class DelayedPop : MonoBehaviour
{
    public Transform target;
    public float timeUnit = 0.4f;
    public float startTime;
    public bool rendererHidden;
    public bool objectHidden;

    void Start()
    {
        startTime = Time.time;
        enabled = true;
    }

    void Update() { Step(Time.time); }

    public void Step(float now)
    {
        float t = (now - startTime) / timeUnit;
        if (t > 0.75f && !rendererHidden)
        {
            rendererHidden = true;
            PopRenderer pop = target != null ? target.GetComponent<PopRenderer>() : null;
            if (pop != null)
                pop.Hide();
        }
        if (t < 1.0f && target != null)
        {
            target.localPosition = new Vector3(0.1f * t, 0.025f, -0.1f * t);
            target.localRotation = Quaternion.Euler(0.0f, -405.0f * t, 0.0f);
        }
        if (t > 1.75f && !objectHidden)
        {
            objectHidden = true;
            PopObject pop = GetComponent<PopObject>();
            if (pop != null)
                pop.Hide();
        }
    }
}
