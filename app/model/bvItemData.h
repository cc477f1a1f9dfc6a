#pragma once
// The least of the tree items that the tables read and write (the tree issue grows them).
#include <QObject>
#include <QString>

class bvItemData : public QObject
{
    Q_OBJECT
public:
    explicit bvItemData(QObject *parent = nullptr) : QObject(parent) {}

    virtual QString itemName() const { return m_name; }
    void setTreeItemName(const QString &name) { m_name = name; }
    int getTableCheckState() const { return m_tableCheck; }
    void setTableCheckState(int state) { m_tableCheck = state; }
    virtual int itemType() const { return 0; }

    quint64 ID = 0;

private:
    QString m_name;
    int m_tableCheck = 0;
};
