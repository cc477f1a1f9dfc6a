#pragma once
// One cell of a video wall: a thin frame around one live window (PreviewVideo). It keeps the
// cell's channel (shown at most once per wall), the one-pixel margin where the wall draws the
// selection border, drags a cell onto another, and forwards the control bar's and the page's
// commands to its window.
//
// Drags between cells carry the source frame's id in the table of live frames, never an
// address: a drop is accepted only from mime data this process made, and only while that frame
// still exists.
#include <QFrame>
#include <QPointer>

#include <functional>

class PreviewVideo;
class simpPlayback;
class QDrag;
class QMimeData;
class bvChannelData;

// What a "preview-video-drag" carries.
struct PreviewVideoDrag
{
    quint64 frameId = 0;
};

class PreviewVideoFrame : public QFrame
{
    Q_OBJECT
public:
    static constexpr const char *kDragFormat = "preview-video-drag";

    explicit PreviewVideoFrame(QWidget *parent, bool unused = false);
    ~PreviewVideoFrame() override;

    void setChannel(bvChannelData *channel, bool start);
    // An empty cell waiting for `channel` (a restored wall's) says why for `ms`.
    void showWaitingFor(bvChannelData *channel, int ms);
    void stopPreview(bool forgetChannel);
    void startPreview();
    void controlBarEnter(bool inside, int barHeight);
    QString getLastPrevTime() const;

    // Commands of the control bar and the page.
    void openOrCloseSound(bool on);
    void openSoundSwitchVideo(bool on);
    void setVolume(int volume);
    // Snapshot, local recording, display proportion and a record tag of the window; each needs
    // a previewing window, the first two also the user's capture or record right (toast 183).
    void startCapture();
    void startOrStopRecord();
    void switchDispalyScale(int scale);
    void AddCustomTagRecord();
    enum class CellRight { Capture, Record };
    // The channel right checks of the commands; the current user's unless replaced (tests).
    static std::function<bool(bvChannelData *, CellRight)> &rightCheck();
    static bool hasRight(bvChannelData *channel, CellRight right);

    // The cell's place in the user's layout, the one record the wall saves at the exit: the
    // channel the user (or the restore of the last run) put here. Only the user's commands
    // change it (an opening, a close, a stop of all, a swap moves it with the cell); a device
    // that empties the cell (a refused stream, a refused login, a lock-out) changes what the
    // cell shows, never its entry. A channel deleted since is gone with its object.
    bvChannelData *layoutChannel() const;
    // Sound of the entry while the cell shows nothing (what it had when its device stopped it).
    bool layoutSoundOn() const { return m_bLayoutSoundOn; }
    // The entry has been shown in this run (a restore's entry not placed yet has not).
    bool layoutPlaced() const { return m_bLayoutPlaced; }
    // A restore's entry waiting to be placed here.
    void setWaitingEntry(bvChannelData *channel, bool soundOn);
    // The entry leaves the layout (a closed cell, a restore ended before placing it); the
    // cell's words about it go with it.
    void forgetLayoutEntry();
    // The cell's device stopped it: the cell empties and says why (its window does), its entry
    // stays. Reports emptiedByDevice().
    void stopForDevice();
    PreviewVideo *video() const { return m_pVideo; }
    bvChannelData *channel() const;
    QWidget *videoScreen() const { return m_pVideoScreen; }
    QRect innerRect() const { return QRect(1, 1, width() - 2, height() - 2); }
    quint64 frameId() const { return m_id; }
    // The live frame with that id, or null.
    static PreviewVideoFrame *frameById(quint64 id);
    // A channel whose status lets a cell start it (online, playing, alarm, sleeping).
    static bool isStartable(const bvChannelData *channel);

    // Instant playback of the last ten minutes in this cell, in place of its live window. The
    // one player of the process is a child of the cell it plays in; only that cell deletes it.
    static constexpr qint64 kInstantSpanMs = 600000;
    void startPlayback();
    bool isPlayback(bool thisWindow) const;
    // Goes with its cell (a child of it); null when none.
    static QPointer<simpPlayback> m_simpePlayback;
    // The control bar's and the live page's questions about instant playback.
    static void fillPlaybackHooks();

    bool m_bLeftPressed = false;

public slots:
    void restorePreviewSlot();

signals:
    void videoStatusChanged();
    void ChNStalkStatusChangedreq();
    void switchVideoFrame(PreviewVideoFrame *source, PreviewVideoFrame *target);
    void previewStoped(PreviewVideoFrame *frame);
    void switchCh4kResolutionreq();
    // A channel was put into the cell (an opening: the user's, or the wall's own placing).
    void channelSet(PreviewVideoFrame *frame);
    // The cell's device emptied it; `channel` stays its layout entry.
    void emptiedByDevice(PreviewVideoFrame *frame, bvChannelData *channel);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Runs the drag (waits until it ends); tests replace it.
    virtual void execDrag(QDrag *drag);

private:
    void stopCell(bool forgetChannel);
    void startWindow();
    // A command of the window that needs the user's right on its channel (toast 183 without).
    void runWithRight(CellRight right, void (PreviewVideo::*command)());
    bool isPreviewing() const;
    static PreviewVideoFrame *dragSource(const QMimeData *data);

    PreviewVideo *m_pVideo = nullptr;
    QPointer<bvChannelData> m_pChannel;
    QPointer<bvChannelData> m_pLayoutChannel;
    bool m_bLayoutSoundOn = false;
    bool m_bLayoutPlaced = false;
    QPoint m_pressPoint;
    bool m_bCtrlBarEnter = false;
    int m_nCtrlBarHeight = 30;
    QWidget *m_pVideoScreen = nullptr;
    quint64 m_id = 0;
};
