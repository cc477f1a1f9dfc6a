// Instant playback in a wall cell: the cell hands its place to the process's one instant
// player and takes its live window back when the player is done.
#include "videowindow/PreviewVideoFrame.h"

#include "model/bvChannelData.h"
#include "users/BvCurUserRight.h"
#include "users/BvSession.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/VideoControlBarManager.h"
#include "videowindow/simpPlayback.h"

QPointer<simpPlayback> PreviewVideoFrame::m_simpePlayback;

bool PreviewVideoFrame::isPlayback(bool thisWindow) const
{
    if (!m_simpePlayback)
        return false;
    return m_simpePlayback->isPlaying(thisWindow ? const_cast<PreviewVideoFrame *>(this) : nullptr);
}

void PreviewVideoFrame::startPlayback()
{
    if (!m_pChannel)
        return;
    const simpPlayback::Seams &seams = simpPlayback::seams();
    const BvCurUserRight *rights = BvSession::curUserRight();
    const bool allowed = seams.playbackRight ? seams.playbackRight(m_pChannel)
                                             : rights && rights->isPermissionChannelPlayback(m_pChannel);
    if (!allowed) {
        simpPlayback::showToast(255);
        return;
    }
    stopCell(false);
    const QString last = getLastPrevTime();
    QDateTime end = simpPlayback::deviceTime(last);
    // A last preview time that does not parse would give an empty span: the present instead.
    if (!end.isValid())
        end = simpPlayback::currentTime();
    const QDateTime begin = end.addMSecs(-kInstantSpanMs);
    m_pVideo->hide();
    // The one player of the process: the previous one (stopped and hidden by its own cell)
    // goes here, wherever it lived.
    delete m_simpePlayback.data();
    m_simpePlayback = new simpPlayback(this);
    connect(m_simpePlayback, &simpPlayback::restorePreviewSig, this, &PreviewVideoFrame::restorePreviewSlot);
    m_simpePlayback->startSearch(this, m_pChannel, begin, end);
    m_simpePlayback->setGeometry(innerRect());
    m_simpePlayback->show();
}

void PreviewVideoFrame::restorePreviewSlot()
{
    if (m_simpePlayback) {
        m_simpePlayback->stopPlayback();
        m_simpePlayback->hide();
    }
    if (m_pChannel)
        m_pVideo->setPreviewChannel(m_pChannel);
    m_pVideo->setGeometry(innerRect());
    m_pVideo->show();
    if (isStartable(m_pChannel))
        startWindow();
    if (auto *wall = qobject_cast<BvVideoScreen *>(m_pVideoScreen))
        wall->setSelectedVideo(this);
}

void PreviewVideoFrame::fillPlaybackHooks()
{
    VideoControlBarManager::WindowHooks &h = VideoControlBarManager::hooks();
    h.playback = [](PreviewVideoFrame *f) {
        if (f)
            f->startPlayback();
    };
    h.isPlayback = [](PreviewVideoFrame *f, bool here) { return f && f->isPlayback(here); };
}

bool BvVideoScreen::getCurPreviewFastStatus() const
{
    for (PreviewVideoFrame *f : m_videoFrames) {
        if (f->isPlayback(true))
            return true;
    }
    return false;
}
