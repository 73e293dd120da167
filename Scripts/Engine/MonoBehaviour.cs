namespace QuarnEngine
{
    // The base class of game scripts. The engine creates one instance per script component
    // and calls the script's message methods (Awake, OnEnable, Start, Update, FixedUpdate,
    // LateUpdate, OnGUI, OnDisable, OnDestroy and the engine's messages) by name.
    public class MonoBehaviour : Behaviour
    {
    }
}
