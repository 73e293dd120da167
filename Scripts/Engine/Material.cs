using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

#pragma warning disable 169, 414, 649

namespace QuarnEngine
{
    // A shader program's inputs. Shader properties are addressed by ids that
    // Shader.PropertyToID hands out (the same name always gives the same id).
    public sealed class Shader : Object
    {
        public Shader() {}

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PropertyToID(string name);
    }

    // A shader paired with its property values.
    public class Material : Object
    {
        // The texture of the main texture property, "_MainTex".
        public Texture mainTexture
        {
            get { return GetTexture("_MainTex"); }
            set { SetTexture("_MainTex", value); }
        }

        public void SetColor(string propertyName, Color color) { SetColor(Shader.PropertyToID(propertyName), color); }

        public void SetColor(int nameID, Color color) { INTERNAL_CALL_SetColor(this, nameID, ref color); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetColor(Material self, int nameID, ref Color color);

        public void SetTexture(string propertyName, Texture texture) { SetTexture(Shader.PropertyToID(propertyName), texture); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetTexture(int nameID, Texture texture);

        public Texture GetTexture(string propertyName) { return GetTexture(Shader.PropertyToID(propertyName)); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Texture GetTexture(int nameID);

        public void SetFloat(string propertyName, float value) { SetFloat(Shader.PropertyToID(propertyName), value); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetFloat(int nameID, float value);
    }

    // The base of every drawing component: whether it draws, its materials and its bounds.
    public class Renderer : Component
    {
        public Renderer() {}

        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The renderer's own copy of its first material, made from the shared one on first use.
        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern Material sharedMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern Bounds bounds { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }

    // What Graphics.DrawTexture hands the engine. The two object fields are references, so on
    // a 64-bit runtime the record is 72 bytes with padding before the material.
    [StructLayout(LayoutKind.Sequential)]
    internal struct InternalDrawTextureArguments
    {
        public Rect screenRect;
        public Texture texture;
        public Rect sourceRect;
        public int leftBorder;
        public int rightBorder;
        public int topBorder;
        public int bottomBorder;
        public Color32 color;
        public Material mat;
    }

    public sealed class Graphics
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void DrawTexture(ref InternalDrawTextureArguments arguments);
    }
}
