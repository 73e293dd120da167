using System;
using System.Collections;
using System.Reflection;

#pragma warning disable 169, 414, 649

namespace QuarnEngine
{
    // Methods the engine calls by name. The script API fills in their bodies; the scripting
    // host only needs them to exist.
    public sealed class SetupCoroutine
    {
        // Calls a script method with one argument that the engine could not convert itself,
        // by reflection (which applies the runtime's own argument conversions).
        public static object InvokeMember(object behaviour, string name, object variable)
        {
            object[] args = null;
            if (variable != null)
                args = new object[] { variable };
            return behaviour.GetType().InvokeMember(name,
                BindingFlags.InvokeMethod | BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic,
                null, behaviour, args, null, null, null);
        }
        // The same for a static method of the class.
        public static object InvokeStatic(Type klass, string name, object variable)
        {
            object[] args = null;
            if (variable != null)
                args = new object[] { variable };
            return klass.InvokeMember(name,
                BindingFlags.InvokeMethod | BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic,
                null, null, args, null, null, null);
        }
    }

    sealed class AttributeHelperEngine
    {
        public static bool CheckIsEditorScript(Type klass) { return false; }

        // The component types that RequireComponent attributes of the class and of its bases
        // (up to MonoBehaviour) name, the class's own first. A class directly below
        // MonoBehaviour with exactly one such attribute answers its three slots as they are,
        // null slots included; otherwise the non-null slots in order. Null when there are none.
        public static Type[] GetRequiredComponents(Type klass)
        {
            ArrayList types = null;
            for (Type t = klass; t != null && t != typeof(MonoBehaviour); t = t.BaseType)
            {
                object[] attributes = t.GetCustomAttributes(typeof(RequireComponent), false);
                foreach (RequireComponent attribute in attributes)
                {
                    if (types == null && attributes.Length == 1 && t.BaseType == typeof(MonoBehaviour))
                        return new Type[] { attribute.m_Type0, attribute.m_Type1, attribute.m_Type2 };
                    if (types == null)
                        types = new ArrayList();
                    if (attribute.m_Type0 != null)
                        types.Add(attribute.m_Type0);
                    if (attribute.m_Type1 != null)
                        types.Add(attribute.m_Type1);
                    if (attribute.m_Type2 != null)
                        types.Add(attribute.m_Type2);
                }
            }
            return types == null ? null : (Type[])types.ToArray(typeof(Type));
        }
    }
}
