// The render objects (queue callbacks) of the render manager, walked once per phase of a loop:
// each is invoked when the drawing reaches its queue, at most once.
#pragma once

#include "Runtime/Camera/RenderManager.h"

class RenderObjectWalk
{
public:
    RenderObjectWalk(int start, bool skip) : m_Skip(skip)
    {
        if (RenderManager* manager = GetRenderManagerPtr())
        {
            m_Objects = &manager->GetRenderObjects();
            m_It = m_Objects->lower_bound(start);
        }
    }
    // Invokes the objects whose queue is at most `queue` (below it when `below`).
    void InvokeUpTo(int queue, bool below, const CullResults& results)
    {
        if (!m_Objects || m_Skip)
            return;
        while (m_It != m_Objects->end() && (below ? m_It->first < queue : m_It->first <= queue))
        {
            RenderObject* object = m_It->second;
            ++m_It;
            object->RenderAtQueue(results);
        }
    }

private:
    const RenderManager::RenderObjects* m_Objects = nullptr;
    RenderManager::RenderObjects::const_iterator m_It;
    bool m_Skip;
};
