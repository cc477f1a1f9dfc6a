/*
 * Builds the local playback page and drives its searches and its playing. Checking a channel asks
 * a worker for the channel's month and marks the calendar; a day search posts one job per window
 * and index, and dayAnswer collects the rows until the windows can report. Worker answers carry
 * m_monthToken or m_dayToken, so late ones are dropped. Play, pause and speed go to the current
 * window or, once playAllVideo has opened a synchronous group, to its handle m_syncHandle. The
 * library's callback only posts an event, which customEvent turns into a stop of the whole page.
 */
#include "localplayback/Widget_LocalPlayback.h"
#include "localplayback/Widget_LocalPlayback_Fisheye.h"

#include "base/BvDelivery.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "base/bvDiskWorkThreadWrap.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/qt_dispatch_playback.h"
#include "localplayback/BvLocalPlayBackModelDelege.h"
#include "localplayback/LocalPlaybackIndex.h"
#include "localplayback/widget_localplayback_downloadrecord_file.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "model/bvNodeEnv.h"
#include "model/bvTreeKinds.h"
#include "settings/EditionFlags.h"
#include "settings/GlobalArg.h"
#include "tree/BvDelTreeView.h"
#include "tree/BvTreeView.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"
#include "users/BvCurUserRight.h"
#include "users/BvSession.h"
#include "videowindow/BvVideoScreenLayout.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "videowindow/BvVideoScreenLayoutMenu.h"
#include "videowindow/PlaybackWindowGrid.h"
#include "videowindow/Widget_Playback_PlayControl.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "localplayback/Widget_LocalPlayback_Videos.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/calendar/BvCalendar.h"
#include "widgets/datetime/periodDateTimeEdit.h"
#include "widgets/datetime/periodDateTimePopup.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "widgets/filters/CheckComboBox.h"
#include "widgets/filters/bvRecordTYpeWidget.h"
#include "widgets/volume/BvVolumeWidget.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QEvent>
#include <QIcon>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// One entry of the button bar. The name becomes the widget's object name and is the key button()
// searches by, so renaming an entry means changing each call that asks for it. A tip of 0 sets no
// tooltip here.
struct ButtonSpec
{
    const char *name;
    int tip;
    bool checkable;
    const char *picture;
};

const ButtonSpec kButtons[] = {
    {"m_pBtnDownload", 0, false, "playback/Download"},
    {"mode", 842, true, "playback/video-synchronization"},
    {"m_pBtnPlay", 193, true, "playback/Play"},
    {"m_pBtnStop", 269, false, "playback/Stop"},
    {"m_pBtnSlower", 1131, false, "playback/slower"},
    {"m_pBtnFaster", 1130, false, "playback/Forward"},
    {"m_pBtnPlaySingle", 1057, false, "playback/Single"},
    {"m_pBtnSound", 0, false, "playback/Mute"},
    {"m_pBtnPlayAll", 1049, false, "preview/PlayAll"},
    {"m_pBtnStopAll", 1050, false, "preview/StopAll"},
    {"m_pBtnPlayControl", 1056, false, "playback/faster_nor"},
    {"m_pBtnLayoutMenu", 119, false, "playback/layoutMenu"},
    {"m_pBtnFullScreen", 99, false, "playback/Full"},
    {"m_pBtnFisheye", 88, false, "fisheye/Fisheye"},
};

// The theme's strips of four 48-px states.
void setBarPicture(SSToolButton *b, const char *picture)
{
    b->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(picture), true), 3, 48, 6, 0);
    // The name is kept as a property too, so that the picture a button shows at the moment can be
    // read back from the button.
    b->setProperty("picture", QLatin1String(picture));
}

}  // namespace

// One static set of replacements shared by all pages. Where a function is set, it takes the place
// of the message popup, the user-right check or the tree's list of chosen channels; where none is
// set, the real path runs. A replaced toast also keeps the waiting dialog from being shown.
Widget_LocalPlayback::Seams &Widget_LocalPlayback::seams()
{
    static Seams s;
    return s;
}

