// Playback of local record files through the device object's static functions: a registry of
// the running local sessions, so that every operation on a handle first checks that its
// session is still running, and the vendor dispatch behind it.
#include "sdkwrapper/devBase.h"

#include "sdkwrapper/qt_dispatch.h"
#include "sdkwrapper/qt_dispatch_local.h"
#include "sdkwrapper/qt_dispatch_playback.h"
#include "Common/RecordFile/BaseRecordFile.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>
#include <memory>

QMap<_Session_Context_*, void*> devBase::m_preview_local;

namespace {
// Files of ONVIF devices play with the family's own player.
int localPlayVendor(unsigned vendor) { return vendor == VendorOnvif ? int(VendorBrevanto) : int(vendor); }
}  // namespace

void* devBase::startLocalPlay(unsigned vendor, long long eventType, _Stream_Params_ params)
{
    auto ctx = std::make_unique<bvSessionContext>();
    ctx->owner = params.owner;
    ctx->ownerId = BvDelivery::idOf(params.owner);
    ctx->user = params.user;
    ctx->type = int(eventType & 0xFFFFFFFF);
    _Session_Context_* key = ctx.get();
    // Registered before the start, without a session, so that a report that comes at once is
    // neither taken for another session's nor lost once the session is known.
    {
        SessionMapLock lock(&s_devMutex);
        m_preview_local.insert(ctx.release(), nullptr);
    }
    _local_playback_param_ p;
    std::memset(&p, 0, sizeof p);
    p.json = params.json;
    p.window = params.window;
    p.status_callback = params.statusCallback ? params.statusCallback : &devBase::localPlayStatusCallback;
    p.user = key;
    p.draw_callback = params.drawCallback;
    void* session = qt_start_local_playback(localPlayVendor(vendor), &p);
    SessionMapLock lock(&s_devMutex);
    if (!session) {
        m_preview_local.remove(key);
        delete static_cast<bvSessionContext*>(key);
        return nullptr;
    }
    m_preview_local.insert(key, session);
    return session;
}

int devBase::stopLocalPlay(unsigned vendor, void* session)
{
    // Stopped first: no report of the session follows, and its context can go.
    qt_stop_playback(localPlayVendor(vendor), session);
    SessionMapLock lock(&s_devMutex);
    _Session_Context_* key = m_preview_local.key(session, nullptr);
    if (key) {
        m_preview_local.remove(key);
        delete static_cast<bvSessionContext*>(key);
    }
    return -1;
}

void devBase::insertSynPlayID(void* session)
{
    auto* ctx = new bvSessionContext();
    SessionMapLock lock(&s_devMutex);
    m_preview_local.insert(ctx, session);
}

bool devBase::isLocalSessionExist(void* session)
{
    SessionMapLock lock(&s_devMutex);
    if (session) {
        for (auto it = m_preview_local.cbegin(); it != m_preview_local.cend(); ++it) {
            if (it.value() == session)
                return it.key() != nullptr;
        }
    }
    qDebug() << "local ssid not exist:" << session;
    return false;
}

void devBase::localPlayStatusCallback(const char* json, void* user)
{
    if (!user)
        return;
    SessionMapLock lock(&s_devMutex);
    auto* key = static_cast<_Session_Context_*>(user);
    // A context is registered before its session starts: a report that comes during the start
    // (a first picture's "fisheye frame") is the session's too.
    if (m_preview_local.constFind(key) == m_preview_local.cend())
        return;
    const auto* ctx = static_cast<const bvSessionContext*>(key);
    sessionEvent(ctx->type, json, ctx->ownerId, ctx->user);
}

int devBase::startLocalRecord(unsigned vendor, void* session, const char* json)
{
    return isLocalSessionExist(session) ? qt_start_record(localPlayVendor(vendor), session, json) : -1;
}

int devBase::stopLocalRecord(unsigned vendor, void* session)
{
    return isLocalSessionExist(session) ? qt_stop_record(localPlayVendor(vendor), session) : -1;
}

int devBase::setLocalVolume(unsigned vendor, void* session, int volume)
{
    return isLocalSessionExist(session) ? qt_set_volume(localPlayVendor(vendor), session, volume) : -1;
}

int devBase::setLocalPlayVolume(unsigned vendor, void* session, int volume)
{
    return setLocalVolume(vendor, session, volume);
}

int devBase::setLocalPlaySound(unsigned vendor, void* session, bool on)
{
    if (!isLocalSessionExist(session))
        return -1;
    const int v = localPlayVendor(vendor);
    return on ? qt_open_sound(v, session) : qt_close_sound(v, session);
}

int devBase::setLocalPlayMode(unsigned vendor, void* session, const char* json)
{
    return isLocalSessionExist(session) ? qt_set_play_mode(localPlayVendor(vendor), session, json) : -1;
}

int devBase::setLocalmouseCtrFisheye(unsigned vendor, void* session, const char* json)
{
    return isLocalSessionExist(session) ? qt_fisheye_mouse_control(localPlayVendor(vendor), session, json) : -1;
}

int devBase::setLocalFisheyeMode(unsigned vendor, void* session, int mode)
{
    return isLocalSessionExist(session) ? qt_set_fishsye_mode(localPlayVendor(vendor), session, mode) : -1;
}

int devBase::switchLocalPlayTime(unsigned vendor, void* session, const char* text)
{
    return isLocalSessionExist(session) ? qt_seek_by_time(localPlayVendor(vendor), session, text) : -1;
}

int devBase::getLocalPlayCapture(unsigned vendor, void* session, const char* json)
{
    return isLocalSessionExist(session) ? qt_capture_picture(localPlayVendor(vendor), session, json) : -1;
}

int devBase::setLoaclPlayZoomRect(unsigned vendor, void* session, const bv_rect* rect)
{
    return isLocalSessionExist(session) ? qt_adjust_render_frame_rect(localPlayVendor(vendor), session, rect) : -1;
}

int devBase::drawLoaclPlayZoomRect(int vendor, void* session, bv_color colour, const bv_rect* rect, int width)
{
    const int v = localPlayVendor(unsigned(vendor));
    qt_set_color(v, session, &colour);
    return qt_draw_rect(v, session, rect, width);
}

int devBase::getLocalCurTime(unsigned vendor, void* session, char* buffer, int size)
{
    return isLocalSessionExist(session) ? qt_get_current_time(int(vendor), session, buffer, size) : -1;
}

int devBase::nextLocalFilePlay(unsigned vendor, void* session)
{
    return isLocalSessionExist(session) ? qt_localplay_nextfile(int(vendor), session) : 0;
}

int devBase::getLocalPlayTime(unsigned vendor, const char* file, char* buffer, int size)
{
    return qt_get_file_time(int(vendor), file, buffer, size);
}

int devBase::completeLocalRecordFile(const char* file, qint64 reserveBytes)
{
    return CompleteUnfinishedRecordFile(file, int64_t(reserveBytes));
}
