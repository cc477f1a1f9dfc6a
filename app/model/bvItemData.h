#pragma once
// A node of the device and channel tree: item type, database ID, name, child list, the indexes
// the models last made for it and one check state per page.
#include "model/bvTreeKinds.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QRegExp>
#include <QString>
#include <QVector>

class bvItemData : public QObject
{
    Q_OBJECT
public:
    explicit bvItemData(QObject *parent = nullptr);
    ~bvItemData() override;

    int getTreeItemType() const { return m_treeItemType; }
    void setTreeItemType(int type) { m_treeItemType = type; }
    // Older spelling kept for the channel table kit.
    int itemType() const { return m_treeItemType; }
    QModelIndex getModelIndex() const { return m_modelIndex; }
    void setModelIndex(const QModelIndex &index) { m_modelIndex = index; }
    QModelIndex getTableModelIndex() const { return m_tableModelIndex; }
    void setTableModelIndex(const QModelIndex &index) { m_tableModelIndex = index; }
    Qt::CheckState getTableCheckState() const { return m_tableCheckState; }
    void setTableCheckState(int state) { m_tableCheckState = Qt::CheckState(state); }
    bvItemData *parentItem() const { return m_parentItem; }

    // Child list.
    virtual void appendChild(bvItemData *child);
    virtual void insertChild(bvItemData *child, int row);
    virtual void insertChild(QList<bvItemData *> children);
    virtual bool removeOne(bvItemData *child);
    virtual bool removeAt(int row);
    virtual void deleteAt(int row);
    void removeLastChild();
    bvItemData *childAt(int row) const;
    int childCount() const { return m_children.size(); }
    int indexOf(const bvItemData *child) const;
    bvItemData *lastChild() const { return m_children.isEmpty() ? nullptr : m_children.last(); }
    int row() const;
    bvItemData *getChilByID(quint64 id) const;
    const QList<bvItemData *> &children() const { return m_children; }
    virtual void setChildModelIndex(int row, const QModelIndex &index);
    int searchInsertPos(const bvItemData *node) const;

    virtual QIcon icon(int role);
    virtual QIcon ficon();
    virtual QColor color();
    // White in the edition with light item text, else the given colour.
    static QColor textColor(const char *dark);
    virtual QString itemName() const { return m_itemName; }
    void setTreeItemName(const QString &name) { m_itemName = name; }
    // Whether the node matches a page kind (bvTreeKind::RexType) and the typed text.
    virtual bool compare(const QRegExp &expression, int kind);

    // The check member a page role reads and writes; -1 for a role without one.
    int checkState(int role) const;
    bool setCheckState(int role, int value);
    static bool isCheckRole(int role);

signals:
    void infoUpdated();

public slots:
    void updateInfo();
    void updateMode(QVector<int> roles = QVector<int>());

public:
    int m_treeItemType = bvTreeKind::DeviceRoot;
    QModelIndex m_modelIndex;
    QModelIndex m_tableModelIndex;
    quint64 m_id = 0;
    quint64 m_delGroupID = 0;
    ushort m_pbCheck = 0;
    ushort m_localPbCheck = 0;
    ushort m_picPbCheck = 0;
    ushort m_tagPbCheck = 0;
    ushort m_attendanceCheck = 0;
    ushort m_repeatVisitorsCheck = 0;
    ushort m_heatMapCheck = 0;
    ushort m_crossCheck = 0;
    ushort m_faceStatisticsCheck = 0;
    QString m_itemName = QStringLiteral("init_root");
    QString m_groupName;
    QString m_deviceName;
    Qt::CheckState m_tableCheckState = Qt::Unchecked;
    int m_faceCheck = 0;
    int m_hvCheck = 0;
    int m_logSearchCheck = 0;
    QList<bvItemData *> m_children;
    quint64 m_sortNo = 0;
    int m_accountCheck = 0;
    int m_alarmCfgCheck = 0;
    qint64 m_alarmStrategyID = -1;
    int m_localRecordCheck = 0;
    int m_customGroupCheck = 0;
    bvItemData *m_parentItem = nullptr;
    int m_localRecordStrategyID = -1;
    // Role 359 on a device-list channel (add-channel source tree): its own tick, no limit.
    int m_devListCheck = 0;
    // The drag-hover mark of the live view's tree (role 358).
    bool m_hover = false;

private:
    void adopt(bvItemData *child);
    ushort *ushortCheck(int role);
    int *intCheck(int role);
};
