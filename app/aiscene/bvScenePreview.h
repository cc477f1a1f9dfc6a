#pragma once
// One scene video cell: the live picture of a channel (its sub stream), with the number bar and
// an info label ("CH%1") laid over it as frameless windows of their own, so that they stay above
// the native video surface. An empty cell shows its add control, which asks for the scenario
// set-up. The grid that holds the cell places the overlays after every move and resize.
#include "devices/DeviceIteminfo.h"
#include "aiscene/SceneCounts.h"

#include <QFrame>
#include <QImage>
#include <QPointer>

class PreviewVideo;
class QLabel;
class QTimer;
class QToolButton;
class bvChannelData;
class bvDisplayNumbar;

class bvScenePreview : public QFrame
{
    Q_OBJECT
public:
    explicit bvScenePreview(QWidget *parent = nullptr);
    ~bvScenePreview() override;

    void setCurChannel(bvChannelData *channel);
    bvChannelData *getCurChannel() const { return m_channel; }
    void setShowdisplaybar(bool show);
    void setpoint();
    void setCurInfoHide(bool hide);
    void setIsAttendance(bool on);
    void stopPreview();
    // Loads the black placeholder shown while no video runs.
    void readImage();

    bvDisplayNumbar *numberBar() const { return m_bar; }
    QLabel *infoLabel() const { return m_info; }
    QToolButton *addControl() const { return m_add; }
    PreviewVideo *video() const { return m_video; }
    bool isStreaming() const;
    QTimer *pointTimer() const { return m_pPointTimer; }
    const QImage &placeholder() const { return m_image; }


    // Written by the grid.
    bool m_bDisplayBar = true;  // display bar allowed
    bool m_bCompactBar = false;

public slots:
    // A logout of the device, or the loss of any of its channels, stops the cell's video.
    void logoutStreamstop(quint64 deviceId, qint32 channel);

signals:
    void sendnumber(displayNumbar number);
    void toSetupWidget();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void startStream();
    void stopStream();

    bvChannelData *m_channel = nullptr;
    QPointer<DeviceIteminfo> m_device;
    QMetaObject::Connection m_logout, m_gone;
    QImage m_image;
    QTimer *m_pPointTimer = nullptr;
    PreviewVideo *m_video = nullptr;
    bvDisplayNumbar *m_bar = nullptr;
    QLabel *m_info = nullptr;
    QToolButton *m_add = nullptr;
    bool m_show = false;
    bool m_infoHidden = false;
    bool m_attendance = false;
};
