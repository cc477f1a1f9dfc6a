/*
 * Runs the top bar of a page window: a strip of tabs, an overflow menu for those that do not fit,
 * the window buttons, the user and size menus, and the firmware notices of a single login device.
 * The order of m_tabs is the order on screen; updateVisibleTabNum() derives m_visibleNum from the
 * free width, and resizeTabsPositon() then places the tabs from it, so the count has to be current
 * before tabs are selected or placed. Closing, resizing, moving the window and taking in a dropped
 * tab are requested by signals. Firmware messages either open a dialog or are stored with the
 * device until the upgrade button is clicked.
 */
#include "shell/window/TitleBar.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/BvDeviceUpdateWidget.h"
#include "settings/BvAppSettings.h"
#include "settingspages/Widget_About.h"
#include "shell/MainWindow.h"
#include "shell/Model_ServiceLocator.h"
#include "shell/window/BvPushButton.h"
#include "shell/window/BvTab.h"
#include "shell/window/BvWindBase.h"
#include "shell/window/TabStripMath.h"
#include "userpages/UserLoginFlow.h"
#include "userpages/Widget_UserLogin.h"
#include "users/bvAccountTableModel.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/chrome/Widget_Cpu.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Dialog_TitleBar.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "widgets/menus/bvPopMenuWidget.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
QString titlePng(const char *name) { return ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("png")); }

// Without a settings object the answer is false, so edition-specific behaviour stays off.
bool titleEdition(int flag)
{
    BvAppSettings *s = Model_ServiceLocator::getSettings();
    return s && s->isEdition(flag);
}

// Longest time the waiting dialog stays open, in milliseconds (30 s); m_waitTimer then closes it.
constexpr int kUpgradeWaitMs = 30000;
// These are text ids for LoadStringFromID(), not texts.
constexpr int kTextUpgradeTip = 548;
constexpr int kTextNoNewFtpFile = 549;
constexpr int kTextUpgradeTitle = 568;
constexpr int kTextLatestFirmware = 569;
constexpr int kTextCurrentVersion = 571;
constexpr int kTextNewVersion = 572;
constexpr int kTextNewFtpFile = 574;

bool isSingleDeviceLogin() { return Model_ServiceLocator::bv_nLoginType == 1; }

// The login device, when notices for it are to be shown at all (IP cameras never get one).
DeviceIteminfo *noticeDevice()
{
    DeviceIteminfo *dev = Model_ServiceLocator::getDevForDevLogin();
    return dev && !dev->isIPCDevice() ? dev : nullptr;
}

// Gives the page widget stored as a void pointer in a tab's data, or null when the data is invalid
// or of another kind. The address must have been that of the QWidget part when it was stored,
// because the cast back from void * cannot adjust it.
QWidget *pageOfData(const QVariant &data)
{
    if (!data.isValid())
        return nullptr;
    if (data.canConvert<void *>())
        return static_cast<QWidget *>(data.value<void *>());
    return nullptr;
}
}  // namespace

TitleBar::TitleBar(QWidget *parent) : QFrame(parent), m_mimeType(QStringLiteral("tab-drag-data"))
{
    setAcceptDrops(true);
    if (titleEdition(2) && Model_ServiceLocator::bv_nLoginType == 1)
        m_tabWidth = 120;
    // The order matters: connections, layouts, styling and texts all use the widgets and actions
    // that CreateWidget() makes.
    CreateWidget();
    CreateConnect();
    CreateLayout();
    SetStyle();
    translateLanguage();
}

SSToolButton *TitleBar::makeButton(const QString &picture)
{
    auto *b = new SSToolButton(this);
    b->setBorderImage(ResFun::GetPngResUrlByName(picture, true, QStringLiteral("png")), 3, 16, 6, 0);
    return b;
}

