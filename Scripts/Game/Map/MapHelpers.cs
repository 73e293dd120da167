using System;
using QuarnEngine;

// Small pieces the page-carousel map relies on: the screen's aspect class that picks the camera
// height, the map's configuration records, the idle player of the map figures, the figure's
// touch highlighter, the placement of screen-anchored decorations, and components without
// behaviour that the map scenes carry.

public static class ScreenRect
{
    // The class of the screen's ratio, longer side over shorter side.
    public static PlainRecordC.AspectClass GetAspectClass() { return Classify(Screen.width, Screen.height); }

    public static PlainRecordC.AspectClass Classify(float w, float h)
    {
        float a = Mathf.Min(w, h), b = Mathf.Max(w, h);
        float r = b / a;
        if (r < 1.5f)
            return PlainRecordC.AspectClass.Class0;
        if (r <= 1.5f)
            return PlainRecordC.AspectClass.Class1;
        if (r == 1.6f)
            return PlainRecordC.AspectClass.Class2;
        if (r < 1.71f)
            return PlainRecordC.AspectClass.Class3;
        return PlainRecordC.AspectClass.Class4;
    }
}

// Camera heights (the map root's y) by aspect class, one record per orientation.
[Serializable]
public class MapRecordA
{
    public float valueA = 0.5f, valueB = 0.5f, valueC = 0.5f;
    public float height1, height2, height3, height4, height5;

    public float HeightFor(PlainRecordC.AspectClass c)
    {
        switch (c)
        {
            case PlainRecordC.AspectClass.Class0: return height2;
            case PlainRecordC.AspectClass.Class1: return height1;
            case PlainRecordC.AspectClass.Class2: return height3;
            case PlainRecordC.AspectClass.Class3: return height5;
            default: return height4;
        }
    }
}

public enum CharacterPoseKind { PoseA = 0, PoseB = 1 }

// A clip set of the map figures: the base clip and the idle clips by resource name and as
// assets, and the clip of the page marker.
[Serializable]
public class CharacterPose
{
    public QuarnEngine.Object baseClipRef;
    public QuarnEngine.Object[] idleClipRefs;
    public TextAsset baseClip;
    public TextAsset[] idleClips;
    public TextAsset markerClip;
    public int frameRate = 30;
}

// Plays a random idle clip on a map figure every few seconds, and its base clip in between.
// Nothing starts while the map is swiped or turned.
public class MapCharacterIdle : MonoBehaviour
{
    public const string failureNotice = "Map figure idle step failed: ";

    public MeshAnimation animation;
    public QuarnEngine.Object baseClipRef;
    public TextAsset baseClip;
    public QuarnEngine.Object[] idleClipRefs;
    public TextAsset[] idleClips;
    public float minDelay = 10.0f;
    public float maxDelay = 10.0f;
    public float delay;
    public float elapsed;
    public float rememberedSpeed = -1.0f;
    public bool onlyOnPlayerPage;
    public bool playingIdle;

    void Start()
    {
        if (animation == null)
            animation = GetComponent<MeshAnimation>();
        if (animation == null || idleClipRefs == null || idleClipRefs.Length == 0)
        {
            Destroy(this);
            return;
        }
        rememberedSpeed = -1.0f;
        NewWait();
    }

    void NewWait()
    {
        elapsed = 0.0f;
        delay = minDelay + QuarnEngine.Random.value * (maxDelay - minDelay);
    }

    void OnEnable()
    {
        NewWait();
        if (animation != null)
        {
            animation.Stop();
            animation.Play();
        }
    }

    void Update()
    {
        try
        {
            Step(Time.deltaTime);
        }
        catch (Exception e)
        {
            Debug.LogWarning(failureNotice + e.Message);
        }
    }

    public void Step(float dt)
    {
        if (animation == null || MeshAnimation.inputBusy)
            return;
        WorldMap map = WorldMap.Instance;
        if (onlyOnPlayerPage && map != null && map.currentPage != map.playerPage)
            return;
        if (map != null && map.dragging)
            return;
        if (rememberedSpeed < 0.0f && animation.GetSpeed() != 1.0f)
            rememberedSpeed = animation.GetSpeed();
        if (playingIdle)
        {
            if (animation.clipFinished)
                ResetToBase();
            return;
        }
        elapsed += dt;
        if (elapsed > delay && animation.clipFinished)
            PlayRandomIdle();
    }

