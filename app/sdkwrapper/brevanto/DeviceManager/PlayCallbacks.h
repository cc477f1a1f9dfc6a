#pragma once
// The callback block of a session's play instance: registered only when the caller's record
// (live view, remote or local playback) names one of its four callbacks, with its user pointer.
#include "BvPlay/BvPlay.h"

#include <cstring>

template <typename Param>
void register_many_callbacks(void* play, const Param* param)
{
    if (!param->video_decode_callback && !param->before_display_callback && !param->audio_decode_callback &&
        !param->audio_pcm_callback)
        return;
    ManyCallbacksParam many;
    std::memset(&many, 0, sizeof many);
    many.user = param->user;
    many.videoDecode = param->video_decode_callback;
    many.beforeDisplay = param->before_display_callback;
    many.audioDecode = param->audio_decode_callback;
    many.audioPcm = param->audio_pcm_callback;
    BvPlayRegisterManyCallbacks(play, &many);
}
