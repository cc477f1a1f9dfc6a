// The batch upgrade of 50 cameras behind one switch's ports, against the simulator (50 devices
// with their HTTPS sides) and the P2P agent: one firmware file of BV_SWITCH_UPGRADE_MIB MiB
// (8 unless set) to every row over the devices' HTTP API.
//   BM_UpgradeFifty   counters rows_done (rows at "completed" with 100; target 50), grow_MiB and
//                     copies (the resident size's growth from before the file was read to its
//                     peak during the batch, in MiB and in file sizes: the 50 sessions' own
//                     part is fixed, so runs at two sizes give the copies per file from the
//                     slope; target about 1: one copy shared by every row),
//                     stall_ms (the longest gap of the GUI thread's 1-ms timer; target <= 50) and
//                     batch_s (start to the last row's end)
#include "BuildPaths.h"
#include "../common/BenchSim.h"
#include "../common/GuiWait.h"

#include "BvNet/BvNet.h"
#include "devices/DeviceHttpClient.h"
#include "devices/DeviceIteminfo.h"
#include "switches/TopologyRecords.h"
#include "switches/config/bvDevicedetails.h"
#include "switches/upgrade/BvDevUpgradeModel.h"
#include "switches/upgrade/BvDevUpgradeWidget.h"
#include "switches/upgrade/BvSubDevInfo.h"
#include "widgets/inputs/bvBaseLineEdit.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One run stages a whole site in order: the simulator starts and prints its ports, the agent is
// launched with one mapping per camera, and a Session logs in to the switch and lends its cookie
// and token to the device object. The port peers read from the switch and the chosen file then
// reach the upgrade widget through replaceable static hooks, set before they are needed. The batch
// itself runs on this thread's event loop, and the wait for its end also samples the resident
// size.
constexpr int kCameras = 50;

qint64 statusKiB(const char *key)
{
    // Picks one figure out of Linux's process status: "VmRSS:   123456 kB" gives 123456. A file
    // that cannot be opened or a key that is not found gives 0.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

quint16 freePort()
{
    QTcpServer s;
    // Port 0 lets the system pick a free number; the socket closes on return, so the agent can
    // bind it.
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// A small HTTPS client for the switch that remembers its login. The first reply supplies the
// cookie and token and later posts send them back, so port must be set and the login posted before
// anything else.
struct Session
{
    QString cookie, token;
    int port = 0;
    QJsonObject post(const QString &path)
    {
        QNetworkAccessManager nam;
        QNetworkRequest req(QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port).arg(path)));
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);  // the bench's own requests
        req.setSslConfiguration(tls);
        if (!cookie.isEmpty()) {
            req.setRawHeader("Cookie", cookie.toLatin1());
            req.setRawHeader("X-csrftoken", token.toLatin1());
        }
        QNetworkReply *reply = nam.post(req, "{}");
        // The reply can only finish while events are processed, hence a spinning wait. If nothing
        // has arrived when it gives up, the parse below yields an empty object.
        bvbench::spinUntil([&] { return reply->isFinished(); }, 10000);
        if (cookie.isEmpty()) {
            // Keeps the part before the first semicolon: "sid=abc; Path=/" becomes "sid=abc".
            cookie = QString::fromLatin1(reply->rawHeader("Set-Cookie")).section(';', 0, 0);
            token = QString::fromLatin1(reply->rawHeader("X-csrftoken"));
        }
        const QJsonObject out = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return out;
    }
};

