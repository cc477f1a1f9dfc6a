// The live-view state of the last run: what the wall saves and how it comes back.
#include "videowindow/BvVideoScreen.h"

#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "settings/BvAppSettings.h"
#include "tree/bvTreeModel.h"

#include <QScopedValueRollback>
#include <QSet>
#include <QTimer>

#include <algorithm>

std::function<bool()> &BvVideoScreen::restoreEnabled()
{
    static std::function<bool()> enabled;
    return enabled;
}

void BvVideoScreen::getLastStatus(MainViewStatus &status) const
{
    status.isScreenEnlarge = isMaximised() ? 1 : 0;
    status.screenBeginIndex = m_nBeginIndex;
    status.isFullScreen = m_bOnFullScreen;
    // The user's layout: what each window shows, and where it shows nothing, the entry it keeps
    // (a restore's entry its device has not let in yet, a window its device emptied). Not a
    // channel deleted since, nor one the user has put in another window meanwhile.
    QSet<quint64> shown;
    for (const PreviewVideoFrame *f : m_videoFrames)
        if (f->channel())
            shown.insert(f->channel()->m_id);
    for (int i = 0; i < m_videoFrames.size(); ++i) {
        const PreviewVideoFrame *f = m_videoFrames[i];
        const bool waiting = !f->channel();
        bvChannelData *ch = waiting ? f->layoutChannel() : f->channel();
        if (!ch || (waiting && shown.contains(ch->m_id)))
            continue;
        StreamStatus entry;
        entry.groupChannelID = qint64(ch->m_id);
        entry.videoIndex = i;
        entry.isCurSelected =
            f == m_pCurVideoFrame && (!waiting || f->layoutPlaced() || m_bUserSelected) ? 1 : 0;
        if (waiting)
            entry.isSoundOn = f->layoutSoundOn() ? 1 : 0;
        else
            entry.isSoundOn = f->video() && f->video()->isSoundOn() ? 1 : 0;
        if (waiting && !restoreEntryUsable(entry))
            continue;
        status.streams.append(entry);
    }
    if (!isRestoring())
        return;
    // What the restore has still to apply holds as saved: a maximised window or full screen that
    // waits for its entry, and a selection not placed yet that the user has not replaced.
    if (m_bRestoreEnlargePending)
        status.isScreenEnlarge = m_lastStatus.isScreenEnlarge;
    if (!m_bRestoreViewApplied)
        status.screenBeginIndex = m_lastStatus.screenBeginIndex;
    if (m_bRestoreFullPending)
        status.isFullScreen = true;
    const bool selected = std::any_of(status.streams.cbegin(), status.streams.cend(),
                                      [](const StreamStatus &s) { return s.isCurSelected != 0; });
    if (selected || m_bUserSelected)
        return;
    for (const StreamStatus &saved : m_lastStatus.streams) {
        if (!saved.isCurSelected)
            continue;
        for (StreamStatus &s : status.streams)
            if (s.videoIndex == saved.videoIndex && s.groupChannelID == saved.groupChannelID)
                s.isCurSelected = 1;
    }
}

void BvVideoScreen::restoreLayoutStatus(const MainViewStatus &status)
{
    bool enabled = true;
    if (restoreEnabled()) {
        enabled = restoreEnabled()();
    } else if (BvAppSettings *settings = BvAppSettings::instance()) {
        enabled = settings->liveViewStatus.value();
    }
    if (!enabled)
        return;
    m_lastStatus = status;
    m_entryAttached = QVector<bool>(m_lastStatus.streams.size(), false);
    m_entrySettled = QVector<bool>(m_lastStatus.streams.size(), false);
    m_bRestoreViewApplied = false;
    m_bRestoreEnlargePending = status.isScreenEnlarge != 0;
    m_bRestoreFullPending = status.isFullScreen;
    m_bUserSelected = false;
    attachRestoreEntries();
    m_pRestoreTimer->start(kRestorePeriodMs);
}

void BvVideoScreen::attachRestoreEntries()
{
    // The saved entries are the layout from now on, placed or not: the save at this run's exit
    // keeps what its devices have not let in yet. At the client's start the status comes before
    // the tree has loaded its channels, so an entry whose channel is not known yet is attached
    // at a later tick, once it is; each entry is attached once, so a window the user closed
    // meanwhile is not given its entry back.
    for (int i = 0; i < m_lastStatus.streams.size() && i < m_entryAttached.size(); ++i) {
        const StreamStatus &entry = m_lastStatus.streams[i];
        if (m_entryAttached[i] || !restoreEntryUsable(entry))
            continue;
        m_entryAttached[i] = true;
        bvChannelData *ch = m_treeModel->getChForID(quint64(entry.groupChannelID));
        while (m_videoFrames.size() <= entry.videoIndex)
            createFrame(WallFrame::ForOpening);
        PreviewVideoFrame *f = m_videoFrames[entry.videoIndex];
        if (f->channel() || f->layoutChannel() || layoutFrameOf(ch))
            continue;
        f->setWaitingEntry(ch, entry.isSoundOn != 0);
    }
}

