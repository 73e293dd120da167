// Stand-in for the platform's notification centre: named notifications posted on the main
// thread to the observers of that name, in the order they were added.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Quarn
{
struct Notification
{
    std::string name;
    const void* object = nullptr;                  // the sender
    std::map<std::string, std::string> userInfo;   // keys present only when they have a value
};

class NotificationCenter
{
public:
    using Observer = std::function<void(const Notification&)>;

    static NotificationCenter& Default();

    // Answers a token for `RemoveObserver`; never 0. An empty name observes every notification.
    int AddObserver(const std::string& name, Observer observer);
    void RemoveObserver(int token);
    // Observers added or removed while a post runs take effect from the next post; one that is
    // removed during the post is not called after its removal.
    void Post(const Notification& notification);
    size_t ObserverCount(const std::string& name) const;

private:
    struct Entry
    {
        int token;
        std::string name;
        Observer observer;
    };
    std::vector<Entry> m_Entries;
    int m_NextToken = 1;
};
} // namespace Quarn
