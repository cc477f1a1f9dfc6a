// bv-devlive --port N [--host 127.0.0.1] [--user admin] [--password 123456] [--timeout ms]
//            [--protocol http|https]   (a device of the HTTP API on its HTTP or HTTPS port)
//            [--p2p-id ID [--p2p-type bv]]  (through the local P2P agent RaZ2ARarive; --port is
//            the device's web port given to the agent)
//            [--data-folder DIR]  (whose SRP memory file is used; the client's by default)
// Exit 0 when both channels showed pictures and nothing arrived after stop and logout.
#include "base/DeviceJson.h"
#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/SrpMemoryFile.h"
#include "sdkwrapper/devBase.h"

#include "BvNet/BvNet.h"
#include "BvPlay/BvPlay.h"
#include "BvRenderView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cstdio>
#include <functional>

namespace {

// Receives the device's events as a window of the UI would.
class Receiver : public QObject
{
public:
    // Grows by one entry for each Connect event, whatever its status. main looks for a success in
    // it while logging in and later compares its size to notice a login event that comes after the
    // stop.
    QStringList loginStatuses;
    // Counted apart from the texts so that a repeated, identical status after the stop still shows
    // as a new event.
    int previewEvents = 0;
    QStringList previewStatuses;

protected:
    // The login's "info" keys; secrets and the device's long texts only as their lengths.
    static void printInfo(const QJsonObject& info)
    {
        // One line holds the whole object. QJsonObject iterates in key order, so the output of two
        // runs can be compared.
        std::printf("info:");
        for (auto it = info.begin(); it != info.end(); ++it) {
            const QString key = it.key();
            if (key == "token" || key == "cookie" || key == "device_info" || key == "channel_info")
                std::printf(" %s=(%d characters)", qPrintable(key), int(it.value().toString().size()));
            else
                std::printf(" %s=%s", qPrintable(key), qPrintable(it.value().toVariant().toString()));
        }
        std::printf("\n");
    }

