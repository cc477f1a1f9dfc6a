// bv-devseed: adds devices to the client's database without the UI.
//
//   bv-devseed --run-folder DIR [--data-folder DIR] [--db-folder DIR] [--address 127.0.0.1] --port P [--port P2 ...]
//              [--user admin] [--password 123456] [--name front] [--p2p-id ID --login-type 1]
//              [--channels N] [--vendor 3] [--auto-login-user NAME --auto-login-password TEXT [--empty-wall]]
//
// One device per --port (named "<name>", then "<name>-2", ...), each in a device-tree group of
// its own under the root. Without --channels the channels come from the device at its first
// login; with it each device gets N channel rows ("CH<n>_<name>") with their default alarm
// linkage, the stream of the run folder's "gen/liveDefaultStream" and a stored count of N, as
// after a first login to a device of N channels (the start-up benchmark seeds them so). The password is
// stored transformed, as the client stores it; every stored user gets all rights on the channels. Prints "seeded device <id> <name> <address>:<port>"
// per device; exit code 1 when nothing could be written. --auto-login-user adds a super user who
// logs in automatically at the next start (a fresh installation then opens without the dialog);
// with --channels its live view then opens with the seeded channels in its windows (the first
// 64), as the client restores a wall it closed with them, unless the run folder already holds
// the client's own "statusConfig.ini" or --empty-wall is given.
#include "database/BvChannelRightTable.h"
#include "database/BvEquipmentTable.h"
#include "database/BvUser.h"
#include "database/BvUserTable.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/BvChannelAlarmConfigTable.h"
#include "database/bvDatabaseSetup.h"
#include "database/bvDbRows.h"
#include "database/bvgroupChTable.h"
#include "database/bvgroupTable.h"
#include "model/bvChannelData.h"
#include "users/BvRememberToken.h"

#include <QLoggingCategory>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTextStream>

#include <memory>

