#pragma once
// Record search session: a request JSON becomes one asynchronous month or day search of the
// network SDK, and its result records become one JSON text per day or per recording for the
// caller's text callback (on the SDK's thread), then a null text. A day search also stores
// the channel's list in the device's record store, which gives each recording its index.
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/DeviceManager/record_info.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNet.h"

class search_record : public base_instance
{
public:
    search_record(CBvDevice* device, void* connectionHandle, const char* deviceName, record_info* store);
    ~search_record() override;

    // A month search when `monthCallback` is given, else a day search with `dayCallback`.
    // 0 started; -3 a request that does not parse (or a month outside 1..12); -1 not started.
    int start(const char* json, bv_status_callback monthCallback, bv_status_callback dayCallback, void* user,
              bool newDetail);
    int stop() override;

    static int get_days_in_month(int year, int month);

    static void BvNetQueryRecordDayOutlineCallbackFunEx(const RecordDayOutlineRsp* days, int count, void* user);
    static void BvNetQueryRecordDetailCallbackFunEx(const void* records, int count, void* user);
    static void BvNetNewQueryRecordDetailCallbackFunEx(const void* records, int count, void* user);
    static void BvNetQueryRecordStatusCallbackFun(const QueryStatusCallbackInfo* info, void* user);

private:
    void details(const uint8_t* records, int count, uint32_t recordSize);
    void send(bv_status_callback cb, const char* text);

    void* connection_ = nullptr;
    void* search_ = nullptr;
    bv_status_callback month_callback_ = nullptr;
    bv_status_callback day_callback_ = nullptr;
    void* user_ = nullptr;
    int channel_ = 0;
    int stream_type_ = 0;
    record_info* store_ = nullptr;
};
