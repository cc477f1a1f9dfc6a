/*
 * Shows live people or vehicle counting for one device: channel or group video, a group map, a
 * count panel and an hourly table. Replies and pushed reports are parsed through SceneCounts into
 * m_groupInfo and the hourly maps, from which the screens, panel and table are refreshed. The
 * index of stackedWidget_2 selects channel or group view and that of stackedWidget live or map,
 * and many methods read them, so an index must change before the methods that depend on it run.
 * setnumber is the single way counts reach the panel. onClickedAdvertising moves the panel or the
 * advertising display out to a full-screen window and back.
 */
#include "aiscenepage/bvSceneGroupChannel.h"

#include "aiscenepage/SceneCaption.h"
#include "aiscene/bvAISceneScreen.h"
#include "aiscene/bvScenePreview.h"
#include "aiscene/bvSceneSingleEmap.h"
#include "aiscenepage/bvSceneAdvertising.h"
#include "aiscenepage/bvSceneGroupEmap.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "face/FaceOperateObj.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "videowindow/BvVideoScreenLayoutMenu.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
QString livePng(const char *name) { return ResFun::GetPngResUrlByName(QLatin1String(name), true); }

QLabel *liveCentred(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Without a settings object the answer is false, so the page keeps its plain look.
bool liveEdition(int flag)
{
    const BvAppSettings *s = BvAppSettings::instance();
    return s && s->isEdition(flag);
}
}  // namespace

bvSceneGroupChannel::bvSceneGroupChannel(QWidget *parent) : QWidget(parent)
{
    SceneCounts::registerTypes();
    buildForm();
    init();
    CreateConnect();
}

bvSceneGroupChannel::~bvSceneGroupChannel()
{
    // The sender is a shared object that this page does not own, so the subscription is cut before
    // the widgets its handler uses are deleted.
    disconnect(m_pushes);
    // The menu has no parent and must be deleted by hand.
    delete m_layoutMenu;
    // The count panel or the display may be a parentless window while full screen.
    if (m_bFullScreen) {
        // One of the two has no parent at this point, the other still sits in the stack. Deleting
        // both is fine: a QObject removes itself from its parent, so the stack does not delete it
        // a second time.
        delete m_pWidDisplay;
        delete m_pWidAdvertising;
    }
}

