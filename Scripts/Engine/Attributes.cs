using System;

namespace QuarnEngine
{
    // Marks a non-public field of a script as stored.
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
    public sealed class SerializeField : Attribute {}

    // Marks a public field of a script as not shown for editing.
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
    public sealed class HideInInspector : Attribute {}

    // Marks a script class whose private fields are all stored.
    [AttributeUsage(AttributeTargets.Class, Inherited = true, AllowMultiple = false)]
    public sealed class SerializePrivateVariables : Attribute {}
}

namespace QuarnEngine
{
    // Names up to three component types that a script component needs on its game object:
    // adding the script adds them first, and they cannot be removed while it is there.
    [AttributeUsage(AttributeTargets.Class, Inherited = true, AllowMultiple = true)]
    public sealed class RequireComponent : Attribute
    {
        public Type m_Type0;
        public Type m_Type1;
        public Type m_Type2;

        public RequireComponent(Type requiredComponent) { m_Type0 = requiredComponent; }
        public RequireComponent(Type requiredComponent, Type requiredComponent2)
        {
            m_Type0 = requiredComponent;
            m_Type1 = requiredComponent2;
        }
        public RequireComponent(Type requiredComponent, Type requiredComponent2, Type requiredComponent3)
        {
            m_Type0 = requiredComponent;
            m_Type1 = requiredComponent2;
            m_Type2 = requiredComponent3;
        }
    }
}

namespace QuarnEngine
{
    // On a script's OnRenderImage: the filter runs right after the opaque objects are drawn,
    // before the transparent ones, instead of after everything.
    [AttributeUsage(AttributeTargets.Method, Inherited = true, AllowMultiple = false)]
    public sealed class ImageEffectOpaque : Attribute {}

    // On a script's OnRenderImage: the filter takes an HDR image and writes a displayable one, so
    // the filters after it work in the ordinary format.
    [AttributeUsage(AttributeTargets.Method, Inherited = true, AllowMultiple = false)]
    public sealed class ImageEffectTransformsToLDR : Attribute {}
}
