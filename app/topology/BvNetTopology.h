#pragma once
// Page 21, "Topology_Management": asks every online device with an HTTPS API for its switch
// broadcast, builds one tree of switches, unmanaged switches and end devices from the answers
// (switches/BvSwitchTopology) and draws it; zoom, search, display level, root change, rename,
// the unknown devices of a node, a switch's alarm events, the path from a camera to its
// recorder and the PDF export. GUI thread only; it never waits: answers come as signals.
#include "switches/BvSwitchTopology.h"

#include <QGraphicsView>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <vector>

class BvEquipmentModel;
class DeviceIteminfo;
class QGraphicsScene;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QMenu;
class SSToolButton;
class bvLineItem;
class bvRectItem;
class bvSwitchConfig;

class bvGraphicsView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit bvGraphicsView(QWidget *parent = nullptr);
    QLineEdit *search() const { return m_search; }
    void setPathShown(bool shown);
    // The settings popup (display level), shown and hidden at the settings button.
    bvSwitchConfig *config() const { return m_config; }
    void setConfig();
    // The item a drag of the picture moves (the top of the tree shown, which carries the rest).
    void setDragItem(bvRectItem *item);
    bvRectItem *dragItem() const;
    SSToolButton *closePathButton() const { return m_closePath; }

signals:
    void setzoom(int step);
    void refreshClicked();
    void exportClicked();
    void pathClicked();
    void closePathClicked();
    void searchRequested(const QString &text);
    void nodeMenuRequested(bvRectItem *node, const QPoint &globalPos);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPushButton *toolButton(const char *picture, const QString &tip);

    QLineEdit *m_search = nullptr;
    QList<QWidget *> m_tools;
    QLabel *m_pathLabel = nullptr;
    SSToolButton *m_closePath = nullptr;
    QPushButton *m_configButton = nullptr;
    bvSwitchConfig *m_config = nullptr;
    QPointer<QObject> m_dragItem;  // a bvRectItem; gone with its scene
    QPoint m_lastPos;
    bool m_pressed = false;
};

class BvNetTopology : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kStartMs = 500;
    static constexpr int kAnswerWaitMs = 60000;
    static constexpr int kRequestTimeoutSec = 20;

    BvNetTopology(QWidget *parent, BvEquipmentModel *registry);
    ~BvNetTopology() override;

    const BvSwitchTopology &topology() const { return m_model; }
    // The device found on each port of that switch in the last build (the switch pages).
    QMap<int, _PortdevInfo> getPortList(const QString &swMac, int count) const { return m_model.getPortList(swMac, count); }
    bvGraphicsView *view() const { return m_view; }
    QGraphicsScene *scene() const { return m_scene; }
    int zoomLevel() const { return m_nZoomLevel; }
    bvRectItem *itemOf(int node) const;
    int askedCount() const { return m_asked.size(); }
    bool waiting() const { return !m_pending.isEmpty(); }

public slots:
    void reGetTopology();
    void OnAnalyseSwitchRes(QJsonObject obj, DeviceIteminfo *pdev, int res);
    void slotZoom(int value);
    void setCenCer(const QString &text);
    void setRoot(int node);
    void buildAndDraw();
    void keepRoot();
    void setLevelNum(int level);
    // The column between a recorder and a camera (animated when the recorder records it).
    void showPath(int nvr, int ipc, bool animate);
    void restoreView();
    bool exportPdf(const QString &path);
    // The menu of a node, filled for it (empty when the node has none); shown at a right click.
    QMenu *nodeMenu(bvRectItem *node);

signals:
    void treeShown();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void stopWaiting();
    void draw();
    void applyVisibility();
    void onNodeMenu(bvRectItem *node, const QPoint &globalPos);
    void openPathDialog();
    void openPreview(bvRectItem *node);
    void openDetails(int node);
    void openExportDialog();
    void openEvents(bvRectItem *node);
    void openUnknownList(bvRectItem *node);
    void rename(bvRectItem *node);
    bool isPathCopy(const bvRectItem *node) const;

    BvEquipmentModel *m_registry = nullptr;
    BvSwitchTopology m_model;
    bvGraphicsView *m_view = nullptr;
    QGraphicsScene *m_scene = nullptr;
    QGraphicsScene *m_pathScene = nullptr;
    std::vector<bvRectItem *> m_items;   // by node index, null for nodes not drawn
    std::vector<bvLineItem *> m_lines;   // the line above each drawn node
    QSet<quint64> m_asked;               // the devices asked in this refresh
    QSet<quint64> m_pending;             // those that have not answered yet
    QTimer *m_startTimer = nullptr;
    QTimer *m_waitTimer = nullptr;
    QPointer<QWidget> m_waitDlg;
    QMenu *m_menu = nullptr;
    QPointF m_treeCentre;  // the main scene's point at the view's centre while a path shows
    int m_nZoomLevel = 50;
    int m_level = BvSwitchTopology::kDefaultLevel;
};
