// The time bar's clip mode: one range from a start to an end handle over rows 0..3, dragged
// sideways for its times and downwards for how many rows it takes in.
#include "videowindow/Widget_Playback_TimeCtrl.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "videowindow/BvModifyDownloadTime.h"
#include "widgets/dialogs/Dialog_Base.h"

#include <QCheckBox>
#include <QDebug>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <QPainter>

namespace {

// Keeps one cut range as two ends, each held as a pixel point and as an hh:mm:ss text, plus a bit
// mask of the rows taken in. ShowDefaultThirtyMin lays the first range; a press grabs a handle,
// moves change its time and the mask, and the release ends the drag, while a double click on a
// handle types the time instead. The handle rectangles must be rebuilt with updateClipHandles
// after a point or the mask changes, because presses and double clicks are tested against them.
// Selected rows count only where they hold records.
QString clipText(const QTime &t) { return QString::asprintf("%02d:%02d:%02d", t.hour(), t.minute(), t.second()); }

}  // namespace

void Widget_Playback_TimeCtrl::makeClipChecks()
{
    for (int w = 0; w < windowCount(); ++w) {
        auto *box = new QCheckBox(this);
        box->setFixedSize(15, 15);
        box->hide();
        // A box's place in m_clipChecks is its row bit in checkFillRectCount, so the list must
        // stay in window order. clicked comes only from the user; setChecked in code does not
        // reach the slot.
        connect(box, &QCheckBox::clicked, this, &Widget_Playback_TimeCtrl::checkFillRectCount);
        m_clipChecks << box;
    }
}

void Widget_Playback_TimeCtrl::checkFillRectCount(bool checked)
{
    // Without a sending check box the cast gives null, indexOf gives -1 and the mask stays as it
    // is.
    const int row = m_clipChecks.indexOf(qobject_cast<QCheckBox *>(sender()));
    if (row < 0 || row >= 8)
        return;
    if (checked)
        m_clipSelected |= 1 << row;
    else
        m_clipSelected &= ~(1 << row);
    updateClipHandles();
    update();
}

// Switching the mode off hides the range but keeps its points and texts; setVideoClipArgument is
// what clears them.
void Widget_Playback_TimeCtrl::setVideoClipModel(bool on)
{
    m_clipMode = on;
    SetBtnStatus(on);
    update();
}

void Widget_Playback_TimeCtrl::setVideoClipArgument()
{
    m_clipSelected = 0;
    m_clipMode = false;
    m_clipEndGrabbed = m_clipStartGrabbed = m_clipGrabbed = m_clipPressed = false;
    m_clipStartText.clear();
    m_clipEndText.clear();
    SetBtnStatus(false);
    // An end at (0, 0) means no range: paintClip draws nothing for it, even if clip mode is
    // switched on again.
    m_clipEnd = QPoint(0, 0);
    for (QCheckBox *box : qAsConst(m_clipChecks)) {
        const QSignalBlocker block(box);
        box->setChecked(false);
        box->hide();
    }
    updateClipHandles();
    update();
}

// Moves a zoomed view interval by interval until the pointer's next 30 minutes (forward) or
// the pointer itself (backward) are in it. The pointer is the one the default range starts
// from (the common one, else the selected window's), not window 0's: with another window
// selected, following window 0 left the new range outside the view.
void Widget_Playback_TimeCtrl::SetCurPlayPosCenter(bool forward)
{
    const QTime t = m_common ? m_commonTime : getCurPlayTime(m_selected);
    const int T = t.hour() * 60 + t.minute();
    const int M = minutesPerInterval();
    for (;;) {
        if (forward) {
            // The view's end in minutes since midnight, taken before the move: a view from 08:00
            // with 10-minute intervals gives 480 + 120 = 600.
            const int E = m_viewStart.hour() * 60 + m_viewStart.minute() + 12 * M;
            // The day's edge stops the loop even if the 30 minutes are not reached.
            if (m_end >= intervalsPerDay())
                return;
            moveView(1);
            if (E - T > 30)
                return;
        } else {
            const int S = GetStartSecondTime() / 60;
            if (m_first <= 0)
                return;
            moveView(-1);
            if (T >= S)
                return;
        }
    }
}

