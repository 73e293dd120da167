// An intrusive doubly linked list: the elements derive from ListElement, and a ListHead is the
// sentinel of a circular list. An element is in a list exactly when it has a successor.
#pragma once

struct ListElement
{
    ListElement* prev = nullptr;
    ListElement* next = nullptr;

    bool IsInList() const { return next != nullptr; }
    void RemoveFromList()
    {
        if (!next)
            return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
    void InsertAfter(ListElement* where)
    {
        prev = where;
        next = where->next;
        where->next->prev = this;
        where->next = this;
    }
};

class ListHead : public ListElement
{
public:
    ListHead() { prev = next = this; }
    ListHead(const ListHead&) = delete;
    ListHead& operator=(const ListHead&) = delete;
    // Unlinks what is still listed (the elements themselves stay as they are).
    ~ListHead() { Clear(); }

    bool Empty() const { return next == this; }
    ListElement* First() { return next; }
    ListElement* End() { return this; }
    void PushBack(ListElement& element)
    {
        element.RemoveFromList();
        element.InsertAfter(prev);
    }
    void Clear()
    {
        while (!Empty())
            next->RemoveFromList();
    }
};
