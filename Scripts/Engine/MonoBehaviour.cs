using System.Collections;
using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // The base class of game scripts. The engine creates one instance per script component
    // and calls the script's message methods (Awake, OnEnable, Start, Update, FixedUpdate,
    // LateUpdate, OnGUI, OnDisable, OnDestroy and the engine's messages) by name.
    public class MonoBehaviour : Behaviour
    {
        // Does nothing: the engine attaches the instance when it creates the component.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern MonoBehaviour();

        // Calls the method of that name, without arguments, once, `time` seconds later; a name
        // no method has does nothing.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Invoke(string methodName, float time);

        public void CancelInvoke()
        {
            Internal_CancelInvokeAll(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CancelInvokeAll(MonoBehaviour self);

        // Runs the routine to its first yield at once; null when it ended there, or when the
        // game object is inactive (logged).
        public Coroutine StartCoroutine(IEnumerator routine)
        {
            return StartCoroutine_Auto(routine);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Coroutine StartCoroutine_Auto(IEnumerator routine);

        // Stops the first coroutine started by that method name (a coroutine started from an
        // enumerator has none).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StopCoroutine(string methodName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StopAllCoroutines();
    }
}
