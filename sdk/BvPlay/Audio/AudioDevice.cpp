#include "AudioDevice.h"

#include <QByteArray>
#include <QtGlobal>

namespace bvplay {

QAudioFormat pcmFormat(int channels, int bits, int rate)
{
    QAudioFormat f;
    f.setSampleRate(rate);
    f.setChannelCount(channels);
    f.setSampleSize(bits);
    f.setCodec(QStringLiteral("audio/pcm"));
    f.setSampleType(QAudioFormat::SignedInt);
    f.setByteOrder(QAudioFormat::LittleEndian);
    return f;
}

QAudioDeviceInfo chooseDevice(QAudio::Mode mode)
{
    const QByteArray wanted = qgetenv("BV_AUDIO_DEVICE");
    if (!wanted.isEmpty()) {
        const QString name = QString::fromLocal8Bit(wanted);
        for (const QAudioDeviceInfo& d : QAudioDeviceInfo::availableDevices(mode)) {
            if (d.deviceName() == name)
                return d;
        }
        return QAudioDeviceInfo();
    }
    return mode == QAudio::AudioOutput ? QAudioDeviceInfo::defaultOutputDevice()
                                       : QAudioDeviceInfo::defaultInputDevice();
}

}  // namespace bvplay