void TitleBar::CreateWidget()
{
    m_titleColumn = new QWidget(this);
    m_titleLab = new QLabel(m_titleColumn);
    m_titleLab->setAlignment(Qt::AlignCenter);
    m_subTitleLab = new QLabel(this);
    m_subTitleLab->setAlignment(Qt::AlignCenter);
    m_overflowBtn = new BvPushButton(titlePng("home/Header/tab_dropdown"), QSize(24, 56), this);
    m_overflowBtn->hide();
    // Stays empty here; resizeTabsPositon() fills it with the tabs that do not fit.
    m_overflowMenu = new bvPopMenuWidget(this);
    m_rightColumn = new QWidget(this);
    m_viewBtn = makeButton(QStringLiteral("home/Header/view"));
    m_upgradeBtn = makeButton(QStringLiteral("home/Header/Upgrade"));
    m_userBtn = makeButton(QStringLiteral("home/Header/userSwitch"));
    m_playerBtn = makeButton(QStringLiteral("home/Header/player"));
    m_minBtn = makeButton(QStringLiteral("home/Header/mini"));
    m_restoreBtn = makeButton(QStringLiteral("home/Header/restore"));
    m_maxBtn = makeButton(QStringLiteral("home/Header/max"));
    m_closeBtn = makeButton(QStringLiteral("home/Header/close"));
    m_cpu = new Widget_Cpu(m_rightColumn);
    // makeButton() gives the buttons the bar as parent, but their layout sits on m_rightColumn,
    // whose left edge also ends the tab area.
    for (SSToolButton *b : {m_viewBtn, m_upgradeBtn, m_userBtn, m_playerBtn, m_minBtn, m_restoreBtn, m_maxBtn,
                            m_closeBtn})
        b->setParent(m_rightColumn);

    m_userMenu = new bvPopMenuWidget(this);
    m_lockAct = m_userMenu->addAction(QIcon(titlePng("home/Header/lock")), QString());
    m_switchAct = m_userMenu->addAction(QIcon(titlePng("home/Header/user")), QString());
    // Login type 0 offers switching the user and type 1 offers logging out; with another type
    // neither entry is visible.
    m_switchAct->setVisible(Model_ServiceLocator::bv_nLoginType == 0);
    m_aboutAct = m_userMenu->addAction(QIcon(titlePng("home/Header/about")), QString());
    m_helpAct = m_userMenu->addAction(QIcon(titlePng("home/Header/help")), QString());
    m_helpAct->setVisible(false);
    m_logoutAct = m_userMenu->addAction(QIcon(titlePng("home/Header/shutdown")), QString());
    m_logoutAct->setVisible(Model_ServiceLocator::bv_nLoginType == 1);

    m_viewMenu = new bvPopMenuWidget(this);
    for (int i = 0; i < 3; ++i) {
        QAction *a = m_viewMenu->addAction(QString());
        a->setCheckable(true);
        m_sizeActions << a;
    }
    // The hidden entry stays in the list, so that positions 0 to 2 still match the numbers given
    // to checkSizeAction().
    m_sizeActions[0]->setVisible(false);

    // Belongs to no layout: dragMoveEvent() sets its geometry directly, on top of the tabs.
    m_dropIndicator = new QWidget(this);
    m_dropIndicator->setStyleSheet(QStringLiteral("background-color:red"));
    m_dropIndicator->hide();
}

void TitleBar::CreateConnect()
{
    connect(m_overflowBtn, &QPushButton::clicked, this, [this] {
        m_overflowMenu->exec(mapToGlobal(QPoint(m_overflowBtn->x(), m_overflowBtn->y() + m_overflowBtn->height())));
    });
    const auto popAt = [this](QMenu *menu, QWidget *button) {
        menu->exec(button->mapToGlobal(QPoint(0, button->height())));
    };
    connect(m_viewBtn, &QToolButton::clicked, this, [=] { popAt(m_viewMenu, m_viewBtn); });
    connect(m_userBtn, &QToolButton::clicked, this, [=] { popAt(m_userMenu, m_userBtn); });
    connect(m_playerBtn, &QToolButton::clicked, this, &TitleBar::OpenPlayer);
    connect(m_minBtn, &QToolButton::clicked, this, &TitleBar::minRequest);
    // showMinRequest asks the window to leave the maximised state; minimising has its own signal,
    // minRequest. The buttons are swapped first, so a receiver already finds the bar in its new
    // state.
    connect(m_restoreBtn, &QToolButton::clicked, this, [this] {
        setMaximizedState(false);
        emit showMinRequest();
    });
    connect(m_maxBtn, &QToolButton::clicked, this, [this] {
        setMaximizedState(true);
        emit showMaxRequest();
    });
    connect(m_closeBtn, &QToolButton::clicked, this, &TitleBar::closeRequest);
    connect(m_lockAct, &QAction::triggered, this, &TitleBar::openlock);
    connect(m_switchAct, &QAction::triggered, this, &TitleBar::switchUser);
    connect(m_aboutAct, &QAction::triggered, this, &TitleBar::openAbout);
    connect(m_helpAct, &QAction::triggered, this, &TitleBar::openHelp);
    connect(m_logoutAct, &QAction::triggered, this, &TitleBar::logout);
    connect(m_sizeActions[0], &QAction::triggered, this, [this] { checkSizeAction(0); emit show1024768(); });
    connect(m_sizeActions[1], &QAction::triggered, this, [this] { checkSizeAction(1); emit show1280800(); });
    connect(m_sizeActions[2], &QAction::triggered, this, [this] { checkSizeAction(2); emit show19201080(); });

    connect(m_upgradeBtn, &QToolButton::clicked, this, &TitleBar::updateDevice);
    m_waitTimer.setSingleShot(true);
    connect(&m_waitTimer, &QTimer::timeout, this, &TitleBar::stopWaitForDialg);
    // In normal login the device objects show their own notices.
    if (isSingleDeviceLogin()) {
        if (DeviceIteminfo *dev = Model_ServiceLocator::getDevForDevLogin()) {
            connect(dev, &DeviceIteminfo::upgradeByDevLogin, this, &TitleBar::recvUpdateInfo);
            connect(dev, &DeviceIteminfo::FtpUpgradeData, this, &TitleBar::recvFtpUpdateInfo);
        }
    }
}

// Makes the size entries exclusive by setting all of them. A click on an entry that is already
// checked would uncheck it, and this puts the mark back. Signals are blocked meanwhile and then
// return to their former blocked state, so listeners see no toggling.
void TitleBar::checkSizeAction(int which)
{
    for (int i = 0; i < m_sizeActions.size(); ++i) {
        const bool blocked = m_sizeActions[i]->blockSignals(true);
        m_sizeActions[i]->setChecked(i == which);
        m_sizeActions[i]->blockSignals(blocked);
    }
}