Widget_LocalPlayback::Widget_LocalPlayback(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Widget_LocalPlayback"));
    resize(1055, 600);
    // The edition decides how many windows the playback pages have (16, or 4 in one edition)
    // and which layouts they offer.
    const int *windows = GlobalArg::supportPlayBackWnd();
    // A missing count, or one of zero or less, gives 16 windows, and a larger one is cut to 16: 4
    // stays 4, 36 becomes 16.
    const int count = windows && *windows > 0 ? std::min(*windows, 16) : 16;
    // The list gives the windows per layout and its index is the layout number: 0 is the single
    // window, 1 the four. SetScreenLayout uses its length as the upper bound, and dropDevice walks
    // it upwards for the first layout that is large enough, so the counts must never fall from one
    // entry to the next.
    if (bvNodeEnv::editionFlag(EditionFlag::kVintor))
        m_layoutCounts = {1, 4};
    else
        m_layoutCounts = {1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16};

    auto *h = new QHBoxLayout(this);
    auto *left = new QFrame(this);
    left->setObjectName(QStringLiteral("m_pLayoutLeft"));
    left->setMinimumWidth(210);
    auto *lv = new QVBoxLayout(left);
    m_tabs = new QTabWidget(left);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab{width:120;height:32}"));
    m_tree = new BvTreeView(m_tabs);
    m_tree->setObjectName(QStringLiteral("treeView"));
    m_tree->setHeaderHidden(true);
    m_tree->setIconSize(QSize(24, 24));
    m_tree->setFocusPolicy(Qt::NoFocus);
    m_proxy = new bvTreeModelProxy(true, this);
    m_proxy->setDynamicSortFilter(true);
    // Devices with their channels, filtered by name (the default kind keeps devices alone).
    m_proxy->setRexType(bvTreeKind::REXTYPE_NORMAL);
    bvTreeModel *model = bvTreeServices::treeModel();
    if (model) {
        m_proxy->setSourceModel(model);
        model->resetLocalPlaybackCheckLs();
        connect(model, &bvTreeModel::localPbMonthSearchReq, this, &Widget_LocalPlayback::searchMonth);
    }
    m_tree->setModel(m_proxy);
    m_tree->setProxyModel(m_proxy);
    // The local-playback check of each channel row and its local-record icon.
    m_tree->setItemDelegate(new BvLocalPlayBackModelDelege(m_tree));
    m_tree->setChannelDragEnabled(true);
    m_delTree = new BvDelTreeView(m_tabs);
    m_delTree->settreetype(2);
    m_delTree->setIconSize(QSize(24, 24));
    m_delTree->setFocusPolicy(Qt::NoFocus);
    connect(m_delTree, &BvDelTreeView::localPbMonthSearchReqsig, this, &Widget_LocalPlayback::searchMonth);
    m_tabs->addTab(m_tree, LoadStringFromID(1854));
    m_tabs->addTab(m_delTree, LoadStringFromID(610));
    m_filterEdit = new bvBaseLineEdit(left);
    m_filterEdit->setObjectName(QStringLiteral("m_FilterEdit"));
    m_filterEdit->setFixedHeight(35);
    m_filterEdit->setPlaceholderText(LoadStringFromID(764));
    m_filterEdit->setClearButtonEnabled(true);
    m_filterAction = m_filterEdit->addAction(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/Zoom"), true, QStringLiteral("svg"))),
                                             QLineEdit::TrailingPosition);
    connect(m_filterAction, &QAction::triggered, this, &Widget_LocalPlayback::SearchFilter);
    lv->addWidget(m_filterEdit);
    lv->addWidget(m_tabs, 1);

    lv->addWidget(new QLabel(QStringLiteral("Record Type"), left));
    // Created without a parent, so it can stand outside the page as a window of its own; the
    // destructor therefore deletes it by hand.
    m_typePage = new bvRecordTYpeWidget(nullptr);
    m_typePage->setFixedSize(576, 453);
    m_typePage->hide();
    // The combo names the checked groups and the detail page holds every type; they stay in
    // step, and only the detail page's types drive the search.
    m_recordCombo = new CheckComboBox(left);
    m_recordCombo->setObjectName(QStringLiteral("combo_RecordType"));
    // Both sides start from the same mask before the connections below are made. From then on a
    // change on either side is handed to the other.
    m_typePage->setChkState(kAllRecordTypes, false);
    m_recordCombo->setRecordChk(kAllRecordTypes, false);
    auto *others = new QPushButton(QStringLiteral(">>"), left);
    others->setObjectName(QStringLiteral("othersButton"));
    m_othersButton = others;
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(m_recordCombo, 2);
    typeRow->addWidget(others, 1);
    connect(m_typePage, &bvRecordTYpeWidget::chkChange, m_recordCombo, &CheckComboBox::setRecordChk);
    // Bound to the detail page: the combo hands its choice on as it hides with the page's
    // children, after the detail page has gone.
    connect(m_recordCombo, &CheckComboBox::chkChange, m_typePage,
            [this](unsigned int mask) { m_typePage->setChkState(mask, false); });
    // The page closes itself on a click outside it; a click on ">>" that closed it leaves the
    // shown mark set, so that the button's own click then only clears the mark.
    connect(others, &QPushButton::clicked, this, [this] {
        // A set mark at this point means that the press of this same click has already closed the
        // page, because pageClose leaves the mark alone while the cursor is over the button.
        // Clearing it and returning keeps the page closed instead of opening it again.
        if (m_typePage->m_bShown) {
            m_typePage->m_bShown = false;
            return;
        }
        m_typePage->move(typePagePosition());
        m_typePage->show();
        m_typePage->m_bShown = true;
    });
    connect(m_typePage, &bvRecordTYpeWidget::pageClose, this, [this] {
        const QRect button(m_othersButton->mapToGlobal(QPoint(0, 0)), m_othersButton->size());
        if (!button.contains(QCursor::pos()))
            m_typePage->m_bShown = false;
    });
    connect(m_typePage, &Widget_DialogBase::doneRequest, m_typePage, &QWidget::hide);
    lv->addLayout(typeRow);

    auto *timeLabel = new QLabel(QStringLiteral("Time"), left);
    timeLabel->setObjectName(QStringLiteral("m_LabTime"));
    lv->addWidget(timeLabel);
    m_period = new periodDateTimeEdit(left);
    m_period->setObjectName(QStringLiteral("m_dataTimeEdit"));
    m_period->setFixedHeight(35);
    lv->addWidget(m_period);
    // The calendar belongs to the period editor's popup. The page keeps a pointer to it because it
    // supplies the day and month of the searches and shows which days have recordings.
    m_calendar = m_period->popup()->calendar();
    connect(m_calendar, &BvCalendar::dateChanged, this, &Widget_LocalPlayback::onCalendarMonth);
    m_btnSearch = new QPushButton(LoadStringFromID(764), left);
    m_btnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    connect(m_btnSearch, &QPushButton::clicked, this, &Widget_LocalPlayback::onBtnSearchClicked);
    lv->addWidget(m_btnSearch);
    // The two tree tabs are 120 wide each: on a 1280-wide screen the panel's share of the page
    // left less than both, and the tab bar's scroll buttons covered the second tab's label.
    m_tabs->ensurePolished();
    m_tabs->tabBar()->ensurePolished();
    const QMargins around = lv->contentsMargins();
    const int tabFrame = m_tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_tabs);
    // The width is the larger of the 210 set above and what the tabs need. With a tab bar of 240,
    // margins of 9 on each side and a frame of 2, that is 240 + 18 + 4 = 262. The polish calls
    // come first so that the size hint already includes the style sheet's tab width.
    left->setMinimumWidth(std::max(left->minimumWidth(), m_tabs->tabBar()->sizeHint().width() + around.left()
                                                             + around.right() + 2 * tabFrame));
    h->addWidget(left, 1);

    auto *right = new QWidget(this);
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(right);
    m_stack->setObjectName(QStringLiteral("m_pVideosStackedWidget"));
    m_videos = new Widget_LocalPlayback_Videos(m_stack);
    m_videos->setObjectName(QStringLiteral("Widget_LocalPlayback_Videos"));
    connect(m_videos, &Widget_Playback_Videos::closeRefused, this, [this] { toast(1914); });
    connect(m_videos, &Widget_LocalPlayback_Videos::openFisheyeRequest, this, &Widget_LocalPlayback::onBtnFisheyeClicked);
    connect(m_videos, &Widget_LocalPlayback_Videos::onVideoPlayStateChange, this, &Widget_LocalPlayback::videoPlayStateChanged);
    // This is the layout of the video area itself; SetScreenLayout hands it to
    // PlaybackWindowGrid::place each time the windows are arranged anew.
    m_grid = new QGridLayout(m_videos);
    m_grid->setSpacing(1);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_videos);
    m_fisheye = new Widget_LocalPlayback_Fisheye(m_stack);
    m_stack->addWidget(m_fisheye);
    m_stack->setCurrentWidget(m_videos);
    rv->addWidget(m_stack, 1);

    auto *bar = new QFrame(right);
    bar->setObjectName(QStringLiteral("m_pControlBar"));
    bar->setFixedHeight(60);
    auto *bh = new QHBoxLayout(bar);
    for (const ButtonSpec &b : kButtons) {
        auto *btn = new SSToolButton(bar);
        btn->setObjectName(QLatin1String(b.name));
        btn->setCheckable(b.checkable);
        if (b.tip)
            btn->setToolTip(LoadStringFromID(b.tip));
        btn->setFixedSize(48, 48);
        setBarPicture(btn, b.picture);
        bh->addWidget(btn);
    }
    bh->addStretch(1);
    rv->addWidget(bar);
    rv->addSpacing(10);
    m_bar = new Widget_Playback_TimeCtrl(right, count);
    m_bar->setLocalPlaybackLook(true);
    m_bar->setMinimumHeight(140);
    rv->addWidget(m_bar);
    h->addWidget(right, 4);

    // The click runs the action, while the picture hangs on toggled. Qt emits toggled for
    // setChecked as well but clicked not, so the picture also follows when setPlayOrPauseState
    // changes the button from code, and doing so does not start another play or pause.
    connect(button("m_pBtnPlay"), &QToolButton::clicked, this, &Widget_LocalPlayback::playOrPause);
    // Checked while playing: its picture says what a click does next.
    connect(button("m_pBtnPlay"), &QToolButton::toggled, this,
            [this](bool on) { setBarPicture(button("m_pBtnPlay"), on ? "playback/Pause" : "playback/Play"); });
    connect(button("m_pBtnStop"), &QToolButton::clicked, this, &Widget_LocalPlayback::stopVideo);
    connect(button("m_pBtnSlower"), &QToolButton::clicked, this, &Widget_LocalPlayback::slowerVideo);
    connect(button("m_pBtnFaster"), &QToolButton::clicked, this, &Widget_LocalPlayback::fasterVideo);
    connect(button("m_pBtnPlaySingle"), &QToolButton::clicked, this, &Widget_LocalPlayback::onBtnPlaySingleClicked);
    connect(button("m_pBtnSound"), &QToolButton::clicked, this, &Widget_LocalPlayback::onBtnSoundClicked);
    m_volWid = new BvVolumeWidget(this);
    m_volWid->setObjectName(QStringLiteral("m_volWid"));
    m_volWid->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_volWid->Reset(false, 25, 0, 100);
    m_volWid->hide();
    connect(m_volWid, &BvVolumeWidget::SoundControlReq, this, &Widget_LocalPlayback::setSoundResp);
    connect(m_volWid, &BvVolumeWidget::setVolumeReq, this, &Widget_LocalPlayback::setVolumeResp);
    connect(button("m_pBtnPlayAll"), &QToolButton::clicked, this, &Widget_LocalPlayback::playAllVideo);
    connect(button("m_pBtnStopAll"), &QToolButton::clicked, this, &Widget_LocalPlayback::stopAllVideo);
    connect(button("m_pBtnFullScreen"), &QToolButton::clicked, this, &Widget_LocalPlayback::FullScreen);
    connect(button("m_pBtnDownload"), &QToolButton::clicked, this, &Widget_LocalPlayback::onBtnDownloadClicked);
    connect(button("mode"), &QToolButton::clicked, this, &Widget_LocalPlayback::setSyncMode);
    // The fish-eye page, offered by editions with the fish-eye view.
    SSToolButton *fisheyeBtn = button("m_pBtnFisheye");
    fisheyeBtn->setVisible(Widget_LocalPlayback_Video::fisheyeEdition());
    connect(fisheyeBtn, &QToolButton::clicked, this, &Widget_LocalPlayback::onBtnFisheyeClicked);
    connect(m_fisheye, &Widget_LocalPlayback_Fisheye::restoreRequest, this, &Widget_LocalPlayback::quitFisheyeMode);
    // While the fish-eye page is open, the time it reports is stored in the grid window it was
    // opened from. Without a source window the report is ignored.
    connect(m_fisheye, &Widget_LocalPlayback_Fisheye::setCurTime, this, [this](const QString &text) {
        if (m_fisheyeSource)
            m_fisheyeSource->setResumeTime(text);
    });
    // The speed popup of the playback pages; its button stays hidden, as on this page's bar.
    m_speedPopup = new Widget_Playback_PlayControl(this);
    m_speedPopup->setWindowFlags(Qt::Popup);
    m_speedPopup->hide();
    button("m_pBtnPlayControl")->hide();
    connect(button("m_pBtnPlayControl"), &QToolButton::clicked, this, [this] {
        // Under the button, 5 pixels below its bottom edge.
        SSToolButton *b = button("m_pBtnPlayControl");
        m_speedPopup->move(b->mapToGlobal(QPoint(0, b->height() + 5)));
        m_speedPopup->show();
    });
    connect(m_speedPopup, &Widget_Playback_PlayControl::updatePlaySpeed, this, &Widget_LocalPlayback::setVideoWndSpeed);
    // The layout menu, with more than 4 windows; fewer windows keep the one and four layouts
    // of a double click.
    if (count > 4) {
        // Like the record-type page, the menu has no parent and is deleted in the destructor.
        m_layoutMenu = new BvVideoScreenLayoutMenu(nullptr);
        m_layoutMenu->setLayoutNums(count);
        m_layoutMenu->hide();
        connect(button("m_pBtnLayoutMenu"), &QToolButton::clicked, this, [this] {
            // Left of the button, its top 150 pixels above the button's.
            const QPoint at = button("m_pBtnLayoutMenu")->mapToGlobal(QPoint(0, 0));
            m_layoutMenu->move(at.x() - m_layoutMenu->width(), at.y() - 150);
            m_layoutMenu->show();
        });
        connect(m_layoutMenu, &BvVideoScreenLayoutMenu::currentIndexChanged, this, [this](int layout) {
            SetScreenLayout(layout);
            m_layoutMenu->hide();
        });
    } else {
        button("m_pBtnLayoutMenu")->hide();
    }
    connect(m_bar, &Widget_Playback_TimeCtrl::SendChangePos, this, &Widget_LocalPlayback::changePlayPos);

    // In step, the common pointer follows the selected window's play time.
    m_syncTimer = new QTimer(this);
    m_syncTimer->setInterval(1000);
    connect(m_syncTimer, &QTimer::timeout, this, [this] {
        if (m_syncHandle) {
            char buffer[64] = {0};
            // One byte less than the buffer is offered, so the zeroed last byte always ends the
            // text. When the library gives no time, this tick is skipped and the pointer stays
            // where it was until the next second.
            if (devBase::getLocalCurTime(0, m_syncHandle, buffer, int(sizeof buffer) - 1) != 0)
                return;
            for (Widget_LocalPlayback_Video *v : qAsConst(m_windows))
                v->SetTitelTime();
            const QTime t = QDateTime::fromString(QString::fromLatin1(buffer), QStringLiteral("yyyy-MM-dd hh:mm:ss")).time();
            if (t.isValid())
                m_bar->SetPointerPos(0, t.hour(), t.minute(), t.second(), true);
            return;
        }
        Widget_LocalPlayback_Video *w = m_curWnd && m_curWnd->isPlaying() ? m_curWnd : nullptr;
        for (Widget_LocalPlayback_Video *v : qAsConst(m_windows)) {
            v->SetTitelTime();
            if (!w && v->isPlaying())
                w = v;
        }
        if (!w)
            return;
        const QTime t = QDateTime::fromString(w->titleTime(), QStringLiteral("yyyy-MM-dd hh:mm:ss")).time();
        if (t.isValid())
            m_bar->SetPointerPos(w->getWndIndex(), t.hour(), t.minute(), t.second(), true);
    });

    // The index searches wait for the "Local" database: they run on a few workers of the page,
    // so that one waits while another's statement runs; a channel's searches share one worker.
    for (int i = 0; i < kSearchWorkers; ++i) {
        // The workers are only started here; searchMonth picks one by channel ID and issueSearches
        // by window index, each with a remainder that keeps the pick inside the list.
        auto *worker = new bvDiskWorkThreadWrap(this);
        worker->startWork(0, threadCallback(), false);
        m_searchWorkers << worker;
    }

    for (int k = 0; k < count; ++k) {
        auto *w = new Widget_LocalPlayback_Video(m_videos, this);
        // The index is the window's identity for the search answers and for the time bar's rows.
        // Code that gets an index back looks the window up through getPlaybackWndByIndex.
        w->setWndIndex(k);
        w->setTimeControl(m_bar);
        connect(w, &Widget_LocalPlayback_Video::curIndexChanged, this, &Widget_LocalPlayback::curIndexChangedRes);
        connect(w, &Widget_LocalPlayback_Video::repairFileFinish, this, &Widget_LocalPlayback::repairReport);
        connect(w, &Widget_LocalPlayback_Video::changeFramPosition, this, &Widget_LocalPlayback::changeFramPositionRsp);
        connect(w, &Widget_LocalPlayback_Video::mouseDoubleClickSignal, this, &Widget_LocalPlayback::mouseDoubleRes);
        connect(w, &Widget_LocalPlayback_Video::openFisheyeRequest, this, &Widget_LocalPlayback::onBtnFisheyeClicked);
        connect(w, &Widget_LocalPlayback_Video::treeNodeDropped, this, [this, w](int kind, quint64 id) { onTreeDrop(w, kind, id); });
        // A file that ends in one window must not stop the others. Only when no window is playing
        // any more does stopAllVideo bring the play button, the sound and the timer back to their
        // idle state.
        connect(w, &Widget_LocalPlayback_Video::curWndPlayFileEnd, this, [this] {
            if (!isVideoPlaying())
                stopAllVideo();
        });
        m_windows << w;
    }
    // The page opens with the four-window layout and with its play buttons off;
    // stopSearchFileByDay or a change of selection turns them on once the current window has
    // files.
    SetScreenLayout(1);
    setControlBtnEnable(false);
}

