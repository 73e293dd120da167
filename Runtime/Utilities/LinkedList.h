// Intrusive doubly linked lists. A node type derives from ListNode<itself> and adds what it
// carries (its owner, say); a List<Node> is a circular list whose sentinel head is a node of
// the same type. A node is in a list exactly when it has a successor.
#pragma once

template <class Node>
struct ListNode
{
    Node* prev = nullptr;
    Node* next = nullptr;

    bool IsInList() const { return next != nullptr; }
    void RemoveFromList()
    {
        if (!next)
            return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
    void InsertAfter(Node* where)
    {
        Node* self = static_cast<Node*>(this);
        prev = where;
        next = where->next;
        where->next->prev = self;
        where->next = self;
    }
};

template <class Node>
class List
{
public:
    List() { m_Head.prev = m_Head.next = &m_Head; }
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    // Unlinks what is still listed (the nodes themselves stay as they are).
    ~List() { Clear(); }

    bool Empty() const { return m_Head.next == &m_Head; }
    Node* First() { return m_Head.next; }
    Node* End() { return &m_Head; }
    const Node* First() const { return m_Head.next; }
    const Node* End() const { return &m_Head; }

    void PushBack(Node& node)
    {
        node.RemoveFromList();
        node.InsertAfter(m_Head.prev);
    }
    void PushFront(Node& node)
    {
        node.RemoveFromList();
        node.InsertAfter(&m_Head);
    }
    // Moves every node of `other`, in order, to the end of this list.
    void SpliceBack(List& other)
    {
        if (other.Empty())
            return;
        Node* first = other.m_Head.next;
        Node* last = other.m_Head.prev;
        other.m_Head.prev = other.m_Head.next = &other.m_Head;
        first->prev = m_Head.prev;
        last->next = &m_Head;
        m_Head.prev->next = first;
        m_Head.prev = last;
    }
    void Clear()
    {
        while (!Empty())
            m_Head.next->RemoveFromList();
    }

private:
    Node m_Head;
};

// A plain link, for types that are themselves the elements of their list.
struct ListElement : ListNode<ListElement>
{
};
using ListHead = List<ListElement>;
