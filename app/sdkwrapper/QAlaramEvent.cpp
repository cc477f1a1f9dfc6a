#include "sdkwrapper/QAlaramEvent.h"

#include "sdkwrapper/DevEventTypes.h"

#include <algorithm>
#include <cstring>

QAlaramEvent::QAlaramEvent(int type, int kind, const char* bytes, int length, void* user)
    : QEvent(QEvent::Type(type)), m_kind(kind), m_user(user)
{
    const int n = (bytes && length > 0) ? std::min(length, kDevEventTextLimit) : 0;
    // The buffer exists even when empty so that receivers can read it as a terminated block.
    m_data = new char[size_t(n) + 2]();
    if (n > 0)
        std::memcpy(m_data, bytes, size_t(n));
    m_len = n;
}

QAlaramEvent::~QAlaramEvent() { delete[] m_data; }
