#!/usr/bin/env python3
"""Writes a wrapper class's settable properties from its member table: the managed members
(Scripts/Bindings/<Framework>/<Class>.Properties.cs, a partial class) and the native entry
points (Platform/PexlaNative/Generated/<Class>Properties.inc), so both sides name the same
entry points. Run it after changing a table; both outputs are checked in.

Usage: generate.py TABLE FRAMEWORK ROOT"""
import os
import sys

CS_TYPE = {"text": "string", "bool": "bool", "uint": "uint", "double": "double"}
C_GET = {"text": "char*", "bool": "int32_t", "uint": "uint32_t", "double": "double"}
C_SET = {"text": "const char*", "bool": "int32_t", "uint": "uint32_t", "double": "double"}
CHECK = {"text": "Text", "bool": "Bool", "uint": "UInt", "double": "Double"}


def main():
    table, framework, root = sys.argv[1:4]
    cls = os.path.splitext(os.path.basename(table))[0]
    rows = []
    for line in open(table):
        line = line.strip()
        if line and not line.startswith("#"):
            rows.append(line.split())
    rows.sort(key=lambda r: r[2].lower())
    cs = ["// Written by Tools/BindingWrappers/generate.py from " + cls + ".table. Do not edit.",
          "using System.Runtime.InteropServices;", "using Pexla.iOS.Native.Internals;", "",
          "namespace Pexla.iOS.Native." + framework, "{", "    public partial class " + cls, "    {"]
    cpp = ["// Written by Tools/BindingWrappers/generate.py from " + cls + ".table. Do not edit.",
           "// Included by the unit that defines the property helpers of " + cls + ".", 'extern "C" {']
    for row in rows:
        kind, name, getter, setter = row[:4]
        enum = row[4] if len(row) > 4 else None
        g = "PX_%s_%s" % (cls, getter)
        s = "PX_%s_%s" % (cls, setter)
        if kind == "locale":
            cs.append('        [DllImport("__Internal")] static extern string %s(string id);' % g)
            cs.append('        [DllImport("__Internal")] static extern void %s(string id, string value);' % s)
            cs.append("        public virtual NSLocale %s" % name)
            cs.append("        {")
            cs.append("            get { return _RuntimeNative.Wrap<NSLocale>(%s(Id)); }" % g)
            cs.append("            set { %s(Id, _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }" % s)
            cs.append("        }")
            cpp.append('char* %s(const char* id) { return pexla::PropertyObject(id, "%s", "%s", "%s"); }' % (g, cls, getter, getter))
            cpp.append('void %s(const char* id, const char* value) { pexla::SetPropertyObject(id, "%s", "%s", "%s", value, "NSLocale"); }' % (s, cls, setter, getter))
            continue
        t = CS_TYPE[kind]
        pt = enum or t
        cs.append('        [DllImport("__Internal")] static extern %s %s(string id);' % (t, g))
        cs.append('        [DllImport("__Internal")] static extern void %s(string id, %s value);' % (s, t))
        cs.append("        public virtual %s %s" % (pt, name))
        cs.append("        {")
        get = "_RuntimeNative.%s(%s(Id))" % (CHECK[kind], g)
        cs.append("            get { return %s; }" % (("(%s)" % enum + get) if enum else get))
        cs.append("            set { %s(Id, %s); _RuntimeNative.Check(); }" % (s, "(uint)value" if enum else "value"))
        cs.append("        }")
        cpp.append('%s %s(const char* id) { return pexla::Property_%s(id, "%s", "%s"); }' % (C_GET[kind], g, kind, cls, getter))
        cpp.append('void %s(const char* id, %s value) { pexla::SetProperty_%s(id, "%s", "%s", "%s", value); }' % (s, C_SET[kind], kind, cls, setter, getter))
    cs += ["    }", "}", ""]
    cpp += ["}", ""]
    out_cs = os.path.join(root, "Scripts/Bindings", framework, cls + ".Properties.cs")
    out_cpp = os.path.join(root, "Platform/PexlaNative/Generated", cls + "Properties.inc")
    os.makedirs(os.path.dirname(out_cpp), exist_ok=True)
    open(out_cs, "w").write("\n".join(cs))
    open(out_cpp, "w").write("\n".join(cpp))


main()