void bvSceneGroupChannel::buildForm()
{
    setObjectName(QStringLiteral("bvSceneGroupChannel"));
    resize(809, 605);
    auto *top = new QGridLayout(this);
    top->setObjectName(QStringLiteral("gridLayout_6"));

    // Video area: the two views, then the tool row.
    auto *video = new QVBoxLayout;
    // The order in which pages are added fixes their index: the channel view becomes 0 and the
    // group view 1, the values that curScreen() returns and setCurScreen() takes.
    stackedWidget_2 = new QStackedWidget(this);
    stackedWidget_2->setObjectName(QStringLiteral("stackedWidget_2"));
    auto *page5 = new QWidget;
    page5->setObjectName(QStringLiteral("page_5"));
    auto *g5 = new QGridLayout(page5);
    g5->setSpacing(0);
    g5->setContentsMargins(0, 0, 0, 0);
    m_ChannelScreen = new bvAISceneScreen(page5);
    m_ChannelScreen->setObjectName(QStringLiteral("m_ChannelScreen"));
    g5->addWidget(m_ChannelScreen);
    stackedWidget_2->addWidget(page5);

    auto *page6 = new QWidget;
    page6->setObjectName(QStringLiteral("page_6"));
    auto *v6 = new QVBoxLayout(page6);
    v6->setContentsMargins(0, 0, 0, 0);
    auto *groupRow = new QHBoxLayout;
    groupRow->setObjectName(QStringLiteral("horizontalLayout_6"));
    groupRow->setSpacing(7);
    m_pLabGroup = new QLabel(page6);
    m_pComGroup = new BvXPComboBox(page6);
    m_pComGroup->setObjectName(QStringLiteral("m_pComGroup"));
    m_pComGroup->setMinimumSize(150, 35);
    m_pLabMode = new QLabel(page6);
    m_pBtnLive = new QToolButton(page6);
    m_pBtnMap = new QToolButton(page6);
    for (QToolButton *b : {m_pBtnLive, m_pBtnMap}) {
        b->setCheckable(true);
        b->setMinimumSize(93, 23);
    }
    groupRow->addWidget(m_pLabGroup);
    groupRow->addWidget(m_pComGroup);
    groupRow->addStretch();
    groupRow->addWidget(m_pLabMode);
    groupRow->addWidget(m_pBtnLive);
    groupRow->addWidget(m_pBtnMap);
    groupRow->addStretch();
    v6->addLayout(groupRow);
    stackedWidget = new QStackedWidget(page6);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    stackedWidget->setMinimumHeight(100);
    m_GroupScreen = new bvAISceneScreen;
    m_GroupScreen->setObjectName(QStringLiteral("m_GroupScreen"));
    m_GroupEMap = new bvSceneGroupEmap;
    // Live video takes index 0 and the map index 1; isMapMode() tests for 1.
    stackedWidget->addWidget(m_GroupScreen);
    stackedWidget->addWidget(m_GroupEMap);
    v6->addWidget(stackedWidget);
    stackedWidget_2->addWidget(page6);
    video->addWidget(stackedWidget_2, 1);

    auto *tools = new QHBoxLayout;
    tools->setObjectName(QStringLiteral("horizontalLayout_3"));
    // The object name equals the member name, which lets button() find these tools by that name.
    const auto tool = [this](const char *name) {
        auto *b = new SSToolButton(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    m_pBtnLayout = tool("m_pBtnLayout");
    m_pBtnPrve = tool("m_pBtnPrve");
    m_pBtnNext = tool("m_pBtnNext");
    m_pBtnShowInfo = tool("m_pBtnShowInfo");
    m_pBtnClearOne = tool("m_pBtnClearOne");
    m_pBtnClearAll = tool("m_pBtnClearAll");
    for (SSToolButton *b : {m_pBtnLayout, m_pBtnClearOne, m_pBtnClearAll})
        b->setMinimumSize(48, 48);
    for (SSToolButton *b : {m_pBtnPrve, m_pBtnNext}) {
        b->setFixedSize(48, 48);
        b->setIconSize(QSize(48, 48));
    }
    m_pBtnShowInfo->setFixedSize(48, 48);
    m_pEditPage = new bvBaseLineEdit(this);
    m_pEditPage->setObjectName(QStringLiteral("m_pEditPage"));
    m_pEditPage->setMinimumHeight(35);
    m_pEditPage->setMaxLength(3);
    m_pEditPage->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pLabPage = new QLabel(QStringLiteral("/"), this);
    m_pLabPage->setObjectName(QStringLiteral("m_pLabPage"));
    tools->addWidget(m_pBtnLayout);
    auto *pages = new QHBoxLayout;
    pages->setObjectName(QStringLiteral("horizontalLayout_4"));
    pages->addWidget(m_pBtnPrve);
    pages->addWidget(m_pEditPage);
    pages->addWidget(m_pLabPage);
    pages->addWidget(m_pBtnNext);
    tools->addLayout(pages);
    tools->addWidget(m_pBtnShowInfo);
    tools->addStretch();
    tools->addWidget(m_pBtnClearOne);
    tools->addWidget(m_pBtnClearAll);
    video->addLayout(tools);
    top->addLayout(video, 0, 0);

    // Right side: the count panel (or the advertising display), the hourly table.
    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("widget_2"));
    auto *rv = new QVBoxLayout(right);
    rv->setSpacing(9);
    stackedWidget_3 = new QStackedWidget(right);
    stackedWidget_3->setObjectName(QStringLiteral("stackedWidget_3"));
    m_pWidDisplay = new QWidget;
    m_pWidDisplay->setObjectName(QStringLiteral("m_pWidDisplay"));
    auto *pg = new QGridLayout(m_pWidDisplay);
    pg->setVerticalSpacing(0);
    m_pLabCh = new QLabel(m_pWidDisplay);
    m_pLabCh->setObjectName(QStringLiteral("m_pLabCh"));
    m_pBtnadvertising = new SSToolButton(m_pWidDisplay);
    m_pBtnadvertising->setObjectName(QStringLiteral("m_pBtnadvertising"));
    pg->addWidget(m_pLabCh, 0, 0);
    pg->setColumnStretch(1, 1);
    pg->addWidget(m_pBtnadvertising, 0, 2);
    auto *middle = new QVBoxLayout;
    auto *pictureRow = new QHBoxLayout;
    label = liveCentred(m_pWidDisplay, "label");
    label->setMinimumSize(88, 88);
    pictureRow->addWidget(label);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(9);
    m_pLabPlease = liveCentred(m_pWidDisplay, "m_pLabPlease");
    m_pIntAvailable = liveCentred(m_pWidDisplay, "m_pIntAvailable");
    m_pLabAvailable = liveCentred(m_pWidDisplay, "m_pLabAvailable");
    texts->addWidget(m_pLabPlease);
    texts->addWidget(m_pIntAvailable);
    texts->addWidget(m_pLabAvailable);
    pictureRow->addLayout(texts);
    middle->addLayout(pictureRow);
    auto *counts = new QGridLayout;
    counts->setSpacing(9);
    m_pIntStay = liveCentred(m_pWidDisplay, "m_pIntStay");
    m_pIntEnter = liveCentred(m_pWidDisplay, "m_pIntEnter");
    m_pIntExit = liveCentred(m_pWidDisplay, "m_pIntExit");
    m_pLabStay = liveCentred(m_pWidDisplay, "m_pLabStay");
    m_pLabEnter = liveCentred(m_pWidDisplay, "m_pLabEnter");
    m_pLabExit = liveCentred(m_pWidDisplay, "m_pLabExit");
    counts->addWidget(m_pIntStay, 0, 0);
    counts->addWidget(m_pIntEnter, 0, 1);
    counts->addWidget(m_pIntExit, 0, 2);
    counts->addWidget(m_pLabStay, 1, 0);
    counts->addWidget(m_pLabEnter, 1, 1);
    counts->addWidget(m_pLabExit, 1, 2);
    middle->addLayout(counts);
    pg->setRowStretch(1, 1);
    pg->addLayout(middle, 2, 1);
    pg->setRowStretch(3, 1);
    QFont f20 = m_pLabPlease->font();
    f20.setPointSize(20);
    m_pLabPlease->setFont(f20);
    QFont f18 = m_pIntAvailable->font();
    f18.setPointSize(18);
    for (QLabel *l : {m_pIntAvailable, m_pIntStay, m_pIntEnter, m_pIntExit})
        l->setFont(f18);
    // The count panel belongs at index 0 and the advertising display at 1. onClickedAdvertising
    // uses the same two positions when it puts a detached widget back.
    stackedWidget_3->addWidget(m_pWidDisplay);
    m_pWidAdvertising = new bvSceneAdvertising;
    m_pWidAdvertising->setObjectName(QStringLiteral("m_pWidAdvertising"));
    stackedWidget_3->addWidget(m_pWidAdvertising);
    rv->addWidget(stackedWidget_3, 5);
    m_DatatableView = new QTableView(right);
    m_DatatableView->setObjectName(QStringLiteral("m_DatatableView"));
    m_DatatableView->setMaximumWidth(1560);
    rv->addWidget(m_DatatableView, 6);
    top->addWidget(right, 0, 1);
    top->setColumnStretch(0, 2);
    top->setColumnStretch(1, 1);
}

// The two availability labels are left out on purpose: their colour depends on the counts, so
// init, setPanelState and setZoom style them separately.
void bvSceneGroupChannel::applyNormalStyles()
{
    m_pLabPlease->setStyleSheet(QStringLiteral("font-size: 30px;"));
    for (QLabel *l : {m_pIntStay, m_pIntEnter, m_pIntExit, m_pLabCh})
        l->setStyleSheet(QStringLiteral("font-size: 25px;"));
    for (QLabel *l : {m_pLabStay, m_pLabEnter, m_pLabExit})
        l->setStyleSheet(QStringLiteral("color:%1;").arg(SceneCaption::colour()));
}

void bvSceneGroupChannel::init()
{
    if (liveEdition(EditionFlag::kFirstGrey))
        m_pWidDisplay->setStyleSheet(QStringLiteral("background-color:#777777"));
    m_pBtnPrve->setBorderImage(livePng("preview/action_back"), 3, 48, 6, 0);
    m_pBtnNext->setBorderImage(livePng("preview/action_forward"), 3, 48, 6, 0);
    m_pBtnLayout->setBorderImage(livePng("preview/Clip"), 3, 48, 6, 0);
    m_pBtnClearOne->setBorderImage(livePng("faceID/attendance_clearOne"), 3, 48, 6, 0);
    m_pBtnClearAll->setBorderImage(livePng("faceID/attendance_clearAll"), 3, 48, 6, 0);
    m_pBtnShowInfo->setBorderImage(livePng("faceID/attendance_showInfo"), 3, 48, 0, 0);
    m_pBtnPrve->setToolTip(LoadStringFromID(1052));
    m_pBtnNext->setToolTip(LoadStringFromID(1053));
    m_pBtnLayout->setToolTip(LoadStringFromID(1054));
    m_pLabGroup->setText(LoadStringFromID(1034));
    m_pLabMode->setText(LoadStringFromID(1332));
    m_pBtnLive->setText(LoadStringFromID(1651));
    m_pBtnMap->setText(LoadStringFromID(1652));
    // Both buttons share one object name, so a search by name cannot tell them apart; button()
    // therefore compares their member names itself.
    m_pBtnLive->setObjectName(QStringLiteral("streamBtn"));
    m_pBtnMap->setObjectName(QStringLiteral("streamBtn"));
    m_pBtnLive->setChecked(true);
    m_pBtnMap->setChecked(false);
    m_pLabAvailable->setText(LoadStringFromID(1653));
    m_pLabStay->setText(LoadStringFromID(1650));
    m_pLabEnter->setText(LoadStringFromID(1649));
    m_pLabExit->setText(LoadStringFromID(1685));
    m_pLabPlease->setText(LoadStringFromID(1654));
    for (QLabel *l : {m_pIntAvailable, m_pIntStay, m_pIntEnter, m_pIntExit})
        l->setText(QStringLiteral("0"));
    label->setScaledContents(true);
    label->setPixmap(QPixmap(livePng("faceID/human_green")));
    // A pixmap does not tell which picture it was loaded from, so the name is kept beside it;
    // setPanelState updates both together.
    m_panelIcon = QStringLiteral("faceID/human_green");
    label->setFixedSize(88, 88);
    applyNormalStyles();
    m_pIntAvailable->setStyleSheet(QStringLiteral("font-size: 25px;color:green;"));
    m_pLabAvailable->setStyleSheet(QStringLiteral("color:green;"));

    m_DatatableView->verticalHeader()->hide();
    m_DatatableView->setFocusPolicy(Qt::NoFocus);
    m_DatatableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_DatatableView->setShowGrid(true);
    m_DatatableView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Created without a parent, as a window of its own; the destructor deletes it.
    m_layoutMenu = new BvVideoScreenLayoutMenu(nullptr);
    m_layoutMenu->setLayoutNums(9);
    BvVideoScreenLayoutManager *layouts = BvVideoScreenLayoutManager::instance();
    m_GroupScreen->m_compactBar = true;
    m_ChannelScreen->setLayout(*layouts->getLayout(1));
    m_GroupScreen->setLayout(*layouts->getLayout(1));
    m_pBtnadvertising->setIconSize(QSize(48, 48));
    m_pBtnadvertising->setBorderImage(livePng("preview/Full"), 3, 48, 6, 0);
    stackedWidget_2->setCurrentIndex(0);
    stackedWidget->setCurrentIndex(0);
    stackedWidget_3->setCurrentIndex(0);
    m_singleEmap = new bvSceneSingleEmap(this);
    // In full screen the count panel is a separate window and its key and mouse events no longer
    // travel up to this page, so they are caught through the filter.
    m_pWidDisplay->installEventFilter(this);
    tableViewInit();
}

void bvSceneGroupChannel::CreateConnect()
{
    // Both screens stay connected for good; pageInfo drops the reports of the one that is not
    // visible.
    connect(m_ChannelScreen, &bvAISceneScreen::updatePageInfoRequest, this,
            [this](int page, int pages) { pageInfo(m_ChannelScreen, page, pages); });
    connect(m_GroupScreen, &bvAISceneScreen::updatePageInfoRequest, this,
            [this](int page, int pages) { pageInfo(m_GroupScreen, page, pages); });
    connect(m_pBtnLayout, &QToolButton::clicked, this, &bvSceneGroupChannel::showLayoutMenu);
    connect(m_layoutMenu, &BvVideoScreenLayoutMenu::currentIndexChanged, this, &bvSceneGroupChannel::switchScreenLayout);
    connect(m_pComGroup, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &bvSceneGroupChannel::changeCurGroup);
    connect(m_pBtnMap, &QToolButton::clicked, this, &bvSceneGroupChannel::onMapClicked);
    connect(m_pBtnLive, &QToolButton::clicked, this, &bvSceneGroupChannel::onLiveClicked);
    connect(m_GroupEMap, &bvSceneGroupEmap::SendSetEmapSig, this, &bvSceneGroupChannel::SetCCGroupEmap);
    connect(m_pWidAdvertising, &bvSceneAdvertising::exitFullScreen, this, &bvSceneGroupChannel::onClickedAdvertising);
    connect(m_pBtnadvertising, &QToolButton::clicked, this, &bvSceneGroupChannel::onClickedAdvertising);
    connect(m_pBtnShowInfo, &QToolButton::clicked, this, &bvSceneGroupChannel::onShowInfoClicked);
    connect(m_GroupScreen, &bvAISceneScreen::toSetupWidgetSig, this, &bvSceneGroupChannel::toSetupWidget);
    connect(m_ChannelScreen, &bvAISceneScreen::toSetupWidgetSig, this, &bvSceneGroupChannel::toSetupWidget);
    connect(m_pBtnClearOne, &QToolButton::clicked, this, &bvSceneGroupChannel::onClearOneClicked);
    connect(m_pBtnClearAll, &QToolButton::clicked, this, &bvSceneGroupChannel::onClearAllClicked);
    // Matches the start state, in which the channel view is at the front. From here on
    // setCurScreen moves the arrows.
    moveArrows(m_ChannelScreen);
}

QLabel *bvSceneGroupChannel::panelLabel(const char *name) const { return findChild<QLabel *>(QLatin1String(name)); }
QToolButton *bvSceneGroupChannel::button(const char *name) const
{
    if (qstrcmp(name, "m_pBtnLive") == 0)
        return m_pBtnLive;
    if (qstrcmp(name, "m_pBtnMap") == 0)
        return m_pBtnMap;
    // While full screen, the count panel is outside this widget's tree and findChild on the page
    // misses its button, so the panel itself is searched next. An unknown name gives null.
    QToolButton *b = findChild<QToolButton *>(QLatin1String(name));
    return b ? b : (m_pWidDisplay ? m_pWidDisplay->findChild<QToolButton *>(QLatin1String(name)) : nullptr);
}

int bvSceneGroupChannel::curScreen() const { return stackedWidget_2->currentIndex(); }
bool bvSceneGroupChannel::isMapMode() const { return stackedWidget->currentIndex() == 1; }
bvAISceneScreen *bvSceneGroupChannel::visibleScreen() const { return curScreen() == 0 ? m_ChannelScreen : m_GroupScreen; }

void bvSceneGroupChannel::moveArrows(bvAISceneScreen *to)
{
    // Each arrow drives exactly one screen, however often the view changes.
    disconnect(m_prev);
    // The handles from the previous call are needed for this; connecting again without it would
    // turn pages on both screens with one click, or turn two pages at once.
    disconnect(m_next);
    m_prev = connect(m_pBtnPrve, &QToolButton::clicked, to, &bvAISceneScreen::lastScreenPage);
    m_next = connect(m_pBtnNext, &QToolButton::clicked, to, &bvAISceneScreen::nextScreenPage);
}

// Pages are counted from 0 here and from 1 on screen: page 0 of 4 shows "1" and "/4".
// keyReleaseEvent reads the total back from that label, so its format of a slash and a number must
// stay.
void bvSceneGroupChannel::pageInfo(bvAISceneScreen *screen, int page, int pages)
{
    if (screen != visibleScreen())
        return;
    m_pEditPage->setText(QString::number(page + 1));
    m_pLabPage->setText(QStringLiteral("/%1").arg(pages));
}

// Translates channel numbers into the current device's channel objects. The result follows the
// order of the numbers, not that of the tree: 3, 1 gives channel 3 before channel 1. A number the
// device does not have is dropped, as are custom group channels, and without a device the list is
// empty.
QList<bvChannelData *> bvSceneGroupChannel::ownChannels(const QList<qint64> &numbers)
{
    QList<bvChannelData *> out;
    if (!m_curDevice)
        return out;
    bvTreeModel *tree = m_tree ? m_tree : bvTreeServices::treeModel();
    // An injected m_channelSource goes first, then m_tree if set, then the shared tree; with none
    // of them there are no channels.
    const QList<bvChannelData *> all = m_channelSource ? m_channelSource(quint64(m_curDevice->ID))
                                       : tree                ? tree->getChannelbyDevID(quint64(m_curDevice->ID))
                                                             : QList<bvChannelData *>();
    for (qint64 n : numbers)
        for (bvChannelData *c : all) {
            if (qint64(c->m_chNo) == n && !c->isCustomGroupChannel())
                out << c;
        }
    return out;
}

// Works in two halves: everything of the previous device is emptied, then the new one is stored
// and subscribed to. The first half is skipped when there was neither a device nor a subscription.
void bvSceneGroupChannel::setCurDevice(DeviceIteminfo *device)
{
    if (m_curDevice || m_pushes) {
        // Read before the list is cleared below, as the count is 0 afterwards.
        const bool hadGroups = m_pComGroup->count() > 0;
        disconnect(m_pushes);
        m_ChannelScreen->clearVideo();
        m_GroupScreen->clearVideo();
        m_channelHourly.clear();
        m_groupHourly.clear();
        // With signals on, clearing would run changeCurGroup in the middle of the reset, while
        // m_groupInfo still holds the old groups. The change is announced once at the end of this
        // block instead.
        m_pComGroup->blockSignals(true);
        m_pComGroup->clear();
        m_pComGroup->blockSignals(false);
        m_groupInfo.clear();
        m_groupNames.clear();
        // The hourly maps are empty by now, so this leaves the table with its headers alone.
        tableViewInit();
        setnumber(displayNumbar());
        // The emptied list names no group: in map mode the old device's map goes with it, so it
        // can neither be shown as this device's nor saved into one of its groups.
        if (hadGroups)
            changeCurGroup(-1);
    }
    // Assigned after the reset. The changeCurGroup(-1) above still sees the old device but sends
    // it nothing, because getCCGroupEmap stops at the empty group list once it has cleared the
    // map.
    m_curDevice = device;
    // A device with a non-zero connect flag is remembered but gets no subscription; because it is
    // remembered, the next call still runs the reset.
    if (!device || device->m_nConnectFlag != 0)
        return;
    // Pushed counts arrive with every device's reports; this page takes its device's (by ID).
    const quint64 id = quint64(device->ID);
    // The ID is captured by value, so comparing a late report does not touch the device object.
    // The handle is kept for the next change of device and for the destructor.
    m_pushes = connect(FaceOperateObj::shared(), &FaceOperateObj::QueryFaceScene, this,
                       [this, id](QJsonObject payload, quint64 from) {
                           if (from == id)
                               analyseAppealobj(payload);
                       });
    BvVideoScreenLayoutManager *layouts = BvVideoScreenLayoutManager::instance();
    m_ChannelScreen->setLayout(*layouts->getLayout(1));
    m_GroupScreen->setLayout(*layouts->getLayout(1));
    // Applying the channel view again reconnects the cells' counts to the panel and refreshes the
    // page numbers.
    if (curScreen() == 0)
        setCurScreen(0);
}

void bvSceneGroupChannel::setOperatVisit(bool visible)
{
    // The element type is written out because the list mixes button, edit and label pointers, from
    // which the loop could not deduce one.
    for (QWidget *w : std::initializer_list<QWidget *>{m_pBtnPrve, m_pBtnNext, m_pBtnLayout, m_pEditPage, m_pLabPage,
                                                       m_pBtnClearAll, m_pBtnClearOne, m_pBtnShowInfo})
        w->setVisible(visible);
}

// Brings the channel view (0) or the group view (1) to the front; other values are ignored. The
// stack index is set before the page info, table and display bar are refreshed, since all three
// ask curScreen() and would otherwise refresh for the view being left.
void bvSceneGroupChannel::setCurScreen(int screen)
{
    if (screen == 1) {
        // In the group view the panel shows a group's totals, which a count sent by a channel cell
        // must not overwrite.
        disconnect(m_cellNumbers);
        moveArrows(m_GroupScreen);
        stackedWidget_2->setCurrentIndex(1);
        setOperatVisit(!isMapMode());
        setDisplaybar(true);
        m_GroupScreen->updatePageInfo();
        analyseGroupChannel(m_pComGroup->count() > 0 ? m_pComGroup->itemData(0).toULongLong() : 0);
        tableViewInit();
    } else if (screen == 0) {
        moveArrows(m_ChannelScreen);
        // The view can be set to 0 again while it is already 0, as setCurDevice does. Dropping the
        // old connection first keeps each count from arriving twice.
        disconnect(m_cellNumbers);
        m_cellNumbers = connect(m_ChannelScreen, &bvAISceneScreen::sendnumberSig, this, &bvSceneGroupChannel::setnumber);
        stackedWidget_2->setCurrentIndex(0);
        m_ChannelScreen->updatePageInfo();
        tableViewInit();
        setDisplaybar(true);
        setOperatVisit(true);
    }
}

// Lets at most one display bar be visible: that of the screen in front, and in the group view only
// while live video is shown. With the map open, both end up hidden.
void bvSceneGroupChannel::setDisplaybar(bool show)
{
    if (!show) {
        m_ChannelScreen->setdisplaybar(false);
        m_GroupScreen->setdisplaybar(false);
    } else if (curScreen() == 0) {
        m_GroupScreen->setdisplaybar(false);
        m_ChannelScreen->setdisplaybar(true);
    } else {
        m_ChannelScreen->setdisplaybar(false);
        m_GroupScreen->setdisplaybar(!isMapMode());
    }
}

void bvSceneGroupChannel::windowBaseMoveRes() { visibleScreen()->reMovesize(); }

// The two buttons are checkable but not grouped, and a click on a checked one would uncheck it.
// Setting both states here makes them behave as a pair; setChecked does not emit clicked, so
// neither slot calls the other.
void bvSceneGroupChannel::onMapClicked()
{
    m_pBtnLive->setChecked(false);
    m_pBtnMap->setChecked(true);
    m_GroupScreen->setdisplaybar(false);
    stackedWidget->setCurrentIndex(1);
    if (m_curDevice)
        getCCGroupEmap();
    // Paging, layout and clearing belong to the video, so the whole tool row disappears while the
    // map is open.
    setOperatVisit(false);
}

void bvSceneGroupChannel::onLiveClicked()
{
    m_pBtnLive->setChecked(true);
    m_pBtnMap->setChecked(false);
    // Must come before setDisplaybar, which looks at isMapMode() to decide whether the group bar
    // may be shown.
    stackedWidget->setCurrentIndex(0);
    setOperatVisit(true);
    setDisplaybar(true);
}

// Reached from the user's choice in the list and called directly after a silent refill. An index
// of -1 means no group: its video stops, and in map mode the map is cleared without a request.
void bvSceneGroupChannel::changeCurGroup(int index)
{
    if (index < 0)
        m_GroupScreen->stopAllVideo();
    else
        analyseGroupChannel(m_pComGroup->itemData(index).toULongLong());
    if (isMapMode())
        getCCGroupEmap();
}

// Enter jumps to the page typed in the edit field; other keys go to the base class. With "/5"
// beside the field, 3 jumps to page 3, while 0, 6 or letters are ignored. The typed number is
// passed on as it stands, counted from 1.
void bvSceneGroupChannel::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    if (m_pEditPage->text().isEmpty())
        return;
    bool ok = false;
    const int typed = m_pEditPage->text().toInt(&ok);
    const int pages = QString(m_pLabPage->text()).remove(QLatin1Char('/')).toInt();
    if (ok && typed >= 1 && typed <= pages)
        visibleScreen()->jumpScreenPage(typed);
}

