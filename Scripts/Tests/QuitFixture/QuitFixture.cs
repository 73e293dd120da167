using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    public class QuitProbe : MonoBehaviour
    {
        void OnApplicationQuit() { Console.WriteLine("OnApplicationQuit reached " + name); }
    }

    // Application.Quit alone: the player ends after the frame, every active game object hears
    // OnApplicationQuit once, and the process exits with the code the scripts left (0 here);
    // the runner never prints its count line.
    public static class QuitTests
    {
        [Test]
        public static IEnumerator QuitEndsThePlayerAfterTheFrame()
        {
            new GameObject("Quitter").AddComponent<QuitProbe>();
            Environment.ExitCode = 0;
            Application.Quit();
            while (true)
                yield return null;
        }
    }
}
