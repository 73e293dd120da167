using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Text;
using Pexla.Core;
using Pexla.iOS.Native.CoreFoundation;
using Pexla.Utils;
using QuarnEngine;

namespace Pexla.iOS.Native.Internals
{
    // Values to typed JSON texts {"type":...,"value":...} and back: the wire format that both
    // sides of the binding layer read and write. Type texts come from the native side and are
    // resolved only to the binding layer's own wrapper classes, enumerations and value types.
    public static class _Serializer
    {
        internal static readonly Dictionary<string, Type> TypeCache = new Dictionary<string, Type>();
        internal static readonly Dictionary<string, string> PrefixTable = new Dictionary<string, string>();
        static readonly string[] FallbackNamespaces = {
            "Pexla.iOS.Native.Foundation.", "Pexla.iOS.Native.UIKit.", "Pexla.iOS.Native.CoreGraphics.",
            "Pexla.iOS.Native.QuartzCore.", "Pexla.iOS.Native.CoreFoundation.", "Pexla.iOS.Native.StoreKit.",
            "Pexla.iOS.Native.Internals." };

        const string CannotWrite = "The binding layer cannot serialize the value ";
        const string CannotResolve = "The binding layer has no managed type for ";
        const string HierarchyFailed = "[Pexla] class hierarchy query failed for ";

        static _Serializer()
        {
            string[] entries = {
                "NS", "Foundation", "UI", "UIKit", "CG", "CoreGraphics", "CA", "QuartzCore", "CF", "CoreFoundation",
                "SK", "StoreKit", "AB", "AddressBook", "AL", "AssetsLibrary", "AV", "AVFoundation", "CL", "CoreLocation",
                "CM", "CoreMotion", "CT", "CoreText", "EA", "ExternalAccessory", "EK", "EventKit", "GK", "GameKit",
                "GL", "GLKit", "MC", "MultipeerConnectivity", "MK", "MapKit", "MP", "MediaPlayer", "PK", "PassKit",
                "QL", "QuickLook", "SC", "SystemConfiguration", "SL", "Social", "TW", "Twitter", "AD", "iAd",
                "AC", "Accounts", "CI", "CoreImage", "CB", "CoreBluetooth", "CV", "CoreVideo", "JS", "JavaScriptCore",
                "MF", "MessageUI", "NK", "NewsstandKit", "SS", "SafariServices" };
            for (int i = 0; i + 1 < entries.Length; i += 2)
                PrefixTable[entries[i]] = "Pexla.iOS.Native." + entries[i + 1];
        }

        static string Number(float f)
        {
            if (float.IsNaN(f) || float.IsInfinity(f))
                throw new PexlaException(CannotWrite + f.ToString(CultureInfo.InvariantCulture) + " (JSON has no form for it)");
            return f.ToString("R", CultureInfo.InvariantCulture);
        }

        static string Number(double d)
        {
            if (double.IsNaN(d) || double.IsInfinity(d))
                throw new PexlaException(CannotWrite + d.ToString(CultureInfo.InvariantCulture) + " (JSON has no form for it)");
            return d.ToString("R", CultureInfo.InvariantCulture);
        }

        static string Typed(string type, string value)
        {
            return "{\"type\":" + Json.Quote(type) + ",\"value\":" + value + "}";
        }

