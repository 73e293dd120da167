using System;
using System.Runtime.CompilerServices;

#pragma warning disable 169, 414, 649

namespace QuarnEngine
{
    // A script object without a game object. The engine carries every instance by a script
    // component of its own, which gives it Awake, OnEnable, OnDisable and OnDestroy. Instances
    // are made with CreateInstance; one made with new still works, after a warning.
    public class ScriptableObject : Object
    {
        public ScriptableObject()
        {
            Internal_CreateScriptableObject(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateScriptableObject(ScriptableObject self);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern ScriptableObject CreateInstanceFromType(Type type);

        public static ScriptableObject CreateInstance(Type type)
        {
            return CreateInstanceFromType(type);
        }

        public static T CreateInstance<T>() where T : ScriptableObject
        {
            return (T)CreateInstance(typeof(T));
        }
    }
}
