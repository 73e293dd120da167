using QuarnEngine;

// Destroys its temporary object `delay` seconds after it starts; with `detachChildren` the
// children are detached first and live on where they are.
public class AutoDestruct : MonoBehaviour
{
    public float delay = 1.0f;
    public bool detachChildren;

    void Start() { Invoke("DestroyNow", delay); }

    public void DestroyNow()
    {
        if (detachChildren)
            transform.DetachChildren();
        Destroy(gameObject);
    }
}
