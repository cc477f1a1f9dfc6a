/*
 * Draws one map object, its picture with a name box, and the alarm labels that blink beside it. On
 * a BvEditEmapWidget the object is switched to being painted by the view: Qt's own updates are
 * off, each change is reported to the view as a rectangle, and paintOnto() draws the object and
 * its children with the view's painter. Under another parent the usual paint events do the work.
 * Both ways end in drawPicture() and paintBox(), which copy cached pixmaps, so a change of look
 * has to invalidate the cache before it asks for a repaint.
 */
#include "emap/Widget_emap_Object.h"

#include "alarm/alarm_modelitem.h"
#include "base/ResFun.h"
#include "emap/BvEmap.h"
#include "emap/BvEditEmapWidget.h"

#include <QEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>

namespace {
// Cached under the resolved path, so all objects share one loaded pixmap and a path from another
// theme gets an entry of its own.
QPixmap themePicture(const char *name)
{
    const QString path = ResFun::GetPngResUrlByName(QLatin1String(name), true);
    QPixmap pic;
    if (!QPixmapCache::find(path, &pic)) {
        pic.load(path);
        QPixmapCache::insert(path, pic);
    }
    return pic;
}
}  // namespace

BvLabelForAlarm::BvLabelForAlarm(QWidget *parent) : QLabel(parent)
{
    // Not opaque: in the blank phase (and around the icon) the map beneath shows. On a map view
    // the view itself redraws the map and the objects under the label's box on each blink.
    setAlignment(Qt::AlignCenter);
    // The length of one phase: the icon shows for half a second and is blank for the next, so a
    // full blink takes one second.
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &BvLabelForAlarm::blinkStep);
}

// Stopping freezes the label in its current phase; callers set the phase with showIcon()
// themselves.
void BvLabelForAlarm::timerStart(bool on)
{
    if (on)
        m_timer.start();
    else
        m_timer.stop();
}

// Kinds without a picture, such as 2, give an empty path. The kinds accepted here are the same as
// those of labelForType(), so a new one has to be added in both.
QString BvLabelForAlarm::pngPathForType(int type)
{
    const char *name = nullptr;
    switch (type) {
    case 0: name = "emap/emap-alarm-motion"; break;
    case 1: name = "emap/emap-alarm-io"; break;
    case 5: name = "model/PID"; break;
    case 6: name = "model/LCD"; break;
    case 7: name = "model/SOD"; break;
    case 8: name = "emap/emap-alarm-PIR"; break;
    case 9: name = "emap/emap-alarm-covered"; break;
    case 10: name = "model/PD"; break;
    case 11: name = "model/FD"; break;
    case 12: name = "model/CC"; break;
    default: return QString();
    }
    return ResFun::GetPngResUrlByName(QLatin1String(name), true);
}

void BvLabelForAlarm::blinkStep()
{
    showIcon(!m_iconShown);
}

void BvLabelForAlarm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBox(p);
}

void BvLabelForAlarm::paintBox(QPainter &p) const
{
    // The blank phase draws nothing: an ended alarm gives the map back, leaving no box.
    if (!m_iconShown || size().isEmpty())
        return;
    // The icon phase is drawn once and then copied: a blink of many labels neither scales nor
    // loads the icon again.
    if (m_faceSize != size() || m_faceType != m_type) {
        // The cached face is valid for one size and one kind. Comparing both here lets m_type be
        // assigned directly, with no call to tell the label that its icon is out of date.
        m_faceSize = size();
        m_faceType = m_type;
        m_face = QPixmap();
    }
    if (m_face.isNull()) {
        m_face = QPixmap(size());
        m_face.fill(Qt::transparent);
        QPainter fp(&m_face);
        drawIcon(fp);
    }
    p.drawPixmap(0, 0, m_face);
}

void BvLabelForAlarm::drawIcon(QPainter &p) const
{
    const QPixmap pic = icon();
    if (!pic.isNull())
        p.drawPixmap(QRect(QPoint(0, 0), pic.size().scaled(size(), Qt::KeepAspectRatio))
                         .translated((width() - qMin(width(), pic.width())) / 2, (height() - qMin(height(), pic.height())) / 2),
                     pic);
}

QPixmap BvLabelForAlarm::icon() const
{
    // Looked up once per kind: the path is built from the theme's name each time.
    if (m_iconType == m_type)
        return m_icon;
    const QString path = getPngPathByType();
    QPixmap pic;
    if (!path.isEmpty() && !QPixmapCache::find(path, &pic)) {
        pic.load(path);
        QPixmapCache::insert(path, pic);
    }
    // A kind without a picture is remembered as well, as a null pixmap, so its path is not asked
    // for again on the next repaint.
    m_icon = pic;
    m_iconType = m_type;
    return pic;
}

