// playclip: plays a clip file through the play library into a window, at the
// clip's frame rate, the way a camera's live stream arrives; its sound (turned into G.711
// A-law by the ffmpeg command line) plays on the sound device. --talk captures the microphone
// through a talk instance and prints its level and the frames it sent.
//   playclip <clip> [--seconds N] [--screenshot out.png] [--size WxH] [--volume V] [--mute]
//            [--no-sound] [--talk [--talk-codec N]]
#include "BvPlay/BvPlay.h"
#include "BvRenderWidget.h"
#include "ClipReader.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

// The main thread runs the window, the statistics and the optional screenshot, while a feeder
// thread pushes pictures and sound into the play instance. Locals of this function are shared with
// that thread and with the talk callbacks, so both must have ended before it returns.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument("clip", "H.264, H.265 or MJPEG clip (raw stream or container)");
    parser.addOption({"seconds", "Stop after this many seconds (0: run until closed)", "N", "0"});
    parser.addOption({"screenshot", "Save a grab of the window before stopping", "file"});
    parser.addOption({"size", "Window size", "WxH", "640x360"});
    parser.addOption({"volume", "Sound volume 0..100", "V", "50"});
    parser.addOption({"mute", "Sound muted"});
    parser.addOption({"no-sound", "Play the pictures only"});
    parser.addOption({"talk", "Capture the microphone as a talk would; print its level and the frames sent"});
    parser.addOption({"talk-codec", "Talk codec: 1 G.711 A-law, 36..39 G.726 16..40 kbit/s", "N", "1"});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);

    std::string error;
    const auto frames = bvclip::readClip(parser.positionalArguments().first().toStdString(), &error);
    if (frames.empty()) {
        std::fprintf(stderr, "playclip: %s\n", error.c_str());
        return 1;
    }
    // The rate comes from the first frame's head. The fallback of 25 also keeps the divisions by
    // fps in the feeder from dividing by zero.
    const int fps = frames.front().head()->frameRate > 0 ? frames.front().head()->frameRate : 25;
    // Width and height fall back separately: "800" gives 800x360, and "x480" gives 640x480.
    const QStringList size = parser.value("size").split('x');
    const int w = size.value(0).toInt() > 0 ? size.value(0).toInt() : 640;
    const int h = size.value(1).toInt() > 0 ? size.value(1).toInt() : 360;

    BvPlayInitPlayLib(4, 0, nullptr);
    BvRenderWidget window;
    window.setWindowTitle(QStringLiteral("playclip"));
    window.resize(w, h);
    window.show();

    BVPLAY_HANDLE play = BvPlayCreatePlayInstance(2);
    BvPlaySetPlayWnd(play, window.playWindow());
    BvPlaySetCushionRange(play, 1, 200);
    BvPlayStartPlay(play);

    // The clip's sound, if it has any, as A-law frames of two 60 ms blocks (120 ms each).
    QByteArray alaw;
    if (!parser.isSet("no-sound")) {
        QProcess ff;
        // Decodes to mono A-law at 8000 Hz, one byte per sample, so a second of sound is 8000
        // bytes on standard output.
        ff.start(QStringLiteral("ffmpeg"), {"-hide_banner", "-loglevel", "error", "-i", parser.positionalArguments().first(),
                                            "-vn", "-ac", "1", "-ar", "8000", "-f", "alaw", "-"});
        // Blocks for up to 60 seconds before any picture is fed. If ffmpeg fails or the clip has
        // no sound, alaw stays empty and the feeder sends pictures alone.
        if (ff.waitForFinished(60000) && ff.exitCode() == 0)
            alaw = ff.readAllStandardOutput();
        BvPlayOpenSound(play);
        BvPlaySetPlayVolume_s(play, parser.value("volume").toInt());
        BvPlaySetMute_s(play, parser.isSet("mute") ? 1 : 0);
        std::printf("playclip: sound %s\n", alaw.isEmpty() ? "none in the clip" : "on");
    }

    // The feeder sends one frame per frame interval, looping the clip with
    // consecutive numbers and stamps, as a camera would.
    std::atomic<bool> running {true};
    // Captures by reference, so alaw, frames and play must stay alive and unchanged until the join
    // below.
    std::thread feeder([&] {
        const auto interval = std::chrono::microseconds(1000000 / fps);
        // Deadlines are added up from this start instead of sleeping a fixed time after each
        // frame, so the time spent feeding does not slow the rate. At 25 fps they lie 40000
        // microseconds apart.
        auto next = std::chrono::steady_clock::now();
        uint32_t number = 1;
        uint64_t stamp = 1;
        const uint64_t step = 1000000 / fps;
        std::vector<uint8_t> record;
        std::vector<uint8_t> audio;
        size_t audioPos = 0;
        uint32_t audioNumber = 1;
        auto audioDue = std::chrono::steady_clock::now();
        // Sound frames are sent when their time comes, between the pictures.
        auto feedAudio = [&] {
            constexpr size_t kFrameBytes = 960;  // two blocks of 480 A-law bytes
            // With less than one full frame of sound nothing is sent. The same test makes sure
            // that a jump back to position 0 finds a whole frame there.
            while (alaw.size() >= int(kFrameBytes) && std::chrono::steady_clock::now() >= audioDue) {
                // A tail shorter than a frame is dropped when the sound loops: with 2000 bytes,
                // frames start at 0 and 960, then at 0 again, and the last 80 bytes are not
                // played.
                if (audioPos + kFrameBytes > size_t(alaw.size()))
                    audioPos = 0;
                audio.assign(BV_FRAME_HEAD_SIZE + kFrameBytes, 0);
                __BV_FRAME_S__ head {};
                head.magic = BV_FRAME_MAGIC;
                head.type = BV_FRAME_TYPE_A;
                head.codec = BV_ACODEC_G711A;
                head.frameNo = audioNumber++;
                head.length = kFrameBytes;
                head.sampleRate = 8000;
                head.frameRate = 1;
                head.reserved = 16;
                head.extra = 480;
                std::memcpy(audio.data(), &head, sizeof head);
                std::memcpy(audio.data() + BV_FRAME_HEAD_SIZE, alaw.constData() + audioPos, kFrameBytes);
                audioPos += kFrameBytes;
                BvPlayInputNetFrame(play, reinterpret_cast<__BV_FRAME_S__*>(audio.data()), int(audio.size()));
                // 960 bytes at 8000 per second last 120 ms. The step is added to the due time and
                // not to the current time, so after a delay the loop sends the missed frames at
                // once. At 25 fps a sound frame goes out with about every third picture.
                audioDue += std::chrono::milliseconds(120);
            }
        };
        while (running) {
            for (const auto& f : frames) {
                // Checked before each frame as well, so that stopping does not wait for the end of
                // the clip.
                if (!running)
                    break;
                // The clip's frames are const and used again on the next round, so the new number
                // and stamps go into a copy.
                record.assign(f.record.begin(), f.record.end());
                auto* head = reinterpret_cast<__BV_FRAME_S__*>(record.data());
                // Replaces the numbers from readClip(), which would start again at 1 on each loop.
                // Stamps run on in the same way: 1, 40001, 80001 at 25 fps.
                head->frameNo = number++;
                head->timestamp = stamp;
                head->time = 1700000000ull * 1000000ull + stamp;
                stamp += step;
                BvPlayInputNetFrame(play, head, static_cast<int>(record.size()));
                feedAudio();
                next += interval;
                std::this_thread::sleep_until(next);
            }
        }
    });

    // Talk: the microphone through a talk instance; frames are counted, not sent anywhere.
    BVPLAY_HANDLE talk = nullptr;
    // The callbacks write these values and the statistics timer reads them, hence the atomics. A
    // level of -1 means that none has been reported yet.
    struct TalkCounts
    {
        std::atomic<int> frames {0};
        std::atomic<int> level {-1};
    } talkCounts;
    if (parser.isSet("talk")) {
        talk = BvPlayCreatePlayInstance(3);
        // Both callbacks are set before the talk starts, so that its first frames are counted. The
        // lambdas capture nothing, as they are passed as plain function pointers, and reach the
        // counters through the user pointer.
        BvPlayRegisterSetDualCallback(
            talk, [](int, const char*, void* u) { ++static_cast<TalkCounts*>(u)->frames; return 0; }, &talkCounts);
        BvPlayRegisterSetAudioDbCallback(
            talk, [](int level, int, void* u) { static_cast<TalkCounts*>(u)->level = level; }, &talkCounts);
        AudioTalkConfig_Ex cfg {};
        cfg.sampleRate = 8000;
        cfg.bitsPerSample = 16;
        cfg.codec = parser.value("talk-codec").toInt();
        const int rc = BvPlayStartDualTalk_V1(talk, &cfg);
        std::printf("playclip: talk started (%d)\n", rc);
    }

    QTimer stats;
    // Runs in the event loop of the main thread, so the first line appears about a second after
    // app.exec() starts.
    QObject::connect(&stats, &QTimer::timeout, [&] {
        // Zeroed first, so that fields the call does not fill print as 0.
        BvPlayFrameInfo info {};
        BvPlayGetFrameInfo(play, &info);
        std::printf("playclip: %d fps, %d kbit/s, %dx%d, codec %d\n", info.frameRate, info.bitRate / 1000, info.width,
                    info.height, info.codec);
        if (talk)
            std::printf("playclip: talk level %d, %d frames sent\n", talkCounts.level.load(), talkCounts.frames.load());
        std::fflush(stdout);
    });
    stats.start(1000);

    // Text that is not a number gives 0 and so means running until the window is closed.
    const int seconds = parser.value("seconds").toInt();
    if (seconds > 0) {
        QTimer::singleShot(seconds * 1000, [&] {
            const QString shot = parser.value("screenshot");
            if (!shot.isEmpty()) {
                QPixmap pix;
                // Grabs from the screen first, to get what is really shown there. Where the
                // platform gives no such picture, the widget draws itself into the pixmap.
                if (QScreen* screen = QGuiApplication::primaryScreen())
                    pix = screen->grabWindow(window.winId());
                if (pix.isNull())
                    pix = window.grab();
                std::printf("playclip: screenshot %s %s\n", qPrintable(shot), pix.save(shot) ? "saved" : "failed");
            }
            app.quit();
        });
    }
    // Returns when the timer above quits the application or the last window is closed.
    const int rc = app.exec();
    // The feeder must be finished before the play instance is stopped and destroyed, because it
    // uses that handle for each frame. The join waits for about one frame interval at most if the
    // feeder is asleep.
    running = false;
    feeder.join();
    // The talk is stopped while talkCounts still exists, since its callbacks hold a pointer to it.
    // The library is shut down last, after both instances are destroyed.
    if (talk) {
        BvPlayStopDualTalk(talk);
        BvPlayDestroyPlayInstance(talk);
    }
    BvPlayStopPlay(play);
    BvPlayDestroyPlayInstance(play);
    BvPlayDeinitPlayLib();
    return rc;
}