void TitleBar::CreateLayout()
{
    // loadBkPixmap() may replace this height later; tabs take height() whenever they are placed.
    setFixedHeight(56);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *titleLayout = new QVBoxLayout(m_titleColumn);
    titleLayout->setContentsMargins(190, 0, 0, 20);
    titleLayout->addWidget(m_titleLab);

    auto *row = new QHBoxLayout;
    row->setSpacing(7);
    row->addStretch();
    for (QWidget *w : {static_cast<QWidget *>(m_viewBtn), static_cast<QWidget *>(m_upgradeBtn),
                       static_cast<QWidget *>(m_userBtn),
                       static_cast<QWidget *>(m_playerBtn), static_cast<QWidget *>(m_minBtn),
                       static_cast<QWidget *>(m_restoreBtn), static_cast<QWidget *>(m_maxBtn),
                       static_cast<QWidget *>(m_closeBtn)})
        row->addWidget(w);
    row->addSpacing(2);
    auto *right = new QVBoxLayout(m_rightColumn);
    // A right margin, so that the gauge does not end at the screen's edge.
    right->setContentsMargins(22, 0, 8, 0);
    right->setSpacing(0);
    right->addLayout(row);
    right->addSpacing(1);
    right->addWidget(m_cpu);
    right->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleColumn);
    // The tabs are not in this layout. The stretch keeps the space between the title column and
    // the right-hand widgets free, and resizeTabsPositon() places the tabs there by hand.
    layout->addStretch();
    layout->addWidget(m_overflowBtn);
    layout->addWidget(m_rightColumn);
}

void TitleBar::SetStyle()
{
    setObjectName(QStringLiteral("TitleBar"));
    m_closeBtn->setObjectName(QStringLiteral("CloseButton"));
    // Every page window minimises, maximises or restores, and closes by its own buttons: without
    // a window manager there is no other way to close it.
    m_minBtn->show();
    // Shows one of the restore and maximise buttons and hides the other, to match the initial
    // state.
    setMaximizedState(m_maximized);
    m_closeBtn->show();
    m_viewBtn->setVisible(!titleEdition(2));
    DeviceIteminfo *dev = Model_ServiceLocator::getDevForDevLogin();
    // The button needs a single-device login, an existing login device and support for at least
    // one of the two upgrade ways, HTTP or FTP.
    m_upgradeBtn->setVisible(isSingleDeviceLogin() && dev
                             && (dev->isSupportHttpUpgrade() || dev->isSupportFtpUpgrade()));
}

// Sets every text again from its id, so it can be repeated after a language change. The menu
// entries were created without text and get it here.
void TitleBar::translateLanguage()
{
    m_viewBtn->setToolTip(LoadStringFromID(1178));
    if (Model_ServiceLocator::bv_nLoginType == 0)
        m_userBtn->setToolTip(LoadStringFromID(277));
    m_playerBtn->setToolTip(LoadStringFromID(1231));
    if (isSingleDeviceLogin())
        m_upgradeBtn->setToolTip(LoadStringFromID(kTextUpgradeTip));
    m_minBtn->setToolTip(LoadStringFromID(138));
    m_restoreBtn->setToolTip(LoadStringFromID(547));
    m_maxBtn->setToolTip(LoadStringFromID(136));
    m_closeBtn->setToolTip(LoadStringFromID(42));
    m_lockAct->setText(LoadStringFromID(715));
    m_switchAct->setText(LoadStringFromID(277));
    m_aboutAct->setText(LoadStringFromID(325));
    m_helpAct->setText(LoadStringFromID(1128));
    m_logoutAct->setText(LoadStringFromID(1129));
    m_sizeActions[0]->setText(LoadStringFromID(1175));
    m_sizeActions[1]->setText(LoadStringFromID(1176));
    m_sizeActions[2]->setText(LoadStringFromID(1177));
}

// An empty argument leaves the old text in place, so this cannot clear a title or subtitle once
// set.
void TitleBar::setTitle(const QString &title, const QString &subtitle)
{
    if (!title.isEmpty()) {
        m_titleLab->setText(title);
        m_titleLab->show();
    }
    if (!subtitle.isEmpty()) {
        m_subTitleLab->setText(subtitle);
        m_subTitleLab->show();
    }
    update();
}

void TitleBar::SetTitlePixmap(const QString &path)
{
    m_titlePixmap.load(path);
    update();
}

// One picture serves as left, middle and right part; the other two paths are ignored. The bar
// takes the picture's height, except when loading failed, because a null pixmap would give a
// height of 0.
void TitleBar::loadBkPixmap(const QString &path, const QString &, const QString &)
{
    m_bkLeft.load(path);
    m_bkMiddle = m_bkLeft;
    m_bkRight = m_bkLeft;
    m_bkLoaded = true;
    if (!m_bkMiddle.isNull())
        setFixedHeight(m_bkMiddle.height());
}

// Changes only the flag and the two buttons. The window itself is resized by whoever receives
// showMinRequest or showMaxRequest, which callers emit separately.
void TitleBar::setMaximizedState(bool maximized)
{
    m_maximized = maximized;
    m_restoreBtn->setVisible(maximized);
    m_maxBtn->setVisible(!maximized);
}

