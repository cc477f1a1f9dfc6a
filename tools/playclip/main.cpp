// playclip: plays a clip file through the play library into a window, at the
// clip's frame rate, the way a camera's live stream arrives.
//   playclip <clip> [--seconds N] [--screenshot out.png] [--size WxH]
#include "BvPlay/BvPlay.h"
#include "BvRenderWidget.h"
#include "ClipReader.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument("clip", "H.264, H.265 or MJPEG clip (raw stream or container)");
    parser.addOption({"seconds", "Stop after this many seconds (0: run until closed)", "N", "0"});
    parser.addOption({"screenshot", "Save a grab of the window before stopping", "file"});
    parser.addOption({"size", "Window size", "WxH", "640x360"});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);

    std::string error;
    const auto frames = bvclip::readClip(parser.positionalArguments().first().toStdString(), &error);
    if (frames.empty()) {
        std::fprintf(stderr, "playclip: %s\n", error.c_str());
        return 1;
    }
    const int fps = frames.front().head()->frameRate > 0 ? frames.front().head()->frameRate : 25;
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

    // The feeder sends one frame per frame interval, looping the clip with
    // consecutive numbers and stamps, as a camera would.
    std::atomic<bool> running {true};
    std::thread feeder([&] {
        const auto interval = std::chrono::microseconds(1000000 / fps);
        auto next = std::chrono::steady_clock::now();
        uint32_t number = 1;
        uint64_t stamp = 1;
        const uint64_t step = 1000000 / fps;
        std::vector<uint8_t> record;
        while (running) {
            for (const auto& f : frames) {
                if (!running)
                    break;
                record.assign(f.record.begin(), f.record.end());
                auto* head = reinterpret_cast<__BV_FRAME_S__*>(record.data());
                head->frameNo = number++;
                head->timestamp = stamp;
                head->time = 1700000000ull * 1000000ull + stamp;
                stamp += step;
                BvPlayInputNetFrame(play, head, static_cast<int>(record.size()));
                next += interval;
                std::this_thread::sleep_until(next);
            }
        }
    });

    QTimer stats;
    QObject::connect(&stats, &QTimer::timeout, [&] {
        BvPlayFrameInfo info {};
        BvPlayGetFrameInfo(play, &info);
        std::printf("playclip: %d fps, %d kbit/s, %dx%d, codec %d\n", info.frameRate, info.bitRate / 1000, info.width,
                    info.height, info.codec);
        std::fflush(stdout);
    });
    stats.start(1000);

    const int seconds = parser.value("seconds").toInt();
    if (seconds > 0) {
        QTimer::singleShot(seconds * 1000, [&] {
            const QString shot = parser.value("screenshot");
            if (!shot.isEmpty()) {
                QPixmap pix;
                if (QScreen* screen = QGuiApplication::primaryScreen())
                    pix = screen->grabWindow(window.winId());
                if (pix.isNull())
                    pix = window.grab();
                std::printf("playclip: screenshot %s %s\n", qPrintable(shot), pix.save(shot) ? "saved" : "failed");
            }
            app.quit();
        });
    }
    const int rc = app.exec();
    running = false;
    feeder.join();
    BvPlayStopPlay(play);
    BvPlayDestroyPlayInstance(play);
    BvPlayDeinitPlayLib();
    return rc;
}
