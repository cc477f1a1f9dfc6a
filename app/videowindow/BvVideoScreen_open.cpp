// Putting channels into the wall's windows: one channel, a tree node, the login device, a
// saved view; refusals in one toast; drops from the trees. Nothing here waits: window starts
// return at once, many windows start their streams in slices, and a saved view's pauses are
// timers.
#include "videowindow/BvVideoScreen.h"

#include "base/MimeData.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "model/bvTreeKinds.h"
#include "videowindow/BvVideoScreenLayout.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "videowindow/GroupTreeDrag.h"
#include "videowindow/PreviewMap.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoControlBarManager.h"
#include "settings/EditionFlags.h"
#include "tree/bvTreeModel.h"
#include "users/BvCurUserRight.h"
#include "users/BvSession.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QTimer>

int BvVideoScreen::s_pageStreamType = 1;

namespace {
bool isOnline(const bvChannelData *ch)
{
    return ch->m_nPreviewStatus != bvTreeKind::CH_OFFLINE && ch->m_nPreviewStatus != bvTreeKind::CH_OFFLINE_ON_PLAYING;
}

void toast(const QString &text)
{
    if (BvVideoScreen::toastSink())
        BvVideoScreen::toastSink()(text);
    else
        Msg().setMsg(text, 0, false);  // every toast of the wall is a refusal
}
} // namespace

bool BvVideoScreen::singleDeviceMode() const
{
    return BvSession::loginType == 1;
}

bool BvVideoScreen::tarvo() const
{
    return DeviceObjectServices::settings().editionFlag(EditionFlag::kTarvo);
}

int BvVideoScreen::windowLimit() const
{
    return singleDeviceMode() || tarvo() ? kWindowLimitSingleDevice : kWindowLimit;
}

std::function<bool(bvChannelData *)> &BvVideoScreen::liveViewRight()
{
    static std::function<bool(bvChannelData *)> check;
    return check;
}

bool BvVideoScreen::canLiveView(bvChannelData *ch) const
{
    if (liveViewRight())
        return liveViewRight()(ch);
    const BvCurUserRight *right = BvSession::curUserRight();
    return right && right->isPermissionChannelLiveview(ch);
}

int BvVideoScreen::streamForOpening(bvChannelData *ch) const
{
    return singleDeviceMode() ? s_pageStreamType : treeModeStream(ch);
}

int BvVideoScreen::treeModeStream(bvChannelData *ch)
{
    // Other vendors' cameras get their main stream; the family's devices the default setting.
    const DeviceIteminfo *dev = ch->getDevice();
    if (dev && dev->FactoryType != 0)
        return 0;
    return DeviceObjectServices::settings().liveDefaultStream() == 1 ? 1 : 0;
}

bool BvVideoScreen::showsOnThisWall(bvChannelData *ch) const
{
    for (PreviewVideo *v : PreviewMap::getPreviewVideo(ch))
        if (v && v->frame() && m_videoFrames.contains(v->frame()))
            return true;
    return false;
}

void BvVideoScreen::openChannel(bvChannelData *ch)
{
    if (!ch)
        return;
    ch->m_streamType = quint64(streamForOpening(ch));
    if (!canLiveView(ch)) {
        toast(LoadStringFromID(183));
        return;
    }
    if (!isOnline(ch)) {
        toast(LoadStringFromID(164));
        return;
    }
    if (m_videoFrames.isEmpty())
        return;
    if (m_pCurVideoFrame) {
        m_pCurVideoFrame->setChannel(ch, true);
    } else {
        const int n = windowsPerPage();
        int target = n;
        for (int i = 0; i < n && i < m_videoFrames.size(); ++i) {
            if (!m_videoFrames[i]->channel()) {
                target = i;
                break;
            }
        }
        target = qMin(target, m_videoFrames.size() - 1);
        m_videoFrames[target]->setChannel(ch, true);
        setSelectedVideo(m_videoFrames[target]);
    }
    syncGroupTree();
    updatePageInfo();
}

