using QuarnEngine;

namespace QuarnTests
{
    // The managed half of the mesh channel benchmark (Benchmarks/Scripting/MeshChannelBenchmark):
    // a 64 x 64 grid of 4,096 vertices whose positions, uv, 32-bit colours and triangles are
    // set on a mesh and read back, `count` times per call.
    public static class MeshChannelBenchmarkLoops
    {
        public const int Side = 64;

        static Mesh s_Mesh;
        static Vector3[] s_Vertices;
        static Vector2[] s_Uv;
        static Color32[] s_Colors;
        static int[] s_Triangles;

        public static Mesh Setup()
        {
            int n = Side * Side;
            s_Vertices = new Vector3[n];
            s_Uv = new Vector2[n];
            s_Colors = new Color32[n];
            for (int y = 0; y < Side; y++)
                for (int x = 0; x < Side; x++)
                {
                    int i = y * Side + x;
                    s_Vertices[i] = new Vector3(x, y, 0);
                    s_Uv[i] = new Vector2(x / (float)(Side - 1), y / (float)(Side - 1));
                    s_Colors[i] = new Color32((byte)x, (byte)y, 0, 255);
                }
            s_Triangles = new int[(Side - 1) * (Side - 1) * 6];
            int t = 0;
            for (int y = 0; y + 1 < Side; y++)
                for (int x = 0; x + 1 < Side; x++)
                {
                    int i = y * Side + x;
                    s_Triangles[t++] = i;
                    s_Triangles[t++] = i + Side;
                    s_Triangles[t++] = i + 1;
                    s_Triangles[t++] = i + 1;
                    s_Triangles[t++] = i + Side;
                    s_Triangles[t++] = i + Side + 1;
                }
            s_Mesh = new Mesh();
            return s_Mesh;
        }

        public static int SetAndRead(int count)
        {
            int sum = 0;
            for (int i = 0; i < count; i++)
            {
                s_Mesh.vertices = s_Vertices;
                s_Mesh.uv = s_Uv;
                s_Mesh.colors32 = s_Colors;
                s_Mesh.triangles = s_Triangles;
                sum += s_Mesh.vertices.Length + s_Mesh.uv.Length + s_Mesh.colors32.Length + s_Mesh.triangles.Length;
            }
            return sum;
        }

        // The operations of SetAndRead one at a time, `count` times per call, so each can be set
        // against its native counterpart: 0 to 3 set vertices, uv, colors32 and triangles (the
        // mesh keeps the full grid, so every set replaces data of the same size), 4 to 7 read
        // them back, 8 to 11 make the fresh array each read returns, with no call.
        public static int Operation(int op, int count)
        {
            int sum = 0;
            int n = s_Vertices.Length;
            for (int i = 0; i < count; i++)
            {
                switch (op)
                {
                    case 0: s_Mesh.vertices = s_Vertices; break;
                    case 1: s_Mesh.uv = s_Uv; break;
                    case 2: s_Mesh.colors32 = s_Colors; break;
                    case 3: s_Mesh.triangles = s_Triangles; break;
                    case 4: sum += s_Mesh.vertices.Length; break;
                    case 5: sum += s_Mesh.uv.Length; break;
                    case 6: sum += s_Mesh.colors32.Length; break;
                    case 7: sum += s_Mesh.triangles.Length; break;
                    case 8: sum += new Vector3[n].Length; break;
                    case 9: sum += new Vector2[n].Length; break;
                    case 10: sum += new Color32[n].Length; break;
                    case 11: sum += new int[s_Triangles.Length].Length; break;
                }
            }
            return sum;
        }

        // The managed arrays alone that one round of SetAndRead receives, made by the script
        // itself: the runtime's own cost of handing out fresh arrays of these sizes.
        public static int AllocateOnly(int count)
        {
            int sum = 0;
            for (int i = 0; i < count; i++)
            {
                sum += new Vector3[s_Vertices.Length].Length + new Vector2[s_Uv.Length].Length + new Color32[s_Colors.Length].Length
                       + new int[s_Triangles.Length].Length;
            }
            return sum;
        }
    }
}