void BvLabelForAlarm::showIcon(bool on)
{
    // Drawn by the label itself: a blink changes no contents, size or layout of the label.
    if (m_iconShown == on)
        return;
    m_iconShown = on;
    auto *spot = qobject_cast<Widget_emap_Object *>(parentWidget());
    // With updates switched off on the object, update() on the child would have no effect, so the
    // label hands its rectangle to the object, which passes it on to the view.
    if (spot && spot->paintedByView())
        spot->repaintPart(geometry());
    else
        update();
}

Widget_emap_Object::Widget_emap_Object(BvEmapObject *object, QWidget *parent) : QWidget(parent), m_object(object)
{
    setObjectName(QStringLiteral("Widget_emap_Object"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(124, 78);
    setMinimumSize(124, 78);
    setMaximumSize(130, 78);
    m_picture = new QWidget(this);
    m_picture->setObjectName(QStringLiteral("m_Emapobject"));
    m_picture->setFixedSize(60, 76);
    m_picture->move(0, 0);
    // Builds a hidden label to the right of the 60 pixel wide picture. Its filter lets the object
    // see later shows, hides, moves and resizes, which the view has to be told about.
    auto label = [this](const char *name, int x, int y, int type) {
        auto *l = new BvLabelForAlarm(this);
        l->setObjectName(QLatin1String(name));
        l->setFixedSize(24, 24);
        l->move(x, y);
        l->m_type = type;
        l->hide();
        l->installEventFilter(this);
        return l;
    };
    m_motion = label("m_motion", 60, 0, 0);
    m_inputIO = label("m_inputIO", 60, 24, 1);
    m_covered = label("m_covered", 60, 48, 9);
    m_PIR = label("m_PIR", 84, 0, 8);
    // One label serves six kinds of alarm, so it starts with -1 and gets its kind when an alarm
    // arrives.
    m_intelligent = label("m_intelligent", 84, 24, -1);
    // Overrides the fixed 24 x 24 set by the helper: the new minimum enlarges the label to 32 x 32
    // at once.
    m_intelligent->setMinimumSize(32, 32);
    m_intelligent->setMaximumSize(40, 36);
    // The two colours are taken together: without an object, or with an empty ColorName, the name
    // is black on white even if Reserve4 holds a colour.
    if (object && !object->ColorName.isEmpty()) {
        m_background = QColor(object->Reserve4);
        m_textColor = QColor(object->ColorName);
    } else {
        m_background = QColor(Qt::white);
        m_textColor = QColor(Qt::black);
    }
    if (object) {
        m_displayName = object->Name;
        m_picture->setToolTip(object->Name);
    }
    m_picture->installEventFilter(this);
    // Done here because events sent while the QWidget base was being constructed cannot reach
    // event() of this class. It comes last, since it may report the geometry to the view, which
    // should find the object complete.
    setPaintedByView(qobject_cast<BvEditEmapWidget *>(parent) != nullptr);
}

void Widget_emap_Object::setPaintedByView(bool on)
{
    if (on == m_paintedByView)
        return;
    m_paintedByView = on;
    // Qt does not draw the object over the view: the view draws it with the map beneath.
    setUpdatesEnabled(!on);
    if (on)
        reportGeometry(geometry());
}

void Widget_emap_Object::repaintPart(const QRect &area)
{
    if (!m_paintedByView) {
        update(area);
        return;
    }
    // The area is in the object's coordinates and the view needs its own: a label at (60, 0) on an
    // object at (100, 50) is reported at (160, 50).
    if (auto *view = qobject_cast<BvEditEmapWidget *>(parentWidget()))
        view->objectAreaChanged(area.translated(pos()), false);
}

void Widget_emap_Object::reportGeometry(const QRect &before)
{
    // The union covers the old place, where the map must be restored, and the new one. An object
    // of 124 x 78 moved from (10, 10) to (30, 10) reports 144 x 78 at (10, 10).
    if (auto *view = qobject_cast<BvEditEmapWidget *>(parentWidget()))
        view->objectAreaChanged(before | geometry(), true);
}

bool Widget_emap_Object::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        setPaintedByView(qobject_cast<BvEditEmapWidget *>(parentWidget()) != nullptr);
        break;
    case QEvent::Move:
        // The event arrives after the move, so geometry() is already the new place and the old one
        // is rebuilt from oldPos().
        if (m_paintedByView)
            reportGeometry(QRect(static_cast<QMoveEvent *>(event)->oldPos(), size()));
        break;
    case QEvent::Resize:
        if (m_paintedByView)
            reportGeometry(QRect(pos(), static_cast<QResizeEvent *>(event)->oldSize()));
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        if (m_paintedByView)
            reportGeometry(geometry());
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

BvLabelForAlarm *Widget_emap_Object::labelForType(int type) const
{
    // Six kinds share m_intelligent, so on one object the latest of them replaces the one shown
    // before.
    switch (type) {
    case 0: return m_motion;
    case 1: return m_inputIO;
    case 5: case 6: case 7: case 10: case 11: case 12: return m_intelligent;
    case 8: return m_PIR;
    case 9: return m_covered;
    default: return nullptr;
    }
}

QList<BvLabelForAlarm *> Widget_emap_Object::alarmLabels() const
{
    return {m_motion, m_inputIO, m_intelligent, m_PIR, m_covered};
}

void Widget_emap_Object::setHotSpotWithLight(const alarm_modelitem *alarm)
{
    if (alarm)
        setHotSpotWithLight(int(alarm->type), alarm->isStart != 0);
}

void Widget_emap_Object::setHotSpotWithLight(int type, bool on)
{
    if (BvLabelForAlarm *l = labelForType(type)) {
        // The kind has to be set before the icon is shown, or the label would come up with the
        // previous picture.
        if (l == m_intelligent)
            l->m_type = type;
        l->showIcon(on);
        // The label is shown for an ended alarm too, but in its blank phase and with the timer
        // stopped, so the map shows through.
        l->show();
        l->timerStart(on);
    }
    // Needed when just the kind changes: if kind 7 is showing and 11 starts, showIcon(true)
    // returns early because the icon is already on, and this repaint brings up the new picture.
    repaintPart(rect());
}

void Widget_emap_Object::clearAlarmLight()
{
    for (BvLabelForAlarm *l : alarmLabels()) {
        l->showIcon(false);
        l->hide();
        l->timerStart(false);
    }
}

// Hides the labels but, unlike clearAlarmLight(), leaves their timers and phases as they are.
void Widget_emap_Object::setEmapObjectOnly()
{
    for (BvLabelForAlarm *l : alarmLabels())
        l->hide();
    repaintPart(rect());
}

void Widget_emap_Object::mousePress()
{
    m_selected = true;
    redrawPicture();
}

void Widget_emap_Object::clearMousePress()
{
    m_selected = false;
    redrawPicture();
}

void Widget_emap_Object::setpaintColor(const QColor &color)
{
    m_textColor = color;
    redrawPicture();
}

void Widget_emap_Object::setbackgroundColor(const QColor &color)
{
    m_background = color;
    redrawPicture();
}

// Changes the drawn name only. The record and the tool tip keep the old one until the caller sets
// the record's Name and calls updatehotSpotToolTips().
void Widget_emap_Object::setEmapObjectName(const QString &name)
{
    m_displayName = name;
    redrawPicture();
}

void Widget_emap_Object::setPicType(int type)
{
    // Unlike the colours and the name, the picture kind has no copy in the widget: drawPicture()
    // reads it from the record, so it is written there at once. Storing it in the table is left to
    // the caller.
    if (m_object)
        m_object->picType = quint8(type);
    redrawPicture();
}

void Widget_emap_Object::updatehotSpotToolTips()
{
    if (m_object)
        m_picture->setToolTip(m_object->Name);
}

QString Widget_emap_Object::elide(const QString &name)
{
    // The result never exceeds eight characters, to fit the 60 pixel box: "Entrance" stays whole,
    // "Entrance 1" becomes "Entra...".
    return name.size() <= 8 ? name : name.left(5) + QStringLiteral("...");
}

QString Widget_emap_Object::getObjectNameDrawText() const
{
    return elide(m_displayName);
}

bool Widget_emap_Object::eventFilter(QObject *watched, QEvent *event)
{
    // The picture is a plain QWidget, so its content is painted from here when its paint event
    // comes by; the event then goes on to the widget as usual.
    if (watched == m_picture && event->type() == QEvent::Paint)
        paintPicture();
    // Needed only when the view paints, since Qt will not repaint the area of a changed child
    // then. For moves and resizes the old rectangle is included, so that nothing stays behind
    // there.
    if (m_paintedByView && watched->isWidgetType() && watched->parent() == this) {
        auto *child = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
            repaintPart(child->geometry());
            break;
        case QEvent::Move:
            repaintPart(child->geometry() | QRect(static_cast<QMoveEvent *>(event)->oldPos(), child->size()));
            break;
        case QEvent::Resize:
            repaintPart(child->geometry() | QRect(child->pos(), static_cast<QResizeEvent *>(event)->oldSize()));
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Widget_emap_Object::redrawPicture()
{
    // A null pixmap makes the next drawPicture() render anew; without this the old copy would be
    // painted again.
    m_drawn = QPixmap();
    if (m_paintedByView)
        repaintPart(m_picture->geometry());
    else
        m_picture->update();
}

namespace {
// A child's background as Qt draws it before the child's own paint (not for opaque children).
void paintBackground(QPainter &p, QWidget *w)
{
    if (w->testAttribute(Qt::WA_OpaquePaintEvent) || w->testAttribute(Qt::WA_NoSystemBackground))
        return;
    if (w->autoFillBackground())
        p.fillRect(w->rect(), w->palette().brush(w->backgroundRole()));
    if (w->testAttribute(Qt::WA_StyledBackground)) {
        QStyleOption option;
        option.initFrom(w);
        w->style()->drawPrimitive(QStyle::PE_Widget, &option, &p, w);
    }
}
}  // namespace

// The point is the object's top left corner in the painter's coordinates, and clip is in the same
// coordinates. Each translation is undone, so the painter's origin is unchanged on return.
void Widget_emap_Object::paintOnto(QPainter &p, const QPoint &at, const QRect &clip)
{
    // Moves of the origin, not saves of the painter's state: a blink draws hundreds of these.
    p.translate(at);
    paintBackground(p, this);
    p.translate(-at);
    // The children in their stacking order, as Qt paints them over the object.
    for (QObject *c : children()) {
        if (!c->isWidgetType())
            continue;
        auto *w = static_cast<QWidget *>(c);
        // isHidden() asks about the child itself, not whether its parents are on screen. Children
        // outside the clip are skipped, so a blinking label does not redraw the whole object.
        if (w->isHidden() || w->isWindow() || !clip.intersects(QRect(at + w->pos(), w->size())))
            continue;
        const QPoint origin = at + w->pos();
        p.translate(origin);
        if (auto *l = qobject_cast<BvLabelForAlarm *>(w)) {
            l->paintBox(p);  // no background of its own: the map drawn before shows around it
        } else {
            paintBackground(p, w);
            if (w == m_picture)
                drawPicture(p);
        }
        p.translate(-origin);
    }
}

void Widget_emap_Object::paintPicture()
{
    QPainter p(m_picture);
    drawPicture(p);
}

void Widget_emap_Object::drawPicture(QPainter &painter)
{
    // Drawn once per change: spots lie close on a map, and every blink of a neighbour's label
    // repaints part of this one.
    if (m_drawn.isNull() || m_drawn.size() != m_picture->size()) {
        m_drawn = QPixmap(m_picture->size());
        m_drawn.fill(Qt::transparent);
        QPainter p(&m_drawn);
        p.setPen(m_textColor);
        if (m_selected) {
            // For the 60 x 76 picture w is 44 and h is 51, which puts the four selection marks at
            // (10, 0), (44, 0), (10, 51) and (44, 51), around the icon.
            const int w = m_picture->width() - 16, h = m_picture->height() - 25;
            for (const QPoint &at : {QPoint(10, 0), QPoint(w, 0), QPoint(10, h), QPoint(w, h)})
                p.drawRect(QRect(at, QSize(5, 5)));
        }
        if (m_object) {
            const char *name = nullptr;
            if (m_object->Type == BvEmapObject::HotRegion)
                name = "emap/emap-hot-region";
            else if (m_object->Type == BvEmapObject::HotSpot)
                name = m_object->picType ? "emap/emap-hotspot_ball" : "emap/emap-hotspot";
            // 44 pixels wide from x = 8 leaves 8 on each side of the 60; the icon ends at y = 49,
            // above the name box that starts at 55.
            if (name)
                p.drawPixmap(QRect(8, 5, 44, 44), themePicture(name));
            const QRect box(0, 55, 60, 20);
            p.fillRect(box, m_background);
            p.setPen(m_textColor);
            p.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, getObjectNameDrawText());
        }
    }
    painter.drawPixmap(0, 0, m_drawn);
}

void Widget_emap_Object::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // An ignored press goes on to the parent widget, so the map can handle the other buttons
        // itself.
        event->ignore();
        return;
    }
    // In preview mode a press on the spot acknowledges its alarms.
    auto *editor = qobject_cast<BvEditEmapWidget *>(parentWidget());
    if (editor && !editor->m_bEditMode)
        clearAlarmLight();
    // Sent in both modes. The press does not select the object by itself: the marks appear only
    // when mousePress() is called.
    emit eMapObjectPress();
    event->accept();
}

void Widget_emap_Object::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Qt delivers an ordinary press before the double click, so a receiver has already had
    // eMapObjectPress() when this signal comes.
    emit eMapObjectDBPress();
    event->accept();
}
