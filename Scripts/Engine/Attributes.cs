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
