// The device's record searches: sessions of the set like every other, with the device's
// record store and its new-detail ability.
#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"

#include "sdkwrapper/brevanto/DeviceManager/search_record.h"

#include "Common/JsonRead.h"

#include <memory>

namespace {
// HTTP-API devices say so in their login data; private-protocol devices by bit 7 of
// "ControlBit2".
bool NewDetailAbility(const std::string& loginReply)
{
    namespace js = bvcommon::json;
    Json::Value v;
    if (!js::parse(loginReply, &v))
        return false;
    if (js::hasMember(v, "support_playback_new_rec_detail"))
        return js::boolMember(v, "support_playback_new_rec_detail");
    return (js::intMember<uint32_t>(v, "ControlBit2") & 128u) != 0;
}
}  // namespace

void* CBvDevice::search_record_by_month(const char* json, bv_status_callback callback, void* user)
{
    return start_search_record(json, callback, nullptr, user);
}

void* CBvDevice::search_record_by_day(const char* json, bv_status_callback callback, void* user)
{
    return start_search_record(json, nullptr, callback, user);
}

void* CBvDevice::start_search_record(const char* json, bv_status_callback month, bv_status_callback day, void* user)
{
    auto session = std::make_unique<search_record>(this, connection_.handle(), connection_.device_name().c_str(),
                                                   &records_);
    const bool newDetail = day && NewDetailAbility(get_login_rsp());
    if (!(month || day) || session->start(json, month, day, user, newDetail) != 0)
        return nullptr;
    base_instance* s = session.release();
    add_session(s);
    return s;
}

int CBvDevice::stop_search_record(void* session)
{
    stop_session(session);
    return 0;
}
