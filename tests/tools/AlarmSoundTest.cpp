// Alarm.WAV in the run folder: a RIFF/WAVE PCM file the sound output can play as it is.
#include "WavWriter.h"
#include "common/TestSupport.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

quint32 le32(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(b.constData() + at)); }
quint16 le16(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(b.constData() + at)); }

struct Wav
{
    quint16 format = 0, channels = 0, bits = 0, blockAlign = 0;
    quint32 rate = 0, byteRate = 0;
    QByteArray data;
    QString error;
};

// Walks the chunks with every length checked against the file.
Wav parseWav(const QByteArray &b)
{
    Wav w;
    if (b.size() < 12 || b.left(4) != "RIFF" || b.mid(8, 4) != "WAVE") {
        w.error = "no RIFF/WAVE head";
        return w;
    }
    if (le32(b, 4) != quint32(b.size() - 8)) {
        w.error = "RIFF size does not match the file";
        return w;
    }
    int pos = 12;
    bool haveFmt = false;
    while (pos + 8 <= b.size()) {
        const QByteArray id = b.mid(pos, 4);
        const quint32 len = le32(b, pos + 4);
        if (len > quint32(b.size() - pos - 8)) {
            w.error = "chunk runs past the end";
            return w;
        }
        if (id == "fmt ") {
            if (len < 16) {
                w.error = "short fmt chunk";
                return w;
            }
            w.format = le16(b, pos + 8);
            w.channels = le16(b, pos + 10);
            w.rate = le32(b, pos + 12);
            w.byteRate = le32(b, pos + 16);
            w.blockAlign = le16(b, pos + 20);
            w.bits = le16(b, pos + 22);
            haveFmt = true;
        } else if (id == "data") {
            w.data = b.mid(pos + 8, int(len));
        }
        pos += 8 + int(len) + int(len & 1);
    }
    if (!haveFmt || w.data.isEmpty())
        w.error = "fmt or data chunk missing";
    return w;
}

// Zero crossings per second of a stretch of samples: tells the two tones apart.
double crossingsPerSecond(const QByteArray &data, quint32 rate, int fromSample, int count)
{
    int crossings = 0;
    qint16 prev = qint16(le16(data, fromSample * 2));
    for (int i = fromSample + 1; i < fromSample + count; ++i) {
        const qint16 s = qint16(le16(data, i * 2));
        if ((prev < 0) != (s < 0))
            ++crossings;
        prev = s;
    }
    return crossings / 2.0 * rate / count;
}

TEST(AlarmSound, RunFolderHoldsAPlayablePcmFile)
{
    QFile f(bvtest::runDir() + QStringLiteral("/Alarm.WAV"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const Wav w = parseWav(f.readAll());
    ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.bits, 16);
    EXPECT_TRUE(w.rate == 8000 || w.rate == 16000) << w.rate;
    EXPECT_EQ(w.blockAlign, 2);
    EXPECT_EQ(w.byteRate, w.rate * 2);
    ASSERT_EQ(w.data.size() % 2, 0);
    const double seconds = double(w.data.size()) / w.byteRate;
    EXPECT_GE(seconds, 0.5);
    EXPECT_LE(seconds, 3.0);

    int peak = 0;
    for (int i = 0; i < w.data.size() / 2; ++i)
        peak = std::max(peak, std::abs(int(qint16(le16(w.data, i * 2)))));
    EXPECT_GT(peak, 8000) << "audible";
    EXPECT_LT(peak, 32767) << "not clipped";

    // Two alternating tones: the first two 125 ms segments differ clearly in pitch.
    const int seg = int(w.rate / 8);
    const double a = crossingsPerSecond(w.data, w.rate, 0, seg);
    const double b = crossingsPerSecond(w.data, w.rate, seg, seg);
    EXPECT_GT(std::abs(a - b), 100.0) << a << " vs " << b;
}

TEST(AlarmSound, EncoderWritesConsistentHeads)
{
    for (size_t n : {size_t(0), size_t(1), size_t(1000)}) {
        const std::vector<int16_t> samples(n, 1234);
        const std::vector<uint8_t> bytes = wavgen::encodePcm16Mono(8000, samples);
        const Wav w = parseWav(QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size())));
        if (n == 0) {
            EXPECT_EQ(bytes.size(), 44u);
            continue;
        }
        ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();
        EXPECT_EQ(w.rate, 8000u);
        EXPECT_EQ(w.data.size(), int(n * 2));
        EXPECT_EQ(qint16(le16(w.data, 0)), 1234);
    }
}

}  // namespace
