#include "playback/Widget_Playback.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvNodeEnv.h"
#include "model/bvTreeKinds.h"
#include "videowindow/PlaybackEnv.h"
#include "playback/BvPlayBackModelDelege.h"
#include "videowindow/Widget_Playback_Controlbar.h"
#include "playback/Widget_Playback_Option.h"
#include "playback/Widget_Playback_Optionl.h"
#include "comm/BvDevParamWrap.h"
#include "widgets/volume/BvVolumeWidget.h"
#include "widgets/datetime/periodDateTimeEdit.h"
#include "widgets/datetime/periodDateTimePopup.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "sdkwrapper/DeviceTime.h"
#include "sdkwrapper/devBase.h"
#include "settings/EditionFlags.h"
#include "settings/GlobalArg.h"
#include "tree/BvTreeView.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"
#include "users/BvSession.h"
#include "users/bvAccountTableModel.h"
#include "videowindow/BvVideoScreenLayout.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "videowindow/BvVideoScreenLayoutMenu.h"
#include "videowindow/PlaybackTreeProxy.h"
#include "videowindow/PlaybackWindowGrid.h"
#include "videowindow/Widget_Playback_PlayControl.h"
#include "videowindow/Widget_Video.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/calendar/BvCalendar.h"
#include "widgets/filters/CheckComboBox.h"
#include "widgets/filters/bvRecordTYpeWidget.h"
#include "widgets/menus/bvPopMenuWidget.h"
#include "widgets/menus/BvWidgetAction.h"
#include "base/ResFun.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <climits>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLayoutItem>
#include <QDebug>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace {

SSToolButton *controlButton(QWidget *parent, const char *name, int tip, const char *picture, int step = 48)
{
    auto *b = new SSToolButton(parent);
    b->setObjectName(QLatin1String(name));
    if (tip >= 0)
        b->setToolTip(LoadStringFromID(tip));
    b->setFixedSize(48, 48);
    b->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(picture), true), 3, step, 6, 0);
    return b;
}

bool singleDeviceLogin() { return BvSession::loginType == 1; }

DeviceIteminfo *loginDevice()
{
    return NodeSession::get().loginDevice();
}

}  // namespace

// ---- the page -----------------------------------------------------------------------------

Widget_Playback::WaitSeam &Widget_Playback::waitSeam()
{
    static WaitSeam s;
    return s;
}

int Widget_Playback::windowLimit()
{
    // Start-up fixes the count by edition (4 for two of them); without it, the Vintor rule.
    if (const int *n = GlobalArg::supportPlayBackWnd(); n && *n > 0)
        return std::min(*n, 16);
    return PlaybackEnv::edition(EditionFlag::kVintor) ? 4 : 16;
}

QVector<int> Widget_Playback::layoutCounts()
{
    if (PlaybackEnv::edition(EditionFlag::kVintor))
        return {1, 4};
    return {1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16};
}

int Widget_Playback::layoutFor(int needed)
{
    if (needed <= 0)
        needed = 4;
    const QVector<int> counts = layoutCounts();
    for (int i = 0; i < counts.size(); ++i) {
        if (counts[i] >= needed)
            return i;
    }
    return counts.size() - 1;
}

Widget_Playback::Widget_Playback(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Widget_Playback"));
    m_refused.fill(false, 256);
    CreateWidget();
    CreateConnection();
    SetScreenLayout(1);
    setPlayOrPauseState(false, 0);
    setControlBtnEnable(false);
}

// Stop before delete: every session and search of the page ends here.
Widget_Playback::~Widget_Playback()
{
    m_pWaitTimer->stop();
    m_pSyncTimer->stop();
    for (const SearchTag &t : qAsConst(m_tags)) {
        if (t.channel)
            if (DeviceIteminfo *d = t.channel->getDevice())
                t.channel->stopRemoteRecordSearch(d, 2);
    }
    m_tags.clear();
    stopAllPlayBack(false);
    // The windows go while the page (their selection holder) is still whole.
    m_pSelected = nullptr;
    qDeleteAll(m_windows);
    m_windows.clear();
    if (m_pVideos && !m_pVideos->parent())
        delete m_pVideos;
    delete m_pRecordTypes;
    delete m_pLayoutMenu;
}

void Widget_Playback::OnBtnShowOrHide()
{
    const bool show = m_pLeftPanel->isHidden();
    m_pLeftPanel->setVisible(show);
    m_pBtnShow->setIcon(QIcon(ResFun::GetPngResUrlByName(show ? QStringLiteral("preview/hide")
                                                              : QStringLiteral("preview/show"),
                                                         true, QStringLiteral("svg"))));
}

