// bv-devctl face-param TEXT: logs in, opens the device's face-parameter channel, sends TEXT
// once the channel is up and prints what the channel gives:
//   status: success|fail                  (the channel came up or went down)
//   answer: <device text>                 (each text of the device, unchanged)
// It runs until --duration ms have passed (0: until SIGINT or SIGTERM), then closes the
// channel and logs out.
#include "DevCtl.h"

#include "base/DeviceJson.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace devctl {
namespace {

int run(QCommandLineParser& args)
{
    const QByteArray text = args.positionalArguments().value(1).toUtf8();
    if (text.isEmpty())
        return fail("no text to send");
    Session s(args);
    if (!s.login())
        return fail("no login");
    bool up = false;
    s.watcher().onEvent = [&](QEvent* e) {
        auto* d = dynamic_cast<QDevDataEvent*>(e);
        if (int(e->type()) != DevEvent::FaceParam || !d)
            return false;
        const QByteArray data = d->m_data ? QByteArray(d->m_data, d->m_len > 0 ? d->m_len : int(qstrlen(d->m_data)))
                                          : QByteArray();
        const QJsonObject o = DeviceJson::parse(data).object();
        const QString status = o.value("status").toString();
        if (o.size() == 1 && (status == "success" || status == "fail")) {
            up = status == "success";
            printLine("status: " + status.toUtf8() + '\n');
        } else {
            printLine("answer: " + data + '\n');
        }
        return true;
    };
    void* channel = s.dev()->startHumanFaceParam(&s.watcher());
    if (!channel)
        return fail("no face-parameter channel");
    const int timeout = args.value("timeout").toInt();
    if (!waitFor([&] { return up; }, timeout > 0 ? timeout : 15000)) {
        s.dev()->stopHumanFaceParam(channel);
        return fail("the channel did not open");
    }
    s.dev()->sendHumanFaceParam(channel, text.constData(), text.size());
    const int duration = args.value("duration").toInt();
    waitFor([] { return false; }, duration > 0 ? duration : -1);
    s.dev()->stopHumanFaceParam(channel);
    return 0;
}

const Command faceParam("face-param", "open the face-parameter channel, send TEXT, print statuses and answers",
                        [](QCommandLineParser& p) {
                            p.addPositionalArgument("text", "JSON text to send");
                            p.addOption({"duration", "run this long in ms (0: until interrupted)", "ms", "0"});
                        },
                        run);

}  // namespace
}  // namespace devctl
