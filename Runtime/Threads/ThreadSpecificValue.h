// A thread-local key holding one pointer per thread. The key is created with the object and
// deleted with it; every thread starts with null.
#pragma once

#include <pthread.h>

class ThreadSpecificValue
{
public:
    ThreadSpecificValue() { m_Valid = pthread_key_create(&m_Key, nullptr) == 0; }
    ~ThreadSpecificValue()
    {
        if (m_Valid)
            pthread_key_delete(m_Key);
    }
    ThreadSpecificValue(const ThreadSpecificValue&) = delete;
    ThreadSpecificValue& operator=(const ThreadSpecificValue&) = delete;

    void* GetValue() const { return m_Valid ? pthread_getspecific(m_Key) : nullptr; }
    void SetValue(void* value)
    {
        if (m_Valid)
            pthread_setspecific(m_Key, value);
    }

private:
    pthread_key_t m_Key{};
    bool m_Valid = false;
};
