#pragma once
// One live window with a caption and a small floating control bar (snapshot, record,
// magnifier): a cell of the alarm popup, or the one-camera window of the e-map and topology
// views. A cell whose video object went with its channel's device gets a new one when it is
// given a channel again.
#include <QFrame>
#include <QPointer>

#include "videowindow/PreviewVideo.h"

class BvVideoControlBar;
class QLabel;
class bvChannelData;

class BvPreviewVideoForEmap : public QFrame
{
    Q_OBJECT
public:
    BvPreviewVideoForEmap(bvChannelData *channel, QWidget *parent, bool fixedSize, bool alarmCell);
    ~BvPreviewVideoForEmap() override;

    // start false: the channel is shown but its stream is left for startPreview().
    void setChannel(bvChannelData *channel, bool start = true);
    void startPreview();
    bvChannelData *channel() const { return m_channel; }
    PreviewVideo *video() const { return m_video; }
    QLabel *caption() const { return m_caption; }
    BvVideoControlBar *controlBar() const { return m_bar; }
    // "%1:\n%2:%3\n%4:%5": device and channel, kind, time.
    void setAlarmToolTip(int kind, const QDateTime &time);
    static QString kindText(int kind);
    void stopPreview();
    void stopRecord();

public slots:
    void closeChannel(bvChannelData *channel, bool modify);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void makeVideo();

    bvChannelData *m_channel = nullptr;
    QPointer<PreviewVideo> m_video;
    QLabel *m_caption = nullptr;
    BvVideoControlBar *m_bar = nullptr;
    bool m_alarmCell = false;
};