// The order matters: first the workers end, so no job starts using the page, then the playback
// stops, and only then are the windows and the parentless parts deleted. All workers are told to
// stop before the first wait, so that they wind down side by side and not one after another.
Widget_LocalPlayback::~Widget_LocalPlayback()
{
    // No search job runs after this; an answer of one that ran is dropped by the road.
    for (bvDiskWorkThreadWrap *worker : qAsConst(m_searchWorkers))
        worker->stopWork();
    for (bvDiskWorkThreadWrap *worker : qAsConst(m_searchWorkers))
        worker->waitStopped();
    stopWait();
    openOrCloseVideoForPageChange(true);
    m_delTree->clearChk();
    if (bvTreeModel *model = bvTreeServices::treeModel())
        disconnect(model, nullptr, this, nullptr);
    // The windows stop their sessions before the page's parts go.
    qDeleteAll(m_windows);
    m_windows.clear();
    // A video area still out in full screen has no parent to take it.
    if (!m_videos->parentWidget())
        delete m_videos;
    delete m_typePage;
    delete m_layoutMenu;
}

// Searches the children by object name on each call and gives null when there is no such button,
// which is why many callers test the result. The names come from kButtons.
SSToolButton *Widget_LocalPlayback::button(const char *objectName) const
{
    return findChild<SSToolButton *>(QLatin1String(objectName));
}

void Widget_LocalPlayback::toast(int textId)
{
    if (seams().toast)
        seams().toast(textId);
    else
        Msg() << LoadStringFromID(textId);
}

// Without a current user's rights object the answer is no, so nothing plays in that case.
bool Widget_LocalPlayback::mayPlay(bvChannelData *channel) const
{
    if (seams().playbackRight)
        return seams().playbackRight(channel);
    const BvCurUserRight *r = BvSession::curUserRight();
    return r && r->isPermissionChannelLocalplayBack(channel);
}

// Only closing does anything: a call with false returns at once and does not resume what was
// stopped earlier. The fish-eye video is stopped separately because it is not one of m_windows.
void Widget_LocalPlayback::openOrCloseVideoForPageChange(bool close)
{
    if (!close)
        return;
    // The fish-eye page stays open without video; its button still leads back to the grid.
    if (m_fisheye)
        m_fisheye->video()->stop();
    if (m_syncMode)
        stopVideo();
    else
        stopAllVideo();
}

// The argument is ignored on purpose of the signature only: showing the page and hiding it both
// stop the playback.
void Widget_LocalPlayback::pageVisibilityChanged(bool) { openOrCloseVideoForPageChange(true); }

void Widget_LocalPlayback::stopAllPlayBack(bool resetLists)
{
    if (m_fisheye)
        m_fisheye->video()->stop();
    for (Widget_LocalPlayback_Video *w : qAsConst(m_windows)) {
        w->stop();
        if (resetLists)
            w->resetRecordFileLs();
    }
    m_syncTimer->stop();
    setPlayOrPauseState(false);
}

void Widget_LocalPlayback::closeVideos()
{
    if (m_videos->isFullScreenMode())
        FullScreen();
}

// Does nothing for an unknown layout, for one the catalogue lacks and for the layout already
// shown. A caller that has changed the order of m_windows must therefore set m_layout to -1 first,
// or the windows stay where they are.
void Widget_LocalPlayback::SetScreenLayout(int layout)
{
    if (layout < 0 || layout >= m_layoutCounts.size() || layout == m_layout)
        return;
    BvVideoScreenLayoutManager *catalogue = BvVideoScreenLayoutManager::instance();
    BvVideoScreenLayout *l = catalogue ? catalogue->getLayout(layout) : nullptr;
    if (!l)
        return;
    m_layout = layout;
    const int cells = PlaybackWindowGrid::place(m_grid, *l, m_windows);
    // The time bar gets at most four rows: a layout of 16 cells gives 4, the single window gives
    // 1.
    m_bar->setSearchChlNum(std::min(cells, 4));
    Widget_LocalPlayback_Video *sel = m_curWnd;
    // A smaller layout can hide the selected window. The selection then moves to the first window
    // of the list, so that the buttons do not act on a picture nobody can see.
    if (!sel || sel->isHidden())
        sel = m_windows.value(0);
    if (sel)
        sel->setSelected(true);
}

