// Sound, digital zoom and display scale of a live window. The zoom selection the user drags is
// published to the draw callback as a snapshot; the zoom area goes to the play library as fractions.
#include "videowindow/PreviewVideo.h"

#include "alarm/DevMsgDistributor.h"
#include "base/ResFun.h"
#include "videowindow/PlaybackToolGeometry.h"
#include "videowindow/VideoScreen.h"
#include "sdkwrapper/devBase.h"

#include <QCursor>
#include <QDebug>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMinMove = 4;         // a drag counts from 4 pixels in both directions
constexpr int kDoubleClickMs = 299;  // a second release this soon resets the view
constexpr int kMinZoomPixels = 10;  // a nested zoom narrower than this keeps the previous one
// The view area as fractions of the picture, from edge to edge. Sending it undoes a zoom.
const bv_rect kWholePicture {0.0f, 0.0f, 1.0f, 1.0f};

}  // namespace

// Gives the clock by reference, so another one can be put in its place. The built-in one counts
// milliseconds from its first call, so it never gives a negative time, and a negative
// m_lastRelease can mean that no release has happened yet.
std::function<qint64()> &PreviewVideo::clock()
{
    static std::function<qint64()> now = [] {
        static QElapsedTimer t;
        if (!t.isValid())
            t.start();
        return t.elapsed();
    };
    return now;
}

// The audio goes on through the alarm centre's distributor, which may ask for it back.
void PreviewVideo::routeSound(devBase *dev)
{
    DevMsgDistributor *d = DevMsgDistributor::serviceInstance();
    if (!d) {
        // Without a distributor the sound is switched on directly, and no request to give it back
        // can arrive.
        dev->soundControl(m_hPreview, 1);
        return;
    }
    d->openSound(dev, m_hPreview, 1);
    // The sound can be routed again and again while windows are switched. The unique connection
    // keeps one request from being handled twice.
    connect(d, &DevMsgDistributor::closeSoundRequest, this, &PreviewVideo::closeSoundSwitchVideo, Qt::UniqueConnection);
}

void PreviewVideo::unrouteSound()
{
    if (DevMsgDistributor *d = DevMsgDistributor::serviceInstance())
        disconnect(d, &DevMsgDistributor::closeSoundRequest, this, &PreviewVideo::closeSoundSwitchVideo);
}

// Two flags describe the sound: m_bSoundOn is the wish to hear this window, m_bSoundRouted says
// whether it is sounding now. They part only when closeSoundSwitchVideo takes the sound away for a
// while.
void PreviewVideo::openSound()
{
    devBase *dev = liveDev();
    if (m_bSoundOn || !m_bPlaying || !m_hPreview || !dev)
        return;
    routeSound(dev);
    m_bSoundOn = true;
    m_bSoundRouted = true;
    qDebug() << "ch:" << m_nChannel << "opensound";
}

// Ends both the wish and the routing, so openSoundSwitchVideo will not bring the sound back
// afterwards.
void PreviewVideo::closeSound()
{
    devBase *dev = liveDev();
    if (!m_bSoundOn || !m_bPlaying || !m_hPreview || !dev)
        return;
    dev->soundControl(m_hPreview, 0);
    m_bSoundOn = false;
    m_bSoundRouted = false;
    unrouteSound();
    qDebug() << "closeSound";
    emit videoStatusChanged();
}

void PreviewVideo::openOrCloseSound()
{
    if (m_bSoundOn)
        closeSound();
    else
        openSound();
}

void PreviewVideo::setSound(bool on)
{
    if (on)
        openSound();
    else
        closeSound();
}

// Answers the distributor's request to give the sound back. m_bSoundOn stays set on purpose:
// openSoundSwitchVideo reads it to know that this window should sound again.
void PreviewVideo::closeSoundSwitchVideo()
{
    devBase *dev = liveDev();
    if (!m_bSoundOn || !m_bPlaying || !m_bSoundRouted || !dev || !m_hPreview)
        return;
    dev->soundControl(m_hPreview, 0);
    m_bSoundRouted = false;
    unrouteSound();
    emit videoStatusChanged();
}

