using System;
using System.Collections;
using System.Globalization;
using System.Runtime.CompilerServices;
using QuarnEngine;

// Script classes of the script-component tests. Each notes what the engine calls in the
// test program's journal.
namespace QuarnTests.Behaviours
{
    // Provided by the test program.
    public sealed class Host
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Note(string entry);
        // A new active game object of that name with a script component of that class.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Spawn(string scriptClass);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyGameObject(MonoBehaviour behaviour);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetEnabled(MonoBehaviour behaviour, bool enabled);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int TagIndex(string tag);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Invoke(MonoBehaviour behaviour, string method, float delay, float repeatRate);
        // The raw type of the GUI's current event, and marking it used.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GUIEventType();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseGUIEvent();
    }

    // OnGUI notes its game object's name and the event type; Start notes that it ran.
    public class GUINoter : MonoBehaviour
    {
        void Start() { Host.Note(name + ".Start"); }
        void OnGUI() { Host.Note(name + ".OnGUI " + Host.GUIEventType()); }
    }

    public class GUIThrower : MonoBehaviour
    {
        void OnGUI()
        {
            Host.Note(name + ".OnGUI " + Host.GUIEventType());
            throw new InvalidOperationException("OnGUI failed on purpose");
        }
    }

    // Leaves every GUI call through ExitGUI, after using input events.
    public class GUIExiter : MonoBehaviour
    {
        void OnGUI()
        {
            Host.Note(name + ".OnGUI " + Host.GUIEventType());
            if (Host.GUIEventType() == 0)
                Host.UseGUIEvent();
            throw new ExitGUIException();
        }
    }

    public class Lifecycle : MonoBehaviour
    {
        void Awake() { Host.Note("Lifecycle.Awake"); }
        void OnEnable() { Host.Note("Lifecycle.OnEnable"); }
        void Start() { Host.Note("Lifecycle.Start"); }
        void Update() { Host.Note("Lifecycle.Update"); }
        void OnDisable() { Host.Note("Lifecycle.OnDisable"); }
        void OnDestroy() { Host.Note("Lifecycle.OnDestroy"); }
    }

    public class Spawner : MonoBehaviour
    {
        void Awake()
        {
            Host.Note("Spawner.Awake");
            Host.Spawn("Child");
        }
        void OnEnable() { Host.Note("Spawner.OnEnable"); }
        void Start() { Host.Note("Spawner.Start"); }
        void Update() { Host.Note("Spawner.Update"); }
    }

    public class Child : MonoBehaviour
    {
        void Awake() { Host.Note("Child.Awake"); }
        void OnEnable() { Host.Note("Child.OnEnable"); }
        void Start() { Host.Note("Child.Start"); }
        void Update() { Host.Note("Child.Update"); }
    }

    public class SpawnsInUpdate : MonoBehaviour
    {
        bool spawned;
        void Update()
        {
            Host.Note("SpawnsInUpdate.Update");
            if (spawned)
                return;
            spawned = true;
            Host.Spawn("Child");
        }
    }

    public class Thrower : MonoBehaviour
    {
        void Update()
        {
            Host.Note("Thrower.Update");
            Fail();
        }
        [MethodImpl(MethodImplOptions.NoInlining)]
        void Fail() { throw new InvalidOperationException("Update failed on purpose"); }
    }

    public class Counter : MonoBehaviour
    {
        public int updates;
        void Update()
        {
            ++updates;
            Host.Note("Counter.Update");
        }
    }

    public class AwakeThrows : MonoBehaviour
    {
        void Awake() { throw new InvalidOperationException("Awake failed on purpose"); }
        void OnEnable() { Host.Note("AwakeThrows.OnEnable"); }
        void Start() { Host.Note("AwakeThrows.Start"); }
        void OnDisable() { Host.Note("AwakeThrows.OnDisable"); }
    }

    public class DestroysAgain : MonoBehaviour
    {
        void Awake() {}
        void OnDestroy()
        {
            Host.Note("DestroysAgain.OnDestroy");
            Host.DestroyGameObject(this);
        }
    }

    public class DestroysInStart : MonoBehaviour
    {
        void Main() { Host.Note("DestroysInStart.Main"); Host.DestroyGameObject(this); }
        void Start() { Host.Note("DestroysInStart.Start"); }
        void Update() { Host.Note("DestroysInStart.Update"); }
    }

    public class DestroysInOnDisable : MonoBehaviour
    {
        void OnDisable()
        {
            Host.Note("DestroysInOnDisable.OnDisable");
            Host.DestroyGameObject(this);
        }
        void OnDestroy() { Host.Note("DestroysInOnDisable.OnDestroy"); }
    }

    public class DestroysInAwake : MonoBehaviour
    {
        void Awake()
        {
            Host.Note("DestroysInAwake.Awake");
            Host.DestroyGameObject(this);
        }
        void OnEnable() { Host.Note("DestroysInAwake.OnEnable"); }
    }

    public class DestroysOnLevelLoad : MonoBehaviour
    {
        void OnLevelWasLoaded(int level)
        {
            Host.Note("DestroysOnLevelLoad.OnLevelWasLoaded " + level);
            Host.DestroyGameObject(this);
        }
    }

    public class DisablesInUpdate : MonoBehaviour
    {
        void Update()
        {
            Host.Note("DisablesInUpdate.Update");
            Host.SetEnabled(this, false);
        }
        void OnDisable() { Host.Note("DisablesInUpdate.OnDisable"); }
    }

    public class Receiver : MonoBehaviour
    {
        public string text = "kept";
        void Ping() { Host.Note("Ping"); }
        void InvokePingRepeating()
        {
            try
            {
                Host.Invoke(this, "Ping", 0.0f, 0.000005f);
                Host.Note("scheduled");
            }
            catch (QuarnException e)
            {
                Host.Note("QuarnException " + e.Message);
            }
        }
        void LookUpTag()
        {
            try
            {
                Host.Note("tag " + Host.TagIndex("NoSuchTag"));
            }
            catch (QuarnException e)
            {
                Host.Note("QuarnException " + e.Message);
            }
        }
        void TakeInt(int v) { Host.Note("int " + v.ToString(CultureInfo.InvariantCulture)); }
        void TakeFloat(float v) { Host.Note("float " + v.ToString(CultureInfo.InvariantCulture)); }
        void TakeDouble(double v) { Host.Note("double " + v.ToString(CultureInfo.InvariantCulture)); }
        void TakeBool(bool v) { Host.Note("bool " + v); }
        void TakeString(string v) { Host.Note("string " + v); }
        void TakeObject(object v) { Host.Note("object " + v); }
        void TakeBehaviour(Behaviour v) { Host.Note("behaviour " + v.GetType().Name); }
        void TakeVector(Vector3 v) { Host.Note("vector " + v.x.ToString(CultureInfo.InvariantCulture) + " " + v.y.ToString(CultureInfo.InvariantCulture)); }
        void TakeArray(int[] v) { Host.Note("array " + v.Length); }
        void TakeTwo(int a, int b) { Host.Note("two"); }
        void OnJointBreak(float force) { Host.Note("OnJointBreak " + force.ToString(CultureInfo.InvariantCulture)); }
        void OnWillRenderObject() { Host.Note("OnWillRenderObject"); }
        void OnLevelWasLoaded(int level) { Host.Note("OnLevelWasLoaded " + level); }
        void OnControllerColliderHit(Behaviour hit) { Host.Note("hit " + hit.GetType().Name); }
    }

    // A script that takes the values of engine messages as objects.
    public class TakesMessageValuesAsObjects : MonoBehaviour
    {
        static void NoteValue(string message, object value)
        {
            Host.Note(message + " " + value.GetType().Name + " " + string.Format(CultureInfo.InvariantCulture, "{0}", value));
        }
        void OnJointBreak(object force) { NoteValue("OnJointBreak", force); }
        void OnLevelWasLoaded(object level) { NoteValue("OnLevelWasLoaded", level); }
        void OnApplicationPause(object paused) { NoteValue("OnApplicationPause", paused); }
    }

    // Scripts that take one 2D contact message each (their game objects' supported messages;
    // without the 2D classes in this process a message takes no parameter).
    public class TakesCollisionExit2D : MonoBehaviour
    {
        void OnCollisionExit2D() {}
    }

    public class TakesTriggerStay2D : MonoBehaviour
    {
        void OnTriggerStay2D() {}
    }

    public class Settings : ScriptableObject
    {
        void Awake() { Host.Note("Settings.Awake"); }
        void OnEnable() { Host.Note("Settings.OnEnable"); }
        void OnDisable() { Host.Note("Settings.OnDisable"); }
        void OnDestroy() { Host.Note("Settings.OnDestroy"); }
    }

    public class Updater : MonoBehaviour
    {
        public int count;
        void Update() { ++count; }
    }

    // Fields that animation curves write.
    public class AnimatedFields : MonoBehaviour
    {
        public float speed;
        public bool flag;
        public Vector3 offset;
        public int count;
    }
}
