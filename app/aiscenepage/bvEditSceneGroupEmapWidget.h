#pragma once
// The map area of a counting group's map: the picture at a zoom rate (20 % to 200 %, fit,
// wheel, buttons of the e-map's move panel), panned by dragging or the arrows, and the group's
// cameras as hot spots that edit mode lets the operator drag. The shown part is a view
// rectangle in the record's 320 x 180 base frame, kept by a navigator that stays hidden.
#include "aiscene/bvSceneSingleEmap.h"

#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class Widget_emap_movePanel;

// One camera on the map: a ball with the camera's name under it.
class bvEditScene_emap_Object : public QWidget
{
    Q_OBJECT
public:
    bvEditScene_emap_Object(bvEditSceneObject *record, QWidget *parent = nullptr);
    bvEditSceneObject *getEmapObject() const { return m_emapObject; }
    void mousePress();
    void clearMousePress();
    bool isPressed() const { return m_bPressed; }
    // The name as drawn: whole below 9 characters, else its first 5 and "...".
    static QString shownName(const QString &name);

signals:
    void eMapObjectPress();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<bvEditSceneObject> m_emapObject;
    QWidget *m_Emapobject = nullptr;
    bool m_bPressed = false;
    QString m_objectName;
    QColor m_textColor = Qt::black;
    QColor m_backColor = Qt::white;
};

// The navigator: the view rectangle in the base frame and the hot spots. It is never shown.
class bvEditScene_thumbnails_preview : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kTw = 320.0;
    static constexpr double kTh = 180.0;

    explicit bvEditScene_thumbnails_preview(QWidget *parent = nullptr);
    ~bvEditScene_thumbnails_preview() override;

    void InitWidget(bvSceneSingleEmap *emap);
    void ChangeBackImage(const QByteArray &bytes);
    void setInputParam(double w, double h, double dx, double dy);
    void restorLastStatus() { emit updateEditEmapRequest(); }

    QRectF m_viewRect;
    QList<bvEditScene_emap_Object *> m_objectList;
    bvEditScene_emap_Object *m_curObject = nullptr;
    bvSceneSingleEmap *m_emapData = nullptr;

signals:
    void updateEditEmapRequest();
};

class bvEditSceneGroupEmapWidget : public QWidget
{
    Q_OBJECT
public:
    explicit bvEditSceneGroupEmapWidget(QWidget *parent = nullptr);

    void init(bvSceneSingleEmap *emap);
    void AddEmapImage(const QByteArray &bytes);
    // The largest map picture taken (longest side), decoded only after its header was read.
    static constexpr int kMaxSide = 8192;
    static QPixmap loadPicture(const QByteArray &bytes);

    bool m_bEditMode = false;

    // What the editor shows, for its view and tests.
    double rate() const { return m_curRate; }
    double fitRate() const { return m_compareRate; }
    QRectF outputRect() const { return m_outputRect; }
    QRectF inputRect() const { return m_inputRect; }
    QRectF viewRect() const { return m_thumbnails ? m_thumbnails->m_viewRect : QRectF(); }
    Widget_emap_movePanel *movePanel() const { return m_movePanel; }
    const QList<bvEditScene_emap_Object *> hotSpots() const
    {
        return m_thumbnails ? m_thumbnails->m_objectList : QList<bvEditScene_emap_Object *>();
    }

public slots:
    void forwordToLeft();
    void forwordToUp();
    void forwordToDown();
    void forwordToRight();
    void fullScreen();
    void largerres();
    void smaller();
    void valueChangedRes(int value);
    void updateEditEmapRes();
    void ProcessEmapObjectPress();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void caculateComparedRate();
    void caculateoutPutImageRect(bool restore);
    void setInitialRate();
    void caculateEmapObjectsShowPos();
    void setSlider(double rate);
    bool inCorner(QPoint p) const;

    bvSceneSingleEmap *m_emapData = nullptr;
    Widget_emap_movePanel *m_movePanel = nullptr;
    bvEditScene_thumbnails_preview *m_thumbnails = nullptr;
    QPixmap m_pixMap;
    QRectF m_outputRect;
    QRectF m_inputRect;
    double m_compareRate = 1.0;
    double m_curRate = 1.0;
    QPoint m_pressPos{-1, -1};
};