// Compares the window's own index and not its place in m_windows, because dragging one window onto
// another and double-clicking both swap entries of that list. Gives null when no window has the
// index, -1 included.
Widget_LocalPlayback_Video *Widget_LocalPlayback::getPlaybackWndByIndex(int index) const
{
    for (Widget_LocalPlayback_Video *w : m_windows)
        if (w->getWndIndex() == index)
            return w;
    return nullptr;
}

bool Widget_LocalPlayback::isVideoPlaying() const
{
    return std::any_of(m_windows.begin(), m_windows.end(), [](Widget_LocalPlayback_Video *w) { return w->isPlaying(); });
}

// The first tab takes its list from the checks in the shared tree model, the second from the
// device tree itself. The result follows the tab in front at the time of the call, so switching
// tabs can change what a search covers.
QList<bvChannelData *> Widget_LocalPlayback::chosenChannels() const
{
    if (seams().channels)
        return seams().channels();
    if (m_tabs->currentIndex() != 0)
        return m_delTree->getmodelList();
    bvTreeModel *model = bvTreeServices::treeModel();
    return model ? model->getLocalPlaybackCheckLs() : QList<bvChannelData *>();
}

// ---------------------------------------------------------------------------------- month marks

void Widget_LocalPlayback::searchMonth(bvChannelData *channel, bool up)
{
    if (!channel)
        return;
    // setRecordFlags can only add marks, so taking a channel away means clearing all of them and
    // drawing the rest again. If one channel has days 3 and 5 and another only day 5, unchecking
    // the first leaves day 5 marked.
    if (!up) {
        // The marks are rebuilt from the channels still checked.
        m_monthDays.remove(channel->m_id);
        m_calendar->clearAllRecordFlag();
        for (quint32 days : qAsConst(m_monthDays))
            setRecordFlags(days);
        return;
    }
    // No waiting dialog: the month answers from a worker within moments, and a dialog at every
    // tick in the tree would only cover the tree being ticked. The single frame waits, as the
    // other buttons do, for the search that follows.
    if (SSToolButton *b = button("m_pBtnPlaySingle"))
        b->setEnabled(false);
    ++m_monthIssued;
    // Everything the job needs is copied here on the GUI thread. The token ties the answer to the
    // month now shown, and the date is read now because the calendar may have moved on by the time
    // the worker runs.
    const quint64 token = m_monthToken;
    const quint64 id = channel->m_id;
    const QDate month = m_calendar->GetCurrentDate();
    // The worker holds only the page's delivery id; the answer finds the page through it.
    Widget_LocalPlayback *self = this;
    const BvDelivery::ReceiverId rid = BvDelivery::idOf(this);
    // The remainder sends one channel's month searches to the same worker each time: with three
    // workers, channel 7 always goes to worker 1.
    m_searchWorkers[int(id % quint64(m_searchWorkers.size()))]->postWork(threadCallback([self, rid, token, id, month] {
        const quint32 days = LocalPlaybackIndex::monthDays(id, month);
        BvDelivery::run([self, rid, token, id, days] {
            if (BvDelivery::isAlive(rid))
                self->monthAnswer(token, id, days);
        });
    }));
}

// Raising the token makes answers for the earlier month stale, then every chosen channel is asked
// again. searchMonth reads the month from the calendar, so this must run after the calendar has
// changed.
void Widget_LocalPlayback::onCalendarMonth()
{
    // A new month: earlier answers are dropped, the marks set so far stay.
    ++m_monthToken;
    m_monthIssued = m_monthAnswers = 0;
    m_monthDays.clear();
    for (bvChannelData *c : chosenChannels())
        searchMonth(c, true);
}

void Widget_LocalPlayback::monthAnswer(quint64 token, quint64 channelId, quint32 days)
{
    if (token != m_monthToken)
        return;
    ++m_monthAnswers;
    // The days are kept per channel, even when there are none, because unchecking another channel
    // later rebuilds the marks from this map.
    m_monthDays.insert(channelId, days);
    setRecordFlags(days);
}

// Bit 0 stands for day 1, so the value 0x14 marks days 3 and 5. Days the shown month lacks, such
// as bit 29 in February, form an invalid date and are passed over. Marks already in the calendar
// stay.
void Widget_LocalPlayback::setRecordFlags(quint32 days)
{
    const QDate shown = m_calendar->GetCurrentDate();
    for (int i = 0; i < 31; ++i) {
        const QDate d(shown.year(), shown.month(), i + 1);
        if ((days & (1u << i)) && d.isValid())
            m_calendar->setRecordFlag(d);
    }
}

// ---------------------------------------------------------------------------------- day search

void Widget_LocalPlayback::onBtnSearchClicked()
{
    // The checks run from the cheapest cause to the last: no channel chosen, no marked day in the
    // month, the chosen day unmarked, a window still playing. Each has its own message and ends
    // the attempt. The month and day checks rely on the marks, so they can pass only after
    // searchMonth has been answered.
    const QList<bvChannelData *> channels = chosenChannels();
    if (channels.isEmpty()) {
        toast(1225);
        return;
    }
    for (Widget_LocalPlayback_Video *w : qAsConst(m_windows))
        w->resetRecordFileLs();
    if (!m_calendar->curMonthHasRecord()) {
        toast(825);
        return;
    }
    if (!m_calendar->curDateHasRecord()) {
        toast(1142);
        return;
    }
    if (isVideoPlaying()) {
        toast(826);
        return;
    }
    searchFileByDay();
}

void Widget_LocalPlayback::searchFileByDay()
{
    // A time that cannot be read widens the search to that end of the day: an empty start counts
    // as 00:00:00 and an empty end as 23:59:59. Equal start and end are accepted; an end before
    // the start is refused.
    const QTime t0 = QTime::fromString(m_period->getStartTime(), QStringLiteral("hh:mm:ss"));
    const QTime t1 = QTime::fromString(m_period->getEndTime(), QStringLiteral("hh:mm:ss"));
    // A new search drops every answer and report of the one before.
    ++m_dayToken;
    m_issued = m_answers = 0;
    m_repairExpected = m_repairReports = 0;
    m_noRight.clear();
    const QDate day = m_calendar->getSelectDate();
    const QDateTime begin(day, t0.isValid() ? t0 : QTime(0, 0, 0));
    const QDateTime end(day, t1.isValid() ? t1 : QTime(23, 59, 59));
    if (end < begin) {
        toast(641);
        return;
    }
    QList<QPair<bvChannelData *, int>> targets;
    const QList<bvChannelData *> channels = chosenChannels();
    // The place in the list of channels is also the window index. A channel without the right
    // leaves its window out and does not move the others up: with three channels and the second
    // refused, the targets are windows 0 and 2. Channels beyond the number of windows are not
    // searched.
    for (int j = 0; j < channels.size() && j < m_windows.size(); ++j) {
        bvChannelData *c = channels[j];
        if (!c || !getPlaybackWndByIndex(j))
            continue;
        if (!mayPlay(c)) {
            m_noRight += c->itemName() + QLatin1Char(' ');
            continue;
        }
        targets << qMakePair(c, j);
    }
    issueSearches(targets, begin, end);
}

// Shows the names gathered in m_noRight in a single message and empties the list, so that the same
// names do not appear again after the next search.
void Widget_LocalPlayback::showNoRight()
{
    if (m_noRight.isEmpty())
        return;
    if (seams().toastText)
        seams().toastText(m_noRight + LoadStringFromID(183));
    else
        Msg().Popup(m_noRight + LoadStringFromID(183), 0, false, false, 3000, true);
    m_noRight.clear();
}

