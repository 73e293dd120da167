namespace QuarnEngine
{
    public sealed class Resources
    {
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
