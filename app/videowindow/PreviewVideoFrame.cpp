/*
 * Implements a wall cell: it opens and stops channels in its live window and keeps the cell's
 * entry in the user's layout apart from what the cell currently shows. setChannel() and
 * stopPreview() carry the user's commands and change the entry, while stopForDevice() empties the
 * cell and puts the entry back. Stops run through stopCell() and starts through startWindow(),
 * which also write the operation log. A drag carries the frame's id, which dragSource() looks up
 * in the table of live frames before dropEvent() asks for a swap by signal.
 */
#include "videowindow/PreviewVideoFrame.h"

#include "base/MimeData.h"
#include "base/ResFun.h"
#include "log/BvLog.h"
#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"
#include "videowindow/PreviewMap.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/simpPlayback.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHash>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

namespace {

// The constructor adds a frame and the destructor removes it, so a pointer found here belongs to a
// frame not yet destroyed. The table does not own the frames.
QHash<quint64, PreviewVideoFrame *> &liveFrames()
{
    static QHash<quint64, PreviewVideoFrame *> frames;
    return frames;
}

// Incremented before use, so the first frame gets id 1. Id 0, the default in PreviewVideoDrag,
// matches no frame.
quint64 s_nextFrameId = 0;

}  // namespace

PreviewVideoFrame::PreviewVideoFrame(QWidget *parent, bool) : QFrame(parent), m_pVideoScreen(parent)
{
    m_id = ++s_nextFrameId;
    liveFrames().insert(m_id, this);
    setAcceptDrops(true);
    m_pVideo = new PreviewVideo(this, this);
    m_pVideo->setGeometry(innerRect());
    connect(m_pVideo, &PreviewVideo::videoStatusChanged, this, &PreviewVideoFrame::videoStatusChanged);
    connect(m_pVideo, &PreviewVideo::ChNStalkStatusChanged, this, &PreviewVideoFrame::ChNStalkStatusChangedreq);
    // The wall's relays, when the parent is a wall that has them.
    if (parent && parent->metaObject()->indexOfSignal("stopAllPreviewClicked()") >= 0)
        connect(m_pVideo, SIGNAL(stopAllPreview()), parent, SIGNAL(stopAllPreviewClicked()));
    if (parent && parent->metaObject()->indexOfSignal("ActivatePreview()") >= 0)
        connect(m_pVideo, SIGNAL(SendActivatePreviewSig()), parent, SIGNAL(ActivatePreview()));
}

PreviewVideoFrame::~PreviewVideoFrame()
{
    liveFrames().remove(m_id);
}

PreviewVideoFrame *PreviewVideoFrame::frameById(quint64 id)
{
    return liveFrames().value(id, nullptr);
}

bool PreviewVideoFrame::isStartable(const bvChannelData *channel)
{
    if (!channel)
        return false;
    switch (channel->m_nPreviewStatus) {
    case bvTreeKind::CH_ONLINE:
    case bvTreeKind::CH_PLAYING:
    case bvTreeKind::CH_ALARM:
    case bvTreeKind::CH_SLEEP:
        return true;
    default:
        return false;
    }
}

bvChannelData *PreviewVideoFrame::channel() const { return m_pChannel; }

bool PreviewVideoFrame::isPreviewing() const { return m_pVideo && m_pVideo->isPlaying(); }

// Does nothing unless both the window and the cell have a channel, so stopping an empty cell
// writes no log line and sends no signal. The log line comes before the channel is forgotten
// because it needs it, and previewStoped goes out last, when channel() already gives the new
// state.
void PreviewVideoFrame::stopCell(bool forgetChannel)
{
    if (!m_pVideo->channel() || !m_pChannel)
        return;
    m_pVideo->stopPreview();
    BvLog::StopNetworkPreviewOperation(m_pChannel);
    if (forgetChannel)
        m_pChannel = nullptr;
    emit previewStoped(this);
}

// The operation log counts what the user opened and closed in a cell: a window's own pauses and
// restarts (page change, video loss and return, the fish-eye dialog) write no lines.
void PreviewVideoFrame::startWindow()
{
    m_pVideo->startPreview();
    BvLog::StartNetworkPreviewOperation(m_pChannel);
}

void PreviewVideoFrame::stopPreview(bool forgetChannel)
{
    // Forgetting the channel is a close: the cell leaves the layout too.
    if (forgetChannel)
        forgetLayoutEntry();
    stopCell(forgetChannel);
}

void PreviewVideoFrame::stopForDevice()
{
    // Channel and sound are read first: stopCell(true) clears m_pChannel and stops the window the
    // sound state comes from.
    bvChannelData *channel = m_pChannel;
    if (!channel || !m_pVideo->channel())
        return;
    const bool soundOn = m_pVideo->isSoundOn();
    stopCell(true);
    m_pLayoutChannel = channel;
    m_bLayoutSoundOn = soundOn;
    emit emptiedByDevice(this, channel);
}

bvChannelData *PreviewVideoFrame::layoutChannel() const { return m_pLayoutChannel; }

void PreviewVideoFrame::setWaitingEntry(bvChannelData *channel, bool soundOn)
{
    if (m_pChannel)
        return;
    m_pLayoutChannel = channel;
    m_bLayoutSoundOn = channel && soundOn;
    m_bLayoutPlaced = false;
}