void TitleBar::showCloseBtn(bool show) { m_closeBtn->setVisible(show); }
// Disabling hides the button instead of greying it, just as showCloseBtn(false) does.
void TitleBar::setCloseBtnEnabled(bool enabled) { m_closeBtn->setVisible(enabled); }

// removeAction() takes the entries out of the menu without deleting them, so translateLanguage()
// can still set their texts.
void TitleBar::hideUserToolMenu()
{
    m_userMenu->removeAction(m_lockAct);
    m_userMenu->removeAction(m_switchAct);
}

// QRect::right() is the last pixel inside the column, so + 1 gives the first free one. Both edges
// depend on the layout having placed the columns.
int TitleBar::tabAreaLeft() const { return m_titleColumn->geometry().right() + 1; }
int TitleBar::tabAreaRight() const { return m_rightColumn->geometry().left(); }

// ---- tabs -----------------------------------------------------------------------------------

void TitleBar::addTab(const QString &icon, const QString &hoverIcon, const QString &text, const QVariant &data)
{
    // New tabs go to the front; insertTab() turns 0 into 1 when the first tab is fixed.
    insertTab(0, icon, hoverIcon, text, data, false, QString());
}

// Creates a tab, makes it the current one and places it. An index outside 0 to the number of tabs
// is ignored. With a fixed first tab, index 0 becomes 1 unless the strip is empty, in which case
// the new tab is the fixed one. A fixed first tab and the tabs of a single-device login can be
// neither closed nor moved.
void TitleBar::insertTab(int index, const QString &icon, const QString &hoverIcon, const QString &text,
                         const QVariant &data, bool addEnable, const QString &name)
{
    if (index < 0 || index > m_tabs.size())
        return;
    const bool wasEmpty = m_tabs.isEmpty();
    if (index == 0 && m_firstFixed && !wasEmpty)
        index = 1;
    const bool fixedFirst = wasEmpty && m_firstFixed;
    const bool single = Model_ServiceLocator::bv_nLoginType == 1;
    const bool closable = (fixedFirst || single) ? false : m_tabsClosable;
    const bool movable = (fixedFirst || single) ? false : m_tabsMovable;
    auto *tab = new BvTab(icon, hoverIcon, text, this, closable, movable);
    if (QWidget *page = pageOfData(data)) {
        // The alarm page's tab starts without a close button, whatever the general setting says.
        if (page->objectName() == QLatin1String("alarm"))
            tab->setClose(false);
    }
    QVariant copy = data;
    tab->setData(copy);
    connect(tab, &BvTab::moveTab, this, &TitleBar::moveTabRespose);
    connect(tab, &BvTab::presseTab, this, &TitleBar::presseTabRespose);
    connect(tab, &BvTab::removeTab, this, &TitleBar::removeTabRespose);
    tab->setFixedWidth(m_tabWidth);
    tab->setFixedHeight(height());
    tab->show();
    m_tabs.insert(qMin(index, m_tabs.size()), tab);
    // Has to come before setCurrentIndex(), which compares the index with m_visibleNum to see
    // whether the tab landed in the overflow menu. Placing comes last, because the selection may
    // reorder the tabs.
    updateVisibleTabNum();
    setCurrentIndex(wasEmpty ? 0 : index);
    resizeTabsPositon(false);
    tab->setAddEnable(addEnable, name);
}

// Takes the tab out and destroys it, unlike the overload with data, which merely asks for closing.
// The page named in the tab's data is not touched. When the last tab goes, m_curIndex becomes -1
// and currentChanged is not emitted.
void TitleBar::removeTab(int index, bool animate)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    // Kept as a pointer because removing a tab shifts the indexes. With tabs A, B, C and C current
    // at 2, removing A leaves C at 1.
    BvTab *current = tabAt(m_curIndex);
    BvTab *tab = m_tabs.takeAt(index);
    tab->close();
    delete tab;
    updateVisibleTabNum();
    if (m_tabs.isEmpty()) {
        m_curIndex = -1;
    } else if (tab == current) {
        m_curIndex = -1;
        // The left neighbour takes over: removing the current tab 2 selects 1, and removing 0
        // selects the tab that is now first.
        setCurrentIndex(index > 0 ? index - 1 : 0);
    } else {
        m_curIndex = m_tabs.indexOf(current);
        setCurrentIndex(m_curIndex);
    }
    resizeTabsPositon(animate);
}

// Returns the first tab whose data compares equal, or -1. With equal data on two tabs, the later
// one cannot be reached this way.
int TitleBar::indexOfData(const QVariant &data) const
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i]->data() == data)
            return i;
    }
    return -1;
}

// Removes nothing itself: it emits tabCloseRequested with the index, and the tab goes only when
// removeTab(int) is called. Unknown data is ignored.
void TitleBar::removeTab(const QVariant &data, bool)
{
    const int i = indexOfData(data);
    if (i >= 0)
        emit tabCloseRequested(i);
}

