#pragma once
// The live page of the counting scenario: a paged grid of the counting channels (channel view)
// or the channels of one counting group (group view, live mode; map mode shows the group's
// map), the count panel of the selected channel or group, today's hourly table, and the tool
// row (layout, pages, info switch, clear one, clear all). The host hands it the device's
// real-time and statistics replies; pushed counts come from the device's report feed.
#include "devices/DeviceIteminfo.h"
#include "aiscene/SceneCounts.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>

class BvVideoScreenLayoutMenu;
class BvXPComboBox;
class QLabel;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QToolButton;
class SSToolButton;
class bvAISceneScreen;
class bvBaseLineEdit;
class bvChannelData;
class bvSceneAdvertising;
class bvSceneGroupEmap;
class bvSceneSingleEmap;
class bvTreeModel;

class bvSceneGroupChannel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRealTimeIndex = 89;
    static constexpr int kTimeoutSec = 20;
    // The Base64 text of the largest map picture a reply may carry.
    static constexpr int kMaxMapText = 96 * 1024 * 1024;

    explicit bvSceneGroupChannel(QWidget *parent = nullptr);
    ~bvSceneGroupChannel() override;

    // The tree the channels come from (the process's one tree when not set), or a source of a
    // device's own channels in the tree's order.
    using ChannelSource = std::function<QList<bvChannelData *>(quint64 deviceId)>;
    void setTree(bvTreeModel *tree) { m_tree = tree; }
    void setChannelSource(ChannelSource source) { m_channelSource = std::move(source); }

    void setCurDevice(DeviceIteminfo *device);
    DeviceIteminfo *curDevice() const { return m_curDevice; }
    void setCurScreen(int screen);
    int curScreen() const;
    void setDisplaybar(bool show);
    void setZoom();
    void setOperatVisit(bool visible);

    void analyseGetCCScenario(QJsonObject reply, bool livePageShown);
    void analyseSearchCCScenario(QJsonObject reply);
    void analyseGroupEmapCCScenario(QJsonObject reply);
    void analyseGroupChannel(quint64 groupId);
    void tableViewInit();
    void setImageMaplist(QMap<QString, QByteArray> images);
    void getCCGroupEmap();
    // The map's body as saved: false when there is no group to save it for.
    bool groupEmapBody(QJsonObject &body) const;

    // What the page shows, for the host and the tests.
    bvAISceneScreen *channelScreen() const { return m_ChannelScreen; }
    bvAISceneScreen *groupScreen() const { return m_GroupScreen; }
    BvXPComboBox *groupList() const { return m_pComGroup; }
    QTableView *hourlyTable() const { return m_DatatableView; }
    QStandardItemModel *hourlyModel() const { return m_model; }
    QLabel *panelLabel(const char *name) const;
    QToolButton *button(const char *name) const;
    bvBaseLineEdit *pageEdit() const { return m_pEditPage; }
    QLabel *pageLabel() const { return m_pLabPage; }
    QWidget *countPanel() const { return m_pWidDisplay; }
    bvSceneAdvertising *advertising() const { return m_pWidAdvertising; }
    bvSceneGroupEmap *groupEmap() const { return m_GroupEMap; }
    bvSceneSingleEmap *singleEmap() const { return m_singleEmap; }
    bool isFullScreen() const { return m_bFullScreen; }
    bool isAdvertising() const { return m_bAdvertising; }
    bool isMapMode() const;
    const QMap<qint64, QJsonObject> &groupInfo() const { return m_groupInfo; }
    const QMap<qint64, QString> &groupNames() const { return m_groupNames; }
    const QMap<qint64, displayNumbar> &groupChannelCounts() const { return m_groupChannelCounts; }
    QString panelIcon() const { return m_panelIcon; }

signals:
    void startWaitsig(QWidget *parent);
    void togetImage();
    void toSetupWidget();

public slots:
    void showLayoutMenu();
    void switchScreenLayout(int index);
    void windowBaseMoveRes();
    void setnumber(displayNumbar number);
    void analyseAppealobj(QJsonObject obj);
    void changeCurGroup(int index);
    void SetCCGroupEmap();
    void onClickedAdvertising();
    void ImageConfigChangeSlot(bool Advertising, bool nokeep, int time);
    void onShowInfoClicked();
    void onClearAllClicked();
    void onClearOneClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void init();
    void CreateConnect();
    void onMapClicked();
    void onLiveClicked();
    void pageInfo(bvAISceneScreen *screen, int page, int pages);
    void moveArrows(bvAISceneScreen *to);
    QList<bvChannelData *> ownChannels(const QList<qint64> &numbers);
    void clearRequest(const QJsonObject &data);
    void setPanelState(bool red, const char *icon);
    bvAISceneScreen *visibleScreen() const;
    void applyNormalStyles();

    QPointer<DeviceIteminfo> m_curDevice;
    bvTreeModel *m_tree = nullptr;
    ChannelSource m_channelSource;
    QMetaObject::Connection m_pushes;
    QMetaObject::Connection m_prev, m_next, m_cellNumbers;
    QMap<qint64, QString> m_groupNames;
    QMap<qint64, QJsonArray> m_channelHourly;
    QMap<qint64, QJsonArray> m_groupHourly;
    QMap<qint64, QJsonObject> m_groupInfo;
    QMap<qint64, displayNumbar> m_groupChannelCounts;
    BvVideoScreenLayoutMenu *m_layoutMenu = nullptr;
    bvSceneSingleEmap *m_singleEmap = nullptr;
    QStackedWidget *m_hostStack = nullptr;
    bool m_bFullScreen = false;
    bool m_bAdvertising = false;
    bool m_bShowInfo = true;
    QString m_panelIcon;

    QStackedWidget *stackedWidget_2 = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QStackedWidget *stackedWidget_3 = nullptr;
    bvAISceneScreen *m_ChannelScreen = nullptr;
    bvAISceneScreen *m_GroupScreen = nullptr;
    bvSceneGroupEmap *m_GroupEMap = nullptr;
    QLabel *m_pLabGroup = nullptr;
    BvXPComboBox *m_pComGroup = nullptr;
    QLabel *m_pLabMode = nullptr;
    QToolButton *m_pBtnLive = nullptr;
    QToolButton *m_pBtnMap = nullptr;
    SSToolButton *m_pBtnLayout = nullptr;
    SSToolButton *m_pBtnPrve = nullptr;
    bvBaseLineEdit *m_pEditPage = nullptr;
    QLabel *m_pLabPage = nullptr;
    SSToolButton *m_pBtnNext = nullptr;
    SSToolButton *m_pBtnShowInfo = nullptr;
    SSToolButton *m_pBtnClearOne = nullptr;
    SSToolButton *m_pBtnClearAll = nullptr;
    QWidget *m_pWidDisplay = nullptr;
    QLabel *m_pLabCh = nullptr;
    SSToolButton *m_pBtnadvertising = nullptr;
    QLabel *label = nullptr;
    QLabel *m_pLabPlease = nullptr;
    QLabel *m_pIntAvailable = nullptr;
    QLabel *m_pLabAvailable = nullptr;
    QLabel *m_pIntStay = nullptr;
    QLabel *m_pIntEnter = nullptr;
    QLabel *m_pIntExit = nullptr;
    QLabel *m_pLabStay = nullptr;
    QLabel *m_pLabEnter = nullptr;
    QLabel *m_pLabExit = nullptr;
    bvSceneAdvertising *m_pWidAdvertising = nullptr;
    QTableView *m_DatatableView = nullptr;
    QStandardItemModel *m_model = nullptr;
};