void bvSceneGroupChannel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The 26 columns are the name, the kind and 24 hours. A resize also sets back widths the user
    // has dragged.
    for (int c = 0; c < 26; ++c)
        m_DatatableView->setColumnWidth(c, 60);
}

void bvSceneGroupChannel::showLayoutMenu()
{
    if (DeviceIteminfo::isTreeMode())
        m_layoutMenu->setLayoutNums(128);
    // The size is fixed before the position is worked out, because the menu's height is used for
    // it. For a button at (500, 600) that is 48 wide, the menu 80 high opens at (452, 520), just
    // above the button.
    m_layoutMenu->setFixedSize(m_layoutMenu->width(), 80);
    const QPoint at = m_pBtnLayout->mapToGlobal(QPoint(0, 0));
    m_layoutMenu->move(at.x() - m_pBtnLayout->width(), at.y() - m_layoutMenu->height());
    m_layoutMenu->show();
}

// Changes the visible screen alone; the other keeps its layout. An index without a layout is
// ignored.
void bvSceneGroupChannel::switchScreenLayout(int index)
{
    if (BvVideoScreenLayout *l = BvVideoScreenLayoutManager::instance()->getLayout(index))
        visibleScreen()->setLayout(*l);
}

void bvSceneGroupChannel::onShowInfoClicked()
{
    m_bShowInfo = !m_bShowInfo;
    m_pBtnShowInfo->setBorderImage(livePng("faceID/attendance_showInfo"), m_bShowInfo ? 3 : 4, 48, 0, 0);
    // Both screens get the setting, so it still holds after a change of view.
    m_ChannelScreen->setHideInfo(!m_bShowInfo);
    m_GroupScreen->setHideInfo(!m_bShowInfo);
}

