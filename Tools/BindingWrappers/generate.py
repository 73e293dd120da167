#!/usr/bin/env python3
"""Writes the settable properties of the binding layer's wrapper classes from their member
tables (one .table file per class in this folder): the managed members
(Scripts/Bindings/<Framework>/<Class>.Properties.cs, a partial class) and the native entry
points with their defaults (Platform/PexlaNative/Generated/<Class>Properties.cpp), so both
sides name the same entry points. Run it after changing a table; the outputs are checked in,
and `--check` (run by the tests) fails when they differ from what the tables give.

Table lines:
    class <Class> <Framework>
    <kind> <Member> <get entry or -> <set entry or -> [<bag key>] [= <default JSON value>]
The bag key defaults to the get entry without "get_". Kinds: text bool int uint float double
date, enum:<Type>:int|uint, object:<Class> (retained), weak:<Class> (not retained), size rect
point transform array (typed forms; their default is a whole typed form).

Usage: generate.py ROOT [--check]"""
import glob
import os
import sys

CS_TYPE = {"text": "string", "bool": "bool", "int": "int", "uint": "uint", "float": "float", "double": "double",
           "date": "DateTime", "size": "Size", "rect": "Rect", "point": "Vector2", "transform": "Matrix4x4",
           "array": "object[]"}
C_RESULT = {"text": "char*", "bool": "int32_t", "int": "int32_t", "uint": "uint32_t", "float": "float", "double": "double",
            "date": "double"}
C_ARG = {"text": "const char*", "bool": "int32_t", "int": "int32_t", "uint": "uint32_t", "float": "float", "double": "double",
         "date": "double"}
CHECK = {"text": "Text", "bool": "Bool", "int": "Int", "uint": "UInt", "float": "Float", "double": "Double"}
HELPER = {"text": "Text", "bool": "Bool", "int": "Int", "uint": "UInt", "float": "Float", "double": "Double", "date": "Double"}
FORM = {"size": "Size", "rect": "Rectangle", "point": "Point", "transform": "AffineTransform", "array": "Array"}
NAMESPACES = {"NS": "Foundation", "UI": "UIKit", "CG": "CoreGraphics", "CA": "QuartzCore", "SK": "StoreKit", "CF": "CoreFoundation"}


