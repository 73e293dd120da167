using System;
using System.Collections.Generic;
using QuarnEngine;

// A script component with a one-time initialisation step.
public class GameBehaviour : MonoBehaviour
{
    public bool initialised;

    public virtual void Init()
    {
        initialised = true;
    }
}

// The single, scene-independent instance of its kind: the first to wake registers itself and
// survives scene loads; a later copy destroys its own game object. It initialises the sibling
// components of type T it manages and keeps a small in-memory log.
public class Singleton<T> : GameBehaviour where T : GameBehaviour
{
    public const string logSeparator = "\n";
    public const string logInfix = ": ";
    public const string duplicateNotice = "Duplicate singleton removed: ";
    public const string notInitialisedNotice = " is not initialised";

    static Singleton<T> instance;

    public List<T> components;
    public string logText = "";
    public bool logEnabled = true;

    public static Singleton<T> Instance { get { return instance; } }

    public string LogText() { return logText; }

    public void Log(string text)
    {
        if (!logEnabled)
            return;
        logText = logText + logSeparator + text;
        Debug.Log(GetType().Name + logInfix + text);
    }

    public virtual void Awake()
    {
        if (instance == null)
        {
            instance = this;
            if (KeepAcrossScenes)
                DontDestroyOnLoad(gameObject);
            if (components == null)
                components = new List<T>();
            if (components.Count == 0)
                foreach (Component c in gameObject.GetComponents(typeof(T)))
                    components.Add((T)c);
        }
        else if (instance != this)
        {
            Destroy(gameObject);
        }
    }

    // A scene's own controller (the world map) lives and dies with its scene: the next load of
    // the scene brings a fresh one, which must not be taken for a duplicate.
    protected virtual bool KeepAcrossScenes { get { return true; } }

    protected void ForgetInstance()
    {
        if (instance == this)
            instance = null;
    }

    public virtual void Start()
    {
        if (instance != null && instance != this)
        {
            Debug.Log(duplicateNotice + GetType().Name);
            Destroy(this);
            return;
        }
        InitializeAll();
    }

    public virtual void Reinitialize()
    {
        InitializeAll();
    }

    public void InitializeAll()
    {
        if (GetType() != typeof(GameAppController) && components != null)
            foreach (T c in components)
                c.Init();
        Init();
    }

    public bool AllInitialized()
    {
        if (components != null)
            foreach (T c in components)
                if (!c.initialised)
                {
                    Log(c.GetType().Name + notInitialisedNotice);
                    return false;
                }
        return true;
    }
}