// Posts one job for each target window and each index. The caller must have raised m_dayToken and
// set m_issued and m_answers to 0, since the end of the search is found by comparing these two.
// With the alarm, scheduled and manual indexes and two windows, m_issued ends at 6.
void Widget_LocalPlayback::issueSearches(const QList<QPair<bvChannelData *, int>> &targets, const QDateTime &begin,
                                         const QDateTime &end)
{
    const QList<int> codes = m_typePage->getLocalRecordType();
    const QList<LocalPlaybackIndex::Kind> kinds = LocalPlaybackIndex::searchesFor(codes);
    const QList<int> alarmKinds = LocalPlaybackIndex::alarmCodes(codes);
    Widget_LocalPlayback *self = this;
    const BvDelivery::ReceiverId rid = BvDelivery::idOf(this);
    const quint64 token = m_dayToken;
    for (const auto &t : targets) {
        Widget_LocalPlayback_Video *w = getPlaybackWndByIndex(t.second);
        if (!w)
            continue;
        const int j = t.second;
        w->setCurChannel(t.first);
        // The window learns its channel and period before any rows arrive. dayAnswer later counts
        // the windows that have a channel to know how many reports to wait for.
        w->setSearchTimeInterval(begin, end);
        const quint64 id = t.first->m_id;
        for (LocalPlaybackIndex::Kind k : kinds) {
            // Counting while posting is sound even if a worker finishes at once: its answer comes
            // through the event loop, which runs again only after this function has returned, so
            // dayAnswer sees the full number.
            ++m_issued;
            // The rows travel with the answer and are appended on the GUI thread.
            m_searchWorkers[j % m_searchWorkers.size()]->postWork(threadCallback([self, rid, token, j, k, id, begin, end, alarmKinds] {
                QList<BvLocalRecordFileInfo> rows = LocalPlaybackIndex::searchDay(k, id, begin, end, alarmKinds);
                BvDelivery::run([self, rid, token, j, rows] {
                    if (BvDelivery::isAlive(rid))
                        self->dayAnswer(token, j, rows);
                });
            }));
        }
    }
    // Nothing was posted, so no answer will ever come to end the search. The names without the
    // right are shown now and the search button stays usable.
    if (m_issued <= 0) {
        showNoRight();
        return;
    }
    m_searching = true;
    m_btnSearch->setEnabled(false);
    showWait();
}

// Takes one job's rows, which may be none, and counts the answer either way. A token from an
// earlier search, or an answer after the search has ended, is ignored, so old rows cannot get into
// the new lists.
void Widget_LocalPlayback::dayAnswer(quint64 token, int wndIndex, const QList<BvLocalRecordFileInfo> &rows)
{
    if (token != m_dayToken || !m_searching)
        return;
    if (Widget_LocalPlayback_Video *w = getPlaybackWndByIndex(wndIndex))
        w->appendRecordFiles(rows);
    if (++m_answers < m_issued)
        return;
    // Every index answered: the windows with a channel draw their rows and report.
    m_repairExpected = 0;
    // The windows are counted in a loop of their own before the first one is told to draw. A
    // window may report from inside that call, and a count still growing would let the first
    // report look like the last and end the search too early.
    for (Widget_LocalPlayback_Video *w : qAsConst(m_windows))
        if (w->getChannel())
            ++m_repairExpected;
    m_repairReports = 0;
    for (Widget_LocalPlayback_Video *w : qAsConst(m_windows))
        w->resetTimeCtrlBarRespone();
}

// Counts one window's report and ends the search with the last one. The test of m_searching lets
// further reports, sent outside a search, pass without effect.
void Widget_LocalPlayback::repairReport()
{
    if (!m_searching)
        return;
    if (++m_repairReports >= m_repairExpected)
        stopSearchFileByDay();
}

// Ends a search: gives a message when no window has files, sets the buttons by the current window,
// closes the waiting dialog and lists the channels without the right. m_searching is cleared
// first, so a report that comes in while the windows below start to play cannot enter here again.
void Widget_LocalPlayback::stopSearchFileByDay()
{
    m_searching = false;
    const int withFiles = int(std::count_if(m_windows.begin(), m_windows.end(),
                                            [](Widget_LocalPlayback_Video *w) { return w->getRecFileCount() > 0; }));
    if (withFiles == 0)
        toast(155);
    setControlBtnEnable(m_curWnd && m_curWnd->getRecFileCount() > 0);
    stopWait();
    showNoRight();
    m_btnSearch->setEnabled(true);
    // Windows a channel was dropped on play once their files are in.
    for (Widget_LocalPlayback_Video *w : qAsConst(m_windows)) {
        if (w->playWhenFound() && w->getRecFileCount() > 0) {
            // The mark is taken off before playing, so that one drop starts the window once and a
            // later search does not start it again.
            w->setPlayWhenFound(false);
            w->setSyncMode(m_syncMode);
            w->play(false);
        }
    }
    if (m_curWnd && m_curWnd->isPlaying())
        setPlayOrPauseState(true);
}

void Widget_LocalPlayback::showWait()
{
    if (m_wait)
        return;
    // Shown without a nested loop: answers arrive through the page's own event loop.
    m_wait = new WaitingDialog(nullptr, true);
    m_wait->setAttribute(Qt::WA_DeleteOnClose);
    m_wait->Start();
    // Puts the middle of the dialog on the middle of the video area: the area's centre in screen
    // coordinates less the dialog's own centre gives its top left corner.
    m_wait->move(m_stack->mapToGlobal(m_stack->rect().center()) - m_wait->rect().center());
    if (!seams().toast)
        m_wait->show();
}

void Widget_LocalPlayback::stopWait()
{
    if (!m_wait)
        return;
    m_wait->Stop();
    delete m_wait.data();
}

// ---------------------------------------------------------------------------------- play control

void Widget_LocalPlayback::setControlBtnEnable(bool on)
{
    // Only the buttons that act on loaded files are switched. Play all, stop all, the mode and the
    // download button are left alone, and their handlers check for themselves whether there is
    // something to do.
    for (const char *n : {"m_pBtnPlay", "m_pBtnStop", "m_pBtnSlower", "m_pBtnFaster", "m_pBtnSound"})
        if (SSToolButton *b = button(n))
            b->setEnabled(on);
    // A single frame acts on one window: in synchronous mode the group plays, and it stays off
    // (as the fish-eye page does).
    if (SSToolButton *b = button("m_pBtnPlaySingle"))
        b->setEnabled(on && !m_syncMode);
    // Having files is not enough for the fish-eye button, so the enabling side leaves the decision
    // to updateFisheyeButton; the other side always turns it off.
    if (on)
        updateFisheyeButton();
    else if (SSToolButton *b = button("m_pBtnFisheye"))
        b->setEnabled(false);
}

// The view needs a window that is playing now, outside synchronous mode. The answer thus changes
// with each start and stop, and setPlayOrPauseState calls this for that reason.
void Widget_LocalPlayback::updateFisheyeButton()
{
    if (SSToolButton *b = button("m_pBtnFisheye"))
        b->setEnabled(!m_syncMode && m_curWnd && m_curWnd->isPlaying() && m_curWnd->getRecFileCount() > 0);
}

// Hands the current window's video to the fish-eye page and hides the panel and both bars.
// m_fisheyeSource also serves as the mark that the page is open: while it is set, a second request
// does nothing.
void Widget_LocalPlayback::onBtnFisheyeClicked()
{
    Widget_LocalPlayback_Video *w = m_curWnd;
    if (!w || m_syncMode || m_fisheyeSource || !w->getChannel() || w->getRecFileCount() <= 0)
        return;
    // The sound state is noted before the fish-eye page gets the window, so that it is the state
    // the window had in the grid.
    w->setSoundBeforeFisheye(w->isSoundOn());
    m_fisheyeSource = w;
    m_fisheye->SetCurPlayVideoInfo(w);
    m_bar->hide();
    if (QWidget *left = findChild<QWidget *>(QStringLiteral("m_pLayoutLeft"), Qt::FindDirectChildrenOnly))
        left->hide();
    if (QWidget *bar = m_bar->parentWidget()->findChild<QWidget *>(QStringLiteral("m_pControlBar"), Qt::FindDirectChildrenOnly))
        bar->hide();
    m_stack->setCurrentWidget(m_fisheye);
}

// Undoes onBtnFisheyeClicked: the grid and the bars return, then the source window takes up its
// playing again. Without a source only the view is switched back.
void Widget_LocalPlayback::quitFisheyeMode()
{
    m_stack->setCurrentWidget(m_videos);
    m_bar->show();
    if (QWidget *bar = m_bar->parentWidget()->findChild<QWidget *>(QStringLiteral("m_pControlBar"), Qt::FindDirectChildrenOnly))
        bar->show();
    if (QWidget *left = findChild<QWidget *>(QStringLiteral("m_pLayoutLeft"), Qt::FindDirectChildrenOnly))
        left->show();
    Widget_LocalPlayback_Video *source = m_fisheyeSource;
    // Cleared before the window is restored, so a time still reported by the fish-eye page no
    // longer reaches the window, and the button can open the page again.
    m_fisheyeSource = nullptr;
    if (!source)
        return;
    source->restorePlay();
    if (source->isPlaying() && !source->isPaused())
        setPlayOrPauseState(true);
    m_calendar->setEnabled(false);
    setControlBtnEnable(true);
}

void Widget_LocalPlayback::setPlayOrPauseState(bool playing)
{
    if (SSToolButton *b = button("m_pBtnPlay")) {
        b->setChecked(playing);
        b->setToolTip(LoadStringFromID(playing ? 178 : 193));
    }
    // The states are 0 stopped, 1 waiting for normal play and 2 playing. With false the state
    // comes from the current window and not simply 0, since that window may be paused and a click
    // must then resume it.
    m_playState = playing ? 2 : (m_curWnd ? m_curWnd->playState() : 0);
    updateFisheyeButton();
}

