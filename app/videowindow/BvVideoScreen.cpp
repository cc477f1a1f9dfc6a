#include "videowindow/BvVideoScreen.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "face/BvFaceAlarmReport.h"
#include "model/bvChannelData.h"
#include "videowindow/BvVideoScreenLayout.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "widgets/menus/BvWidgetAction.h"
#include "videowindow/PreviewMap.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoControlBarManager.h"
#include "widgets/menus/bvPopMenuWidget.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

namespace {
const char kSelectedBorder[] = ".PreviewVideoFrame { border:1px solid #ffd237; }";
const char kPlainBorder[] = ".PreviewVideoFrame { border: 1px solid rgb(245, 247, 248); }";
const char kClearedBorder[] = "PreviewVideoFrame {border: 2px solid rgb(245, 247, 248);}";
} // namespace

std::function<void(const QString &)> &BvVideoScreen::toastSink()
{
    static std::function<void(const QString &)> sink;
    return sink;
}

BvVideoScreen::BvVideoScreen(QWidget *parent, VideoWallPage *page)
    : QWidget(parent), m_page(page)
{
    m_pLogoTimer = new QTimer(this);
    m_pLogoTimer->setSingleShot(true);
    m_pLogoTimer->setInterval(500);
    connect(m_pLogoTimer, &QTimer::timeout, this, &BvVideoScreen::onLogoTimer);
    m_pFaceAlarmReport = new BvFaceAlarmReport(this);
    m_pFaceAlarmReport->hide();
    connect(m_pFaceAlarmReport, &BvFaceAlarmReport::Adjustlayout, this, &BvVideoScreen::AdjustFaceLayout);
    connect(m_pFaceAlarmReport, &BvFaceAlarmReport::HideFaceReport, this, [this]() {
        if (m_bOnFullScreen)
            m_pFaceAlarmReport->hide();
    });
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(kWallColour));
    setPalette(p);
    setAcceptDrops(true);
    if (BvVideoScreenLayoutManager *catalogue = BvVideoScreenLayoutManager::instance())
        m_pOneLayout = catalogue->getLayout(0);
    m_pRestoreTimer = new QTimer(this);
    connect(m_pRestoreTimer, &QTimer::timeout, this, &BvVideoScreen::doRestorePreview);
    m_pPlaceTimer = new QTimer(this);
    m_pPlaceTimer->setInterval(kRestorePeriodMs);
    connect(m_pPlaceTimer, &QTimer::timeout, this, &BvVideoScreen::placeWaiting);
    m_pViewTimer = new QTimer(this);
    m_pViewTimer->setSingleShot(true);
    connect(m_pViewTimer, &QTimer::timeout, this, &BvVideoScreen::openNextOfView);
    buildMenu();
    m_pCtrlBarManager = new VideoControlBarManager(this, page);
    connect(m_pCtrlBarManager, &VideoControlBarManager::setVideoSelRequest, this, &BvVideoScreen::setSelectedVideo);
}

void BvVideoScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(kWallColour));
}

BvVideoScreen::~BvVideoScreen()
{
    // Stop before delete: no window's session outlives the wall.
    dropViewOpening();
    for (PreviewVideoFrame *f : qAsConst(m_videoFrames))
        if (f->channel())
            f->stopPreview(true);
}

void BvVideoScreen::buildMenu()
{
    m_pMenu = new bvPopMenuWidget(this);
    struct Entry
    {
        int text;
        const char *icon;
        void (BvVideoScreen::*slot)();
        bool separatorBefore;
    };
    const Entry entries[] = {
        {271, "preview/action_stop", &BvVideoScreen::stopCurPreview, false},
        {1455, "preview/action_snap", &BvVideoScreen::startCapture, false},
        {207, "preview/action_record", &BvVideoScreen::startOrStopRecord, false},
        {280, "preview/action_talk", &BvVideoScreen::OpenOrCloseTalk, false},
        {88, "preview/action_fisheye", &BvVideoScreen::OpenFisheyeMode, false},
        {311, "preview/action_color", &BvVideoScreen::openLightAndRGBSetting, false},
        {118, "preview/action_previouspage", &BvVideoScreen::lastScreenPage, true},
        {150, "preview/action_nextpage", &BvVideoScreen::nextScreenPage, false},
        {99, "preview/action_fullscreen", &BvVideoScreen::dofullOrRestoreScreen, true},
    };
    for (const Entry &e : entries) {
        if (e.separatorBefore)
            m_pMenu->addSeparator();
        auto *action = new BvWidgetAction(m_pMenu);
        action->setText(LoadStringFromID(e.text));
        action->setIcon(QIcon(ResFun::GetPngResUrlByName(QLatin1String(e.icon), true)));
        if (e.slot == &BvVideoScreen::stopCurPreview)
            connect(action, &QAction::triggered, this, &BvVideoScreen::stopCurPreview, Qt::QueuedConnection);
        else if (e.slot)
            connect(action, &QAction::triggered, this, e.slot);
        m_pMenu->addAction(action);
        m_actions << action;
    }
    // Fish-eye is offered for fish-eye channels only (set for each menu).
    m_actions[4]->setVisible(false);
    m_actions[4]->setObjectName(QStringLiteral("fisheye"));
    m_actions[3]->setObjectName(QStringLiteral("talk"));
    m_actions[0]->setObjectName(QStringLiteral("stop"));
}

