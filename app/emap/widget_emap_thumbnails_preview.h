#pragma once
// The thumbnail panel in the bottom-right corner of a map view: the whole picture stretched over
// a 210 x 180 frame with the visible rectangle V over it, which the user drags to pan. It also
// keeps the view's state: V (frame units), the map's object widgets and the selected one, and it
// writes an object's position. GUI thread only.
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

class BvEmap;
class QToolButton;
class Widget_emap_Object;

class widget_emap_thumbnails_preview : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFrameWidth = 210;
    static constexpr int kFrameHeight = 180;

    explicit widget_emap_thumbnails_preview(QWidget *parent = nullptr);

    // thumbnail: the map picture, already scaled down to the frame once.
    void init(BvEmap *map, const QPixmap &thumbnail);
    // Gives V the size w x h, then moves it by (dx, dy), both kept inside the frame.
    void setInputParam(double w, double h, double dx, double dy);
    void restorLastStatus();
    // Stores an object's position given relative to V and writes its row.
    void saveEmapobjectPos(double dx, double dy, Widget_emap_Object *widget);
    QWidget *getFullWidgetWidget() const { return m_frame; }
    QToolButton *hideShowButton() const { return m_button; }
    double frameWidth() const;
    double frameHeight() const;

    QRectF m_rect;  // V
    Widget_emap_Object *m_selected = nullptr;
    QList<Widget_emap_Object *> m_objects;

public slots:
    void showPanel(bool);

signals:
    void updateEditEmapRequest();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintFrame();
    bool fullPanel() const;

    QToolButton *m_button = nullptr;
    QWidget *m_frame = nullptr;
    QPoint m_press;
    BvEmap *m_map = nullptr;
    QPixmap m_thumbnail;
};
