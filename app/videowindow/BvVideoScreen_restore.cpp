// The live-view state of the last run: what the wall saves and how it comes back.
#include "videowindow/BvVideoScreen.h"

#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "settings/BvAppSettings.h"
#include "tree/bvTreeModel.h"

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
    // A window its device's refused login emptied is still part of the wall the user built: it
    // is saved as a window waiting for its device is, so the next start fills it once the
    // device lets the user in. Not a channel deleted since, nor one the user has put in
    // another window meanwhile.
    QSet<quint64> shown;
    for (const PreviewVideoFrame *f : m_videoFrames)
        if (f->channel())
            shown.insert(f->channel()->m_id);
    for (int i = 0; i < m_videoFrames.size(); ++i) {
        PreviewVideoFrame *f = m_videoFrames[i];
        bvChannelData *ch = f->channel();
        const bool refused = !ch && f->refusedChannel() && !shown.contains(f->refusedChannel()->m_id);
        if (refused)
            ch = f->refusedChannel();
        if (!ch)
            continue;
        StreamStatus entry;
        entry.groupChannelID = qint64(ch->m_id);
        entry.videoIndex = i;
        entry.isCurSelected = f == m_pCurVideoFrame ? 1 : 0;
        if (refused)
            entry.isSoundOn = f->refusedSoundOn() ? 1 : 0;
        else
            entry.isSoundOn = f->video() && f->video()->isSoundOn() ? 1 : 0;
        if (refused && !restoreEntryUsable(entry))
            continue;
        status.streams.append(entry);
    }
    // A restore still under way keeps the entries it has not placed yet (their devices are
    // away, or the wall was never shown) for the next start: a start without the devices must
    // not leave the next one an empty wall. A user's opening ends the restore, and with it what
    // was still waiting.
    if (!isRestoring())
        return;
    // Each tick puts the saved page and maximised window back, and full screen waits for the
    // last entry: the saved ones still hold.
    status.isScreenEnlarge = m_lastStatus.isScreenEnlarge;
    status.screenBeginIndex = m_lastStatus.screenBeginIndex;
    status.isFullScreen = m_bOnFullScreen || m_lastStatus.isFullScreen;
    const auto selected = [&status] {
        return std::any_of(status.streams.cbegin(), status.streams.cend(),
                           [](const StreamStatus &s) { return s.isCurSelected != 0; });
    };
    for (StreamStatus entry : m_lastStatus.streams) {
        if (!restoreEntryUsable(entry))
            continue;
        const bool taken = std::any_of(status.streams.cbegin(), status.streams.cend(), [&](const StreamStatus &s) {
            return s.videoIndex == entry.videoIndex || s.groupChannelID == entry.groupChannelID;
        });
        if (taken)
            continue;
        if (entry.isCurSelected && selected())
            entry.isCurSelected = 0;
        status.streams.append(entry);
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
    m_pRestoreTimer->start(kRestorePeriodMs);
}

void BvVideoScreen::endRestore()
{
    m_pRestoreTimer->stop();
    m_lastStatus.streams.clear();
}

bool BvVideoScreen::isRestoring() const
{
    return m_pRestoreTimer->isActive();
}

bool BvVideoScreen::restoreEntryUsable(const StreamStatus &entry) const
{
    const bvChannelData *ch = m_treeModel ? m_treeModel->getChForID(quint64(entry.groupChannelID)) : nullptr;
    return ch && ch->getDevice() && entry.videoIndex >= 0 && entry.videoIndex < windowLimit();
}

int BvVideoScreen::restoreChannelStatus(const StreamStatus &entry)
{
    // A channel that is gone, or a window index the wall cannot hold, is dropped.
    if (!restoreEntryUsable(entry))
        return 1;
    bvChannelData *ch = m_treeModel->getChForID(quint64(entry.groupChannelID));
    while (m_videoFrames.size() <= entry.videoIndex)
        createFrame(WallFrame::ForOpening);
    if (ch->m_nPreviewStatus == bvTreeKind::CH_OFFLINE || ch->m_nPreviewStatus == bvTreeKind::CH_SLEEP) {
        // The window says why it waits, as one that lost its device does, for as long as the
        // ticks go on: a restore ended by a user's opening leaves the waiting windows blank.
        // The live-view right is not asked here: it depends on what the device grants the user
        // at its login, unknown while it is away; it is asked before the channel is opened.
        m_videoFrames[entry.videoIndex]->showWaitingFor(ch, kWaitingWordsMs);
        return 0;
    }
    if (canLiveView(ch)) {
        PreviewVideoFrame *f = m_videoFrames[entry.videoIndex];
        f->setChannel(ch, true);
        if (entry.isSoundOn)
            f->openOrCloseSound(true);
        if (entry.isCurSelected)
            setSelectedVideo(f);
    }
    return 1;
}

void BvVideoScreen::doRestorePreview()
{
    if (!isVisible())
        return;
    int settled = 0;
    for (const StreamStatus &entry : qAsConst(m_lastStatus.streams))
        settled += restoreChannelStatus(entry);
    m_nBeginIndex = qMax(0, m_lastStatus.screenBeginIndex);
    restoreLayout(m_nBeginIndex);
    if (m_lastStatus.isScreenEnlarge && !isMaximised() && m_nBeginIndex < m_videoFrames.size()) {
        setSelectedVideo(m_videoFrames[m_nBeginIndex]);
        maxmizeOrRestoreVideo();
    }
    if (!m_videoFrames.isEmpty() && (!m_pCurVideoFrame || !isVisibleFrame(m_pCurVideoFrame)))
        setSelectedVideo(m_videoFrames.first());
    if (settled == m_lastStatus.streams.size()) {
        m_pRestoreTimer->stop();
        m_lastStatus.streams.clear();
        if (m_lastStatus.isFullScreen && !m_bOnFullScreen)
            dofullOrRestoreScreen();
        return;
    }
    // Placing a channel stops the timer (any change of a cell ends a restore): start it again
    // while entries wait.
    if (!m_pRestoreTimer->isActive())
        m_pRestoreTimer->start(kRestorePeriodMs);
}