        public static string Serialize(object value)
        {
            if (value == null)
                return "{\"type\":\"null\",\"value\":\"\"}";
            if (value is CFType)
                return Typed("CFType", Json.Quote(((CFType)value).Id ?? ""));
            var wrapper = value as _IosBaseClass;
            if (wrapper != null)
                return Typed(wrapper.ClassName ?? "", Json.Quote(wrapper.Id ?? ""));
            string text = value as string;
            if (text != null)
                return Typed("string", Json.Serialize(text));
            Type t = value.GetType();
            if (t.IsValueType)
            {
                if (t.IsEnum)
                {
                    Type u = Enum.GetUnderlyingType(t);
                    string n = u == typeof(int) ? ((int)Convert.ChangeType(value, typeof(int), CultureInfo.InvariantCulture)).ToString(CultureInfo.InvariantCulture)
                             : u == typeof(uint) ? ((uint)Convert.ChangeType(value, typeof(uint), CultureInfo.InvariantCulture)).ToString(CultureInfo.InvariantCulture)
                             : null;
                    if (n == null)
                        throw new InvalidCastException("enumeration " + t.Name + " crosses only as a 32-bit integer");
                    return Typed(t.Name, n);
                }
                if (value is bool) return Typed("bool", (bool)value ? "true" : "false");
                if (value is int) return Typed("int", ((int)value).ToString(CultureInfo.InvariantCulture));
                if (value is uint) return Typed("uint", ((uint)value).ToString(CultureInfo.InvariantCulture));
                if (value is long) return Typed("long", ((long)value).ToString(CultureInfo.InvariantCulture));
                if (value is ulong) return Typed("ulong", ((ulong)value).ToString(CultureInfo.InvariantCulture));
                if (value is float) return Typed("float", Number((float)value));
                if (value is double) return Typed("double", Number((double)value));
                if (value is decimal) return Typed("decimal", ((decimal)value).ToString(CultureInfo.InvariantCulture));
                if (value is DateTime) return Typed("DateTime", Number((double)((DateTime)value).ToUniversalTime().Ticks / 10000000.0));
                if (value is Vector2)
                {
                    var v = (Vector2)value;
                    return Typed("Point", "{\"x\":" + Number(v.x) + ",\"y\":" + Number(v.y) + "}");
                }
                if (value is Size)
                {
                    var s = (Size)value;
                    return Typed("Size", "{\"width\":" + Number(s.width) + ",\"height\":" + Number(s.height) + "}");
                }
                if (value is Rect)
                {
                    var r = (Rect)value;
                    return Typed("Rectangle", "{\"x\":" + Number(r.x) + ",\"y\":" + Number(r.y) + ",\"width\":" + Number(r.width) + ",\"height\":" + Number(r.height) + "}");
                }
                if (value is Matrix4x4)
                {
                    var m = (Matrix4x4)value;
                    return Typed("AffineTransform", "{\"a\":" + Number(m[0, 0]) + ",\"b\":" + Number(m[0, 1]) + ",\"c\":" + Number(m[1, 0]) +
                                 ",\"d\":" + Number(m[1, 1]) + ",\"tx\":" + Number(m[2, 0]) + ",\"ty\":" + Number(m[2, 1]) + "}");
                }
                MethodInfo toJson = t.GetMethod("ToJson", BindingFlags.Public | BindingFlags.Instance, null, Type.EmptyTypes, null);
                if (toJson != null && toJson.ReturnType == typeof(string))
                    return Typed(t.Name, (string)toJson.Invoke(value, null));
                throw new PexlaException(CannotWrite + value);
            }
            var dict = value as IDictionary;
            if (dict != null)
            {
                var sb = new StringBuilder("{\"type\":\"Dictionary\",\"value\":[");
                bool first = true;
                foreach (DictionaryEntry e in dict)
                {
                    if (!first) sb.Append(',');
                    first = false;
                    sb.Append("{\"key\":").Append(Serialize(e.Key)).Append(",\"value\":").Append(Serialize(e.Value)).Append('}');
                }
                return sb.Append("]}").ToString();
            }
            var list = value as IList;
            if (list != null)
            {
                var sb = new StringBuilder("{\"type\":\"Array\",\"value\":[");
                for (int i = 0; i < list.Count; ++i)
                {
                    if (i > 0) sb.Append(',');
                    sb.Append(Serialize(list[i]));
                }
                return sb.Append("]}").ToString();
            }
            throw new PexlaException(CannotWrite + value);
        }

        public static object Deserialize(object input)
        {
            var form = input is string ? Json.Deserialize((string)input) as Dictionary<string, object> : input as Dictionary<string, object>;
            if (form == null)
                throw new NullReferenceException("the typed form is no JSON object");
            string type = form["type"] as string;
            object value = form["value"];
            if (type == null)
                throw new PexlaException("the typed form's type is no text");
            switch (type)
            {
                case "null": return null;
                case "bool": return Convert.ChangeType(value, typeof(bool), CultureInfo.InvariantCulture);
                case "int": return Convert.ChangeType(value, typeof(int), CultureInfo.InvariantCulture);
                case "uint": return Convert.ChangeType(value, typeof(uint), CultureInfo.InvariantCulture);
                case "long": return Convert.ChangeType(value, typeof(long), CultureInfo.InvariantCulture);
                case "ulong": return Convert.ChangeType(value, typeof(ulong), CultureInfo.InvariantCulture);
                case "float": return Convert.ChangeType(value, typeof(float), CultureInfo.InvariantCulture);
                case "double": return Convert.ChangeType(value, typeof(double), CultureInfo.InvariantCulture);
                case "decimal": return Convert.ChangeType(value, typeof(decimal), CultureInfo.InvariantCulture);
                case "string": return value as string;
                case "DateTime":
                {
                    double ticks = Convert.ToDouble(value, CultureInfo.InvariantCulture) * 10000000.0;
                    if (double.IsNaN(ticks) || ticks < 0 || ticks > (double)DateTime.MaxValue.Ticks)
                        throw new OverflowException("date out of range");
                    return new DateTime((long)ticks, DateTimeKind.Utc);
                }
                case "Point":
                {
                    var d = Members(value);
                    return new Vector2(F(d["x"]), F(d["y"]));
                }
                case "Size":
                {
                    var d = Members(value);
                    return new Size(F(d["width"]), F(d["height"]));
                }
                case "Rectangle":
                {
                    var d = Members(value);
                    return new Rect(F(d["x"]), F(d["y"]), F(d["width"]), F(d["height"]));
                }
                case "AffineTransform":
                {
                    var d = Members(value);
                    var m = new Matrix4x4();
                    m[0, 0] = F(d["a"]); m[0, 1] = F(d["b"]); m[1, 0] = F(d["c"]);
                    m[1, 1] = F(d["d"]); m[2, 0] = F(d["tx"]); m[2, 1] = F(d["ty"]);
                    return m;
                }
                case "Array":
                {
                    var l = value as List<object>;
                    if (l == null)
                        throw new PexlaException("the Array form's value is no JSON array");
                    var result = new object[l.Count];
                    for (int i = 0; i < l.Count; ++i)
                        result[i] = Deserialize(l[i]);
                    return result;
                }
                case "Dictionary":
                {
                    var l = value as List<object>;
                    if (l == null)
                        throw new PexlaException("the Dictionary form's value is no JSON array");
                    var result = new Dictionary<object, object>(l.Count);
                    foreach (object e in l)
                    {
                        var entry = Members(e);
                        object key = Deserialize(entry["key"]);
                        if (key == null)
                            throw new PexlaException("a Dictionary form has a null key");
                        result[key] = Deserialize(entry["value"]);
                    }
                    return result;
                }
            }
            Type managed = Resolve(type);
            if (managed.IsClass)
                return _ObjectCache.GetOrCreate(managed, value as string);
            if (managed.IsEnum)
                return Enum.ToObject(managed, Convert.ChangeType(value, Enum.GetUnderlyingType(managed), CultureInfo.InvariantCulture));
            if (managed.IsValueType)
            {
                MethodInfo fromJson = managed.GetMethod("FromJson", BindingFlags.Public | BindingFlags.Static, null, new Type[] { typeof(object) }, null);
                if (fromJson == null)
                    throw new PexlaException(CannotWrite + type);
                return fromJson.Invoke(null, new object[] { value });
            }
            throw new PexlaException(CannotResolve + type);
        }

