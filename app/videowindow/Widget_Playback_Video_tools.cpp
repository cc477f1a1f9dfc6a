// A playing window's tools: a clip of the played stream into the manual-record index, instant
// and rectangle snapshots, and digital zoom. The rectangles the user drags are published to
// the session's draw callback as one copy (PlaybackDrawRects); the zoom goes to the play
// library as fractions of the surface.
#include "videowindow/Widget_Playback_Video.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "database/BvLocalManualRecordFileInfoTable.h"
#include "database/bvgroupChTable.h"
#include "devices/DeviceIteminfo.h"
#include "localrecord/FileSearch.h"
#include "utils/FreeFileName.h"
#include "model/bvChannelData.h"
#include "videowindow/PlaybackEnv.h"
#include "videowindow/BvPlayBackScreenShotPic.h"
#include "videowindow/PlaybackDrawRects.h"
#include "videowindow/PlaybackToolGeometry.h"
#include "settings/BvAppSettings.h"
#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/DeviceTime.h"
#include "sdkwrapper/devBase.h"
#include "users/BvSession.h"
#include "videowindow/Widget_Video.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/TagNameDialog.h"
#include "widgets/fisheye/FisheyeMouseReport.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCursor>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>
#include <QFile>
#include <QFileInfo>

#include <utility>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