void BvVideoScreen::openChannels(const QList<bvChannelData *> &chs, int widgetNum, bool bSend)
{
    if (!chs.isEmpty() && !m_videoFrames.isEmpty()) {
        const int limit = windowLimit();
        int c = 0;
        int d = 0;
        while (true) {
            while (c < chs.size() && (!chs[c] || showsOnThisWall(chs[c])))
                ++c;
            if (c >= chs.size())
                break;
            while (d < m_videoFrames.size() && m_videoFrames[d]->channel())
                ++d;
            if (d == m_videoFrames.size() && d < limit)
                createFrame(WallFrame::ForOpening);
            if (d >= limit)
                break;
            assignAndQueueStart(m_videoFrames[d], chs[c]);
            ++c;
        }
        startQueued();
    }
    updatePageInfo();
    int k = 0;
    for (PreviewVideoFrame *f : qAsConst(m_videoFrames))
        k += f->channel() ? 1 : 0;
    BvVideoScreenLayoutManager *catalogue = BvVideoScreenLayoutManager::instance();
    if (widgetNum >= 0 && catalogue && catalogue->getLayout(widgetNum))
        k = catalogue->getLayout(widgetNum)->count();
    if (bSend)
        emit ChangeScreenLayoutRequest(k);
}

void BvVideoScreen::reportRefusals(const QList<bvChannelData *> &noRight, const QList<bvChannelData *> &offline)
{
    const int refused = noRight.size() + offline.size();
    if (refused == 0)
        return;
    QString text;
    if (refused == 1) {
        const bvChannelData *ch = noRight.isEmpty() ? offline.first() : noRight.first();
        text = LoadStringFromID(282) + ch->itemName() + QLatin1Char(' ');
    } else {
        text = LoadStringFromID(254);
    }
    if (offline.isEmpty())
        text += LoadStringFromID(183);
    else if (noRight.isEmpty())
        text += LoadStringFromID(37);
    else
        text += LoadStringFromID(182);
    toast(text);
}

void BvVideoScreen::openGroupRequest(bvItemData *item)
{
    if (isRestoring())
        endRestore();
    if (!item || !m_treeModel)
        return;
    const auto *group = qobject_cast<const bvGroupData *>(item);
    const int chType = group && group->m_groupType == 2 ? bvTreeModel::CustomCopies : bvTreeModel::OwnChannels;
    const QList<bvChannelData *> chs = m_treeModel->getAllChannel(item, chType);
    // The tree-mode stream rule whatever the login mode.
    for (bvChannelData *ch : chs)
        ch->m_streamType = quint64(treeModeStream(ch));
    openSorted(chs);
}

void BvVideoScreen::openSorted(const QList<bvChannelData *> &chs)
{
    QList<bvChannelData *> permitted, noRight, offline;
    for (bvChannelData *ch : chs) {
        if (!isOnline(ch))
            offline << ch;
        else if (!canLiveView(ch))
            noRight << ch;
        else
            permitted << ch;
    }
    reportRefusals(noRight, offline);
    openChannels(permitted, -1, true);
}

void BvVideoScreen::openRootRequest(bvItemData *item)
{
    if (!item)
        return;
    const QList<bvItemData *> children = item->children();
    for (bvItemData *child : children)
        openGroupRequest(child);
}

void BvVideoScreen::openAllPreview()
{
    const QList<bvChannelData *> chs = m_loginChannels ? m_loginChannels() : QList<bvChannelData *>();
    for (bvChannelData *ch : chs)
        ch->m_streamType = quint64(s_pageStreamType);
    openSorted(chs);
    const DeviceIteminfo *dev = chs.isEmpty() ? nullptr : chs.first()->getDevice();
    if (dev && dev->isIPCDevice() && !m_videoFrames.isEmpty())
        setSelectedVideo(m_videoFrames.first());
    else
        setSelectedVideo(nullptr);
}

void BvVideoScreen::getCanPlayChs(QList<bvChannelData *> &chs, int &noRight, bool)
{
    noRight = 0;
    QList<bvChannelData *> kept;
    const bool anyStatus = tarvo();
    for (bvChannelData *ch : qAsConst(chs)) {
        ch->m_streamType = quint64(s_pageStreamType);
        const bool right = canLiveView(ch);
        if (!right)
            ++noRight;
        if ((anyStatus || isOnline(ch)) && right)
            kept << ch;
    }
    chs = kept;
    if (noRight > 0)
        toast(LoadStringFromID(183));
}

