using QuarnEngine;

// Where the game's analytics events go: a sink that a test installs, or nowhere.
public interface IAnalyticsSink
{
    void Record(string eventName, string value, int count);
}

// The game's analytics component: its events go to the installed sink; with none installed
// they are dropped. Nothing leaves the machine.
public class VantrelGameAnalytics : MonoBehaviour
{
    public const string boosterUsedEvent = "booster_used";

    static VantrelGameAnalytics instance;
    public static IAnalyticsSink sink;

    public static VantrelGameAnalytics Instance
    {
        get { return instance; }
        set { instance = value; }
    }

    public void Awake()
    {
        if (instance == null)
            instance = this;
    }

    // One booster used, by its booster code.
    public void TrackEvent05(string boosterCode, int count)
    {
        if (sink != null)
            sink.Record(boosterUsedEvent, boosterCode, count);
    }
}