PreviewVideoFrame *BvVideoScreen::createFrame(WallFrame kind)
{
    auto *frame = new PreviewVideoFrame(this);
    frame->video()->setVideoScreen(this);
    connect(frame, &PreviewVideoFrame::channelSet, this, &BvVideoScreen::onCellChannelSet);
    connect(frame, &PreviewVideoFrame::emptiedByDevice, this, &BvVideoScreen::holdDevice);
    // Windows made by an opening report their stops too, so the pages and the tree stay true.
    connect(frame, &PreviewVideoFrame::previewStoped, this, &BvVideoScreen::doPreviewStoped);
    // A window's talk or recording that ends by itself (the device closed it) shows on the bar.
    connect(frame, &PreviewVideoFrame::videoStatusChanged, m_pCtrlBarManager, &VideoControlBarManager::updateButtonStatus);
    connect(frame, &PreviewVideoFrame::switchVideoFrame, this, &BvVideoScreen::doSwitchVideoFrame);
    connect(frame, &PreviewVideoFrame::ChNStalkStatusChangedreq, this, &BvVideoScreen::updateDevStalkStatus);
    connect(frame, &PreviewVideoFrame::switchCh4kResolutionreq, this, &BvVideoScreen::updata4kStreamType);
    frame->installEventFilter(m_pCtrlBarManager);
    frame->installEventFilter(this);
    m_videoFrames.append(frame);
    // Every window shows its frame from the start, not only once it lost the selection.
    frame->setStyleSheet(QLatin1String(kPlainBorder));
    Q_UNUSED(kind);
    frame->hide();
    return frame;
}

int BvVideoScreen::windowsPerPage() const
{
    const int n = m_pCurLayout ? m_pCurLayout->count() : 1;
    return n > 0 ? n : 1;
}

void BvVideoScreen::setLayout(BvVideoScreenLayout &layout)
{
    m_pLayout = &layout;
    m_pCurLayout = &layout;
    m_nBeginIndex = 0;
    restoreLayout(0);
    if (!m_videoFrames.isEmpty() && (!m_pCurVideoFrame || !isVisibleFrame(m_pCurVideoFrame)))
        setSelectedVideo(m_videoFrames.first());
}

int BvVideoScreen::restoreLayout(int begin)
{
    if (!m_pCurLayout)
        return begin;
    for (PreviewVideoFrame *f : qAsConst(m_videoFrames))
        f->hide();
    delete layout();
    auto *box = new QHBoxLayout;
    box->setContentsMargins(1, 1, 1, 1);
    box->setSpacing(0);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    uint8_t rows = 0, columns = 0;
    m_pCurLayout->dimension(rows, columns);
    for (int r = 0; r < rows; ++r)
        grid->setRowStretch(r, 1);
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
    QList<PreviewVideoFrame *> placed;
    const QVector<BvVideoScreenLayout::Placement> placements = m_pCurLayout->placements();
    for (int k = 0; k < placements.size(); ++k) {
        while (m_videoFrames.size() <= begin + k)
            createFrame(WallFrame::ForGrid);
        PreviewVideoFrame *f = m_videoFrames[begin + k];
        const BvVideoScreenLayout::Placement &p = placements[k];
        grid->addWidget(f, p.row, p.column, p.rowSpan, p.columnSpan);
        placed << f;
    }
    box->addLayout(grid);
    if (m_pFaceAlarmReport->isPinned())
        box->addWidget(m_pFaceAlarmReport);
    QWidget::setLayout(box);
    for (PreviewVideoFrame *f : qAsConst(placed))
        f->show();
    updatePageInfo();
    emit RestoreSwitchScaleScreen();
    return begin + placements.size();
}