void bvSceneGroupChannel::ImageConfigChangeSlot(bool Advertising, bool nokeep, int time)
{
    // Decides which widget the next full-screen switch uses: the advertising display if true, the
    // count panel if false.
    m_bAdvertising = Advertising;
    // The incoming flag means "do not keep the ratio", the display expects the opposite, hence the
    // negation.
    m_pWidAdvertising->setCurImageConfig(!nokeep, time);
}

void bvSceneGroupChannel::setImageMaplist(QMap<QString, QByteArray> images) { m_pWidAdvertising->setImageMap(std::move(images)); }

// ---- counts ------------------------------------------------------------------------------

void bvSceneGroupChannel::analyseGetCCScenario(QJsonObject reply, bool livePageShown)
{
    // Takes a full reply and replaces the known groups, the group list and the channel video with
    // it, whereas analyseAppealobj merges counts into what this method stored.
    const QJsonObject data = SceneCounts::replyData(reply);
    // An empty or failed reply, or one whose data is not an object, changes nothing: the last good
    // state stays on screen.
    if (reply.isEmpty() || !reply.value(QLatin1String("data")).isObject()
        || reply.value(QLatin1String("result")).toString() == QLatin1String("failed"))
        return;
    // Remembered before the list may be rebuilt, so that a change of the current group can be
    // noticed below although the signals are blocked.
    const QVariant shownGroup = m_pComGroup->currentData();
    for (const SceneCounts::Scenario &sc : SceneCounts::scenarios(data)) {
        m_groupInfo.clear();
        QList<qint64> numbers;
        for (const displayNumbar &r : sc.channels)
            numbers << r.id;
        QMap<qint64, QString> names;
        for (auto it = sc.groups.cbegin(); it != sc.groups.cend(); ++it) {
            m_groupInfo.insert(it.key(), it.value());
            // A group without channels stays in m_groupInfo but is not offered in the list. Ids
            // count from 0 and names from 1, so id 0 ends in "1".
            if (!it.value().value(QLatin1String("ChnDetail")).toArray().isEmpty())
                names.insert(it.key(), LoadStringFromID(1648) + QString::number(it.key() + 1));
        }
        // The list is rebuilt only when the names differ. Clearing it on every reply would throw
        // the user's choice back to the first group.
        if (names != m_groupNames) {
            m_groupNames = names;
            m_pComGroup->blockSignals(true);
            m_pComGroup->clear();
            for (auto it = names.cbegin(); it != names.cend(); ++it)
                m_pComGroup->addItem(it.value(), QVariant::fromValue<qulonglong>(quint64(it.key())));
            m_pComGroup->blockSignals(false);
        }
        m_ChannelScreen->setChannelVideo(ownChannels(numbers));
        if (!sc.channels.isEmpty()) {
            m_ChannelScreen->setnumber(sc.channels);
            // The panel starts with the first channel. In the group view, analyseGroupChannel
            // below puts the current group's totals over it when that group has data.
            setnumber(sc.channels.first());
        }
    }
    // The list is refilled silently; when that left another group (or none) current, that group
    // takes over once, as a choice in the list would: in map mode its own map is fetched, so the
    // map shown (and saved) is never the previous group's under the new group's id.
    if (m_pComGroup->currentData() != shownGroup)
        changeCurGroup(m_pComGroup->currentIndex());
    // Needed even when the same group stays current, because its counts and channels may have
    // changed with this reply.
    analyseGroupChannel(m_pComGroup->currentIndex() >= 0 ? m_pComGroup->currentData().toULongLong() : 0);
    if (!livePageShown) {
        m_ChannelScreen->setdisplaybar(false);
        m_GroupScreen->setdisplaybar(false);
    }
    (curScreen() == 0 ? m_GroupScreen : m_ChannelScreen)->setdisplaybar(false);
}