    // Events posted to this object arrive while main pumps the event loop, in waitFor() or
    // sendPostedEvents(). The fields therefore change only during those calls and hold still
    // between them.
    void customEvent(QEvent* e) override
    {
        auto* d = dynamic_cast<QDevDataEvent*>(e);
        if (!d)
            return;
        // A null m_data is read as empty text. An object without "status" gives an empty string,
        // which is still recorded and counted as an event.
        const QJsonObject object = DeviceJson::parse(QByteArray(d->m_data ? d->m_data : "")).object();
        const QString status = object.value("status").toString();
        if (int(e->type()) == DevEvent::Connect) {
            loginStatuses << status;
            std::printf("login: %s\n", qPrintable(status));
            if (object.contains("info"))
                printInfo(object.value("info").toObject());
        } else if (int(e->type()) == DevEvent::Preview) {
            ++previewEvents;
            previewStatuses << status;
            // m_user is the channel number itself, put into the pointer by main when it started
            // the view, and not an address to follow.
            std::printf("live view %d: %s\n", int(reinterpret_cast<quintptr>(d->m_user)), qPrintable(status));
        }
    }
};

// Pumps the event loop until cond holds or more than ms milliseconds have passed. The condition is
// tested before the clock, so one that already holds succeeds without pumping, and one met in the
// last round still counts.
bool waitFor(const std::function<bool()>& cond, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        // processEvents returns at once when nothing is pending; the short sleep after it keeps
        // the loop from using a whole core.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Gives back the exit code, so that main can report and leave in one statement.
int fail(const char* what)
{
    std::fprintf(stderr, "devlive: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when QApplication is constructed, so the variable has to be
    // set before that. A value from the environment is kept; otherwise no display is needed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCommandLineParser args;
    args.addOptions({{"host", "device address", "host", "127.0.0.1"},
                     {"port", "device port", "port"},
                     {"user", "user name", "user", "admin"},
                     {"password", "password", "password", "123456"},
                     {"timeout", "wait per step in ms", "ms", "15000"},
                     {"protocol", "http or https: log in through the device's HTTP API", "protocol"},
                     {"p2p-id", "reach the device by this P2P ID through the local agent", "id"},
                     {"p2p-type", "P2P service of --p2p-id (bv, tutk, qj, bvqj ...)", "type", "bv"},
                     {"data-folder", "data folder whose SRP memory file is used (the client's by default)", "dir",
                      SrpMemoryFile::clientDataFolder()}});
    args.addHelpOption();
    args.process(app);
    if (!args.isSet("port"))
        return fail("--port is required");
    const int timeout = args.value("timeout").toInt();

    // The network library comes up first and the play library second; the end of main releases
    // them in the opposite order, after the device is destroyed.
    BvNetInit();
    BvPlayInitPlayLib(4, 0, nullptr);
    // The client's memory of devices that used SRP: an impostor answering without it is refused.
    SrpMemoryFile::useIn(args.value("data-folder"));

    Receiver receiver;
    devBase* dev = devBase::createDev(VendorBrevanto);
    // The same key carries either the address or the P2P ID.
    QJsonObject loginObject{{"ip or id", args.isSet("p2p-id") ? args.value("p2p-id") : args.value("host")},
                            {"media port", args.value("port").toInt()},
                            {"user", args.value("user")},
                            {"password", args.value("password")},
                            {"remote_terminal_info", "VMS"},
                            {"oem type", "default"}};
    // --p2p-type has a default value, so only --p2p-id decides whether the key is sent; --p2p-type
    // alone changes nothing.
    if (args.isSet("p2p-id"))
        loginObject.insert("p2p type", args.value("p2p-type"));
    if (args.isSet("protocol")) {
        const QString protocol = args.value("protocol");
        if (protocol != "http" && protocol != "https")
            return fail("--protocol is http or https");
        loginObject.insert("protocol", protocol);
    }
    // Kept in a named variable because cp.json points into its buffer; the bytes of a temporary
    // would be gone before startConnect reads them.
    const QByteArray login = QJsonDocument(loginObject).toJson(QJsonDocument::Compact);
    _Connect_Params_ cp;
    cp.owner = &receiver;
    cp.json = login.constData();
    dev->startConnect(cp);
    // Only a success ends this wait early. A refused login is printed by the receiver as it
    // arrives, but the tool leaves with "no login" only when the timeout has run out.
    if (!waitFor([&] { return receiver.loginStatuses.contains(BvLoginStatus::Success); }, timeout)) {
        devBase::destroyDev(&dev);
        return fail("no login");
    }
    int channels = 0, analog = 0;
    if (!dev->getchNums(channels, analog) || channels < 2) {
        devBase::destroyDev(&dev);
        return fail("fewer than two channels");
    }
    std::printf("channels: %d (analog %d)\n", channels, analog);

    BvRenderView views[2];
    void* sessions[2] = {nullptr, nullptr};
    for (int ch = 0; ch < 2; ++ch) {
        views[ch].setViewSize(320, 240);
        const QByteArray json =
            QJsonDocument(QJsonObject{{"channel", ch}, {"stream type", "main stream"}, {"auto connect", true}})
                .toJson(QJsonDocument::Compact);
        _Stream_Params_ sp;
        sp.owner = &receiver;
        // The channel number travels in the pointer value, so nothing is allocated or freed.
        // Channel 0 is a null pointer, and customEvent prints it as 0.
        sp.user = reinterpret_cast<void*>(quintptr(ch));
        sp.json = json.constData();
        sp.window = views[ch].playWindow();
        sessions[ch] = dev->startPreview(sp);
        if (!sessions[ch])
            return fail("live view did not start");
    }
    // Both views share one timeout and each needs ten frames. The result is kept instead of
    // returned, so that the stop sequence below is exercised even when no picture came.
    const bool pictures = waitFor([&] { return views[0].framesDrawn() >= 10 && views[1].framesDrawn() >= 10; }, timeout);
    std::printf("pictures: %llu and %llu\n", views[0].framesDrawn(), views[1].framesDrawn());

    for (void* s : sessions)
        dev->stopPreview(s);
    dev->stopConnect();
    // Delivers what was posted before the stops returned, so that those events belong to the
    // counts taken next and are not mistaken for late ones.
    QCoreApplication::sendPostedEvents();
    const int eventsAtStop = receiver.previewEvents;
    const int loginAtStop = receiver.loginStatuses.size();
    const quint64 drawn0 = views[0].framesDrawn(), drawn1 = views[1].framesDrawn();
    // The condition never holds, so this simply pumps events for about half a second and gives
    // late events and frames the time to show up.
    waitFor([] { return false; }, 500);
    // Any growth breaks the silence: 3 live-view events at the stop and 4 now make this false, as
    // does one more drawn frame in either view.
    const bool quiet = receiver.previewEvents == eventsAtStop && receiver.loginStatuses.size() == loginAtStop &&
                       views[0].framesDrawn() == drawn0 && views[1].framesDrawn() == drawn1;
    devBase::destroyDev(&dev);
    BvPlayDeinitPlayLib();
    BvNetRelease();
    // Missing pictures are reported before late events, so a run with both faults names only the
    // first.
    if (!pictures)
        return fail("no pictures");
    if (!quiet)
        return fail("something arrived after stop");
    std::printf("devlive: ok\n");
    return 0;
}
