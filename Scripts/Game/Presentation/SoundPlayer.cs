using System;
using System.Collections.Generic;
using QuarnEngine;

// One entry of a sound player's clip list: a clip and the name it is played by (empty: the
// clip's object name up to its first full stop).
[Serializable]
public class PlainRecordE
{
    public AudioClip clip;
    public string name;
}

// Plays the game's sound effects by name: a table of named clips and a few playback channels
// (ComponentLookupA children). A sound takes the first idle channel, else steals a busy one:
// the one holding the lowest priority when the new sound has one, otherwise the one closest to
// its end. Delayed sounds wait in a list the player works off each frame, so they end with the
// player's object; playing allocates nothing once the table is built.
public class SoundPlayer : MonoBehaviour
{
    public static SoundPlayer instance;

    public List<AudioSource> sources = new List<AudioSource>();
    public List<ComponentLookupA> channels = new List<ComponentLookupA>();
    public List<PlainRecordE> clips = new List<PlainRecordE>();
    public Dictionary<string, AudioClip> clipTable = new Dictionary<string, AudioClip>();
    public bool soundOn = true;

    struct PendingSound
    {
        public float time;
        public string name;
        public int priority;
    }

    readonly List<PendingSound> pending = new List<PendingSound>(8);

    // The number of delayed sounds still waiting.
    public int PendingCount { get { return pending.Count; } }

    void Awake() { Register(); }

    void Start() { BuildTable(); }

    public virtual void Register()
    {
        if (instance == null)
            instance = this;
    }

    public void BuildTable()
    {
        if (sources.Count == 0)
            sources.AddRange(gameObject.GetComponents<AudioSource>());
        if (channels.Count == 0)
            channels.AddRange(GetComponentsInChildren<ComponentLookupA>(true));
        if (sources.Count == 0 || clips.Count == 0)
            return;
        for (int i = 0; i < clips.Count; i++)
        {
            PlainRecordE entry = clips[i];
            if (entry == null)
                continue;
            if (string.IsNullOrEmpty(entry.name) && entry.clip != null)
                entry.name = BaseName(entry.clip.name);
            string key = entry.name ?? "";
            if (!clipTable.ContainsKey(key))
                clipTable.Add(key, entry.clip);
        }
    }

    // A clip's object name up to (not including) its first full stop.
    public static string BaseName(string objectName)
    {
        if (objectName == null)
            return "";
        int dot = objectName.IndexOf('.');
        return dot < 0 ? objectName : objectName.Substring(0, dot);
    }

    public void PlayClip(string name, float delay, int priority)
    {
        if (string.IsNullOrEmpty(name) || !soundOn || !clipTable.ContainsKey(name))
            return;
        if (delay > 0.0f)
        {
            PendingSound s;
            s.time = Time.time + delay;
            s.name = name;
            s.priority = priority;
            pending.Add(s);
            return;
        }
        PlayOnChannel(name, priority);
    }

    // The delayed sounds whose wait is over, in the order they were asked for; the sound
    // setting is not looked at again.
    void Update()
    {
        if (pending.Count == 0)
            return;
        float now = Time.time;
        for (int i = 0; i < pending.Count;)
        {
            PendingSound s = pending[i];
            if (s.time <= now)
            {
                pending.RemoveAt(i);
                PlayOnChannel(s.name, s.priority);
            }
            else
                i++;
        }
    }

    // The channel a sound goes to, over the channels' states: the first idle one; else the busy
    // one with the lowest stored priority when `priority` is given (not -1); else the one with
    // the least time left. Ties go to the earlier channel; -1 when there are no channels.
    public static int ChooseChannel(int count, bool[] busy, float[] timeLeft, int[] priorities, int priority)
    {
        int leastLeft = -1, lowest = -1;
        for (int i = 0; i < count; i++)
        {
            if (!busy[i])
                return i;
            if (leastLeft < 0 || timeLeft[i] < timeLeft[leastLeft])
                leastLeft = i;
            if (priority != -1 && (lowest < 0 || priorities[i] < priorities[lowest]))
                lowest = i;
        }
        return priority != -1 && lowest >= 0 ? lowest : leastLeft;
    }

    bool[] channelBusy = new bool[0];
    float[] channelLeft = new float[0];
    int[] channelPriority = new int[0];

    public int ChooseChannel(int priority)
    {
        int n = channels.Count;
        if (channelBusy.Length < n)
        {
            channelBusy = new bool[n];
            channelLeft = new float[n];
            channelPriority = new int[n];
        }
        for (int i = 0; i < n; i++)
        {
            ComponentLookupA c = channels[i];
            AudioSource source = c != null ? c.source : null;
            // A channel without a source can take no sound: it counts as busy for ever.
            bool usable = source != null;
            channelBusy[i] = !usable || source.isPlaying;
            AudioClip clip = usable ? source.clip : null;
            channelLeft[i] = usable ? (clip != null ? clip.length : 0.0f) - source.time : float.MaxValue;
            channelPriority[i] = usable ? c.priority : int.MaxValue;
        }
        return ChooseChannel(n, channelBusy, channelLeft, channelPriority, priority);
    }

    public void PlayOnChannel(string name, int priority)
    {
        AudioClip clip;
        if (!clipTable.TryGetValue(name, out clip))
            return;
        int chosen = ChooseChannel(priority);
        if (chosen < 0)
            return;
        ComponentLookupA channel = channels[chosen];
        if (channel == null || channel.source == null)
            return;
        channel.priority = priority;
        channel.source.clip = clip;
        channel.source.Play();
    }
}