    void LateUpdate()
    {
        if (rememberedSpeed > 0.0f && animation != null && animation.GetSpeed() != rememberedSpeed)
            animation.SetSpeed(rememberedSpeed, false);
    }

    public void PlayRandomIdle()
    {
        int index = (int)Math.Floor(QuarnEngine.Random.value * idleClipRefs.Length);
        if (index >= idleClipRefs.Length)
            index = idleClipRefs.Length - 1;
        animation.loopCount = 0;
        if (idleClips != null && index < idleClips.Length && idleClips[index] != null)
            animation.PlayAssetClip(idleClips[index]);
        else if (idleClipRefs[index] != null)
            animation.PlayResourceClip(idleClipRefs[index].name);
        playingIdle = true;
        NewWait();
    }

    public void ResetToBase()
    {
        if (animation == null)
            return;
        animation.loopCount = 0;
        if (baseClip != null)
            animation.PlayAssetClip(baseClip);
        else if (baseClipRef != null)
            animation.PlayResourceClip(baseClipRef.name);
        playingIdle = false;
        NewWait();
    }

    // The map's form, used when a page gives its figure back: also forgets the speed and
    // starts the animation afresh.
    public void ResetToBaseForMap()
    {
        ResetToBase();
        rememberedSpeed = -1.0f;
        if (animation != null)
        {
            animation.Stop();
            animation.Play();
        }
    }
}

// Tells whether the pointer pressed and released on the map figure (its children's renderers).
public class MapTouchHighlighter : MonoBehaviour
{
    public bool pressed;
    public int childIndex = -1;
    public int margin = 80;

    static bool Flipping { get { WorldMap m = WorldMap.Instance; return m != null && m.flipping; } }

    static bool Dragging { get { WorldMap m = WorldMap.Instance; return m != null && m.dragging; } }

    bool Test(int anyMargin)
    {
        Transform t = transform;
        if (childIndex < 0)
        {
            for (int i = 0; i < t.childCount; i++)
                if (ScreenUtil.IsTouchedAt(t.GetChild(i).GetComponent<Renderer>(), anyMargin, 1.0f))
                    return true;
            return false;
        }
        return childIndex < t.childCount && ScreenUtil.IsTouchedAt(t.GetChild(childIndex).GetComponent<Renderer>(), margin, 1.0f);
    }

    public bool Press()
    {
        if (Flipping)
            return false;
        if (Input.GetMouseButtonDown(0))
        {
            if (Test(0))
            {
                pressed = true;
                return true;
            }
            return false;
        }
        if (pressed)
        {
            pressed = Test(20);
            return pressed;
        }
        pressed = false;
        return false;
    }

    public bool Release()
    {
        if (pressed && !Dragging)
        {
            pressed = Test(20);
            return pressed;
        }
        pressed = false;
        return false;
    }
}

// Places a map decoration by an offset in thousandths of the longer screen side.
public class MapBackgroundFitter : MonoBehaviour
{
    public Vector2 offset;
    public Vector2 offsetNarrow, offsetThreeTwo, offsetWide;

    void Start()
    {
        float L = Mathf.Max(Screen.width, Screen.height);
        float k = ScreenUtil.GetUiScale();
        Vector3 p = transform.localPosition;
        transform.localPosition = new Vector3(offset.x * 1000.0f / L * k, offset.y * 1000.0f / L * k, p.z);
    }
}

public class EmptyBehaviour : MonoBehaviour {}

public class GuiScaleLabel : MonoBehaviour {}

[Serializable]
public class PlainRecordB
{
    public void Apply() {}
}

[Serializable]
public class PlainRecordC
{
    public enum AspectClass { Class0 = 0, Class1 = 1, Class2 = 2, Class3 = 3, Class4 = 4 }

    public int Value() { return 0; }
}
