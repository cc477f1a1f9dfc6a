#include "sdkwrapper/QDevDataEvent.h"

#include "sdkwrapper/DevEventTypes.h"

#include <cstring>

QDevDataEvent::QDevDataEvent(int type, const char* text, void* user)
    : QEvent(QEvent::Type(type)), m_user(user)
{
    copyText(text);
}

QDevDataEvent::QDevDataEvent(int type, const char* extra, const char* text, void* user)
    : QEvent(QEvent::Type(type)), m_user(user)
{
    if (extra)
        m_text = QString::fromLatin1(extra);
    copyText(text);
}

QDevDataEvent::QDevDataEvent(int type, const char* bytes, int length, void* user)
    : QEvent(QEvent::Type(type)), m_user(user)
{
    copyBytes(bytes, length);
}

QDevDataEvent::QDevDataEvent(int type, int msgId, int result, const char* text, void* user)
    : QEvent(QEvent::Type(type)), m_user(user), m_msgId(msgId), m_result(result)
{
    copyText(text);
}

QDevDataEvent::QDevDataEvent(int type, const char* extra, const char* bytes, int length, void* user)
    : QEvent(QEvent::Type(type)), m_user(user)
{
    if (extra)
        m_text = QString::fromLatin1(extra);
    copyBytes(bytes, length);
}

QDevDataEvent::~QDevDataEvent() { delete[] m_data; }

void QDevDataEvent::copyText(const char* text)
{
    if (!text)
        return;
    // strnlen: a text longer than the limit is cut without reading past it.
    const size_t len = strnlen(text, size_t(kDevEventTextLimit));
    m_data = new char[len + 2];
    std::memcpy(m_data, text, len);
    m_data[len] = 0;
    m_data[len + 1] = 0;
    m_len = int(len);
}

void QDevDataEvent::copyBytes(const char* bytes, int length)
{
    if (!bytes || length <= 0)
        return;
    m_data = new char[size_t(length) + 2];
    std::memcpy(m_data, bytes, size_t(length));
    m_data[length] = 0;
    m_data[length + 1] = 0;
    m_len = length;
}
