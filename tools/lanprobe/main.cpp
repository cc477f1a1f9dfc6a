// bv-lanprobe: the LAN discovery protocol from the command line.
//
//   bv-lanprobe [--window-ms N] [--answer-ms N]                 list the devices found
//   bv-lanprobe --activate ID --password P [--confirm C] [--ip A --mask M --gateway G]
//   bv-lanprobe --change ID --password P --ip A --mask M --gateway G
//   ... [--interactive]   show the form instead of filling it
//   ... [--search-again]  list the devices once more after the change
//
// ID is a device's dev_id or MAC text. The form is the client's activation form: a password
// against the device's rules is refused there, and nothing is sent. Exit status: 0 done,
// 1 usage, 2 device not found, 3 refused by the form, 4 error code from the device, 5 no answer.
#include "BuildPaths.h"
#include "base/XmlLanguage.h"
#include "bvAdapter/PSW_Vertify_info.h"
#include "bvAdapter/bvMulticastDriver.h"
#include "bvAdapter/bvMulticastSearch.h"
#include "devicemanage/DeviceInitializeRun.h"
#include "devicemanage/widget_Device_Initialize.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

// The short type name for the list; a kind without a case of its own prints as "unknown".
const char *kindText(DevinceInfo::Kind k)
{
    switch (k) {
    case DevinceInfo::KindCamera: return "IPC";
    case DevinceInfo::KindSwitch: return "SWITCH";
    case DevinceInfo::KindNvr: return "NVR";
    case DevinceInfo::KindDvr: return "DVR";
    case DevinceInfo::KindMixedDvr: return "HDVR";
    default: return "unknown";
    }
}

// Flushes after each line, so that a script reading through a pipe sees progress while the tool is
// still waiting for the network.
void out(const QString &line)
{
    std::fputs(qPrintable(line + '\n'), stdout);
    std::fflush(stdout);
}

// Runs the event loop until done() holds or ms pass.
bool waitFor(const std::function<bool()> &done, int ms)
{
    // The loop and both timers are local, so their connections end with this call and nothing can
    // invoke done() afterwards.
    QEventLoop loop;
    QTimer tick, limit;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start(20);
    limit.start(ms);
    // A condition that already holds skips the loop. Otherwise it is polled every 20 ms, and the
    // limit timer ends the loop if it never holds.
    if (!done())
        loop.exec();
    // Asked once more, so that a condition met just as the limit ran out still counts as met.
    return done();
}

void list(bvMulticastDriver &driver, int windowMs)
{
    bool finished = false;
    // Connected before the search starts, so that a finish reported at once is not missed.
    QMetaObject::Connection c =
        QObject::connect(&driver, &bvMulticastDriver::searchFinished, [&] { finished = true; });
    if (!driver.startSearch()) {
        out("search not sent");
        return;
    }
    // Allows two seconds beyond the search window, so the default window of 5000 ms waits at most
    // 7000 ms. The result is not checked: whatever devices were found by then are listed.
    waitFor([&] { return finished; }, windowMs + 2000);
    QObject::disconnect(c);
    for (const DevinceInfo &d : driver.devices()) {
        PSW_Vertify_info rules;
        rules.initData(d);
        // The first arg() call fills nine places in one pass and the second fills the tip. Line
        // breaks in the tip become spaces, so that each device stays on one line of output.
        out(QStringLiteral("device id=%1 type=%2 ip=%3 mask=%4 gateway=%5 mac=%6 name=%7 activated=%8 wired=%9 tip=\"%10\"")
                .arg(QString::fromLatin1(d.devId), kindText(d.kind), d.ip, d.netmask, d.gateway, d.mac,
                     d.deviceName, d.activated ? "yes" : "no", d.wiredConnected ? "yes" : "no")
                .arg(rules.getTips().replace('\n', ' ')));
    }
    out(QStringLiteral("found %1").arg(driver.devices().size()));
}

