#pragma once
// The registry of the process-wide shared objects: every one is a static member reached by a
// static getter. The one instance built by start-up is the parent of most of them and receives
// the database answers of the start-up chain.
#include "shell/DateTime.h"
#include "tree/bvTreeModel.h"

#include <QDateTime>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>

class BvLocalManualRecordFileInfoTable;
class BvLocalRecordFileInfosMng;
class BvPicOperateObj;
class localrecordscheduleModelMng;
class BvAppSettings;
class BvCruisePlans;
class BvCurUserRight;
class bvChannelAlarm;
class bvChannelData;
class bvDelTreeModel;
class BvEMapsModel;
class BvEquipmentModel;
class BvSplashScreen;
class BvStyleSheet;
class BvUser;
class DeviceIteminfo;
class MainWindow;
class bvAccountTableModel;
class bvChannelData;
class bvTreeModel;

class Model_ServiceLocator : public QObject
{
    Q_OBJECT
public:
    explicit Model_ServiceLocator(QObject *parent = nullptr);
    ~Model_ServiceLocator() override;

    // Start-up stages: before login, after login, and the loading chain (normal login only).
    static void repairDB();
    void createUserServices();
    static void initUserServices();
    void createServices();
    void initServices();

    static Model_ServiceLocator *m_pthis;
    static int &bv_nLoginType;  // BvSession::loginType: 0 normal login, 1 single-device login
    static MainWindow *m_hMainWnd;
    static bool s_simpleLogout;
    static bool s_IsGetPersonnelManagement;

    static BvAppSettings *getSettings();
    static bvAccountTableModel *getUsers();
    static BvEquipmentModel *getDevicesModel() { return bv_equipmentModel; }
    static bvTreeModel *getGroupModel() { return bv_treeModel; }
    static BvEMapsModel *getEmapmodel() { return bv_eMapModel; }
    // The view tours, made by createServices; null before.
    static BvCruisePlans *getCruisePlans() { return bv_cruisePlans; }
    // The deleted-channel trees of the log and local playback pages, null before 1052.
    static bvDelTreeModel *getDelLogTreeModel();
    static bvDelTreeModel *getDelLocalTreeModel();
    static BvSplashScreen *getStartSplashScreen() { return bv_SplashScreen; }
    static BvStyleSheet *getWidgetStyleSheet() { return bv_styleSheet; }
    // The device of single-device login: the first object, or the second when the first is gone.
    static DeviceIteminfo *getDevForDevLogin();
    static DeviceIteminfo *getDevForDevLoginEx() { return bv_DevForDevLoginEx; }
    // Creates whichever of the two single-device-login objects is missing.
    void reSetDevLogin();
    // Logs the second (ex true) or the first device object of a device login out and deletes it;
    // nothing when it does not exist.
    static void delDevLogin(bool ex);
    static MainWindow *getMainWnd() { return m_hMainWnd; }
    static void setMainWnd(MainWindow *w);

    // Forwarded to BvSession, where the users' services and the pages read them.
    static BvUser *getCurUser();
    static BvCurUserRight *getCurUserRight();
    static void setCurUser(BvUser *user);

    static QString getPlaybackVideoPath() { return bv_PlaybackVideoPath; }
    static void setPlaybackVideoPath(const QString &path) { bv_PlaybackVideoPath = path; }

