#pragma once
// The live-view page (page 0 of the main window): a left panel (device tree or the login
// device's channel list, the saved views, the PTZ panels), the stream-type row, the video wall,
// the control bar with its slider row and the face-alarm list button. The wall places, pages
// and starts the windows; the page asks it and keeps the controls of the selected window
// (sound, lights, PTZ) in step. GUI thread only, except the two static PTZ callbacks.
//
// Files by concern: BvPreview.cpp (construction, Init, SetStyle, CreateConnection),
// BvPreview_channels.cpp (channels, layouts, streams, page switches), BvPreview_window.cpp
// (selected window, sound, floodlight and siren, device events), BvPreview_views.cpp (saved
// views, view tours, device talk, USB, manual alarm), BvPreview_ptz.cpp (PTZ commands).
#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

#include "model/MainViewStatus.h"
#include "model/ViewChInfo.h"
#include "videowindow/VideoLensAnswers.h"
#include "videowindow/VideoWallPage.h"

class BvCruisePlan;
class BvCruisePlans;
class BvVideoScreen;
class BvVideoScreenLayoutMenu;
class LivePageServices;
class BvView;
class DeviceIteminfo;
class PreviewPtzCommands;
class PreviewVideo;
class PreviewVideoFrame;
class QAction;
class QEvent;
class QKeyEvent;
class QListWidgetItem;
class QTimer;
class bvChannelData;
class bvItemData;
class bvTreeItem;
class bvTreeModelProxy;

namespace Ui {
class BvPreview;
}

class BvPreview : public QFrame, public VideoLensAnswers, public VideoWallPage
{
    Q_OBJECT
public:
    // The services outlive the page.
    BvPreview(LivePageServices &services, QWidget *parent = nullptr);
    ~BvPreview() override;

    // Pins or unpins the wall's floating control bar.
    void setWindStick(bool stick);
    // Closes the wall while it is out of the page for full screen; nothing otherwise.
    void closeScreen();

    // Called by the main window.
    void openOrClosePreviewForPageChange(bool leaving);
    void openOrCloseSoundForPageChange(bool leaving);
    void getLastStatus(MainViewStatus &status);
    void restoreLastStatus(MainViewStatus &status);
    void updataListChnName(QList<bvChannelData *> channels);
    int getFaceWidgetXPos();
    static void syncMainViewSoundBtn() {}

    // Applies a tour view and arms the tour timer with its dwell time.
    void openCruiseForView(BvView *view);
    // Opens or closes the talk to a whole device.
    void openDevTalkForDev(DeviceIteminfo *dev);

    // Light requests of the selected channel.
    void queryLightParam();
    void setLightParam(QJsonObject param);
    void getChnHttpInfo(bvChannelData *ch, int index);
    void setChnHttpInfo(bvChannelData *ch, int index, QJsonObject body);
    QJsonObject getCurChninfoObj(bvChannelData *ch);

    BvVideoScreen *videoScreen() const { return m_pVideoScreen; }
    // The PTZ commands of the selected channel; its HTTP replies go to handleHttpReply.
    PreviewPtzCommands *ptzCommands();
    Ui::BvPreview *form() const { return ui; }

    // Roles of the edition flags and settings this page reads.
    enum class Edition {
        ModelQuirks,
        AlarmIconToggle,
        GreyBackground,
        DarkBackground,
        GreenAccentA,
        GreenAccentB,
        GreyShowButton,
        ChannelPtzQuery,
        AIFunctionSwitch,
    };
    // The flag of a role; the application settings unless replaced (tests).
    static std::function<bool(Edition)> &edition();

    // What the page reaches above its module; the shell installs the entries, an empty entry
    // does nothing (or answers none).
    // The view-tour plans in order, in place of the page's registry (tests).
    static std::function<QList<BvCruisePlan *>()> &tourPlansSeam();
    // What the page asks of the rest of the client (handed over at construction).
    LivePageServices &services() const { return m_services; }

    // Seams: the message toast (text id) and the confirmation box (text id, title id; true when
    // confirmed). The message helper and a modal Widget_ConfirmBox unless replaced (tests).
    static std::function<void(int textId)> &toastSink();
    static std::function<bool(int textId, int titleId)> &confirmSink();
    // The password box of the USB switch: true when the typed text matched the device password.
    static std::function<bool(DeviceIteminfo *dev)> &usbPasswordCheck();
    // Whether a typed secret equals the expected one, compared in constant time; an empty
    // expected secret matches nothing.
    static bool sameSecret(const QString &typed, const QString &expected);

