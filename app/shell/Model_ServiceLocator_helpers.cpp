// The locator's shared display and lookup helpers: status icons, overlay pictures, layout
// pictures, time conversions, default names and small settings arithmetic.
#include "shell/Model_ServiceLocator.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "database/BvLocalManualRecordFileInfoTable.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "localrecord/BvLocalRecordService.h"
#include "playback/pictures/BvPlaybackPictureMode.h"
#include "settings/BvAppSettings.h"
#include "users/BvChannelRightEnv.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

const char *const kChannelStates[] = {"ch_offline",        "ch_online",          "ch_online+play",
                                      "ch_offline+play",   "ch_alarm",           "ch_alarm+play",
                                      "ch_sleep",          "localRec_ch_online", "localRec_ch_offline",
                                      "ch_online+map",     "ch_offline+map"};
constexpr int kChannelStateCount = int(sizeof(kChannelStates) / sizeof(kChannelStates[0]));
constexpr int kAlarmPlayRow = 5;

const char *const kColorNames[] = {"red", "green", "gray", "black", "yellow", "blue", "white"};

const char *const kLayoutViews[] = {"layout1_2", "layout4_2", "layout6",   "layout8",  "layout9",
                                    "layout10",  "layout10_1", "layout13", "layout13_1", "layout14",
                                    "layout16",  "layout17",  "layout19",  "layout22", "layout25",
                                    "layout32",  "layout48",  "layout64",  "layout128"};
const char *const kLayoutCruises[] = {"Cruise_1",  "Cruise_4",    "Cruise_6",  "Cruise_8",    "Cruise_9",
                                      "Cruise_10", "Cruise_10-1", "Cruise_13", "Cruise_13-1", "Cruise_14",
                                      "Cruise_16", "Cruise_17",   "Cruise_19", "Cruise_22",   "Cruise_25",
                                      "Cruise_32", "Cruise_48",   "Cruise_64", "Cruise_128"};
constexpr int kLayoutCount = int(sizeof(kLayoutViews) / sizeof(kLayoutViews[0]));

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QIcon iconOf(const QString &name, const QString &format)
{
    return QIcon(ResFun::GetPngResUrlByName(name, true, format));
}

}  // namespace

QStringList Model_ServiceLocator::channelIconNames(bool dome)
{
    QStringList names;
    const QString prefix = dome ? QStringLiteral("model/Ball_machine/") : QStringLiteral("model/");
    for (const char *state : kChannelStates)
        names << prefix + QLatin1String(state);
    return names;
}

QStringList Model_ServiceLocator::previewPictureNames()
{
    return {QStringLiteral("model/covered"), QStringLiteral("model/intelligent"), QStringLiteral("model/motion"),
            QStringLiteral("model/PIR"),     QStringLiteral("model/recording"),   QStringLiteral("model/IO"),
            QStringLiteral("model/PID"),     QStringLiteral("model/LCD"),         QStringLiteral("model/SOD"),
            QStringLiteral("model/PD"),      QStringLiteral("model/FD"),          QStringLiteral("model/CC")};
}

QStringList Model_ServiceLocator::tarvoPictureNames()
{
    return {QStringLiteral("model/Green_Motion"), QStringLiteral("model/Red_Motion"), QStringLiteral("model/Green_IO"),
            QStringLiteral("model/Red_IO"),       QStringLiteral("model/Green_Pir"),  QStringLiteral("model/Red_Pir"),
            QStringLiteral("model/Continous"),    QStringLiteral("model/Red_Hdd"),    QStringLiteral("model/Red_preson")};
}

void Model_ServiceLocator::createIcons()
{
    if (s_chIcons.isEmpty()) {
        for (bool dome : {false, true}) {
            for (const QString &name : channelIconNames(dome))
                s_chIcons << iconOf(name, QStringLiteral("svg"));
        }
    }
    if (s_grpIcons.isEmpty()) {
        s_grpIcons << iconOf(QStringLiteral("model/grp_offline"), QStringLiteral("svg"))
                   << iconOf(QStringLiteral("model/grp_online"), QStringLiteral("svg"));
    }
    if (s_colorIcons.isEmpty()) {
        for (const char *color : kColorNames)
            s_colorIcons << iconOf(QStringLiteral("emap/") + QLatin1String(color) + QStringLiteral("-color"),
                                   QStringLiteral("png"));
    }
}

void Model_ServiceLocator::loadPictures(QList<QImage> &list, const QStringList &names)
{
    for (const QString &name : names) {
        QImage image(ResFun::GetPngResUrlByName(name, true, QStringLiteral("png")));
        list << image.convertToFormat(QImage::Format_ARGB32);
    }
}

QIcon Model_ServiceLocator::getChIconForStatus(int status, int dome)
{
    if (status < 0 || status >= kChannelStateCount)
        status = kAlarmPlayRow;
    const int index = (dome != 0 ? kChannelStateCount : 0) + status;
    return index < s_chIcons.size() ? s_chIcons.at(index) : QIcon();
}

QIcon Model_ServiceLocator::getGrpIconForStatus(int offline)
{
    const int index = offline != 0 ? 0 : 1;
    return index < s_grpIcons.size() ? s_grpIcons.at(index) : QIcon();
}

QIcon Model_ServiceLocator::getChIcon(bool online, int dome) { return getChIconForStatus(online ? 1 : 0, dome); }

QIcon Model_ServiceLocator::getColorIcon(int index)
{
    return index >= 0 && index < s_colorIcons.size() ? s_colorIcons.at(index) : QIcon();
}