void BM_UpgradeFifty(benchmark::State &state)
{
    bool ok = false;
    const int mib = qEnvironmentVariableIntValue("BV_SWITCH_UPGRADE_MIB", &ok);
    // An unset, non-numeric, zero or negative value falls back to 8.
    const int fileMiB = ok && mib > 0 ? mib : 8;
    for (auto _ : state) {
        bvbench::BenchSim sim;
        if (!sim.start({"--devices", QString::number(kCameras + 1), "--switch", "--topology",
                        QStringLiteral("gen:1x%1").arg(kCameras + 6), "--ports", QString::number(kCameras + 6), "--http-api", "on", "--https-port", "0",
                        "--port-reboot-wait", "1"})) {
            state.SkipWithError("simulator did not start");
            return;
        }
        QByteArray out = sim.output();
        QMap<int, int> web;
        static const QRegularExpression line("EVENT port-device index=(\\d+) ip=\\S+ web=(\\d+)");
        // Output arrives in arbitrary pieces, so it is accumulated and counted as a whole until
        // all 50 announcements are in.
        bvbench::spinUntil([&] {
            out += sim.process().readAllStandardOutput();
            return out.count("EVENT port-device") >= kCameras;
        }, 20000);
        auto it = line.globalMatch(QString::fromUtf8(out));
        QStringList agentArgs;
        while (it.hasNext()) {
            const auto m = it.next();
            web[m.captured(1).toInt()] = m.captured(2).toInt();
            agentArgs << "--media" << QStringLiteral("127.0.0.1:%1=%1").arg(m.captured(2));
        }
        static const QRegularExpression first("devsim https on 127\\.0\\.0\\.1:(\\d+)");
        Session sw;
        // The first https line printed gives the switch's port; without a match this is 0.
        sw.port = first.match(QString::fromUtf8(out)).captured(1).toInt();
        const quint16 agentPort = freePort();
        QProcess agent;
        agent.start(QStringLiteral(BV_RUN_DIR "/RaZ2ARarive"), QStringList{"--port", QString::number(agentPort)} + agentArgs);
        agent.waitForStarted(5000);
        // The accessor returns a reference, so this assignment redirects every row to the agent
        // just started.
        BvSubDevInfo::agentBaseUrl() = QStringLiteral("http://127.0.0.1:%1").arg(agentPort);
        BvSubDevInfo::toast() = [](const QString &) {};

        DeviceIteminfo device;
        device.ID = 7;
        device.DevType = 7;
        device.m_strHttpIp = device.Address = "127.0.0.1";
        device.m_HttpPort = sw.port;
        device.m_IsHttps = 1;
        device.ChannelNum = kCameras + 6;
        device.CreateConnection();
        sw.post("/API/Web/Login");
        // The device object takes over the bench's login instead of making its own, so the post
        // above has to come first.
        device.m_strCookie = sw.cookie;
        device.m_Httptoken = sw.token;
        // The reply's colons become dashes: 00:11:22 turns into 00-11-22.
        device.m_strMac = sw.post("/API/Login/DeviceInfo/Get").value("data").toObject().value("mac_addr").toString().replace(':', '-');
        QMap<int, _PortdevInfo> ports;
        const BvSwitchAnswer answer = BvTopologyRead::answer(sw.post("/API/switch/broadcast/Get"));
        // Only ports with exactly one peer are kept; empty ports and those with several are passed
        // over.
        for (auto p = answer.ports.constBegin(); p != answer.ports.constEnd(); ++p)
            if (p.value().size() == 1)
                ports.insert(p.key(), p.value().first());
        // Captures this iteration's map by reference, which is why the hook is cleared before the
        // iteration ends.
        bvDevicedetails::portPeers() = [&](const QString &, int) { return ports; };

        QTemporaryDir dir;
        const QString path = dir.path() + "/fw.bin";
        {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            QByteArray block(1 << 20, '\0');
            // A repeating byte pattern instead of zeros. The block is written once per MiB, so the
            // bench never holds the whole file, and it is freed before the first memory reading.
            for (int i = 0; i < block.size(); ++i)
                block[i] = char(i * 31);
            for (int i = 0; i < fileMiB; ++i)
                f.write(block);
        }
        auto widget = std::make_unique<BvDevUpgradeWidget>(&device);
        widget->resize(1400, 600);
        widget->show();
        // Looks the rows up afresh on each call and keeps those at the loopback address, where the
        // simulated cameras listen.
        const auto ours = [&] {
            QList<BvSubDevInfo *> list;
            for (BvSubDevInfo *d : widget->model()->rows())
                if (d->m_ip == QLatin1String("127.0.0.1"))
                    list << d;
            return list;
        };
        bvbench::spinUntil([&] { return ours().size() == kCameras; }, 20000);
        for (BvSubDevInfo *d : ours())
            d->m_checkState = Qt::Checked;
        // Stands in for the file dialog, which would otherwise wait for a user.
        BvDevUpgradeWidget::chooseFile() = [&] { return path; };
        widget->SetUpgradPath();
        widget->userEdit()->setText("admin");
        widget->passwordEdit()->setText("123456");

        const qint64 before = statusKiB("VmRSS:");
        qint64 peak = before;
        bvbench::Stalls stalls;
        QElapsedTimer batch;
        batch.start();
        widget->upgradeButton()->click();
        bvbench::spinUntil([&] {
            // Sampled on every poll, before the early return for a row still running; a peak
            // between two polls is not seen.
            peak = qMax(peak, statusKiB("VmRSS:"));
            for (BvSubDevInfo *d : ours())
                if (d->isRunning())
                    return false;
            return true;
        }, 300000, 20);
        const double seconds = batch.elapsed() / 1000.0;
        int done = 0;
        QMap<int, int> states;
        for (BvSubDevInfo *d : ours()) {
            ++states[d->m_status];
            // Both conditions are required: a row counts only when its state is Completed and its
            // progress reached 100.
            if (d->m_status == BvSubDevInfo::Completed && d->m_progress == 100)
                ++done;
        }
        if (qEnvironmentVariableIsSet("BV_BENCH_VERBOSE"))
            for (auto s = states.constBegin(); s != states.constEnd(); ++s)
                fprintf(stderr, "state %d: %d rows\n", s.key(), s.value());
        state.counters["rows_done"] = done;
        // Includes the sessions' fixed share: growth of 12 MiB at 8 MiB and 20 MiB at 16 MiB reads
        // as 1.5 and 1.25 copies, but the slope, 8 over 8, is one copy.
        state.counters["copies"] = double(peak - before) / (fileMiB * 1024.0);
        state.counters["grow_MiB"] = double(peak - before) / 1024.0;
        state.counters["stall_ms"] = stalls.worstMs();
        state.counters["batch_s"] = seconds;
        state.counters["file_MiB"] = fileMiB;
        // The widget goes first, while the device, the hook's map and the agent it may still use
        // exist.
        widget.reset();
        bvDevicedetails::portPeers() = nullptr;
        agent.terminate();
        agent.waitForFinished(3000);
    }
}
BENCHMARK(BM_UpgradeFifty)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Runs once, ahead of every benchmark.
    BvNetInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