    // The stream type the stream buttons chose last: 0 main, 1 sub, 2 mobile.
    static int s_streamType;
    // A device talk is open.
    static bool s_bOpenDevTalk;
    // Plan id -> that plan's view tour runs.
    static QMap<qint64, bool> m_allCruiseStrategy;

    // Window counts of the catalogue layouts; the wall's window-count request picks from it.
    const QVector<int> &layoutWindowCounts() const { return m_layoutWindowCounts; }
    int curLayoutIndex() const { return m_nCurLayoutIndex; }
    bool isTourRunning() const { return m_bTourRunning; }
    const QTimer *tourTimer() const { return m_pTourTimer; }
    const QTimer *presetTourTimer() const { return m_pPresetTourTimer; }
    BvView *currentView() const { return m_pCurView; }
    const QJsonObject &lightParam() const { return m_lightParam; }
    bool hasFloodLight() const { return m_bHasFloodLight; }
    bool hasAudioAlarm() const { return m_bHasAudioAlarm; }

    // Static SDK callbacks for the focus settings (run on an SDK thread; page is the user value).
    static void PTZQueryCallBack(const char *text, int length, void *page);
    static void PTZSetCallBack(bool, const char *text, int length, void *page);
    // The live windows send the lens answers here.
    QObject *lensAnswerReceiver() override { return this; }
    bv_json_reply_callback lensQueryReply() const override;
    bv_json_reply_callback lensSetReply() const override;
    void lensSettingsAnswered(const QJsonObject &settings) override { emit ParsePTZJsonData(settings); }
    // The wall's windows wait with their talk while the page talks to a whole device.
    bool deviceTalkOpen() const override { return s_bOpenDevTalk; }

signals:
    void ParsePTZJsonData(QJsonObject obj);
    void sendPTZJSonDataRes(bool bSuccess);

public slots:
    void CruiseTimeOut();
    void OnBtnShowOrHide();
    void showLayoutMenu();
    void switchScreenLayout(int index);
    void OnLeftCurWidgetChange();
    void doStopAllClicked();
    void doOpenAllClicked();
    void doSoundButtonClicked();
    void OnSwitchScaleChange(int index);
    void OnSwitchScreenViewRsp(BvView *view);
    void OnAddViewClicked();
    void syncCurrentVideo(QModelIndex index);
    void doCurVideoStatusChanged(PreviewVideoFrame *cell);
    void mainStreamAll();
    void subStreamAll();
    void mainStream(bvChannelData *ch = nullptr);
    void subStream(bvChannelData *ch = nullptr);
    void mobileStream(bvChannelData *ch = nullptr);
    void openAllChannel();
    void closeAllChannel();
    void OnPlayback();
    void OnSwitchBtnClick();
    void OnTimeOut();
    void OnPlanOPRsp(qint64 id, QString name, int op);
    void ptzNormalRes(int Type, bool flag, int Speed, QString cmd);
    void ptzPresetRes(int Row, int Type, int time, int speed);
    void ptzUtcProtocol(int type, QString utc);
    void OnChListItemClick(QListWidgetItem *item);
    void OnChListItemDbClick(QListWidgetItem *item);
    void OnTreeItemDbClick(QModelIndex index);
    void ptzCruiseRes(int Intervals, bool flag, int Speed);
    void UpdateStreamBtnStatusRsp(bool bLayoutOne);
    void OnLightOrBuzzerBtnClick();
    void OnUpdateFloodLightBtnStaus(QJsonObject obj);
    void setVolumeResp(int value);
    void setSoundResp(bool bOpen);
    void setLightValueResp(int value);
    void setLightResp(bool bOpen);
    void setAudioAlarmValueResp(int value);
    void setAudioAlarmResp(bool bOpen);
    void setSoundButtonOff();
    void devUSBControl();
    void setUsbJsonRes(bool ok);
    void openViewDbClick(bvTreeItem *item);
    void setPTZconSlot(QString param);
    void setPTZJsonSlot(int AFMode, int PowerMode, int TDNAF);
    void SearchFilter();
    void recHttpResp(int index, QJsonObject obj, int res);
    void delWithPtzStat(QString stat);
    void onBtnRBLightClicked();
    void analysisHttpAlaram(QJsonObject obj);
    void HideLayoutMenu();
    void setChannelNull();
    void onBtnManualAlarmClicked(DeviceIteminfo *pdev = nullptr);
    // Queries the light state again and ends a pending switch.
    void OnSelVideoQueryParam();
    // The main window's page switch (BvWindBase::openOrCloseSound): true when the page is left.
    void pageVisibilityChanged(bool hidden);

protected:
    void customEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Init();
    // Single-device login: the wall opens the login device's channels once, the first time the
    // device says so while the page's window is shown.
    bool openLoginDeviceChannels();
    // The device said so before the window was first shown, or before the wall had its
    // channels: the opening waits for both.
    void waitForShownWindow();
    void SetStyle();
    void CreateConnection();