void Widget_Playback::CreateWidget()
{
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    // Left panel.
    auto *left = new QFrame(this);
    left->setObjectName(QStringLiteral("m_pLayoutLeft"));
    left->setMinimumWidth(210);
    m_pLeftPanel = left;
    auto *lv = new QVBoxLayout(left);
    if (singleDeviceLogin()) {
        // The login device's channels, two to a row, scrolled when they do not fit.
        auto *scroll = new QScrollArea(left);
        scroll->setObjectName(QStringLiteral("m_pChannelBoxes"));
        scroll->setWidgetResizable(true);
        scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_pBoxesFrame = new QWidget(scroll);
        m_pBoxesLayout = new QVBoxLayout(m_pBoxesFrame);
        m_pBoxesLayout->setSpacing(0);
        m_pBoxesLayout->setContentsMargins(5, 3, 0, 0);
        scroll->setWidget(m_pBoxesFrame);
        lv->addWidget(scroll, 1);
        addDevLoginChannels();
    } else {
        m_pTree = new BvTreeView(left);
        m_pTree->setObjectName(QStringLiteral("treeView"));
        m_pTree->setHeaderHidden(true);
        m_pProxy = new PlaybackTreeProxy(PlaybackCheckRole, this);
        m_pProxy->setRexType(bvTreeKind::REXTYPE_PREVIEW);
        m_pProxy->setDynamicSortFilter(true);
        if (bvTreeModel *model = bvTreeServices::treeModel())
            m_pProxy->setSourceModel(model);
        m_pTree->setModel(m_pProxy);
        m_pTree->setItemDelegate(new BvPlayBackModelDelege(1, m_pTree));
        m_pTree->setProxyModel(m_pProxy);
        m_pTree->setDeviceDragEnabled(true);
        m_pTree->setChannelDragEnabled(true);
        addVideoFilter(left, lv);
        lv->addWidget(m_pTree, 1);
    }
    const bool single = singleDeviceLogin();
    m_bCompact = single && PlaybackEnv::edition(EditionFlag::kTarvo);
    // A single-device login whose device shows the third UI type chooses its kinds from a list.
    DeviceIteminfo *login = single ? loginDevice() : nullptr;
    const bool singleChoice = login && login->paramWrap() && login->paramWrap()->getDevUIType() == 3;
    if (singleChoice)
        m_pOption = new Widget_Playback_Optionl(this);
    else
        m_pOption = new Widget_Playback_Option(this);
    m_pOption->hide();
    // Stream, record types and period; the compact layout leaves this block out, since its
    // search reads the options panel.
    auto *block = new QWidget(left);
    block->setObjectName(QStringLiteral("m_pSearchBlock"));
    auto *bv = new QVBoxLayout(block);
    bv->setContentsMargins(0, 0, 0, 0);
    m_pStream = new QComboBox(block);
    m_pStream->setObjectName(QStringLiteral("combo_StreamType"));
    // Record types: the summary combo and, behind ">>", the pop-up; each mirrors the other.
    auto *types = new QHBoxLayout;
    m_pRecordCombo = new CheckComboBox(block);
    m_pRecordCombo->setObjectName(QStringLiteral("combo_RecordType"));
    m_pBtnOthers = new QPushButton(QStringLiteral(">>"), block);
    m_pBtnOthers->setObjectName(QStringLiteral("othersButton"));
    // Two thirds for the combo, one for the button: a narrow fixed button left the theme's
    // padding no room for ">>".
    types->addWidget(m_pRecordCombo, 2);
    types->addWidget(m_pBtnOthers, 1);
    bv->addWidget(m_pStream);
    bv->addLayout(types);
    m_pRecordTypes = new bvRecordTYpeWidget;
    m_pRecordTypes->setChkState(kAllTypes, false);
    m_pRecordCombo->setRecordChk(kAllTypes, false);
    if (m_bCompact) {
        // Its own calendar below the channel boxes; the single-choice panel sits below the
        // calendar, the check-box panel opens from the search-config button.
        block->hide();
        m_pCalendar = new BvCalendar(left);
        m_pCalendar->setObjectName(QStringLiteral("m_pCalendar"));
        m_pCalendar->setMinimumHeight(230);
        lv->insertWidget(1, m_pCalendar);
        if (singleChoice) {
            m_pOption->setWindowFlags(Qt::Widget);
            m_pOption->setParent(left);
            lv->insertWidget(2, m_pOption);
            lv->addSpacing(5);
            m_pOption->updateStreamRadio();
            m_pOption->show();
        }
    } else {
        m_pStream->addItems({QStringLiteral("MainStream"), QStringLiteral("SubStream")});
        m_pPeriod = new periodDateTimeEdit(block);
        m_pPeriod->setObjectName(QStringLiteral("periodLineEdit"));
        m_pPeriod->setMinimumHeight(35);
        bv->addWidget(m_pPeriod);
        lv->addWidget(block);
        m_pCalendar = m_pPeriod->popup()->calendar();
        if (!single)
            m_pOption->setFixedWidth(260);
    }
    auto *config = new QHBoxLayout;
    config->setObjectName(QStringLiteral("horizontalLayout_31"));
    m_pSearchConfigLab = new QLabel(LoadStringFromID(820), left);
    m_pSearchConfigLab->setObjectName(QStringLiteral("m_pSearchConfigLab"));
    m_pBtnSearchConfig = new QPushButton(left);
    m_pBtnSearchConfig->setObjectName(QStringLiteral("m_pBtnSearchConfig"));
    m_pBtnSearchConfig->setMinimumHeight(35);
    m_pBtnSearchConfig->setIconSize(QSize(20, 20));
    m_pBtnSearchConfig->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("playback/FilterBtn"), true)));
    config->addWidget(m_pSearchConfigLab);
    config->addWidget(m_pBtnSearchConfig, 1);
    lv->addLayout(config);
    const bool configShown = m_bCompact && !singleChoice;
    m_pSearchConfigLab->setVisible(configShown);
    m_pBtnSearchConfig->setVisible(configShown);
    m_pBtnSearch = new QPushButton(LoadStringFromID(764), left);
    m_pBtnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    lv->addWidget(m_pBtnSearch);
    h->addWidget(left, 1);
    // The narrow button between the panel and the wall folds the panel away and back.
    m_pBtnShow = new QToolButton(this);
    m_pBtnShow->setObjectName(QStringLiteral("showorhide"));
    m_pBtnShow->setMaximumWidth(10);
    m_pBtnShow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_pBtnShow->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/hide"), true, QStringLiteral("svg"))));
    // This build knows the Sorvik edition of the named ones; the others take the plain colour.
    m_pBtnShow->setStyleSheet(PlaybackEnv::edition(EditionFlag::kSorvik)
                                  ? QStringLiteral("background-color: rgb(65, 67, 69); border:0px;")
                                  : QStringLiteral("background-color: rgb(166, 191, 205); border:0px;"));
    h->addWidget(m_pBtnShow);

    // Right: wall, time bar, control bar.
    auto *right = new QWidget(this);
    m_pRightArea = right;
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->setSpacing(0);
    m_pVideosStack = new QStackedWidget(right);
    m_pVideosStack->setObjectName(QStringLiteral("m_pVideosStackedWidget"));
    m_pVideos = new Widget_Playback_Videos(m_pVideosStack);
    connect(m_pVideos, &Widget_Playback_Videos::closeRefused, this, [] { PlaybackEnv::toast(1914); });
    m_pVideosStack->addWidget(m_pVideos);
    m_pGrid = new QGridLayout(m_pVideos);
    m_pGrid->setSpacing(1);
    m_pGrid->setContentsMargins(0, 0, 0, 0);
    rv->addWidget(m_pVideosStack, 1);
    const int count = windowLimit();
    m_pTimeBar = new Widget_Playback_TimeCtrl(right, count);
    m_pTimeBar->setSearchChlNum(4);
    auto *bar = new QFrame(right);
    bar->setObjectName(QStringLiteral("m_pControlBar"));
    bar->setFixedHeight(60);
    bar->setAutoFillBackground(true);
    bar->setFrameShape(QFrame::StyledPanel);
    auto *bh = new QHBoxLayout(bar);
    bh->setSpacing(0);
    bh->setContentsMargins(0, 0, 0, 0);
    m_pBtnDownload = controlButton(bar, "m_pBtnDownload", 73, "playback/Download");
    m_pBtnClipVideo = controlButton(bar, "m_pBtnClipVideo", -1, "playback/Cut");
    // Play, stop and stop all are plain buttons, not checkable ones: the play button's picture
    // shows the play state, and a checked mark would stay on stop and stop all after they acted.
    m_pBtnPlay = controlButton(bar, "m_pBtnPlay", 193, "playback/Play");
    m_pBtnStop = controlButton(bar, "m_pBtnStop", 269, "playback/Stop");
    m_pBtnSlower = controlButton(bar, "m_pBtnSlower", 1131, "playback/slower");
    m_pBtnFaster = controlButton(bar, "m_pBtnFaster", 1130, "playback/Forward");
    m_pBtnSingle = controlButton(bar, "m_pBtnPlaySingle", 1057, "playback/Single");
    m_pBtnReverse = controlButton(bar, "m_pBtnReverse", 1132, "playback/Backward");
    m_pBtnSound = controlButton(bar, "m_pBtnSound", 256, "playback/Mute");
    m_pBtnPlayAll = controlButton(bar, "m_pBtnPlayAll", 1049, "preview/PlayAll");
    m_pBtnStopAll = controlButton(bar, "m_pBtnStopAll", 1050, "preview/StopAll");
    m_pBtnSync = controlButton(bar, "m_pBtnPlaySmart", 842, "playback/video-synchronization");
    m_pBtnSync->setCheckable(true);
    m_pBtnLayout = controlButton(bar, "m_pBtnLayoutMenu", 119, "playback/layoutMenu");
    m_pBtnFull = controlButton(bar, "m_pBtnFullScreen", 99, "playback/Full");
    m_pBtnPlayControl = controlButton(bar, "m_pBtnPlayControl", 1056, "playback/faster_nor");
    m_pSpeedPopup = new Widget_Playback_PlayControl(this);
    m_pSpeedPopup->hide();
    m_pWndCtrlBar = new Widget_Playback_Controlbar(this);
    m_pWndCtrlBar->setParent1(this);
    m_pWndCtrlBar->hide();
    // A new stream in the options panel marks the month again.
    connect(m_pOption, &Widget_Playback_SearchConfig::SwitchstreamType, this,
            &Widget_Playback::searchCalendarRecFilesByMonth);
    bh->addWidget(m_pBtnDownload);
    bh->addWidget(m_pBtnClipVideo);
    for (SSToolButton *b : {m_pBtnPlay, m_pBtnStop, m_pBtnSlower, m_pBtnFaster, m_pBtnPlayControl, m_pBtnSingle,
                           m_pBtnReverse, m_pBtnSound, m_pBtnPlayAll, m_pBtnStopAll, m_pBtnSync})
        bh->addWidget(b);
    buildFisheye(bh);
    bh->addStretch(1);
    bh->addWidget(m_pBtnLayout);
    bh->addWidget(m_pBtnFull);
    buildSmartSearch(bar, bh);
    // The bar's order: the window tools, the sound, the wall tools, the layout and full screen,
    // and smart search's two tools at the right end.
    while (QLayoutItem *item = bh->takeAt(0))
        delete item;
    for (QWidget *b : std::initializer_list<QWidget *>{m_pBtnDownload, m_pBtnSync, m_pBtnClipVideo, m_pBtnPlay, m_pBtnStop,
                                                      m_pBtnPlayControl, m_pBtnReverse, m_pBtnSlower, m_pBtnFaster,
                                                      m_pBtnSingle, m_pBtnSound})
        bh->addWidget(b);
    bh->addStretch(1);
    for (QWidget *b : std::initializer_list<QWidget *>{m_pBtnSmartSearch, m_pBtnPlayAll, m_pBtnStopAll, m_pBtnFisheye})
        bh->addWidget(b);
    bh->addStretch(1);
    bh->addWidget(m_pBtnLayout);
    bh->addWidget(m_pBtnFull);
    bh->addStretch(1);
    bh->addWidget(m_pSmartTool);
    bh->addWidget(m_pClearTool);
    m_pBtnLayout->setVisible(count >= 5);
    // The wall's own screen-layout pop-up, limited to the page's window count; fewer than five
    // windows have no menu (the one-window toggle covers 1 and 4).
    if (count >= 5) {
        m_pLayoutMenu = new BvVideoScreenLayoutMenu(nullptr);
        m_pLayoutMenu->setLayoutNums(count);
        m_pLayoutMenu->hide();
    }
    // A single-device login steps speeds through the speed pop-up (its channel boxes take the
    // slower, faster and reverse buttons away); the tree mode has the two speed buttons.
    m_pBtnSlower->setVisible(!single);
    m_pBtnFaster->setVisible(!single);
    m_pBtnReverse->setVisible(!single);
    m_pBtnPlayControl->setVisible(single);
    // The time bar under the control bar.
    rv->addWidget(bar);
    rv->addSpacing(10);
    rv->addWidget(m_pTimeBar);
    h->addWidget(right, 4);

    for (int i = 0; i < count; ++i) {
        auto *w = new Widget_Playback_Video(m_pVideos, this);
        w->setWndIndex(i);
        w->setTimeControl(m_pTimeBar);
        w->hide();
        m_windows << w;
    }
    buildModes(lv, bar);
    m_pWaitTimer = new QTimer(this);
    m_pWaitTimer->setInterval(kWaitTimeoutMs);
    m_pSyncTimer = new QTimer(this);
    m_pSyncTimer->setInterval(kSyncTickMs);
}