bool BvVideoScreen::openDevAllPreview(bool, bool first)
{
    QList<bvChannelData *> chs = m_loginChannels ? m_loginChannels() : QList<bvChannelData *>();
    if (chs.isEmpty() || !chs.first()->getDevice())
        return false;
    const int m = chs.size();
    int noRight = 0;
    getCanPlayChs(chs, noRight, false);
    for (int i = 0; i < chs.size(); ++i) {
        if (i < m && m_videoFrames.size() <= i)
            createFrame(WallFrame::ForOpening);
        if (i < m_videoFrames.size())
            assignAndQueueStart(m_videoFrames[i], chs[i]);
    }
    startQueued();
    updatePageInfo();
    if (first)
        emit ChangeScreenLayoutRequest(tarvo() && m == 8 ? 9 : m);
    if (!m_videoFrames.isEmpty())
        setSelectedVideo(m_videoFrames.first());
    return true;
}

void BvVideoScreen::openChannelsForView(const QMap<bvChannelData *, qint64> &chs)
{
    // A new view replaces whatever the last one had still to open.
    dropViewOpening();
    for (auto it = chs.cbegin(); it != chs.cend(); ++it)
        m_viewQueue.append({QPointer<bvChannelData>(it.key()), it.value()});
    openNextOfView();
}

void BvVideoScreen::openNextOfView()
{
    while (!m_viewQueue.isEmpty()) {
        const QPair<QPointer<bvChannelData>, qint64> next = m_viewQueue.first();
        bvChannelData *ch = next.first;
        if (!ch || !canLiveView(ch) || next.second < 0 || next.second >= m_videoFrames.size()) {
            m_viewQueue.removeFirst();
            continue;
        }
        // Before the 8th, 16th … channel the opening pauses, once per batch.
        if (m_viewOpened > 0 && m_viewOpened % kViewBatch == kViewBatch - 1 && !m_pViewTimer->property("paused").toBool()) {
            m_pViewTimer->setProperty("paused", true);
            m_pViewTimer->start(kViewPauseMs);
            return;
        }
        m_pViewTimer->setProperty("paused", false);
        m_viewQueue.removeFirst();
        m_videoFrames[int(next.second)]->setChannel(ch, true);
        ++m_viewOpened;
    }
    m_viewOpened = 0;
}

void BvVideoScreen::assignAndQueueStart(PreviewVideoFrame *frame, bvChannelData *ch)
{
    frame->setChannel(ch, false);
    m_startQueue.append({QPointer<PreviewVideoFrame>(frame), QPointer<bvChannelData>(ch)});
}

int &BvVideoScreen::startsAtOnce()
{
    static int n = kStartsAtOnce;
    return n;
}

void BvVideoScreen::startQueued()
{
    startSome(startsAtOnce(), 0);
}

void BvVideoScreen::startSome(int atLeast, int sliceMs)
{
    QElapsedTimer slice;
    slice.start();
    int started = 0;
    while (!m_startQueue.isEmpty()) {
        if (started >= atLeast && slice.elapsed() >= sliceMs) {
            if (!m_startScheduled) {
                m_startScheduled = true;
                QTimer::singleShot(0, this, [this] {
                    m_startScheduled = false;
                    startSome(1, kStartSliceMs);
                });
            }
            return;
        }
        const QPair<QPointer<PreviewVideoFrame>, QPointer<bvChannelData>> next = m_startQueue.takeFirst();
        PreviewVideoFrame *f = next.first;
        // A window stopped, given another channel or already started meanwhile is left as it is.
        if (f && next.second && f->channel() == next.second && f->video() && !f->video()->isPlaying())
            f->startPreview();
        ++started;
    }
}

bool BvVideoScreen::isStartPending() const
{
    return !m_startQueue.isEmpty();
}

void BvVideoScreen::dropViewOpening()
{
    m_pViewTimer->stop();
    m_pViewTimer->setProperty("paused", false);
    m_viewQueue.clear();
    m_viewOpened = 0;
}

bool BvVideoScreen::isViewOpening() const
{
    return !m_viewQueue.isEmpty();
}

