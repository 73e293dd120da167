#!/usr/bin/env python3
"""Writes the binding layer's wrapper members from their member tables (one .table file per
class in this folder): the managed members (Scripts/Bindings/<Framework>/<Class>.Members.cs, a
partial class) and the native entry points of the settable properties with their defaults
(Platform/PexlaNative/Generated/<Class>Properties.cpp), so both sides name the same entry
points. Run it after changing a table; the outputs are checked in, and `--check` (run by the
tests) fails when they differ from what the tables give.

Table lines:
    class <Class> <Framework> [<base class>]
        The partial class; the base is given here when no hand-written part names it.
    pattern [frame]
        The wrapper member pattern: static initialiser, the (key), (key, id) and ()
        constructors, InstancesRespondToSelector and ClassExists; `frame` adds the (Rect frame)
        constructor of view classes.
    <kind> <Member> <get entry or -> <set entry or -> [<bag key>] [= <default JSON value>]
        A property kept in the object's bag (native side generated). The bag key defaults to
        the get entry without "get_". A kind ending in "!" has its native side written by
        hand (a property whose value is computed).
    sprop <kind> <Member> <get entry or -> <set entry or ->
        A class-level property (native side written by hand).
    method <result kind or void> <Member> <entry> [<kind>:<name> ...]
    static [new] <result kind or void> <Member> <entry> [<kind>:<name> ...]
        A member that calls one entry point (native side written by hand); instance methods
        pass the id first and are virtual; `new` marks a class-level member that hides its
        base class's counterpart.

Kinds: text bool int uint float double long date, enum:<Type>:int|uint, object:<Class>[/<native
class>] (retained by a property), weak:<Class>[/<native class>] (not retained), size rect point
transform range (typed forms; a property's default is a whole typed form), array (object[]),
dict (Dictionary<object, object>), any (any value, serialized).

Usage: generate.py ROOT [--check]"""
import glob
import os
import sys

SCALAR = {"text": "string", "bool": "bool", "int": "int", "uint": "uint", "float": "float", "double": "double",
          "long": "long"}
C_RESULT = {"text": "char*", "bool": "int32_t", "int": "int32_t", "uint": "uint32_t", "float": "float", "double": "double",
            "date": "double"}
C_ARG = {"text": "const char*", "bool": "int32_t", "int": "int32_t", "uint": "uint32_t", "float": "float", "double": "double",
         "date": "double"}
CHECK = {"text": "Text", "bool": "Bool", "int": "Int", "uint": "UInt", "float": "Float", "double": "Double", "long": "Long"}
HELPER = {"text": "Text", "bool": "Bool", "int": "Int", "uint": "UInt", "float": "Float", "double": "Double", "date": "Double"}
FORM = {"size": "Size", "rect": "Rectangle", "point": "Point", "transform": "AffineTransform", "range": "NSRange",
        "array": "Array", "dict": "Dictionary"}
VALUE_TYPE = {"size": "Size", "rect": "Rect", "point": "Vector2", "transform": "Matrix4x4", "range": "NSRange"}
NAMESPACES = {"NS": "Foundation", "UI": "UIKit", "CG": "CoreGraphics", "CA": "QuartzCore", "SK": "StoreKit",
              "CF": "CoreFoundation"}