void BvVideoScreen::endRestore()
{
    m_pRestoreTimer->stop();
    m_lastStatus.streams.clear();
    m_entryAttached.clear();
    m_entrySettled.clear();
    m_bRestoreEnlargePending = false;
    m_bRestoreFullPending = false;
    for (PreviewVideoFrame *f : qAsConst(m_videoFrames))
        if (f->layoutChannel() && !f->channel() && !f->layoutPlaced())
            f->forgetLayoutEntry();
}

bool BvVideoScreen::isRestoring() const
{
    return m_pRestoreTimer->isActive();
}

bool BvVideoScreen::isPlacingWaiting() const
{
    return m_pPlaceTimer->isActive();
}

bool BvVideoScreen::restoreEntryUsable(const StreamStatus &entry) const
{
    const bvChannelData *ch = m_treeModel ? m_treeModel->getChForID(quint64(entry.groupChannelID)) : nullptr;
    return ch && ch->getDevice() && entry.videoIndex >= 0 && entry.videoIndex < windowLimit();
}

PreviewVideoFrame *BvVideoScreen::layoutFrameOf(const bvChannelData *ch) const
{
    for (PreviewVideoFrame *f : m_videoFrames)
        if (f->layoutChannel() == ch)
            return f;
    return nullptr;
}

void BvVideoScreen::placeEntry(PreviewVideoFrame *frame, bvChannelData *ch, bool soundOn)
{
    {
        const QScopedValueRollback<bool> placing(m_bPlacing, true);
        frame->setChannel(ch, true);
    }
    if (soundOn)
        frame->openOrCloseSound(true);
}

void BvVideoScreen::onCellChannelSet(PreviewVideoFrame *)
{
    // A user's opening ends the restore; the wall's own placings do not.
    if (!m_bPlacing && isRestoring())
        endRestore();
}

int BvVideoScreen::restoreChannelStatus(const StreamStatus &entry)
{
    // A channel that is gone, or a window index the wall cannot hold, is dropped.
    if (!restoreEntryUsable(entry))
        return 1;
    bvChannelData *ch = m_treeModel->getChForID(quint64(entry.groupChannelID));
    // The entry lives where the layout has it now (a swap moves it); a window the user closed
    // or gave another channel has none.
    PreviewVideoFrame *f = layoutFrameOf(ch);
    if (!f)
        return 1;
    // Placed once: from then on its sound, its selection and what it shows are the user's.
    if (f->channel() == ch)
        return 1;
    // A window its device emptied after it was placed is not reopened by the ticks (a refusal
    // would be asked again every 600 ms), and a held device's entries wait for its next login:
    // either is placed then, as that device can play it, without holding up the others.
    if (f->channel() != ch && (f->layoutPlaced() || isDeviceHeld(quint64(ch->getDevice()->ID))))
        return 1;
    if (ch->m_nPreviewStatus == bvTreeKind::CH_OFFLINE || ch->m_nPreviewStatus == bvTreeKind::CH_SLEEP) {
        // The window says why it waits, as one that lost its device does, for as long as the
        // ticks go on: a restore ended by a user's opening leaves the waiting windows blank.
        // The live-view right is not asked here: it depends on what the device grants the user
        // at its login, unknown while it is away; it is asked before the channel is opened.
        f->showWaitingFor(ch, kWaitingWordsMs);
        return 0;
    }
    if (!canLiveView(ch)) {
        // Skipped silently, and out of the layout: the user may no longer view it.
        if (f->channel() != ch)
            f->forgetLayoutEntry();
        return 1;
    }
    placeEntry(f, ch, entry.isSoundOn != 0);
    // The saved selection comes with its entry, unless the user has selected meanwhile.
    if (entry.isCurSelected && !m_bUserSelected) {
        const QScopedValueRollback<bool> acting(m_bRestoreActing, true);
        setSelectedVideo(f);
    }
    return 1;
}

