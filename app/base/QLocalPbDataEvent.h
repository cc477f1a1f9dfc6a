#pragma once
// Two numbers of a local-playback answer; copies and owns nothing.
#include <QEvent>

class QLocalPbDataEvent : public QEvent
{
public:
    QLocalPbDataEvent(int type, unsigned long long first, unsigned long long second, void* user)
        : QEvent(QEvent::Type(type)), m_user(user), m_first(first), m_second(second)
    {
    }

    void* m_user = nullptr;
    unsigned long long m_first = 0;
    unsigned long long m_second = 0;
};