        static Dictionary<string, object> Members(object value)
        {
            var d = value as Dictionary<string, object>;
            if (d == null)
                throw new PexlaException("a structured typed form's value is no JSON object");
            return d;
        }

        static float F(object v)
        {
            return (float)Convert.ChangeType(v, typeof(float), CultureInfo.InvariantCulture);
        }

        static Type Resolve(string type)
        {
            lock (TypeCache)
            {
                Type cached;
                if (TypeCache.TryGetValue(type, out cached))
                    return cached;
            }
            object[] hierarchy = null;
            if (_RuntimeInit.Available)
            {
                try
                {
                    string text = _RuntimeNative.Text(_RuntimeNative.PX_getClassHierarchy(type));
                    if (text == null)
                        throw new PexlaException("no answer");
                    hierarchy = Deserialize(text) as object[];
                }
                catch (Exception e)
                {
                    Debug.Log(HierarchyFailed + type + ": " + e.Message);
                }
            }
            if (hierarchy == null || hierarchy.Length == 0)
                hierarchy = new object[] { type };
            Type found = null;
            foreach (object name in hierarchy)
            {
                found = GetManagedType(name as string);
                if (found != null)
                    break;
            }
            if (found == null)
                throw new PexlaException(CannotResolve + type);
            lock (TypeCache)
            {
                TypeCache[type] = found;
            }
            return found;
        }

        // A binding type: a wrapper class, or an enumeration or value type of the binding's
        // own namespaces. Nothing else may be named by a text from outside.
        static bool IsBindingType(Type t)
        {
            if (t == null)
                return false;
            if (t.IsClass)
                return typeof(_IosBaseClass).IsAssignableFrom(t) && !t.IsAbstract;
            return t.IsValueType && t.Namespace != null && t.Namespace.StartsWith("Pexla.", StringComparison.Ordinal);
        }

        public static Type GetManagedType(string name)
        {
            if (string.IsNullOrEmpty(name) || !IsPlainTypeName(name))
                return null;
            Type t = Type.GetType(name, false);
            if (IsBindingType(t))
                return t;
            string ns;
            if (name.Length >= 2 && PrefixTable.TryGetValue(name.Substring(0, 2), out ns))
            {
                t = FindType(ns + "." + name);
                if (IsBindingType(t))
                    return t;
            }
            foreach (string prefix in FallbackNamespaces)
            {
                t = FindType(prefix + name);
                if (IsBindingType(t))
                    return t;
            }
            return null;
        }

        // Letters, digits, '_', '.' and '+' only: an assembly-qualified or generic name would make
        // the runtime's lookup load assemblies or build types on a text from outside.
        static bool IsPlainTypeName(string name)
        {
            foreach (char c in name)
                if (!(char.IsLetterOrDigit(c) || c == '_' || c == '.' || c == '+'))
                    return false;
            return true;
        }

        public static Type FindType(string fullName)
        {
            if (string.IsNullOrEmpty(fullName) || !IsPlainTypeName(fullName))
                return null;
            Type t = Type.GetType(fullName, false);
            if (t != null)
                return t;
            foreach (Assembly a in AppDomain.CurrentDomain.GetAssemblies())
            {
                t = a.GetType(fullName, false);
                if (t != null)
                    return t;
            }
            return null;
        }
    }
}
