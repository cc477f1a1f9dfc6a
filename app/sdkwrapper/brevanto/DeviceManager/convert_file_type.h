#pragma once
// Converting a local record file into another record format (the target's extension chooses
// it) in a local-file play instance of its own. Belongs to no device: its caller owns it until
// CBvDevice::stop_convert_file.
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

class convert_file_type : public base_instance
{
public:
    convert_file_type();
    // Frees the play instance; the caller stops the conversion first.
    ~convert_file_type() override;

    // Request {"source file", "target file"}. 0 converting; -3 not JSON; -1 refused by the
    // play library (nothing is reported then).
    int start(const char* json, bv_status_callback callback, void* user);
    // Returns once the conversion's worker has ended: no progress follows.
    int stop() override;

    // Play-library thread: {"progress": n} to the caller while converting.
    static int CONVERT_STATUS_CALLBACK_FUN(int progress, void* user);

private:
    void* play_ = nullptr;
    void* user_ = nullptr;
    bv_status_callback callback_ = nullptr;
};
