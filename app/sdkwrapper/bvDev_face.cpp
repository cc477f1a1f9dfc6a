// The device's face sessions, the alarm report and the parameter channel: sessions whose
// contexts are registered like the others. The alarm report's reports count only once its start
// has returned (the entry then holds the session); the parameter channel's from its
// registration, since it may open and say so before its start returns.
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/bvDev.h"
#include "sdkwrapper/qt_dispatch.h"

#include <QMutexLocker>

#include <cstring>
#include <memory>

void* bvDev::startHumanFaceAlarmReport(QObject* owner)
{
    _Session_Context_* key = registerContext(DevEvent::FaceAlarm, owner, owner);
    key->devHandle = nullptr;
    human_face_alarm_report_param p;
    std::memset(&p, 0, sizeof p);
    p.device = m_devHandle;
    p.data_callback = &bvDev::FaceAlarmDataCallBack;
    p.status_callback = &bvDev::FaceAlarmStatusCallBack;
    p.user = key;
    return finishRegistration(key, qt_start_human_face_alarm_report(m_vendor, &p));
}

int bvDev::faceSessionStop(void* session, int (*stop)(int vendor, void* session))
{
    if (!isSessionExist(session))
        return 0;
    const int result = stop(m_vendor, session);
    std::unique_ptr<bvSessionContext> ctx(static_cast<bvSessionContext*>(sessionDestroy(session)));
    return result;
}

const bvSessionContext* bvDev::startedFaceContext(void* user)
{
    auto* key = static_cast<_Session_Context_*>(user);
    auto it = m_previews.constFind(key);
    // No session entered yet: the start has not returned.
    if (it == m_previews.cend() || !it.value())
        return nullptr;
    return static_cast<const bvSessionContext*>(key);
}

const bvSessionContext* bvDev::registeredFaceContext(void* user)
{
    auto* key = static_cast<_Session_Context_*>(user);
    return m_previews.contains(key) ? static_cast<const bvSessionContext*>(key) : nullptr;
}

int bvDev::stopHumanFaceAlarmReport(void* session)
{
    return faceSessionStop(session, &qt_stop_human_face_alarm_report);
}

void bvDev::FaceAlarmDataCallBack(const char* bytes, int length, const char* text, void* user)
{
    if (!user || !bytes || length <= 0)
        return;
    SessionMapLock lock(&m_mutex);
    const bvSessionContext* ctx = startedFaceContext(user);
    if (ctx && ctx->ownerId)
        BvDelivery::post(ctx->ownerId, new QDevDataEvent(DevEvent::FaceAlarm, text, bytes, length, ctx->owner));
}

void bvDev::FaceAlarmStatusCallBack(const char*, void*) {}

void* bvDev::startHumanFaceParam(QObject* owner)
{
    _Session_Context_* key = registerContext(DevEvent::FaceParam, owner, owner);
    key->devHandle = nullptr;
    human_face_param p;
    std::memset(&p, 0, sizeof p);
    p.device = m_devHandle;
    p.data_callback = &bvDev::FaceOPDataCallBack;
    p.status_callback = &bvDev::FaceOPStatusCallBack;
    p.user = key;
    return finishRegistration(key, qt_start_human_face_param(m_vendor, &p));
}

int bvDev::sendHumanFaceParam(void* session, const char* data, int length)
{
    return isSessionExist(session) ? qt_send_human_face_param(m_vendor, session, data, length) : 0;
}

int bvDev::stopHumanFaceParam(void* session) { return faceSessionStop(session, &qt_stop_human_face_param); }

void bvDev::FaceOPDataCallBack(const char* bytes, int length, void* user)
{
    if (!user || !bytes || length <= 0)
        return;
    SessionMapLock lock(&m_mutex);
    const bvSessionContext* ctx = registeredFaceContext(user);
    if (ctx && ctx->ownerId)
        BvDelivery::post(ctx->ownerId, new QDevDataEvent(DevEvent::FaceParam, bytes, length, ctx->user));
}

void bvDev::FaceOPStatusCallBack(const char* json, void* user)
{
    if (!user || !json)
        return;
    SessionMapLock lock(&m_mutex);
    // The channel's first "success" can come before the start has returned.
    if (const bvSessionContext* ctx = registeredFaceContext(user))
        sessionEvent(ctx->type, json, ctx->ownerId, ctx->user);
}
