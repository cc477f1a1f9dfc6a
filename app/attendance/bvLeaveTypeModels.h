#pragma once
// The leave page's models: the leave types of the selected group (a check box per row for
// deleting) and the names of the leave groups.
#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class bvLeaveTypeModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int CheckRole = 1280;

    bvLeaveTypeModel();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setTypeInfo(const QStringList &names);
    void updateHeaderView();
    void ShowGroupinfo();
    QStringList getTypeinfoList() const { return m_names; }
    void addTypeInfo(const QString &name);
    void deleteGroupInfo();

public slots:
    void changeSubCheckBox(Qt::CheckState state);

signals:
    void changeCheckBox(Qt::CheckState state);
    void deleteBtnEnableSig(bool enable);

private:
    QStringList m_headers;
    QStringList m_names;
    QList<int> m_checked;
};

class bvLeaveTypeListWidgetModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int NameRole = Qt::UserRole + 1;

    explicit bvLeaveTypeListWidgetModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    void setSrcData(const QStringList &names) { m_names = names; }
    void addListItem(const QString &name);
    void deleteItem(int row);
    QString getData(int row) const;
    const QStringList &names() const { return m_names; }

public slots:
    void updateWidgetSlot();

signals:
    void closeEditor(int row);

private:
    QStringList m_names;
};
