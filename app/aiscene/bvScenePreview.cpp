#include "aiscene/bvScenePreview.h"

#include "aiscene/bvDisplayNumbar.h"
#include "base/ResFun.h"
#include "comm/BvDevParamWrap.h"
#include "sdkwrapper/devBase.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "videowindow/PreviewVideo.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

bvScenePreview::bvScenePreview(QWidget *parent) : QFrame(parent)
{
    SceneCounts::registerTypes();
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    m_video = new PreviewVideo(nullptr, this);
    m_video->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_video, 0, 0);
    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("m_pBtnAdd"));
    m_add->setFixedSize(40, 40);
    m_add->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("faceID/attendance_addFrame"), true)));
    m_add->setIconSize(QSize(40, 40));
    // Near-black on the black placeholder: only the picture of the add frame shows, not the
    // theme's grey button face and border.
    m_add->setStyleSheet(QStringLiteral("border:0px;background-color:#010101;"));
    layout->addWidget(m_add, 0, 0, Qt::AlignCenter);
    connect(m_add, &QToolButton::clicked, this, &bvScenePreview::toSetupWidget);

    // The overlays are windows of their own, owned by the cell (deleted with it).
    m_bar = new bvDisplayNumbar(this);
    m_bar->hide();
    connect(m_bar, &bvDisplayNumbar::sendTonumber, this, &bvScenePreview::sendnumber);
    m_info = new QLabel(this);
    m_info->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_info->setMinimumWidth(60);
    m_info->setStyleSheet(QStringLiteral("color:white;background-color:black;"));
    m_info->hide();
    // Once more 100 ms after the last resize, when the layout has settled.
    m_pPointTimer = new QTimer(this);
    m_pPointTimer->setInterval(100);
    connect(m_pPointTimer, &QTimer::timeout, this, &bvScenePreview::setpoint);
    // No video yet: the placeholder and the add control show.
    m_video->hide();
    readImage();
}

bvScenePreview::~bvScenePreview()
{
    stopStream();
}

bool bvScenePreview::isStreaming() const { return m_video && m_video->isPlaying(); }

void bvScenePreview::setCurChannel(bvChannelData *channel)
{
    if (!channel)
        return;
    if (m_channel && m_channel != channel)
        stopStream();
    m_channel = channel;
    disconnect(m_logout);
    disconnect(m_gone);
    m_device = channel->getDevice();
    if (m_device) {
        m_logout = connect(m_device.data(), &DeviceIteminfo::DevLogout, this,
                           [this](qulonglong id, int ch) { logoutStreamstop(quint64(id), qint32(ch)); });
        // The channel goes with its device: the cell must not keep it.
        m_gone = connect(m_device.data(), &DeviceIteminfo::destroyed, this, [this] {
            stopPreview();
            m_channel = nullptr;
        });
    }
    startStream();
}

void bvScenePreview::logoutStreamstop(quint64, qint32) { stopPreview(); }

void bvScenePreview::readImage()
{
    const QString path = ResFun::GetPngResUrlByName(QStringLiteral("file/black"), true);
    if (!path.isEmpty())
        m_image.load(path);
    update();
}

void bvScenePreview::startStream()
{
    // Without a logged-in device the start is skipped and the cell keeps its look.
    if (!m_channel || isStreaming() || !m_device || !m_device->conn())
        return;
    // A channel number the device does not have (its channel count shrank, or the tree holds a
    // stale row) is not asked for.
    int channels = 0;
    int analog = 0;
    if (!m_device->conn()->getchNums(channels, analog) || m_channel->m_chNo >= quint64(qMax(channels, 0)))
        return;
    m_video->setPreviewChannelForEMap(m_channel);
    // A channel the capability record gives no sub stream shows its main stream.
    const BvDevParamWrap *caps = m_device ? m_device->paramWrap() : nullptr;
    m_video->show();
    m_video->startPreviewForMap(!caps || caps->isSupportSubStream(m_channel->m_chNo));
    // A refused start (no session) shows the placeholder and, outside attendance, the add control.
    const bool opened = m_video->hasSession();
    if (!opened) {
        if (m_video->isPlaying())
            m_video->StopForMap();
        m_video->hide();
        readImage();
    }
    m_add->setVisible(!m_attendance && !opened);
}

void bvScenePreview::stopStream()
{
    if (m_video && (m_video->isPlaying() || m_video->hasSession())) {
        m_video->StopForMap();
        qDebug() << "close video";
    }
    if (m_video)
        m_video->hide();
}

void bvScenePreview::setShowdisplaybar(bool show)
{
    m_show = show;
    if (show)
        startStream();
    else
        stopPreview();
}

void bvScenePreview::setpoint()
{
    m_pPointTimer->stop();
    m_bar->hide();
    m_info->hide();
    const QRect area = rect();
    m_bar->setLayout(area.width() <= 300 || m_bCompactBar ? 1 : 0);
    const QPoint topLeft = mapToGlobal(area.topLeft());
    const int h = m_bar->height();
    m_bar->setGeometry(topLeft.x() + 2, topLeft.y() + area.height() - h, qMax(0, area.width() - 4), h);
    m_info->move(topLeft);
    if (m_bDisplayBar && m_channel && m_show && isVisible()) {
        m_info->setText(QStringLiteral("CH%1").arg(m_channel->m_chNo + 1));
        m_info->show();
        if (!m_infoHidden)
            m_bar->show();
    }
}

void bvScenePreview::setCurInfoHide(bool hide)
{
    m_infoHidden = hide;
    setpoint();
}

void bvScenePreview::setIsAttendance(bool on)
{
    m_attendance = on;
    m_infoHidden = on;
    m_add->setVisible(!on && !m_channel);
}

void bvScenePreview::stopPreview()
{
    stopStream();
    if (!m_attendance)
        m_add->show();
    readImage();
}

void bvScenePreview::paintEvent(QPaintEvent *event)
{
    if (!m_image.isNull()) {
        QPainter p(this);
        p.drawImage(QRect(2, 2, width(), height()), m_image);
    }
    QFrame::paintEvent(event);
}

void bvScenePreview::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        emit sendnumber(m_bar->getNumber());
    QFrame::mousePressEvent(event);
}

void bvScenePreview::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    setpoint();
    m_pPointTimer->start();
}

void bvScenePreview::moveEvent(QMoveEvent *event)
{
    QFrame::moveEvent(event);
    if (m_bar->isVisible() || m_info->isVisible())
        setpoint();
}

void bvScenePreview::hideEvent(QHideEvent *event)
{
    m_bar->hide();
    m_info->hide();
    QFrame::hideEvent(event);
}
