using QuarnEngine;

// Holds another component of its own object and two tuning values, as the scene sets them.
public class ComponentLookupB : MonoBehaviour
{
    public Renderer target;
    public float valueA = 1.0f;
    public float valueB = 3.0f;

    void Start()
    {
        if (target == null)
            target = GetComponent<Renderer>();
    }
}
