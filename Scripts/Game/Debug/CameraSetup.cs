using QuarnEngine;

// Keeps the first scene's camera object for the whole run: a later scene's copy removes
// itself.
public class CameraSetup : MonoBehaviour
{
    void Start()
    {
        if (Camera.allCameras.Length > 1)
            Destroy(gameObject);
        else
            DontDestroyOnLoad(gameObject);
    }
}
