#pragma once
// The record tags of the last tag search as a table: number, name, channel, date, time and the
// play, edit and delete buttons (drawn by the tag delegate). A tag is named by its key, its
// position in the search answer, never by its row: after a delete the rows shift.
#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

struct tagDevInfo_
{
    QString tagName;
    QString channel;  // the device's own name of the channel
    QString date;     // "MM/dd/yyyy"
    QString time;     // "hh:mm:ss"
    int labelId = 0;
    int recordId = 0;
    int chNum = 0;
    quint64 deviceId = 0;
    int key = 0;
};

class tagInfoModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit tagInfoModel(QObject *parent = nullptr);

    void setTagInfo(const QList<tagDevInfo_> &tags);
    void delTag(int key);
    void ModifyTag(int key, const QString &name);
    tagDevInfo_ getCurRowInfo(int row) const { return m_tags.at(row); }
    const QList<tagDevInfo_> &tags() const { return m_tags; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<tagDevInfo_> m_tags;
    QStringList m_titles;
};