void bvSceneGroupChannel::analyseAppealobj(QJsonObject obj)
{
    // Merges a pushed report into the stored groups. The report supplies counts, while the set of
    // groups and their channels stays as the last full reply gave it.
    if (obj.isEmpty())
        return;
    for (const SceneCounts::Scenario &sc : SceneCounts::scenarios(obj)) {
        for (auto it = sc.groups.cbegin(); it != sc.groups.cend(); ++it) {
            auto stored = m_groupInfo.find(it.key());
            // A pushed group that no full reply has named is skipped rather than added, so it
            // cannot appear without a list entry.
            if (stored == m_groupInfo.end())
                continue;
            QJsonObject merged = stored.value();
            // These five totals are overwritten; the other fields of the stored group survive the
            // merge.
            for (const char *k : {"AvailableCnt", "EnterCnt", "ExitCnt", "StayCnt", "ObjType"})
                merged.insert(QLatin1String(k), SceneCounts::count(it.value(), k));
            QJsonArray detail = merged.value(QLatin1String("ChnDetail")).toArray();
            const QJsonArray pushed = it.value().value(QLatin1String("ChnDetail")).toArray();
            // The outer loop runs over the stored channels, so a pushed channel that is not among
            // them is ignored. If the stored list has channels 2 and 3 and the report has 3 and 7,
            // channel 3 gets new enter and exit counts, 2 keeps its old ones and 7 is dropped.
            for (int i = 0; i < detail.size(); ++i) {
                QJsonObject d = detail.at(i).toObject();
                for (const QJsonValue &pv : pushed) {
                    if (!pv.isObject())
                        continue;
                    const QJsonObject p = pv.toObject();
                    // The start values differ, so two ids that were never read could not pass for
                    // equal.
                    qint64 a = -1, b = -2;
                    if (SceneCounts::idOf(p, "ChnId", SceneCounts::kMaxChannel, a)
                        && SceneCounts::idOf(d, "ChnId", SceneCounts::kMaxChannel, b) && a == b) {
                        d.insert(QStringLiteral("EnterCnt"), SceneCounts::count(p, "EnterCnt"));
                        d.insert(QStringLiteral("ExitCnt"), SceneCounts::count(p, "ExitCnt"));
                    }
                }
                // at() returned a copy; without writing it back the new counts would be lost. The
                // same holds for the merged group stored below.
                detail.replace(i, d);
            }
            merged.insert(QStringLiteral("ChnDetail"), detail);
            stored.value() = merged;
        }
        if (!sc.channels.isEmpty()) {
            m_ChannelScreen->setnumber(sc.channels);
            setnumber(sc.channels.first());
        }
    }
    // Rebuilds the current group's view from the merged data.
    analyseGroupChannel(m_pComGroup->currentIndex() >= 0 ? m_pComGroup->currentData().toULongLong() : 0);
}

