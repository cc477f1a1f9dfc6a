#include "sdkwrapper/brevanto/DeviceManager/convert_file_type.h"

#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"

#include "BvPlay/BvPlay.h"
#include "BvPlay/BvPlayFile.h"
#include "Common/JsonRead.h"

#include <json/json.h>

#include <string>

namespace js = bvcommon::json;

convert_file_type::convert_file_type() : base_instance(nullptr, kSessionConvertFile, "convert_file_type", nullptr, 0) {}

convert_file_type::~convert_file_type()
{
    // Not stopped here: the owner stops a conversion before it destroys it (the worker may
    // still be writing the target otherwise).
    if (play_)
        BvPlayDestroyPlayInstance(play_);
}

int convert_file_type::start(const char* json, bv_status_callback callback, void* user)
{
    stop();
    Json::Value req;
    if (!js::parse(json, &req) || !req.isObject()) {
        sdk_wrapper_log("[:] call <convert_file_type start> error:bv_parse_json_error\n");
        return BV_ERR_JSON;
    }
    const std::string source = js::textMember(req, "source file");
    const std::string target = js::textMember(req, "target file");
    callback_ = callback;
    user_ = user;
    BvPlayFileRegisterKinds();
    play_ = BvPlayCreatePlayInstance(0);
    // Active before the start: a short source may report before the call returns.
    active_ = true;
    const bool ok = play_ && BvPlayConvertFileStart(play_, source.c_str(), target.c_str(), this,
                                                    &convert_file_type::CONVERT_STATUS_CALLBACK_FUN) == 0;
    active_ = ok;
    sdk_wrapper_log("[:] call <convert_file_type start> result:%s\n", ok ? "success" : "fail");
    return ok ? BV_OK : BV_ERR_FAIL;
}

int convert_file_type::stop()
{
    if (!active_ && !play_)
        return 0;
    active_ = false;
    if (play_) {
        BvPlayConvertFileStop(play_);
        BvPlayDestroyPlayInstance(play_);
        play_ = nullptr;
    }
    callback_ = nullptr;
    user_ = nullptr;
    sdk_wrapper_log("[:] call <convert_file_type stop> result:success\n");
    return 0;
}

int convert_file_type::CONVERT_STATUS_CALLBACK_FUN(int progress, void* user)
{
    auto* self = static_cast<convert_file_type*>(user);
    if (!self || !self->active_)
        return 0;
    bv_status_callback cb = self->callback_;
    if (!cb)
        return 0;
    Json::Value o(Json::objectValue);
    o["progress"] = progress;
    try {
        cb(Json::writeString(Json::StreamWriterBuilder(), o).c_str(), self->user_);
    } catch (...) {
    }
    return 0;
}
