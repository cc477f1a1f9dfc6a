#pragma once
// One object on a map: its picture, its name in a coloured box, four corner marks while it is
// selected, and five alarm labels that blink one icon per alarm kind of a hot spot's channel.
// The map editor owns the widgets; the object record stays the editor's. GUI thread only.
// On a map view the view draws its objects itself (one painter for a blink of many spots, not
// Qt's walk over hundreds of sibling widgets): the object's updates are off there, and each
// change of what it shows or where is reported to the view as an area to repaint.
#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

class BvEmapObject;
class alarm_modelitem;

// A label that blinks the icon of its alarm kind every 500 ms while its timer runs.
class BvLabelForAlarm : public QLabel
{
    Q_OBJECT
public:
    explicit BvLabelForAlarm(QWidget *parent = nullptr);

    void timerStart(bool on);
    bool isBlinking() const { return m_timer.isActive(); }
    // The resource path of the kind's icon; empty for kinds without one.
    QString getPngPathByType() const { return pngPathForType(m_type); }
    static QString pngPathForType(int type);
    // The kind's icon (true) or a blank (false), without touching the timer.
    void showIcon(bool on);
    bool iconShown() const { return m_iconShown; }
    int m_type = -1;
    // The label at the painter's origin: the icon in its phase, nothing in the blank one, so
    // whatever lies beneath (the map) shows there.
    void paintBox(QPainter &p) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void blinkStep();
    QPixmap icon() const;
    QTimer m_timer;
    bool m_iconShown = false;
    mutable QPixmap m_icon;  // the icon of m_iconType
    mutable int m_iconType = -2;
    void drawIcon(QPainter &p) const;
    // The icon phase as last drawn (on a clear pixmap), with the size and kind it was drawn for.
    mutable QPixmap m_face;
    mutable QSize m_faceSize;
    mutable int m_faceType = -2;
};

class Widget_emap_Object : public QWidget
{
    Q_OBJECT
public:
    Widget_emap_Object(BvEmapObject *object, QWidget *parent);

    // Shows one alarm report: a start blinks the kind's icon, an end blanks its label.
    void setHotSpotWithLight(const alarm_modelitem *alarm);
    void setHotSpotWithLight(int type, bool on);
    void clearAlarmLight();
    void setEmapObjectOnly();
    void mousePress();
    void clearMousePress();
    bool isSelectedMark() const { return m_selected; }
    void setpaintColor(const QColor &color);
    void setbackgroundColor(const QColor &color);
    void setEmapObjectName(const QString &name);
    void setPicType(int type);
    BvEmapObject *getEmapObject() const { return m_object; }
    void updatehotSpotToolTips();
    QString getObjectNameDrawText() const;
    static QString elide(const QString &name);

    QColor textColor() const { return m_textColor; }
    QColor backgroundColor() const { return m_background; }
    QWidget *pictureArea() const { return m_picture; }
    // The label of an alarm kind, null for kinds without one.
    BvLabelForAlarm *labelForType(int type) const;
    QList<BvLabelForAlarm *> alarmLabels() const;

    // Whether the map view draws this object (see the top of this file).
    bool paintedByView() const { return m_paintedByView; }
    // The object as Qt would draw it with its children, its top left at `at` of the painter,
    // children outside `clip` (the painter's coordinates) skipped.
    void paintOnto(QPainter &p, const QPoint &at, const QRect &clip);
    // Repaints a part of the object (its coordinates), through the view when it draws the object.
    void repaintPart(const QRect &area);

signals:
    void eMapObjectPress();
    void eMapObjectDBPress();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void paintPicture();
    void drawPicture(QPainter &p);
    void redrawPicture();
    void setPaintedByView(bool on);
    void reportGeometry(const QRect &before);

    bool m_selected = false;
    bool m_paintedByView = false;
    BvEmapObject *m_object = nullptr;
    QString m_displayName;
    QColor m_textColor;
    QColor m_background;
    QWidget *m_picture = nullptr;
    QPixmap m_drawn;  // the picture area as last drawn
    BvLabelForAlarm *m_motion = nullptr;
    BvLabelForAlarm *m_inputIO = nullptr;
    BvLabelForAlarm *m_covered = nullptr;
    BvLabelForAlarm *m_PIR = nullptr;
    BvLabelForAlarm *m_intelligent = nullptr;
};
