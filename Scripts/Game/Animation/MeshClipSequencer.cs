using QuarnEngine;

// Plays numbered clips on the MeshAnimation of its object and returns to clip 0 (the idle clip)
// after a clip's length. Clips up to the last asset clip are text assets; higher numbers name
// resource clips by the same index in the other list.
public class MeshClipSequencer : MonoBehaviour
{
    public QuarnEngine.Object[] resourceClips;
    public TextAsset[] assetClips;
    public MeshAnimation animation;
    public int clipIndex;
    public float defaultHold;

    void Start()
    {
        animation = GetComponent<MeshAnimation>();
        if (assetClips == null || assetClips.Length < 2)
            return;
        MeshAnimationData second = MeshAnimationData.FromAsset(assetClips[1]);
        if (second != null)
            defaultHold = (float)(second.frameCount * 1.0 / 30.0);
    }

    public void PlayClipThenIdle(int index, float delay, float hold)
    {
        if (hold == 0.0f)
            hold = defaultHold;
        clipIndex = index;
        CancelInvoke();
        if (delay == 0.0f)
            PlayCurrent();
        else
            Invoke("PlayCurrent", delay);
        Invoke("PlayIdle", delay + hold);
    }

    public void PlayClipAfter(int index, float delay)
    {
        clipIndex = index;
        CancelInvoke();
        Invoke("PlayCurrent", delay);
    }

    public void PlayClip(int index)
    {
        clipIndex = index;
        PlayCurrent();
    }

    public void PlayIdle()
    {
        clipIndex = 0;
        PlayCurrent();
    }

    public void PlayCurrent()
    {
        if (animation == null)
            return;
        animation.Stop();
        animation.frameIndex = 0;
        if (assetClips != null && clipIndex <= assetClips.Length - 1)
            animation.PlayAssetClip(assetClips[clipIndex]);
        else if (resourceClips != null && clipIndex >= 0 && clipIndex < resourceClips.Length && resourceClips[clipIndex] != null)
            animation.PlayResourceClip(resourceClips[clipIndex].name);
        animation.Play();
    }
}