void BvVideoScreen::doRestorePreview()
{
    const QScopedValueRollback<bool> acting(m_bRestoreActing, true);
    // The entries join the layout whether the wall shows or not: a run that opened on another
    // page and never showed the wall saves them at its exit as they were. Only their placing
    // waits for the wall to show.
    attachRestoreEntries();
    if (!isVisible())
        return;
    // The saved page, and a selection on it, once: later ticks leave the page to the user.
    if (!m_bRestoreViewApplied) {
        m_bRestoreViewApplied = true;
        m_nBeginIndex = qMax(0, m_lastStatus.screenBeginIndex);
        restoreLayout(m_nBeginIndex);
        if (!m_videoFrames.isEmpty() && (!m_pCurVideoFrame || !isVisibleFrame(m_pCurVideoFrame)))
            setSelectedVideo(m_videoFrames.first());
    }
    int settled = 0;
    for (int i = 0; i < m_lastStatus.streams.size(); ++i) {
        if (i < m_entrySettled.size() && m_entrySettled[i]) {
            ++settled;
            continue;
        }
        const StreamStatus &entry = m_lastStatus.streams[i];
        const int done = restoreChannelStatus(entry);
        // An entry whose channel the tree has not loaded yet is tried again at later ticks.
        if (done && i < m_entrySettled.size() && restoreEntryUsable(entry))
            m_entrySettled[i] = true;
        settled += done;
    }
    // The saved maximised window, once it shows its channel.
    const int enlarged = qMax(0, m_lastStatus.screenBeginIndex);
    if (m_bRestoreEnlargePending && enlarged < m_videoFrames.size() && m_videoFrames[enlarged]->channel()) {
        m_bRestoreEnlargePending = false;
        if (!isMaximised()) {
            setSelectedVideo(m_videoFrames[enlarged]);
            maxmizeOrRestoreVideo();
        }
    }
    if (settled == m_lastStatus.streams.size()) {
        // Done: what its devices still hold back stays in the layout for their next login.
        m_pRestoreTimer->stop();
        m_lastStatus.streams.clear();
        m_entryAttached.clear();
        m_entrySettled.clear();
        m_bRestoreEnlargePending = false;
        if (m_bRestoreFullPending && !m_bOnFullScreen)
            dofullOrRestoreScreen();
        m_bRestoreFullPending = false;
    }
}

void BvVideoScreen::noteUserCommand(bool fullScreen)
{
    // A selection, page, maximise or full-screen change of the user's during a restore is his:
    // the restore puts none of them back, nor selects or maximises a saved window later.
    if (m_bRestoreActing || !isRestoring())
        return;
    m_bUserSelected = true;
    m_bRestoreViewApplied = true;
    m_bRestoreEnlargePending = false;
    if (fullScreen)
        m_bRestoreFullPending = false;
}

void BvVideoScreen::holdDevice(PreviewVideoFrame *, bvChannelData *channel)
{
    DeviceIteminfo *dev = channel ? channel->getDevice() : nullptr;
    if (!dev)
        return;
    const quint64 id = quint64(dev->ID);
    if (m_heldDevices.contains(id))
        return;
    m_heldDevices.insert(id, connect(dev, &DeviceIteminfo::loginSuccess, this, [this, id] { releaseDevice(id); }));
}

void BvVideoScreen::releaseDevice(quint64 deviceId)
{
    const auto held = m_heldDevices.find(deviceId);
    if (held == m_heldDevices.end())
        return;
    disconnect(held.value());
    m_heldDevices.erase(held);
    m_pPlaceTimer->start();
}

void BvVideoScreen::placeWaiting()
{
    if (!isVisible())
        return;
    QSet<quint64> shown;
    for (const PreviewVideoFrame *f : qAsConst(m_videoFrames))
        if (f->channel())
            shown.insert(f->channel()->m_id);
    int waiting = 0;
    const QList<PreviewVideoFrame *> frames = m_videoFrames;
    for (PreviewVideoFrame *f : frames) {
        bvChannelData *ch = f->layoutChannel();
        DeviceIteminfo *dev = ch ? ch->getDevice() : nullptr;
        if (!dev || f->channel() == ch)
            continue;
        // A running restore places its own entries in its own order.
        if (isRestoring() && !f->layoutPlaced())
            continue;
        if (isDeviceHeld(quint64(dev->ID)))
            continue;
        if (shown.contains(ch->m_id)) {
            f->forgetLayoutEntry();
            continue;
        }
        if (!PreviewVideoFrame::isStartable(ch) || ch->m_nPreviewStatus == bvTreeKind::CH_SLEEP) {
            ++waiting;
            continue;
        }
        if (!canLiveView(ch)) {
            f->forgetLayoutEntry();
            continue;
        }
        placeEntry(f, ch, f->layoutSoundOn());
        shown.insert(ch->m_id);
    }
    if (waiting == 0)
        m_pPlaceTimer->stop();
}
