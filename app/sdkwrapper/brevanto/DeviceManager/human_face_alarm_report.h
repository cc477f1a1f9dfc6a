#pragma once
// The face alarm report of an AI-capable device: the network SDK's alarm report stream, whose
// reports reach the caller with a small JSON text naming their kind ({"report type", "version"};
// binary alarm blocks as their faces and objects in JSON) and whose state reaches it as
// {"status": "success" | "fail"}.
#include "sdkwrapper/brevanto/DeviceManager/FaceSessionCallbacks.h"
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNetAlarmRequest.h"

#include <string>

class human_face_alarm_report : public base_instance
{
public:
    human_face_alarm_report(CBvDevice* device, void* connectionHandle, const char* deviceName);
    ~human_face_alarm_report() override;

    // 0 started; -1 the SDK gave no session.
    int start(const human_face_alarm_report_param* param);
    int stop() override;

    // The kind text of a report passed on unchanged (types 1, 2 and 6), or empty for any other
    // head (type 0, the binary alarm block, is read into JSON texts instead).
    static std::string report_text(const BvReportHeadOut& head);
    static std::string kind_text(int type, int version);

    static void BvNetAlarmRequestInfoDataCallbackFun(const char* data, int length, const BvReportHeadOut* head,
                                                     void* user);
    static void BvNetAlarmRequestStatusCallbackFun(int32_t state, void* user);

private:
    void* connection_ = nullptr;
    BvNetHandle sdk_ = nullptr;
    FaceSessionCallbacks<bv_face_alarm_data_callback> callbacks_;
};
