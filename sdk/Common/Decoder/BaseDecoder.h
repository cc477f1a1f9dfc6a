/*
 * Defines the calls a holder makes on a decoder and the state that its implementations fill in and
 * the getters report.
 */
#pragma once
// Abstract base of the video decoders: one compressed frame in, one picture out.
#include "Common/BvFrame.h"

#include <vector>

enum _DECODER_TYPE_ { DECODER_TYPE_FFMPEG = 1, DECODER_TYPE_HISI265 = 3 };

class CBaseDecoder
{
public:
    explicit CBaseDecoder(_DECODER_TYPE_ type, bool hardwareRequested)
        : m_type(type), m_hardwareRequested(hardwareRequested) {}
    // Virtual, so that deleting through a base pointer also frees the codec state of the derived
    // decoder.
    virtual ~CBaseDecoder() = default;
    CBaseDecoder(const CBaseDecoder&) = delete;
    CBaseDecoder& operator=(const CBaseDecoder&) = delete;

    // 0 picture written, -3 accepted without picture yet, -1 failed, -2 codec could not open.
    virtual int DecodeFrame(__BV_FRAME_S__* frame, __BV_DEC_FRAME_S__* out) = 0;
    virtual int DecodeFrame(__BV_FRAME_S__* frame, std::vector<__BV_PICTURE_S__*> pictures) = 0;
    virtual int DecodeFrameAU(__BV_FRAME_S__* frame, __BV_DEC_FRAME_S__* out) { return DecodeFrame(frame, out); }
    // CFFmpegDecoder calls this at the start of each decode and returns 0 at once when already
    // open, so a change of codec takes effect only after UnInit.
    virtual int Init(__BV_FRAME_S__* frame) = 0;
    virtual void UnInit() = 0;

    _DECODER_TYPE_ type() const { return m_type; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int channel() const { return m_channel; }

protected:
    _DECODER_TYPE_ m_type;
    bool m_hardwareRequested = false;
    bool m_initialised = false;
    bool m_hardwareActive = false;
    // While false, CFFmpegDecoder::Init returns -1 before it looks for a codec.
    bool m_softwareAllowed = true;
    bool m_firstPictureLogged = false;
    int m_width = 0;
    int m_height = 0;
    int m_frameRate = 0;
    // Stays -1 until an Init reads the channel from a frame.
    int m_channel = -1;
};