// Shows one stored group: its totals on the panel, its channels as video and their counts in the
// cells. An id that is not stored stops the group video and leaves the panel as it is.
void bvSceneGroupChannel::analyseGroupChannel(quint64 groupId)
{
    const QJsonObject group = m_groupInfo.value(qint64(groupId));
    if (group.isEmpty()) {
        m_GroupScreen->stopAllVideo();
        return;
    }
    displayNumbar record;
    SceneCounts::groupRecord(group, record);
    // This also runs on replies and reports while the channel view is in front, where the panel
    // belongs to a channel.
    if (curScreen() == 1)
        setnumber(record);
    // Rebuilt for the group shown. analyseGroupEmapCCScenario relies on it to decide which cameras
    // belong on the map and to give them their counts.
    m_groupChannelCounts.clear();
    const QList<displayNumbar> details = SceneCounts::groupDetails(group);
    QList<qint64> numbers;
    for (const displayNumbar &d : details) {
        m_groupChannelCounts.insert(d.id, d);
        numbers << d.id;
    }
    m_GroupScreen->setChannelVideo(ownChannels(numbers));
    m_GroupScreen->setnumber(details);
}

// Changes colour, picture and request text together, so the panel never shows a red number beside
// the green text.
void bvSceneGroupChannel::setPanelState(bool red, const char *icon)
{
    m_pLabAvailable->setStyleSheet(red ? QStringLiteral("color:red;") : QStringLiteral("color:green;"));
    m_pIntAvailable->setStyleSheet(red ? QStringLiteral("font-size: 25px;color:red;")
                                       : QStringLiteral("font-size: 25px;color:green;"));
    label->setPixmap(QPixmap(livePng(icon)));
    m_panelIcon = QLatin1String(icon);
    m_pLabPlease->setText(LoadStringFromID(red ? 1655 : 1654));
}

// Channel cells, replies, reports, group changes and the device reset all end here. The
// advertising display receives the same record, so it stays current while it covers the screen.
void bvSceneGroupChannel::setnumber(displayNumbar number)
{
    m_ChannelScreen->setCurSelVideo(number);
    m_pWidAdvertising->setnumber(number);
    m_pIntAvailable->setText(QString::number(number.availableCnt));
    m_pIntStay->setText(QString::number(number.stayCnt));
    m_pIntEnter->setText(QString::number(number.enterCnt));
    m_pIntExit->setText(QString::number(number.exitCnt));
    if (number.id == 0 && number.availableCnt == 0)
        m_pLabCh->clear();
    else
        m_pLabCh->setText(LoadStringFromID(curScreen() == 0 ? 1573 : 1648) + QString::number(number.id + 1));
    // With nobody counted in, the panel is green whatever the available count is; a reset panel
    // with zeros therefore does not look full. After that, 0 available means red: 5 entered, 0
    // available and type 2 gives the red car. A type other than 1 or 2 leaves colour and picture
    // unchanged.
    if (number.enterCnt == 0)
        setPanelState(false, "faceID/human_green");
    else if (number.objType == 2)
        setPanelState(number.availableCnt == 0, number.availableCnt == 0 ? "faceID/car_red" : "faceID/car_green");
    else if (number.objType == 1)
        setPanelState(number.availableCnt == 0, number.availableCnt == 0 ? "faceID/human_red" : "faceID/human_green");
}

// Builds the hourly table anew for the view in front, so it has to run after each change of view
// and after new hourly data.
void bvSceneGroupChannel::tableViewInit()
{
    if (m_model) {
        // The view must let go of the model before it is deleted, or it would be left with a
        // pointer to freed memory.
        m_DatatableView->setModel(nullptr);
        m_model->clear();
        delete m_model;
    }
    // Two leading columns plus 24 hours; hour h is therefore in column h + 2.
    m_model = new QStandardItemModel(0, 26, this);
    const bool channels = curScreen() == 0;
    m_model->setHorizontalHeaderItem(0, new QStandardItem(LoadStringFromID(channels ? 1647 : 1648)));
    m_model->setHorizontalHeaderItem(1, new QStandardItem(LoadStringFromID(1418)));
    for (int h = 0; h < 24; ++h)
        m_model->setHorizontalHeaderItem(h + 2, new QStandardItem(QStringLiteral("%1:00").arg(h)));
    const QMap<qint64, QJsonArray> &rows = channels ? m_channelHourly : m_groupHourly;
    int k = 0;
    // The texts and the field names are parallel: row j of an entry shows kinds[j] as its caption
    // and keys[j] as its numbers.
    const int kinds[3] = {1649, 1685, 1650};
    const char *const keys[3] = {"EnterCnt", "ExitCnt", "StayCnt"};
    for (auto it = rows.cbegin(); it != rows.cend(); ++it, ++k) {
        // An entry takes three rows for enter, exit and stay, so entry 2 fills rows 6, 7 and 8.
        const int r = 3 * k;
        m_model->insertRows(r, 3);
        auto *name = new QStandardItem(LoadStringFromID(channels ? 1573 : 1648) + QString::number(it.key() + 1));
        name->setTextAlignment(Qt::AlignCenter);
        // The name and kind cells are pale grey-blue: dark words on them, as the theme's light
        // words would not read there.
        name->setBackground(QColor(151, 183, 196));
        name->setForeground(QColor(51, 51, 51));
        m_model->setItem(r, 0, name);
        for (int j = 0; j < 3; ++j) {
            auto *kind = new QStandardItem(LoadStringFromID(kinds[j]));
            kind->setTextAlignment(Qt::AlignCenter);
            kind->setBackground(QColor(151, 183, 196));
            kind->setForeground(QColor(51, 51, 51));
            m_model->setItem(r + j, 1, kind);
        }
        const QJsonArray &num = it.value();
        for (int h = 0; h < 24; ++h)
            for (int j = 0; j < 3; ++j) {
                QString text;
                // A dash marks an entry without any hourly data, a blank cell an hour that is
                // missing or malformed. An array of 10 objects fills 0:00 to 9:00 and leaves the
                // rest blank.
                if (num.isEmpty())
                    text = QStringLiteral("-");
                else if (h < num.size() && num.at(h).isObject())
                    text = QString::number(SceneCounts::count(num.at(h).toObject(), keys[j]));
                auto *cell = new QStandardItem(text);
                cell->setTextAlignment(Qt::AlignCenter);
                m_model->setItem(r + j, h + 2, cell);
            }
    }
    m_DatatableView->setModel(m_model);
    // The name is set in the first of the three rows and spread over all of them. This waits until
    // the view has its new model, whose rows the spans refer to.
    for (int r = 0; r < rows.size(); ++r)
        m_DatatableView->setSpan(3 * r, 0, 3, 1);
    for (int c = 0; c < 26; ++c)
        m_DatatableView->setColumnWidth(c, 60);
}

