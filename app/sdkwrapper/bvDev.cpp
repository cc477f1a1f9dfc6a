#include "sdkwrapper/bvDev.h"

#include "base/DeviceJson.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/JsonValueToQt.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"
#include "sdkwrapper/qt_dispatch.h"
#include "sdkwrapper/qt_dispatch_playback.h"

#include <QDebug>
#include <QJsonDocument>
#include <QMutexLocker>

#include <cstring>
#include <memory>
#include <vector>

bvDev::bvDev(VendorType vendor, QObject* parent) : devBase(vendor, parent)
{
    m_devHandle = qt_create_device(m_vendor);
}

bvDev::~bvDev()
{
    // A device deleted without destroyDev is forgotten by the bridge first all the same.
    {
        QMutexLocker lock(&s_devMutex);
        s_devMaps.remove(this);
    }
    qt_destroy_device(m_vendor, m_devHandle);
    dropSessions();
}

int bvDev::startConnect(const _Connect_Params_& params)
{
    // Stop before re-targeting: once the previous connection has stopped none of its reports
    // can reach the new owner, and the owner is changed under the bridge's mutex.
    stopConnect();
    const BvDelivery::ReceiverId ownerId = BvDelivery::idOf(params.owner);
    {
        QMutexLocker lock(&s_devMutex);
        m_loginInfo = false;
        m_heldReports.clear();
        m_owner = params.owner;
        m_ownerId = ownerId;
        m_user = params.user;
    }
    qt_device_login(m_vendor, m_devHandle, params.json, &bvDev::connectcallback, &bvDev::alarmJsonRptCallback,
                    m_vendor == VendorBrevanto ? &bvDev::alarmRptCallback : nullptr, this);
    // The outcome arrives as connection reports (event 1000).
    return 0;
}

int bvDev::stopConnect()
{
    const int r = qt_device_logout(m_vendor, m_devHandle);
    // A logout stops every session of the device.
    dropSessions();
    return r;
}

