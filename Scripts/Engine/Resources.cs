using System;
using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // Objects built into the application under resource paths, loaded by path, and unloading.
    public sealed class Resources
    {
        // The first object under the path (letter case aside) whose wrapper is of the type or,
        // for a game object, its first component of the type; null when none. A null type
        // raises NullReferenceException.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object Load(string path, Type systemTypeInstance);

        public static Object Load(string path) { return Load(path, typeof(Object)); }

        // Destroys the asset's data in memory; null or a destroyed object does nothing.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnloadAsset(Object assetToUnload);

        // Starts the collection of assets that nothing references any more.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AsyncOperation UnloadUnusedAssets();

        // A typed copy of an array of engine objects: null stays null; an element of another
        // type raises InvalidCastException.
        public static T[] ConvertObjects<T>(Object[] rawObjects) where T : Object
        {
            if (rawObjects == null)
                return null;
            T[] typed = new T[rawObjects.Length];
            for (int i = 0; i < typed.Length; i++)
                typed[i] = (T)rawObjects[i];
            return typed;
        }
    }
}