void Widget_Playback::CreateConnection()
{
    connect(m_pBtnSearch, &QPushButton::clicked, this, &Widget_Playback::searchRecFilesByDay);
    connect(m_pBtnSearchConfig, &QPushButton::clicked, this, &Widget_Playback::openSearchConfig);
    // The month search runs first: the day search needs its marks.
    connect(m_pCalendar, &BvCalendar::dateChanged, this, &Widget_Playback::onCalendarDateChanged);
    connect(m_pWaitTimer, &QTimer::timeout, this, &Widget_Playback::searchTimeOut);
    connect(m_pSyncTimer, &QTimer::timeout, this, &Widget_Playback::syncTick);
    connect(m_pTimeBar, &Widget_Playback_TimeCtrl::SendChangePos, this, &Widget_Playback::changePlayPos);
    connect(m_pBtnPlay, &QToolButton::clicked, this, &Widget_Playback::playOrPause);
    connect(m_pBtnStop, &QToolButton::clicked, this, &Widget_Playback::stopVideo);
    connect(m_pBtnFaster, &QToolButton::clicked, this, &Widget_Playback::fasterVideo);
    connect(m_pBtnSlower, &QToolButton::clicked, this, &Widget_Playback::slowerVideo);
    connect(m_pBtnSingle, &QToolButton::clicked, this, &Widget_Playback::onBtnPlaySingleClicked);
    connect(m_pBtnReverse, &QToolButton::clicked, this, &Widget_Playback::reverseVideo);
    connect(m_pBtnPlayAll, &QToolButton::clicked, this, &Widget_Playback::playAll);
    connect(m_pBtnDownload, &QToolButton::clicked, this, &Widget_Playback::onBtnDownloadClicked);
    connect(m_pBtnClipVideo, &QToolButton::clicked, this, &Widget_Playback::onBtnClipVideoClicked);
    connect(m_pTimeBar, &Widget_Playback_TimeCtrl::ResetVideoClipRequest, this, &Widget_Playback::resetVideoClipRespone);
    connect(m_pBtnStopAll, &QToolButton::clicked, this, &Widget_Playback::stopAll);
    connect(m_pBtnFull, &QToolButton::clicked, this, &Widget_Playback::FullScreen);
    connect(m_pBtnSync, &QToolButton::toggled, this, &Widget_Playback::setSyncMode);
    connect(m_pRecordTypes, &bvRecordTYpeWidget::chkChange, m_pRecordCombo, &CheckComboBox::setRecordChk);
    connect(m_pRecordCombo, &CheckComboBox::chkChange, m_pRecordTypes,
            [this](unsigned int mask) { m_pRecordTypes->setChkState(mask, false); });
    // The pop-up closes itself on a click outside it; a click on ">>" that closed it, and whose
    // press reached the button, leaves the shown flag set, so that the button's own click then
    // only clears the flag.
    connect(m_pBtnOthers, &QPushButton::clicked, this, [this] {
        if (m_recordTypesShown) {
            qDebug() << "set m_DetailRecordTypePage show false!";
            m_recordTypesShown = false;
            return;
        }
        m_pRecordTypes->move(recordTypesPosition());
        m_pRecordTypes->show();
        // Placed again at its shown size, so that it ends just above the button.
        m_pRecordTypes->move(recordTypesPosition());
        m_recordTypesShown = true;
        qDebug() << "m_DetailRecordTypePage size:" << m_pRecordTypes->size();
    });
    connect(m_pRecordTypes, &bvRecordTYpeWidget::pageClose, this, [this] {
        const QRect button(m_pBtnOthers->mapToGlobal(QPoint(0, 0)), m_pBtnOthers->size());
        if (!button.contains(QCursor::pos())) {
            m_recordTypesShown = false;
            return;
        }
        // Closed by a press on ">>": some platforms hand that press on to the button (which then
        // only clears the flag on its click), others (X11) swallow it. The hand-on happens
        // before control returns to the event loop, so a button that is not down by then never
        // got the press, and the next click must open the pop-up again.
        QTimer::singleShot(0, this, [this] {
            if (!m_pBtnOthers->isDown())
                m_recordTypesShown = false;
        });
    });
    connect(m_pVideos, &Widget_Playback_Videos::contextMenuAsked, this, [this](const QPoint &at) {
        bvPopMenuWidget menu(m_pVideos);
        fillContextMenu(menu);
        menu.exec(at);
    });
    connect(m_pSpeedPopup, &Widget_Playback_PlayControl::updatePlaySpeed, this,
            [this](uchar code) { setVideoWndSpeed(code); });
    connect(m_pBtnPlayControl, &QToolButton::clicked, this, [this] {
        if (m_pSpeedPopup->isVisible()) {
            m_pSpeedPopup->hide();
            return;
        }
        QPoint at = m_pBtnPlayControl->mapToGlobal(QPoint(0, 0));
        at.ry() += m_pBtnPlayControl->height() - 1 + 6;
        m_pSpeedPopup->move(at);
        m_pSpeedPopup->show();
    });
    m_volWid = new BvVolumeWidget(this);
    m_volWid->setObjectName(QStringLiteral("m_volWid"));
    m_volWid->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_volWid->Reset(false, 25, 0, 100);
    m_volWid->hide();
    connect(m_pBtnSound, &QToolButton::clicked, this, &Widget_Playback::onBtnSoundClicked);
    connect(m_volWid, &BvVolumeWidget::SoundControlReq, this, &Widget_Playback::setSoundResp);
    connect(m_volWid, &BvVolumeWidget::setVolumeReq, this, &Widget_Playback::setVolumeResp);
    connect(m_pBtnShow, &QToolButton::clicked, this, &Widget_Playback::OnBtnShowOrHide);
    if (m_pLayoutMenu) {
        connect(m_pBtnLayout, &QToolButton::clicked, this, &Widget_Playback::showLayoutMenu);
        connect(m_pLayoutMenu, &BvVideoScreenLayoutMenu::currentIndexChanged, this, &Widget_Playback::layoutMenuResponse);
    }
    for (Widget_Playback_Video *w : qAsConst(m_windows)) {
        connect(w, &Widget_Playback_Video::curIndexChanged, this, &Widget_Playback::curIndexChangedRes);
        connect(w, &Widget_Playback_Video::mouseDoubleClickSignal, this, &Widget_Playback::mouseDoubleRes);
        connect(w, &Widget_Playback_Video::changeFramPosition, this, &Widget_Playback::changeFramPosition);
        connect(w, &Widget_Playback_Video::treeNodeDropped, this, [this, w](int kind, quint64 id) { onTreeDrop(w, kind, id); });
        // A snapshot rectangle is drawn over a paused picture.
        // A window that is not the current one pauses or resumes on its own.
        connect(w, &Widget_Playback_Video::pauseOrStartPreview, this, [this, w](bool resume) {
            if (w != currentWindow()) {
                w->pause(resume ? QStringLiteral("normal") : QStringLiteral("pause"));
            } else if (resume) {
                normalPlayVideo();
            } else {
                setVideoWndSpeed(5);
                pauseVideo(QStringLiteral("pause"));
            }
        });
        connect(w, &Widget_Playback_Video::AddTagSig, this, [this] { QWidget::window()->activateWindow(); });
        // In full screen the page's own bar shows the recording state too.
        connect(w, &Widget_Playback_Video::updateVideoRecord, this, [this](bool recording) {
            if (m_pVideos->isFullScreenMode())
                m_pWndCtrlBar->updateRecordState(recording);
        });
        // A window's speed shows on the bar and in the popup.
        connect(w, &Widget_Playback_Video::updateVideoSpeed, this, [this, w](unsigned code) {
            if (w == currentWindow() && !m_bSync) {
                setPlayOrPauseState(w->isPlaying() && w->playState() == Widget_Playback_Video::Normal, w->playState());
                updateSpeedIcon(quint8(code));
                m_pSpeedPopup->SetCurPlaySpeed(uchar(code));
            }
            // In both modes the bar's buttons follow the selected window's records.
            Widget_Playback_Video *cur = currentWindow();
            setControlBtnEnable(cur && m_pTimeBar->getAllRecFilesCount(cur->getWndIndex()) > 0);
        });
        connect(w, &Widget_Playback_Video::otherClientPbNow, this, [this] {
            if (!anyPlaying())
                stopAll();
            // The bar shows the current window's state also while others play on.
            else if (currentWindow() && !currentWindow()->isPlaying())
                setPlayOrPauseState(false, 0);
        });
        connect(w, &Widget_Playback_Video::updatePbPlayState, this, [this] {
            if (!anyPlaying()) {
                // A synchronised session ends with its last window (a device logout stops the
                // windows, not the session): else the device's next login resumes its streams.
                if (m_hSync)
                    stopSync();
                m_pCalendar->setEnabled(true);
                setPlayOrPauseState(false, 0);
                setSoundButtonOff();
                m_pWndCtrlBar->setControlbarhide();
            }
        });
        connect(this, &Widget_Playback::updateSyncSpeed, w, &Widget_Playback_Video::setSyncPlaySpeed);
    }
    // A window's start or stop (each reports its speed) sets what the bar offers.
    for (Widget_Playback_Video *w : qAsConst(m_windows)) {
        connect(w, &Widget_Playback_Video::updateVideoSpeed, this, [this] {
            Widget_Playback_Video *cur = currentWindow();
            setControlBtnEnable(cur && m_pTimeBar->getAllRecFilesCount(cur->getWndIndex()) > 0);
        });
    }
    // Another user's login ends what the last one played: the rights were his.
    if (bvAccountTableModel *users = BvSession::users())
        connect(users, &bvAccountTableModel::curUserChangeSingal, this, &Widget_Playback::stopAll);
    if (bvTreeModel *model = bvTreeServices::treeModel()) {
        connect(m_pTree, &QTreeView::clicked, this, [this, model](const QModelIndex &proxyIndex) {
            auto *ch = qobject_cast<bvChannelData *>(bvTreeModel::objectPointFromIndex(m_pProxy->mapToSource(proxyIndex)));
            for (Widget_Playback_Video *w : qAsConst(m_windows)) {
                if (ch && w->getChannel() == ch) {
                    w->setSelected(true);
                    break;
                }
            }
            Q_UNUSED(model);
        });
        // A tick that leaves or joins the selection marks that channel's month.
        connect(model, &bvTreeModel::SendCkBoxChangeToPB, this, [this](bvChannelData *ch) {
            if (ch && ch->checkState(PlaybackCheckRole) == Qt::Checked)
                searchRecFilesByMonth(ch);
            else
                removeMonthDays(ch);
        });
    }
}

