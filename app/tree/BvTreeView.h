#pragma once
// The tree view most pages show the shared tree with (through their own proxy). Device and
// channel rows can be dragged out in the in-process format "DragedIndex": kind (2 device,
// 3 channel) and the node's ID, big-endian, 12 bytes. It takes no drops.
#include <QPoint>
#include <QTreeView>

class QDrag;
class QMimeData;
class QSortFilterProxyModel;

class BvTreeView : public QTreeView
{
    Q_OBJECT
public:
    static constexpr int kDragDevice = 2;
    static constexpr int kDragChannel = 3;

    explicit BvTreeView(QWidget *parent = nullptr);

    void setProxyModel(QSortFilterProxyModel *proxy) { m_proxy = proxy; }
    void setDeviceDragEnabled(bool on) { m_deviceDrag = on; }
    void setChannelDragEnabled(bool on) { m_channelDrag = on; }
    bool isDevice(const QModelIndex &index) const;

    static QString dragFormat() { return QStringLiteral("DragedIndex"); }
    static QByteArray dragPayload(qint32 kind, quint64 id);
    // Reads a payload that a view of this process made: the drag must come from a widget of
    // this application (source() is set only then) and hold exactly 12 bytes.
    static bool readDragPayload(const QMimeData *mime, const QObject *dragSource, qint32 *kind, quint64 *id);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // Runs the drag (tests take it over: exec() runs a nested loop).
    virtual void runDrag(QDrag *drag);

private:
    void startNodeDrag(const QModelIndex &viewIndex, qint32 kind);

    QPoint m_dragStart;
    bool m_deviceDrag = false;
    bool m_channelDrag = false;
    QSortFilterProxyModel *m_proxy = nullptr;
};
