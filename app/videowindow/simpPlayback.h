#pragma once
// Instant playback: the small player that replaces the live picture of one wall cell with the
// channel's recording of the last minutes. It searches the device's recordings of the span,
// plays them as one remote-playback session into its own surface, shows a progress slider over
// the recordings it found, and asks the cell for live view again when the recording ends,
// when nothing was found within 30 s, or when the user presses its return button.
//
// GUI thread only: the search's records (event 1004) and the session's status (1006) arrive
// as posted events. Its device object is looked up through the channel at every use, so a
// device that logged out meanwhile is never called.
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class DeviceIteminfo;
class QFrame;
class QLabel;
class QMovie;
class QStackedWidget;
class QTimer;
class SSPushButton;
class SSToolButton;
class Widget_Video;
class bvChannelData;
class bvSlider;
class devBase;

class simpPlayback : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSearchTickMs = 3000;
    static constexpr int kProgressTickMs = 1000;
    static constexpr qint64 kPlayAfterMs = 3000;
    static constexpr qint64 kGiveUpAfterMs = 30000;
    static constexpr const char *kTimeFormat = "yyyy-MM-dd hh:mm:ss";
    enum PlayState { Playing = 0, Paused = 2, Stopped = 3 };

    // What the player asks of its surroundings; empty entries take the defaults (the local
    // clock, a steady millisecond clock, the message toast). Tests replace them.
    struct Seams
    {
        std::function<QDateTime()> now;
        std::function<qint64()> steadyMs;
        std::function<void(int textId)> toast;
        std::function<bool(bvChannelData *)> playbackRight;
    };
    static Seams &seams();
    // Device times are the device's wall clock written as if UTC: every time of this player is a
    // UTC QDateTime holding those wall fields, so no zone's summer time moves or drops one.
    static QDateTime currentTime();
    // The wall fields of `t` (whatever its zone) as a device time.
    static QDateTime deviceTime(const QDateTime &t);
    // "yyyy-MM-dd hh:mm:ss" read and written by the device time module; invalid for other texts.
    static QDateTime deviceTime(const QString &text);
    static QString deviceText(const QDateTime &t);
    // The toast seam, or the message toast.
    static void showToast(int textId);

    // One recording the search found. Its clipped times and duration count only once inSpan is set.
    struct Record
    {
        QDateTime begin;
        QDateTime end;
        int type = 0;
        int size = 0;
        int inSpan = 0;
        qint64 seconds = 0;
    };

    explicit simpPlayback(QWidget *parent = nullptr);
    ~simpPlayback() override;

    void startSearch(QFrame *frame, bvChannelData *channel, QDateTime begin, QDateTime end);
    void stopSearch();
    void startPlayback();
    void stopPlayback();
    bool isPlaying(QFrame *frame) const;
    void setPlayMode(const QString &operation);
    void reposPlayback(const QString &time);
    void getPlaybackTime();
    void updatePlaySlider(const QString &time);
    void hideCtrls(bool show);

    // The slider value for a play time, and the seek target of a slider position (invalid when
    // none), over the records as they stand.
    int sliderValueAt(const QDateTime &time) const;
    QDateTime seekTarget(int position) const;

    const QList<Record> &records() const { return m_records; }
    qint64 total() const { return m_total; }
    int playState() const { return m_nPlayState; }
    bool hasSearch() const { return m_hSearch != nullptr; }
    bool hasSession() const { return m_hPlay != nullptr; }
    bool isSoundOn() const { return m_bSoundOn; }
    QTimer *timer() const { return m_pTimer; }
    Widget_Video *surface() const { return m_pVideo; }
    QStackedWidget *pages() const { return m_pStack; }
    bvSlider *slider() const { return m_pSlider; }
    SSToolButton *playButton() const { return m_pBtnPlay; }
    SSPushButton *soundButton() const { return m_pBtnSound; }
    SSToolButton *returnButton() const { return m_pBtnReturn; }
    int sliderPosition() const { return m_nSliderPos; }

signals:
    void restorePreviewSig();

public slots:
    void videoSliderReleased();
    void OnTimer();
    void playback();
    void Onclicked(int pos);
    void OpenSoundOn();
    // Another window takes the audio: this one goes mute.
    void closeSoundForOther();

protected:
    void customEvent(QEvent *event) override;

private:
    void createWidget();
    void createConnection();
    void onRecordText(const QByteArray &text);
    void onStatusText(const QByteArray &text);
    void goToPlay();
    static qint64 steadyNowMs();
    qint64 elapsedMs() const;
    devBase *deviceObject() const;
    QByteArray controlJson(const char *member, const QString &value) const;
    void setPlayPicture(bool playing);

    QStackedWidget *m_pStack = nullptr;
    QLabel *m_pLoading = nullptr;
    Widget_Video *m_pVideo = nullptr;
    SSToolButton *m_pBtnPlay = nullptr;
    SSPushButton *m_pBtnSound = nullptr;
    bvSlider *m_pSlider = nullptr;
    SSToolButton *m_pBtnReturn = nullptr;
    QMovie *m_pMovie = nullptr;
    QTimer *m_pTimer = nullptr;

    QPointer<bvChannelData> m_pChannel;
    QPointer<QFrame> m_pFrame;
    // The device object the handles belong to: a handle is handed back only to it, and only
    // while it still exists.
    devBase *m_pDev = nullptr;
    void *m_hSearch = nullptr;
    void *m_hPlay = nullptr;
    QDateTime m_begin;
    QDateTime m_end;
    int m_nSliderPos = 0;
    int m_nPlayState = Playing;
    qint64 m_total = 0;
    bool m_bActive = false;
    QList<Record> m_records;
    qint64 m_searchStartMs = 0;
    bool m_bSoundOn = false;
};