Widget_Playback_Video *Widget_Playback::window(int index) const
{
    for (Widget_Playback_Video *w : m_windows) {
        if (w->getWndIndex() == index)
            return w;
    }
    return nullptr;
}

void Widget_Playback::SetScreenLayout(int layout)
{
    const QVector<int> counts = layoutCounts();
    if (layout < 0 || layout >= counts.size() || (layout == m_layout && layout != 0))
        return;
    BvVideoScreenLayoutManager *catalogue = BvVideoScreenLayoutManager::instance();
    BvVideoScreenLayout *l = catalogue ? catalogue->getLayout(layout) : nullptr;
    if (!l)
        return;
    m_layout = layout;
    // Windows are placed in index order; the rest are hidden.
    QList<Widget_Playback_Video *> ordered = m_windows;
    std::sort(ordered.begin(), ordered.end(),
              [](Widget_Playback_Video *a, Widget_Playback_Video *b) { return a->getWndIndex() < b->getWndIndex(); });
    PlaybackWindowGrid::place(m_pGrid, *l, ordered);
    m_pTimeBar->setSearchChlNum(layout == 0 ? 1 : 4);
    Widget_Playback_Video *sel = currentWindow();
    if (!sel || sel->isHidden())
        sel = ordered.isEmpty() ? nullptr : ordered.first();
    if (sel)
        sel->setSelected(true);
}

