// Writes the registration tables of one managed assembly as C++:
//  - every internal call (MethodImplOptions.InternalCall) with a typed C prototype of its
//    native body, derived from the managed signature, and a boundary wrapper that the
//    runtime is given under the call's "Namespace.Class::Method" name;
//  - every native entry point that scripts import from "__Internal" (DllImport), with its
//    C prototype and its address, so the executable links and exports it.
// Bodies are declared extern "C" in the generated header, which every unit that defines a
// body includes: a body whose signature differs from the managed one does not compile.
// Calls with a float result get no wrapper of their own: every call already passes the
// runtime's managed-to-native wrapper, which services a pending thread interruption when the
// call returns, and an instance call on a null reference raises NullReferenceException at the
// call site before any body runs.
//
// These tables stand for the program's three registration steps. RegisterAllInternalCalls is the
// generated RegisterAllInternalCalls_<NAME> of each assembly (one register function per call, next
// to its boundary wrapper). RegisterAllClasses is the engine's class list
// (Runtime/Registration/RegisterAllClasses.cpp). RegisterMonoModulesAndSymbols has no steps of
// its own here: its gyroscope switch belongs to the shell's motion input
// (Classes/Quarn/MotionInput), its fast-code switch to the method records (the runtime's
// unmanaged thunks, Runtime/Scripting/ScriptingMethod.h); the ahead-of-time images are mapped per assembly file as the runtime loads it
// (Runtime/Mono/MonoAotImages.h), not registered as statically linked modules, and the runtime
// is not ahead-of-time only (its JIT compiles what an image lacks); the native entry points
// are exported by the executable, where the runtime finds an "__Internal" import by its name
// (the player checks each one at start-up); and the third-party SDKs whose glue those entry
// points once were (video ads, install tracking, interstitial ads, the analytics library) are
// stand-ins that answer in managed code under neutral names (see the design notes).
//
// Usage: RegistrationGenerator.exe --assembly FILE --name NAME --out-dir DIR [--value-types FILE]
// Writes DIR/<NAME>Registration.h and DIR/<NAME>Registration.cpp (only when they change).
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text;

static class RegistrationGenerator
{
    class Fail : Exception
    {
        public Fail(string message) : base(message) {}
    }

    // Managed value types that cross by address, with the engine type they are read as.
    static Dictionary<string, string> valueTypes = new Dictionary<string, string>();
    static List<string> valueTypeHeaders = new List<string>();

    static int Main(string[] args)
    {
        string assemblyPath = null, name = null, outDir = null, valueTypesFile = null;
        for (int i = 0; i + 1 < args.Length; i += 2)
        {
            switch (args[i])
            {
                case "--assembly": assemblyPath = args[i + 1]; break;
                case "--name": name = args[i + 1]; break;
                case "--out-dir": outDir = args[i + 1]; break;
                case "--value-types": valueTypesFile = args[i + 1]; break;
                default: Console.Error.WriteLine("unknown option " + args[i]); return 2;
            }
        }
        if (assemblyPath == null || name == null || outDir == null)
        {
            Console.Error.WriteLine("usage: RegistrationGenerator.exe --assembly FILE --name NAME --out-dir DIR [--value-types FILE]");
            return 2;
        }
        try
        {
            if (valueTypesFile != null)
                ReadValueTypes(valueTypesFile);
            Generate(Assembly.LoadFrom(assemblyPath), Path.GetFileName(assemblyPath), name, outDir);
            return 0;
        }
        catch (Fail e)
        {
            Console.Error.WriteLine(assemblyPath + ": error: " + e.Message);
            return 1;
        }
    }

    static void ReadValueTypes(string file)
    {
        foreach (string raw in File.ReadAllLines(file))
        {
            string line = raw.Trim();
            if (line.Length == 0 || line.StartsWith("#"))
                continue;
            string[] parts = line.Split((char[])null, StringSplitOptions.RemoveEmptyEntries);
            if (parts.Length != 3)
                throw new Fail("value-type line needs: ManagedType CppType Header: " + line);
            valueTypes[parts[0]] = parts[1];
            if (!valueTypeHeaders.Contains(parts[2]))
                valueTypeHeaders.Add(parts[2]);
        }
    }

    class Call
    {
        public string Name;       // Namespace.Class::Method
        public string ClassName;  // Namespace.Class
        public string Symbol;     // C name of the body
        public string Return;
        public List<string> Params = new List<string>();
        public string Comment;
        public bool Raw;          // registered without the runtime's GC-mode switch
    }