// Selects a tab and makes sure it can be seen. An index out of range changes nothing and emits
// nothing; selecting the current tab again still emits currentChanged.
void TitleBar::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    for (BvTab *t : m_tabs)
        t->setPressed(false);
    m_tabs[index]->setPressed(true);
    m_curIndex = index;
    // A tab from the overflow menu moves to the front, behind a fixed first tab. With three
    // visible tabs and a fixed first one, selecting 5 moves that tab to 1. moveTab() updates
    // m_curIndex, so the signal below carries 1, not 5. If either tab may not move, the order
    // stays as it is.
    if (index >= m_visibleNum) {
        const int front = m_firstFixed ? 1 : 0;
        if (moveTab(index, front))
            resizeTabsPositon(false);
    }
    emit currentChanged(m_curIndex);
}

void TitleBar::setCurrentByData(const QVariant &data)
{
    const int i = indexOfData(data);
    if (i >= 0)
        setCurrentIndex(i);
}

// Reorders the list only; the caller has to run resizeTabsPositon() afterwards to show it. Both
// tabs must be movable, which keeps a fixed first tab from being pushed aside. The current tab is
// found again by pointer, so it stays current at its new index.
bool TitleBar::moveTab(int from, int to)
{
    if (from < 0 || to < 0 || from >= m_tabs.size() || to >= m_tabs.size() || from == to)
        return false;
    if (!m_tabs[from]->moveEnable() || !m_tabs[to]->moveEnable())
        return false;
    BvTab *current = tabAt(m_curIndex);
    m_tabs.move(from, to);
    m_curIndex = m_tabs.indexOf(current);
    return true;
}

// Applies to the tab that is first now and to later insertions. Releasing it gives that tab the
// general close and move settings back.
void TitleBar::fixFirstTab(bool fix)
{
    m_firstFixed = fix;
    if (m_tabs.isEmpty())
        return;
    m_tabs.first()->setClose(fix ? false : m_tabsClosable);
    m_tabs.first()->setMove(fix ? false : m_tabsMovable);
}

// A fixed first tab is skipped here and in setMoveEnable(), so it keeps its own state; the stored
// value also applies to tabs inserted later.
void TitleBar::setCloseEnable(bool enable)
{
    m_tabsClosable = enable;
    for (int i = m_firstFixed ? 1 : 0; i < m_tabs.size(); ++i)
        m_tabs[i]->setClose(enable);
}

void TitleBar::setMoveEnable(bool enable)
{
    m_tabsMovable = enable;
    for (int i = m_firstFixed ? 1 : 0; i < m_tabs.size(); ++i)
        m_tabs[i]->setMove(enable);
}

void TitleBar::setData(int index, const QVariant &data)
{
    if (BvTab *t = tabAt(index)) {
        QVariant copy = data;
        t->setData(copy);
    }
}

// For an index without a tab, this getter and those below return an empty value, so callers need
// no range check.
QVariant TitleBar::getData(int index) const { return tabAt(index) ? tabAt(index)->data() : QVariant(); }
QIcon TitleBar::getIcon(int index) const { return tabAt(index) ? tabAt(index)->getIcon() : QIcon(); }
QIcon TitleBar::getIcon_hover(int index) const
{
    if (!tabAt(index))
        return QIcon();
    // The hover icon is used only where isEdition(81) holds; otherwise the ordinary icon is
    // returned.
    return titleEdition(81) ? tabAt(index)->getIcon_hover() : tabAt(index)->getIcon();
}
QString TitleBar::getIconStr(int index) const { return tabAt(index) ? tabAt(index)->getIconStr() : QString(); }
QString TitleBar::getIcon_hoverStr(int index) const { return tabAt(index) ? tabAt(index)->getIcon_hoverStr() : QString(); }
QString TitleBar::getText(int index) const { return tabAt(index) ? tabAt(index)->getText() : QString(); }
QString TitleBar::getText(const QVariant &data) const { return getText(indexOfData(data)); }
QRect TitleBar::tabRect(int index) const { return tabAt(index) ? tabAt(index)->targetRect() : QRect(); }

// Uses the target rectangles, not the present geometry, so hit tests do not waver while tabs
// slide. Hidden tabs are included, which is why callers pass m_visibleNum along.
QList<QRect> TitleBar::tabRects() const
{
    QList<QRect> rects;
    for (BvTab *t : m_tabs)
        rects << t->targetRect();
    return rects;
}

int TitleBar::tabIndexAtPoint(const QPoint &p) const
{
    return TabStripMath::tabIndexAt(p.x(), tabRects(), m_visibleNum, m_spacing);
}

// Depends on the column positions and the number of tabs, so it has to run again after either
// changes. Shows the overflow button when at least one tab is left out.
void TitleBar::updateVisibleTabNum()
{
    const int available = tabAreaRight() - tabAreaLeft() - 3;
    bool overflow = false;
    m_visibleNum = TabStripMath::visibleTabCount(available, m_tabs.size(), m_tabWidth, m_spacing,
                                                 m_overflowBtn->width(), &overflow);
    m_overflowBtn->setVisible(overflow);
}

// Brings a current tab that sits in the overflow menu to the front. Returns true whenever it was
// in the menu, even if moveTab() refused the move. Without tabs, -1 is below the count and the
// answer is false.
bool TitleBar::checkCurIndexIsInMenu()
{
    if (m_curIndex < m_visibleNum)
        return false;
    moveTab(m_curIndex, m_firstFixed ? 1 : 0);
    resizeTabsPositon(false);
    return true;
}