    // Shared helpers of the concern files.
    bool singleDeviceMode() const;
    DeviceIteminfo *loginDevice() const;
    PreviewVideoFrame *selectedCell() const;
    // The channel of the selected cell, or null.
    bvChannelData *selectedChannel() const;
    bvChannelData *treeChannel(const QModelIndex &proxyIndex) const;
    bvChannelData *listChannel(int row) const;
    // The tree node the tree's menu acts on (the tree-model index): the row it was opened on.
    QModelIndex groupMenuSource() const;
    // The channel of the tree's channel menu, or null.
    bvChannelData *menuChannel() const;
    QList<bvChannelData *> currentGroupChannels(bool *isGroup) const;
    DeviceIteminfo *currentTreeDevice() const;
    void playChannel(bvChannelData *ch, bool anyWall);
    void selectWindowOf(bvChannelData *ch);
    bool setChannelStream(bvChannelData *ch, int type);
    void stopTour();
    void applyView(int screenIndex, const ViewChMap &chs);
    void endDevTalk(DeviceIteminfo *dev);
    void showPopup(int which);
    void sendLightSet(const QJsonObject &changes);
    void analyseLightInfo(const QJsonObject &obj, int res);
    void handleLightAnswer(const QByteArray &text);
    void showToast(int textId);
    bool confirm(int textId, int titleId);
    void setButtonPicture(QWidget *button, const QString &name, int slices);
    static void hideControlBar(BvVideoScreen *wall);
    // The model name of a device's capability record ("" without one), and the two models the
    // model-quirks edition treats apart.
    static QString deviceModel(DeviceIteminfo *dev);
    static bool isModelP735(const QString &model) { return model == QLatin1String("P735T4"); }
    static bool isQuirkModel(const QString &model) { return isModelP735(model) || model == QLatin1String("W9163"); }
    // The tour plans in order (the registry's unless a service replaces them).
    QList<BvCruisePlan *> tourPlans() const;
    // Handlers of the page's own focus-settings signals (GUI thread).
    void onParsePTZJsonData(QJsonObject obj);
    void onPTZJsonSetResult(bool bSuccess);

    int m_nCurLayoutIndex = 1;
    int m_nTourViewIndex = 0;
    // The next place in the full panel's preset rows of the client's preset tour.
    int m_nPresetTourPos = 0;
    bool m_bTourRunning = false;
    bool m_bDevLoginOpened = false;
    // The device said so before the window was first shown: the opening waits for the show.
    bool m_bDevLoginPending = false;
    bool m_bLightSwitchPending = false;
    QVector<int> m_layoutWindowCounts;
    LivePageServices &m_services;
    BvVideoScreen *m_pVideoScreen = nullptr;
    BvVideoScreenLayoutMenu *m_pLayoutMenu = nullptr;
    BvView *m_pCurView = nullptr;
    bvTreeItem *m_pCurViewItem = nullptr;
    Ui::BvPreview *ui = nullptr;
    BvCruisePlans *m_pCruisePlans = nullptr;
    QList<BvView *> m_tourViews;
    QTimer *m_pPresetTourTimer = nullptr;
    QTimer *m_pTourTimer = nullptr;
    QString m_strUsbState;
    bvChannelData *m_pCurChannel = nullptr;
    bool m_bRecordLogoHidden = false;
    PreviewVideo *m_pCurVideo = nullptr;
    PreviewPtzCommands *m_pPtzCommands = nullptr;
    QString m_strCurChName;
    bool m_bHasFloodLight = false;
    bool m_bHasAudioAlarm = false;
    QAction *m_pSearchAction = nullptr;
    QJsonObject m_lightParam;
    QTimer *m_pShowBtnTimer = nullptr;
    bvTreeModelProxy *m_pTreeProxy = nullptr;

    // Popup-open marks of the three sliders (sound, light, siren); at most one is set.
    bool m_bVolPopup = false;
    bool m_bLightPopup = false;
    bool m_bAudioAlarmPopup = false;
    // Connections to the selected channel's device, its capability record and window.
    QList<QMetaObject::Connection> m_curConnections;
    // Owned copies of the running tour's views (the plan may change while it runs).
    QList<BvView *> m_ownedTourViews;
};