namespace {

constexpr qint64 kClipMaxSizeDefaultMb = 512;

// The bytes are a temporary: a constData() taken from them in a call's argument list stays valid
// only until that call returns.
QByteArray toolJson(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Falls back to 512 while no settings object exists, so a clip request carries a size limit either
// way.
qint64 clipMaxSizeMb()
{
    const BvAppSettings *s = BvAppSettings::instance();
    return s ? s->recordFileMaxSizeMb() : kClipMaxSizeDefaultMb;
}

// The hot spot is the middle of the picture, so a 32 by 32 icon points with its pixel (16, 16). A
// picture that cannot be loaded gives the plain cross.
QCursor themeCursor(const char *name)
{
    const QPixmap pic(ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg")));
    return pic.isNull() ? QCursor(Qt::CrossCursor) : QCursor(pic, pic.width() / 2, pic.height() / 2);
}

// The picture name of a clip: its path up to the last "." and ".png".
QString clipPictureOf(const QString &clip)
{
    // "a/b.mp4" becomes "a/b.png"; a name without any dot keeps its whole text and just gets
    // ".png" added.
    const int dot = clip.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? clip : clip.left(dot)) + QStringLiteral(".png");
}

}  // namespace

// The seams are built on the first call and returned by reference, so a replaced function stays in
// force for later calls from every window. The popup and snapshot callers test for an empty
// function first; an empty shotDialog counts as "do not save".
Widget_Playback_Video::ToolSeams &Widget_Playback_Video::toolSeams()
{
    static ToolSeams seams = [] {
        ToolSeams s;
        s.tagDialog = &askTagName;
        s.shotDialog = [](const QPixmap &picture) {
            auto *content = new BvPlayBackScreenShotPic;
            Dialog_Base frame(content, LoadStringFromID(1455));
            content->showshotPic(picture);
            // A result of 0 means the user saves the picture; any other result discards it.
            return frame.exec() == 0;
        };
        s.popup = [](const QString &path, int kind) { Msg().Popup(path, kind, true, false, 3000, true); };
        return s;
    }();
    return seams;
}

// Asks the device that opened the session, not the channel's present one, because the handle
// belongs to that device. The pointer is raw, so isDevExist must come before any use of it. No
// session, a vanished device or a negative answer gives an invalid time.
QDateTime Widget_Playback_Video::getCurRemoteTime() const
{
    if (!m_hPlay || !devBase::isDevExist(m_pPlayDev))
        return QDateTime();
    char buffer[64] = {};
    if (m_pPlayDev->getRemotePlayTime(m_hPlay, buffer, int(sizeof buffer)) < 0)
        return QDateTime();
    // The last byte is forced to zero, so a device that fills all 64 bytes still leaves a
    // terminated text of at most 63 characters.
    buffer[sizeof buffer - 1] = '\0';
    return DeviceTime::fromText(QString::fromLatin1(buffer));
}

// The play time files are named after: the title's, or the device's before the title's first tick.
QDateTime Widget_Playback_Video::shownPlayTime() const
{
    QDateTime at = QDateTime::fromString(m_pTime->text(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!at.isValid())
        at = getCurRemoteTime();
    // The local clock is the last resort, so callers can build a file name from the result without
    // checking it.
    return at.isValid() ? at : QDateTime::currentDateTime();
}

// A toggle: the first call starts a clip and queues an index row, the next one stops it and
// settles that row. Both ways out of a started action emit updateVideoRecord with the state really
// reached, so a failed start reports false.
void Widget_Playback_Video::record()
{
    if (!m_pChannel || !m_hPlay || !devBase::isDevExist(m_pPlayDev))
        return;
    bvChannelData *ch = m_pChannel;
    // The row's times ask the device first and the title second, the reverse of shownPlayTime,
    // which names the file.
    QDateTime now = getCurRemoteTime();
    if (!now.isValid())
        now = DeviceTime::fromText(m_pTime->text());
    BvLocalManualRecordFileInfoTable *index = BvLocalManualRecordFileInfoTable::instance();
    if (m_bRecording) {
        // The recorder is stopped before the file is measured, since the size decides whether
        // there is a clip. QFileInfo gives 0 for a missing file, so "not created" and "empty" are
        // handled alike.
        const int rc = m_pPlayDev->stopRecord(m_hPlay);
        m_bRecording = false;
        // A file the recorder could not create holds nothing: no clip, a failure.
        const bool kept = rc != -1 && QFileInfo(m_clipPath).size() > 0;
        // Reads the flag and clears it in one step, so a cut-short clip does not mark the next
        // one.
        const bool cutShort = std::exchange(m_clipCutShort, false);
        if (kept) {
            // The row queued at the start is settled here with the play time of the stop. Under
            // any loginType other than 0 it is dropped instead, while the clip file itself stays
            // and is still announced.
            if (BvSession::loginType == 0)
                index->getChannelToDb(ch->m_id, now);
            else
                index->dropPending(ch->m_id);
        }
        ch->m_bHasRecord = true;
        bvgroupChTable().modChannel(*ch);
        if (kept && cutShort) {
            // It keeps what was written before the recorder failed, but the clip was not saved whole.
            PlaybackEnv::toast(850);
        } else if (kept) {
            if (toolSeams().popup)
                toolSeams().popup(m_clipPath, 2);
        } else {
            // The index must never list a clip whose files are gone.
            index->dropPending(ch->m_id);
            // The clip and its picture go together, as both names were handed to the recorder in
            // the same request.
            QFile::remove(m_clipPath);
            QFile::remove(m_clipPicture);
            PlaybackEnv::toast(850);
        }
        emit updateVideoRecord(m_bRecording);
        return;
    }
    // Cleared before the recorder starts, so that a failure it reports during this clip is not
    // wiped out afterwards.
    m_clipCutShort = false;
    // Clips and snapshots are named after the second shown: one of the same second gets a
    // suffix instead of replacing the earlier file.
    const QString path = bvFreeFileName(FileSearch::getRecordFileName(shownPlayTime(), ch, FileSearch::PlaybackRecord, false));
    if (path.isEmpty()) {
        // No folder could be made for the clip: nothing to record into.
        PlaybackEnv::toast(264);
        emit updateVideoRecord(m_bRecording);
        return;
    }
    m_clipPath = path;
    m_clipPicture = clipPictureOf(path);
    const QJsonObject request{{"file name", m_clipPath},
                              {"picture name", m_clipPicture},
                              {"max single file size", double(clipMaxSizeMb())}};
    // Only -1 is a failure. The index row is created after a successful start, so a refused one
    // leaves nothing pending.
    if (m_pPlayDev->startRecord(m_hPlay, toolJson(request).constData()) == -1) {
        PlaybackEnv::toast(264);
    } else {
        m_bRecording = true;
        PlaybackEnv::toast(265);
        auto *row = new BvLocalRecordFileInfo;
        DeviceIteminfo *dev = ch->getDevice();
        row->GroupDevId = dev ? quint64(dev->ID) : 0;
        row->ChannelId = ch->m_id;
        row->filePath = m_clipPath;
        // The start is the device's play time, not the wall clock: a clip made today from
        // yesterday's recording carries yesterday's time.
        row->StartTime = now;
        row->Factory = dev ? dev->FactoryType : 0;
        index->AddLocalManualRecordToList(row);
    }
    emit updateVideoRecord(m_bRecording);
}

// An instant snapshot of the session's picture, written by the device layer straight to the file.
// Without a usable path the device is not called and the case is treated like a failed capture.
void Widget_Playback_Video::capture()
{
    if (!m_pChannel || !m_hPlay || !devBase::isDevExist(m_pPlayDev))
        return;
    const QString path =
        bvFreeFileName(FileSearch::getCaptureFileName(shownPlayTime(), m_pChannel, FileSearch::PlaybackCapture, false, false));
    const int rc = path.isEmpty() ? -1
                                  : m_pPlayDev->capturePictureByLocal(
                                        m_hPlay, toolJson(QJsonObject{{"picture name", path}}).constData());
    if (rc == -1) {
        // Removes whatever a failed capture may have left behind. The name came from
        // bvFreeFileName, so no earlier snapshot is hit.
        if (!path.isEmpty())
            QFile::remove(path);
        PlaybackEnv::toast(851);
        return;
    }
    m_lastCapture = path;
    if (toolSeams().popup)
        toolSeams().popup(path, 1);
}

// The edges are fractions of the surface from 0 to 1, so (0, 0, 1, 1) is the whole picture.
// Without a live session it does nothing, which lets leaveZoom run at any time.
void Widget_Playback_Video::applyViewArea(float l, float t, float r, float b)
{
    if (!m_hPlay || !devBase::isDevExist(m_pPlayDev))
        return;
    const bv_rect area{l, t, r, b};
    m_pPlayDev->setViewArea(m_hPlay, &area);
}

void Widget_Playback_Video::leaveZoom()
{
    m_zoomSel = QRect();
    m_zoomView = QRect();
    m_toolPress = m_toolCur = QPoint();
    m_zoomPressed = false;
    // The mode is switched off before publishDraw, because that builds the new copy from these
    // members; publishing earlier would keep the old rectangle on the picture.
    m_bZoom = false;
    applyViewArea(0.0f, 0.0f, 1.0f, 1.0f);
    m_pVideo->unsetCursor();
    publishDraw();
}

// Ends the mode but does not resume playback: both tool methods that call it emit
// pauseOrStartPreview(true) beforehand.
void Widget_Playback_Video::leaveShot()
{
    m_bShot = false;
    m_shotSelecting = false;
    m_shotRect = QRect();
    m_toolPress = m_toolCur = QPoint();
    m_pVideo->unsetCursor();
    publishDraw();
}

void Widget_Playback_Video::videoZoom()
{
    if (!m_hPlay) {
        PlaybackEnv::toast(852);
        return;
    }
    if (m_bZoom) {
        leaveZoom();
        return;
    }
    // Snapshot mode had paused the playback, so switching straight to zoom has to resume it as
    // well as leave the mode.
    if (m_bShot) {
        emit pauseOrStartPreview(true);
        leaveShot();
    }
    m_bZoom = true;
    // Zoom and fish-eye both work with the surface's mouse, so turning one on turns the other off.
    m_bFisheye = false;
    m_pVideo->setCursor(themeCursor("preview/zoom_mouse_icon"));
    publishDraw();
}

void Widget_Playback_Video::videoScreenShot()
{
    if (!m_hPlay) {
        PlaybackEnv::toast(852);
        return;
    }
    // Entering pauses the playback, leaving resumes it.
    emit pauseOrStartPreview(m_bShot);
    // m_bShot still holds the state before this call, here and in the signal above: true means the
    // user is leaving, so playback resumed and only the mode is left to clear.
    if (m_bShot) {
        leaveShot();
        return;
    }
    // Also puts the whole picture back in view before the user starts to draw a rectangle.
    if (m_bZoom)
        leaveZoom();
    m_bShot = true;
    m_bFisheye = false;
    m_pVideo->setCursor(themeCursor("preview/Cut_mouse_icon"));
    publishDraw();
}

// Press remembers a corner, each move spans and publishes the selection, release turns it into a
// new view. Returns true for an event it used; a move without a press is left to others.
bool Widget_Playback_Video::zoomMouse(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const QPoint pos = static_cast<QMouseEvent *>(event)->localPos().toPoint();
    if (type == QEvent::MouseButtonPress) {
        m_toolPress = m_toolCur = pos;
        m_zoomPressed = true;
        return true;
    }
    if (type == QEvent::MouseMove) {
        if (!m_zoomPressed)
            return false;
        m_toolCur = pos;
        m_zoomSel = PlaybackToolGeometry::spanned(m_toolPress, m_toolCur);
        publishDraw();
        m_pVideo->update();
        return true;
    }
    // The release position is not read: the last move decides. A drag that returns exactly to its
    // starting point therefore counts as a click.
    const bool click = m_toolCur == m_toolPress;
    m_zoomPressed = false;
    const QSize surface = m_pVideo->size();
    if (click) {
        // A click shows the whole picture again, zoomed or not.
        m_zoomSel = QRect();
        m_zoomView = QRect();
        applyViewArea(0.0f, 0.0f, 1.0f, 1.0f);
    } else {
        // The selection is combined with the view already shown, so one zoom can follow another.
        // If either step refuses, the current view stays; m_zoomView changes only along with the
        // area sent to the session.
        QRect next;
        bv_rect fractions{};
        if (PlaybackToolGeometry::nextZoomView(m_zoomView, m_zoomSel, surface, &next) &&
            PlaybackToolGeometry::viewFractions(next, surface, &fractions)) {
            m_zoomView = next;
            applyViewArea(fractions.x0, fractions.y0, fractions.x1, fractions.y1);
        }
        m_zoomSel = QRect();
    }
    m_toolPress = m_toolCur = QPoint();
    publishDraw();
    m_pVideo->update();
    return true;
}

// Works like zoomMouse up to the release, which starts a delayed cut. Moves and releases without a
// press before them are not taken.
bool Widget_Playback_Video::shotMouse(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const QPoint pos = static_cast<QMouseEvent *>(event)->localPos().toPoint();
    if (type == QEvent::MouseButtonPress) {
        m_toolPress = m_toolCur = pos;
        m_shotSelecting = true;
        return true;
    }
    if (!m_shotSelecting)
        return false;
    if (type == QEvent::MouseMove) {
        m_toolCur = pos;
        m_shotRect = PlaybackToolGeometry::spanned(m_toolPress, m_toolCur);
        publishDraw();
        m_pVideo->update();
        return true;
    }
    // Cleared at once, so mouse moves during the delay no longer reshape the rectangle. m_shotRect
    // itself stays set, which keeps the frame drawn until cutShot ends.
    m_shotSelecting = false;
    if (!PlaybackToolGeometry::shotKept(m_shotRect)) {
        m_shotRect = QRect();
        m_toolPress = m_toolCur = QPoint();
        publishDraw();
        m_pVideo->update();
        return true;
    }
    // The frame's last picture is cut after a moment, from the surface's own picture (a grab
    // of the screen is black offscreen and wrong across screens).
    const QRect rect = m_shotRect;
    // The rectangle is captured by value, so later changes to m_shotRect do not alter what is cut.
    // The window is the timer's context object, so destroying it cancels the call.
    const QPointer<Widget_Playback_Video> self(this);
    QTimer::singleShot(toolSeams().shotDelayMs, this, [self, rect] {
        if (self)
            self->cutShot(rect);
    });
    return true;
}

// Cuts the rectangle out of the surface's finished picture, shows it, and writes a file only if
// the user agrees. With no picture yet the dialog gets a null pixmap, and saving that ends in the
// failure message.
void Widget_Playback_Video::cutShot(QRect rect)
{
    const QImage front = m_pVideo->renderView()->frontImage();
    QPixmap picture;
    const QSize surface = m_pVideo->size();
    if (!front.isNull() && surface.width() > 0 && surface.height() > 0) {
        const QRect cut = PlaybackToolGeometry::shotCut(rect);
        // The finished picture may be of another size than the surface.
        const double sx = double(front.width()) / surface.width(), sy = double(front.height()) / surface.height();
        // With a 400 by 300 surface and a 1600 by 1200 picture both factors are 4, so a cut at
        // (10, 20) of 100 by 50 becomes (40, 80) of 400 by 200.
        const QRect inImage(int(cut.x() * sx), int(cut.y() * sy), int(cut.width() * sx), int(cut.height() * sy));
        // Clipped to the picture, because QImage::copy fills whatever lies outside it with blank
        // pixels.
        picture = QPixmap::fromImage(front.copy(inImage & front.rect()));
    }
    // The dialog may run its own event loop, in which this window can be deleted; no member may be
    // touched before the check. The channel is tested again below for the same reason.
    const QPointer<Widget_Playback_Video> self(this);
    const bool save = toolSeams().shotDialog && toolSeams().shotDialog(picture);
    if (!self)
        return;
    if (save) {
        const QString path = m_pChannel ? bvFreeFileName(FileSearch::getCaptureFileName(
                                              QDateTime::currentDateTime(), m_pChannel, FileSearch::PlaybackCapture,
                                              false, false))
                                        : QString();
        if (picture.isNull() || path.isEmpty() || !picture.save(path)) {
            PlaybackEnv::toast(1461);
        } else {
            m_lastCapture = path;
            if (toolSeams().popup)
                toolSeams().popup(path, 1);
        }
    }
    // Only the selection is reset. m_bShot stays on, so the user can draw the next rectangle right
    // away.
    m_shotRect = QRect();
    m_shotSelecting = false;
    m_toolPress = m_toolCur = QPoint();
    publishDraw();
    m_pVideo->update();
}

// Hands the draw callback a fresh copy under the start's token. Clearing works the same way: a
// copy with both flags false replaces the earlier one.
void Widget_Playback_Video::publishDraw()
{
    if (!m_hPlay || !m_playToken)
        return;
    PlaybackDrawRects rects;
    rects.dev = m_pPlayDev;
    rects.session = m_hPlay;
    const QSize size = m_pVideo->size();
    const float w = float(size.width()), h = float(size.height());
    const auto fractions = [w, h](const QRect &r) {
        // On a 400 by 300 surface a rectangle starting at (100, 75) starts at (0.25, 0.25). The
        // lambda divides by the size, so it is called only inside the check for a non-empty
        // surface.
        return bv_rect{float(r.left()) / w, float(r.top()) / h, float(r.right()) / w, float(r.bottom()) / h};
    };
    // An empty rectangle draws nothing.
    if (w > 0 && h > 0) {
        rects.zoom = m_bZoom && m_zoomSel.width() > 0 && m_zoomSel.height() > 0;
        if (rects.zoom)
            rects.zoomRect = fractions(m_zoomSel);
        rects.shot = m_bShot && m_shotRect.width() > 0 && m_shotRect.height() > 0;
        if (rects.shot)
            rects.shotRect = fractions(m_shotRect);
    }
    PlaybackDrawRegistry::set(m_playToken, rects);
}

// Static, with no window at hand: it draws solely from the published copy, never from a window's
// members. The user value is the token as a number, not a pointer to follow, and a token with no
// entry draws nothing.
void Widget_Playback_Video::drawCallback(void *, void *user)
{
    // The device layer hands the session's context, whose user value is the start's token.
    auto *context = static_cast<_Session_Context_ *>(user);
    if (!context)
        return;
    PlaybackDrawRects rects;
    if (!PlaybackDrawRegistry::get(quint64(quintptr(context->user)), &rects) || !rects.dev || !rects.session)
        return;
    const bv_color red{1.0f, 0.0f, 0.0f};
    if (rects.zoom)
        rects.dev->drawRect(rects.session, red, &rects.zoomRect, 1);
    if (rects.shot)
        rects.dev->drawRect(rects.session, red, &rects.shotRect, 1);
}

// Fish-eye: the combination handed to the session, and the surface's mouse reported to the
// session's correction while fish-eye mouse mode is on.
void Widget_Playback_Video::openFisheyeMode()
{
    if (m_bZoom)
        leaveZoom();
    m_bFisheye = true;
}

// Without a session or a device the mode is dropped, not kept for a later start.
void Widget_Playback_Video::setFisheyeModeRsp(int mode)
{
    devBase *dev = device();
    if (m_hPlay && dev)
        dev->setFisheyeMode(m_hPlay, mode);
}

QByteArray Widget_Playback_Video::fisheyeMouseReport(const QEvent *event, QPoint *current, const QSize &surface)
{
    // The leading :: is needed: without it the name would find this member again and recurse
    // without end.
    return ::fisheyeMouseReport(event, current, surface);
}

void Widget_Playback_Video::fisheyeMouse(QEvent *event)
{
    // The report is built before the session is checked, so m_fishPoint is handed every event even
    // when nothing can be sent.
    const QByteArray text = fisheyeMouseReport(event, &m_fishPoint, m_pVideo->size());
    devBase *dev = device();
    if (text.isEmpty() || !m_hPlay || !dev)
        return;
    dev->mouseCtrFisheye(m_hPlay, text.constData());
}
