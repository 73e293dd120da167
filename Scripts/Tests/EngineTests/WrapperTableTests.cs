using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.Serialization;
using QuarnEngine;

namespace QuarnTests
{
    [RequireComponent(typeof(MeshFilter))]
    public class RequiresOneDirectly : MonoBehaviour {}

    public class PlainBehaviourBase : MonoBehaviour {}

    [RequireComponent(typeof(MeshFilter))]
    public class RequiresOneTwoLevelsDown : PlainBehaviourBase {}

    [RequireComponent(typeof(MeshFilter), typeof(AudioSource))]
    [RequireComponent(typeof(Camera))]
    public class RequiresTwoAttributes : MonoBehaviour {}

    [RequireComponent(typeof(AudioSource))]
    public class RequiresAboveABase : RequiresOneDirectly {}

    // Tables over the engine module itself, found by reflection.
    public class WrapperTableTests
    {
        static Type[] Required(Type klass)
        {
            Type helper = typeof(QuarnEngine.Object).Assembly.GetType("QuarnEngine.AttributeHelperEngine");
            return (Type[])helper.GetMethod("GetRequiredComponents").Invoke(null, new object[] { klass });
        }

        static string Names(Type[] types)
        {
            if (types == null)
                return "null";
            var names = new List<string>();
            foreach (Type t in types)
                names.Add(t == null ? "-" : t.Name);
            return string.Join(" ", names.ToArray());
        }

        [Test]
        public static void RequiredComponentsFollowTheAttributesAndTheirPlace()
        {
            object[][] cases =
            {
                new object[] { typeof(RequiresOneDirectly), "MeshFilter - -" },
                new object[] { typeof(RequiresOneTwoLevelsDown), "MeshFilter" },
                new object[] { typeof(RequiresTwoAttributes), "Camera MeshFilter AudioSource" },
                new object[] { typeof(RequiresAboveABase), "AudioSource MeshFilter" },
                new object[] { typeof(PlainBehaviourBase), "null" },
                new object[] { typeof(MonoBehaviour), "null" },
            };
            foreach (object[] c in cases)
            {
                Type[] got = Required((Type)c[0]);
                string text = Names(got);
                // Two attributes on one class come in the runtime's order; compare as sets there.
                if ((Type)c[0] == typeof(RequiresTwoAttributes))
                {
                    Assert.AreEqual(3, got.Length, "three slots of two attributes");
                    foreach (string n in ((string)c[1]).Split(' '))
                        Assert.Contains(n, text, "RequiresTwoAttributes");
                    continue;
                }
                Assert.AreEqual(c[1], text, ((Type)c[0]).Name);
            }
        }

        // Calls the engine makes when a finaliser runs, and calls that answer for a dead object
        // by design.
        static readonly string[] Exempt =
        {
            "QuarnEngine.Gradient::Cleanup", "QuarnEngine.AnimationCurve::Cleanup", "QuarnEngine.GUIStyle::Cleanup",
            "QuarnEngine.AnimationEvent::Destroy", "QuarnEngine.Coroutine::ReleaseCoroutine", "QuarnEngine.AsyncOperation::InternalDestroy",
            "QuarnEngine.Gradient::Init", "QuarnEngine.AnimationCurve::Init",
            "QuarnEngine.Object::ToString", "QuarnEngine.Object::CompareBaseObjectsInternal",
            // Static calls taking any object, for which null or a dead object is no error.
            "QuarnEngine.Object::Destroy", "QuarnEngine.Object::DestroyObject", "QuarnEngine.Object::DontDestroyOnLoad",
            // Retired calls that only report that they are retired.
            "QuarnEngine.GameObject::PlayAnimation", "QuarnEngine.GameObject::StopAnimation",
            // Reports a texture it cannot resolve ("EncodeToPNG failed: texture is null") and answers null.
            "QuarnEngine.Texture2D::EncodeToPNG",
        };

        // Arrays are empty rather than null, so that argument checks that come first by design
        // (gradient keys) pass and the call reaches its object.
        static object DefaultOf(Type t)
        {
            if (t.IsByRef)
                t = t.GetElementType();
            if (t.IsArray)
                return Array.CreateInstance(t.GetElementType(), 0);
            return t.IsValueType ? Activator.CreateInstance(t) : null;
        }

        // Every internal call on an instance, or taking its instance first (INTERNAL_CALL_ forms),
        // of an engine-object wrapper or record holder whose engine side is gone raises
        // NullReferenceException.
        [Test]
        public static void EveryInstanceCallOnADeadWrapperRaisesNullReference()
        {
            const BindingFlags all = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.Static | BindingFlags.DeclaredOnly;
            var failures = new List<string>();
            int checkedCalls = 0;
            foreach (Type type in typeof(QuarnEngine.Object).Assembly.GetTypes())
            {
                if (type.IsAbstract || type.IsValueType || type.IsGenericTypeDefinition || type.IsInterface)
                    continue;
                bool engineObject = typeof(QuarnEngine.Object).IsAssignableFrom(type);
                bool recordHolder = type == typeof(Gradient) || type == typeof(AnimationCurve) || type == typeof(AnimationState);
                if (!engineObject && !recordHolder)
                    continue;
                foreach (MethodInfo m in type.GetMethods(all))
                {
                    if ((m.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall) == 0)
                        continue;
                    string name = type.FullName + "::" + m.Name;
                    if (Array.IndexOf(Exempt, name) >= 0)
                        continue;
                    ParameterInfo[] ps = m.GetParameters();
                    bool takesSelf = m.IsStatic && ps.Length > 0 && ps[0].ParameterType.IsAssignableFrom(type) && !ps[0].ParameterType.IsByRef
                                     && ps[0].ParameterType != typeof(object);
                    if (m.IsStatic && !takesSelf)
                        continue;
                    if (m.IsStatic && (m.Name.StartsWith("Internal_Create") || m.Name == "Internal_CreateFont"))
                        continue; // constructors: they make the engine side instead of reading it
                    object dead = FormatterServices.GetUninitializedObject(type);
                    object[] args = new object[ps.Length];
                    for (int i = 0; i < ps.Length; i++)
                        args[i] = DefaultOf(ps[i].ParameterType);
                    if (takesSelf)
                        args[0] = dead;
                    ++checkedCalls;
                    try
                    {
                        m.Invoke(m.IsStatic ? null : dead, args);
                        failures.Add(name + " returned");
                    }
                    catch (TargetInvocationException e)
                    {
                        if (!(e.InnerException is NullReferenceException))
                            failures.Add(name + " raised " + e.InnerException.GetType().Name);
                    }
                }
            }
            Assert.IsTrue(checkedCalls > 150, "the table covers the module's calls (" + checkedCalls + ")");
            Assert.AreEqual("", string.Join("\n", failures.ToArray()), "calls that did not raise");
        }
    }
}
