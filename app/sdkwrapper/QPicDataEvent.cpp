#include "sdkwrapper/QPicDataEvent.h"

#include <cstring>

QPicDataEvent::QPicDataEvent(int type, const char* pixels, int length, unsigned long long value, void* user)
    : QEvent(QEvent::Type(type)), m_user(user), m_value(value)
{
    if (!pixels || length <= 0)
        return;
    m_data = new char[size_t(length)];
    std::memcpy(m_data, pixels, size_t(length));
    m_len = length;
}

QPicDataEvent::~QPicDataEvent() { delete[] m_data; }