void bvDev::dropSessions()
{
    std::vector<std::unique_ptr<bvSessionContext>> gone;
    {
        SessionMapLock lock(&m_mutex);
        for (auto it = m_previews.begin(); it != m_previews.end();) {
            if (it.key() && it.key()->device == this) {
                gone.emplace_back(static_cast<bvSessionContext*>(it.key()));
                it = m_previews.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void bvDev::resetConnect() { qt_reset_connection(m_vendor, m_devHandle); }

void* bvDev::playSessionCreate(int type, const _Stream_Params_& params)
{
    _Session_Context_* key = registerContext(type, params.owner, params.user, params.ownerId);
    void* session = nullptr;
    if (type == DevEvent::Preview) {
        _preview_param_ p;
        std::memset(&p, 0, sizeof p);
        p.device = m_devHandle;
        p.json = params.json;
        p.window = params.window;
        p.status_callback = &bvDev::sessionCallback;
        p.user = key;
        p.draw_callback = params.drawCallback;
        p.picture_callback = params.pictureCallback;
        p.picture = params.picture;
        p.picture_len = params.pictureLen;
        p.picture_min_interval_ms = params.pictureMinIntervalMs;
        p.picture_width = params.pictureWidth;
        p.picture_height = params.pictureHeight;
        session = qt_start_preview(m_vendor, &p);
    } else if (type == DevEvent::RemotePlay) {
        remote_playback_param p;
        std::memset(&p, 0, sizeof p);
        p.device = m_devHandle;
        p.json = params.json;
        p.window = params.window;
        p.status_callback = &bvDev::sessionCallback;
        p.user = key;
        p.draw_callback = params.drawCallback;
        session = qt_start_remote_playback(m_vendor, &p);
    }
    return finishRegistration(key, session);
}

bool bvDev::isSessionExist(void* session)
{
    SessionMapLock lock(&m_mutex);
    // Only this device's sessions count: a handle of another device is not ours to touch.
    for (auto it = m_previews.cbegin(); it != m_previews.cend(); ++it)
        if (session && it.value() == session && it.key() && it.key()->device == this)
            return true;
    qDebug() << "ssid not exist:" << session;
    return false;
}

_Session_Context_* bvDev::sessionDestroy(void* session)
{
    SessionMapLock lock(&m_mutex);
    _Session_Context_* ctx = nullptr;
    for (auto it = m_previews.cbegin(); it != m_previews.cend(); ++it)
        if (session && it.value() == session && it.key() && it.key()->device == this) {
            ctx = it.key();
            break;
        }
    if (ctx)
        m_previews.remove(ctx);
    qDebug() << "session destroy:" << session;
    return ctx;
}

void* bvDev::startPreview(const _Stream_Params_& params) { return playSessionCreate(DevEvent::Preview, params); }

void bvDev::stopPreview(void* session) { sessionStop(session, &qt_stop_preview); }

int bvDev::switchStreamType(void* session, const char* json)
{
    return isSessionExist(session) ? qt_switch_stream_type(m_vendor, session, json) : 0;
}

int bvDev::soundControl(void* session, int on)
{
    if (!isSessionExist(session))
        return 0;
    return on == 1 ? qt_open_sound(m_vendor, session) : qt_close_sound(m_vendor, session);
}

int bvDev::startRecord(void* session, const char* json)
{
    return isSessionExist(session) ? qt_start_record(m_vendor, session, json) : -1;
}

// The recording calls answer -1 for a session that is not (or no longer) running: the windows
// and the local recorder treat a non-negative result as a recording kept or switched, and
// nothing was stopped or switched here.
int bvDev::stopRecord(void* session) { return isSessionExist(session) ? qt_stop_record(m_vendor, session) : -1; }

int bvDev::stopRecordEx(void* session, BvRecordParam& times)
{
    if (!isSessionExist(session))
        return -1;
    BvRecordParam stopped;
    if (qt_stop_record_ex(m_vendor, session, &stopped.startTime, &stopped.endTime) != 0)
        return -1;  // the caller's span stays as it was
    times = stopped;
    return 0;
}

int bvDev::switchRecord(void* session, const char* json)
{
    return isSessionExist(session) ? qt_manual_switch_record(m_vendor, session, json) : -1;
}

// Checked like the other session calls: a stale handle must not reach the play library, and a
// refused snapshot reports -1 to the windows, which show their failure for it.
int bvDev::capturePictureByLocal(void* session, const char* json)
{
    return isSessionExist(session) ? qt_capture_picture(m_vendor, session, json) : -1;
}

// -1, not 0, for a session that is not running: nothing was changed.
int bvDev::switchDispalyScale(void* session, const char* json)
{
    return isSessionExist(session) ? qt_set_video_proportion(m_vendor, session, json) : -1;
}

int bvDev::setFisheyeMode(void* session, int mode)
{
    return isSessionExist(session) ? qt_set_fishsye_mode(m_vendor, session, mode) : 0;
}

int bvDev::mouseCtrFisheye(void* session, const char* json)
{
    return qt_fisheye_mouse_control(m_vendor, session, json);
}

int bvDev::ptzCtrFisheye(void* session, const char* json)
{
    return qt_fisheye_ptz_control(m_vendor, session, json);
}

int bvDev::setVolume(void* session, int volume)
{
    return isSessionExist(session) ? qt_set_volume(m_vendor, session, volume) : 0;
}

int bvDev::getVolume(void* session) { return isSessionExist(session) ? qt_get_volume(m_vendor, session) : 0; }

bool bvDev::getchNums(int& channels, int& analog)
{
    channels = qt_get_channel_number(m_vendor, m_devHandle);
    analog = qt_get_analogy_channel_number(m_vendor, m_devHandle);
    return channels != -1;
}

int bvDev::getDevType() { return qt_get_device_type(m_vendor, m_devHandle); }

bool bvDev::getDevRsp(QJsonObject& reply)
{
    // The family's own devices hand the reply over as a value: building its text only to parse
    // it back here was a fifth of the GUI thread's work per login.
    if (m_vendor == VendorBrevanto) {
        Json::Value value;
        if (bv_get_login_reply(m_devHandle, &value) != BV_OK)
            return false;
        const QJsonObject o = toQJsonObject(value);
        if (o.isEmpty())
            return false;
        reply = o;
        return true;
    }
    QByteArray text;
    if (!getDevRspText(text))
        return false;
    const QJsonObject o = DeviceJson::parse(text).object();
    if (o.isEmpty())
        return false;
    reply = o;
    return true;
}

bool bvDev::getDevRspchar(char* buffer, int size) { return qt_get_login_rsp(m_vendor, m_devHandle, buffer, size) == 0; }

int bvDev::drawRect(void* session, bv_color colour, const bv_rect* rect, int width)
{
    qt_set_color(m_vendor, session, &colour);
    return qt_draw_rect(m_vendor, session, rect, width);
}

int bvDev::drawLine(void* session, bv_color colour, const bv_rect* rect, int width)
{
    qt_set_color(m_vendor, session, &colour);
    return qt_draw_line(m_vendor, session, rect, width);
}

int bvDev::drawSolidRect(void* session, bv_color colour, const bv_rect* rect, int width, float alpha)
{
    qt_set_color(m_vendor, session, &colour);
    return qt_draw_solid_rect(m_vendor, session, rect, width, alpha);
}

int bvDev::drawHollowCircle(void* session, bv_color colour, const bv_rect* rect, int width)
{
    qt_set_color(m_vendor, session, &colour);
    return qt_draw_hollow_circle(m_vendor, session, rect, width);
}

int bvDev::drawText(void* session, bv_color colour, const char* text, const bv_rect* rect)
{
    qt_set_color(m_vendor, session, &colour);
    return qt_draw_text(m_vendor, session, text, rect);
}

void bvDev::sendSimpleCmd(unsigned mainType, unsigned subType, const void* body, int length)
{
    simple_command_param p;
    std::memset(&p, 0, sizeof p);
    // The device object's argument order is (a, b) with b the first field of the record.
    p.main_type = subType;
    p.sub_type = mainType;
    p.body = body;
    p.length = length;
    qt_send_simple_command(m_vendor, m_devHandle, &p);
}

// 429: the message type of the device's JSON parameter messages.
unsigned bvDev::startAsyncQueryJson(async_query_json_param* param)
{
    if (!param)
        return 0;
    param->msg_type = 429;
    return qt_start_async_query_json(m_vendor, m_devHandle, param);
}

unsigned bvDev::startAsyncSetJson(async_set_json_param* param)
{
    if (!param)
        return 0;
    param->msg_type = 429;
    return qt_start_async_set_json(m_vendor, m_devHandle, param);
}

int bvDev::stopAsyncJson(unsigned id) { return qt_stop_async_json(m_vendor, m_devHandle, id); }

int bvDev::setViewArea(void* session, const bv_rect* rect) { return qt_adjust_render_frame_rect(m_vendor, session, rect); }
