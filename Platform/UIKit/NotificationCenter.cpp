/*
 * Delivers named notifications synchronously, on the poster's thread, to observers held in
 * registration order and identified by token.
 */
#include "Platform/UIKit/NotificationCenter.h"

#include <algorithm>

namespace Quarn
{
NotificationCenter& NotificationCenter::Default()
{
    static NotificationCenter center;
    return center;
}

int NotificationCenter::AddObserver(const std::string& name, Observer observer)
{
    // Tokens are not reused, so one held by a running Post cannot come to mean a later observer.
    const int token = m_NextToken++;
    m_Entries.push_back({token, name, std::move(observer)});
    return token;
}

void NotificationCenter::RemoveObserver(int token)
{
    m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(), [&](const Entry& e) { return e.token == token; }),
                    m_Entries.end());
}

void NotificationCenter::Post(const Notification& notification)
{
    // Collects tokens rather than iterators, because an observer may add or remove entries while
    // it runs. Observers added during a post miss it. An empty name matches every notification.
    std::vector<int> tokens;
    for (const Entry& e : m_Entries)
        if (e.name.empty() || e.name == notification.name)
            tokens.push_back(e.token);
    for (int token : tokens)
    {
        auto it = std::find_if(m_Entries.begin(), m_Entries.end(), [&](const Entry& e) { return e.token == token; });
        if (it == m_Entries.end())
            continue; // removed by an earlier observer of this post
        Observer observer = it->observer; // the observer may remove itself while running
        observer(notification);
    }
}

size_t NotificationCenter::ObserverCount(const std::string& name) const
{
    // Exact match only: observers registered with an empty name are not counted under other names.
    return static_cast<size_t>(std::count_if(m_Entries.begin(), m_Entries.end(), [&](const Entry& e) { return e.name == name; }));
}
} // namespace Quarn
