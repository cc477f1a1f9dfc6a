#include "videowindow/BvVideoControlBar.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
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
    const auto button = [this](const QString &picture, int tip) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("previewCtrBtn"));
        b->setIconSize(QSize(20, 20));
        b->setIcon(QIcon(ResFun::GetPngResUrlByName(picture, true)));
        b->setToolTip(LoadStringFromID(tip));
        return b;
    };
    m_capture = button(QStringLiteral("preview/CtrBar_snap"), 30);
    m_record = button(QStringLiteral("preview/CtrBar_record"), 207);
    m_zoom = button(QStringLiteral("preview/CtrBar_zoom"), 318);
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
    m_record->setIcon(QIcon(ResFun::GetPngResUrlByName(
        recording ? QStringLiteral("playback/Controlbar_recording") : QStringLiteral("playback/Controlbar_record"), true)));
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