void bvSceneGroupChannel::analyseSearchCCScenario(QJsonObject reply)
{
    SceneCounts::Hourly h;
    // A reply that cannot be parsed leaves the table as it was.
    if (!SceneCounts::hourly(reply, h))
        return;
    // Channel and group rows are both kept, so a change of view redraws the table without asking
    // the device again.
    m_channelHourly = h.channels;
    m_groupHourly = h.groups;
    tableViewInit();
}

void bvSceneGroupChannel::getCCGroupEmap()
{
    // The old map is cleared and the empty one shown before anything can return early. Thus the
    // previous group's map is not on screen while a reply is awaited, nor when no request goes
    // out.
    m_singleEmap->ClearData();
    m_GroupEMap->InitEmapWidget(m_singleEmap, false);
    if (m_pComGroup->count() == 0 || m_pComGroup->currentIndex() < 0)
        return;
    // The device gets the id as stored, counted from 0, not the number in the list text, which is
    // one higher.
    const QJsonObject body{{QStringLiteral("data"), QJsonObject{{QStringLiteral("GroupId"), qint64(m_pComGroup->currentData().toULongLong())}}}};
    if (!m_curDevice || !m_curDevice->http())
        return;
    m_curDevice->http()->postAPI(QStringLiteral("/API/AI/Scenario/CC/MapConfig/Get"), body, 92, kTimeoutSec, -1);
    // Reached only once a request has been sent; the early returns above must not start a wait
    // that no reply would end.
    emit startWaitsig(this);
}

void bvSceneGroupChannel::analyseGroupEmapCCScenario(QJsonObject reply)
{
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    // The cameras are appended to the map's list below, so this builds on the ClearData call that
    // getCCGroupEmap makes before its request.
    bvSceneSingleEmap *map = m_singleEmap;
    map->m_dRefWidth = SceneCounts::count(data, "RefWidth");
    map->m_dRefHeight = SceneCounts::count(data, "RefHeight");
    // A reference size of 0 (or less) cannot convert positions: the cameras are then read in
    // the base frame itself, so nothing divides by 0.
    map->m_dRateX = map->m_dRefWidth > 0 ? map->m_dRefWidth / map->m_dViewWidth : 1.0;
    map->m_dRateY = map->m_dRefHeight > 0 ? map->m_dRefHeight / map->m_dViewHeight : 1.0;
    // The picture's text is bounded before it is decoded (a map of 8192 x 8192 fits in it).
    const QString picture = data.value(QLatin1String("MapImage")).toString();
    // A text over the limit gives no picture at all rather than a cut one; the cameras are still
    // read.
    map->m_imageData = picture.size() <= kMaxMapText ? QByteArray::fromBase64(picture.toLatin1()) : QByteArray();
    const QJsonArray cams = data.value(QLatin1String("CamPos")).toArray();
    // The number of entries read is capped, however long the reply's array is.
    for (int i = 0; i < cams.size() && i < SceneCounts::kMaxEntries; ++i) {
        const QJsonObject c = cams.at(i).toObject();
        qint64 ch = 0;
        // Cameras with an unusable id, or of a channel outside the group shown, are not placed.
        if (!SceneCounts::idOf(c, "ChnId", SceneCounts::kMaxChannel, ch) || !m_groupChannelCounts.contains(ch))
            continue;
        // The page is the parent, and the map's list holds guarded pointers; if a record is
        // deleted its entry turns null, which groupEmapBody checks for.
        auto *record = new bvEditSceneObject(this);
        record->m_chnId = ch;
        record->m_pos = QPointF(SceneCounts::count(c, "XPos") / map->m_dRateX, SceneCounts::count(c, "YPos") / map->m_dRateY);
        record->m_label = LoadStringFromID(1573) + QString::number(ch + 1);
        record->m_enterCnt = m_groupChannelCounts.value(ch).enterCnt;
        record->m_exitCnt = m_groupChannelCounts.value(ch).exitCnt;
        map->m_listCamPos.append(record);
    }
    m_GroupEMap->InitEmapWidget(map, true);
}

bool bvSceneGroupChannel::groupEmapBody(QJsonObject &body) const
{
    // Without a current group there is nothing to save the map under; body is then left untouched.
    if (m_pComGroup->count() == 0 || m_pComGroup->currentIndex() < 0)
        return false;
    const bvSceneSingleEmap *map = m_singleEmap;
    QJsonArray cams;
    for (const QPointer<bvEditSceneObject> &r : map->m_listCamPos)
        if (r)
            cams.append(QJsonObject{{QStringLiteral("ChnId"), r->m_chnId},
                                    {QStringLiteral("XPos"), std::trunc(r->m_pos.x()) * map->m_dRateX},
                                    {QStringLiteral("YPos"), std::trunc(r->m_pos.y()) * map->m_dRateY}});
    QJsonObject data{{QStringLiteral("GroupId"), qint64(m_pComGroup->currentData().toULongLong())},
                     {QStringLiteral("CamPos"), cams},
                     {QStringLiteral("RefWidth"), int(map->m_dRefWidth)},
                     {QStringLiteral("RefHeight"), int(map->m_dRefHeight)}};
    // The picture goes along only if it was changed; moving a camera alone does not send it again.
    if (map->m_bImageChanged)
        data.insert(QStringLiteral("MapImage"), QString::fromLatin1(map->m_imageData));
    body = QJsonObject{{QStringLiteral("data"), data}};
    return true;
}

void bvSceneGroupChannel::SetCCGroupEmap()
{
    QJsonObject body;
    // Without a group, a device or its connection object the save request is silently dropped.
    if (!groupEmapBody(body) || !m_curDevice || !m_curDevice->http())
        return;
    m_curDevice->http()->postAPI(QStringLiteral("/API/AI/Scenario/CC/MapConfig/Set"), body, 93, kTimeoutSec, -1);
}

// ---- clearing ----------------------------------------------------------------------------

void bvSceneGroupChannel::clearRequest(const QJsonObject &fields)
{
    // Shared by the clear buttons: the caller's fields, which say what to clear, are added to the
    // common message. Without a device or its connection object nothing is sent.
    if (!m_curDevice || !m_curDevice->http())
        return;
    QJsonObject data{{QStringLiteral("msgType"), QStringLiteral("clear_CCScenario_RTData")}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        data.insert(it.key(), it.value());
    m_curDevice->http()->postAPI(QStringLiteral("/API/AI/Scenario/CC/RealTime/Set"),
                                 QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("data"), data}},
                                 kRealTimeIndex, kTimeoutSec, -1);
}

