// Alarm flood: a 64-channel device's alarm records enter at the device object's alarm entry,
// 1,000 a second for BV_BENCH_SECONDS (default 60), mixed kinds, each channel and kind's start
// and end alternating, through the real distributors, list, an offscreen panel and a temporary
// "Alarm" database. Prints the figures against their goals:
//   CPU per alarm <= 2 x the bare work (the same rows on a QStandardItemModel capped at 500 in
//     an offscreen view, the same log rows by one prepared insert each, one transaction per
//     500 alarms), measured in the same run
//   log rows = alarms logged; 99 % of the rows shown within 1 s
//   longest GUI stall <= 50 ms; every alarm structure within its bound
//   RSS at the end within 2 MB of RSS at 20 s
#include "BuildPaths.h"
#include "ProcessUsage.h"
#include "Common/HeapThresholds.h"

#include "alarm/AlarmCentreHooks.h"
#include "alarm/AlarmDeviceHooks.h"
#include "alarm/DevMsgDistributor.h"
#include "alarm/alarm_tablemodel.h"
#include "alarm/alarm_widget.h"
#include "database/DataBaseWrap.h"
#include "database/bvDatabaseSetup.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "../common/NodeBenchLookup.h"
#include "../common/EventStalls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

namespace {

constexpr int kChannels = 64;
constexpr int kRate = 1000;
const int kCodes[] = {191, 192, 187, 189, 218};

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

using alarmbench::cpuSeconds;
using alarmbench::rssKb;

DateTime nowRecord()
{
    const QDateTime t = QDateTime::currentDateTime();
    DateTime d;
    d.year = uint16_t(t.date().year());
    d.month = uint8_t(t.date().month());
    d.day = uint8_t(t.date().day());
    d.hour = uint8_t(t.time().hour());
    d.minute = uint8_t(t.time().minute());
    d.second = uint8_t(t.time().second());
    return d;
}

struct Flood
{
    long alarms = 0;
    long listed = 0;
    long shownLate = 0;
    long shownRows = 0;
    double cpu = 0;
    qint64 longestStallMs = 0;
    long rss20 = 0;
    long rssEnd = 0;
    int maxEntries = 0;
    int maxRows = 0;
    int maxSounds = 0;
    int maxCached = 0;
};

Flood runFlood(int seconds)
{
    Flood out;
    auto dev = std::make_unique<DeviceIteminfo>(false, nullptr);
    dev->ID = 7;
    dev->GroupID = 70;
    dev->Name = QStringLiteral("nvr");
    dev->DevType = 3;
    std::vector<std::unique_ptr<bvChannelData>> chs;
    for (int i = 0; i < kChannels; ++i) {
        auto c = std::make_unique<bvChannelData>();
        c->m_id = 700 + quint64(i);
        c->m_chNo = quint64(i);
        c->m_deviceID = 7;
        c->m_groupID = 70;
        c->setTreeItemName(QStringLiteral("CH%1").arg(i + 1));
        chs.push_back(std::move(c));
    }
    AlarmCentreHooks &h = AlarmCentreHooks::get();
    h.loginType = [] { return 0; };
    h.channelsOf = [&chs](DeviceIteminfo *, quint64 no) {
        return no < quint64(kChannels) ? QList<bvChannelData *>{chs[no].get()} : QList<bvChannelData *>{};
    };
    h.channelByKey = [&chs](quint64 id) -> bvChannelData * {
        return id >= 700 && id < 700 + quint64(kChannels) ? chs[id - 700].get() : nullptr;
    };
    bvbench::setDeviceLookup([&dev](quint64 id) { return id == 7 ? dev.get() : nullptr; });

    alarm_tablemodel *list = alarm_tablemodel::getATModel();
    DevMsgDistributor service;
    DevMsgDistributor::setServiceInstance(&service);
    AlarmDeviceHooks::install({});
    alarm_widget panel;
    panel.resize(1200, 230);
    panel.show();

    // Alarms are listed in the order sent (all kinds pass the filter and every start and end
    // pairs); a cycle of more than 500 pushes its oldest out before they get a row.
    std::deque<qint64> sentAt;
    QElapsedTimer clock;
    clock.start();
    quint64 seen = 0;
    // The list outlives this run: the counting ends with the run (context object), or the next
    // benchmark's rows would be counted into this run's gone locals.
    QObject counting;  // also the context of the run's time limit below
    QObject::connect(list->model(), &QStandardItemModel::rowsInserted, &counting, [&](const QModelIndex &, int first, int last) {
        const quint64 added = list->addedCount() - seen;
        seen = list->addedCount();
        const quint64 shown = quint64(last - first + 1);
        for (quint64 i = 0; i < added && !sentAt.empty(); ++i) {
            if (i + shown >= added) {
                ++out.shownRows;
                if (clock.elapsed() - sentAt.front() > 1000)
                    ++out.shownLate;
            }
            sentAt.pop_front();
            ++out.listed;
        }
    });

    const auto entry = [](DeviceIteminfo *d, int code, quint64 ch, int state, const DateTime &t) {
        DeviceObjectServices::alarms().distributeAlarm(d, code, ch, state, t);
    };
    std::vector<bool> on(size_t(kChannels) * 5, false);
    long next = 0;
    const long total = long(seconds) * kRate;
    qint64 lastTick = 0;
    const double cpu0 = cpuSeconds();
    QTimer feed;
    feed.setInterval(1);
    QObject::connect(&feed, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (lastTick >= 0)  // from the first tick on: showing the panel is not the flood's
            out.longestStallMs = std::max(out.longestStallMs, now - lastTick);
        lastTick = now;
        const long due = std::min(total, long(now) * kRate / 1000);
        for (; next < due; ++next) {
            const int ch = int(next % kChannels);
            const int k = int((next / kChannels) % 5);
            const size_t slot = size_t(ch) * 5 + size_t(k);
            on[slot] = !on[slot];
            sentAt.push_back(now);
            // What the device object's alarm entry (addChAlaram) does with a record.
            entry(dev.get(), kCodes[k], quint64(ch), on[slot] ? 1 : 0, nowRecord());
        }
        out.maxEntries = std::max(out.maxEntries, list->entryCount());
        out.maxRows = std::max(out.maxRows, list->model()->rowCount());
        out.maxSounds = std::max(out.maxSounds, list->soundQueueSize());
        out.maxCached = std::max(out.maxCached, service.cachedCount());
        if (out.rss20 == 0 && now >= 20000)
            out.rss20 = rssKb();
        if (next >= total && service.cachedCount() == 0 && sentAt.empty())
            QCoreApplication::quit();
    });
    lastTick = -1;
    feed.start();
    // The time limit goes with the run too: a quit outside QCoreApplication::exec() would end
    // every later event loop at once (the next benchmark's waits would spin without end).
    QTimer::singleShot((seconds + 10) * 1000, &counting, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    feed.stop();
    out.alarms = next;
    out.rssEnd = rssKb();
    // The log rows of the last cycles are written before the CPU is read.
    DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec({});
    out.cpu = cpuSeconds() - cpu0;
    DevMsgDistributor::setServiceInstance(nullptr);
    // The hooks name this run's device and channels.
    h = AlarmCentreHooks();
    bvbench::setDeviceLookup(nullptr);
    list->clearList();
    return out;
}

// The bare work of the same alarms: rows on a capped model in an offscreen view, and the same
// log rows by one prepared insert each, one transaction per 500.
double bareCpu(long alarms, const QString &dbFile)
{
    QStandardItemModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(1200, 230);
    view.show();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        db.setDatabaseName(dbFile);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE TAlarmLog (ID INTEGER PRIMARY KEY AUTOINCREMENT, UserID INTEGER, "
                              "GroupID INTEGER, GroupDeviceID INTEGER, GroupChannelID INTEGER, HappenTime TEXT, "
                              "LogType INTEGER, Content INTEGER, Comment TEXT)"));
        q.prepare(QStringLiteral("INSERT INTO TAlarmLog (UserID,GroupID,GroupDeviceID,GroupChannelID,HappenTime,"
                                 "LogType,Content,Comment) VALUES (:u,:g,:d,:c,:t,:l,:n,:m)"));
        const double cpu0 = cpuSeconds();
        db.transaction();
        for (long i = 0; i < alarms; ++i) {
            const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            if (model.rowCount() >= 500)
                model.removeRow(model.rowCount() - 1);
            model.insertRow(0, {new QStandardItem(time), new QStandardItem(QStringLiteral("nvr CH%1").arg(i % 64 + 1)),
                                new QStandardItem(QStringLiteral("Motion Detection")),
                                new QStandardItem(QStringLiteral("Motion detection alarm started")),
                                new QStandardItem(QStringLiteral("No snapshot")),
                                new QStandardItem(QStringLiteral("No recording"))});
            q.bindValue(QStringLiteral(":u"), 1);
            q.bindValue(QStringLiteral(":g"), 70);
            q.bindValue(QStringLiteral(":d"), 7);
            q.bindValue(QStringLiteral(":c"), qint64(700 + i % 64));
            q.bindValue(QStringLiteral(":t"), time);
            q.bindValue(QStringLiteral(":l"), 3);
            q.bindValue(QStringLiteral(":n"), 3);
            q.bindValue(QStringLiteral(":m"), QString());
            q.exec();
            if (i % 500 == 499) {
                db.commit();
                QCoreApplication::processEvents();
                db.transaction();
            }
        }
        db.commit();
        QCoreApplication::processEvents();
        const double cpu = cpuSeconds() - cpu0;
        db.close();
        return cpu;
    }
}

