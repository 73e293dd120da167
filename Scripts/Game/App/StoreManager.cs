using QuarnEngine;

// A store back end of the store singleton (least form: no store is reached).
public class StoreBackEnd : GameBehaviour
{
}

// The store singleton of the start-up scene, in its least form until the store is built: it
// registers and survives scene loads like every singleton, and sells nothing.
public class StoreManager : Singleton<StoreBackEnd>
{
    public static new StoreManager Instance { get { return Singleton<StoreBackEnd>.Instance as StoreManager; } }
}
