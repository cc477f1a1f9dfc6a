#pragma once
// A QObject that records the device events posted to it, and a wait that runs the event
// loop until a condition holds.
#include "common/TestSupport.h"
#include "sdkwrapper/QAlaramEvent.h"
#include "sdkwrapper/QDevDataEvent.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <functional>
#include <thread>
#include <vector>

namespace sdkwtest {

struct Received
{
    int type = 0;
    QByteArray data;
    QString text;
    void* user = nullptr;
    int len = 0;
};

class EventSink : public QObject
{
public:
    std::vector<Received> events;

    // The "status" members of the events of one type, in arrival order.
    QStringList statuses(int type) const
    {
        QStringList out;
        for (const Received& r : events)
            if (r.type == type)
                out << QJsonDocument::fromJson(r.data).object().value("status").toString();
        return out;
    }
    int count(int type) const
    {
        int n = 0;
        for (const Received& r : events)
            n += r.type == type;
        return n;
    }

protected:
    void customEvent(QEvent* e) override
    {
        Received r;
        r.type = int(e->type());
        if (auto* d = dynamic_cast<QDevDataEvent*>(e)) {
            r.data = d->m_data ? QByteArray(d->m_data, d->m_len) : QByteArray();
            r.text = d->m_text;
            r.user = d->m_user;
            r.len = d->m_len;
        } else if (auto* a = dynamic_cast<QAlaramEvent*>(e)) {
            r.data = QByteArray(a->m_data, a->m_len);
            r.user = a->m_user;
            r.len = a->m_len;
        }
        events.push_back(r);
    }
};

inline bool waitUntil(const std::function<bool()>& cond, int ms = 15000)
{
    return bvtest::waitUntil(cond, ms, 10);
}

}  // namespace sdkwtest
