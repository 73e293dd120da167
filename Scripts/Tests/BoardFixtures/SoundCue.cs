using QuarnEngine;

namespace QuarnTests.Content
{
    // Puts a sound player from the resources into the scene and plays one of its clips by name
    // after a short wait (the player builds its table when it starts).
    public class SoundCue : MonoBehaviour
    {
        public string playerResource = "sounds/gamesoundplayer";
        public string clipName = SoundNames.Swap;
        public float wait = 0.1f;

        void Start()
        {
            Object prefab = Resources.Load(playerResource);
            if (prefab != null)
                Instantiate(prefab, Vector3.zero, Quaternion.identity);
            Invoke("Play", wait);
        }

        void Play()
        {
            if (GameSoundPlayer.instance != null)
                GameSoundPlayer.instance.PlayClip(clipName, 0.0f, 1);
        }
    }
}