void PreviewVideo::openSoundSwitchVideo()
{
    devBase *dev = liveDev();
    // Only a window that was switched on and then lost its routing gets through, so a repeated
    // call does nothing.
    if (!m_bSoundOn || !m_bPlaying || m_bSoundRouted || !dev || !m_hPreview)
        return;
    routeSound(dev);
    m_bSoundRouted = true;
}

void PreviewVideo::setVolumeResp(int volume)
{
    devBase *dev = liveDev();
    if (!m_bPlaying || !m_hPreview || !dev)
        return;
    const int result = dev->setVolume(m_hPreview, volume);
    qDebug() << "value:" << volume << "!!!!setVolume:" << result;
}

int PreviewVideo::getRemoteVolume()
{
    devBase *dev = liveDev();
    // Zero also stands for a window that has no stream to ask.
    return m_bPlaying && m_hPreview && dev ? dev->getVolume(m_hPreview) : 0;
}

void PreviewVideo::applyViewArea(const bv_rect &area)
{
    if (devBase *dev = liveDev(); dev && m_hPreview)
        dev->setViewArea(m_hPreview, &area);
}

// Works as a switch: a second call leaves the zoom and shows the whole picture again. Entering
// changes only the cursor and the mode; the picture changes once a drag has been released.
void PreviewVideo::Zoom()
{
    if (!m_hPreview)
        return;
    if (m_bZoom) {
        leaveZoom();
        return;
    }
    surfaceNative();
    m_pScreen->unsetCursor();
    const QPixmap pic(ResFun::GetPngResUrlByName(QStringLiteral("preview/zoom_mouse_icon"), true));
    if (!pic.isNull())
        m_pScreen->setCursor(QCursor(pic, pic.width() / 2, pic.height() / 2));
    m_bZoom = true;
    // With no earlier area, the first drag is measured against the whole picture.
    m_RectLastZoom = QRect();
}

void PreviewVideo::leaveZoom()
{
    m_RectLastZoom = QRect();
    // A negative size marks that no selection is being drawn. The overlay is published at the end,
    // when the selection and the mode have both been reset.
    m_rectSelect = QRect(0, 0, -1, -1);
    m_bZoomDrag = false;
    applyViewArea(kWholePicture);
    m_pScreen->setCursor(Qt::ArrowCursor);
    m_bZoom = false;
    publishOverlay();
}

// Turns a selection drawn on an already zoomed view into an area of the unzoomed surface, taking
// the last area to fill the surface. On an 800x600 surface with the last area at (200,150) sized
// 400x300, both scales are 0.5, so a selection at (100,60) sized 200x150 becomes (250,180) sized
// 100x75. On false, the output is left untouched.
bool PreviewVideo::nestedZoomArea(const QRect &last, const QRect &selection, QSize surface, QRect *area)
{
    if (last.isNull()) {
        *area = selection;
        return true;
    }
    if (surface.width() <= 0 || surface.height() <= 0)
        return false;
    const double sx = double(last.width()) / surface.width();
    const double sy = double(last.height()) / surface.height();
    const QRect nested(last.left() + int(std::floor(selection.left() * sx)),
                       last.top() + int(std::floor(selection.top() * sy)), int(std::floor(selection.width() * sx)),
                       int(std::floor(selection.height() * sy)));
    // With a scale of 0.5, a selection 18 pixels wide gives 9 and is refused.
    if (nested.width() < kMinZoomPixels || nested.height() < kMinZoomPixels)
        return false;
    *area = nested;
    return true;
}

bool PreviewVideo::zoomFractions(const QRect &area, QSize surface, bv_rect *fractions)
{
    // The live window's zoom area reaches the play library as the playback window's does.
    return PlaybackToolGeometry::viewFractions(area, surface, fractions);
}