    static Type[] LoadableTypes(Assembly a)
    {
        try { return a.GetTypes(); }
        catch (ReflectionTypeLoadException e) { throw new Fail("cannot load the types: " + e.LoaderExceptions[0].Message); }
    }

    static void Generate(Assembly assembly, string fileName, string name, string outDir)
    {
        var icalls = new List<Call>();
        var entries = new List<Call>();
        var seen = new Dictionary<string, bool>();
        var types = new List<Type>(LoadableTypes(assembly));
        types.Sort((x, y) => string.CompareOrdinal(x.FullName, y.FullName));
        const BindingFlags all = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance | BindingFlags.DeclaredOnly;
        foreach (Type type in types)
        {
            var members = new List<MethodBase>();
            members.AddRange(type.GetMethods(all));
            members.AddRange(type.GetConstructors(all));
            members.Sort((x, y) => x.MetadataToken.CompareTo(y.MetadataToken));
            foreach (MethodBase m in members)
            {
                if ((m.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall) != 0)
                {
                    if (type.IsNested)
                        throw new Fail("internal call " + m.Name + " in nested type " + type.FullName + " is not supported");
                    if (type.IsGenericType || m.IsGenericMethod)
                        throw new Fail("generic internal call " + type.FullName + "::" + m.Name + " is not supported");
                    var c = new Call();
                    c.ClassName = type.FullName;
                    c.Name = type.FullName + "::" + m.Name;
                    if (seen.ContainsKey(c.Name))
                        throw new Fail("internal call " + c.Name + " is overloaded; give each overload its own name");
                    seen[c.Name] = true;
                    c.Symbol = Identifier(type.FullName + "_" + m.Name);
                    c.Comment = c.Name;
                    c.Raw = IsRaw(type, m);
                    MethodInfo mi = m as MethodInfo;
                    c.Return = mi == null ? "void" : IcallType(mi.ReturnType, true, c.Name);
                    if (!m.IsStatic)
                        c.Params.Add((type.IsValueType ? ValueTypePointer(type, c.Name) : "ScriptingObjectPtr") + " self");
                    foreach (ParameterInfo p in m.GetParameters())
                        c.Params.Add(IcallType(p.ParameterType, false, c.Name) + " " + Identifier(p.Name));
                    icalls.Add(c);
                }
                else if ((m.Attributes & MethodAttributes.PinvokeImpl) != 0)
                {
                    object[] attrs = m.GetCustomAttributes(typeof(DllImportAttribute), false);
                    if (attrs.Length == 0)
                        throw new Fail("cannot read the DllImport of " + type.FullName + "::" + m.Name);
                    var import = (DllImportAttribute)attrs[0];
                    if (import.Value != "__Internal")
                        continue;
                    var c = new Call();
                    c.Symbol = string.IsNullOrEmpty(import.EntryPoint) ? m.Name : import.EntryPoint;
                    c.Name = c.Symbol;
                    c.Comment = type.FullName + "::" + m.Name;
                    if (seen.ContainsKey("__Internal:" + c.Symbol))
                        continue; // several declarations of one entry point share it
                    seen["__Internal:" + c.Symbol] = true;
                    c.Return = PinvokeType(((MethodInfo)m).ReturnType, true, c.Comment);
                    foreach (ParameterInfo p in m.GetParameters())
                        c.Params.Add(PinvokeType(p.ParameterType, false, c.Comment) + " " + Identifier(p.Name));
                    entries.Add(c);
                }
            }
        }
        Directory.CreateDirectory(outDir);
        WriteIfChanged(Path.Combine(outDir, name + "Registration.h"), Header(fileName, name, icalls, entries));
        WriteIfChanged(Path.Combine(outDir, name + "Registration.cpp"), Source(fileName, name, icalls, entries));
    }

    // An internal call marked [RawInternalCall], itself or (for an accessor) its property.
    static bool IsRaw(Type type, MethodBase m)
    {
        if (HasAttributeNamed(m, "RawInternalCallAttribute"))
            return true;
        const BindingFlags all = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance | BindingFlags.DeclaredOnly;
        foreach (PropertyInfo p in type.GetProperties(all))
        {
            if ((p.GetGetMethod(true) == m || p.GetSetMethod(true) == m) && HasAttributeNamed(p, "RawInternalCallAttribute"))
                return true;
        }
        return false;
    }