// Lays out all tabs and rebuilds the overflow menu from m_visibleNum, so it has to follow
// updateVisibleTabNum() and any change of order. With the area starting at 300, a width of 120 and
// a spacing of 2, tab 2 goes to 300 + 2 * 122 = 544.
void TitleBar::resizeTabsPositon(bool animate)
{
    m_overflowMenu->clear();
    const int left = tabAreaLeft();
    for (int i = 0; i < m_tabs.size(); ++i) {
        BvTab *t = m_tabs[i];
        const QRect r(left + i * (m_tabWidth + m_spacing), 0, m_tabWidth, height());
        t->setTargetRect(r);
        if (i < m_visibleNum) {
            t->show();
            if (animate)
                t->animationMove();
            else
                t->setGeometry(r);
            t->setTargetRect(r);
        } else {
            t->hide();
            // The hidden tab waits at the overflow button, while its target rectangle keeps the
            // place it would have in the strip.
            t->move(m_overflowBtn->x(), 0);
            t->setTargetRect(r);
            QAction *a = m_overflowMenu->addAction(t->getIcon(), t->getText());
            a->setData(i);
            // The entry remembers a position, not a tab, so the menu would select the wrong tab if
            // it were not rebuilt after each reordering.
            connect(a, &QAction::triggered, this, [this, i] { setCurrentIndex(i); });
        }
    }
}

void TitleBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const QRect t = m_titleLab->geometry();
    // The subtitle overlaps the bottom of the title and is in no layout. The title's coordinates
    // can be used as they are, because its column starts at the bar's top left corner.
    m_subTitleLab->setGeometry(t.left(), t.bottom() - 5, t.width(), 20);
    updateVisibleTabNum();
    // A narrower bar may push the current tab into the overflow menu, so it is moved to the front
    // before the tabs are placed.
    if (m_curIndex >= m_visibleNum && m_curIndex >= 0)
        moveTab(m_curIndex, m_firstFixed ? 1 : 0);
    resizeTabsPositon(false);
}

// Selects on press, not on release, so that the tab being dragged is the current one in
// moveTabRespose(). The point stored here is the first reference for the direction of the drag.
void TitleBar::presseTabRespose(BvTab *tab, QMouseEvent *event)
{
    const int i = m_tabs.indexOf(tab);
    if (i >= 0 && i != m_curIndex)
        setCurrentIndex(i);
    m_lastTabPoint = mapFromGlobal(event->globalPos());
}

// Reorders the tabs while one is dragged, and starts a page drag once the pointer leaves the bar.
void TitleBar::moveTabRespose(BvTab *tab, QMouseEvent *event)
{
    const QPoint p = mapFromGlobal(event->globalPos());
    const int i = TabStripMath::tabIndexAt(p.x(), tabRects(), m_visibleNum, m_spacing);
    if (i >= 0 && i != m_curIndex) {
        const QRect r = m_tabs[i]->targetRect();
        const int middle = r.left() + (r.right() - r.left() + 1) / 2;
        // The pointer's direction, the order of the tabs and the dragged tab's edge must all
        // agree, which keeps two tabs from swapping back and forth. For a target from 422 to 541
        // the middle is 482: a 120 px tab dragged right to x = 370 ends at 490 and swaps, while at
        // 360 it ends at 480 and does not.
        const bool right = m_lastTabPoint.x() < p.x() && m_curIndex < i && tab->x() + tab->width() > middle;
        const bool left = m_lastTabPoint.x() > p.x() && m_curIndex > i && tab->x() < middle;
        if ((right || left) && moveTab(m_curIndex, i))
            resizeTabsPositon(true);
    }
    m_lastTabPoint = p;
    if (!rect().contains(p) && tab->dragEnable()) {
        // End the tab's own drag before the page window starts the page drag.
        QMouseEvent release(QEvent::MouseButtonRelease, event->localPos(), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        // sendEvent() delivers at once, so the release has been handled before tabLeave is
        // emitted.
        if (BvTab *current = tabAt(m_curIndex))
            QApplication::sendEvent(current, &release);
        emit tabLeave(m_curIndex);
    }
}

void TitleBar::removeTabRespose(BvTab *tab) { emit tabCloseRequested(m_tabs.indexOf(tab)); }

// Makes the current tab emit its own removal signal, which leads through removeTabRespose() to
// tabCloseRequested, the same path as a close from the tab itself.
void TitleBar::RestoreAlarm()
{
    if (BvTab *t = tabAt(m_curIndex))
        emit t->removeTab(t);
}

// ---- user menu ------------------------------------------------------------------------------

void TitleBar::switchUser()
{
    // Counts every stored user, not the rows the current user may see: an ordinary user's
    // account list holds only himself.
    UserLoginFlow::switchUser();
}

void TitleBar::openlock() { emit lockApp(); }

void TitleBar::openAbout()
{
    auto *about = new Widget_About(nullptr);
    Dialog_Base dialog(about, LoadStringFromID(325), nullptr, true, 0);
    dialog.activateWindow();
    dialog.exec();
}

void TitleBar::logout()
{
    // Set before the call below, because a direct connection runs the close slot at once and the
    // flag would otherwise come too late for it. The slot is found by its name at run time, so
    // renaming it breaks logout without a compile error.
    Model_ServiceLocator::s_simpleLogout = true;
    if (QWidget *main = BvWindBase::s_mainwindow)
        QMetaObject::invokeMethod(main, "closeWindowRespone", Qt::DirectConnection);
}

void TitleBar::OpenPlayer()
{
    if (BvWindBase::s_mainwindow)
        MainWindow::OpenLocalPlayer();
}

// ---- window drag ----------------------------------------------------------------------------

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressPos = event->globalPos();
        m_pressed = true;
        emit pressWindowRequest();
    }
    event->ignore();
}

void TitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed) {
        // While the gauge shows its tooltip, the pointer's movement does not drag the window.
        if (m_cpu->isToolTipShow())
            return;
        // The offset counts from the previous event, since m_pressPos moves along: a press at x =
        // 100 followed by moves to 110 and 125 emits 10 and then 15. Global positions are needed
        // because the bar moves with the window.
        emit moveWindowRequest(event->globalPos() - m_pressPos);
        m_pressPos = event->globalPos();
    }
    event->ignore();
}

void TitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    event->ignore();
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The old state is kept because setMaximizedState() flips m_maximized before the matching
    // request is emitted.
    const bool was = m_maximized;
    setMaximizedState(!m_maximized);
    if (was)
        emit showMinRequest();
    else
        emit showMaxRequest();
    event->ignore();
}

void TitleBar::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    // Until loadBkPixmap() has been called, the title picture is not drawn either.
    if (!m_bkLoaded)
        return;
    QPainter painter(this);
    painter.drawPixmap(width() - m_bkRight.width(), 0, m_bkRight);
    painter.drawPixmap(QRect(m_bkLeft.width(), 0, width() - m_bkLeft.width() - m_bkRight.width(), height()),
                       m_bkMiddle);
    painter.drawPixmap(0, 0, m_titlePixmap);
}

// ---- drops ----------------------------------------------------------------------------------

bool TitleBar::acceptsDrag(const QMimeData *data) const
{
    return data && data->hasFormat(m_mimeType);
}

void TitleBar::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags started by this process carry a record we can look up.
    if (!acceptsDrag(event->mimeData()) || !event->source())
        return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    m_dropIndicator->show();
}

void TitleBar::dragLeaveEvent(QDragLeaveEvent *) { m_dropIndicator->hide(); }

void TitleBar::dragMoveEvent(QDragMoveEvent *event)
{
    if (!acceptsDrag(event->mimeData()) || !event->source()) {
        event->ignore();
        return;
    }
    // Kept in a member because dropEvent() passes on the index of the last move and does not work
    // it out again.
    m_dropIndex = TabStripMath::dropIndex(event->pos().x(), tabRects(), m_visibleNum, m_spacing, m_firstFixed);
    // The mark fills the gap to the right of the tab before the insertion point: index 2 puts it
    // just behind tab 1. Index 0 puts it in front of the tab area.
    if (m_dropIndex > 0 && m_dropIndex - 1 < m_tabs.size()) {
        const QRect r = m_tabs[m_dropIndex - 1]->targetRect();
        m_dropIndicator->setGeometry(r.right() + 1, 0, m_spacing, height());
    } else {
        m_dropIndicator->setGeometry(tabAreaLeft() - m_spacing, 0, m_spacing, height());
    }
    // Tabs created after the indicator lie above it in the stacking order and would cover it.
    m_dropIndicator->raise();
    event->accept();
}

void TitleBar::dropEvent(QDropEvent *event)
{
    if (!acceptsDrag(event->mimeData()) || !event->source()) {
        event->ignore();
        return;
    }
    m_dropIndicator->hide();
    // No tab is inserted here; the receiver does that. The data belongs to the drag, so its
    // pointer must not be kept beyond this event.
    emit dragIn(m_dropIndex, event->mimeData());
    event->accept();
}

// ---- firmware notices -----------------------------------------------------------------------

void TitleBar::setUpgradePicture(bool lit)
{
    m_upgradeBtn->setBorderImage(
        titlePng(lit ? "home/Header/Upgrade_on" : "home/Header/Upgrade"), 3, 16, 6, 0);
}

// Stores the result of an automatic check with the device, for updateDevice() to show on a click,
// and lights the button. The return value tells the caller whether to open the dialog now as well,
// which happens only in edition 2.
bool TitleBar::keepAutoNotice(const QJsonObject &info)
{
    if (DeviceIteminfo *dev = Model_ServiceLocator::getDevForDevLogin())
        dev->getUpgrade()->setStoredNotice(info);
    setUpgradePicture(true);
    return titleEdition(2);
}

// Handles a click on the upgrade button. After an automatic check, the first click shows the
// stored notice, if there is one, through the slot of the matching upgrade way. Without a notice,
// or once the flag is clear, the click goes on to upgradeDev().
void TitleBar::updateDevice()
{
    DeviceIteminfo *dev = Model_ServiceLocator::getDevForDevLogin();
    if (!dev)
        return;
    bvUpgrade *up = dev->getUpgrade();
    if (up->isAutoCheck()) {
        up->setAutoCheck(false);
        if (up->hasStoredNotice()) {
            // With the flag now clear the slot shows the notice instead of keeping it.
            if (up->isFtpMode())
                recvFtpUpdateInfo(up->storedNotice());
            else
                recvUpdateInfo(up->storedNotice());
            return;
        }
    }
    dev->upgradeDev(true);
}