bool BvVideoScreen::isVisibleFrame(const PreviewVideoFrame *frame) const
{
    const int i = m_videoFrames.indexOf(const_cast<PreviewVideoFrame *>(frame));
    return i >= m_nBeginIndex && i < m_nBeginIndex + windowsPerPage();
}

int BvVideoScreen::pageOf(const PreviewVideoFrame *frame) const
{
    const int i = m_videoFrames.indexOf(const_cast<PreviewVideoFrame *>(frame));
    return i < 0 ? -1 : i / windowsPerPage();
}

int BvVideoScreen::maxVideoIndex() const
{
    // The pages hold the layout: a window waiting for its device, or emptied by it, too.
    for (int i = m_videoFrames.size() - 1; i >= 0; --i)
        if (m_videoFrames[i]->channel() || m_videoFrames[i]->layoutChannel())
            return i;
    return 0;
}

int BvVideoScreen::screenPageCount() const
{
    return maxVideoIndex() / windowsPerPage() + 1;
}

void BvVideoScreen::selectFirstOfPageWhenNeeded()
{
    if ((!m_pCurVideoFrame || !isVisibleFrame(m_pCurVideoFrame)) && m_nBeginIndex < m_videoFrames.size())
        setSelectedVideo(m_videoFrames[m_nBeginIndex]);
}

void BvVideoScreen::turnToPage(int page)
{
    noteUserCommand();
    m_nBeginIndex = qMax(0, page) * windowsPerPage();
    restoreLayout(m_nBeginIndex);
    selectFirstOfPageWhenNeeded();
}

void BvVideoScreen::lastScreenPage()
{
    m_pMenu->hide();
    noteUserCommand();
    const int n = windowsPerPage();
    m_nBeginIndex -= n;
    if (m_nBeginIndex < 0)
        m_nBeginIndex = (screenPageCount() - 1) * n;
    restoreLayout(m_nBeginIndex);
    selectFirstOfPageWhenNeeded();
}

void BvVideoScreen::nextScreenPage()
{
    m_pMenu->hide();
    noteUserCommand();
    m_nBeginIndex += windowsPerPage();
    if (m_nBeginIndex > maxVideoIndex())
        m_nBeginIndex = 0;
    restoreLayout(m_nBeginIndex);
    selectFirstOfPageWhenNeeded();
}

void BvVideoScreen::updatePageInfo()
{
    const int n = windowsPerPage();
    const int last = maxVideoIndex();
    if (m_nBeginIndex > last && !isMaximised()) {
        // The page shown holds no channel and none after it: go to the last one that does.
        m_nBeginIndex = (last / n) * n;
        restoreLayout(m_nBeginIndex);
        if (last < m_videoFrames.size())
            setSelectedVideo(m_videoFrames[last]);
        return;
    }
    emit updatePageInfoRequest(m_nBeginIndex / n, screenPageCount());
}

void BvVideoScreen::setSelectedVideo(PreviewVideoFrame *frame)
{
    if (frame && frame == m_pCurVideoFrame) {
        syncGroupTree();
        emit curVideoStatusChanged(frame);
        return;
    }
    // Every other selection is the user's (a click, the bar, the tree, a page turn, an opening).
    noteUserCommand();
    PreviewVideoFrame *previous = m_pCurVideoFrame;
    if (!frame) {
        if (previous) {
            previous->setStyleSheet(QLatin1String(kClearedBorder));
            previous->openOrCloseSound(false);
        }
        m_pCurVideoFrame = nullptr;
        syncGroupTree();
        emit curVideoStatusChanged(nullptr);
        updatePageInfo();
        return;
    }
    if (previous) {
        previous->setStyleSheet(QLatin1String(kPlainBorder));
        previous->openOrCloseSound(false);
    }
    m_pCurVideoFrame = frame;
    syncGroupTree();
    emit curVideoStatusChanged(frame);
    updatePageInfo();
    frame->setStyleSheet(QLatin1String(kSelectedBorder));
    if (!isVisibleFrame(frame) && !isMaximised())
        turnToPage(pageOf(frame));
}

