#pragma once
// Who receives a channel's lens-setting answers that a live window asks for: the page that shows
// the lens panel. The window names it to the device by its delivery id (never its address); a
// parameter-worker answer is posted to the receiver, a JSON answer arrives on an SDK thread at
// one of the receiver's static callbacks, which only copy and post.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

class QJsonObject;
class QObject;

class VideoLensAnswers
{
public:
    virtual QObject *lensAnswerReceiver() = 0;
    // The callbacks of the focus query ("getAfocusInfo") and of the focus set ("setAfocusInfo").
    virtual bv_json_reply_callback lensQueryReply() const = 0;
    virtual bv_json_reply_callback lensSetReply() const = 0;
    // Settings known without asking the device (an ONVIF camera keeps none to read).
    virtual void lensSettingsAnswered(const QJsonObject &settings) = 0;

protected:
    ~VideoLensAnswers() = default;
};
