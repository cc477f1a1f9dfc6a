#pragma once
// The persons of one page of a device face library as a table: a check box with the row number,
// name, ID code, phone number and an operation column (painted by BvFaceConfigDelegate). The
// whole person object of each row is kept; the page reads it back by row number.
#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QStringList>

class BvFaceConfigModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int CheckRole = 0x900;

    explicit BvFaceConfigModel(QObject *parent = nullptr);

    // Replaces the rows. Checked row numbers that the new page no longer has are dropped, so a
    // reader of the checked rows never reads beyond them.
    void setInfo(const QList<QJsonObject> &persons);
    // The checked row numbers in the order they were checked.
    QList<int> getChkLs() const { return m_chkLs; }
    // The person of a row; an empty object for a row the page lacks.
    QJsonObject person(int row) const;
    void updateHeaderView();
    // Empties the checked rows (the page does so when its dialogs close).
    void clearChecks() { m_chkLs.clear(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

public slots:
    // 2 checks every row, anything else none; the header that sent it is not told again.
    void headerViewStateToTable(int state);

signals:
    // 0 none checked, 1 some, 2 all.
    void checkStateToHeaderView(int state);

private:
    int headerState() const;

    QList<QJsonObject> m_rows;
    QStringList m_header;
    QList<int> m_chkLs;
};
