#pragma once
// Record download session: one stored recording of a channel (by file) or any span of it (by
// time) copied by the network SDK into a local file, whose format the file name's extension
// picks. The SDK's status codes become {"status", "percent"} texts for the caller's callback,
// on the SDK's download thread, until the stop.
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/DeviceManager/record_info.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNet.h"
#include "BvNet/BvNetDownload.h"

class download_record : public base_instance
{
public:
    download_record(CBvDevice* device, void* connectionHandle, const char* deviceName);
    ~download_record() override;

    // The time form when `begin`/`end` are given, else the file form. 0 started; -3 a request
    // that does not parse; -1 no file name, or the SDK refused.
    int start(const char* json, const download_descriptor& what, const BvNetDateTime* begin,
              const BvNetDateTime* end, uint64_t estimate, bv_status_callback text, bv_frame_callback data,
              void* user);
    int stop() override;

    // The "status" text of an SDK status code.
    static const char* status_text(uint32_t code);

    static void BvNetDownloadRecordStatusCallbackExFun(uint32_t code, uint32_t value, uint32_t file, void* user);
    static void BvNetDownloadRecordHttpStatusCallbackExFun(const char* text, void* user);
    static int BvNetDownloadRecordDataCallbackFun(void* frame, uint32_t length, void* user);

private:
    void* connection_ = nullptr;
    BvNetHandle download_ = nullptr;
    bv_status_callback text_callback_ = nullptr;
    bv_frame_callback data_callback_ = nullptr;
    void* user_ = nullptr;
    int channel_ = 0;
};