// The text of the toast now held by the message helper, or an empty string when there is no toast
// or it has no label. main prints the empty case as "cancelled".
QString lastToast()
{
    Widget_Popup *p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOptions({{"window-ms", "search window (ms)", "ms", "5000"},
                  {"answer-ms", "answer time-out of a request (ms)", "ms", "30000"},
                  {"activate", "activate the device with this dev_id or MAC", "id"},
                  {"change", "change the address of this activated device", "id"},
                  {"password", "new password (activation) or current password (change)", "text"},
                  {"confirm", "confirmation of a new password (default: the password)", "text"},
                  {"ip", "new wired address", "addr"},
                  {"mask", "new subnet mask", "mask"},
                  {"gateway", "new gateway", "addr"},
                  {"interactive", "show the form instead of filling it"},
                  {"search-again", "search once more after the request"},
                  {"language", "language file", "file", QStringLiteral(BV_RUN_DIR "/Language/ENU.xml")}});
    p.process(app);
    // Loaded before the form is built and before any LoadStringFromID call, since both take their
    // texts from the language file.
    InitXmlLanguage(p.value("language"));
    const int windowMs = p.value("window-ms").toInt();

    bvMulticastDriver driver;
    driver.setTimeouts(windowMs, p.value("answer-ms").toInt());
    QStringList addresses;
    bool ready = false;
    QObject::connect(driver.transport(), &bvMulticastSearch::ready, [&](QStringList a, quint16 port) {
        addresses = a;
        ready = true;
        out(QStringLiteral("sockets %1 port %2").arg(a.isEmpty() ? QStringLiteral("none") : a.join(','))
                .arg(port));
    });
    // Waits up to five seconds for the sockets. The list is tried even without the signal, and
    // prints "search not sent" if the driver cannot start.
    waitFor([&] { return ready; }, 5000);
    list(driver, windowMs);

    // --activate wins when both options are given. With neither, the ID is empty and the tool ends
    // successfully after the list.
    const QString id = p.isSet("activate") ? p.value("activate") : p.value("change");
    if (id.isEmpty())
        return 0;
    DevinceInfo target;
    bool found = false;
    // The ID has to match exactly, including the case of its letters. There is no early exit, so
    // the last of several matches is used.
    for (const DevinceInfo &d : driver.devices())
        if (QString::fromLatin1(d.devId) == id || d.mac == id) {
            // Copied out of the driver's list, so that the request works on the device as it was
            // found here.
            target = d;
            found = true;
        }
    if (!found) {
        out("device not found: " + id);
        return 2;
    }
    const bool interactive = p.isSet("interactive");
    QString refused;
    // The callback receives the form and either leaves it to the user or fills and submits it. It
    // writes to refused, which is read after the call returns.
    const DeviceInitializeResult r = runDeviceInitialize(target, nullptr, [&](widget_Device_Initialize *f) {
        if (interactive)
            return;
        f->m_pLinePassword->setText(p.value("password"));
        f->m_pLineConfirm->setText(p.isSet("confirm") ? p.value("confirm") : p.value("password"));
        // --mask and --gateway are read only together with --ip; without it the address switch and
        // its lines are left as the form set them.
        if (p.isSet("ip")) {
            f->m_pWidswitch->setBtnStatus(true);
            f->m_pLineIp->setText(p.value("ip"));
            f->m_pLineMask->setText(p.value("mask"));
            f->m_pLineGateway->setText(p.value("gateway"));
        }
        // click() runs directly connected slots before it returns, so the form's verdict can be
        // read on the next lines.
        f->m_pBtnModify->click();
        // Still open: the form refused and said why.
        refused = lastToast();
        // Nobody else would close a refused form in this mode. Closing it leaves the result
        // unaccepted, which becomes exit status 3.
        if (f->isVisible())
            f->window()->close();
    });
    if (!r.accepted) {
        out("refused by the form: " + (refused.isEmpty() ? QStringLiteral("cancelled") : refused));
        return 3;
    }
    // -1 stands for "no result yet" and matches none of the success codes tested below.
    int code = -1;
    bool timedOut = false, changeDone = false, actDone = false;
    // The result handlers are connected before the request goes out, so that a quick answer finds
    // them in place. A text ID of 0 means that only the number is printed.
    QObject::connect(&driver, &bvMulticastDriver::activationResult, [&](const DevinceInfo &, int c) {
        const int text = bvMulticastDriver::activationTextId(c);
        out(QStringLiteral("activation code=%1%2").arg(c).arg(text ? " " + LoadStringFromID(text) : QString()));
        actDone = true;
        code = c;
    });
    QObject::connect(&driver, &bvMulticastDriver::networkChangeResult, [&](const DevinceInfo &d, int c) {
        const int text = bvMulticastDriver::networkChangeTextId(c);
        out(QStringLiteral("network change code=%1 ip=%2%3")
                .arg(c)
                .arg(d.ip, text ? " " + LoadStringFromID(text) : QString()));
        changeDone = true;
        code = c;
    });
    QObject::connect(&driver, &bvMulticastDriver::answerTimeout, [&] {
        out("no answer");
        timedOut = true;
    });
    if (!driver.modifyPassword(r.user, r.password, target, r.changeNet)) {
        out("operation failed: nothing sent");
        return 4;
    }
    // An activated device is only given a new address. A device being activated gets that second
    // step only if the form asked for it.
    const bool wantsChange = target.activated || r.changeNet;
    // A time-out or a change result ends the wait. An activation result ends it, once nothing is
    // pending, if no change was wanted or if the code is neither 0 nor 6. For example, code 0 with
    // a change wanted keeps waiting for the change result. The default limit is 30000 * 3 + 2000 =
    // 92000 ms.
    waitFor([&] {
        if (timedOut || changeDone)
            return true;
        return actDone && (!wantsChange || (code != 0 && code != 6)) && !driver.requestPending();
    }, p.value("answer-ms").toInt() * 3 + 2000);
    // A time-out decides the exit status even when the activation before it was answered.
    if (timedOut)
        return 5;
    if (p.isSet("search-again"))
        list(driver, windowMs);
    // code holds the latest result, and the two operations accept different numbers. Activation
    // code 6 followed by change code 4 exits with 0, while 4 as an activation code exits with 4.
    const bool ok = changeDone ? (code == 0 || code == 4) : (code == 0 || code == 6);
    return ok ? 0 : 4;
}