void Widget_Playback::showLayoutMenu()
{
    if (!m_pLayoutMenu)
        return;
    // Left of the button, which sits at the bar's right end; its top 150 pixels above the button's.
    const QPoint at = m_pBtnLayout->mapToGlobal(QPoint(0, 0));
    m_pLayoutMenu->move(at.x() - m_pLayoutMenu->width(), at.y() - 150);
    m_pLayoutMenu->show();
}

void Widget_Playback::layoutMenuResponse(int index)
{
    SetScreenLayout(index);
    if (m_pLayoutMenu && !m_pLayoutMenu->isHidden())
        m_pLayoutMenu->hide();
}

void Widget_Playback::mouseDoubleRes()
{
    if (m_layout != 0) {
        m_layoutBeforeSingle = m_layout;
        // The double-clicked window is the selected one: it takes the single cell.
        Widget_Playback_Video *w = currentWindow();
        if (w && w->getWndIndex() != 0) {
            if (Widget_Playback_Video *first = window(0))
                changeFramPosition(w, first);
        }
        SetScreenLayout(0);
    } else if (m_layoutBeforeSingle >= 0) {
        SetScreenLayout(m_layoutBeforeSingle);
    }
}

// The two windows trade places and indexes; their rows on the time bar trade with them.
void Widget_Playback::changeFramPosition(Widget_Playback_Video *from, Widget_Playback_Video *to)
{
    if (!from || !to || from == to || !m_windows.contains(from) || !m_windows.contains(to))
        return;
    const int a = from->getWndIndex();
    const int b = to->getWndIndex();
    _WndInfo *ra = m_pTimeBar->getWndRecTime(a);
    _WndInfo *rb = m_pTimeBar->getWndRecTime(b);
    if (ra && rb)
        std::swap(*ra, *rb);
    from->setWndIndex(b);
    to->setWndIndex(a);
    const int layout = m_layout;
    m_layout = -1;
    SetScreenLayout(layout);
    m_pTimeBar->update();
}

