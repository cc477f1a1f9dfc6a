#include "videowindow/BvVideoControlBar.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QHBoxLayout>
#include <QToolButton>

std::function<void(int)> &BvVideoControlBar::toastSeam()
{
    static std::function<void(int)> seam;
    return seam;
}

static void barToast(int id)
{
    if (BvVideoControlBar::toastSeam())
        BvVideoControlBar::toastSeam()(id);
    else
        Msg() << LoadStringFromID(id);
}

BvVideoControlBar::BvVideoControlBar(PreviewVideo *video, QWidget *parent) : QFrame(parent), m_video(video)
{
    setObjectName(QStringLiteral("EMappreviewBar"));
    // The pictures are strips of state frames: each button shows the frame of its state, as the
    // other bars' buttons do.
    const auto button = [this](const QString &picture, int tip, int kind) {
        auto *b = new SSToolButton(this);
        b->setObjectName(QStringLiteral("previewCtrBtn"));
        b->setIconSize(QSize(20, 20));
        b->setBorderImage(ResFun::GetPngResUrlByName(picture, true, QStringLiteral("svg")), 3, 32, kind, 0);
        b->setToolTip(LoadStringFromID(tip));
        return b;
    };
    m_capture = button(QStringLiteral("preview/CtrBar_snap"), 30, 6);
    m_record = button(QStringLiteral("preview/CtrBar_record"), 207, 6);
    m_zoom = button(QStringLiteral("preview/CtrBar_zoom"), 318, 7);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 40, 0);
    line->setSpacing(6);
    line->addStretch();
    line->addWidget(m_capture);
    line->addWidget(m_record);
    line->addWidget(m_zoom);
    connect(m_capture, &QToolButton::clicked, this, &BvVideoControlBar::doStartCapture);
    connect(m_record, &QToolButton::clicked, this, &BvVideoControlBar::doStartOrStopRecord);
    connect(m_zoom, &QToolButton::clicked, this, &BvVideoControlBar::doSwitchMagnifierMode);
    updateButtonStatus();
}

void BvVideoControlBar::setVideo(PreviewVideo *video)
{
    m_video = video;
    updateButtonStatus();
}

void BvVideoControlBar::updateButtonStatus()
{
    bvChannelData *ch = m_video ? m_video->channel() : nullptr;
    m_capture->setEnabled(ch && PreviewVideoFrame::hasRight(ch, PreviewVideoFrame::CellRight::Capture));
    m_record->setEnabled(ch && PreviewVideoFrame::hasRight(ch, PreviewVideoFrame::CellRight::Record));
    const bool recording = m_video && m_video->isRecording();
    const QString picture =
        recording ? QStringLiteral("playback/Controlbar_recording") : QStringLiteral("playback/Controlbar_record");
    if (picture != m_recordPicture) {
        m_recordPicture = picture;
        m_record->setBorderImage(ResFun::GetPngResUrlByName(picture, true, QStringLiteral("svg")), 3, 32, 6, 0);
    }
}

void BvVideoControlBar::doStartCapture()
{
    bvChannelData *ch = m_video ? m_video->channel() : nullptr;
    if (!ch)
        return;
    if (!PreviewVideoFrame::hasRight(ch, PreviewVideoFrame::CellRight::Capture)) {
        barToast(183);
        return;
    }
    m_video->capture();
}

void BvVideoControlBar::doStartOrStopRecord()
{
    if (!m_video)
        return;
    bvChannelData *ch = m_video->channel();
    if (ch && !PreviewVideoFrame::hasRight(ch, PreviewVideoFrame::CellRight::Record)) {
        barToast(183);
        return;
    }
    m_video->record();
    updateButtonStatus();
}

void BvVideoControlBar::doOpenOrCloseSound()
{
    if (m_video && m_video->channel())
        m_video->openOrCloseSound();
}

void BvVideoControlBar::doSwitchMagnifierMode()
{
    if (m_video && m_video->channel())
        m_video->Zoom();
}
