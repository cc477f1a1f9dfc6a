// The callback bridge: each callback proves under the registry's mutex that its device or
// session still exists and reads its owner's receiver id while still holding it, so the object
// cannot be freed in between (owners remove it under the same mutex before freeing it). The
// event goes to the delivery road, which drops it when the owner is gone by then.
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/bvDev.h"

#include <QMutexLocker>

template <typename Fn>
void bvDev::withLiveDevice(void* user, Fn&& fn)
{
    if (!user)
        return;
    QMutexLocker lock(&s_devMutex);
    auto* d = static_cast<devBase*>(user);
    if (!s_devMaps.contains(d))
        return;
    fn(d);
}

void bvDev::connectcallback(const char* json, void* user)
{
    withLiveDevice(user, [json](devBase* d) { d->connect(json); });
}

void bvDev::alarmRptCallback(int kind, const char* bytes, int length, void* user)
{
    withLiveDevice(user, [=](devBase* d) { d->alarmEvent(kind, bytes, length, d); });
}

void bvDev::alarmJsonRptCallback(const char* type, const char* json, void* user)
{
    withLiveDevice(user, [=](devBase* d) {
        int eventType = DevEvent::JsonReportOther;
        if (d->m_vendor == VendorBrevanto) {
            // The family's reports count only once a login reported its "info"; those just
            // before it (the login's own device and channel reports) wait for it.
            if (!d->m_loginInfo) {
                if (d->m_heldReports.size() < devBase::kHeldReportsMax)
                    d->m_heldReports.append({QString::fromUtf8(type ? type : ""), QByteArray(json ? json : "")});
                return;
            }
            eventType = DevEvent::JsonReport;
        }
        if (d->m_ownerId)
            BvDelivery::post(d->m_ownerId, new QDevDataEvent(eventType, type, json, d));
    });
}

void bvDev::sessionCallback(const char* json, void* user)
{
    if (!user)
        return;
    SessionMapLock lock(&m_mutex);
    auto* key = static_cast<_Session_Context_*>(user);
    if (!m_previews.contains(key))
        return;
    // Every registered context is a bvSessionContext (playSessionCreate makes them).
    const auto* ctx = static_cast<const bvSessionContext*>(key);
    sessionEvent(ctx->type, json, ctx->ownerId, ctx->user);
}

void bvDev::linkp2pcallback(const char* json, void* user) { sessionCallback(json, user); }