    static bool HasAttributeNamed(MemberInfo member, string name)
    {
        foreach (object a in member.GetCustomAttributes(false))
        {
            if (a.GetType().Name == name)
                return true;
        }
        return false;
    }

    static string Identifier(string s)
    {
        var sb = new StringBuilder();
        foreach (char ch in s)
            sb.Append(char.IsLetterOrDigit(ch) || ch == '_' ? ch : '_');
        string id = sb.ToString();
        if (id.Length == 0 || char.IsDigit(id[0]))
            id = "_" + id;
        switch (id)
        {
            case "auto": case "bool": case "char": case "class": case "default": case "delete": case "double": case "float":
            case "int": case "long": case "new": case "operator": case "register": case "short": case "signed": case "template":
            case "this": case "union": case "unsigned": case "volatile": case "while": case "register_": case "self":
                return id + "_";
        }
        return id;
    }

    static string Primitive(Type t)
    {
        if (t.IsEnum)
            t = Enum.GetUnderlyingType(t);
        switch (t.FullName)
        {
            case "System.Boolean": return "ScriptingBool";
            case "System.Char": return "ScriptingChar";
            case "System.SByte": return "int8_t";
            case "System.Byte": return "uint8_t";
            case "System.Int16": return "int16_t";
            case "System.UInt16": return "uint16_t";
            case "System.Int32": return "int32_t";
            case "System.UInt32": return "uint32_t";
            case "System.Int64": return "int64_t";
            case "System.UInt64": return "uint64_t";
            case "System.Single": return "float";
            case "System.Double": return "double";
            case "System.IntPtr": return "void*";
            case "System.UIntPtr": return "void*";
        }
        return null;
    }

    static string ValueTypePointer(Type t, string where)
    {
        string mapped;
        if (valueTypes.TryGetValue(t.FullName, out mapped))
            return mapped + "*";
        string p = Primitive(t);
        return p != null ? p + "*" : "void*";
    }

    static string IcallType(Type t, bool isReturn, string where)
    {
        if (t == typeof(void))
            return "void";
        if (t.IsByRef || t.IsPointer)
        {
            Type e = t.GetElementType();
            return e.IsValueType ? ValueTypePointer(e, where) : IcallType(e, false, where) + "*";
        }
        string p = Primitive(t);
        if (p != null)
            return p;
        if (t.IsValueType)
        {
            string mapped;
            if (valueTypes.TryGetValue(t.FullName, out mapped))
                return mapped;
            throw new Fail(where + ": value type " + t.FullName + " crosses by value but has no engine type; pass it by reference or map it in the value-type list");
        }
        if (t == typeof(string))
            return "ScriptingStringPtr";
        if (t.IsArray)
            return "ScriptingArrayPtr";
        if (t == typeof(Type))
            return "ScriptingSystemTypeObjectPtr";
        return "ScriptingObjectPtr";
    }

    static string PinvokeType(Type t, bool isReturn, string where)
    {
        if (t == typeof(void))
            return "void";
        if (t.IsByRef || t.IsPointer)
        {
            Type e = t.GetElementType();
            if (e == typeof(string))
                return "char**";
            return PinvokeType(e, false, where) + "*";
        }
        if (t == typeof(bool))
            return "int32_t"; // marshalled as a 4-byte BOOL
        if (t == typeof(char))
            return "char";
        string p = Primitive(t);
        if (p != null)
            return p;
        if (t == typeof(string))
            return isReturn ? "char*" : "const char*";
        if (t == typeof(StringBuilder))
            return "char*";
        if (t.IsArray && t.GetElementType().IsPrimitive)
            return PinvokeType(t.GetElementType(), false, where) + "*";
        if (typeof(Delegate).IsAssignableFrom(t))
            return "void*";
        string mapped;
        if (t.IsValueType && valueTypes.TryGetValue(t.FullName, out mapped))
            return mapped;
        throw new Fail(where + ": no C form for platform-invoke type " + t.FullName);
    }