// Brings the bar, the buttons and the sound in line with the newly selected window. The signal's
// index is not used; m_curWnd already names the window.
void Widget_LocalPlayback::curIndexChangedRes(int)
{
    Widget_LocalPlayback_Video *w = m_curWnd;
    m_videos->setCurSelWnd(w);
    // The bar names the selected window's row in red.
    m_bar->update();
    // While a group runs, m_playState belongs to the group and must survive a change of selection.
    // Otherwise the next click on the play button would act on the state of one window.
    setControlBtnEnable(w && w->getRecFileCount() > 0);
    if (!m_syncHandle)
        m_playState = w ? w->playState() : 0;
    if (SSToolButton *b = button("m_pBtnPlay"))
        b->setChecked(m_playState == 2);
    // The popup and the sound follow the selection.
    if (w && w->isPlaying())
        setSoundForPlay(w);
    else
        m_volWid->hide();
}

void Widget_LocalPlayback::playOrPause()
{
    // A synchronous group pauses and resumes as one: its state is the page's, while the windows
    // keep the state of their start.
    Widget_LocalPlayback_Video *w = m_curWnd;
    // In synchronous mode without a group the state counts as 0, so the click starts one. State 1
    // resumes, and it also leads a group from fast or slow play back to normal speed, because
    // fasterVideo and slowerVideo leave 1 behind.
    const int state = m_syncMode ? (m_syncHandle ? m_playState : 0) : (w ? w->playState() : 0);
    if (state == 0)
        playVideo();
    else if (state == 1)
        normalPlayVideo();
    else
        pauseVideo();
}

void Widget_LocalPlayback::playVideo()
{
    if (m_syncMode) {
        playAllVideo();
        return;
    }
    // The argument false starts the playing at once; playAllVideo passes true to open a session
    // that the group starts later.
    if (m_curWnd && m_curWnd->play(false)) {
        setPlayOrPauseState(true);
        setSoundForPlay(m_curWnd);
        return;
    }
    // A window with files that no session could open (a file gone since the search) says so, as
    // the file manager's player does; a window with nothing to play stays silent.
    if (m_curWnd && !m_curWnd->isPlaying() && m_curWnd->getRecFileCount() > 0)
        toast(679);
    setPlayOrPauseState(false);
}

// Here the window has already played or stopped by itself, so nothing is ordered again. The
// calendar is locked while a window plays and is released only when the last one has stopped.
void Widget_LocalPlayback::videoPlayStateChanged(bool playing)
{
    // The video area's menu played or stopped the current window: the bar and the sound follow.
    Widget_LocalPlayback_Video *w = m_curWnd;
    if (playing && w && w->isPlaying()) {
        setPlayOrPauseState(true);
        setSoundForPlay(w);
        m_calendar->setEnabled(false);
        return;
    }
    if (playing && w && w->getRecFileCount() > 0)
        toast(679);
    setPlayOrPauseState(false);
    if (!isVideoPlaying()) {
        m_calendar->setEnabled(true);
        setSoundButtonOff();
    }
}

void Widget_LocalPlayback::pauseVideo()
{
    if (m_syncHandle) {
        // The page counts as paused only if the library took the order; after a refusal the button
        // keeps showing that the group plays.
        if (syncOrder("pause") >= 0) {
            for (Widget_LocalPlayback_Video *w : qAsConst(m_windows))
                if (w->isRecording())
                    w->record();
            if (SSToolButton *b = button("m_pBtnPlay"))
                b->setChecked(false);
            // Set directly and not through setPlayOrPauseState(false), which would read the state
            // of the current window. In a group that window still carries the state of its start,
            // and the next click would pause again where it should resume.
            m_playState = 1;
        }
        return;
    }
    for (Widget_LocalPlayback_Video *w : playingTargets())
        w->pause(QStringLiteral("pause"));
    if (SSToolButton *b = button("m_pBtnPlay")) {
        b->setChecked(false);
        b->setToolTip(LoadStringFromID(193));
    }
    m_playState = 1;
}

void Widget_LocalPlayback::normalPlayVideo()
{
    if (m_syncHandle) {
        // The mark makes the next press of faster or slower start its series again from the first
        // step.
        m_normalMark = true;
        if (syncOrder("normal") == 0)
            setPlayOrPauseState(true);
        return;
    }
    for (Widget_LocalPlayback_Video *w : playingTargets())
        w->normalPlay();
    setPlayOrPauseState(true);
}

// Outside synchronous mode only the current window stops. The sound button is reset only when no
// other window is playing.
void Widget_LocalPlayback::stopVideo()
{
    if (m_syncMode) {
        stopAllVideo();
        return;
    }
    if (m_curWnd)
        m_curWnd->stop();
    setPlayOrPauseState(false);
    if (!isVideoPlaying())
        setSoundButtonOff();
}

void Widget_LocalPlayback::playAllVideo()
{
    if (m_syncMode) {
        // One group plays every window that holds files: opened without starting, then started
        // together.
        if (isVideoPlaying() || m_syncHandle)
            return;
        // The session handles are gathered in a member and not in a local list, because the
        // parameter block below points straight into its data. stopSync empties it only after the
        // group has been ended.
        m_syncMembers.clear();
        for (Widget_LocalPlayback_Video *w : qAsConst(m_windows)) {
            w->setSyncMode(true);
            // A window whose file cannot be opened is simply left out, and the group plays the
            // others. If none opens, no group is made.
            if (w->getRecFileCount() > 0 && w->play(true))
                m_syncMembers << w->playHandle();
        }
        if (m_syncMembers.isEmpty())
            return;
        sync_playback_param p;
        // Fields that are not set below reach the library as zero.
        std::memset(&p, 0, sizeof p);
        p.sessions = m_syncMembers.constData();
        p.count = int32_t(m_syncMembers.size());
        p.status_callback = &Widget_LocalPlayback::syncCallback;
        // The callback gets the page's delivery id in place of a pointer to the page, so a call
        // that comes after the page is gone never touches a deleted object.
        p.user = reinterpret_cast<void *>(quintptr(BvDelivery::idOf(this)));
        m_syncHandle = qt_start_sync_playback(0, &p);
        if (!m_syncHandle)
            return;
        devBase::insertSynPlayID(m_syncHandle);
        m_syncTimer->start();
        m_bar->ShowPointer(0, true, true);
        // The series begin at their first steps: 6 is the lowest faster code and 4 the first
        // slower one, next to the normal speed 5.
        m_syncFaster = 6;
        m_syncSlower = 4;
        setPlayOrPauseState(true);
        return;
    }
    bool any = false;
    for (Widget_LocalPlayback_Video *w : qAsConst(m_windows)) {
        w->setSyncMode(m_syncMode);
        // Windows that already play are not started again. The play button shows playing as soon
        // as one window plays, even if others had no files.
        if (!w->isPlaying() && w->getRecFileCount() > 0)
            w->play(false);
        any = any || w->isPlaying();
    }
    if (m_syncMode && any)
        m_syncTimer->start();
    setPlayOrPauseState(any);
}

void Widget_LocalPlayback::stopAllVideo()
{
    // The group goes first, as it owns the playing of its members. stopSync returns at once when
    // there is no group, so the loop below is what stops windows that play on their own.
    stopSync();
    m_syncTimer->stop();
    for (Widget_LocalPlayback_Video *w : qAsConst(m_windows))
        w->stop();
    setPlayOrPauseState(false);
    setSoundButtonOff();
}

// Gives the windows an order applies to: all of them in synchronous mode, otherwise just the
// current one. Windows that do not play are left out, and so is a missing current window, so
// callers need no null check.
QList<Widget_LocalPlayback_Video *> Widget_LocalPlayback::playingTargets() const
{
    QList<Widget_LocalPlayback_Video *> out;
    for (Widget_LocalPlayback_Video *w : m_syncMode ? m_windows : QList<Widget_LocalPlayback_Video *>{m_curWnd})
        if (w && w->isPlaying())
            out << w;
    return out;
}

// m_syncFaster holds the step to send next, not the one in force. The first press sends 6 (2x) and
// stores 7, the second sends 7 (4x) and stores 8; after 9 (16x) the series returns to 6.
void Widget_LocalPlayback::fasterVideo()
{
    if (m_syncHandle) {
        if (m_normalMark) {
            m_normalMark = false;
            m_syncFaster = 6;
        }
        const int step = m_syncFaster;
        // The step moves on only when the library accepts the order, so a refused speed is tried
        // again by the next press.
        if (syncOrder(LocalPlaybackIndex::speed(step).mode) >= 0)
            m_syncFaster = LocalPlaybackIndex::nextFaster(step, false);
        m_playState = 1;
        return;
    }
    for (Widget_LocalPlayback_Video *w : playingTargets())
        w->faster();
    m_playState = 1;
}

