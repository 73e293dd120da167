#include "Runtime/IMGUI/GUIManager.h"

bool GUIManager::PopEvent(InputEvent& out)
{
    if (m_Queue.empty())
        return false;
    out = m_Queue.front();
    m_Queue.pop_front();
    return true;
}

GUIManager& GetGUIManager()
{
    static GUIManager manager;
    return manager;
}
