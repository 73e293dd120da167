using System;
using System.Collections;
using System.Text;
using QuarnEngine;

// Scripts whose coroutines and scriptable objects the scripting host's native tests run over
// real frames. Every step writes to the journal, which the tests read and clear.
namespace QuarnTests.Coroutines
{
    public static class Journal
    {
        static StringBuilder s_Text = new StringBuilder();

        public static void Add(string entry)
        {
            if (s_Text.Length > 0)
                s_Text.Append(' ');
            s_Text.Append(entry);
        }

        public static string Take()
        {
            string text = s_Text.ToString();
            s_Text.Length = 0;
            return text;
        }
    }

    public class Steps : MonoBehaviour
    {
        // Set by the tests: the coroutine that Waiter and SecondWaiter yield.
        public Coroutine awaited;
        public float seconds;

        IEnumerator YieldNull()
        {
            Journal.Add("n0");
            yield return null;
            Journal.Add("n1");
            yield return null;
            Journal.Add("n2");
        }

        IEnumerator Seconds()
        {
            Journal.Add("s0");
            yield return new WaitForSeconds(seconds);
            Journal.Add("s1");
        }

        IEnumerator Fixed()
        {
            Journal.Add("f0");
            yield return new WaitForFixedUpdate();
            Journal.Add("f1");
        }

        IEnumerator EndOfFrame()
        {
            Journal.Add("e0");
            yield return new WaitForEndOfFrame();
            Journal.Add("e1");
        }

        IEnumerator Unrecognised()
        {
            Journal.Add("u0");
            yield return "text";
            Journal.Add("u1");
        }

        IEnumerator Waiter()
        {
            Journal.Add("w0");
            yield return awaited;
            Journal.Add("w1");
        }

        IEnumerator SecondWaiter()
        {
            Journal.Add("v0");
            yield return awaited;
            Journal.Add("v1");
        }

        IEnumerator Endless()
        {
            for (int i = 0; ; ++i)
            {
                Journal.Add("x" + i);
                yield return null;
            }
        }

        IEnumerator Twice()
        {
            Journal.Add("t0");
            yield return null;
            Journal.Add("t1");
            yield return null;
            Journal.Add("t2");
        }

        IEnumerator Empty()
        {
            Journal.Add("empty");
            yield break;
        }

        IEnumerator Throws()
        {
            Journal.Add("th0");
            yield return null;
            throw new InvalidOperationException("step failed");
        }

        IEnumerator Operation()
        {
            Journal.Add("o0");
            yield return awaitedOperation;
            Journal.Add("o1");
            yield return null;
            Journal.Add("o2");
        }

        IEnumerator SecondOperation()
        {
            Journal.Add("p0");
            yield return awaitedOperation;
            Journal.Add("p1");
        }

        public AsyncOperation awaitedOperation;

        // Not an IEnumerator by its declared type: never a coroutine.
        IEnumerable NotACoroutine()
        {
            Journal.Add("enumerable");
            yield return null;
        }

        // A plain enumerator object handed over as if by StartCoroutine.
        public IEnumerator MakeEnumerator() { return Twice(); }
    }

    // Start is a coroutine: it can be stopped by the name "Start".
    public class CoroutineStart : MonoBehaviour
    {
        IEnumerator Start()
        {
            Journal.Add("start0");
            yield return null;
            Journal.Add("start1");
            yield return null;
            Journal.Add("start2");
        }
    }

    // FixedUpdate yields WaitForFixedUpdate: resumed in the same fixed step.
    public class FixedYielder : MonoBehaviour
    {
        int m_Steps;

        IEnumerator FixedUpdate()
        {
            int step = ++m_Steps;
            Journal.Add("F" + step);
            yield return new WaitForFixedUpdate();
            Journal.Add("F" + step + "'");
        }
    }

    public class Settings : ScriptableObject
    {
        public int value = 7;

        void Awake() { Journal.Add("Settings.Awake:" + value); }
        void OnEnable() { Journal.Add("Settings.OnEnable"); }
        void OnDisable() { Journal.Add("Settings.OnDisable"); }
        void OnDestroy() { Journal.Add("Settings.OnDestroy"); }

        public static Settings MakeWithNew() { return new Settings(); }
        public static ScriptableObject MakeByType(Type type) { return ScriptableObject.CreateInstance(type); }
        public static Settings MakeGeneric() { return ScriptableObject.CreateInstance<Settings>(); }
    }

    // A ScriptableObject class that no script asset names.
    public class Unlisted : ScriptableObject
    {
        public static Unlisted MakeUnlisted() { return new Unlisted(); }
    }

    [RequireComponent(typeof(Steps))]
    public class NeedsSteps : MonoBehaviour {}

    [RequireComponent(typeof(Camera), typeof(Steps))]
    public class NeedsCameraAndSteps : NeedsSteps {}

    public class NeedsNothing : MonoBehaviour {}
}

// The global namespace: the warning for new names the class without a dot.
public class GlobalSettings : ScriptableObject
{
    void Awake() { QuarnTests.Coroutines.Journal.Add("GlobalSettings.Awake"); }
    public static GlobalSettings MakeWithNew() { return new GlobalSettings(); }
}
