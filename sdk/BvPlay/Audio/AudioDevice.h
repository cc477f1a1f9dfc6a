#pragma once
// Choosing the sound device and its format for the Qt Multimedia stand-in of the audio queues.
#include <QAudio>
#include <QAudioDeviceInfo>
#include <QAudioFormat>

namespace bvplay {

// Linear 16-bit (or 8-bit) signed little-endian PCM with the object's channels and rate.
QAudioFormat pcmFormat(int channels, int bits, int rate);
// The device named by BV_AUDIO_DEVICE when set (null when no such device exists), else Qt's
// default device of that direction. Null: there is no device.
QAudioDeviceInfo chooseDevice(QAudio::Mode mode);

}  // namespace bvplay
