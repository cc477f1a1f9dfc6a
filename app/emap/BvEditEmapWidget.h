#pragma once
// The view and editor of one open map. It draws the part S of the picture into the output
// rectangle O at the zoom rate Z (view pixels per picture pixel), zooms (move panel, wheel, fit)
// and pans (arrows, dragging the map or the thumbnail's rectangle), keeps the object widgets at
// their places, saves and restores the view with the map's row, takes channels dropped from the
// e-map tree as hot spots, adds hot regions, changes and deletes objects, opens a hot spot's
// live video or a hot region's map on a double click in preview mode, and lights the alarms of
// the alarm list on the hot spots. GUI thread only.
#include <QList>
#include <QVector>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class BvEmap;
class BvEmapObject;
class Dialog_Base;
class Widget_emap_Object;
class Widget_emap_movePanel;
class alarm_modelitem;
class bvChannelData;
class widget_emap_thumbnails_preview;

class BvEditEmapWidget : public QWidget
{
    Q_OBJECT
public:
    // The drag format of a channel from the e-map tree: an in-process payload of its ID.
    static constexpr const char *kDragFormat = "DragChannel_emap";
    // Live video windows open at once, over every map.
    static constexpr int kMaxLiveDialogs = 6;

    explicit BvEditEmapWidget(QWidget *parent = nullptr);
    ~BvEditEmapWidget() override;

    // Shows the map in an area of that size (0: the editor's own width or height).
    void init(BvEmap *map, int width, int height);
    bool caculateoutPutImageRect(int width, int height);
    bool caculateoutPutImageRectForRestore(int width, int height);
    bool restoreEmapInitStateFromDb(int width, int height);
    void createWidget(int width);
    void updateEmapObjectsShow();
    void caculateEmapObjectsShowPos(Widget_emap_Object *widget);
    // A hot spot's live video, as a double click in preview mode opens it.
    void openLiveVideo(Widget_emap_Object *widget);

    bool m_bEditMode = true;

    BvEmap *map() const { return m_map; }
    Widget_emap_movePanel *movePanel() const { return m_pMovePanel; }
    widget_emap_thumbnails_preview *thumbnails() const { return m_pPreview; }
    QList<Widget_emap_Object *> objectWidgets() const;
    Widget_emap_Object *selectedObject() const;
    QRectF outputRect() const { return m_out; }
    QRectF sourceRect() const { return m_src; }
    QRectF visibleRect() const;
    double zoomRate() const { return m_zoom; }
    double fitRate() const { return m_fit; }
    bool pictureLoaded() const { return !m_picture.isNull(); }
    QList<Dialog_Base *> liveDialogs() const;
    static int liveDialogCount();

    // The frame coordinates of a point of the view, as a drop or a move stores it.
    QPointF framePointOf(const QPointF &viewPoint) const;

    // An area of the view (its coordinates) where an object it draws changed what it shows, or,
    // with `geometry`, its place, size, stacking or visibility.
    void objectAreaChanged(const QRect &area, bool geometry);

signals:
    void onDbClickRegion(BvEmap *pEmap);
    void showEditEmapObjectButton(bool edit, int type);
    void pressEmaoObjectReq(quint64 channelId);

public slots:
    void saveStateToDB();
    void updateEditEmapRes();
    void forwordToLeft();
    void forwordToUp();
    void forwordToDown();
    void forwordToRight();
    void fullScreen();
    void largerres();
    void smaller();
    void valueChangedRes(int value);
    void clearAllAlarm();
    void ProcessEmapObjectPress();
    void ProcessEmapObjectDBPress();
    void modifyEmapObject();
    void deleteEmapObject();
    void deleteEmapObject(int type, int ChID);
    void processArrivedAlarm(const alarm_modelitem *alarm);
    void processArrivedAlarmFor(quint64 chID, int type, bool on);
    void processClearAllAlarmReq();
    void updateEmapObjectName(const QString &name);
    void updateEmapObjectColor(const QString &colorName);
    void updateEmapObjectBackGroundColor(const QString &colorName);
    void updateEmapObjectPic(int picType);
    void onTreeChannelResp(quint64 chId);
    void addHotRegion();

protected:
    void childEvent(QChildEvent *event) override;
    void customEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void loadObjects();
    bool placeOutput(int width, int height, bool restore);
    Widget_emap_Object *makeObjectWidget(BvEmapObject *object);
    void select(Widget_emap_Object *widget, bool mark);
    void removeObjectWidget(Widget_emap_Object *widget);
    void sweepRemovedChannels();
    void rebuildView();
    QRect thumbnailArea() const;
    void indexObjects();
    void paintObjects(QPainter &p, const QRect &area);

    Widget_emap_movePanel *m_pMovePanel = nullptr;
    widget_emap_thumbnails_preview *m_pPreview = nullptr;
    QList<QPointer<Dialog_Base>> m_dialogs;
    QRectF m_out;
    QRectF m_src;
    QPixmap m_picture;
    QPixmap m_view;  // S scaled to O once per change of the view, so a repaint only copies
    // The objects the view draws, bottom to top, and per square of kCell pixels of the view the
    // ones over it (their places in m_painted, ascending), made again after a change of places.
    static constexpr int kCell = 128;
    QVector<Widget_emap_Object *> m_painted;
    QVector<QVector<int>> m_cells;
    int m_cellColumns = 0;
    bool m_indexValid = false;
    double m_fit = 0;
    double m_zoom = 1.0;
    QPoint m_press{0, 0};
    BvEmap *m_map = nullptr;
    QList<BvEmap *> m_linkable;
    // The objects shown, owned here.
    QList<BvEmapObject *> m_records;

    static int s_nDialogNums;
};