def read_table(path):
    cls = framework = None
    rows = []
    for number, line in enumerate(open(path), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        default = None
        if "=" in line:
            line, default = line.split("=", 1)
            default = default.strip()
        parts = line.split()
        if parts[0] == "class":
            cls, framework = parts[1], parts[2]
            continue
        if len(parts) < 4:
            sys.exit("%s:%d: a row needs kind, member, get entry and set entry" % (path, number))
        kind, member, getter, setter = parts[:4]
        if len(parts) > 4:
            key = parts[4]
        elif getter != "-":
            key = getter[4:] if getter.startswith("get_") else getter
        else:
            key = setter[4:] if setter.startswith("set_") else setter
        rows.append((kind, member, getter, setter, key, default))
    if not cls:
        sys.exit("%s: no class line" % path)
    return cls, framework, rows


def split_kind(kind):
    if kind.startswith("enum:"):
        _, enum, base = kind.split(":")
        return "enum", enum, base
    if kind.startswith("object:") or kind.startswith("weak:"):
        k, target = kind.split(":")
        return k, target, None
    return kind, None, None


def managed(cls, framework, rows):
    usings = {"System", "System.Runtime.InteropServices", "Pexla.iOS.Native.Internals", "Pexla.Utils", "QuarnEngine"}
    for kind, *_ in rows:
        k, target, _ = split_kind(kind)
        if k in ("object", "weak") and target[:2] in NAMESPACES and NAMESPACES[target[:2]] != framework:
            usings.add("Pexla.iOS.Native." + NAMESPACES[target[:2]])
    out = ["// Written by Tools/BindingWrappers/generate.py from %s.table. Do not edit." % cls]
    out += ["using %s;" % u for u in sorted(usings)]
    out += ["", "namespace Pexla.iOS.Native." + framework, "{", "    public partial class " + cls, "    {"]
    for kind, member, getter, setter, key, default in rows:
        k, target, base = split_kind(kind)
        g = "PX_%s_%s" % (cls, getter)
        s = "PX_%s_%s" % (cls, setter)
        if k in ("object", "weak"):
            cs, native_get, native_set = target, "string", "string"
            get = "_RuntimeNative.Wrap<%s>(%s(Id))" % (target, g)
            put = "_RuntimeNative.IdOf(value)"
        elif k == "enum":
            cs = target
            native_get = native_set = base
            get = "(%s)_RuntimeNative.%s(%s(Id))" % (target, CHECK[base], g)
            put = "(%s)value" % base
        elif k == "date":
            cs, native_get, native_set = "DateTime", "double", "double"
            get = "_RuntimeNative.ToDate(%s(Id))" % g
            put = "_RuntimeNative.FromDate(value)"
        elif k in FORM:
            cs, native_get, native_set = CS_TYPE[k], "string", "string"
            get = ("_RuntimeNative.Value(%s(Id)) as object[]" if k == "array" else "(" + cs + ")_RuntimeNative.Value(%s(Id))") % g
            put = "_Serializer.Serialize(value)"
        else:
            cs = CS_TYPE[k]
            native_get = native_set = cs
            get = "_RuntimeNative.%s(%s(Id))" % (CHECK[k], g)
            put = "value"
        if getter != "-":
            out.append('        [DllImport("__Internal")] static extern %s %s(string id);' % (native_get, g))
        if setter != "-":
            out.append('        [DllImport("__Internal")] static extern void %s(string id, %s value);' % (s, native_set))
        out.append("        public virtual %s %s" % (cs, member))
        out.append("        {")
        if getter != "-":
            out.append("            get { return %s; }" % get)
        if setter != "-":
            out.append("            set { %s(Id, %s); _RuntimeNative.Check(); }" % (s, put))
        out.append("        }")
    out += ["    }", "}", ""]
    return "\n".join(out)


def native(cls, rows):
    out = ["// Written by Tools/BindingWrappers/generate.py from %s.table. Do not edit." % cls,
           '#include "Platform/PexlaNative/PexlaNative.h"', "", '#include "Registration/PexlaCoreRegistration.h"', ""]
    defaults = []
    entries = []
    for kind, member, getter, setter, key, default in rows:
        k, target, base = split_kind(kind)
        g = "PX_%s_%s" % (cls, getter)
        s = "PX_%s_%s" % (cls, setter)
        args = '"%s", "%%s", "%s"' % (cls, key)
        if k in ("object", "weak"):
            if getter != "-":
                entries.append('char* %s(const char* id) { return pexla::GetObjectProperty(id, %s); }' % (g, args % getter))
            if setter != "-":
                entries.append('void %s(const char* id, const char* value) { pexla::SetObjectProperty(id, %s, value, "%s", %s); }'
                               % (s, args % setter, target, "true" if k == "weak" else "false"))
        elif k in FORM:
            if getter != "-":
                entries.append('char* %s(const char* id) { return pexla::GetValueProperty(id, %s); }' % (g, args % getter))
            if setter != "-":
                entries.append('void %s(const char* id, const char* value) { pexla::SetValueProperty(id, %s, value, "%s"); }'
                               % (s, args % setter, FORM[k]))
        else:
            base_kind = base if k == "enum" else k
            helper = HELPER[base_kind]
            if getter != "-":
                entries.append('%s %s(const char* id) { return pexla::Get%sProperty(id, %s); }'
                               % (C_RESULT[base_kind], g, helper, args % getter))
            if setter != "-":
                entries.append('void %s(const char* id, %s value) { pexla::Set%sProperty(id, %s, value); }'
                               % (s, C_ARG[base_kind], helper, args % setter))
        if default is not None:
            defaults.append('    {"%s", "%s", %s},' % (cls, key, c_string(default)))
    if defaults:
        out += ["namespace", "{", "// What a property reads before anything set it.",
                "const pexla::PropertyDefault kDefaultRows[] = {"] + defaults + ["};",
                "const pexla::PropertyDefaults kDefaults(kDefaultRows, sizeof kDefaultRows / sizeof kDefaultRows[0]);",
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
    for table in sorted(glob.glob(os.path.join(here, "*.table"))):
        cls, framework, rows = read_table(table)
        rows.sort(key=lambda r: (r[2] if r[2] != "-" else r[3]).lower())
        outputs = {
            os.path.join(root, "Scripts/Bindings", framework, cls + ".Properties.cs"): managed(cls, framework, rows),
            os.path.join(root, "Platform/PexlaNative/Generated", cls + "Properties.cpp"): native(cls, rows),
        }
        for path, text in outputs.items():
            if check:
                if not os.path.exists(path) or open(path).read() != text:
                    stale.append(path)
                continue
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
    if stale:
        sys.exit("out of date with their tables (run Tools/BindingWrappers/generate.py):\n  " + "\n  ".join(stale))


main()