bool PreviewVideo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pScreen && event->type() == QEvent::Resize)
        publishOverlay();  // the pictures' places follow the surface's size
    if (watched == m_pScreen && m_bZoom && zoomMouse(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Follows one drag through press, move and release. True, which keeps the event from the surface,
// is returned only for a release that resets the view; the surface still receives the others.
bool PreviewVideo::zoomMouse(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const QPoint pos = static_cast<QMouseEvent *>(event)->localPos().toPoint();
    if (type == QEvent::MouseButtonPress) {
        m_bZoomDrag = true;
        // Start and current point begin equal and part only when a move is long enough, so
        // equality at release means that nothing was dragged.
        m_zoomStart = m_zoomCur = pos;
        return false;
    }
    if (type == QEvent::MouseMove) {
        if (!m_bZoomDrag)
            return false;
        const int dx = std::abs(pos.x() - m_zoomStart.x()), dy = std::abs(pos.y() - m_zoomStart.y());
        // Both directions must reach the limit: a drag of 50 by 3 pixels leaves the selection and
        // m_zoomCur as they were.
        if (dx < kMinMove || dy < kMinMove)
            return false;
        m_zoomCur = pos;
        m_rectSelect = QRect(std::min(pos.x(), m_zoomStart.x()), std::min(pos.y(), m_zoomStart.y()), dx, dy);
        publishOverlay();
        m_pScreen->update();
        return false;
    }

    const qint64 now = clock()();
    // Making the two points equal sends a quick second release down the same path as a click
    // without a drag, which shows the whole picture.
    if (m_lastRelease >= 0 && now - m_lastRelease <= kDoubleClickMs)
        m_zoomStart = m_zoomCur;
    m_lastRelease = now;
    if (m_zoomStart == m_zoomCur) {
        m_rectSelect = QRect(0, 0, -1, -1);
        m_RectLastZoom = QRect();
        m_bZoomDrag = false;
        applyViewArea(kWholePicture);
        publishOverlay();
        return true;
    }
    m_rectSelect = m_rectSelect.normalized();
    if (m_rectSelect.width() == 0 && m_rectSelect.height() == 0) {
        m_bZoomDrag = false;
        return false;
    }
    const QSize surface = m_pScreen->size();
    QRect area;
    if (!nestedZoomArea(m_RectLastZoom, m_rectSelect, surface, &area)) {
        qDebug() << "AAAAAAAAAAAAAAAAAAAA m_RectLastZoom" << m_RectLastZoom;
        qDebug() << "SSSSSSSSSSSSSSSSSSSSS m_RectLastZoom" << m_RectLastZoom;
    } else {
        bv_rect fractions {};
        if (zoomFractions(area, surface, &fractions)) {
            // The area is remembered only when it could be turned into fractions, so that the next
            // nested selection is scaled from the area last sent for display.
            m_RectLastZoom = area;
            applyViewArea(fractions);
        }
    }
    // The drawn selection goes away whether the zoom was accepted or refused; a refusal keeps the
    // previous view.
    m_rectSelect = QRect(0, 0, -1, -1);
    m_bZoomDrag = false;
    publishOverlay();
    m_pScreen->update();
    return false;
}

// Kind 2, for example, gives {"proportion":"4:3 proportion"}. The range check keeps the index
// inside the four names.
QByteArray PreviewVideo::displayScaleJson(int kind)
{
    static const char *const names[] = {"full window", "picture proportion", "4:3 proportion", "16:9 proportion"};
    const QString name = kind >= 0 && kind < 4 ? QLatin1String(names[kind]) : QLatin1String("");
    return QJsonDocument(QJsonObject{{"proportion", name}}).toJson(QJsonDocument::Compact);
}

void PreviewVideo::swtichDisplayScale(int kind)
{
    devBase *dev = liveDev();
    if (!m_hPreview || !dev)
        return;
    // The JSON bytes are a temporary that lives until this statement ends, so the pointer is good
    // only during the call.
    dev->switchDispalyScale(m_hPreview, displayScaleJson(kind).constData());
}