void PreviewVideoFrame::forgetLayoutEntry()
{
    // Taken before the entry is cleared: an entry without a shown channel means the window may be
    // displaying a notice about it.
    const bool words = m_pLayoutChannel && !m_pChannel;
    m_pLayoutChannel = nullptr;
    m_bLayoutSoundOn = false;
    m_bLayoutPlaced = false;
    if (words)
        m_pVideo->clearNotice();
}

void PreviewVideoFrame::startPreview()
{
    if (!isStartable(m_pChannel))
        return;
    startWindow();
}

void PreviewVideoFrame::showWaitingFor(bvChannelData *channel, int ms)
{
    if (!m_pChannel)
        m_pVideo->showWaitingFor(channel, ms);
}

void PreviewVideoFrame::setChannel(bvChannelData *channel, bool start)
{
    if (!channel) {
        stopPreview(true);
        return;
    }
    // Reopening the channel that is already playing here just announces its playing status again;
    // the stream is not restarted and the log gets no new line.
    if (channel == m_pVideo->channel() && m_pVideo->isPlaying()) {
        channel->setPreviewStatus(bvTreeKind::CH_PLAYING, true);
        return;
    }
    // stopCell() rather than stopPreview(): the layout entry is overwritten below, so it need not
    // be forgotten first.
    stopCell(true);
    // A channel is shown at most once per wall: its other cell here lets it go.
    for (PreviewVideo *other : PreviewMap::getPreviewVideo(channel)) {
        if (other && other != m_pVideo && other->getVideoScreen() == m_pVideoScreen && other->frame())
            other->frame()->stopPreview(true);
    }
    m_pVideo->setPreviewChannel(channel);
    m_pVideo->setGeometry(innerRect());
    m_pChannel = channel;
    m_pLayoutChannel = channel;
    m_bLayoutSoundOn = false;
    m_bLayoutPlaced = true;
    // Sent once the window, the channel and the layout entry agree, so a receiver reads the new
    // state, and before the stream starts.
    emit channelSet(this);
    if (start && isStartable(channel))
        startWindow();
    m_pVideo->show();
}

void PreviewVideoFrame::controlBarEnter(bool inside, int barHeight)
{
    m_bCtrlBarEnter = inside;
    m_nCtrlBarHeight = barHeight;
}

QString PreviewVideoFrame::getLastPrevTime() const
{
    return m_pVideo ? m_pVideo->lastPreviewTime() : QString();
}

void PreviewVideoFrame::openOrCloseSound(bool on) { m_pVideo->setSound(on); }

void PreviewVideoFrame::openSoundSwitchVideo(bool on)
{
    if (!m_pVideo->channel() || !isPreviewing())
        return;
    if (on)
        m_pVideo->openSoundSwitchVideo();
    else
        m_pVideo->closeSoundSwitchVideo();
}

void PreviewVideoFrame::setVolume(int volume)
{
    if (isPreviewing())
        m_pVideo->setVolumeResp(volume);
}

void PreviewVideoFrame::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressPoint = event->localPos().toPoint();
    event->accept();
}

void PreviewVideoFrame::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        event->ignore();
}

void PreviewVideoFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pChannel || m_pVideo->isZoom())
        return;
    if (!(event->buttons() & Qt::LeftButton) || !m_bLeftPressed) {
        event->ignore();
        return;
    }
    // manhattanLength() adds both axes: with a start distance of 10, a move of 6 across and 4 down
    // begins a drag, while 5 and 4 does not.
    if ((event->localPos().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        auto *drag = new QDrag(this);
        drag->setMimeData(new MimeData<PreviewVideoDrag>(PreviewVideoDrag{m_id}, QLatin1String(kDragFormat)));
        const QPixmap pic(ResFun::GetPngResUrlByName(QStringLiteral("model/ch_online"), true));
        if (!pic.isNull())
            drag->setPixmap(pic.scaledToHeight(20));
        drag->setHotSpot(QPoint(20, 13));
        execDrag(drag);
    }
    event->accept();
}

void PreviewVideoFrame::execDrag(QDrag *drag)
{
    drag->exec(Qt::MoveAction);
}

void PreviewVideoFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // A true answer also means the player exists, so the pointer can be used without another
    // check.
    if (isPlayback(true))
        m_simpePlayback->setGeometry(innerRect());
    m_pVideo->setGeometry(innerRect());
}

PreviewVideoFrame *PreviewVideoFrame::dragSource(const QMimeData *data)
{
    // Null for foreign mime data and for a frame destroyed during the drag, since its id has left
    // the table.
    const auto *mine = MimeData<PreviewVideoDrag>::of(data, QLatin1String(kDragFormat));
    return mine ? frameById(mine->value().frameId) : nullptr;
}

void PreviewVideoFrame::dragEnterEvent(QDragEnterEvent *event)
{
    if (dragSource(event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void PreviewVideoFrame::dropEvent(QDropEvent *event)
{
    PreviewVideoFrame *source = dragSource(event->mimeData());
    if (!source) {
        event->ignore();
        return;
    }
    // A cell dropped on itself is accepted without a swap.
    if (source != this)
        emit switchVideoFrame(source, this);
    event->accept();
}