void Widget_Playback_TimeCtrl::ShowDefaultThirtyMin()
{
    const QTime T = m_common ? m_commonTime : getCurPlayTime(m_selected);
    const int tm = T.hour() * 60 + T.minute();
    const int viewEnd = m_viewStart.hour() * 60 + m_viewStart.minute() + 12 * minutesPerInterval();
    // The view is moved before the two points below are worked out, so that they belong to the
    // view finally shown.
    if (viewEnd - tm <= 30)
        SetCurPlayPosCenter(true);
    else if (tm < GetStartSecondTime() / 60)
        SetCurPlayPosCenter(false);
    // The range stays on its day: it ends at 23:59:59 at the latest.
    const QTime end = T.secsTo(QTime(23, 59, 59)) < 1800 ? QTime(23, 59, 59) : T.addSecs(1800);
    m_clipStart = QPoint(positionOf(T) + kLeft, 0);
    m_clipEnd = QPoint(positionOf(end) + kLeft, 0);
    m_clipStartText = clipText(T);
    m_clipEndText = clipText(end);
    m_clipEndGrabbed = true;
    m_clipSelected = 1;
    updateClipHandles();
    update();
}

// Bit r stands for row r, not for a window number. In single-row mode each row stands for the
// selected window, so the mask is either 0 or 15.
int Widget_Playback_TimeCtrl::clipRowsWithRecords() const
{
    int mask = 0;
    for (int r = 0; r < 4; ++r) {
        const int w = m_singleRow ? m_selected : r;
        if (w >= 0 && w < windowCount() && !m_wnds[size_t(w)].segments.isEmpty())
            mask |= 1 << r;
    }
    return mask;
}

// Returns a mask, not a count: rows 0 to 2 selected (7) with records in rows 0 and 2 (5) give 5.
int Widget_Playback_TimeCtrl::GetCutCheckCount() const { return m_clipSelected & clipRowsWithRecords() & 0xF; }

void Widget_Playback_TimeCtrl::setVideoClipValidPoint(QPoint &p) const
{
    const QRect limits(QPoint(kLeft, kTop), QPoint(width() - 83, 125));
    // The strict test lets inner points out early; a point on the edge goes through qBound
    // unchanged.
    if (limits.contains(p, true))
        return;
    p.setX(qBound(limits.left(), p.x(), limits.right()));
    p.setY(qBound(limits.top(), p.y(), limits.bottom()));
}

void Widget_Playback_TimeCtrl::getVideoClipFillRectCount(int y)
{
    // Measured from the widget's top, not from kTop: y = 80 gives 3 and the mask 7, rows 0 to 2.
    // The lowest clamped y, 125, gives 5, and the fifth bit is masked out wherever the rows are
    // drawn or reported.
    const int count = y / kPitch;
    for (QCheckBox *box : qAsConst(m_clipChecks)) {
        const QSignalBlocker block(box);
        box->setChecked(false);
    }
    m_clipSelected = count <= 0 ? 0 : (1 << qMin(count, 8)) - 1;
}

void Widget_Playback_TimeCtrl::updateClipHandles()
{
    // The handles reach down to the lowest drawn row, and are one row high when none is drawn: row
    // 2 gives m = 3 and a bottom of 99.
    int m = 1;
    const int drawn = m_clipSelected & clipRowsWithRecords();
    for (int k = 3; k >= 1; --k) {
        if (drawn & (1 << k)) {
            m = k + 1;
            break;
        }
    }
    const int bottom = 24 + kPitch * m;
    m_clipStartHandle = QRect(QPoint(m_clipStart.x() - 4, 25), QPoint(m_clipStart.x() + 10, bottom));
    m_clipEndHandle = QRect(QPoint(m_clipEnd.x() - 4, 25), QPoint(m_clipEnd.x() + 10, bottom));
}

QString Widget_Playback_TimeCtrl::clipTimeAt(int x) const
{
    // Past either end of the scale a handle takes the scale's own end time.
    QTime t(0, 0, 0);
    if (!GetCurTimeByPos(x, t))
        GetCurTimeByPos(qBound(kLeft, x, kLeft + 12 * P() - 1), t);
    return clipText(t);
}

void Widget_Playback_TimeCtrl::clipPress(const QPoint &pos)
{
    if (!m_clipMode)
        return;
    m_clipEndGrabbed = m_clipStartGrabbed = m_clipGrabbed = false;
    m_clipPressed = true;
    // Where the handles overlap both are grabbed, and clipMove settles by direction which one
    // follows the mouse.
    if (m_clipEndHandle.contains(pos))
        m_clipEndGrabbed = m_clipGrabbed = true;
    if (m_clipStartHandle.contains(pos))
        m_clipStartGrabbed = m_clipGrabbed = true;
}

