#include "videowindow/BvPreviewVideoForEmap.h"

#include "base/XmlLanguage.h"
#include "model/bvChannelData.h"
#include "videowindow/BvVideoControlBar.h"
#include "videowindow/PreviewVideo.h"

#include <QDateTime>
#include <QLabel>
#include <QVBoxLayout>

BvPreviewVideoForEmap::BvPreviewVideoForEmap(bvChannelData *channel, QWidget *parent, bool fixedSize, bool alarmCell)
    : QFrame(parent), m_alarmCell(alarmCell)
{
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("alarmVideoLab"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setStyleSheet(QStringLiteral(
        "QLabel#alarmVideoLab{background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,stop:0 rgb(60,60,60),"
        "stop:1.0 rgb(30,30,30));color:rgb(255,255,255);}"));
    m_caption->setVisible(alarmCell);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(alarmCell ? 0 : 3, alarmCell ? 0 : 3, alarmCell ? 0 : 3, alarmCell ? 0 : 3);
    layout->setSpacing(0);
    if (alarmCell)
        layout->addSpacing(25);
    makeVideo();
    m_bar = new BvVideoControlBar(m_video, this);
    m_bar->hide();
    if (!alarmCell) {
        setFixedSize(fixedSize ? QSize(352, 288) : QSize(400, 300));
        m_bar->setFixedHeight(30);
        if (!fixedSize)
            m_bar->setFixedWidth(400);
    }
    if (channel)
        setChannel(channel);
}

BvPreviewVideoForEmap::~BvPreviewVideoForEmap()
{
    // The video's stop writes the end of the preview in the operation log.
    if (m_channel && m_video)
        m_video->StopForMap();
}

void BvPreviewVideoForEmap::makeVideo()
{
    auto *v = new PreviewVideo(nullptr, this);
    v->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout()->addWidget(v);
    m_video = v;
    if (m_bar)
        m_bar->setVideo(v);
}

void BvPreviewVideoForEmap::setChannel(bvChannelData *channel, bool start)
{
    if (!channel) {
        stopPreview();
        return;
    }
    // A cell whose video went with its device's channels gets a new one.
    if (!m_video)
        makeVideo();
    if (m_channel == channel)
        return;
    if (m_channel)
        m_video->StopForMap();
    m_video->setPreviewChannelForEMap(channel);
    m_channel = channel;
    m_caption->setText(channel->itemName());
    m_caption->setVisible(m_alarmCell);
    if (start)
        startPreview();
}

void BvPreviewVideoForEmap::startPreview()
{
    if (!m_channel || !m_video || m_video->isPlaying())
        return;
    m_video->startPreviewForMap();
    m_bar->updateButtonStatus();
}

QString BvPreviewVideoForEmap::kindText(int kind)
{
    switch (kind) {
    case 0: return LoadStringFromID(148);
    case 1: return LoadStringFromID(733);
    case 4: case 5: case 6: case 7: case 10: case 11: case 12: case 18: case 19: case 20: case 21: case 22:
        return LoadStringFromID(111);
    case 8: return LoadStringFromID(190);
    case 9: return LoadStringFromID(309);
    case 23: return QStringLiteral("Attribute Detection Alarm");
    default: return QString();
    }
}

void BvPreviewVideoForEmap::setAlarmToolTip(int kind, const QDateTime &time)
{
    setToolTip(QStringLiteral("%1:\n%2:%3\n%4:%5")
                   .arg(LoadStringFromID(108), LoadStringFromID(12), kindText(kind), LoadStringFromID(11),
                        time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
}

void BvPreviewVideoForEmap::stopPreview()
{
    if (!m_video || !m_channel)
        return;
    m_video->StopForMap();
    m_caption->clear();
    setToolTip(QString());
    m_channel = nullptr;
    m_bar->hide();
}

void BvPreviewVideoForEmap::stopRecord()
{
    if (m_video && m_video->isRecording())
        m_video->record();
}

void BvPreviewVideoForEmap::closeChannel(bvChannelData *channel, bool modify)
{
    if (!channel || channel != m_channel)
        return;
    if (m_video)
        m_video->StopForMap();
    m_caption->clear();
    m_caption->hide();
    setToolTip(QString());
    m_channel = nullptr;
    m_bar->hide();
    if (!modify && m_video) {
        // The channel's device goes: so does the video object bound to it.
        m_bar->setVideo(nullptr);
        delete m_video.data();
    }
}

void BvPreviewVideoForEmap::enterEvent(QEvent *event)
{
    if (m_channel) {
        m_bar->show();
        m_bar->raise();
    }
    event->ignore();
}

void BvPreviewVideoForEmap::leaveEvent(QEvent *event)
{
    m_bar->hide();
    event->ignore();
}

void BvPreviewVideoForEmap::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_caption->setGeometry(0, 0, width(), 25);
    const int h = m_bar->height() > 0 ? qMin(m_bar->height(), 30) : 30;
    m_bar->setGeometry(1, height() - h - 1, qMax(0, width() - 2), h);
}