// Mirrors fasterVideo with codes 4 down to 1: the presses send 1/2, 1/4, 1/8 and 1/16 and then
// begin again at 1/2. After normal play the series restarts at 4.
void Widget_LocalPlayback::slowerVideo()
{
    if (m_syncHandle) {
        if (m_normalMark) {
            m_normalMark = false;
            m_syncSlower = 4;
        }
        const int step = m_syncSlower;
        if (syncOrder(LocalPlaybackIndex::speed(step).mode) >= 0)
            m_syncSlower = LocalPlaybackIndex::nextSlower(step, false);
        m_playState = 1;
        return;
    }
    for (Widget_LocalPlayback_Video *w : playingTargets())
        w->slower();
    m_playState = 1;
}

void Widget_LocalPlayback::onBtnPlaySingleClicked()
{
    if (m_syncMode || !m_curWnd)
        return;
    // A frame step that succeeds leaves the play button unchecked; the state is then read from the
    // window, so the next click does what that window needs.
    if (m_curWnd->single() == 0)
        setPlayOrPauseState(false);
}

QPoint Widget_LocalPlayback::typePagePosition() const
{
    // Its bottom edge on the button's top, its left 5 pixels right of the button, unless that
    // crosses the first screen's right edge: then its right edge meets that edge.
    const QPoint at = m_othersButton->mapToGlobal(QPoint(0, 0));
    const QList<QScreen *> screens = QGuiApplication::screens();
    // QRect::right() is the last pixel inside the rectangle, so one is added to get the edge. On a
    // screen 1920 wide, a button at 1400 with a width of 60 gives x = 1465; the page of 576 would
    // end at 2041, so x becomes 1920 - 576 = 1344.
    const int right = screens.isEmpty() ? INT_MAX : screens.first()->geometry().right() + 1;
    int x = at.x() + m_othersButton->width() + 5;
    if (x + m_typePage->width() > right)
        x = right - m_typePage->width();
    return QPoint(x, at.y() - m_typePage->height());
}

void Widget_LocalPlayback::SearchFilter()
{
    // The text is a wildcard pattern without regard to case, in which * stands for any run of
    // characters and ? for one: cam?1 fits Cam01. The tree is opened fully afterwards, so that
    // matches below closed devices can be seen.
    m_proxy->setRegExp(QRegExp(m_filterEdit->text(), Qt::CaseInsensitive, QRegExp::Wildcard));
    m_proxy->update();
    m_tree->expandAll();
}

// Opens the volume popup over the button, or closes it if it is open. It opens only for a window
// that plays, but can be closed at any time.
void Widget_LocalPlayback::onBtnSoundClicked()
{
    Widget_LocalPlayback_Video *w = m_curWnd;
    if (!w)
        return;
    if (!m_volWid->isHidden()) {
        m_volWid->hide();
        m_volShown = false;
        return;
    }
    if (!w->isPlaying())
        return;
    SSToolButton *b = button("m_pBtnSound");
    QPoint at = b ? b->mapToGlobal(QPoint(0, 0)) : mapToGlobal(QPoint(0, 0));
    // Leaves a gap of 4 pixels above the button: with the button's top at 900 and a popup 120
    // high, the popup starts at 776 and ends at 896.
    at.ry() -= m_volWid->sizeHint().height() + 4;
    m_volWid->move(at);
    m_volWid->show();
    m_volShown = true;
}

void Widget_LocalPlayback::setSoundResp(bool on)
{
    Widget_LocalPlayback_Video *w = m_curWnd;
    if (!w)
        return;
    // Opening the sound is followed by the popup's volume, so that the window plays as loud as the
    // slider shows.
    if (on) {
        w->openSound();
        w->setVolume(m_volWid->volume());
    } else {
        w->closeSound();
    }
    if (SSToolButton *b = button("m_pBtnSound")) {
        b->setToolTip(on ? LoadStringFromID(256) : QString());
        setBarPicture(b, on ? "playback/Volume" : "playback/Mute");
    }
}

void Widget_LocalPlayback::setVolumeResp(int volume)
{
    if (m_curWnd)
        m_curWnd->setVolume(volume);
}

void Widget_LocalPlayback::setSoundForPlay(Widget_LocalPlayback_Video *w)
{
    if (!w)
        w = m_curWnd;
    if (!w)
        return;
    // m_volShown records that the user opened the popup. Selecting an idle window hides the popup
    // but leaves this mark set, so it returns with the next playing window; closing it by the
    // button clears the mark.
    if (m_volShown)
        m_volWid->show();
    // The sound switch belongs to the page and not to one window: if it is on, a newly selected or
    // started window gets sound at the same volume. A window that already has sound is left as it
    // is.
    if (m_volWid->isOn() && !w->isSoundOn()) {
        w->openSound();
        w->setVolume(m_volWid->volume());
    }
}

void Widget_LocalPlayback::setSoundButtonOff()
{
    m_volWid->Reset(false, 25, 0, 100);
    m_volWid->hide();
    m_volShown = false;
    if (SSToolButton *b = button("m_pBtnSound")) {
        b->setToolTip(QString());
        setBarPicture(b, "playback/Mute");
    }
}

void Widget_LocalPlayback::setSyncMode(bool on)
{
    // Nothing changes while a window plays.
    if (isVideoPlaying()) {
        // The click has already flipped the checkable button, so a refused change must put it back
        // to the mode still in force.
        if (SSToolButton *b = button("mode"))
            b->setChecked(m_syncMode);
        return;
    }
    m_syncMode = on;
    m_videos->setCurPlayMode(on);
    for (Widget_LocalPlayback_Video *w : qAsConst(m_windows))
        w->setSyncMode(on);
    if (SSToolButton *b = button("mode"))
        b->setChecked(on);
    // The buttons follow the mode: the single frame is off in it and back after it.
    setPlayOrPauseState(false);
    setControlBtnEnable(m_curWnd && m_curWnd->getRecFileCount() > 0);
}