    static string Header(string fileName, string name, List<Call> icalls, List<Call> entries)
    {
        var sb = new StringBuilder();
        sb.Append("// Registration tables of " + fileName + ", written by Tools/RegistrationGenerator at build time. Do not edit.\n");
        sb.Append("#pragma once\n\n#include \"Runtime/Scripting/InternalCallBoundary.h\"\n");
        foreach (string h in valueTypeHeaders)
            sb.Append("#include \"" + h + "\"\n");
        sb.Append("\n#include <cstddef>\n#include <cstdint>\n\n");
        // The bodies return the engine's plain value types (vectors, quaternions, touches) by value
        // across the C boundary, which the runtime's calling convention expects.
        sb.Append("#if defined(__clang__)\n#pragma clang diagnostic push\n#pragma clang diagnostic ignored \"-Wreturn-type-c-linkage\"\n#endif\n");
        sb.Append("// Bodies of the internal calls. Define them extern \"C\" in a unit that includes this header:\n");
        sb.Append("// a body whose signature differs from the managed one is then a compile error.\nextern \"C\" {\n");
        foreach (Call c in icalls)
            sb.Append("// " + c.Comment + "\n" + c.Return + " " + c.Symbol + "(" + string.Join(", ", c.Params.ToArray()) + ");\n");
        sb.Append("}\n\n// Native entry points that scripts import from \"__Internal\".\nextern \"C\" {\n");
        foreach (Call c in entries)
            sb.Append("// " + c.Comment + "\n" + c.Return + " " + c.Symbol + "(" + string.Join(", ", c.Params.ToArray()) + ");\n");
        sb.Append("}\n#if defined(__clang__)\n#pragma clang diagnostic pop\n#endif\n\n");
        sb.Append("// Binds every internal call of " + fileName + " with mono_add_internal_call.\n");
        sb.Append("void RegisterAllInternalCalls_" + name + "();\n\n");
        sb.Append("extern const ScriptingInternalCallEntry k" + name + "InternalCalls[];\n");
        sb.Append("constexpr size_t k" + name + "InternalCallCount = " + icalls.Count + ";\n");
        sb.Append("extern const ScriptingNativeEntryPoint k" + name + "NativeEntryPoints[];\n");
        sb.Append("constexpr size_t k" + name + "NativeEntryPointCount = " + entries.Count + ";\n");
        return sb.ToString();
    }

    static string Source(string fileName, string name, List<Call> icalls, List<Call> entries)
    {
        var sb = new StringBuilder();
        sb.Append("// Registration tables of " + fileName + ", written by Tools/RegistrationGenerator at build time. Do not edit.\n");
        sb.Append("#include \"Registration/" + name + "Registration.h\"\n\n");
        sb.Append("namespace\n{\n");
        foreach (Call c in icalls)
        {
            var names = new List<string>();
            foreach (string p in c.Params)
                names.Add(p.Substring(p.LastIndexOf(' ') + 1));
            sb.Append(c.Return + " Boundary_" + c.Symbol + "(" + string.Join(", ", c.Params.ToArray()) + ")\n{\n    try\n    {\n        ");
            sb.Append(c.Return == "void" ? "" : "return ");
            sb.Append(c.Symbol + "(" + string.Join(", ", names.ToArray()) + ");\n    }\n    catch (...)\n    {\n        ScriptingInternalCallFailed();\n");
            if (c.Return != "void")
                sb.Append("        return {};\n");
            sb.Append("    }\n}\n\n");
        }
        sb.Append("} // namespace\n\n");
        sb.Append("const ScriptingInternalCallEntry k" + name + "InternalCalls[] = {\n");
        foreach (Call c in icalls)
            sb.Append("    {\"" + c.Name + "\", \"" + c.ClassName + "\", reinterpret_cast<const void*>(&Boundary_" + c.Symbol + ")" + (c.Raw ? ", true" : "") + "},\n");
        sb.Append("    {nullptr, nullptr, nullptr}};\n\n");
        sb.Append("const ScriptingNativeEntryPoint k" + name + "NativeEntryPoints[] = {\n");
        foreach (Call c in entries)
            sb.Append("    {\"" + c.Name + "\", reinterpret_cast<const void*>(&" + c.Symbol + ")},\n");
        sb.Append("    {nullptr, nullptr}};\n\n");
        sb.Append("void RegisterAllInternalCalls_" + name + "()\n{\n");
        foreach (Call c in icalls)
            sb.Append("    " + (c.Raw ? "mono_dangerous_add_raw_internal_call" : "mono_add_internal_call") + "(\"" + c.Name + "\", reinterpret_cast<const void*>(&Boundary_" + c.Symbol + "));\n");
        sb.Append("}\n");
        return sb.ToString();
    }

    static void WriteIfChanged(string path, string text)
    {
        if (File.Exists(path) && File.ReadAllText(path) == text)
            return;
        File.WriteAllText(path, text);
    }
}
