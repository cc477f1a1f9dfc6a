#include "sdkwrapper/brevanto/DeviceManager/download_record.h"

#include "sdkwrapper/brevanto/DeviceManager/SessionReport.h"
#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"

#include "Common/JsonRead.h"

#include <json/writer.h>

#include <cstring>
#include <string>

namespace {
namespace js = bvcommon::json;

// The longest file name handed to the SDK, without its terminator.
constexpr size_t kDownloadNameMax = 255;
}  // namespace

download_record::download_record(CBvDevice* device, void* connectionHandle, const char* deviceName)
    : base_instance(device, kSessionDownload, "download_record", deviceName, 0)
    , connection_(connectionHandle)
{
}

download_record::~download_record()
{
    stop();
}

const char* download_record::status_text(uint32_t code)
{
    switch (code) {
    case 290: return "download close";
    case 291: return "download ok";
    case 292: return "no file";
    case 294: return "storage record file err";
    case 295: return "download percent";
    // The network SDK's 296: every byte of a download by file is in while the file is still
    // being finished; the download page starts its next file on it rather than waiting.
    case 296: return "download received";
    case 306: return "device playback";
    case 307: return "hdd format";
    case 308: return "not enough bandwidth";
    case 310: return "no authority";
    case 311: return "modify hdd";
    default: return "unknown error";
    }
}

int download_record::start(const char* json, const download_descriptor& what, const BvNetDateTime* begin,
                           const BvNetDateTime* end, uint64_t estimate, bv_status_callback text,
                           bv_frame_callback data, void* user)
{
    stop();
    Json::Value req;
    if (!json || !js::parse(json, &req) || !req.isObject()) {
        sdk_wrapper_log("[%s] call <download_record start> error:bv_parse_json_error\n", device_name_.c_str());
        return -3;
    }
    const std::string name = js::textMember(req, "file name").substr(0, kDownloadNameMax);
    channel_ = what.channel;
    if (name.empty()) {
        // Without a target file the SDK has nowhere to write.
        sdk_wrapper_log("[%s ch:%d] call <download_record start> result:fail\n", device_name_.c_str(), channel_);
        return -1;
    }
    text_callback_ = text;
    data_callback_ = data;
    user_ = user;
    const int32_t maxMiB = js::intMember<int32_t>(req, "max single file size");
    // The members both request forms share.
    auto callbacks = [this, maxMiB](auto& p) {
        p.statusCallback = &download_record::BvNetDownloadRecordStatusCallbackExFun;
        p.userData = this;
        p.maxFileMiB = maxMiB;
        p.httpStatusCallback = &download_record::BvNetDownloadRecordHttpStatusCallbackExFun;
        p.dataCallback = &download_record::BvNetDownloadRecordDataCallbackFun;
    };
    const void* record = what.format == 2 ? static_cast<const void*>(&what.new_record)
                                          : static_cast<const void*>(&what.old_record);
    if (begin && end) {
        BvNetDownloadByTimeParam p;
        std::memset(&p, 0, sizeof p);
        p.channel = what.channel;
        p.recordType = what.format == 2 ? what.new_record.recordType : what.old_record.recordType;
        p.streamType = uint8_t(what.stream_type);
        p.begin = *begin;
        p.end = *end;
        std::memcpy(p.path, name.data(), name.size());
        p.segments = 1;
        p.expectedSize = estimate;
        callbacks(p);
        // Active before the SDK starts: its first report may come before it returns.
        active_ = true;
        download_ = BvNetStartDownloadByTime(connection_, &p);
    } else {
        char paths[1][512] = {};
        std::memcpy(paths[0], name.data(), name.size());
        BvNetDownloadByFileParam p;
        std::memset(&p, 0, sizeof p);
        p.channel = what.channel;
        p.streamType = uint8_t(what.stream_type);
        p.kind = what.format == 2 ? 2 : 1;
        p.records = record;
        p.paths = paths;
        p.count = 1;
        callbacks(p);
        active_ = true;
        download_ = BvNetStartDownloadByFile(connection_, &p);
    }
    active_ = download_ != nullptr;
    sdk_wrapper_log("[%s ch:%d] call <download_record start> result:%s\n", device_name_.c_str(), channel_,
                    download_ ? "success" : "fail");
    return download_ ? 0 : -1;
}

int download_record::stop()
{
    if (!active_ && !download_)
        return 0;
    active_ = false;
    // Returns only when no callback of the download runs any more.
    BvNetStopDownloadFile(&download_);
    text_callback_ = nullptr;
    user_ = nullptr;
    sdk_wrapper_log("[%s ch:%d] call <download_record stop> result:success\n", device_name_.c_str(), channel_);
    return 0;
}

void download_record::BvNetDownloadRecordStatusCallbackExFun(uint32_t code, uint32_t value, uint32_t, void* user)
{
    auto* self = static_cast<download_record*>(user);
    if (!self || !self->active_ || !self->text_callback_)
        return;
    try {
        Json::Value v;
        v["status"] = status_text(code);
        v["percent"] = value;
        const std::string text = Json::writeString(Json::StreamWriterBuilder(), v);
        session_report(*self, self->text_callback_, self->user_, text.c_str());
    } catch (...) {
    }
}

void download_record::BvNetDownloadRecordHttpStatusCallbackExFun(const char* text, void* user)
{
    auto* self = static_cast<download_record*>(user);
    if (text && self)
        session_report(*self, self->text_callback_, self->user_, text);
}

int download_record::BvNetDownloadRecordDataCallbackFun(void* frame, uint32_t length, void* user)
{
    auto* self = static_cast<download_record*>(user);
    if (!frame || !self || !self->active_ || !self->data_callback_)
        return 1;
    try {
        return self->data_callback_(frame, length, self->user_);
    } catch (...) {
        return 1;
    }
}
