/*
 * Turns the wrapper's plain functions into calls on device and session objects, the network SDK
 * and the play library. A caller's handle is resolved first, a device through
 * CBvDevice::get_device and a session through base_instance::lookup, and one that names nothing
 * ends the call before any library is asked. Sound, volume, zoom and drawing calls go on from the
 * session to its play instance, through playOf or drawOn. Apart from the two picture-keeping
 * functions at the end, an exception becomes an error code, a null handle or a plain success, so
 * none leaves through the C-style interface. A device must be created before login or preview,
 * while the start-up and P2P calls need none.
 */
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/LiveHandles.h"
#include "sdkwrapper/brevanto/DeviceManager/LoginRequest.h"
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/Include/SessionStart.h"
#include "sdkwrapper/brevanto/DeviceManager/http_client_session.h"
#include "sdkwrapper/brevanto/DeviceManager/p2p_tunnel.h"

#include "BvNet/BvNet.h"
#include "BvPlay/BvPlay.h"

#include "Common/JsonRead.h"

#include <json/json.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// A session with a play instance, or null (with the result to give in *code).
void* playOf(void* session, int* code)
{
    // Both failures return null and *code tells them apart: -5 for a handle that names no session,
    // -1 for a session without a play instance. On success *code is not written, so callers start
    // it at 0.
    base_instance* s = base_instance::lookup(session);
    if (!s) {
        *code = BV_ERR_NO_SESSION;
        return nullptr;
    }
    if (!s->play_handle_) {
        *code = BV_ERR_FAIL;
        return nullptr;
    }
    return s->play_handle_;
}

// Folds every nonzero result of the play library into -1, so that a library number such as -5
// cannot be read as the wrapper's own "no session".
int playResult(int r) { return r == 0 ? BV_OK : BV_ERR_FAIL; }

// Draws on the session's play instance when it has one; a known session answers success
// either way.
template <typename Fn>
int drawOn(void* session, Fn draw)
{
    // Three outcomes: with a play instance, draw runs and code stays 0; without one, code is -1,
    // nothing is drawn and the answer is still 0; an unknown session gives -5. What draw itself
    // returns is not looked at.
    int code = 0;
    if (void* h = playOf(session, &code))
        draw(h);
    return code == BV_ERR_NO_SESSION ? code : BV_OK;
}

// The P2P record of the start-up settings; handed to the network SDK when something was set
// or the caller gave its two values.
void handOverP2PServerInfo(const Json::Value& v, const _wrapper_init_param_& param)
{
    using namespace bvcommon::json;
    BvNetP2PServerInfo info;
    // Fields that the settings do not mention must reach the SDK as zero, null or empty text. The
    // zero fill also supplies the terminators for the bounded copies below.
    std::memset(&info, 0, sizeof info);
    // Set by each setting that is really present; while it stays false the SDK is not called at
    // all.
    bool filled = false;
    const std::string mainAddr = textMember(v, "qj main server addr");
    const int mainPort = intMember<int>(v, "qj main server port");
    // Address and port count only as a pair. The sub server is read inside this branch, so one
    // given without a complete main server is ignored.
    if (mainPort != 0 && !mainAddr.empty()) {
        // Copies at most the field size less one; the last byte stays zero from the memset, so a
        // longer address is cut but still terminated.
        std::strncpy(info.mainServer, mainAddr.c_str(), sizeof info.mainServer - 1);
        info.mainPort = mainPort;
        const std::string subAddr = textMember(v, "qj sub server addr");
        const int subPort = intMember<int>(v, "qj sub server port");
        // An incomplete sub server leaves its fields zero and does not hold back the main server.
        if (subPort != 0 && !subAddr.empty()) {
            std::strncpy(info.subServer, subAddr.c_str(), sizeof info.subServer - 1);
            info.subPort = subPort;
        }
        filled = true;
    }
    if (textMember(v, "oem type") == "tarvo") {
        info.oemKind = 9;
        filled = true;
    }
    if (textMember(v, "region") == "region_us") {
        info.usRegion = 1;
        filled = true;
    }
    if (boolMember(v, "disable_tutk_p2p_mode")) {
        info.tutkDisabled = 1;
        filled = true;
    }
    // Declared at function level because the record only borrows its characters: the string has to
    // live until the SDK call at the end. Inside the test below it would be gone by then.
    const std::string callbackMsg = textMember(v, "bv_p2p_callback_msg");
    if (!callbackMsg.empty()) {
        info.callbackMsg = callbackMsg.c_str();  // the SDK copies it before returning
        filled = true;
    }
    // value1 decides for both: a value2 given without value1 is not handed over.
    if (param.value1) {
        info.value1 = param.value1;
        info.value2 = param.value2;
        filled = true;
    }
    if (filled)
        BvNetInitP2PServerInfo(&info);
}

}  // namespace

