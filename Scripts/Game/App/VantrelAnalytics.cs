using System;
using System.Collections;
using QuarnEngine;

// The analytics component: the one live instance starts an analytics session a second after
// its start, and sends plain GET requests with logging. Its events go to the game analytics'
// installed sink (nothing leaves the machine); GET requests go only to an https or loopback
// address.
public class VantrelAnalytics : MonoBehaviour
{
    public const string SessionEvent = "session_start";
    public const string RegistrationEvent = "registration";
    public const string RequestLabel = "Analytics request: ";
    public const string ErrorLabel = "Analytics request failed: ";
    public const string ReplyLabel = "Analytics reply: ";
    public const string AddressRefused = "the address is not https or loopback";

    static VantrelAnalytics instance;

    public static VantrelAnalytics Instance { get { return instance; } }

    public bool libraryStarted;
    public int sessions;
    public bool appActive;

    public void Start()
    {
        if (instance != null && instance != this)
            return;
        instance = this;
        libraryStarted = true;
        StartCoroutine(new SessionStartRoutine(this));
    }

    public void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    public void StartSession(bool active)
    {
        appActive = active;
        sessions++;
        IAnalyticsSink sink = VantrelGameAnalytics.sink;
        if (sink == null)
            return;
        sink.Record(RegistrationEvent, GameState.appId, sessions);
        sink.Record(SessionEvent, active ? "active" : "", sessions);
    }

    public GetRequestRoutine Get(string address, Action onSuccess, Action<string> onFailure)
    {
        return new GetRequestRoutine(address, onSuccess, onFailure);
    }

    // Waits a second, then starts the session.
    public class SessionStartRoutine : RoutineObject
    {
        readonly VantrelAnalytics owner;

        public SessionStartRoutine(VantrelAnalytics owner) { this.owner = owner; }

        protected override IEnumerator Steps()
        {
            yield return new WaitForSeconds(1);
            owner.StartSession(true);
        }
    }

    // A plain GET with logging: any error text, even an empty one, takes the failure branch.
    public class GetRequestRoutine : RoutineObject
    {
        public readonly string address;
        readonly Action onSuccess;
        readonly Action<string> onFailure;
        public WWW www;

        public GetRequestRoutine(string address, Action onSuccess, Action<string> onFailure)
        {
            this.address = address ?? "";
            this.onSuccess = onSuccess;
            this.onFailure = onFailure;
        }

        protected override IEnumerator Steps()
        {
            Debug.Log(RequestLabel + address);
            if (!ProgramSettings.IsUsableServerAddress(address))
            {
                Debug.Log(ErrorLabel + AddressRefused);
                if (onFailure != null)
                    onFailure(AddressRefused);
                yield break;
            }
            www = new WWW(address);
            yield return www;
            string error = www.error, text = error == null ? www.text : null;
            www.Dispose();
            if (error != null)
            {
                Debug.Log(ErrorLabel + error);
                if (onFailure != null)
                    onFailure(error);
                yield break;
            }
            Debug.Log(ReplyLabel + text);
            if (onSuccess != null)
                onSuccess();
        }
    }
}
