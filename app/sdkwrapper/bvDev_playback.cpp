// The device object's record searches, remote playbacks and synchronised playbacks: sessions
// registered before they start, so that their first reports are delivered, and taken out of
// the registry before they stop.
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/bvDev.h"
#include "sdkwrapper/qt_dispatch_playback.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>
#include <memory>
#include <vector>

namespace {
// A synchronised playback takes at most this many playbacks.
constexpr int kSyncMembersMax = 16;
}  // namespace

_Session_Context_* bvDev::registerContext(int type, QObject* owner, void* user, quint64 ownerId)
{
    auto ctx = std::make_unique<bvSessionContext>();
    ctx->owner = owner;
    ctx->ownerId = owner ? BvDelivery::idOf(owner) : ownerId;
    ctx->user = user;
    ctx->device = this;
    ctx->type = type;
    ctx->devHandle = m_devHandle;
    // Registered before the start: the libraries report from their own threads at once, and a
    // report for an unknown context is dropped.
    _Session_Context_* key = ctx.get();
    SessionMapLock lock(&m_mutex);
    m_previews.insert(ctx.release(), nullptr);
    return key;
}

void* bvDev::finishRegistration(_Session_Context_* key, void* session)
{
    SessionMapLock lock(&m_mutex);
    if (!session) {
        m_previews.remove(key);
        delete static_cast<bvSessionContext*>(key);
        return nullptr;
    }
    qDebug() << "type:" << key->type << "preview:" << key << "r:" << session;
    m_previews.insert(key, session);
    return session;
}

void* bvDev::sessionCreate(int type, const char* json, QObject* owner, void* user)
{
    _Session_Context_* key = registerContext(type, owner, user);
    void* session = nullptr;
    if (type == DevEvent::RecordByDay)
        session = qt_search_record_by_day(m_vendor, m_devHandle, json, &bvDev::sessionCallback, key);
    else if (type == DevEvent::RecordByMonth)
        session = qt_search_record_by_month(m_vendor, m_devHandle, json, &bvDev::sessionCallback, key);
    else
        session = transferSessionStart(type, json, key);
    return finishRegistration(key, session);
}

void bvDev::sessionStop(void* session, int (*stop)(int vendor, void* session))
{
    if (!isSessionExist(session))
        return;
    std::vector<std::unique_ptr<bvSessionContext>> contexts;
    contexts.emplace_back(static_cast<bvSessionContext*>(sessionDestroy(session)));
    // A group's members go with it: their contexts leave the registry before they do.
    for (void* member : m_syncMembers.take(session))
        if (isSessionExist(member))
            contexts.emplace_back(static_cast<bvSessionContext*>(sessionDestroy(member)));
    // The contexts are freed only after the dispatch has stopped the session.
    stop(m_vendor, session);
}

void* bvDev::searchRecordByMonth(const _Record_Params_& params)
{
    void* s = sessionCreate(DevEvent::RecordByMonth, params.json, params.owner, params.user);
    qDebug() << "searchRecordByMonth" << "session id: " << s;
    return s;
}

void* bvDev::searchRecordByDay(const _Record_Params_& params)
{
    void* s = sessionCreate(DevEvent::RecordByDay, params.json, params.owner, params.user);
    qDebug() << "searchRecordByDay" << "session id: " << s;
    return s;
}

void bvDev::stopRecordSearch(void* session) { sessionStop(session, &qt_stop_search_record); }

void* bvDev::startRemotePlay(const _Stream_Params_& params) { return playSessionCreate(DevEvent::RemotePlay, params); }

void bvDev::stopRemotePlay(void* session) { sessionStop(session, &qt_stop_playback); }

int bvDev::setPlayMode(void* session, const char* json)
{
    return isSessionExist(session) ? qt_set_play_mode(m_vendor, session, json) : 0;
}

int bvDev::switchRemotePlayTime(void* session, const char* json)
{
    return isSessionExist(session) ? qt_seek_by_time(m_vendor, session, json) : 0;
}

int bvDev::getRemotePlayTime(void* session, char* buffer, int length)
{
    return isSessionExist(session) ? qt_get_current_time(m_vendor, session, buffer, length) : -1;
}

unsigned long long bvDev::getRemotePlayTimeMillisecond(void* session)
{
    return isSessionExist(session) ? qt_get_current_time_millisecond(m_vendor, session) : 0;
}

void* bvDev::startSyncPlayback(QList<void*> sessions, _Stream_Params_ params)
{
    void* members[kSyncMembersMax] = {};
    int count = 0;
    for (void* s : sessions) {
        if (count == kSyncMembersMax)
            break;
        members[count++] = s;
    }
    _Session_Context_* key = registerContext(DevEvent::RemotePlay, params.owner, params.user);
    sync_playback_param p;
    std::memset(&p, 0, sizeof p);
    p.sessions = members;
    p.count = count;
    p.status_callback = &bvDev::sessionCallback;
    p.user = key;
    void* group = finishRegistration(key, qt_start_sync_playback(m_vendor, &p));
    if (group)
        m_syncMembers.insert(group, QList<void*>(members, members + count));
    return group;
}
