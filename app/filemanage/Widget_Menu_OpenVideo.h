#pragma once
// The local video player: plays the private record format, AVI and MP4 from its file list with
// pause, speeds, single frame, seeking, sound, capture, digital zoom and fish-eye correction.
// Everything that touches the file goes through devBase's local-play functions; statuses come
// back as event 1036. The main window keeps one player for the whole run.
#include "widgets/dialogs/Widget_DialogBase.h"
#include "widgets/fisheye/BvFisheyeModeWidget.h"

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QTimer>

class BvVolumeWidget;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QSlider;
class SSToolButton;
class Widget_Video;
class bvBaseLineEdit;
class bvPlayerListItem;

class Widget_Menu_OpenVideo : public Widget_DialogBase
{
    Q_OBJECT
public:
    enum PlayState { Playing = 0, Stopped = 1, Paused = 2, OtherSpeed = 3 };

    explicit Widget_Menu_OpenVideo(QObject *obj = nullptr, QWidget *parent = nullptr);
    ~Widget_Menu_OpenVideo() override;

    // Adds a file (once) and plays it when nothing plays.
    void setFileName(const QString &path);
    // 5 unreadable, 1 "IMKH", 2 "DHAV", else 0 (the private format, AVI, MP4, short files).
    static int getFileFactory(const QString &path);
    // The speed ladder: index 1..9 (5 normal) to its request text and label.
    static QString speedRequest(int index);
    static QString speedLabel(int index);

    // The files every player of the process plays now (GUI thread); removal spares them.
    static QStringList playingPaths();

    bool isPlaying() const { return m_session != nullptr; }
    int playState() const { return m_state; }
    int speedIndex() const { return m_speed; }
    QString playingPath() const { return m_playingPath; }
    QStringList names() const { return m_names; }
    QListWidget *listWidget() const { return m_list; }
    bvPlayerListItem *rowAt(int row) const;
    QSlider *slider() const { return m_slider; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *speedLabelWidget() const { return m_speedLabel; }
    Widget_Video *videoArea() const { return m_video; }
    SSToolButton *button(const char *objectName) const;
    BvVolumeWidget *volumeWidget() const { return m_volWid; }
    BvFisheyeModeWidget *fisheyePanel() const { return m_fish; }
    QRect zoomRegion() const { return m_zoomRegion; }
    bool zoomMode() const { return m_zoom; }
    bool fisheyeMode() const { return m_fishMode; }
    // The last fish-eye mouse request (tests).
    QByteArray lastFisheyeRequest() const { return m_lastFishRequest; }
    QString lastCapture() const { return m_lastCapture; }
    // Seeks to the slider position p (0..1000), as a click or a release does.
    void seekTo(int p) { videoSliderReleased(p); }

public slots:
    void play();
    void stop();
    void slow();
    void fast();
    void single_step();
    void sound();
    void capture();
    void zoom();
    void hideOrShowFishDlg();
    void OnTimer();
    void videoSliderPressed();
    void videoSliderReleased(int value = -1);
    void setFisheyeModeRsp(FISHEYE_COMB_TYPE_E mode);
    void setVolumeResp(int volume);
    void setSoundResp(bool on);
    void closeRsp();
    // The list.
    void addNewFile();
    void SelectFileDir();
    void clearAllItems();
    void hideListWidget();
    void itemDoubleClicked();
    void remoteCurItemWidget(QWidget *row);
    void SearchItem();

protected:
    void customEvent(QEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void changeBtnStatus(int state);
    int updateSpeedStatus();
    int pause_(const QString &operation);
    void updatePlaySlider(const QString &currentTime);
    void updatePlaySlider(unsigned current);
    void closeZoom();
    void zoomEvent(QEvent *event);
    void fisheyeEvent(QEvent *event);
    void sendFisheyeMouse(const char *flag, const QPoint &p, int delta = 0, bool withDelta = false);
    void publishDraw();
    void sendZoomRegion();
    void addFolderEntries(const QString &folder);
    // The first dropped URL a drop over the video area may add; empty when none.
    QString droppable(const QMimeData *data, const QPoint &pos) const;
    void setButtonPicture(SSToolButton *b, const char *picture);

    QObject *m_owner = nullptr;
    int m_kind = 0;
    void *m_session = nullptr;
    quint64 m_drawToken = 0;
    int m_state = Stopped;
    int m_speed = 5;
    bool m_singleFrame = false;
    bool m_soundOn = false;
    bool m_zoom = false;
    bool m_fishMode = false;
    QString m_begin, m_end;
    unsigned m_rangeEnd = 0;
    QString m_current;
    QString m_playingPath;
    int m_lastDragged = 0;
    bool m_timerHeld = false;
    QTimer m_timer;
    QRect m_drawRect{QPoint(0, 0), QPoint(-1, -1)};
    QRect m_zoomRegion;
    QPoint m_press, m_last;
    bool m_drag = false;
    QByteArray m_lastFishRequest;
    QString m_lastCapture;

    BvFisheyeModeWidget *m_fish = nullptr;
    Widget_Video *m_video = nullptr;
    bvBaseLineEdit *m_search = nullptr;
    QListWidget *m_list = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_speedLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    BvVolumeWidget *m_volWid = nullptr;
    QHash<QString, SSToolButton *> m_buttons;

    QStringList m_names;
    QHash<QListWidgetItem *, bvPlayerListItem *> m_rows;
    bool m_listHidden = true;
    QTimer m_searchTimer;
    QString m_addFilesFolder, m_addFolderFolder;
};