    // Display and lookup helpers.
    static QIcon getChIconForStatus(int status, int dome);
    static QIcon getGrpIconForStatus(int offline);
    static QIcon getChIcon(bool online, int dome);
    static QIcon getColorIcon(int index);
    static QList<QImage> getPicList() { return bv_PicForPreviewDraw; }
    static QList<QImage> getTarvoPicList() { return bv_PicFortarvoDraw; }
    static QString getViewPicPath(int layoutIndex);
    static QString getViewPicPathEx(int layoutIndex);
    static DateTime getDateTime(const QString &text);
    static QDateTime getQDateTime(const DateTime &t);
    // Default channel name from the channel number (from 0) and the device's analog count. It
    // takes the two numbers rather than a channel: a device object names the channels it is
    // making before they are linked to it, and the tree hands over the numbers it holds.
    static QString getChName(int channelNo, int analogNum);
    static int getFileFactoryType(const QString &path);
    static qint64 getVideoMaxSize();
    static bool compareSoftVer(const QString &a, const QString &b);
    // The vendor of a channel's device (0 own protocol, 1 and 2 other vendors, 3 ONVIF); 4 for
    // no channel or no device.
    static int getChFactoryType(const bvChannelData *ch);
    // Digital zoom of the picture: devices of the own protocol and ONVIF.
    static bool isSupportVideoZoom(const bvChannelData *ch);
    // The stored-picture client of devices without the HTTP API (one per process).
    static BvPicOperateObj *getPicOperateObj();
    // Local recording's index rows of the recorder's files, its strategy manager and the manual
    // index; null after their exit-time clean-up. The file rows' open-file and stop calls belong
    // to the recorder's worker, under the recorder's lock: other callers use only the calls that
    // pass straight to the index.
    static BvLocalRecordFileInfosMng *getLocalRecFiles();
    static localrecordscheduleModelMng *getLocalRecSchMng();
    static BvLocalManualRecordFileInfoTable *getManualRecordFile();
    // The channel schedules local recording loaded, as the tree takes them (empty before its
    // start).
    static QList<bvTreeModel::RecordPlan> localRecordSchedules();
    // The Name of the row with this ID in a table of "base"; empty when there is none.
    static QString getNameByID(const QString &table, qint64 id);

    // Names of the resources behind the helpers (also used by the tests).
    static QStringList channelIconNames(bool dome);
    static QStringList previewPictureNames();
    static QStringList tarvoPictureNames();

protected:
    void customEvent(QEvent *event) override;

private:
    void createIcons();
    void installNodeEnv();
    static void loadPictures(QList<QImage> &list, const QStringList &names);
    void endOfChain();
    // The alarm and manual recording switches of the "Local" database, read on its thread once
    // the channel nodes exist; the answer 1046 marks them in the tree.
    void loadRecordSchedules();
    // The stored strategy assignments reach the channel nodes: the alarm configuration's as its
    // manager reads them, the local record schedules in the deleted channels' trees.
    void installStrategyReaders();
    void openLivePageAndLogins();
    // The device logins and the tree's placing, once the live page is open (pageMs: its time).
    void startLoginsAndTree(qint64 pageMs);

    QList<bvChannelData *> m_chLs;  // channels of deleted devices, filled by the 1052 answer
    QList<bvTreeModel::RecordPlan> m_alarmManualPlans;  // filled by the 1046 answer
    // The alarm strategy assignments read so far; applied again once the channel nodes exist.
    QList<QPair<quint64, qint64>> m_alarmAssignments;
    bvChannelAlarm *m_channelAlarm = nullptr;  // loads the alarm linkage store at start-up (child)

    static BvEquipmentModel *bv_equipmentModel;
    static bvTreeModel *bv_treeModel;
    static BvEMapsModel *bv_eMapModel;
    static BvCruisePlans *bv_cruisePlans;
    static BvSplashScreen *bv_SplashScreen;
    static BvStyleSheet *bv_styleSheet;
    static DeviceIteminfo *bv_DevForDevLogin;
    static DeviceIteminfo *bv_DevForDevLoginEx;
    static QString bv_PlaybackVideoPath;
    static QList<QImage> bv_PicForPreviewDraw;
    static QList<QImage> bv_PicFortarvoDraw;
    // The status icon sets kept as positional lists: the callers' indexes are the rows of the
    // status table, so the order is the interface.
    static QList<QIcon> s_chIcons;      // 11 plain, then 11 dome
    static QList<QIcon> s_grpIcons;     // offline, online
    static QList<QIcon> s_colorIcons;   // 7 e-map colours
};