void bvSceneGroupChannel::onClearAllClicked()
{
    // The view in front decides the scope, so clearing in the channel view does not ask for the
    // groups to be cleared.
    clearRequest({{QStringLiteral("clear_type"), curScreen() == 0 ? QStringLiteral("All Channels") : QStringLiteral("All Groups")}});
}

void bvSceneGroupChannel::onClearOneClicked()
{
    // Tested before the selection, so that no message asks for a channel or group when the request
    // could not be sent anyway.
    if (!m_curDevice || !m_curDevice->http())
        return;
    if (curScreen() == 0) {
        // Without a selected channel the request would clear channel 1, which nobody chose.
        bvScenePreview *cell = m_ChannelScreen->getCurFrame();
        bvChannelData *ch = cell ? cell->getCurChannel() : nullptr;
        // An empty cell has no channel either, so both cases end in the same message.
        if (!ch) {
            Msg() << LoadStringFromID(626);
            return;
        }
        clearRequest({{QStringLiteral("clear_type"), QStringLiteral("Channel")}, {QStringLiteral("chnId"), qint64(ch->m_chNo)}});
        return;
    }
    // The group comes from the list, not from a selected video cell.
    if (m_pComGroup->currentIndex() < 0) {
        Msg() << LoadStringFromID(1955);
        return;
    }
    clearRequest({{QStringLiteral("clear_type"), QStringLiteral("Group")},
                  {QStringLiteral("groupId"), qint64(m_pComGroup->currentData().toULongLong())}});
}

// ---- full screen -------------------------------------------------------------------------

void bvSceneGroupChannel::setZoom()
{
    // The colour is worked out from the label texts, since the last record is not kept. The rule
    // matches setnumber: red when nothing is available although someone has entered, so "0"
    // available and "0" entered stays green.
    const bool red = m_pIntAvailable->text() == QLatin1String("0") && m_pIntEnter->text() != QLatin1String("0");
    const QString colour = red ? QStringLiteral("red") : QStringLiteral("green");
    // While the flag is set, the sizes for the page are applied; otherwise the large ones below.
    if (m_bFullScreen) {
        applyNormalStyles();
        label->setFixedSize(88, 88);
        m_pLabAvailable->setStyleSheet(QStringLiteral("color:%1;").arg(colour));
        m_pIntAvailable->setStyleSheet(QStringLiteral("font-size: 25px;color:%1;").arg(colour));
        return;
    }
    m_pLabPlease->setStyleSheet(QStringLiteral("font-size: 120px;"));
    for (QLabel *l : {m_pIntStay, m_pIntEnter, m_pIntExit})
        l->setStyleSheet(QStringLiteral("font-size: 100px;"));
    m_pLabCh->setStyleSheet(QStringLiteral("font-size: 80px;"));
    for (QLabel *l : {m_pLabStay, m_pLabEnter, m_pLabExit})
        l->setStyleSheet(QStringLiteral("color:%1;font-size: 50px;").arg(SceneCaption::colour()));
    label->setFixedSize(300, 300);
    m_pLabAvailable->setStyleSheet(QStringLiteral("color:%1;font-size: 50px;").arg(colour));
    m_pIntAvailable->setStyleSheet(QStringLiteral("font-size: 100px;color:%1;").arg(colour));
}

// One slot serves both directions, with m_bFullScreen telling which. The button, the count panel's
// event filter and the advertising display's exit signal all lead here.
void bvSceneGroupChannel::onClickedAdvertising()
{
    QWidget *widget = nullptr;
    if (m_bAdvertising) {
        const QPixmap icon = label->pixmap(Qt::ReturnByValue);
        // The display gets the panel's present texts and picture, so it does not open empty until
        // the next record arrives.
        m_pWidAdvertising->setScenedata(m_pIntEnter->text(), m_pIntExit->text(), m_pIntStay->text(),
                                        m_pIntAvailable->text(), m_pLabCh->text());
        m_pWidAdvertising->setCurIcon(&icon);
        if (m_bFullScreen) {
            m_pWidAdvertising->openOrcloseTimer(false);
        } else {
            // Pictures are asked for before the carousel timer starts.
            emit togetImage();
            m_pWidAdvertising->openOrcloseTimer(true);
        }
        widget = m_pWidAdvertising;
    } else {
        setZoom();
        widget = m_pWidDisplay;
    }
    // Remembered at the first switch, while the widget is still a page of the stack. Once detached
    // it has no parent from which the stack could be found.
    if (!m_hostStack)
        m_hostStack = qobject_cast<QStackedWidget *>(widget->parentWidget());
    if (!m_hostStack)
        return;
    if (m_bFullScreen) {
        // Back into the page: the window was detached from this stack.
        QWidget *shown = m_pWidDisplay->parentWidget() == m_hostStack ? m_pWidAdvertising : m_pWidDisplay;
        // Which widget is out is judged by its parent, not by m_bAdvertising, as that setting can
        // change during full screen.
        if (shown->parentWidget() != m_hostStack) {
            shown->setParent(m_hostStack);
            shown->setWindowFlags(Qt::SubWindow);
            // Put back at its old index, 0 for the panel and 1 for the display, so the order set
            // up in buildForm holds.
            m_hostStack->insertWidget(shown == m_pWidDisplay ? 0 : 1, shown);
            // Changing a widget's parent or window flags hides it, so it has to be shown again.
            shown->showNormal();
        }
        // The page's window was hidden on the way into full screen.
        if (QWidget *top = m_hostStack->window())
            top->show();
        m_bFullScreen = false;
        m_pBtnadvertising->show();
        // The page returns to the count panel even when the advertising display was the one on
        // full screen.
        m_hostStack->setCurrentWidget(m_pWidDisplay);
        if (shown == m_pWidDisplay)
            setZoom();
        return;
    }
    // Taken from the stack while its window is still visible, so full screen opens on the monitor
    // where the page is.
    QScreen *screen = m_hostStack->screen();
    m_hostStack->removeWidget(widget);
    // removeWidget leaves the stack as parent, so the widget is detached explicitly. This has to
    // happen before the window is hidden, or the widget would be hidden along with it as its
    // child. From here on no parent owns it, which the destructor allows for.
    widget->setParent(nullptr);
    if (QWidget *top = m_hostStack->window())
        top->hide();
    // A frameless window over the whole screen that shows the stack; the window manager is
    // bypassed so that no panel stays above it.
    widget->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    widget->setGeometry(screen ? screen->geometry() : QApplication::primaryScreen()->availableGeometry());
    widget->showFullScreen();
    widget->activateWindow();
    widget->raise();
    // Key events go to the focused widget; without focus Escape would not reach the code that ends
    // full screen.
    widget->setFocus(Qt::OtherFocusReason);
    m_bFullScreen = true;
    // In full screen the way back is Escape or a right click.
    m_pBtnadvertising->hide();
}

bool bvSceneGroupChannel::eventFilter(QObject *watched, QEvent *event)
{
    // In the page the panel's events pass through unchanged; the two exits count only during full
    // screen. The advertising display is not watched here, since it handles its own events and
    // reports through exitFullScreen.
    if (watched == m_pWidDisplay && m_bFullScreen) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            onClickedAdvertising();
            // The event is used up: the switch has just moved the panel back, and it should not be
            // handled further as ordinary input.
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            onClickedAdvertising();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
