using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // The base of everything attached to a game object, with shortcuts to its owner and to
    // common sibling components. Calls on a component that belongs to no game object raise
    // "The component is not attached to any game object!" (gameObject answers null instead).
    public class Component : Object
    {
        public Component() {}

        public Transform transform { get { return InternalGetTransform(); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Transform InternalGetTransform();

        public GameObject gameObject { get { return InternalGetGameObject(); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern GameObject InternalGetGameObject();

        public extern Renderer renderer { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern AudioSource audio { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern GUIText guiText { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern ParticleSystem particleSystem { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component GetComponent(Type type);

        public T GetComponent<T>() where T : Component
        {
            return GetComponent(typeof(T)) as T;
        }

        public Component GetComponentInChildren(Type t)
        {
            return gameObject.GetComponentInChildren(t);
        }

        public T GetComponentInChildren<T>() where T : Component
        {
            return (T)GetComponentInChildren(typeof(T));
        }

        public T[] GetComponentsInChildren<T>(bool includeInactive) where T : Component
        {
            return gameObject.GetComponentsInChildren<T>(includeInactive);
        }

        public T[] GetComponentsInChildren<T>() where T : Component
        {
            return GetComponentsInChildren<T>(false);
        }
    }
}
