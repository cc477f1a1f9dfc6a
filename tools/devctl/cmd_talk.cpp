// bv-devctl talk: two-way talk with the device (--device) or a channel through the device
// object for --seconds. The microphone is captured, or with --tone a 1 kHz tone is supplied in
// its place. Prints
//   talking                          (the talk started)
//   level record <r> play <p>        (--levels: the levels as they come)
//   status <text>                    (any other text, such as "talk close")
//   stopped                          (the talk was stopped after --seconds)
// and exits 0 when the talk ran its time, 1 when the device closed it.
#include "DevCtl.h"

#include "base/DeviceJson.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_transfer.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <vector>

namespace devctl {
namespace {

// One talk block of the tone: 960 samples of 16-bit PCM at 8000 Hz, continuing at `phase`.
QByteArray TalkToneBlock(int& phase)
{
    QByteArray pcm(1920, '\0');
    auto* s = reinterpret_cast<int16_t*>(pcm.data());
    for (int i = 0; i < 960; ++i, ++phase)
        s[i] = int16_t(8000 * std::sin(2 * M_PI * 1000 * (phase % 8000) / 8000.0));
    return pcm;
}

int runTalk(QCommandLineParser& args)
{
    const QString mode = args.value("mode");
    const QStringList modes{"half duplex", "full duplex", "old mode", "analogue audio"};
    if (!modes.contains(mode))
        return fail("--mode takes \"half duplex\", \"full duplex\", \"old mode\" or \"analogue audio\"");
    bool ok = false;
    const int channel = args.value("channel").toInt(&ok);
    if (!ok || channel < 0)
        return fail("--channel takes a number");
    const int seconds = args.value("seconds").toInt(&ok);
    if (!ok || seconds <= 0)
        return fail("--seconds takes a positive number");
    const bool tone = args.isSet("tone");
    const bool toDevice = args.isSet("device");

    Session s(args);
    if (!s.login())
        return fail("no login");
    bool closed = false;
    s.watcher().onEvent = [&closed](QEvent* e) {
        const int type = int(e->type());
        auto* d = dynamic_cast<QDevDataEvent*>(e);
        if (!d || (type != DevEvent::TalkToDevice && type != DevEvent::TalkToChannel))
            return false;
        const QJsonObject o = DeviceJson::parse(QByteArray(d->m_data ? d->m_data : "")).object();
        if (o.contains("record db")) {
            printLine("level record " + QByteArray::number(o.value("record db").toInt()) + " play " +
                      QByteArray::number(o.value("play db").toInt()) + '\n');
        } else {
            printLine("status " + o.value("status").toString().toUtf8() + '\n');
            closed = closed || o.value("status").toString() == "talk close";
        }
        return true;
    };
    QJsonObject req{{"talk mode", mode},
                    {"audio format", args.value("format")},
                    {"disable record", tone},
                    {"enable db", args.isSet("levels")}};
    if (!toDevice)
        req["channel"] = channel;
    const QByteArray json = QJsonDocument(req).toJson(QJsonDocument::Compact);
    _Stream_Params_ sp;
    sp.owner = &s.watcher();
    sp.json = json.constData();
    void* session = toDevice ? s.dev()->startTalkToDev(sp) : s.dev()->startTalkToCh(sp);
    if (!session)
        return fail("the talk did not start (no talk channel, or no microphone)");
    printLine("talking\n");
    QElapsedTimer clock;
    clock.start();
    int phase = 0;
    qint64 supplied = 0;
    // The tone is supplied at the pace a microphone would deliver it: one block every 120 ms.
    waitFor([&] {
        while (tone && supplied * 120 <= clock.elapsed()) {
            const QByteArray block = TalkToneBlock(phase);
            const talk_send_record_data_param p{session, block.constData(), int32_t(block.size())};
            bv_talk_send_record_data(&p);
            ++supplied;
        }
        return closed || clock.elapsed() >= qint64(seconds) * 1000;
    }, -1);
    s.dev()->stopTalk(session);
    if (closed)
        return fail("the device closed the talk");
    printLine("stopped\n");
    return 0;
}

const Command talkCommand("talk", "two-way talk with a device or one of its channels through the device object",
                          [](QCommandLineParser& p) {
                              p.addOption({"channel", "the channel", "n", "0"});
                              p.addOption({"device", "talk with the device rather than a channel"});
                              p.addOption({"mode", "\"half duplex\", \"full duplex\", \"old mode\" or \"analogue audio\"",
                                           "mode", "full duplex"});
                              p.addOption({"format", "audio format: g711a, \"g726 asf\"", "format", "g711a"});
                              p.addOption({"seconds", "how long to talk", "s", "10"});
                              p.addOption({"tone", "send a 1 kHz tone instead of the microphone"});
                              p.addOption({"levels", "print the microphone and speaker levels"});
                          },
                          runTalk);

}  // namespace
}  // namespace devctl
