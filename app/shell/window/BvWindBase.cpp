/*
 * Ties the tabs of a title bar to a stack of pages by storing the page's pointer as the tab's
 * data, which pageOfTab() reads back when a tab signal arrives. Closing runs through takePageOut()
 * and the widgetRemoved signal to tabClosed(), which deletes the page or, for the alarm panel,
 * docks it. Dragging runs through dragWidget() and its nested drag loop, and ends in
 * dragInWindow() of the receiving window or in a new detached one. The windows share the static
 * members, and the main window's m_windows list tells them of each other.
 */
#include "shell/window/BvWindBase.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "preview/BvPreview.h"
#include "shell/BvDockWidget.h"
#include "shell/Model_ServiceLocator.h"
#include "shell/window/TabStripMath.h"
#include "shell/window/TitleBar.h"
#include "userpages/Widget_Account_Lock.h"
#include "users/bvAccountTableModel.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "webconfig/bvWebPage.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopWidget>
#include <QDrag>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

QWidget *BvWindBase::s_mainwindow = nullptr;
QList<QWidget *> BvWindBase::m_pPages;
QVector<QPair<QString, bool>> BvWindBase::s_preWnds;
QWidget *BvWindBase::Alarmdialog = nullptr;

namespace {
const QString kLiveView = QStringLiteral("Mainview");
constexpr int kTextLiveViewLimit = 295;
constexpr int kTextExitQuestion = 206;
constexpr int kTextExitTitle = 108;
constexpr int kTextDeviceSearchBusy = 1869;
constexpr int kTextSmartSearchNoDrag = 1380;

class BvScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
};

// The main window's page stack: the scroll area above it follows the height its content asks
// for at its width, so a page whose rows follow their width (the attendance scene's cards) would
// take the window's frame below its bottom edge, under the alarm list. In the main window the
// shown page gets the height there is and lays itself out in it; a detached window scrolls.
class BvPageStack : public QStackedWidget
{
public:
    BvPageStack(QWidget *parent, bool detached) : QStackedWidget(parent), m_detached(detached) {}
    bool hasHeightForWidth() const override { return m_detached && QStackedWidget::hasHeightForWidth(); }

private:
    bool m_detached;
};
}  // namespace

// Null while no main window is set, and also when s_mainwindow is not a BvWindBase, so callers
// test the result.
BvWindBase *BvWindBase::mainBase() { return qobject_cast<BvWindBase *>(s_mainwindow); }

BvWindBase::BvWindBase(QWidget *parent, bool detached) : QFrame(parent), m_detached(detached)
{
    // From here on a drag may carry this address; the destructor withdraws it before m_drag goes.
    BvTabDrag::registerRecord(&m_drag);
    // The order matters: the layout, the connections and the style all use the widgets made first.
    // Calls from a constructor do not reach a subclass's overrides, so a subclass runs its own
    // steps itself.
    BvWindBase::CreateWidget();
    BvWindBase::CreateLayout();
    BvWindBase::CreateConnection();
    BvWindBase::SetStyle();
    BvWindBase::InitWindows();
}

BvWindBase::~BvWindBase()
{
    BvTabDrag::unregisterRecord(&m_drag);
    if (BvWindBase *main = mainBase())
        if (main != this)
            main->m_windows.removeAll(this);
    // Reset before the child widgets are destroyed, so mainBase() answers null instead of a
    // half-destroyed window.
    if (s_mainwindow == this)
        s_mainwindow = nullptr;
    // Pages die with their window; they leave the page list first.
    for (int i = 0; m_pages && i < m_pages->count(); ++i)
        m_pPages.removeAll(m_pages->widget(i));
}

void BvWindBase::CreateWidget()
{
    // Title bar and lock widget share one slot at the top of the window; locking and unlocking
    // only switch which of the two is shown.
    m_topStack = new QStackedWidget(this);
    m_titleBar = new TitleBar(this);
    m_lock = new Widget_Account_Lock(this);
    m_topStack->addWidget(m_titleBar);
    m_topStack->addWidget(m_lock);
    m_topStack->setCurrentWidget(m_titleBar);
    m_pages = new BvPageStack(this, m_detached);
}