void Widget_Playback_TimeCtrl::clipMove(const QPoint &pos)
{
    if (!m_clipPressed)
        return;
    // The strict comparisons keep the start left of the end; a move that would cross is ignored.
    // The end goes first: with both grabbed at 300 and 305, a move to 320 sets the end to 320 and
    // the start's test then fails, while a move to 290 shifts only the start.
    if (m_clipEndGrabbed && pos.x() > m_clipStart.x()) {
        m_clipEndText = clipTimeAt(pos.x());
        m_clipEnd = pos;
        setVideoClipValidPoint(m_clipEnd);
        getVideoClipFillRectCount(m_clipEnd.y());
    }
    if (m_clipStartGrabbed && pos.x() < m_clipEnd.x()) {
        m_clipStartText = clipTimeAt(pos.x());
        m_clipStart = pos;
        setVideoClipValidPoint(m_clipStart);
        getVideoClipFillRectCount(m_clipStart.y());
    }
    updateClipHandles();
}

void Widget_Playback_TimeCtrl::clipRelease()
{
    if (m_clipMode) {
        QTime t(0, 0, 0);
        // The end text is read again from the clamped point; if that lies off the scale, the text
        // stays as it was.
        if (GetCurTimeByPos(m_clipEnd.x(), t))
            m_clipEndText = clipText(t);
    }
    m_clipGrabbed = m_clipPressed = false;
}

void Widget_Playback_TimeCtrl::paintClip(QPainter &p)
{
    if (!m_clipMode || clipRowsWithRecords() == 0 || m_clipEnd == QPoint(0, 0))
        return;
    updateClipHandles();
    const int sx = m_clipStart.x(), ex = m_clipEnd.x();
    // Loaded at the first paint and kept, as a QPixmap needs the GUI application to exist.
    static const QPixmap handle(ResFun::GetPngResUrlByName(QStringLiteral("playback/Pointer"), true));
    p.drawPixmap(sx - 4, 25, handle);
    p.drawPixmap(ex - 4, 25, handle);
    p.setPen(QColor(230, 184, 175, 80));
    p.setBrush(QColor(0, 120, 217, 100));
    const int drawn = m_clipSelected & clipRowsWithRecords();
    for (int k = 0; k < 4; ++k)
        if (drawn & (1 << k))
            p.drawRect(QRect(QPoint(qMin(sx, ex), kTop + kPitch * k), QPoint(qMax(sx, ex) - 1, kTop + kPitch * k + 24)));
    if (m_clipGrabbed) {
        p.setBrush(QColor(230, 184, 175));
        const int x = m_clipEndGrabbed ? ex : sx;
        p.drawRect(QRect(QPoint(x - 1, kTop), QPoint(x + 1, 129)));
    }
}

std::function<bool(QWidget *, int)> &Widget_Playback_TimeCtrl::clipTimeDialogSeam()
{
    // Empty until someone assigns it, in which case the real dialog is run; one function serves
    // all bars.
    static std::function<bool(QWidget *, int)> seam;
    return seam;
}

void Widget_Playback_TimeCtrl::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_clipMode)
        return;
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int M = minutesPerInterval();
    // The low bound is the view's effective start, a dragged view's offset included.
    const int v = qMax(0, GetStartSecondTime()) / 60;
    const QTime low((v / 60) % 24, v % 60, 0);
    // One minute short of the end, so a view up to midnight gives 23:59 instead of wrapping to
    // 00:00.
    const QTime viewEnd = m_viewStart.addSecs(60 * (12 * M - 1));
    const QTime high(viewEnd.hour() % 24, viewEnd.minute(), 59);
    const QPoint pos = event->pos();
    // The start handle wins where the two overlap.
    const bool start = m_clipStartHandle.contains(pos);
    if (start || m_clipEndHandle.contains(pos)) {
        auto *dialog = new BvModifyDownloadTime(m_clipStartText, m_clipEndText, low, high, start);
        bool accepted = false;
        QString text;
        if (clipTimeDialogSeam()) {
            accepted = clipTimeDialogSeam()(dialog, start ? 1245 : 1246);
            // The text is read while the dialog still exists; on this path nobody else deletes it.
            text = dialog->getTime();
            delete dialog;
        } else {
            // The frame owns the content.
            Dialog_Base frame(dialog, LoadStringFromID(start ? 1245 : 1246));
            frame.activateWindow();
            frame.raise();
            accepted = frame.exec() == 1;
            text = dialog->getTime();
        }
        if (accepted) {
            const int x = positionOf(QTime::fromString(text, QStringLiteral("hh:mm:ss"))) + kLeft;
            if (start) {
                m_clipStartText = text;
                m_clipStart.setX(x);
            } else {
                m_clipEndText = text;
                m_clipEnd.setX(x);
            }
            updateClipHandles();
            update();
            qDebug() << "clip" << (start ? "start" : "end") << text;
        }
    }
    event->accept();
}
