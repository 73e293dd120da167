using System.IO;
using System.Runtime.InteropServices;

namespace QuarnTests
{
    // A file that is there but that cannot be opened for reading, by anyone: a link to one of
    // the system's write-only settings files, whose read the system refuses even to the
    // superuser (whom no file's own permissions stop, and the tests may run as it).
    static class UnreadableFile
    {
        public const string writeOnlyTarget = "/proc/sys/vm/drop_caches";

        [DllImport("libc", SetLastError = true)]
        static extern int symlink(string target, string link);

        // Puts such a file at the path, in place of what is there.
        public static void Make(string path)
        {
            if (File.Exists(path))
                File.Delete(path);
            if (symlink(writeOnlyTarget, path) != 0)
                throw new IOException("cannot link " + path + " to " + writeOnlyTarget + " (error " + Marshal.GetLastWin32Error() + ")");
        }

        // Whether the path still cannot be read.
        public static bool IsStill(string path)
        {
            try
            {
                File.ReadAllBytes(path);
                return false;
            }
            catch (System.UnauthorizedAccessException)
            {
                return true;
            }
            catch (IOException)
            {
                return true;
            }
        }
    }
}