void Widget_LocalPlayback::changePlayPos(const QTime &time, int wndIndex)
{
    if (m_syncHandle) {
        // The bar's common pointer names no row (-1): the group seeks as a whole, on the day the
        // current window plays.
        Widget_LocalPlayback_Video *w = wndIndex >= 0 ? getPlaybackWndByIndex(wndIndex) : m_curWnd;
        // The bar gives only a time of day, so the date has to be found. It is the date in the
        // window's title time if that can be read, otherwise the day selected in the calendar.
        QDate day = m_calendar->getSelectDate();
        const QDateTime now = w ? QDateTime::fromString(w->titleTime(), QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QDateTime();
        if (now.isValid())
            day = now.date();
        const QByteArray text = QDateTime(day, time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
        devBase::switchLocalPlayTime(0, m_syncHandle, text.constData());
        return;
    }
    // Synchronous mode is on but no group plays, so each window is given the new time by itself.
    if (m_syncMode) {
        for (Widget_LocalPlayback_Video *w : qAsConst(m_windows))
            w->changeVideoPlayTime(time);
        return;
    }
    // The row that was moved also becomes the selected window, so the buttons act on the video
    // whose time has just changed. An index without a window does nothing.
    if (Widget_LocalPlayback_Video *w = getPlaybackWndByIndex(wndIndex)) {
        w->setSelected(true);
        w->changeVideoPlayTime(time);
    }
}

void Widget_LocalPlayback::FullScreen()
{
    m_videos->doFullscreen();
}

void Widget_LocalPlayback::onBtnDownloadClicked()
{
    Widget_LocalPlayback_Video *w = m_curWnd;
    if (!w)
        return;
    if (w->getRecordFileLs().isEmpty()) {
        toast(824);
        return;
    }
    auto *content = new widget_localplayback_downloadrecord_file(nullptr);
    content->SetChannelInfo(w->getChannel(), w->getRecordFileLs());
    // The frame owns the content and runs until the user closes it.
    Dialog_Base frame(content, LoadStringFromID(72), this);
    frame.exec();
}

void Widget_LocalPlayback::changeFramPositionRsp(Widget_LocalPlayback_Video *a, Widget_LocalPlayback_Video *b)
{
    // Either pointer may be null or unknown, and a window may be dropped on itself; in these cases
    // the order stays. Otherwise the two change places in the list, which is what decides the
    // cells.
    const int i = m_windows.indexOf(a), j = m_windows.indexOf(b);
    if (i < 0 || j < 0 || i == j)
        return;
    m_windows.swapItemsAt(i, j);
    const int layout = m_layout;
    // SetScreenLayout ignores the layout already shown, so it is made to look different and the
    // same layout is placed again with the new order.
    m_layout = -1;
    SetScreenLayout(layout);
}

// Switches between the single window and the layout before it. If the fifth window is
// double-clicked in layout 3, it changes places with the first and fills the single cell; the next
// double click returns to layout 3, where the two stay swapped. Without a remembered layout the
// way back is the four-window one.
void Widget_LocalPlayback::mouseDoubleRes()
{
    if (m_layout != 0) {
        m_previousLayout = m_layout;
        // The double-clicked window takes the single cell.
        Widget_LocalPlayback_Video *w = m_curWnd;
        if (w && !m_windows.isEmpty() && m_windows.first() != w)
            m_windows.swapItemsAt(0, m_windows.indexOf(w));
        SetScreenLayout(0);
    } else {
        SetScreenLayout(m_previousLayout > 0 ? m_previousLayout : 1);
    }
}

void Widget_LocalPlayback::onTreeDrop(Widget_LocalPlayback_Video *w, int kind, quint64 id)
{
    bvTreeModel *model = bvTreeServices::treeModel();
    if (!model || !w)
        return;
    // Kind 2 is a device, whose channels are spread over several windows; kind 3 is a channel,
    // which goes to the window it was dropped on. Other kinds, and channels the model does not
    // know, are ignored.
    if (kind == 2) {
        dropDevice(id);
        return;
    }
    bvChannelData *ch = model->getChForID(id);
    if (kind == 3 && ch)
        dropChannel(ch, w);
}

void Widget_LocalPlayback::dropChannel(bvChannelData *ch, Widget_LocalPlayback_Video *w)
{
    // A channel another window shows already: nothing happens.
    for (Widget_LocalPlayback_Video *v : qAsConst(m_windows))
        if (v->getChannel() == ch)
            return;
    if (!mayPlay(ch)) {
        m_noRight = ch->itemName() + QLatin1Char(' ');
        showNoRight();
        return;
    }
    w->setSelected(true);
    if (bvTreeModel *model = bvTreeServices::treeModel()) {
        // The tree's checks are kept in step with the windows: the channel that leaves this window
        // is unchecked (0) and the new one is checked (2), the values of Qt::Unchecked and
        // Qt::Checked.
        if (bvChannelData *old = w->getChannel()) {
            const QModelIndex oi = model->getModelIndex(old);
            if (oi.isValid())
                model->setData(oi, 0, LocalPlaybackCheckRole);
        }
        const QModelIndex ni = model->getModelIndex(ch);
        if (ni.isValid())
            model->setData(ni, 2, LocalPlaybackCheckRole);
    }
    w->resetRecordFileLs();
    // The files are not known yet, so the wish to play is left on the window and carried out by
    // stopSearchFileByDay.
    w->setPlayWhenFound(true);
    dragSearch({qMakePair(ch, w->getWndIndex())});
}

// Starts a search for dropped channels, replacing one that is still under way: the new token makes
// its answers stale. m_noRight is not emptied here, as searchFileByDay does, because dropDevice
// has just put names into it that are shown when the search ends.
void Widget_LocalPlayback::dragSearch(const QList<QPair<bvChannelData *, int>> &targets)
{
    // The whole selected day, whatever the period editor says.
    const QDate day = m_calendar->getSelectDate();
    ++m_dayToken;
    m_issued = m_answers = 0;
    m_repairExpected = m_repairReports = 0;
    issueSearches(targets, QDateTime(day, QTime(0, 0, 0)), QDateTime(day, QTime(23, 59, 59)));
}

void Widget_LocalPlayback::dropDevice(quint64 groupId)
{
    bvTreeModel *model = bvTreeServices::treeModel();
    auto *g = model ? model->getGroupByGrpID(groupId) : nullptr;
    if (!g)
        return;
    QList<bvChannelData *> channels;
    model->getChnsByGroupID(channels, g->m_id);
    // Channel number order decides which window each channel gets, whatever order the model
    // returned.
    std::sort(channels.begin(), channels.end(), [](bvChannelData *a, bvChannelData *b) { return a->m_chNo < b->m_chNo; });
    for (bvChannelData *ch : qAsConst(channels))
        for (Widget_LocalPlayback_Video *w : qAsConst(m_windows))
            if (w->isPlaying() && w->getChannel() == ch) {
                toast(1299);
                return;
            }
    // Without a recording mark on the selected day nothing is searched, and the device's channels
    // are unchecked so that the tree does not claim they are shown.
    if (!m_calendar->curDateHasRecord()) {
        for (bvChannelData *ch : qAsConst(channels)) {
            const QModelIndex i = model->getModelIndex(ch);
            if (i.isValid())
                model->setData(i, 0, LocalPlaybackCheckRole);
        }
        toast(1142);
        return;
    }
    // Each channel the right allows goes into the next idle window, in page order.
    QList<QPair<bvChannelData *, int>> targets;
    int p = 0;
    for (bvChannelData *ch : qAsConst(channels)) {
        if (!mayPlay(ch)) {
            m_noRight += ch->itemName() + QLatin1Char(' ');
            continue;
        }
        // Windows that play are skipped and never overwritten. With the first and third window
        // playing, three channels go to the second, fourth and fifth. When no idle window is left,
        // the remaining channels are dropped from the search.
        while (p < m_windows.size() && m_windows[p]->isPlaying())
            ++p;
        if (p >= m_windows.size())
            break;
        Widget_LocalPlayback_Video *w = m_windows[p++];
        const QModelIndex i = model->getModelIndex(ch);
        if (i.isValid())
            model->setData(i, 2, LocalPlaybackCheckRole);
        w->resetRecordFileLs();
        w->setPlayWhenFound(true);
        targets << qMakePair(ch, w->getWndIndex());
    }
    // Looks for the first layout from number 1 on that has room for all the device's channels: 7
    // channels pass 4 and 6 and stop at 8, which is layout 3. If none is large enough, the last
    // one is taken.
    int k = 1;
    while (k < m_layoutCounts.size() - 1 && m_layoutCounts[k] < channels.size())
        ++k;
    // The layout only grows here: a page already on a higher layout number keeps it, so windows in
    // use are not hidden.
    if (m_layoutCounts.size() >= 2 && k >= m_layout)
        SetScreenLayout(k);
    dragSearch(targets);
}

void Widget_LocalPlayback::setVideoWndSpeed(uchar code)
{
    if (m_syncHandle) {
        if (code == 5) {
            normalPlayVideo();
        } else if (code >= 1 && code <= 4) {
            m_syncSlower = code;
            slowerVideo();
        } else if (code >= 6 && code <= 9) {
            // The chosen code becomes the next step and is sent by fasterVideo, which then moves
            // on: code 7 sends 4x and leaves 8 for the next press. The mark has to be cleared
            // first, or fasterVideo would go back to 6.
            m_syncFaster = code;
            m_normalMark = false;
            fasterVideo();
        }
        m_speedPopup->SetCurPlaySpeed(code);
        return;
    }
    for (Widget_LocalPlayback_Video *w : playingTargets())
        w->setVideoSpeed(code);
    m_speedPopup->SetCurPlaySpeed(code);
}

// Sends a mode to the whole group and gives the library's result, negative for a refusal or when
// there is no group. The windows' speed text changes only after the order was taken.
int Widget_LocalPlayback::syncOrder(const char *mode)
{
    if (!m_syncHandle)
        return -1;
    const QByteArray text = LocalPlaybackIndex::modeRequest(mode);
    const int r = devBase::setLocalPlayMode(0, m_syncHandle, text.constData());
    if (r < 0)
        return r;
    // The group's speed shows in every window; normal and pause show none.
    QString label;
    // The label is found by comparing the mode text with those of the speed codes. Pause and
    // normal match none of the codes tried, so the label stays empty and the text in the windows
    // is removed.
    for (int c = 1; c <= 9; ++c)
        if (c != 5 && std::strcmp(LocalPlaybackIndex::speed(c).mode, mode) == 0)
            label = QString::fromLatin1(LocalPlaybackIndex::speed(c).stepLabel);
    for (Widget_LocalPlayback_Video *w : qAsConst(m_windows))
        w->setSyncSpeedText(label);
    return r;
}

void Widget_LocalPlayback::stopSync()
{
    if (!m_syncHandle)
        return;
    m_syncTimer->stop();
    m_bar->ShowPointer(0, false, true);
    // The group ends its members; the windows then only forget theirs.
    devBase::stopLocalPlay(0, m_syncHandle);
    // The handle is cleared before the windows are stopped and the state is set, so whatever runs
    // from there on sees that no group exists and does not send it another order.
    m_syncHandle = nullptr;
    m_syncMembers.clear();
    for (Widget_LocalPlayback_Video *w : qAsConst(m_windows))
        w->stop();
    m_syncFaster = 6;
    m_syncSlower = 4;
    setPlayOrPauseState(false);
}

// Called by the play library. It only posts an event to the page's id and leaves the work to
// customEvent, so the group is not stopped from inside its own callback. The status text is
// ignored: each call counts as the end of the group.
void Widget_LocalPlayback::syncCallback(const char *, void *user)
{
    BvDelivery::post(BvDelivery::ReceiverId(quintptr(user)), new QEvent(QEvent::Type(kSyncEndEvent)));
}

void Widget_LocalPlayback::customEvent(QEvent *event)
{
    if (int(event->type()) == kSyncEndEvent) {
        // Stops everything and not only the group, so that the timer, the windows, the play button
        // and the sound end in the same idle state as after the stop-all button.
        stopAllVideo();
        return;
    }
    QFrame::customEvent(event);
}
