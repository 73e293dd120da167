using System;
using System.Reflection;
using QuarnEngine;

// The engine's resource calls the board uses: QuarnEngine.Resources.Load, UnloadAsset and
// UnloadUnusedAssets, and QuarnEngine.TextAsset.bytes. The script API does not carry these
// members yet, so they are reached by their exact names at run time: until they exist a load
// finds no bundled asset (the reader then opens the level file from its folder) and the
// unloads do nothing. Once the members exist these bodies become the direct calls.
static class EngineResources
{
    const BindingFlags PublicStatic = BindingFlags.Public | BindingFlags.Static;

    static MethodInfo StaticMethod(string type, string name, Type[] args)
    {
        Type t = typeof(QuarnEngine.Object).Assembly.GetType(type);
        return t == null ? null : t.GetMethod(name, PublicStatic, null, args, null);
    }

    // The bytes of the text asset built into the application under the name, or null.
    public static byte[] LoadTextAssetBytes(string name, out QuarnEngine.Object asset)
    {
        asset = null;
        MethodInfo load = StaticMethod("QuarnEngine.Resources", "Load", new Type[] { typeof(string) });
        if (load == null)
            return null;
        QuarnEngine.Object found = load.Invoke(null, new object[] { name }) as QuarnEngine.Object;
        if (found == null || found.GetType().FullName != "QuarnEngine.TextAsset")
            return null;
        asset = found;
        PropertyInfo bytes = found.GetType().GetProperty("bytes");
        return bytes == null ? null : bytes.GetValue(found, null) as byte[];
    }

    public static void UnloadAsset(QuarnEngine.Object asset)
    {
        MethodInfo unload = StaticMethod("QuarnEngine.Resources", "UnloadAsset", new Type[] { typeof(QuarnEngine.Object) });
        if (unload != null && asset != null)
            unload.Invoke(null, new object[] { asset });
    }

    public static AsyncOperation UnloadUnusedAssets()
    {
        MethodInfo unload = StaticMethod("QuarnEngine.Resources", "UnloadUnusedAssets", Type.EmptyTypes);
        return unload == null ? null : unload.Invoke(null, null) as AsyncOperation;
    }
}
