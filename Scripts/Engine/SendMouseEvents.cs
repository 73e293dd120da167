namespace QuarnEngine
{
    // Turns mouse button 0 (the first touch) into messages to the game object under the
    // pointer: first among each camera's GUI elements (slot 0), then among the colliders the
    // camera sees (slot 1, 3D before 2D). The engine calls it every frame before Update when
    // the build uses mouse messages. Messages need no receiver; destroyed targets count as
    // nothing under the pointer.
    internal sealed class SendMouseEvents
    {
        struct HitInfo
        {
            public GameObject target;
            public Camera camera;

            public void SendMessage(string name) { target.SendMessage(name, null, SendMessageOptions.DontRequireReceiver); }

            public static implicit operator bool(HitInfo hit) { return hit.target != null && hit.camera != null; }

            public static bool Compare(HitInfo lhs, HitInfo rhs) { return lhs.target == rhs.target && lhs.camera == rhs.camera; }
        }

        static readonly HitInfo[] lastHit = { new HitInfo(), new HitInfo() };
        static readonly HitInfo[] mouseDownHit = { new HitInfo(), new HitInfo() };
        static readonly HitInfo[] m_CurrentHit = { new HitInfo(), new HitInfo() };
        static readonly RaycastHit2D[] rayHits2D = new RaycastHit2D[1];
        // The cameras of this frame: one array kept from frame to frame, grown when more cameras
        // come, so that a frame at rest makes no garbage here.
        static Camera[] m_Cameras = new Camera[4];

        static void DoSendMouseEvents(int mouseUsed, int skipRTCameras)
        {
            Vector3 mousePosition = Input.mousePosition;
            m_CurrentHit[0] = new HitInfo();
            m_CurrentHit[1] = new HitInfo();
            if (mouseUsed == 0)
            {
                int count = Camera.allCamerasCount;
                if (count > m_Cameras.Length)
                    m_Cameras = new Camera[count];
                count = Camera.GetAllCameras(m_Cameras);
                for (int c = 0; c < count; c++)
                {
                    Camera camera = m_Cameras[c];
                    m_Cameras[c] = null;
                    if (skipRTCameras != 0 && camera.targetTexture != null)
                        continue;
                    if (!camera.pixelRect.Contains(mousePosition))
                        continue;
                    GUILayer layer = (GUILayer)camera.GetComponent(typeof(GUILayer));
                    if (layer)
                    {
                        GUIElement element = layer.HitTest(mousePosition);
                        if (element)
                        {
                            m_CurrentHit[0].target = element.gameObject;
                            m_CurrentHit[0].camera = camera;
                        }
                    }
                    if (camera.eventMask == 0)
                        continue;
                    int mask = camera.cullingMask & camera.eventMask & ~(1 << 2);
                    float distance = camera.farClipPlane;
                    if (distance > 0)
                    {
                        Ray ray = camera.ScreenPointToRay(mousePosition);
                        RaycastHit hit;
                        if (Physics.Raycast(ray, out hit, distance, mask))
                        {
                            Rigidbody body = hit.rigidbody;
                            m_CurrentHit[1].target = body ? body.gameObject : hit.collider.gameObject;
                            m_CurrentHit[1].camera = camera;
                            continue;
                        }
                        if (Physics2D.GetRayIntersectionNonAlloc(ray, rayHits2D, distance, mask) == 1)
                        {
                            Collider2D collider = rayHits2D[0].collider;
                            Rigidbody2D body2D = collider.attachedRigidbody;
                            m_CurrentHit[1].target = body2D ? body2D.gameObject : collider.gameObject;
                            m_CurrentHit[1].camera = camera;
                        }
                        continue;
                    }
                    if (camera.clearFlags == CameraClearFlags.Skybox || camera.clearFlags == CameraClearFlags.SolidColor)
                    {
                        m_CurrentHit[1].target = null;
                        m_CurrentHit[1].camera = null;
                    }
                }
            }
            for (int i = 0; i < m_CurrentHit.Length; ++i)
                SendEvents(i, m_CurrentHit[i]);
        }

        static void SendEvents(int i, HitInfo hit)
        {
            bool down = Input.GetMouseButtonDown(0);
            bool held = Input.GetMouseButton(0);
            if (down)
            {
                if (hit)
                {
                    mouseDownHit[i] = hit;
                    mouseDownHit[i].SendMessage("OnCursorDown");
                }
            }
            else if (!held)
            {
                if (mouseDownHit[i])
                {
                    if (HitInfo.Compare(hit, mouseDownHit[i]))
                        mouseDownHit[i].SendMessage("OnCursorUpAsClick");
                    mouseDownHit[i].SendMessage("OnCursorUp");
                    mouseDownHit[i] = new HitInfo();
                }
            }
            else if (mouseDownHit[i])
                mouseDownHit[i].SendMessage("OnCursorDrag");
            if (HitInfo.Compare(hit, lastHit[i]))
            {
                if (hit)
                    hit.SendMessage("OnCursorOver");
            }
            else
            {
                if (lastHit[i])
                    lastHit[i].SendMessage("OnCursorExit");
                if (hit)
                {
                    hit.SendMessage("OnCursorEnter");
                    hit.SendMessage("OnCursorOver");
                }
            }
            lastHit[i] = hit;
        }
    }
}