// Handles the answer of a version check. An automatic check with equal versions clears the light
// and the stored notice without a dialog; with different ones it keeps the notice. A check made by
// hand clears the light and opens a dialog in either case.
void TitleBar::recvUpdateInfo(QJsonObject info)
{
    DeviceIteminfo *dev = noticeDevice();
    if (!dev)
        return;
    const QString oldVersion = info.value(QStringLiteral("OldVersion")).toString();
    const QString newVersion = info.value(QStringLiteral("NewVersion")).toString();
    const QString model = info.value(QStringLiteral("model")).toString();
    const QString message = info.value(QStringLiteral("message")).toString();
    // Any difference counts, with no comparison of order. Fields missing from the message read as
    // empty strings, so two missing versions count as equal.
    const bool newer = oldVersion != newVersion;
    if (dev->getUpgrade()->isAutoCheck()) {
        if (!newer) {
            setUpgradePicture(false);
            // A notice kept from an earlier login is out of date now.
            dev->getUpgrade()->setStoredNotice(QJsonObject());
            return;
        }
        if (!keepAutoNotice(info))
            return;
    } else {
        setUpgradePicture(false);
    }
    auto notice = std::make_unique<BvDeviceUpdateWidget>(false, nullptr);
    if (newer)
        notice->SetLabel(QStringLiteral("The current device type is %1").arg(model),
                         LoadStringFromID(kTextCurrentVersion).arg(oldVersion),
                         LoadStringFromID(kTextNewVersion).arg(newVersion), message);
    else
        notice->SetInfo(LoadStringFromID(kTextLatestFirmware));
    showUpdateDialog(std::move(notice));
}

void TitleBar::recvFtpUpdateInfo(QJsonObject info)
{
    DeviceIteminfo *dev = noticeDevice();
    if (!dev)
        return;
    const int r = bvUpgrade::analysisData(info);
    const bool autoCheck = dev->getUpgrade()->isAutoCheck();
    // Both results mean that no new file is offered, and a check made by hand shows the same text
    // for them. They differ only in an automatic check, where 0 also drops the stored notice.
    if (r == 0 || r == -1) {
        if (autoCheck) {
            // The device says it has nothing newer: a notice kept from an earlier login is out
            // of date. Any other message says nothing about it.
            if (r == 0 && dev->getUpgrade()->hasStoredNotice()) {
                dev->getUpgrade()->setStoredNotice(QJsonObject());
                setUpgradePicture(false);
            }
            return;
        }
        auto notice = std::make_unique<BvDeviceUpdateWidget>(false, nullptr);
        notice->SetInfo(LoadStringFromID(kTextNoNewFtpFile));
        showUpdateDialog(std::move(notice));
        return;
    }
    if (autoCheck) {
        if (!keepAutoNotice(info))
            return;
    } else {
        setUpgradePicture(false);
    }
    auto notice = std::make_unique<BvDeviceUpdateWidget>(true, nullptr);
    notice->SetLabel(LoadStringFromID(kTextNewFtpFile), QString(), QString(), QString());
    showUpdateDialog(std::move(notice));
}

// Gives up ownership with release(), so the unique_ptr does not delete the widget when this
// function ends. exec() blocks, so the receiving slot returns only after the dialog has closed.
void TitleBar::showUpdateDialog(std::unique_ptr<BvDeviceUpdateWidget> notice)
{
    Dialog_Base dialog(notice.release(), LoadStringFromID(kTextUpgradeTitle), nullptr, true, 0);
    dialog.exec();
}

WaitingDialog *TitleBar::waitDialog() const { return m_waitDialog; }

// Opens the waiting dialog and blocks until it ends. A call while one is still registered returns
// at once, so there is one dialog at a time.
void TitleBar::startWaitForDialg(QWidget *parent)
{
    if (m_waitDialog)
        return;
    m_waitDialog = new WaitingDialog(parent, 1);
    m_waitDialog->Start();
    // Has to start before exec(), which does not return until the dialog ends; the timeout is
    // delivered by the dialog's own event loop.
    m_waitTimer.start(kUpgradeWaitMs);
    // The dialog may be deleted by stopWaitForDialg while this runs; the guard then reads null.
    QPointer<WaitingDialog> dialog = m_waitDialog;
    dialog->exec();
}

// Ends the wait, either from the timer or by a direct call; without a dialog it does nothing.
// Stopping the timer keeps a late timeout from closing a dialog opened afterwards.
void TitleBar::stopWaitForDialg()
{
    if (!m_waitDialog)
        return;
    m_waitTimer.stop();
    WaitingDialog *dialog = m_waitDialog;
    // Cleared before Stop() and the deletion, so that a nested call or waitDialog() finds null and
    // not a dialog that is about to go.
    m_waitDialog = nullptr;
    dialog->setParent(nullptr);
    dialog->Stop();
    delete dialog;
}