QString Model_ServiceLocator::getViewPicPath(int layoutIndex)
{
    if (layoutIndex < 0 || layoutIndex >= kLayoutCount)
        return QString();
    return ResFun::GetPngResUrlByName(QStringLiteral("view/") + QLatin1String(kLayoutViews[layoutIndex]), true);
}

QString Model_ServiceLocator::getViewPicPathEx(int layoutIndex)
{
    if (layoutIndex < 0 || layoutIndex >= kLayoutCount)
        return QString();
    return ResFun::GetPngResUrlByName(QStringLiteral("cruise/") + QLatin1String(kLayoutCruises[layoutIndex]), true);
}

DateTime Model_ServiceLocator::getDateTime(const QString &text)
{
    const QDateTime dt = QDateTime::fromString(text, kTimeFormat);
    const QDate d = dt.date();
    const QTime t = dt.time();
    DateTime r;
    // An invalid date gives 0 for its parts; an invalid time gives -1, which the byte keeps as 255.
    r.year = uint16_t(d.isValid() ? d.year() : 0);
    r.month = uint8_t(d.isValid() ? d.month() : 0);
    r.day = uint8_t(d.isValid() ? d.day() : 0);
    r.hour = uint8_t(t.hour());
    r.minute = uint8_t(t.minute());
    r.second = uint8_t(t.second());
    r.spare = 0;
    return r;
}

QDateTime Model_ServiceLocator::getQDateTime(const DateTime &t)
{
    const QString text = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", int(t.year), int(t.month), int(t.day),
                                           int(t.hour), int(t.minute), int(t.second));
    return QDateTime::fromString(text, kTimeFormat);
}

QString Model_ServiceLocator::getChName(int channelNo, int analogNum)
{
    if (channelNo < analogNum)
        return LoadStringFromID(1161) + QString::number(channelNo + 1);
    return LoadStringFromID(1162) + QString::number(channelNo - analogNum + 1);
}

int Model_ServiceLocator::getFileFactoryType(const QString &path)
{
    if (!QFileInfo::exists(path))
        return 4;
    const int underscore = path.lastIndexOf(QLatin1Char('_'));
    const QString tail = underscore >= 0 ? path.mid(underscore + 1) : path;
    if (tail.contains(QLatin1String("hik")))
        return 1;
    if (tail.contains(QLatin1String("dh")))
        return 2;
    return 0;
}

qint64 Model_ServiceLocator::getVideoMaxSize()
{
    const BvAppSettings *s = getSettings();
    return s ? s->recordFileMaxSizeMb() : 1024;
}

// True when version a counts as newer than version b. Both begin with a letter ("V2.1"). More
// parts win; otherwise any part of a that is bigger than b's decides, wherever it stands - so
// V1.9 counts as newer than V2.0.
bool Model_ServiceLocator::compareSoftVer(const QString &a, const QString &b)
{
    const QStringList pa = a.mid(1).split(QLatin1Char('.'));
    const QStringList pb = b.mid(1).split(QLatin1Char('.'));
    if (pa.size() > pb.size())
        return true;
    for (int i = 0; i < pa.size(); ++i) {
        if (pa.at(i) != pb.at(i) && pa.at(i).toInt() > pb.at(i).toInt())
            return true;
    }
    return false;
}

int Model_ServiceLocator::getChFactoryType(const bvChannelData *ch)
{
    if (!ch)
        return 4;
    const BvChannelDeviceFacts facts = BvChannelRightEnv::current()->deviceFacts(ch);
    return facts.known ? facts.vendorType : 4;
}

// The device object's own answer is true for these two vendors; its vendor is read through the
// channel facts, which keep the device headers out of this file's unity batch.
bool Model_ServiceLocator::isSupportVideoZoom(const bvChannelData *ch)
{
    if (!ch)
        return false;
    const BvChannelDeviceFacts facts = BvChannelRightEnv::current()->deviceFacts(ch);
    return facts.known && (facts.vendorType == 0 || facts.vendorType == 3);
}

QString Model_ServiceLocator::getNameByID(const QString &table, qint64 id)
{
    // The table is always one the program names; anything but a plain name is refused rather
    // than placed into the statement.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(table).hasMatch())
        return QString();
    QString name;
    DataBaseWrap::getSqlDB(QStringLiteral("base"))->sendSqlexec([&name, table, id](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("SELECT Name FROM '%1' WHERE ID = :ID").arg(table));
        q.bindValue(QStringLiteral(":ID"), id);
        if (q.exec() && q.next())
            name = q.value(0).toString();
    });
    return name;
}

BvPicOperateObj *Model_ServiceLocator::getPicOperateObj() { return BvPlaybackPictureMode::picClient(); }

// A login straight to one device runs without scheduled local recording: both answer null then,
// as the other objects the service stage leaves out in that mode.
BvLocalRecordFileInfosMng *Model_ServiceLocator::getLocalRecFiles()
{
    if (bv_nLoginType != 0)
        return nullptr;
    BvLocalRecordService *service = BvLocalRecordService::instance();
    return service ? service->getLocalRecFiles() : nullptr;
}

localrecordscheduleModelMng *Model_ServiceLocator::getLocalRecSchMng()
{
    return bv_nLoginType != 0 ? nullptr : BvLocalRecordService::getLocalRecSchMng();
}

BvLocalManualRecordFileInfoTable *Model_ServiceLocator::getManualRecordFile()
{
    return BvLocalManualRecordFileInfoTable::instance();
}