int bv_sdk_wrapper_init(const char* json)
{
    try {
        _wrapper_init_param_ p;
        // Leaves value1 and value2 null, so through this short form only the JSON can fill the P2P
        // record. A null json is accepted and sets nothing.
        std::memset(&p, 0, sizeof p);
        p.json = json;
        return bv_sdk_wrapper_init_v1(&p);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_sdk_wrapper_init_v1(const _wrapper_init_param_* param)
{
    try {
        // No record means nothing to set up, which counts as success.
        if (!param)
            return BV_OK;
        // Without a text only the caller's two values can be handed over.
        Json::Value v(Json::objectValue);
        // Parsed before anything is applied: a bad text answers -3 with neither the decode limit
        // nor the P2P record handed on.
        if (param->json && !bvcommon::json::parse(param->json, &v))
            return BV_ERR_JSON;
        // A null value leaves the play library's limit alone, whereas a given 0 is not null and is
        // passed on.
        const Json::Value& hw = bvcommon::json::member(v, "max hardware decode num");
        if (!hw.isNull())
            BvPlaySetMaxHardwareDecodeNumber(bvcommon::json::toInt<int>(hw));
        handOverP2PServerInfo(v, *param);
        return BV_OK;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

namespace {

// The login's table of P2P type numbers, less the one type it alone knows.
int32_t p2pResourceTypeNumber(const std::string& type)
{
    // Shared by the manual P2P start and the online check, so one type text gives both the same
    // number.
    return type == "tellomir v2" ? 0 : int32_t(login_p2p_type_number(type));
}

}  // namespace

int bv_init_p2p_resource_manual(const char* json)
{
    try {
        Json::Value v;
        // A missing text answers like an unparsable one, -3; a readable text without a type
        // answers -14.
        if (!json || !bvcommon::json::parse(json, &v))
            return BV_ERR_JSON;
        const std::string type = bvcommon::json::textMember(v, "p2p type");
        if (type.empty())
            return BV_ERR_NULL_ARGUMENT;
        return BvNetInitP2P(p2pResourceTypeNumber(type), nullptr) == 0 ? BV_OK : BV_ERR_FAIL;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_register_p2p_process_callback(bv_status_callback callback, void* user)
{
    try {
        // The SDK takes the callback as a bare pointer, so the compiler cannot check its
        // signature. A change to bv_status_callback would go unnoticed here.
        return BvNetRegisterP2PProcessCallback(reinterpret_cast<void*>(callback), user) == 0 ? BV_OK : BV_ERR_FAIL;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_enable_tutk_many_connection(bool enable)
{
    try {
        return BvNetEnableTutkManyConnection(enable ? 1 : 0) == 0 ? BV_OK : BV_ERR_FAIL;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_destroy_p2p_resource_enter_background()
{
    // A failure here is swallowed on purpose of the fixed result: the caller gets 0 either way.
    try {
        BvNetP2PEnterBackgroundDestroy();
    } catch (...) {
    }
    return BV_OK;
}

int bv_check_p2p_status(const char* json, bv_status_callback callback, void* user)
{
    try {
        Json::Value v;
        if (!json || !bvcommon::json::parse(json, &v))
            return BV_ERR_JSON;
        const std::string id = bvcommon::json::textMember(v, "p2p id");
        const std::string type = bvcommon::json::textMember(v, "p2p type");
        const uint32_t timeout = bvcommon::json::intMember<uint32_t>(v, "time out");
        // The request holds 63 characters: a longer ID would be checked as another device's.
        if (id.empty() || id.size() >= 64 || type.empty() || !callback || timeout == 0)
            return BV_ERR_NULL_ARGUMENT;
        // Request and reply lie in one block and the SDK gets only its address, so the order and
        // sizes of the fields are the contract. With these types status sits at byte 136 (64 + 4 +
        // 4 + 64) of 204; inserting or reordering a field would move it.
        struct
        {
            char id[64];
            uint32_t timeout;
            int32_t type;
            uint8_t reserved[64];
            int32_t status;  // the reply, filled by the SDK
            uint8_t replyReserved[64];
        } check;
        std::memset(&check, 0, sizeof check);
        // Copies no terminator: the ID has at most 63 characters, so the zeroed byte after it ends
        // the text.
        std::memcpy(check.id, id.data(), id.size());
        check.timeout = timeout;
        check.type = p2pResourceTypeNumber(type);
        // 0 means online, so the reply starts at -1: one the SDK leaves unfilled is then not taken
        // for an online device.
        check.status = -1;
        const int rc = BvNetCheckP2POnlineStatus(&check);
        // The callback runs on the calling thread before the function returns, and its text lives
        // only for that call. If the SDK call succeeds with status 2, the callback gets
        // {"status":2} and the result is -1; if the SDK call itself fails, there is no callback.
        if (rc == 0) {
            const std::string text = "{\"status\":" + std::to_string(check.status) + "}";
            callback(text.c_str(), user);
        }
        return rc == 0 && check.status == 0 ? BV_OK : BV_ERR_FAIL;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

// Devices and sessions go out as integer handles of the adapter's tables (LiveHandles.h),
// never as addresses; inside, the adapter keeps working with the objects.
void* bv_create_device()
{
    try {
        // The object is registered first and then given a handle. Without a handle the caller
        // could never name it again, so it is deleted at once; otherwise it lives until
        // bv_destroy_device.
        CBvDevice* d = CBvDevice::add_device(new CBvDevice);
        void* h = liveDevices().handleOf(d);
        if (!h)
            delete d;  // no handle left in the table
        return h;
    } catch (...) {
        return nullptr;
    }
}

int bv_destroy_device(void* device)
{
    try {
        // A handle that names no device also answers 0, so the result does not tell whether
        // something was deleted.
        if (CBvDevice* d = CBvDevice::get_device(device))
            delete d;
        return 0;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_device_login(void* device, const char* json, bv_status_callback status, bv_report_callback report, void* user)
{
    try {
        CBvDevice* d = CBvDevice::get_device(device);
        if (!d)
            return BV_ERR_NO_DEVICE;
        device_login_param p;
        // The alarm callback and the reserved bytes stay zero: this form has no parameter for
        // alarms, which need bv_device_login_ex.
        std::memset(&p, 0, sizeof p);
        // The record carries the caller's handle, not the object's address, just as a record
        // filled by the caller does for bv_device_login_ex.
        p.device = device;
        p.json = json;
        p.status_callback = status;
        p.report_callback = report;
        p.user = user;
        return d->login(&p);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_device_login_ex(const device_login_param* param)
{
    try {
        // A null record answers -4, the same as an unknown device.
        CBvDevice* d = param ? CBvDevice::get_device(param->device) : nullptr;
        if (!d)
            return BV_ERR_NO_DEVICE;
        return d->login(param);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_device_logout(void* device)
{
    try {
        CBvDevice* d = CBvDevice::get_device(device);
        return d ? d->logout() : BV_ERR_NO_DEVICE;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_get_login_reply(void* device, Json::Value* out)
{
    try {
        CBvDevice* d = CBvDevice::get_device(device);
        // A null out is reported with the same code as an unknown device, and nothing is written
        // in either case.
        if (!d || !out)
            return BV_ERR_NO_DEVICE;
        *out = d->get_login_reply();
        return BV_OK;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_get_login_rsp(void* device, char* buffer, int length)
{
    try {
        CBvDevice* d = CBvDevice::get_device(device);
        if (!d)
            return BV_ERR_NO_DEVICE;
        const std::string text = d->get_login_rsp();
        // The >= keeps room for the terminating zero: a reply of 100 characters needs a length of
        // at least 101. On refusal the buffer is untouched and the needed size is not reported.
        if (!buffer || text.empty() || length <= 0 || text.size() >= size_t(length))
            return BV_ERR_BUFFER;
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return BV_OK;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_get_device_type(void* device)
{
    try {
        CBvDevice* d = CBvDevice::get_device(device);
        // Type and channel counts share the return value with the error, so an unknown device
        // gives -1 here and in the two functions below, not the -4 of the login calls.
        return d ? d->get_device_type() : BV_ERR_FAIL;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_get_channel_number(void* device)
{
    try {
        CBvDevice* d = CBvDevice::get_device(device);
        return d ? d->get_channel_number() : BV_ERR_FAIL;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_get_analogy_channel_number(void* device)
{
    try {
        CBvDevice* d = CBvDevice::get_device(device);
        return d ? d->get_analogy_channel_number() : BV_ERR_FAIL;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_reset_connection(void* device)
{
    try {
        CBvDevice* d = CBvDevice::get_device(device);
        if (!d)
            return BV_ERR_NO_DEVICE;
        // Gives no result of its own; success means only that the device was known and the call
        // came back.
        d->reset_connection();
        return BV_OK;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_send_simple_command(void* device, const simple_command_param* param)
{
    try {
        CBvDevice* d = CBvDevice::get_device(device);
        if (!d)
            return BV_ERR_NO_DEVICE;
        // -1 without a connection, not 0: nothing was sent, and the device web page's answer to
        // its command (message 824) is taken from this result, which would otherwise say done.
        return d->send_simple_command(param);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_get_sdk_version(char* buffer, int length)
{
    try {
        if (!buffer || length <= 0)
            return BV_ERR_NULL_ARGUMENT;
        // Cleared before the size test, so a buffer of 1 to 5 bytes comes back as an empty text
        // along with -6. The version takes five characters and a zero, hence the 6.
        std::memset(buffer, 0, size_t(length));
        if (length < 6)
            return BV_ERR_BUFFER;
        std::memcpy(buffer, "1.3.5", 6);
        return BV_OK;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

void* bv_start_p2p_tunnel(const char* json, bv_status_callback callback, void* user)
{
    // The lambda captures by reference, which holds because StartOwnSession runs it before
    // returning.
    return StartOwnSession<p2p_tunnel>([&] { return p2p_tunnel::start(json, callback, user); });
}

int bv_stop_p2p_tunnel(void* session)
{
    // The kind is checked as well as the handle: an HTTP client's handle given here answers -5 and
    // that session keeps running. A match is stopped and then deleted, so the handle must not be
    // used again.
    return StopOwnSession(session, kSessionP2PTunnel);
}

void* bv_start_http_client(const http_client_param* param)
{
    // A null result covers a refused start, a full handle table and an exception alike.
    return StartOwnSession<bv_wrapper_http_client>([&] { return bv_wrapper_http_client::start(param); });
}

int bv_stop_http_client(void* session)
{
    return StopOwnSession(session, kSessionHttpClient);
}

void* bv_start_preview(const _preview_param_* param)
{
    try {
        CBvDevice* d = param ? CBvDevice::get_device(param->device) : nullptr;
        void* s = d ? d->start_preview(param) : nullptr;
        if (!s)
            return nullptr;
        // A cast from void* does not adjust the address, so start_preview has to return the
        // address of the base_instance part itself. A derived pointer with another address would
        // not be found in the table.
        void* h = liveSessions().handleOf(static_cast<base_instance*>(s));
        if (!h)
            d->stop_preview(s);  // no handle left in the table
        return h;
    } catch (...) {
        return nullptr;
    }
}

int bv_stop_preview(void* session)
{
    try {
        base_instance* s = base_instance::lookup(session);
        // The device is looked up by its address among the live ones before it is used, because a
        // session can hold the pointer longer than the device exists.
        if (!s || !s->device_ || !liveDevices().handleOf(s->device_))
            return BV_ERR_NO_SESSION;
        return s->device_->stop_preview(s);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

void* bv_get_decoded_frame(void* session, int* exists)
{
    try {
        base_instance* s = base_instance::lookup(session);
        // A synchronised member outlives its device: the device is looked up among the live
        // ones before it is asked.
        const bool held = s && (!s->device_ || (liveDevices().handleOf(s->device_) && s->device_->is_session_exist(s)));
        // Lets the caller tell two null results apart: with 1 the session is there but gave no
        // frame, with 0 it is no longer held.
        if (exists)
            *exists = held ? 1 : 0;
        return held ? s->get_decoded_frame() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

int bv_switch_stream_type(void* session, const char* json)
{
    try {
        base_instance* s = base_instance::lookup(session);
        return s ? s->switch_stream_type(json) : BV_ERR_NO_SESSION;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_open_sound(void* session)
{
    try {
        int code = 0;
        void* h = playOf(session, &code);
        // A null h means that playOf has put the reason into code, so one of the two is always the
        // answer. The volume and mute functions below follow the same pattern.
        return h ? playResult(BvPlayOpenSound(h)) : code;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_close_sound(void* session)
{
    try {
        int code = 0;
        void* h = playOf(session, &code);
        return h ? playResult(BvPlayCloseSound(h)) : code;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_set_volume(void* session, int volume)
{
    try {
        int code = 0;
        void* h = playOf(session, &code);
        return h ? playResult(BvPlaySetPlayVolume_s(h, volume)) : code;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_get_volume(void* session)
{
    try {
        int code = 0;
        void* h = playOf(session, &code);
        // Not passed through playResult, which would turn a volume of 40 into -1. Negative results
        // from playOf share the same return value.
        return h ? BvPlayGetPlayVolume_s(h) : code;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_set_mute_on(void* session)
{
    try {
        int code = 0;
        void* h = playOf(session, &code);
        return h ? playResult(BvPlaySetMute_s(h, 1)) : code;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_set_mute_off(void* session)
{
    try {
        int code = 0;
        void* h = playOf(session, &code);
        return h ? playResult(BvPlaySetMute_s(h, 0)) : code;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_window_in_zoom_status(void* session)
{
    try {
        int code = 0;
        void* h = playOf(session, &code);
        // An unknown session and one without a play instance both read as "not zoomed"; the reason
        // in code is dropped.
        return h ? BvPlayWindowInZoomStatus(h) : 0;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_get_frame_width_and_height(void* session, int* width, int* height)
{
    try {
        int code = 0;
        void* h = playOf(session, &code);
        // -1 for a session without a play instance, not 0: there is no picture size, and 0 would
        // leave the caller's width and height unwritten and have it read them as one.
        if (!h)
            return code;
        BvPlayGetPlayPicSize(h, width, height);
        return BV_OK;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_adjust_render_frame_rect(void* session, const bv_rect* rect)
{
    try {
        int code = 0;
        void* h = playOf(session, &code);
        if (!h)
            return code;
        // Tested after the session, so an unknown session answers -5 even when the rectangle is
        // null too.
        if (!rect)
            return BV_ERR_FAIL;
        int w = 0, hgt = 0;
        // Without a positive picture size each edge would come out as 0 or negative, and the view
        // would have no area.
        if (BvPlayGetPlayPicSize(h, &w, &hgt) != 0 || w <= 0 || hgt <= 0)
            return BV_ERR_FAIL;
        // The rectangle is given as fractions of the picture. Rounded, not cut: a fraction such
        // as 0.3 of 1000 pixels is 299.99997 as a float product and means pixel 300. A zoom that
        // cannot be applied (no picture yet, the library refuses) answers -1 rather than
        // success; no caller acts on it, but none is told it was zoomed.
        const int left = int(std::lround(rect->x0 * w));
        const int right = int(std::lround(rect->x1 * w));
        const int top = int(std::lround(rect->y0 * hgt));
        const int bottom = int(std::lround(rect->y1 * hgt));
        // The library takes both horizontal edges first, then both vertical ones, not corner by
        // corner. For a 1920 by 1080 picture, the rectangle from 0.25, 0.25 to 0.75, 0.75 is
        // passed as 480, 1440, 270, 810.
        return playResult(BvPlayAdjustViewArea(h, left, right, top, bottom));
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_clear_resources_shortage()
{
    try {
        // Names no play instance, so the call is not tied to any one session.
        BvPlayClearFlag(1);
        return BV_OK;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

// The drawing functions report success once the session is known; callers learn nothing more.
int bv_set_color(void* session, const bv_color* colour)
{
    try {
        // drawOn runs the lambda before it returns, so capturing the caller's pointer by reference
        // is enough. The same holds for the drawing functions below.
        return drawOn(session, [&](void* h) { BvPlaySetColor(h, colour); });
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_draw_line(void* session, const bv_rect* rects, int count)
{
    try {
        // The array and its count go to the library unchecked; the count must not exceed what the
        // caller's array holds.
        return drawOn(session, [&](void* h) { BvPlayDrawLine(h, rects, count); });
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_draw_rect(void* session, const bv_rect* rects, int count)
{
    try {
        return drawOn(session, [&](void* h) { BvPlayDrawRect(h, rects, count); });
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_draw_solid_rect(void* session, const bv_rect* rects, int count, float alpha)
{
    try {
        return drawOn(session, [&](void* h) { BvPlayDrawSolidRect(h, rects, count, alpha); });
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_draw_hollow_circle(void* session, const bv_rect* rects, int count)
{
    try {
        return drawOn(session, [&](void* h) { BvPlayDrawHollowCircle(h, rects, count); });
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_draw_text(void* session, const char* text, const bv_rect* rect)
{
    try {
        return drawOn(session, [&](void* h) { BvPlayDrawText(h, text, rect); });
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_upload_picture_from_memory(void* session, const char* data, int length)
{
    try {
        int code = 0;
        void* h = playOf(session, &code);
        // The result is a picture id, for which 0 means none, so an unknown session answers 0 here
        // instead of -5.
        if (!h)
            return 0;
        const int id = BvPlayUploadPictureFromMemory(h, data, length);
        // Only positive ids are given out: 3 stays 3, while a library result of -2 becomes 0.
        return id > 0 ? id : 0;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_delete_picture(void* session, int picture)
{
    try {
        int code = 0;
        void* h = playOf(session, &code);
        if (h)
            BvPlayDeletePicture(h, picture);
        // The same rule as drawOn: a known session without a play instance answers 0, because
        // there is nothing to delete, and only an unknown one answers -5.
        return code == BV_ERR_NO_SESSION ? code : BV_OK;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_draw_picture(void* session, int picture, const bv_rect* rect, float alpha)
{
    try {
        return drawOn(session, [&](void* h) { BvPlayDrawPicture(h, picture, rect, alpha); });
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

// Both functions go straight to the play library, with no session lookup and no catch. The key
// alone names the kept picture, so each positive key has to come back through bv_release_picture.
long long bv_keep_picture(const BvPlayPictureRecord* picture) { return BvPlayKeepPicture(picture); }
void bv_release_picture(long long key) { BvPlayReleasePicture(key); }
