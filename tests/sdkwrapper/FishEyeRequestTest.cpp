// Fish-eye requests of the UI turned into the play library's control records, and the calls'
// answers without a session.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_playback.h"
#include "sdkwrapper/qt_dispatch_playback.h"
#include "sdkwrapper/devBase.h"

#include "BvPlay/BvPlayTypes.h"

#include <gtest/gtest.h>

TEST(FishEyeRequest, MouseFlagsAndPtzOperations)
{
    struct Mouse
    {
        const char* json;
        int rc, event;
    };
    const Mouse mice[] = {
        {R"({"mouse flag": "mouse move", "mouse x": 0.25, "mouse y": 0.5})", 0, 0},
        {R"({"mouse flag": "mouse wheel", "mouse delta": 1.25})", 0, 1},
        {R"({"mouse flag": "mouse lbutton down"})", 0, 2},
        {R"({"mouse flag": "mouse lbutton up"})", 0, 3},
        {R"({"mouse flag": "mouse lbutton dbclick"})", 0, 4},
        {R"({"mouse flag": "mouse rbutton dbclick"})", 0, 5},
        {R"({"mouse flag": "mouse lbutton upe"})", -3, 0},  // misspelt: nothing is sent
        {R"({"mouse x": 0.5})", -3, 0},
        {"not json", -3, 0},
    };
    for (const Mouse& m : mice) {
        _FISH_CONTROL_REQ_S_ r {};
        r.kind = 77;
        EXPECT_EQ(bv_fisheye_request_from_json(1, m.json, &r), m.rc) << m.json;
        if (m.rc != 0) {
            EXPECT_EQ(r.kind, 77) << "record left untouched";
            continue;
        }
        EXPECT_EQ(r.kind, 1);
        EXPECT_EQ(r.mouse.event, m.event);
    }
    _FISH_CONTROL_REQ_S_ r {};
    ASSERT_EQ(bv_fisheye_request_from_json(1, mice[0].json, &r), 0);
    EXPECT_FLOAT_EQ(r.mouse.x, 0.25f);
    EXPECT_FLOAT_EQ(r.mouse.y, 0.5f);
    ASSERT_EQ(bv_fisheye_request_from_json(1, mice[1].json, &r), 0);
    EXPECT_FLOAT_EQ(r.mouse.delta, 1.25f);

    struct Ptz
    {
        const char* json;
        int rc, op;
        float speed, zoom;
        bool start;
    };
    const Ptz ptzs[] = {
        {R"({"speed": 35, "operation": "right", "flag": "start"})", 0, 1, 3.5f, 0.f, true},
        {R"({"speed": 10, "operation": "zoom in", "flag": "stop"})", 0, 8, 1.f, 1.f, false},
        {R"({"speed": 10, "operation": "zoom out", "flag": "start"})", 0, 9, 1.f, -1.f, true},
        {R"({"speed": 20, "operation": "auto scan", "flag": "Start"})", 0, 10, 2.f, 0.f, false},
        {R"({"speed": 20, "operation": "down right", "flag": "start"})", 0, 7, 2.f, 0.f, true},
        {R"({"speed": 20, "operation": "sideways", "flag": "start"})", -3, 0, 0, 0, false},
    };
    for (const Ptz& p : ptzs) {
        _FISH_CONTROL_REQ_S_ q {};
        EXPECT_EQ(bv_fisheye_request_from_json(0, p.json, &q), p.rc) << p.json;
        if (p.rc != 0)
            continue;
        EXPECT_EQ(q.kind, 0);
        EXPECT_EQ(q.ptz.op, p.op);
        EXPECT_FLOAT_EQ(q.ptz.speed, p.speed);
        EXPECT_FLOAT_EQ(q.ptz.zoom, p.zoom);
        EXPECT_EQ(q.ptz.start, p.start);
    }
}

TEST(FishEyeRequest, AnswersWithoutASession)
{
    EXPECT_EQ(bv_set_fishsye_mode(nullptr, 6), -5);
    EXPECT_EQ(bv_fisheye_mouse_control(nullptr, R"({"mouse flag": "mouse move"})"), -5);
    EXPECT_EQ(bv_fisheye_ptz_control(nullptr, R"({"operation": "left"})"), -5);
    EXPECT_EQ(qt_set_fishsye_mode(3, nullptr, 6), -1);  // ONVIF sessions have no fish-eye calls
    EXPECT_EQ(devBase::setLocalFisheyeMode(3, nullptr, 6), -1);
    EXPECT_EQ(devBase::setLocalmouseCtrFisheye(1, nullptr, "{}"), -1);
}