void BvVideoScreen::syncGroupTree()
{
    if (!m_pCurVideoFrame)
        return;
    bvChannelData *ch = m_pCurVideoFrame->channel();
    if (singleDeviceMode()) {
        if (ch)
            emit syncChannelReq(int(ch->m_chNo));
        return;
    }
    emit syncGroupTreeRequest(ch ? ch->getModelIndex() : QModelIndex());
}

bool BvVideoScreen::eventFilter(QObject *watched, QEvent *event)
{
    auto *frame = qobject_cast<PreviewVideoFrame *>(watched);
    if (!frame || !m_videoFrames.contains(frame))
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() == Qt::LeftButton)
            frame->m_bLeftPressed = true;
        setSelectedVideo(frame);
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_pCurVideoFrame && mouse->buttons() == Qt::LeftButton)
            m_pCurVideoFrame->m_bLeftPressed = false;
        maxmizeOrRestoreVideo();
    } else if (event->type() == QEvent::MouseMove) {
        showFacePanelAtEdge(static_cast<QMouseEvent *>(event)->globalPos());
    }
    return false;
}

void BvVideoScreen::maxmizeOrRestoreVideo(bool)
{
    if (!m_pCurVideoFrame || !m_pLayout || m_pLayout == m_pOneLayout || !m_pOneLayout)
        return;
    noteUserCommand();
    m_pCtrlBarManager->hideControlBar();
    PreviewVideoFrame *selected = m_pCurVideoFrame;
    if (!isMaximised()) {
        if (!selected->channel())
            return;
        m_pCurLayout = m_pOneLayout;
        m_nBeginIndex = m_videoFrames.indexOf(selected);
        restoreLayout(m_nBeginIndex);
        selected->video()->setStreamType(0);
        emit updateStreamBtnStatusReq(true);
    } else {
        m_pCurLayout = m_pLayout;
        selected->video()->setStreamType(1);
        turnToPage(pageOf(selected));
        emit updateStreamBtnStatusReq(false);
    }
    emit curVideoStatusChanged(selected);
}

void BvVideoScreen::dofullOrRestoreScreen()
{
    m_pMenu->hide();
    noteUserCommand(true);
    if (!m_bOnFullScreen) {
        auto *stacked = qobject_cast<QStackedWidget *>(parentWidget());
        if (!stacked)
            return;
        m_pStackedParent = stacked;
        QWidget *page = stacked->window();
        QScreen *screen = page->screen() ? page->screen() : QGuiApplication::primaryScreen();
        stacked->removeWidget(this);
        setParent(nullptr);
        page->hide();
        // A plain full-screen window (no bypass hint), so Escape reaches the wall.
        setWindowFlags(Qt::Window);
        if (screen)
            setGeometry(screen->availableGeometry());
        showFullScreen();
        activateWindow();
        raise();
        setFocus();
        m_bOnFullScreen = true;
    } else {
        QStackedWidget *stacked = m_pStackedParent;
        m_bOnFullScreen = false;
        if (!stacked)
            return;
        setWindowFlags(Qt::Widget);
        stacked->addWidget(this);
        stacked->setCurrentWidget(this);
        showNormal();
        stacked->window()->show();
        emit UpdataStrip(m_pFaceAlarmReport->isHidden());
    }
}

void BvVideoScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        dofullOrRestoreScreen();
    event->ignore();
}

void BvVideoScreen::resizeEvent(QResizeEvent *event)
{
    if (!m_bOnFullScreen)
        SetFaceAlarmPos();
    QWidget::resizeEvent(event);
}

void BvVideoScreen::closeEvent(QCloseEvent *event)
{
    if (m_bOnFullScreen) {
        if (toastSink())
            toastSink()(LoadStringFromID(1914));
        else
            Msg().setMsg(LoadStringFromID(1914), 0, false);
        event->ignore();
        return;
    }
    // Docked, the wall is a child of its page and gets no close of its own from the user: the
    // main window's close asks before it logs the devices out, so asking here would ask twice.
    event->accept();
}