void Widget_Playback::curIndexChangedRes(int index)
{
    m_pTimeBar->setCurSelWnd(index);
    m_pTimeBar->update();
    Widget_Playback_Video *w = currentWindow();
    if (!w) {
        qDebug() << "stop";
        return;
    }
    // The tree shows which channel the selected window holds.
    if (m_pTree && m_pProxy && w->getChannel()) {
        if (const bvTreeModel *model = bvTreeServices::treeModel()) {
            const QModelIndex at = m_pProxy->mapFromSource(model->getModelIndex(w->getChannel()));
            if (at.isValid()) {
                m_pTree->clearSelection();
                m_pTree->setCurrentIndex(at);
                m_pTree->scrollTo(at);
            }
        }
    }
    if (!m_bSync)
        setPlayOrPauseState(w->isPlaying() && w->playState() == Widget_Playback_Video::Normal, w->playState());
    setControlBtnEnable(m_pTimeBar->getAllRecFilesCount(index) > 0);
    // The popup and the sound follow the selection.
    if (m_volShown && w->isPlaying())
        m_volWid->show();
    if (m_volWid->isOn() && w->isPlaying() && !w->isSoundOn()) {
        w->openSound();
        w->setVolume(m_volWid->volume());
    }
}

void Widget_Playback::onBtnSoundClicked()
{
    Widget_Playback_Video *w = currentWindow();
    if (!w)
        return;
    if (m_volWid->isHidden()) {
        if (!w->isPlaying())
            return;
        QPoint at = m_pBtnSound->mapToGlobal(QPoint(0, 0));
        at.ry() -= m_volWid->sizeHint().height() + 4;
        m_volWid->move(at);
        m_volWid->show();
        m_volShown = true;
    } else {
        m_volWid->hide();
        m_volShown = false;
    }
}