void BvWindBase::CreateLayout()
{
    m_innerFrame = new QFrame(this);
    auto *inner = new QVBoxLayout(m_innerFrame);
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(m_topStack);
    inner->addSpacing(2);
    inner->addWidget(m_pages);
    // The main window does not scroll: without this the tallest page's least height would stretch
    // the pages under the alarm list at 1366 x 768, hiding the shown page's bottom row. A page
    // lower than its content scrolls it itself (Local Recording). A detached window scrolls.
    if (!m_detached)
        m_pages->setMinimumHeight(1);
    auto *scroll = new BvScrollArea(this);
    scroll->setWidget(m_innerFrame);
    // Lets the inner frame follow the size of the scroll area, so the page stack fills the window
    // instead of keeping its size hint.
    scroll->setWidgetResizable(true);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scroll->setStyleSheet(QStringLiteral(".BvScrollArea { border: none; }"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(m_detached ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_outerLayout = new QVBoxLayout(this);
    m_outerLayout->setContentsMargins(1, 1, 1, 1);
    m_outerLayout->setSpacing(0);
    m_outerLayout->addWidget(scroll, 1);
}

void BvWindBase::CreateConnection()
{
    connect(m_titleBar, &TitleBar::minRequest, this, &BvWindBase::minWindBase);
    connect(m_titleBar, &TitleBar::closeRequest, this, &BvWindBase::closeWindBase);
    connect(m_titleBar, &TitleBar::showMinRequest, this, &BvWindBase::showMinResponse);
    connect(m_titleBar, &TitleBar::showMaxRequest, this, &BvWindBase::showMaxResponse);
    connect(m_titleBar, &TitleBar::show1024768, this, &BvWindBase::show1024768Response);
    connect(m_titleBar, &TitleBar::show1280800, this, &BvWindBase::show1280800Response);
    connect(m_titleBar, &TitleBar::show19201080, this, &BvWindBase::show19201280Response);
    connect(m_titleBar, &TitleBar::moveWindowRequest, this, &BvWindBase::MoveWindow);
    connect(m_lock, &Widget_Account_Lock::moveWindowRequest, this, &BvWindBase::MoveWindow);
    connect(m_titleBar, &TitleBar::currentChanged, this, &BvWindBase::setWidget);
    // The one-argument overload releases the page, so a tab closed from the title bar ends in
    // tabClosed().
    connect(m_titleBar, &TitleBar::tabCloseRequested, this, qOverload<int>(&BvWindBase::removeTab));
    // Queued because dragWidget() removes the tab and then blocks in the drag's own event loop;
    // the title bar must first finish the handler that emitted tabLeave.
    connect(m_titleBar, &TitleBar::tabLeave, this, &BvWindBase::dragWidget, Qt::QueuedConnection);
    connect(m_titleBar, &TitleBar::dragIn, this, &BvWindBase::dragInWindow);
    connect(m_titleBar, &TitleBar::lockApp, this, &BvWindBase::LockResponseBase);
    connect(m_lock, &Widget_Account_Lock::UnlockApp, this, &BvWindBase::UnlockResponseBase);
    // A direct call within one thread: the page is already deleted when the emit in takePageOut()
    // returns.
    connect(this, &BvWindBase::widgetRemoved, this, &BvWindBase::tabClosed);
    if (bvAccountTableModel *users = Model_ServiceLocator::getUsers())
        connect(users, &bvAccountTableModel::curUserChangeSingal, this, &BvWindBase::CheckCuruserRights);
    connect(this, &BvWindBase::maxWindowRequest, this, &BvWindBase::maxWindowRespone);
    // The hot key goes the same way as the title bar's button, through showMaxRequest to
    // showMaxResponse(), and does nothing when the title bar already counts as maximized.
    connect(this, &BvWindBase::MAXWindowHotKeyReq, this, [this] {
        if (!m_titleBar->isMaximized()) {
            m_titleBar->showMinBtn();
            emit m_titleBar->showMaxRequest();
        }
    });
}

void BvWindBase::SetStyle()
{
    m_windows.clear();
    setWindowFlags(Qt::Window);
    setObjectName(QStringLiteral("BaseWindow"));
    setWindowIcon(ResFun::GetWindowIcon(QStringLiteral("app.png")));
    setMinimumSize(1062, 720);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_titleBar->loadBkPixmap(ResFun::GetPngResUrlByName(QStringLiteral("home/Header/TitleBar_bk"), true),
                             QString(), QString());
    // The lock widget and the stack take the title bar's height, so the pages below do not shift
    // when the lock replaces the title bar.
    m_lock->setFixedHeight(m_titleBar->height());
    m_topStack->setFixedHeight(m_titleBar->height());
    m_titleBar->SetTitlePixmap(ResFun::GetImageFromFile(QStringLiteral("app_name.png")));
}

void BvWindBase::InitWindows()
{
    // The list is shared by the windows: the first one fills it, and a later one must leave it
    // alone or the in-use marks would be lost.
    if (s_preWnds.isEmpty()) {
        for (const char *name : {"1", "2", "3", "4"})
            s_preWnds.append(qMakePair(QString::fromLatin1(name), false));
    }
}

// ---- pages ----------------------------------------------------------------------------------

QWidget *BvWindBase::pageOfTab(int index) const
{
    // insertTab() stores the page as a void pointer, and it has to be read back as the same type.
    // A tab without such data gives null, which callers take as nothing to do.
    const QVariant data = m_titleBar->getData(index);
    if (!data.isValid() || !data.canConvert<void *>())
        return nullptr;
    return static_cast<QWidget *>(data.value<void *>());
}

void BvWindBase::addTab(QWidget *page, const QString &text) { insertTab(0, page, QString(), QString(), text, true); }

void BvWindBase::addTab(QWidget *page, const QString &icon, const QString &hoverIcon, const QString &text)
{
    insertTab(0, page, icon, hoverIcon, text, true);
}

// Adds a page, or brings forward one that is already open. Pages are matched by objectName:
// outside the several-live-views case, a second page of the same name is not added, the existing
// tab is selected instead, and the page passed in stays with the caller. Without a main window
// neither this check nor the limit applies.
void BvWindBase::insertTab(int index, QWidget *page, const QString &icon, const QString &hoverIcon,
                           const QString &text, bool checkLimit)
{
    if (!page)
        return;
    QString name;
    bool addEnable = false;
    if (s_mainwindow) {
        // Several live views are allowed only for login type 0; with another type the live view is
        // a single page like the rest.
        const bool live = page->objectName() == kLiveView && Model_ServiceLocator::bv_nLoginType == 0;
        int counter = 0;
        QList<BvWindBase *> windows;
        if (BvWindBase *main = mainBase())
            windows = main->m_windows;
        // This window is added when the list lacks it, so its own tabs are compared too.
        if (!windows.contains(this))
            windows << this;
        for (BvWindBase *w : windows) {
            for (int i = 0; i < w->m_pages->count(); ++i) {
                QWidget *existing = w->m_pages->widget(i);
                if (existing == page || existing->objectName() != page->objectName())
                    continue;
                if (!live) {
                    if (w != this)
                        w->raise();
                    w->m_titleBar->setCurrentByData(QVariant::fromValue<void *>(existing));
                    w->m_pages->setCurrentWidget(existing);
                    return;
                }
                ++counter;
            }
        }
        // The counter holds the other live views, not the page being added: with three open the
        // fourth passes, with four open the fifth is refused. A page dropped from another window
        // comes with checkLimit false, because a move adds no live view.
        if (counter >= 4 && checkLimit) {
            Msg() << LoadStringFromID(kTextLiveViewLimit);
            return;
        }
        if (live) {
            name = getWndIndexName();
            addEnable = true;
        }
    }
    m_pages->addWidget(page);
    // Pages with floating parts (the AI scene's bars) place them again when their window moves.
    if (page->metaObject()->indexOfSlot("windowBaseMoveRes()") >= 0)
        connect(this, SIGNAL(windowBaseMove()), page, SLOT(windowBaseMoveRes()), Qt::UniqueConnection);
    m_titleBar->insertTab(index, icon, hoverIcon, text, QVariant::fromValue<void *>(page), addEnable, name);
    m_pages->setCurrentWidget(page);
}

// Hands out the first free name and marks it used: with "1" and "3" taken the result is "2". When
// all four are taken the result is an empty string. The name stays taken until clearWndIndexName()
// is called with it.
QString BvWindBase::getWndIndexName()
{
    for (auto &rec : s_preWnds) {
        if (!rec.second) {
            rec.second = true;
            return rec.first;
        }
    }
    return QString();
}

void BvWindBase::clearWndIndexName(QString name)
{
    for (auto &rec : s_preWnds) {
        if (rec.first == name)
            rec.second = false;
    }
}

bool BvWindBase::isBeyondPreViewNum() const
{
    BvWindBase *main = mainBase();
    if (!main || Model_ServiceLocator::bv_nLoginType != 0)
        return false;
    QList<BvWindBase *> windows = main->m_windows;
    if (!windows.contains(const_cast<BvWindBase *>(this)))
        windows << const_cast<BvWindBase *>(this);
    int count = 0;
    for (BvWindBase *w : windows) {
        for (int i = 0; i < w->m_pages->count(); ++i)
            count += w->m_pages->widget(i)->objectName() == kLiveView ? 1 : 0;
    }
    // True from the fourth live view on, that is, when no further one may be opened.
    return count > 3;
}

// Pauses the page that was shown, switches, then resumes the page now shown. If the tab has no
// page, the stack does not change and the same page is paused and resumed. With an empty stack
// both helpers receive null and do nothing.
void BvWindBase::setWidget(int index)
{
    if (index < 0)
        return;
    QWidget *old = m_pages->currentWidget();
    openOrCloseSound(old, true);
    openOrClosePreview(old, true);
    QWidget *target = pageOfTab(index);
    // The loop does not stop at the match, because the scene pages after it still have to be told
    // to hide their bars.
    for (int i = 0; i < m_pages->count(); ++i) {
        QWidget *page = m_pages->widget(i);
        // The AI scene pages show their floating bar only while they are the page shown.
        if (page->objectName() == QLatin1String("AI_Scene") || page->objectName() == QLatin1String("Face_Attendance"))
            QMetaObject::invokeMethod(page, "setDisplaybar", Qt::DirectConnection, Q_ARG(bool, page == target));
        if (page == target) {
            m_pages->setCurrentIndex(i);
            selPage(target, index);
        }
    }
    QWidget *now = m_pages->currentWidget();
    openOrClosePreview(now, false);
    openOrCloseSound(now, false);
}

// The live-view, playback and web pages pause and resume through these once they exist.
void BvWindBase::openOrCloseSound(QWidget *page, bool hide)
{
    // Only pages that play sound have the hook; the others are skipped quietly.
    if (!page || page->metaObject()->indexOfMethod("pageVisibilityChanged(bool)") < 0)
        return;
    // The playback pages stop what they play when shown as well as when hidden: a page that
    // comes into another window by a drag starts there from a stopped wall.
    const bool playback = page->objectName() == QLatin1String("Remote_PlayBack")
                          || page->objectName() == QLatin1String("Local_PlayBack");
    QMetaObject::invokeMethod(page, "pageVisibilityChanged", Qt::DirectConnection, Q_ARG(bool, hide || playback));
}

void BvWindBase::openOrClosePreview(QWidget *page, bool hide)
{
    // The cast gives null for a null page or another class, so any page may be passed in.
    if (auto *live = qobject_cast<BvPreview *>(page))
        live->openOrClosePreviewForPageChange(hide);
    if (auto *web = qobject_cast<bvWebPage *>(page); web && page->objectName() == QLatin1String("Remote_Setting"))
        web->startOrstopStream(hide);
}

void BvWindBase::removeTab(int index) { removeTab(index, true); }

void BvWindBase::removeTab(int index, bool release) { takePageOut(index, release, false); }

void BvWindBase::removeDragTab(int index, bool release) { takePageOut(index, release, true); }

// Common path for closing and dragging. With release the page is handed to tabClosed(); without it
// the page lives on and the caller must place it. A refusal is not returned, so callers see it
// only by the tab count staying the same.
void BvWindBase::takePageOut(int index, bool release, bool dragged)
{
    // Read before the tab goes, since the tab's data is what leads to the page.
    QWidget *page = pageOfTab(index);
    if (!page)
        return;
    // Device management stays while its online-device tab searches or changes devices.
    bool closable = true;
    if (page->objectName() == QLatin1String("Device_Management")
        && page->metaObject()->indexOfMethod("canBeClosed()") >= 0
        && QMetaObject::invokeMethod(page, "canBeClosed", Qt::DirectConnection, Q_RETURN_ARG(bool, closable))) {
        if (!closable) {
            if (dragged)
                Msg() << QStringLiteral("Searhing device and can not be close now!");
            else
                Msg() << LoadStringFromID(kTextDeviceSearchBusy);
            return;
        }
    }
    if (m_pages->indexOf(page) < 0)
        return;
    // A page that travels on must not keep following the moves of the window it left; insertTab()
    // connects it to the new one.
    disconnect(this, &BvWindBase::windowBaseMove, page, nullptr);
    // The page leaves the stack before its tab goes, so a currentChanged sent during the tab's
    // removal no longer finds it there. removeWidget() does not change the page's parent.
    m_pages->removeWidget(page);
    m_titleBar->removeTab(index, dragged);
    // Must stay last: tabClosed() deletes the page and may close this window.
    if (release)
        emit widgetRemoved(page);
}

void BvWindBase::leaveWindowList()
{
    if (BvWindBase *main = mainBase())
        main->m_windows.removeAll(this);
}

void BvWindBase::tabClosed(QWidget *page)
{
    if (!page)
        return;
    if (page->objectName() == QLatin1String("alarm")) {
        // The alarm panel is docked again at the bottom rather than deleted.
        page->setParent(this);
        auto *dock = qobject_cast<BvDockWidget *>(page);
        const bool collapsed = dock && dock->widget() && dock->widget()->isHidden();
        // Placed against the bottom edge. In a window 720 high the collapsed panel sits at y 489 +
        // 200 = 689 with height 30, the open one at y 490 with height 230.
        if (collapsed)
            page->setGeometry(0, height() - 31, width(), 30);
        else
            page->setGeometry(0, height() - 230, width(), 230);
        page->show();
        emit moveAlarmBar();
        return;
    }
    // Leaves the shared list before deletion, so the list never offers a dead pointer for this
    // page.
    m_pPages.removeAll(page);
    // A closed live view stops its windows before it goes.
    if (auto *live = qobject_cast<BvPreview *>(page))
        live->doStopAllClicked();
    // The playback page stops its windows and clears its rows.
    if (page->metaObject()->indexOfMethod("stopAllPlayBack(bool)") >= 0)
        QMetaObject::invokeMethod(page, "stopAllPlayBack", Qt::DirectConnection, Q_ARG(bool, true));
    // A page that holds settings writes them before it goes.
    if (page->metaObject()->indexOfMethod("savedata()") >= 0)
        QMetaObject::invokeMethod(page, "savedata", Qt::DirectConnection);
    page->setParent(nullptr);
    delete page;
    // The tab was removed before widgetRemoved was sent, so zero means this was the last page. A
    // detached window does not stay open empty.
    if (m_detached && m_titleBar->count() == 0) {
        leaveWindowList();
        close();
    }
}

void BvWindBase::closePage(QWidget *page) { m_titleBar->removeTab(QVariant::fromValue<void *>(page), false); }

void BvWindBase::removeAllSubTab()
{
    // A page that refuses to close keeps the count; stop then instead of spinning.
    int last = -1;
    // The signal is handled directly, so the count is already lower when the next pass compares
    // it. A detached window closes itself with its last tab; Qt defers delete-on-close, so the
    // title bar can still be read here.
    while (m_titleBar->count() > 0 && m_titleBar->count() != last) {
        last = m_titleBar->count();
        emit m_titleBar->tabCloseRequested(0);
    }
}

void BvWindBase::removeAllTab()
{
    int last = -1;
    // Tab 0 stays: with four tabs, index 1 is closed three times, as the rest move down.
    while (m_titleBar->count() > 1 && m_titleBar->count() != last) {
        last = m_titleBar->count();
        emit m_titleBar->tabCloseRequested(1);
    }
    // A copy, because windows take themselves out of m_windows as they close.
    QList<BvWindBase *> windows = m_windows;
    for (BvWindBase *w : windows) {
        QPointer<BvWindBase> guard(w);
        w->removeAllSubTab();
        // Windows that lost their last tab have left the list already. What remains here still
        // holds a page that refused, and close() then deletes it through closeEvent().
        if (guard && m_windows.contains(w)) {
            m_windows.removeAll(w);
            w->close();
        }
    }
}

QWidget *BvWindBase::getCurrentWidget() const { return m_pages->currentWidget(); }

void BvWindBase::getAllWidgets(QList<QWidget *> &out) const
{
    // Appends to the list and keeps what the caller already has in it.
    for (int i = 0; i < m_pages->count(); ++i)
        out << m_pages->widget(i);
}

QString BvWindBase::getWidgetText(QWidget *page) const
{
    return m_titleBar ? m_titleBar->getText(QVariant::fromValue<void *>(page)) : QString();
}

void BvWindBase::SetWindowTitle(const QString &a, const QString &b)
{
    if (m_titleBar)
        m_titleBar->setTitle(a, b);
}

void BvWindBase::SetTitlePixmap(const QString &path)
{
    if (m_titleBar)
        m_titleBar->SetTitlePixmap(path);
}

// Turns a fresh window into a detached one; dragWidget() calls it before the page is inserted and
// the window shown.
void BvWindBase::setSubWindowFlag()
{
    const QPoint cursor = QCursor::pos();
    m_normalRect = QRect(cursor.x(), cursor.y(), 800, 600);
    // The minimum size from SetStyle() still holds, so 800 x 600 comes out as at least 1062 x 720.
    // dragWidget() reads the real geometry back into m_normalRect afterwards.
    setGeometry(m_normalRect);
    setAttribute(Qt::WA_DeleteOnClose);
    // No X11BypassWindowManagerHint: an unmanaged window gets no keyboard focus on X11.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_titleBar->fixFirstTab(false);
    m_titleBar->hideUserToolMenu();
    m_lock->ShowPicOnly();
    if (BvWindBase *main = mainBase()) {
        // Locking or unlocking the main window thereby does the same here.
        connect(main, &BvWindBase::mApplock, this, &BvWindBase::LockResponseBase);
        connect(main, &BvWindBase::mAppUnlock, this, &BvWindBase::UnlockResponseBase);
    }
}

void BvWindBase::ShieldSig(bool block)
{
    for (QAction *a : m_titleBar->sizeActions())
        a->blockSignals(block);
}

// ---- dragging pages between windows ---------------------------------------------------------

void BvWindBase::dragWidget(int index)
{
    QWidget *page = pageOfTab(index);
    if (!page)
        return;
    // Filled while the tab still exists, since its icons and text cannot be read once it is
    // removed.
    m_drag.icon = m_titleBar->getIconStr(index);
    m_drag.text = m_titleBar->getText(index);
    m_drag.hoverIcon = m_titleBar->getIcon_hoverStr(index);
    m_drag.page = page;
    // The live view's floating bar stays put while its page travels.
    if (auto *live = qobject_cast<BvPreview *>(page))
        live->setWindStick(true);
    // A remote playback page in smart search stays where it is.
    bool smart = false;
    if (page->objectName() == QLatin1String("Remote_PlayBack")
        && page->metaObject()->indexOfMethod("isSmartSearchMode()") >= 0
        && QMetaObject::invokeMethod(page, "isSmartSearchMode", Qt::DirectConnection, Q_RETURN_ARG(bool, smart))
        && smart) {
        Msg() << LoadStringFromID(kTextSmartSearchNoDrag);
        return;
    }
    m_titleBar->setMimeType(QLatin1String(BvTabDrag::kFormat));

    auto *drag = new QDrag(this);
    // Grabbed before the page leaves the stack. The picture is scaled to a height of 400, so a
    // page of 1600 x 800 travels as 800 x 400.
    const QPixmap grab = page->grab();
    if (!grab.isNull())
        drag->setPixmap(grab.scaledToHeight(400, Qt::FastTransformation));
    auto *mime = new MimeData<BvTabDragData *>(&m_drag);
    mime->setData(QLatin1String(BvTabDrag::kFormat), BvTabDrag::encode(&m_drag));
    drag->setMimeData(mime);

    const int before = m_titleBar->count();
    removeDragTab(index, false);
    // An unchanged count means the page refused to leave. No drag starts, and deleting the drag
    // object also deletes its mime data.
    if (m_titleBar->count() == before) {
        delete drag;
        return;
    }
    // An emptied window disappears as the drag begins. Its object, and with it the registered
    // m_drag, has to last through exec(), because the receiver reads the record there.
    if (m_detached && m_titleBar->count() == 0) {
        leaveWindowList();
        close();  // deleted later, after the drag
    }
    // Copied because dragInWindow() clears the page in m_drag on a drop, while the code after
    // exec() still needs the pointer and texts.
    const BvTabDragData record = m_drag;
    const Qt::DropAction result = drag->exec(Qt::MoveAction);
    // The placement test also covers a page that was taken in although the drag reports no action.
    if (result != Qt::IgnoreAction || !record.page || isPlacedInAnyWindow(record.page))
        return;
    // Dropped outside every title bar: the page gets a window of its own.
    auto *window = new BvWindBase(nullptr, true);
    window->setSubWindowFlag();
    // Listed before insertTab(), so its search through the windows and later drops can find this
    // one.
    if (BvWindBase *main = mainBase())
        main->m_windows.append(window);
    record.page->setParent(window);
    // The page in flight is in no stack, so it does not count against itself: as one of four live
    // views it meets a counter of 3 and passes.
    window->insertTab(0, record.page, record.icon, record.hoverIcon, record.text, true);
    // Null when the cursor is over no screen; the primary screen then sets the bounds.
    const QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        window->move(TabStripMath::clampDetachedPosition(screen->availableGeometry(), window->pos()));
    // Taken after the move, so a later restore returns to the position actually used.
    window->m_normalRect = window->geometry();
    if (s_mainwindow && s_mainwindow->isVisible())
        window->show();
}

bool BvWindBase::isPlacedInAnyWindow(QWidget *page)
{
    BvWindBase *main = mainBase();
    if (!main)
        return false;
    // The main window is tested on its own, then the windows in its list.
    if (main->m_pages->indexOf(page) >= 0)
        return true;
    for (BvWindBase *w : main->m_windows) {
        if (w->m_pages->indexOf(page) >= 0)
            return true;
    }
    return false;
}

void BvWindBase::dragInWindow(int index, const QMimeData *data)
{
    // The record is the m_drag of the source window, which may be this same window when the tab is
    // dropped back.
    BvTabDragData *record = BvTabDrag::lookup(data);
    if (!record || !record->page)
        return;
    QWidget *page = record->page;
    if (auto *live = qobject_cast<BvPreview *>(page))
        live->setWindStick(false);
    if (page->objectName() == QLatin1String("Face_Attendance"))
        QCoreApplication::postEvent(page, new QResizeEvent(QSize(-1, -1), QSize(-1, -1)));
    // Until now the page was still a child of the source window's stack and would have been
    // destroyed with it.
    page->setParent(this);
    insertTab(index, page, record->icon, record->hoverIcon, record->text, false);
    // Marks the page as taken: a second drop with this record stops at the test above. Cleared
    // last, as insertTab() gets its texts by reference from the record.
    record->page = nullptr;
}

// ---- window geometry ------------------------------------------------------------------------

QRect BvWindBase::availableArea() const
{
    const QScreen *s = screen();
    if (!s)
        s = QGuiApplication::primaryScreen();
    // The area without task bars and docks; the fixed size serves only when there is no screen at
    // all.
    return s ? s->availableGeometry() : QRect(0, 0, 1920, 1080);
}

void BvWindBase::MoveWindow(QPoint delta)
{
    emit windowBaseMove();
    if (!m_titleBar->isMaximized())
        move(pos() + delta);
}

void BvWindBase::minWindBase() { showMinimized(); }

void BvWindBase::showMaxResponse()
{
    // m_maximized is the window's own state, and a repeated request is ignored.
    if (m_maximized)
        return;
    m_maximized = true;
    m_titleBar->showMinBtn();
    showMaximized();
}

void BvWindBase::showMinResponse()
{
    if (!m_maximized)
        return;
    m_maximized = false;
    m_titleBar->showMaxBtn();
    // False after maxWindowRespone(), which fills the screen by geometry alone; then only
    // setGeometry() is needed.
    if (isMaximized())
        showNormal();
    setGeometry(TabStripMath::restoreGeometry(availableArea(), m_normalRect));
}

void BvWindBase::maxWindowRespone()
{
    m_maximized = true;
    m_titleBar->showMinBtn();
    setGeometry(availableArea());
}

void BvWindBase::applyPreset(const QSize &preset, int action)
{
    const QRect r = TabStripMath::presetGeometry(availableArea(), preset);
    m_normalRect = r;
    // Qt's maximized state has to end first, so that the preset becomes the size of a normal
    // window.
    if (isMaximized())
        showNormal();
    setGeometry(r);
    m_maximized = false;
    m_titleBar->showMaxBtn();
    // Setting the check marks must not look like the user picking a size, so the actions' signals
    // are blocked meanwhile.
    ShieldSig(true);
    const QList<QAction *> actions = m_titleBar->sizeActions();
    for (int i = 0; i < actions.size(); ++i)
        actions[i]->setChecked(i == action);
    ShieldSig(false);
}

// The number is the entry's place in sizeActions(), which gets the check mark: 0, 1 and 2 for
// these three sizes.
void BvWindBase::show1024768Response() { applyPreset(QSize(1024, 768), 0); }
void BvWindBase::show1280800Response() { applyPreset(QSize(1280, 800), 1); }
void BvWindBase::show19201280Response() { applyPreset(QSize(1920, 1080), 2); }

// ---- lock and close -------------------------------------------------------------------------

void BvWindBase::LockResponseBase()
{
    // Passed on first: detached windows listen to this signal of the main window and lock along
    // with it.
    emit mApplock();
    m_lock->ClearPwd();
    m_topStack->setCurrentWidget(m_lock);
    if (QWidget *page = getCurrentWidget())
        page->setEnabled(false);
}

void BvWindBase::UnlockResponseBase()
{
    emit mAppUnlock();
    m_topStack->setCurrentWidget(m_titleBar);
    if (QWidget *page = getCurrentWidget())
        page->setEnabled(true);
}

void BvWindBase::deleteAllPages()
{
    // Pages are deleted directly, not through takePageOut(), so canBeClosed() is not asked and the
    // loop ends. A second call finds nothing left, which happens when closeWindBase() is followed
    // by closeEvent().
    while (m_pages->count() > 0) {
        QWidget *page = m_pages->widget(0);
        m_pPages.removeAll(page);
        m_pages->removeWidget(page);
        page->setParent(nullptr);
        delete page;
    }
    // These tabs still carry the pointers of deleted pages. If setWidget() runs meanwhile, it
    // finds the stack empty and follows none of them.
    while (m_titleBar->count() > 0)
        m_titleBar->removeTab(0, false);
}

// A detached window closes without a question. The main window asks first and then only sends
// closeWindowRequest; it does not close itself here.
void BvWindBase::closeWindBase()
{
    if (m_detached) {
        deleteAllPages();
        leaveWindowList();
        close();
        return;
    }
    auto *box = new Widget_ConfirmBox(LoadStringFromID(kTextExitQuestion));
    Dialog_Base dialog(box, LoadStringFromID(kTextExitTitle), nullptr, true, 0);
    dialog.activateWindow();
    if (dialog.exec() == Widget_ConfirmBox::Yes)
        emit closeWindowRequest();
}

void BvWindBase::closeEvent(QCloseEvent *event)
{
    // Also reached when the window manager or removeAllTab() closes the window. A page being
    // dragged has left the stack by then and is not deleted.
    if (m_detached) {
        deleteAllPages();
        leaveWindowList();
    }
    QFrame::closeEvent(event);
}
