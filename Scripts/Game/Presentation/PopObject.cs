using QuarnEngine;

// Pops a pop-up, badge or button in and out: bounces the scale of its own transform and
// switches a game object (`target`, or its own) on and off, restarting the target's frame
// animation when it comes up. With `autoHide`, every Show schedules a Hide.
public class PopObject : MonoBehaviour
{
    // The pop-in and pop-out, as callers invoke them by name after a delay.
    public const string showOperation = "Show";
    public const string hideOperation = "Hide";

    public GameObject target;
    public float amplitude = 0.5f;
    public float frequency = 7.0f;
    public float timeUnit = 0.3f;
    public float hideLength = 1.0f;
    public float startTime;
    public bool showOnStart;
    public bool keepHiddenUntilStart;
    public bool autoHide;
    public float showDelay;
    public float hideDelay;
    public bool objectOff;
    public bool hiding;
    public float autoHideDelay;
    public bool suspended;
    public float scale = 1.0f;

    GameObject Switched() { return target != null ? target : gameObject; }

    void Start()
    {
        if (showOnStart)
            Show();
    }

    public void Show()
    {
        autoHideDelay = hideDelay;
        startTime = Time.time + showDelay;
        enabled = true;
        if (keepHiddenUntilStart)
        {
            MeshAnimation animation = target != null ? target.GetComponent<MeshAnimation>() : null;
            if (animation != null)
            {
                animation.SetClip();
                animation.Play();
                animation.UpdateFrame();
            }
            Switched().SetActive(false);
            objectOff = true;
        }
        else
            Switched().SetActive(true);
        if (autoHide)
        {
            Invoke(hideOperation, autoHideDelay);
            hideDelay = 0.0f;
        }
        hiding = false;
    }

    public void Hide()
    {
        startTime = Time.time + hideDelay;
        enabled = true;
        hiding = true;
        objectOff = false;
        Switched().SetActive(true);
        suspended = false;
    }

    // Hides the element after `seconds`.
    public void ShowAfter(float seconds) { Invoke(hideOperation, seconds); }

    // Shows the element after `seconds`.
    public void HideAfter(float seconds) { Invoke(showOperation, seconds); }

    void Update() { Step(Time.time); }

    public void Step(float now)
    {
        float t = (now - startTime) / timeUnit;
        if (t <= 0.0f || suspended)
            return;
        float s = scale;
        if (keepHiddenUntilStart && objectOff && !hiding)
        {
            Switched().SetActive(true);
            objectOff = false;
        }
        if (!hiding)
        {
            s = PopBounce.Scale(amplitude, frequency, t);
            scale = s;
        }
        if (hiding && !objectOff && t > 2.0f * hideLength)
        {
            objectOff = true;
            Switched().SetActive(false);
        }
        if (hiding)
        {
            s *= Mathf.Clamp(1.5f - t, 0.0f, scale);
            if (objectOff)
                s = 1.0f;
        }
        else if (t > 3.0f)
        {
            s = 1.0f;
            enabled = false;
            hiding = false;
        }
        transform.localScale = new Vector3(s, s, s);
    }
}