class Table:
    def __init__(self, path):
        self.path = path
        self.cls = self.framework = self.base = None
        self.pattern = None
        self.props = []
        self.methods = []
        self.sprops = []
        for number, line in enumerate(open(path), 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            default = None
            if "=" in line:
                line, default = line.split("=", 1)
                default = default.strip()
            parts = line.split()
            where = "%s:%d" % (path, number)
            if parts[0] == "class":
                self.cls, self.framework = parts[1], parts[2]
                self.base = parts[3] if len(parts) > 3 else None
            elif parts[0] == "pattern":
                self.pattern = parts[1:]
            elif parts[0] == "sprop":
                self.sprops.append(tuple(parts[1:5]))
            elif parts[0] in ("method", "static"):
                if len(parts) < 4:
                    sys.exit(where + ": a method needs result kind, member and entry")
                hides = len(parts) > 1 and parts[1] == "new"
                if hides:
                    parts = parts[:1] + parts[2:]
                self.methods.append((parts[0] == "static", parts[1], parts[2], parts[3], [split_arg(a, where) for a in parts[4:]], hides))
            else:
                if len(parts) < 4:
                    sys.exit(where + ": a property needs kind, member, get entry and set entry")
                kind, member, getter, setter = parts[:4]
                if len(parts) > 4:
                    key = parts[4]
                elif getter != "-":
                    key = getter[4:] if getter.startswith("get_") else getter
                else:
                    key = setter[4:] if setter.startswith("set_") else setter
                self.props.append((kind, member, getter, setter, key, default))
        if not self.cls:
            sys.exit("%s: no class line" % path)
        self.props.sort(key=lambda r: (r[2] if r[2] != "-" else r[3]).lower())


def split_arg(text, where):
    kind, sep, name = text.rpartition(":")
    if not sep or not kind:
        sys.exit("%s: argument %s needs kind:name" % (where, text))
    return kind, name


def split_kind(kind):
    """(family, managed type, native class or enum base)"""
    if kind.startswith("enum:"):
        _, enum, base = kind.split(":")
        return "enum", enum, base
    if kind.startswith("object:") or kind.startswith("weak:"):
        family, target = kind.split(":", 1)
        managed, _, native_class = target.partition("/")
        return family, managed, native_class or managed
    return kind, None, None


def cs_type(kind):
    family, managed, _ = split_kind(kind)
    if family in ("object", "weak", "enum"):
        return managed
    if family in SCALAR:
        return SCALAR[family]
    if family == "date":
        return "DateTime"
    if family in VALUE_TYPE:
        return VALUE_TYPE[family]
    return {"array": "object[]", "dict": "Dictionary<object, object>", "any": "object"}[family]


def native_type(kind):
    """The managed declaration's type of the entry point's argument or result."""
    family, _, base = split_kind(kind)
    if family == "enum":
        return base
    if family in SCALAR:
        return SCALAR[family]
    if family == "date":
        return "double"
    return "string"


def to_native(kind, expr):
    family, _, base = split_kind(kind)
    if family in ("object", "weak"):
        return "_RuntimeNative.IdOf(%s)" % expr
    if family == "enum":
        return "(%s)%s" % (base, expr)
    if family == "date":
        return "_RuntimeNative.FromDate(%s)" % expr
    if family in SCALAR:
        return expr
    return "_Serializer.Serialize(%s)" % expr


def from_native(kind, call):
    family, managed, base = split_kind(kind)
    if family in ("object", "weak"):
        return "_RuntimeNative.Wrap<%s>(%s)" % (managed, call)
    if family == "enum":
        return "(%s)_RuntimeNative.%s(%s)" % (managed, CHECK[base], call)
    if family == "date":
        return "_RuntimeNative.ToDate(%s)" % call
    if family in SCALAR:
        return "_RuntimeNative.%s(%s)" % (CHECK[family], call)
    if family in VALUE_TYPE:
        return "(%s)_RuntimeNative.Value(%s)" % (VALUE_TYPE[family], call)
    if family == "array":
        return "_RuntimeNative.Value(%s) as object[]" % call
    if family == "dict":
        return "_RuntimeNative.Value(%s) as Dictionary<object, object>" % call
    return "_RuntimeNative.Value(%s)" % call


def managed(t):
    usings = {"System", "System.Collections.Generic", "System.Runtime.InteropServices", "Pexla.iOS.Native.Internals",
              "Pexla.Utils", "QuarnEngine"}
    kinds = [p[0].rstrip("!") for p in t.props] + [p[0] for p in t.sprops] + [m[1] for m in t.methods] + \
        [a[0] for m in t.methods for a in m[4]]
    for kind in kinds + ["object:" + (t.base or "NSObject")]:
        family, target, _ = split_kind(kind)
        if family in ("object", "weak", "enum") and target[:2] in NAMESPACES and NAMESPACES[target[:2]] != t.framework:
            usings.add("Pexla.iOS.Native." + NAMESPACES[target[:2]])
        if family == "range" and t.framework != "Foundation":
            usings.add("Pexla.iOS.Native.Foundation")
    out = ["// Written by Tools/BindingWrappers/generate.py from %s.table. Do not edit." % t.cls]
    out += ["using %s;" % u for u in sorted(usings)]
    out += ["", "namespace Pexla.iOS.Native." + t.framework, "{",
            "    public partial class %s%s" % (t.cls, " : " + t.base if t.base else ""), "    {"]
    if t.pattern is not None:
        n = t.cls
        out += ['        const string N = "%s";' % n, "",
                "        static %s() { _RuntimeInit.EnsureStarted(); }" % n, "",
                "        public %s(SentinelType key) : base(key) {}" % n,
                "        public %s(SentinelType key, string id) : base(key) { Register(N, id); }" % n,
                "        public %s() : base(Sentinel) { CreateNative(N); }" % n]
        if "frame" in t.pattern:
            out.append("        public %s(Rect frame) : base(Sentinel) { InitWithFrame(N, frame); }" % n)
        out += ["",
                "        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }",
                "        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }", ""]
    for kind, member, getter, setter in t.sprops:
        g = "PX_%s_%s" % (t.cls, getter)
        s = "PX_%s_%s" % (t.cls, setter)
        if getter != "-":
            out.append('        [DllImport("__Internal")] static extern %s %s();' % (native_type(kind), g))
        if setter != "-":
            out.append('        [DllImport("__Internal")] static extern void %s(%s value);' % (s, native_type(kind)))
        out.append("        public static %s %s" % (cs_type(kind), member))
        out.append("        {")
        if getter != "-":
            out.append("            get { _RuntimeInit.EnsureStarted(); return %s; }" % from_native(kind, "%s()" % g))
        if setter != "-":
            out.append("            set { _RuntimeInit.EnsureStarted(); %s(%s); _RuntimeNative.Check(); }" % (s, to_native(kind, "value")))
        out.append("        }")
    for static, result, member, entry, args, hides in t.methods:
        name = "PX_%s_%s" % (t.cls, entry)
        params = ([] if static else ["ref byte id"]) + ["%s %s" % (native_type(k), n) for k, n in args]
        ret = "void" if result == "void" else native_type(result)
        out.append('        [DllImport("__Internal")] static extern %s %s(%s);' % (ret, name, ", ".join(params)))
        call_args = ([] if static else ["ref IdUtf8[0]"]) + [to_native(k, n) for k, n in args]
        call = "%s(%s)" % (name, ", ".join(call_args))
        sig = ", ".join("%s %s" % (cs_type(k), n) for k, n in args)
        head = ("public static new" if hides else "public static") if static else "public virtual"
        out.append("        %s %s %s(%s)" % (head, "void" if result == "void" else cs_type(result), member, sig))
        out.append("        {")
        if static:
            out.append("            _RuntimeInit.EnsureStarted();")
        if result == "void":
            out.append("            %s;" % call)
            out.append("            _RuntimeNative.Check();")
        else:
            out.append("            return %s;" % from_native(result, call))
        out.append("        }")
    for kind, member, getter, setter, key, default in t.props:
        kind = kind.rstrip("!")
        g = "PX_%s_%s" % (t.cls, getter)
        s = "PX_%s_%s" % (t.cls, setter)
        if getter != "-":
            out.append('        [DllImport("__Internal")] static extern %s %s(ref byte id);' % (native_type(kind), g))
        if setter != "-":
            out.append('        [DllImport("__Internal")] static extern void %s(ref byte id, %s value);' % (s, native_type(kind)))
        out.append("        public virtual %s %s" % (cs_type(kind), member))
        out.append("        {")
        if getter != "-":
            out.append("            get { return %s; }" % from_native(kind, "%s(ref IdUtf8[0])" % g))
        if setter != "-":
            out.append("            set { %s(ref IdUtf8[0], %s); _RuntimeNative.Check(); }" % (s, to_native(kind, "value")))
        out.append("        }")
    out += ["    }", "}", ""]
    return "\n".join(out)


def native(t):
    if not [p for p in t.props if not p[0].endswith("!")]:
        return None
    cls = t.cls
    out = ["// Written by Tools/BindingWrappers/generate.py from %s.table. Do not edit." % cls,
           '#include "Platform/PexlaNative/PexlaNative.h"', "", '#include "Registration/PexlaCoreRegistration.h"', ""]
    defaults = []
    entries = []
    for kind, member, getter, setter, key, default in t.props:
        if kind.endswith("!"):
            continue
        family, target, base = split_kind(kind)
        g = "PX_%s_%s" % (cls, getter)
        s = "PX_%s_%s" % (cls, setter)
        args = '"%s", "%%s", "%s"' % (cls, key)
        if family in ("object", "weak"):
            if getter != "-":
                entries.append('char* %s(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), %s); }' % (g, args % getter))
            if setter != "-":
                entries.append('void %s(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), %s, value, "%s", %s); }'
                               % (s, args % setter, base, "true" if family == "weak" else "false"))
        elif family in FORM:
            if getter != "-":
                entries.append('char* %s(uint8_t* id) { return pexla::GetValueProperty(pexla::IdText(id), %s); }' % (g, args % getter))
            if setter != "-":
                entries.append('void %s(uint8_t* id, const char* value) { pexla::SetValueProperty(pexla::IdText(id), %s, value, "%s"); }'
                               % (s, args % setter, FORM[family]))
        else:
            base_kind = base if family == "enum" else family
            helper = HELPER[base_kind]
            if getter != "-":
                entries.append('%s %s(uint8_t* id) { return pexla::Get%sProperty(pexla::IdText(id), %s); }'
                               % (C_RESULT[base_kind], g, helper, args % getter))
            if setter != "-":
                entries.append('void %s(uint8_t* id, %s value) { pexla::Set%sProperty(pexla::IdText(id), %s, value); }'
                               % (s, C_ARG[base_kind], helper, args % setter))
        if default is not None:
            defaults.append('    {"%s", "%s", %s},' % (cls, key, c_string(default)))
    # The names carry the class: the generated files compile in one unity batch of their area.
    if defaults:
        out += ["namespace", "{", "// What a property reads before anything set it.",
                "const pexla::PropertyDefault k%sDefaultRows[] = {" % t.cls] + defaults + ["};",
                "const pexla::PropertyDefaults k{0}Defaults(k{0}DefaultRows, sizeof k{0}DefaultRows / sizeof k{0}DefaultRows[0]);".format(t.cls),
                "} // namespace", ""]
    out += ['extern "C" {'] + entries + ["}", ""]
    return "\n".join(out)


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    root = sys.argv[1]
    check = "--check" in sys.argv[2:]
    here = os.path.dirname(os.path.abspath(__file__))
    stale = []
    for path in sorted(glob.glob(os.path.join(here, "*.table"))):
        t = Table(path)
        outputs = {os.path.join(root, "Scripts/Bindings", t.framework, t.cls + ".Members.cs"): managed(t)}
        text = native(t)
        if text is not None:
            outputs[os.path.join(root, "Platform/PexlaNative/Generated", t.cls + "Properties.cpp")] = text
        for out, text in outputs.items():
            if check:
                if not os.path.exists(out) or open(out).read() != text:
                    stale.append(out)
                continue
            os.makedirs(os.path.dirname(out), exist_ok=True)
            with open(out, "w") as f:
                f.write(text)
    if stale:
        sys.exit("out of date with their tables (run Tools/BindingWrappers/generate.py):\n  " + "\n  ".join(stale))


main()