void Widget_Playback::setSoundResp(bool on)
{
    Widget_Playback_Video *w = currentWindow();
    if (!w)
        return;
    qDebug() << "Widget_Playback::setSoundResp: " << (on ? "true" : "false");
    if (on) {
        w->openSound();
        w->setVolume(m_volWid->volume());
        m_pBtnSound->setToolTip(LoadStringFromID(256));
        m_pBtnSound->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("playback/Volume"), true), 3, 48, 6, 0);
    } else {
        w->closeSound();
        m_pBtnSound->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("playback/Mute"), true), 3, 48, 6, 0);
    }
}

void Widget_Playback::setVolumeResp(int volume)
{
    if (Widget_Playback_Video *w = currentWindow())
        w->setVolume(volume);
}

void Widget_Playback::setSoundButtonOff()
{
    m_volWid->Reset(false, 25, 0, 100);
    m_volWid->hide();
    m_volShown = false;
    m_pBtnSound->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("playback/Mute"), true), 3, 48, 6, 0);
}

void Widget_Playback::FullScreen() { m_pVideos->doFullscreen(); }

void Widget_Playback::openSearchConfig()
{
    if (m_pOption->isVisible()) {
        m_pOption->hide();
        return;
    }
    m_pOption->updateStreamRadio();
    // Placed once shown, at its laid-out height: its bottom edge meets the button's, at the
    // left of the wall.
    m_pOption->show();
    const int x = m_pRightArea->mapToGlobal(QPoint(0, 0)).x();
    const int y = m_pBtnSearchConfig->mapToGlobal(QPoint(0, 0)).y() + m_pBtnSearchConfig->height() - m_pOption->height();
    m_pOption->move(x, y);
}

void Widget_Playback::closeVideos()
{
    if (m_pVideos->isFullScreenMode())
        m_pVideos->doFullscreen();
}

void Widget_Playback::pageVisibilityChanged(bool hidden)
{
    if (hidden) {
        if (m_bSync)
            stopVideo();
        else
            stopAll();
    }
}

void Widget_Playback::addDevLoginChannels()
{
    DeviceIteminfo *d = loginDevice();
    if (!d || !m_pBoxesLayout)
        return;
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    m_pBoxesLayout->addLayout(grid);
    for (int i = 0;; ++i) {
        bvChannelData *ch = d->getDevRemoteChannel(i);
        if (!ch)
            break;
        auto *box = new QCheckBox(ch->itemName(), m_pBoxesFrame);
        grid->addWidget(box, i / 2, i % 2);
        m_channelBoxes << box;
        connect(box, &QCheckBox::clicked, this, [this, box, ch](bool on) {
            int checked = 0;
            for (QCheckBox *b : qAsConst(m_channelBoxes))
                checked += b->isChecked() ? 1 : 0;
            // Smart search looks at one channel at a time.
            if (on && m_bSmart && checked > 1) {
                box->setChecked(false);
                PlaybackEnv::toast(1381);
                return;
            }
            if (on && checked > windowLimit()) {
                box->setChecked(false);
                PlaybackEnv::toast(285);
                return;
            }
            ch->setCheckState(PlaybackCheckRole, on ? Qt::Checked : Qt::Unchecked);
            if (on)
                searchRecFilesByMonth(ch);
            else
                removeMonthDays(ch);
        });
    }
    m_pBoxesLayout->addStretch(1);
}

