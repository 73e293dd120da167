// Compiles a managed assembly ahead of time with this machine's mono (`mono --aot`, a native
// shared object) and writes the image's stamp beside it: the module version id of the assembly
// it was made from, the code-generation options, the runtime that made it, and the image's size
// and digest (XXH3, 64 bits, from Debian's libxxhash). The scripting start-up maps an image only when its stamp matches the assembly
// beside it, the runtime's options and the image's bytes (Runtime/Mono/MonoAotImages.h).
// Usage: AotImageBuilder.exe --assembly A.dll --image A.dll.aot.so --stamp A.dll.aot.stamp --optimize OPT
using System;
using System.Diagnostics;
using System.IO;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text;

static class AotImageBuilder
{
    [DllImport("libxxhash.so.0")]
    static extern ulong XXH3_64bits(byte[] input, UIntPtr length);

    static int Fail(string message)
    {
        Console.Error.WriteLine("AotImageBuilder: " + message);
        return 1;
    }

    static string RuntimeBuild()
    {
        // The same text as the embedding interface's mono_get_runtime_build_info.
        Type runtime = Type.GetType("Mono.Runtime");
        MethodInfo name = runtime == null ? null : runtime.GetMethod("GetDisplayName", BindingFlags.NonPublic | BindingFlags.Static);
        return name == null ? "" : (string)name.Invoke(null, null);
    }

    static int Main(string[] args)
    {
        string assembly = null, image = null, stamp = null, optimize = null;
        for (int i = 0; i + 1 < args.Length; i += 2)
        {
            switch (args[i])
            {
            case "--assembly": assembly = args[i + 1]; break;
            case "--image": image = args[i + 1]; break;
            case "--stamp": stamp = args[i + 1]; break;
            case "--optimize": optimize = args[i + 1]; break;
            default: return Fail("unknown option " + args[i]);
            }
        }
        if (assembly == null || image == null || stamp == null || optimize == null)
            return Fail("usage: --assembly A.dll --image A.dll.aot.so --stamp A.dll.aot.stamp --optimize OPT");

        // A stamp that outlives a failed compile would vouch for an old image.
        File.Delete(stamp);
        // --debug: the image keeps the native-to-IL maps that give managed stack traces their
        // line numbers, as the JIT's code has them with the host's debug support on.
        ProcessStartInfo info = new ProcessStartInfo("mono",
            "--debug --aot=outfile=" + image + " -O=" + optimize + " " + assembly);
        info.UseShellExecute = false;
        info.RedirectStandardOutput = true;
        info.RedirectStandardError = true;
        // The assemblies it references lie beside it.
        info.EnvironmentVariables["MONO_PATH"] = Path.GetDirectoryName(Path.GetFullPath(assembly));
        Process compile = Process.Start(info);
        // Its output is long and only of use when the compile fails.
        System.Threading.Tasks.Task<string> errors = compile.StandardError.ReadToEndAsync();
        string output = compile.StandardOutput.ReadToEnd();
        compile.WaitForExit();
        if (compile.ExitCode != 0 || !File.Exists(image))
        {
            Console.Error.Write(output);
            Console.Error.Write(errors.Result);
            return Fail("mono --aot failed on " + assembly + " (exit code " + compile.ExitCode + ")");
        }

        Guid mvid = Assembly.ReflectionOnlyLoadFrom(assembly).ManifestModule.ModuleVersionId;
        byte[] bytes = File.ReadAllBytes(image);
        string digest = XXH3_64bits(bytes, new UIntPtr((ulong)bytes.Length)).ToString("x16");
        StringBuilder text = new StringBuilder();
        text.Append("mvid ").Append(mvid.ToString().ToUpperInvariant()).Append('\n');
        text.Append("optimize ").Append(optimize).Append('\n');
        text.Append("runtime ").Append(RuntimeBuild()).Append('\n');
        text.Append("size ").Append(bytes.Length).Append('\n');
        text.Append("xxh3 ").Append(digest).Append('\n');
        File.WriteAllText(stamp + ".tmp", text.ToString());
        File.Move(stamp + ".tmp", stamp);
        return 0;
    }
}