namespace {

// A super user with automatic login, as the login dialog stores one whose password is remembered.
bool addAutoLoginUser(const QString &name, const QString &password)
{
    BvUser user;
    user.Name = name;
    user.Type = 0;
    BvUserTable table;
    if (!user.setPlainPassword(password) || !table.addUser(&user))
        return false;
    std::unique_ptr<BvUser> stored(table.getUser(user.Name));
    if (!stored)
        return false;
    stored->AutoLogin = true;
    stored->RememberPwd = true;
    stored->LastLoginPwd = BvRememberToken::make(*stored);
    return table.modifyUser(*stored);
}

// The catalogue layout that shows n windows at once (the standard square grids), and the most
// windows the seeded live view fills.
constexpr int kMaxRestoredWindows = 64;
int layoutForWindows(int n)
{
    const struct
    {
        int windows, index;
    } grids[] = {{1, 0}, {4, 1}, {9, 4}, {16, 10}, {25, 14}, {48, 16}, {64, 17}};
    for (const auto &g : grids)
        if (n <= g.windows)
            return g.index;
    return 17;
}

// The live-view status the client saves when it closes, as though the seeded channels had been
// open in the wall's windows: the next start restores them as their devices log in. Written
// only where the client has saved none, so that a user's own wall is never replaced.
bool writeRestoredWall(const QString &path, const QList<quint64> &channelIds)
{
    if (QFile::exists(path) || channelIds.isEmpty())
        return false;
    const int n = qMin(int(channelIds.size()), kMaxRestoredWindows);
    QSettings s(path, QSettings::IniFormat);
    s.beginWriteArray(QStringLiteral("window_status"));
    s.setArrayIndex(0);
    s.setValue(QStringLiteral("isCurWindow"), true);
    s.setValue(QStringLiteral("isMainWindow"), true);
    s.setValue(QStringLiteral("isFullScreen"), false);
    s.setValue(QStringLiteral("maxTabIndex"), 1);
    s.beginWriteArray(QStringLiteral("view_status"));
    s.setArrayIndex(0);
    s.setValue(QStringLiteral("isCurView"), true);
    s.setValue(QStringLiteral("viewType"), 1);
    s.setValue(QStringLiteral("order"), 0);
    s.beginWriteArray(QStringLiteral("mainview_status"));
    s.setArrayIndex(0);
    s.setValue(QStringLiteral("isFullScreen"), false);
    s.setValue(QStringLiteral("screenIndex"), layoutForWindows(n));
    s.setValue(QStringLiteral("screenBeginIndex"), 0);
    s.setValue(QStringLiteral("isScreenEnlarge"), 0);
    s.beginWriteArray(QStringLiteral("stream_status"));
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("groupChannelID"), channelIds.at(i));
        s.setValue(QStringLiteral("videoIndex"), i);
        s.setValue(QStringLiteral("isCurSelected"), i == 0 ? 1 : 0);
        s.setValue(QStringLiteral("isSoundOn"), 0);
    }
    s.endArray();
    s.endArray();
    s.endArray();
    s.endArray();
    s.sync();
    return s.status() == QSettings::NoError;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The database layer's own debug lines ("db thread end ...") would bury what the tool says.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Adds devices to the client's database."));
    p.addHelpOption();
    p.addOptions({
        {"run-folder", "The client's run folder (templates, plugins, live databases).", "dir"},
        {"data-folder", "The client's data folder (default: ~/BrevantoVMS).", "dir"},
        {"db-folder", "The live databases (default: <run folder>/sqldatabase).", "dir"},
        {"address", "Device address.", "host", "127.0.0.1"},
        {"port", "Device port; once per device.", "port"},
        {"user", "Device user.", "name", "admin"},
        {"password", "Device password.", "text", "123456"},
        {"name", "Device name (further devices get -2, -3 ...).", "name", "device"},
        {"login-type", "0 by address, 1 and more by P2P ID.", "n", "0"},
        {"p2p-id", "P2P ID of the device.", "id"},
        {"channels", "Channel rows per device (0 to 256; 0: left to the first login).", "n", "0"},
        {"vendor", "0 the family's devices, 3 ONVIF cameras (--port their HTTP port).", "n", "0"},
        {"auto-login-user", "Adds a super user of this name who logs in automatically.", "name"},
        {"auto-login-password", "That user's password.", "text"},
        {"empty-wall", "With --auto-login-user: the live view opens with no channel in its windows."},
    });
    p.process(app);
    QTextStream out(stdout), err(stderr);
    const bool autoLogin = p.isSet("auto-login-user");
    if (!p.isSet("run-folder") || (p.values("port").isEmpty() && !autoLogin)) {
        err << "bv-devseed: --run-folder and at least one --port (or --auto-login-user) are needed\n";
        return 2;
    }
    bvDatabasePaths paths;
    paths.runFolder = QDir(p.value("run-folder")).absolutePath();
    paths.dataFolder = p.isSet("data-folder") ? p.value("data-folder")
                                              : QDir::homePath() + QStringLiteral("/BrevantoVMS");
    paths.dbFolder = p.isSet("db-folder") ? p.value("db-folder") : paths.runFolder + QStringLiteral("/sqldatabase");
    QDir().mkpath(paths.dataFolder + QStringLiteral("/config"));
    QString error;
    if (!bvDatabaseSetup::openMain(paths, &error)) {
        err << "bv-devseed: cannot open the database: " << error << "\n";
        return 1;
    }
    const QString why = BvEquipmentTable::credentialError(p.value("user"), p.value("password"));
    if (!why.isEmpty()) {
        err << "bv-devseed: " << why << "\n";
        bvDatabaseSetup::releaseAll();
        return 2;
    }
    bool channelsOk = false;
    const int channelCount = p.value("channels").toInt(&channelsOk);
    if (!channelsOk || channelCount < 0 || channelCount > 256) {
        err << "bv-devseed: --channels takes 0 to 256\n";
        bvDatabaseSetup::releaseAll();
        return 2;
    }
    if (autoLogin) {
        if (!addAutoLoginUser(p.value("auto-login-user"), p.value("auto-login-password"))) {
            err << "bv-devseed: cannot store the user " << p.value("auto-login-user")
                << " (taken, or the password breaks the account rules)\n";
            bvDatabaseSetup::releaseAll();
            return 1;
        }
        // Automatic login is a local-account login: the run folder's settings switch them on.
        QSettings ini(paths.runFolder + QStringLiteral("/brevantovms.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("function-customize/complete_version"), true);
        ini.sync();
        out << "user " << p.value("auto-login-user") << " logs in automatically\n";
    }
    // Each channel opens on the stream the client gives the channels it adds: "gen/liveDefaultStream"
    // of the run folder's settings (the sub stream unless set to the main one). A row stored as
    // main made every restored window of the seeded devices ask for its main stream.
    const QSettings clientIni(paths.runFolder + QStringLiteral("/brevantovms.ini"), QSettings::IniFormat);
    const quint64 defaultStream = clientIni.value(QStringLiteral("gen/liveDefaultStream"), 1).toInt() == 1 ? 1 : 0;
    int written = 0, index = 0;
    QList<quint64> seededChannels;
    for (const QString &portText : p.values("port")) {
        bool ok = false;
        const uint port = portText.toUInt(&ok);
        if (!ok || port == 0 || port > 65535) {
            err << "bv-devseed: bad port " << portText << "\n";
            continue;
        }
        ++index;
        const QString name = index == 1 ? p.value("name") : QStringLiteral("%1-%2").arg(p.value("name")).arg(index);
        bvGroupRow group;
        group.Name = name;
        group.parentID = 1;  // the device-tree root
        group.GroupType = 1;
        bvDeviceRow dev;
        dev.Name = name;
        dev.Address = p.value("address");
        dev.Port = quint16(port);
        dev.User = p.value("user");
        dev.Password = p.value("password");
        dev.LoginType = p.value("login-type").toInt();
        dev.P2PID = p.value("p2p-id");
        const bool onvif = p.value("vendor") == QLatin1String("3");
        dev.FactoryType = onvif ? 3 : 0;
        dev.DevType = 10;
        dev.EnableHttpCheck = !onvif;
        dev.ChannelNum = quint32(channelCount);
        QVector<bvChannelRow> channels(channelCount);
        for (int i = 0; i < channelCount; ++i) {
            channels[i].NO = quint64(i);
            channels[i].StreamType = defaultStream;
            channels[i].Name = QStringLiteral("CH%1_%2").arg(i + 1).arg(name);
        }
        bool stored = false;
        DataBaseWrap::getSqlDB(QStringLiteral("base"))->sendSqlexec([&](bvDataBase *db) {
            const bool began = db->beginTransaction();
            stored = bvgroupTable::addGroupRow(group, db);
            if (stored) {
                dev.GroupID = group.ID;
                stored = BvEquipmentTable::addDeviceRow(dev, db);
            }
            if (stored && !channels.isEmpty())
                stored = bvgroupChTable::addChannelRows(quint64(dev.ID), group.ID, db, channels);
            // Every stored user gets the channels' rights, as when the client adds a device.
            for (int i = 0; stored && i < channels.size(); ++i) {
                bvChannelData channel;
                channels[i].applyTo(channel);
                stored = BvChannelRightTable::InsertForAddChannel(channel, db, {}, false);
            }
            // A device whose rows are not all written leaves none behind.
            if (began && !stored)
                db->rollbackTransaction();
            else if (began && !db->commitTransaction())
                stored = false;
        });
        if (!stored) {
            err << "bv-devseed: could not store " << name << "\n";
            continue;
        }
        // The channels' default alarm linkage, as the client writes it for the channels it adds.
        QList<unsigned long long> ids;
        for (const bvChannelRow &c : channels)
            ids << c.ID;
        bool linked = ids.isEmpty();
        if (!linked)
            DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec([&](bvDataBase *db) {
                const bool began = db->beginTransaction();
                linked = BvChannelAlarmConfigTable::addAlarmConfig(db, ids);
                if (began && !linked)
                    db->rollbackTransaction();
                else if (began && !db->commitTransaction())
                    linked = false;
            });
        if (!linked)
            err << "bv-devseed: the alarm linkage of " << name << "'s channels was not stored\n";
        ++written;
        for (const bvChannelRow &c : channels)
            seededChannels << c.ID;
        out << "seeded device " << dev.ID << ' ' << name << ' ' << dev.Address << ':' << port;
        if (channelCount > 0)
            out << " with " << channelCount << " channels";
        else
            out << " (its channels come with its first login)";
        out << "\n";
    }
    // An automatic login opens the live page: it shows the seeded channels, as a restored start does.
    if (autoLogin && !p.isSet("empty-wall")
        && writeRestoredWall(paths.runFolder + QStringLiteral("/statusConfig.ini"), seededChannels))
        out << "the live view opens with " << qMin(int(seededChannels.size()), kMaxRestoredWindows)
            << " seeded channels\n";
    if (!p.values("port").isEmpty())
        out << written << " of " << p.values("port").size() << " devices added to " << paths.dbFolder << "\n";
    out.flush();
    bvDatabaseSetup::releaseAll();
    return written > 0 || (autoLogin && p.values("port").isEmpty()) ? 0 : 1;
}