void BM_AlarmFlood(benchmark::State &state)
{
    QTemporaryDir data;
    bvDatabasePaths paths;
    paths.dataFolder = data.path() + QStringLiteral("/data");
    paths.runFolder = QStringLiteral(BV_RUN_DIR);
    paths.dbFolder = data.path() + QStringLiteral("/sqldatabase");
    QString error;
    if (!bvDatabaseSetup::openMain(paths, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->setFlushInterval(500);
    const int seconds = envInt("BV_BENCH_SECONDS", 60);
    for (auto _ : state) {
        const Flood f = runFlood(seconds);
        const double bare = bareCpu(f.alarms, data.path() + QStringLiteral("/bare.db"));
        QSqlDatabase read = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("read"));
        read.setDatabaseName(paths.dbFolder + QStringLiteral("/Alarm.db"));
        long logRows = -1;
        if (read.open()) {
            QSqlQuery q(read);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM TAlarmLog")) && q.next())
                logRows = q.value(0).toLongLong();
        }
        const double perAlarm = f.alarms ? f.cpu / double(f.alarms) * 1e6 : 0;
        const double barePer = f.alarms ? bare / double(f.alarms) * 1e6 : 0;
        std::printf("alarms sent %ld, listed %ld, log rows %ld (goal: = alarms logged)\n", f.alarms, f.listed, logRows);
        std::printf("CPU per alarm %.1f us against bare %.1f us: %.2fx (goal <= 2x)\n", perAlarm, barePer,
                    barePer > 0 ? perAlarm / barePer : 0.0);
        std::printf("rows shown later than 1 s: %ld of %ld (%.2f %%; goal <= 1 %%); %ld listed without a row "
                    "(pushed out within their cycle)\n",
                    f.shownLate, f.shownRows, f.shownRows ? 100.0 * double(f.shownLate) / double(f.shownRows) : 0.0,
                    f.listed - f.shownRows);
        std::printf("longest GUI stall %lld ms (goal <= 50 ms)\n", static_cast<long long>(f.longestStallMs));
        std::printf("bounds: entries %d, rows %d (<= 500), sounds %d (<= 500), cached %d\n", f.maxEntries, f.maxRows,
                    f.maxSounds, f.maxCached);
        if (f.rss20)
            std::printf("RSS at 20 s %ld kB, at the end %ld kB: %+ld kB (goal within 2048 kB)\n", f.rss20, f.rssEnd,
                        f.rssEnd - f.rss20);
        state.counters["cpu_us_per_alarm"] = perAlarm;
        state.counters["bare_us_per_alarm"] = barePer;
    }
    bvDatabaseSetup::releaseAll();
}

BENCHMARK(BM_AlarmFlood)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char **argv)
{
    // The allocator as the client's start-up holds it: the memory goal is the client's.
    bvcommon::holdHeapThresholds();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every GUI-thread event timed (nested loops too): the linked flood reports its longest.
    bvbench::EventTimedApp app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
