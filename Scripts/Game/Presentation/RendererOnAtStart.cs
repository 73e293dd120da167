using QuarnEngine;

// Switches its object's renderer on when the object starts: an object kept invisible in the
// scene file appears once the scene runs.
public class RendererOnAtStart : MonoBehaviour
{
    void Start()
    {
        Renderer r = GetComponent<Renderer>();
        if (r != null)
            r.enabled = true;
    }
}
