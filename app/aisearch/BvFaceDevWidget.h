#pragma once
// The tiles of the face module entry page: one tile (a device picture over the device name) per
// face-capable device, enabled while the device is online; a double click on an enabled tile
// asks to open that device's faces.
#include <QFrame>
#include <QMap>

class BvEquipmentModel;
class BvFlowlayout;
class QLabel;

class BvFaceDevItem : public QFrame
{
    Q_OBJECT
public:
    explicit BvFaceDevItem(QWidget *parent = nullptr);
    void setDevName(const QString &name);
    QString devName() const;

private:
    QLabel *m_pLabPic = nullptr;
    QLabel *m_pLabName = nullptr;
};

class BvFaceDevWidget : public QFrame
{
    Q_OBJECT
public:
    explicit BvFaceDevWidget(BvEquipmentModel *registry, QWidget *parent = nullptr);

    void OnAddDevsForFaceID();
    void OnAddDevsForLogSearch();
    void OnDevConnectStatusChange(quint64 id);
    void delWidgetForDevDel(quint64 id);

    QList<BvFaceDevItem *> tiles() const { return m_mapItemDev.keys(); }
    BvFaceDevItem *tileOf(quint64 id) const;

signals:
    void openFaceIDOPReq(quint64 id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BvFaceDevItem *addTile(quint64 id, const QString &name);

    BvEquipmentModel *m_registry = nullptr;
    BvFlowlayout *m_pFlowLayout = nullptr;
    QMap<BvFaceDevItem *, quint64> m_mapItemDev;
};