QList<bvChannelData *> Widget_Playback::checkedChannels() const
{
    QList<bvChannelData *> out;
    if (waitSeam().channels)
        return waitSeam().channels();
    if (singleDeviceLogin()) {
        DeviceIteminfo *d = loginDevice();
        for (int i = 0; d && i < m_channelBoxes.size(); ++i) {
            if (m_channelBoxes[i]->isChecked())
                if (bvChannelData *ch = d->getDevRemoteChannel(i))
                    out << ch;
        }
        return out;
    }
    bvTreeModel *model = bvTreeServices::treeModel();
    if (!model)
        return out;
    out = model->getPlaybackCheckLs();
    // A device's logout takes its channels out of the selection while their boxes stay ticked;
    // once it logs in again, a ticked box is searched as the operator sees it.
    for (bvChannelData *c : model->getAllChannel(bvTreeModel::AllChannels)) {
        if (!c || c->m_pbCheck != Qt::Checked)
            continue;
        const DeviceIteminfo *d = c->getDevice();
        if (!d || !d->conn())
            continue;
        const bool listed = std::any_of(out.cbegin(), out.cend(), [c](const bvChannelData *o) {
            return o == c || (o->m_deviceID == c->m_deviceID && o->m_chNo == c->m_chNo);
        });
        if (!listed)
            out << c;
    }
    return out;
}

void Widget_Playback::fillContextMenu(QMenu &menu)
{
    Widget_Playback_Video *w = currentWindow();
    const bool usable = w && w->getChannel() && m_pTimeBar->getAllRecFilesCount(w->getWndIndex()) > 0;
    QAction *play = menuEntry(menu, 827, "preview/action_play", "play");
    connect(play, &QAction::triggered, this, [this] {
        if (Widget_Playback_Video *cur = currentWindow()) {
            cur->play();
            if (cur->isPlaying()) {
                setPlayOrPauseState(true, 2);
                m_pCalendar->setEnabled(false);
            }
        }
    });
    QAction *stop = menuEntry(menu, 828, "preview/action_stop", "stop");
    connect(stop, &QAction::triggered, this, [this] {
        stopVideo();
        if (!anyPlaying())
            m_pWndCtrlBar->setControlbarhide();
    });
    QAction *snap = menuEntry(menu, 30, "preview/action_snap", "snapshot");
    connect(snap, &QAction::triggered, this, [this] {
        if (Widget_Playback_Video *cur = currentWindow())
            cur->capture();
    });
    const bool recording = w && w->isRecording();
    QAction *rec = menuEntry(menu, recording ? 272 : 263, recording ? "preview/action_record_rec" : "preview/action_record",
                             "localrecord");
    connect(rec, &QAction::triggered, this, [this] {
        if (Widget_Playback_Video *cur = currentWindow())
            cur->record();
    });
    const bool playing = usable && w->isPlaying();
    snap->setEnabled(playing && PlaybackEnv::mayCapture(w->getChannel()));
    rec->setEnabled(playing && !w->isPaused() && PlaybackEnv::mayRecord(w->getChannel()));
    addFisheyeAction(menu, playing);
    menu.addSeparator();
    QAction *full = menuEntry(menu, m_pVideos->isFullScreenMode() ? 205 : 99, "preview/action_fullscreen", "fullscreen");
    connect(full, &QAction::triggered, this, [this] { m_pVideos->doFullscreen(); });
    // A paused window resumes with the play button; the entry starts a stopped one.
    play->setEnabled(usable && !m_bSync && !w->isPlaying());
    stop->setEnabled(usable && !m_bSync && w->isPlaying());
    full->setEnabled(!m_bSmart);
}

// One entry of the wall's menu: a 240 x 40 row of the theme's icon and the text.
QAction *Widget_Playback::menuEntry(QMenu &menu, int text, const char *icon, const char *name)
{
    auto *a = new BvWidgetAction(&menu);
    a->setObjectName(QLatin1String(name));
    a->setText(LoadStringFromID(text));
    a->setIcon(QIcon(ResFun::GetPngResUrlByName(QLatin1String(icon), true, QStringLiteral("svg"))));
    a->setActionSize(QSize(240, 40));
    menu.addAction(a);
    return a;
}

QPoint Widget_Playback::recordTypesPosition() const
{
    const QPoint L = m_pBtnOthers->mapToGlobal(QPoint(0, 0));
    const int W = m_pRecordTypes->width(), H = m_pRecordTypes->height();
    const QList<QScreen *> screens = QGuiApplication::screens();
    const int S = screens.isEmpty() ? INT_MAX : screens.first()->geometry().width();
    int x = L.x() + m_pBtnOthers->width() + 5;
    if (x + W > S)
        x = S - W;
    return QPoint(x, L.y() - H);
}

QColor Widget_Playback::getRecordFileFillColor(quint64 type)
{
    return PlaybackRecords::fillColour(type, PlaybackEnv::edition(EditionFlag::kTarvo));
}

QList<QDate> Widget_Playback::markedDays() const
{
    QList<QDate> out;
    const QDate shown = m_pCalendar->GetCurrentDate();
    const QDate first(shown.year(), shown.month(), 1);
    for (int d = 0; d < first.daysInMonth(); ++d) {
        const QDate day = first.addDays(d);
        if (m_monthMarks.contains(day))
            out << day;
    }
    return out;
}
