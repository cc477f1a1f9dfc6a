// The vendor dispatch over every row of its table and every vendor: each row's result per
// vendor with null arguments and with unregistered handles, against the results the
// dispatch must give (vendor 0 reaches the wrapper's handle checks, 1 and 2 the empty
// adapters, 3 the ONVIF entries, which answer "not supported" in this build, 4 nothing).
#include "sdkwrapper/OnvifAdapter.h"
#include "sdkwrapper/DeviceTime.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/qt_dispatch.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"
#include "sdkwrapper/brevanto/DeviceManager/p2p_tunnel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>

namespace {

alignas(16) unsigned char g_scratch[4096];  // zeroed memory that no registry knows

template <class T>
T arg(bool bogus)
{
    if constexpr (std::is_pointer_v<T> && !std::is_function_v<std::remove_pointer_t<T>>)
        return bogus ? reinterpret_cast<T>(g_scratch) : nullptr;
    else
        return T{};
}

template <class R>
long long asNumber(R r)
{
    if constexpr (std::is_pointer_v<R>)
        return r ? 1 : 0;
    else
        return static_cast<long long>(r);
}

template <class R, class... A>
long long callRow(R (*fn)(int, A...), int vendor, bool bogus, const char* name)
{
    (void)bogus;
    R r = fn(vendor, arg<A>(bogus)...);
    if constexpr (std::is_pointer_v<R>) {
        // Only creation gives a handle here; give it back.
        if (r && std::strcmp(name, "create_device") == 0)
            qt_destroy_device(vendor, r);
    }
    return asNumber(r);
}

using Row = long long (*)(int vendor, bool bogus);

std::map<std::string, Row> generatedRows()
{
    std::map<std::string, Row> rows;
#define BV_TEST_ROW(ret, name, params, v0, v1, v2, v3, other) \
    rows[#name] = [](int vendor, bool bogus) { return callRow(&qt_##name, vendor, bogus, #name); };
    BV_QT_DISPATCH_ROWS(BV_TEST_ROW)
#undef BV_TEST_ROW
    return rows;
}

// Results for vendors 0, 1, 2, 3 and 4; handles as 1 (given) or 0 (null).
const std::map<std::string, std::array<long long, 5>> kExpected = {
    {"sdk_wrapper_init", {0, -1, -1, -1, -1}},
    {"create_device", {1, 0, 0, 0, 0}},
    {"start_p2p_tunnel", {0, 0, 0, 0, 0}},
    {"stop_p2p_tunnel", {-5, -1, -1, -1, -1}},
    {"start_http_client", {0, 0, 0, 0, 0}},
    {"stop_http_client", {-5, -1, -1, -1, -1}},
    {"destroy_device", {0, -1, -1, -1, -1}},
    {"device_login_ex", {-4, -1, -1, -1, -1}},
    {"device_logout", {-4, -1, -1, -1, -1}},
    {"get_login_rsp", {-4, -1, -1, -1, -1}},
    {"get_device_type", {-1, -1, -1, -1, -1}},
    {"get_channel_number", {-1, -1, -1, -1, -1}},
    {"get_analogy_channel_number", {-1, -1, -1, -1, -1}},
    {"search_device", {-3, -1, -1, -1, -1}},
    {"search_device_stop", {-1, -1, -1, -1, -1}},
    {"modify_device", {-3, -1, -1, -1, -1}},
    {"start_preview", {0, 0, 0, 0, 0}},
    {"stop_preview", {-5, -1, -1, -1, -1}},
    {"get_decoded_frame", {0, 0, 0, 0, 0}},
    {"open_sound", {-5, -1, -1, -1, -1}},
    {"close_sound", {-5, -1, -1, -1, -1}},
    {"set_volume", {-5, -1, -1, -1, -1}},
    {"get_volume", {-5, -1, -1, -1, -1}},
    {"set_mute_on", {-5, -1, -1, -1, -1}},
    {"set_mute_off", {-5, -1, -1, -1, -1}},
    {"switch_stream_type", {-5, -1, -1, -1, -1}},
    {"window_in_zoom_status", {0, 0, 0, 0, 0}},
    {"reset_connection", {-4, -1, -1, -1, -1}},
    {"send_simple_command", {-4, -1, -1, -1, -1}},
    {"set_color", {-5, -1, -1, -1, -1}},
    {"draw_line", {-5, -1, -1, -1, -1}},
    {"draw_rect", {-5, -1, -1, -1, -1}},
    {"draw_solid_rect", {-5, -1, -1, -1, -1}},
    {"draw_hollow_circle", {-5, -1, -1, -1, -1}},
    {"draw_text", {-5, -1, -1, -1, -1}},
    {"upload_picture_from_memory", {0, 0, 0, 0, 0}},
    {"delete_picture", {-5, -1, -1, -1, -1}},
    {"draw_picture", {-5, -1, -1, -1, -1}},
    {"get_frame_width_and_height", {-5, -1, -1, -1, -1}},
    {"adjust_render_frame_rect", {-5, -1, -1, -1, -1}},
    {"clear_resources_shortage", {0, -1, -1, -1, -1}},
    {"destroy_p2p_resource_enter_background", {0, -1, -1, -1, -1}},
    {"start_async_query_json", {0, 0, 0, 0, 0}},
    {"start_async_set_json", {0, 0, 0, 0, 0}},
    {"stop_async_json", {-5, -1, -1, -1, -1}},
    {"has_authority", {0, 0, 0, 0, 0}},
    {"has_ability", {0, 0, 0, 0, 0}},
    {"sdk_wrapper_uninit", {0, -1, -1, -1, -1}},
    {"init_log", {-3, -1, -1, -1, -1}},
    {"init_log_ex", {-1, -1, -1, -1, -1}},
    {"query_param", {-4, -1, -1, -1, -1}},
    {"query_param_config", {-1, -1, -1, -1, -1}},
    {"set_param_config", {-1, -1, -1, -1, -1}},
    {"get_service_config", {-1, -1, -1, -1, -1}},
    {"set_param", {-4, -1, -1, -1, -1}},
    {"ptz_control", {-4, -1, -1, -1, -1}},
    {"new_ptz_control", {-4, -1, -1, -1, -1}},
    {"capture_picture_from_device", {-4, -1, -1, -1, -1}},
    {"start_upgrade", {0, 0, 0, 0, 0}},
    {"stop_upgrade", {-5, -1, -1, -1, -1}},
    {"start_human_face_alarm_report", {0, 0, 0, 0, 0}},
    {"stop_human_face_alarm_report", {-5, -1, -1, -1, -1}},
    {"start_human_face_param", {0, 0, 0, 0, 0}},
    {"send_human_face_param", {-5, -1, -1, -1, -1}},
    {"stop_human_face_param", {-5, -1, -1, -1, -1}},
    {"start_playback_thumbnails", {0, 0, 0, 0, 0}},
    {"stop_playback_thumbnails", {-5, -1, -1, -1, -1}},
    {"remote_test", {-4, -1, -1, -1, -1}},
    {"cms_register_callback", {-5, -1, -1, -1, -1}},
};

// The adapter's own "not supported" set (start-up registers the ONVIF support's entries instead).
const bool g_onvifRegistered = registerOnvifEntries(onvifNotSupportedEntries());

int g_onvifLogins = 0;
int countingOnvifLogin(const device_login_param*)
{
    ++g_onvifLogins;
    return 42;
}

}  // namespace

TEST(Dispatch, OnvifEntriesAreTheRegisteredSetAndAnIncompleteSetIsRefused)
{
    ASSERT_TRUE(g_onvifRegistered);
    OnvifEntries partial;
    partial.device_login = &countingOnvifLogin;
    EXPECT_FALSE(registerOnvifEntries(partial)) << "a set with unset entries";
    EXPECT_EQ(qt_device_login(3, nullptr, "{}", nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(g_onvifLogins, 0);

    OnvifEntries counting = onvifNotSupportedEntries();
    counting.device_login = &countingOnvifLogin;
    ASSERT_TRUE(registerOnvifEntries(counting));
    EXPECT_EQ(qt_device_login(3, nullptr, "{}", nullptr, nullptr, nullptr, nullptr), 42);
    EXPECT_EQ(qt_device_login(1, nullptr, "{}", nullptr, nullptr, nullptr, nullptr), -1) << "other vendors untouched";
    EXPECT_EQ(g_onvifLogins, 1);
    ASSERT_TRUE(registerOnvifEntries(onvifNotSupportedEntries()));
}

TEST(Dispatch, EveryRowGivesEachVendorsResultWithNullAndUnknownHandles)
{
    const auto rows = generatedRows();
    for (const auto& [name, expected] : kExpected)
        EXPECT_TRUE(rows.count(name)) << "expected row missing from the table: " << name;
    for (const auto& [name, call] : rows) {
        auto it = kExpected.find(name);
        ASSERT_NE(it, kExpected.end()) << "row without expected results: " << name;
        for (int vendor = 0; vendor <= 4; ++vendor)
            for (bool bogus : {false, true}) {
                long long want = it->second[size_t(vendor)];
                // An empty start-up text is not JSON; a null one skips the JSON part.
                if (name == "sdk_wrapper_init" && vendor == 0 && bogus)
                    want = -3;
                EXPECT_EQ(call(vendor, bogus), want)
                    << "qt_" << name << " vendor " << vendor << (bogus ? " unknown handle" : " null");
            }
    }
    EXPECT_EQ(std::count(std::begin(g_scratch), std::end(g_scratch), 0), long(sizeof g_scratch))
        << "a refused call wrote through an argument";
}

TEST(Dispatch, LoginWithItsPartsDispatchesLikeTheRecord)
{
    for (int vendor = 0; vendor <= 4; ++vendor) {
        const int expected = vendor == 0 ? -4 : -1;
        EXPECT_EQ(qt_device_login(vendor, g_scratch, "{}", nullptr, nullptr, nullptr, nullptr), expected) << vendor;
    }
}

TEST(Dispatch, OtherVendorsNeverTouchADeviceOrTheCallersBuffers)
{
    void* dev = qt_create_device(0);
    ASSERT_NE(dev, nullptr);
    char buf[64];
    std::memset(buf, 'k', sizeof buf);
    int flag = 7;
    for (int vendor : {1, 2, 3, 4}) {
        EXPECT_EQ(qt_get_login_rsp(vendor, dev, buf, int(sizeof buf)), -1);
        EXPECT_EQ(qt_get_decoded_frame(vendor, dev, &flag), nullptr);
        EXPECT_EQ(qt_destroy_device(vendor, dev), -1);
    }
    EXPECT_EQ(buf[0], 'k');
    EXPECT_EQ(flag, 7);
    // Still registered: a logged-out device answers its logout with 0.
    EXPECT_EQ(qt_device_logout(0, dev), 0);
    EXPECT_EQ(qt_destroy_device(0, dev), 0);
    EXPECT_EQ(qt_device_logout(0, dev), -4) << "a destroyed handle is refused";
    qt_get_decoded_frame(0, nullptr, &flag);
    EXPECT_EQ(flag, 0);
}

TEST(Dispatch, WrapperFunctionsWithoutADevice)
{
    EXPECT_EQ(bv_sdk_wrapper_init("not json"), -3);
    EXPECT_EQ(bv_sdk_wrapper_init(R"({"max hardware decode num": 4})"), 0);
    EXPECT_EQ(devBase::initTarvoNetParam("{}"), 0);
    char v[8];
    std::memset(v, 'x', sizeof v);
    EXPECT_EQ(bv_get_sdk_version(v, 5), -6);
    EXPECT_EQ(std::count(v, v + 5, 0), 5);
    EXPECT_EQ(v[5], 'x');
    EXPECT_EQ(bv_get_sdk_version(v, 6), 0);
    EXPECT_STREQ(v, "1.3.5");
    EXPECT_EQ(bv_get_sdk_version(nullptr, 6), -14);
    EXPECT_EQ(bv_destroy_device(g_scratch), 0);
}

TEST(Dispatch, SimpleCommandOnALiveDeviceIsNotSupportedYet)
{
    void* dev = bv_create_device();
    ASSERT_NE(dev, nullptr);
    const uint32_t body[2] = {8, 1};
    simple_command_param p{};
    p.main_type = 87;
    p.body = body;
    p.length = int32_t(sizeof body);
    // Nothing is sent, so the caller must not hear "done".
    EXPECT_EQ(bv_send_simple_command(dev, &p), -1);
    bv_destroy_device(dev);
}

TEST(P2PTunnel, RequestTypesAndReportTexts)
{
    const std::pair<const char*, int> types[] = {{"ip", 0},   {"id", 1},          {"tutk", 2},     {"tarvo", 4},
                                                 {"qj", 5},   {"bvqj", 7},        {"tellomir v2", 9}, {"kirsona", 10},
                                                 {"dovix ur", 11}, {"nosk", 21},  {"ddns", 23},    {"bv", 24},
                                                 {"BV", 0},   {"", 0}};
    for (const auto& t : types)
        EXPECT_EQ(p2p_tunnel::typeCode(t.first), t.second) << t.first;
    const std::pair<int, const char*> reports[] = {
        {0, R"({"status":"connecting"})"}, {2, R"({"status":"close"})"}, {3, R"({"status":"close"})"},
        {4, R"({"status":"close"})"},      {101, R"({"port":8123,"status":"success"})"},
        {1, R"({"status":""})"},           {100, R"({"status":""})"}};
    for (const auto& r : reports)
        EXPECT_EQ(p2p_tunnel::reportText(r.first, 8123), r.second) << r.first;
    // This network library opens no tunnel: every start ends without a session.
    EXPECT_EQ(bv_start_p2p_tunnel("not json", nullptr, nullptr), nullptr);
    EXPECT_EQ(bv_start_p2p_tunnel(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(bv_start_p2p_tunnel(R"({"ip or id": "ABC123", "media port": 9000, "p2p type": "id"})", nullptr, nullptr),
              nullptr);
    EXPECT_EQ(bv_stop_p2p_tunnel(nullptr), BV_ERR_NO_SESSION);
    // A report that names no live session is dropped.
    BvNetP2PReport report{};
    report.state = 101;
    p2p_tunnel::BvNetP2PTunnelCallbackFunction(&report);
    p2p_tunnel::BvNetP2PTunnelCallbackFunction(nullptr);
}

// Device times are the device's wall clock: under a zone with summer time the hour Berlin skips
// (31 March 2024) and the one it repeats (27 October) are plain hours, and a wall time read
// from the machine's clock keeps its fields.
TEST(DeviceTime, WallClocksKeepTheirHoursUnderEveryZone)
{
    const QByteArray saved = qgetenv("TZ");
    for (const char *zone : {"Europe/Berlin", "Asia/Kolkata"}) {
        qputenv("TZ", zone);
        tzset();
        SCOPED_TRACE(zone);
        for (const char *text : {"2024-03-31 02:30:00", "2024-10-27 02:30:00", "2024-03-31 01:59:59"}) {
            const QDateTime t = DeviceTime::fromText(QLatin1String(text));
            ASSERT_TRUE(t.isValid()) << text;
            EXPECT_EQ(DeviceTime::toText(t), QLatin1String(text));
        }
        const QDateTime before = DeviceTime::fromText(QStringLiteral("2024-03-31 01:59:59"));
        EXPECT_EQ(before.secsTo(DeviceTime::fromText(QStringLiteral("2024-03-31 03:00:00"))), 3601);
        EXPECT_EQ(DeviceTime::toText(before.addSecs(1800)), QStringLiteral("2024-03-31 02:29:59"));
        const QDateTime local(QDate(2024, 10, 27), QTime(2, 30), Qt::LocalTime);
        EXPECT_EQ(DeviceTime::toText(DeviceTime::wallOf(local)), QStringLiteral("2024-10-27 02:30:00"));
        EXPECT_FALSE(DeviceTime::fromText(QStringLiteral("2024-02-30 00:00:00")).isValid());
    }
    if (saved.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
}