void BvVideoScreen::getOpenChAndVideoIndex(QMap<qint64, ViewChInfo> &out) const
{
    const int n = windowsPerPage();
    for (int i = 0; i < n && i < m_videoFrames.size(); ++i) {
        if (bvChannelData *ch = m_videoFrames[i]->channel())
            out[i] = ViewChInfo{ch->m_id, ch->m_streamType};
    }
}

bool BvVideoScreen::isAllPreviewStop() const
{
    for (PreviewVideoFrame *f : m_videoFrames)
        if (f->channel())
            return false;
    return true;
}

void BvVideoScreen::stopAllPreview()
{
    m_pCtrlBarManager->hideControlBar();
    dropViewOpening();
    m_startQueue.clear();
    // The whole layout goes, whatever a restore has placed: the windows still waiting for their
    // devices and those a device emptied are neither placed later nor saved at the exit.
    endRestore();
    m_pPlaceTimer->stop();
    const bool single = singleDeviceMode();
    const QList<PreviewVideoFrame *> frames = m_videoFrames;
    for (PreviewVideoFrame *f : frames) {
        // A waiting or emptied window's words go with its entry: they were about what the user
        // has just closed.
        f->forgetLayoutEntry();
        if (!f->channel()) {
            if (f->video())
                f->video()->clearNotice();
            continue;
        }
        if (single && f->video())
            f->video()->videoLostForVideoScreen(true);
        else
            f->stopPreview(true);
    }
    updatePageInfo();
}

void BvVideoScreen::switchStreamType(int type)
{
    const int n = windowsPerPage();
    for (int i = m_nBeginIndex; i < m_nBeginIndex + n && i < m_videoFrames.size(); ++i)
        if (m_videoFrames[i]->channel() && m_videoFrames[i]->video())
            m_videoFrames[i]->video()->setStreamType(type);
}

PreviewVideoFrame *BvVideoScreen::visibleFrameAt(const QPoint &wallPos) const
{
    for (PreviewVideoFrame *f : m_videoFrames)
        if (f->isVisible() && f->geometry().contains(wallPos))
            return f;
    return nullptr;
}

void BvVideoScreen::dragEnterEvent(QDragEnterEvent *event)
{
    GroupTreeDrag::answer(event);
}

void BvVideoScreen::dragMoveEvent(QDragMoveEvent *event)
{
    GroupTreeDrag::answer(event);
}

void BvVideoScreen::dropEvent(QDropEvent *event)
{
    // Only payloads this process made: bytes from another program never name a node.
    const MimeData<GroupTreeDrag> *drag = GroupTreeDrag::of(event->mimeData());
    if (!drag) {
        event->ignore();
        return;
    }
    if (isRestoring())
        endRestore();
    event->setDropAction(Qt::MoveAction);
    event->accept();
    if (singleDeviceMode()) {
        bool ok = false;
        const int row = drag->text().toInt(&ok);
        const QList<bvChannelData *> chs = m_loginChannels ? m_loginChannels() : QList<bvChannelData *>();
        if (!ok || row < 0 || row >= chs.size())
            return;
        if (PreviewVideoFrame *f = visibleFrameAt(event->pos()))
            setSelectedVideo(f);
        openChannel(chs[row]);
        emit curVideoStatusChanged(m_pCurVideoFrame);
        return;
    }
    if (!m_treeModel)
        return;
    const GroupTreeDrag node = drag->value();
    switch (node.kind) {
    case bvTreeKind::DeviceRoot: {
        bvItemData *root = m_treeModel->getGroupByGrpID(node.id);
        if (!root)
            return;
        stopAllPreview();
        openRootRequest(root);
        setSelectedVideo(nullptr);
        break;
    }
    case bvTreeKind::Group: {
        bvItemData *group = m_treeModel->getGroupByGrpID(node.id);
        if (!group)
            return;
        openGroupRequest(group);
        setSelectedVideo(nullptr);
        break;
    }
    case bvTreeKind::Channel: {
        bvChannelData *ch = m_treeModel->getChForID(node.id);
        if (!ch || !ch->getDevice())
            return;
        if (PreviewVideoFrame *f = visibleFrameAt(event->pos()))
            setSelectedVideo(f);
        openChannel(ch);
        emit curVideoStatusChanged(m_pCurVideoFrame);
        break;
    }
    default:
        break;
    }
}
