/*
 * Threads the free ids through m_Next, from m_FirstFree to m_Next.size(), the next id to be made.
 */
#include "Runtime/Utilities/IndexFreeList.h"

#include "Runtime/Logging/LogAssert.h"

IndexFreeList::IndexFreeList() : m_Next(kMemDynamicArray), m_FirstFree(1)
{
    m_Next.push_back(0); // index 0 is never handed out
}

uint32_t IndexFreeList::Allocate()
{
    const uint32_t index = m_FirstFree;
    // At the chain's end the array grows: the first call stores 2 and returns 1.
    if (index == m_Next.size())
        m_Next.push_back(index + 1);
    m_FirstFree = m_Next[index];
    return index;
}

void IndexFreeList::Release(uint32_t index)
{
    if (index == 0 || index >= m_Next.size())
    {
        ErrorString("IndexFreeList: released an index that was never handed out");
        return;
    }
    m_Next[index] = m_FirstFree;
    m_FirstFree = index;
}
