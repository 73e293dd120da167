using QuarnEngine;

// A test panel over the scene: once the application controller, the social hub and the store
// are present and started, three buttons repair every atlas sprite of the scene (rebuild it,
// switch its object off and on, show its own image again).
public class OnlineDebugPanel : MonoBehaviour
{
    public float buttonHeight = 50.0f;
    public float margin = 5.0f;
    public AtlasSprite[] sprites;

    public const string MissingNotice = "Debug panel: a service is missing: ";
    public const string NotStartedNotice = "Debug panel: a service has not started: ";
    public const string EscapeNotice = "Debug panel: escape";
    public static readonly string[] Labels = { "Rebuild sprites", "Reactivate sprites", "Reset sprite images" };

    void Update()
    {
        if (Input.GetKeyDown(KeyCode.Escape))
            Debug.Log(EscapeNotice);
    }

    // The three services in order: false (with its log line) at the first that is missing or
    // not started.
    public static bool ServicesReady()
    {
        return Ready("GameAppController", GameAppController.Instance, GameAppController.Instance != null && GameAppController.Instance.AllInitialized())
            && Ready("SocialHub", SocialHub.Instance, SocialHub.Instance != null && SocialHub.Instance.AllInitialized())
            && Ready("StoreManager", StoreManager.Instance, StoreManager.Instance != null && StoreManager.Instance.AllInitialized());
    }

    static bool Ready(string name, Object service, bool started)
    {
        if (service == null)
        {
            Debug.Log(MissingNotice + name);
            return false;
        }
        if (!started)
        {
            Debug.Log(NotStartedNotice + name);
            return false;
        }
        return true;
    }

    void OnGUI()
    {
        if (AdNetwork.IsAdShowing())
            GUI.enabled = false;
        if (!ServicesReady())
            return;
        float y = margin;
        for (int i = 0; i < 3; i++)
        {
            if (GUI.Button(new Rect(margin, y, Screen.width - 2 * margin, buttonHeight), Labels[i]))
                Repair(i);
            y += buttonHeight + margin;
        }
    }

    public void Repair(int button)
    {
        Object[] found = FindObjectsOfType(typeof(AtlasSprite));
        sprites = new AtlasSprite[found.Length];
        for (int i = 0; i < found.Length; i++)
            sprites[i] = (AtlasSprite)found[i];
        foreach (AtlasSprite s in sprites)
        {
            if (button == 0)
                s.Rebuild();
            else if (button == 1)
            {
                s.gameObject.SetActive(false);
                s.gameObject.SetActive(true);
            }
            else
                s.SetImage(s.text);
        }
    }
}