void BvVideoScreen::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton)
        return;
    PreviewVideoFrame *selected = m_pCurVideoFrame;
    bvChannelData *ch = selected ? selected->channel() : nullptr;
    m_pMenuTarget = nullptr;
    for (QAction *a : qAsConst(m_actions))
        a->setEnabled(true);
    if (ch) {
        PreviewVideoFrame *target = nullptr;
        for (PreviewVideo *v : PreviewMap::getPreviewVideo(ch)) {
            PreviewVideoFrame *f = v ? v->frame() : nullptr;
            if (f && m_videoFrames.contains(f) && f->geometry().contains(event->pos())) {
                target = f;
                break;
            }
        }
        if (!target) {
            event->ignore();
            return;
        }
        m_pMenuTarget = target;
        updateMenuForTarget(target);
    } else {
        for (int i : {0, 1, 2, 3, 4, 5})
            m_actions[i]->setEnabled(false);
        // A window of the layout that shows nothing (its device refused it, locked the client
        // out, or is away) is still the user's: it can be stopped, and so leave the layout.
        if (selected && selected->layoutChannel()) {
            if (!selected->geometry().contains(event->pos())) {
                event->ignore();
                return;
            }
            m_pMenuTarget = selected;
            m_actions[0]->setEnabled(true);
        }
    }
    // The entry's own label shows the text; QAction::setText alone would leave it unchanged.
    if (auto *full = qobject_cast<BvWidgetAction *>(m_actions[8]))
        full->setText(LoadStringFromID(m_bOnFullScreen ? 205 : 99));
    m_pMenu->popup(event->globalPos() + QPoint(2, 2));
    event->ignore();
}

void BvVideoScreen::stopCurPreview()
{
    m_pMenu->hide();
    // The menu's Stop stops the window the menu was opened on, wherever the selection went
    // since (its slot runs queued).
    PreviewVideoFrame *frame = m_pMenuTarget ? m_pMenuTarget.data() : m_pCurVideoFrame;
    m_pMenuTarget = nullptr;
    if (!frame || !m_videoFrames.contains(frame))
        return;
    const bool shown = frame->channel() != nullptr;
    frame->openOrCloseSound(false);
    frame->stopPreview(true);
    m_pCtrlBarManager->hideControlBar();
    // A window that showed nothing reports no stop of its own.
    if (!shown)
        updatePageInfo();
    emit curVideoStatusChanged(m_pCurVideoFrame);
}

void BvVideoScreen::doSwitchVideoFrame(PreviewVideoFrame *src, PreviewVideoFrame *dst)
{
    if (m_bOnFullScreen || !src || !dst || src == dst)
        return;
    m_pCtrlBarManager->hideControlBar();
    const int a = m_videoFrames.indexOf(src);
    const int b = m_videoFrames.indexOf(dst);
    if (a >= 0 && b >= 0) {
        // Same wall: the windows change places, their streams keep running.
        m_videoFrames.swapItemsAt(a, b);
        restoreLayout(m_nBeginIndex);
        return;
    }
    bvChannelData *srcChannel = src->channel();
    bvChannelData *dstChannel = dst->channel();
    src->stopPreview(true);
    dst->setChannel(srcChannel, true);
    if (dstChannel)
        src->setChannel(dstChannel, true);
}

void BvVideoScreen::doPreviewStoped(PreviewVideoFrame *frame)
{
    updatePageInfo();
    syncGroupTree();
    if (frame == m_pCurVideoFrame)
        emit curVideoStatusChanged(frame);
}

void BvVideoScreen::setHideOrShowRecordLogo(bool hide)
{
    m_bHideRecordLogo = hide;
    if (hide) {
        m_nLogoIndex = 0;
        m_pLogoTimer->start();
        return;
    }
    for (PreviewVideoFrame *frame : m_videoFrames)
        if (frame && frame->video())
            frame->video()->setShowOrHideLogo(false);
}

void BvVideoScreen::onLogoTimer()
{
    // One window per shot: a window's pictures are released on its session one by one.
    if (m_nLogoIndex < m_videoFrames.size()) {
        PreviewVideoFrame *frame = m_videoFrames.at(m_nLogoIndex);
        if (frame && frame->video())
            frame->video()->deleteRecordLogo();
    }
    if (++m_nLogoIndex < m_videoFrames.size()) {
        m_pLogoTimer->start();
        return;
    }
    m_nLogoIndex = 0;
    emit sendHideFinished();
}

void BvVideoScreen::SetCuriseStatus(bool running)
{
    m_pCtrlBarManager->setCruiseRunning(running);
}
