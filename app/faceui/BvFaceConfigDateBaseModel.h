#pragma once
// The devices whose face database can be backed up or imported: a row number, the name, whether
// the device can be asked now (logged in with its face client) and an operation column painted by
// BvFaceConfigDataBaseDelegate. Rows hold the device ID; the page resolves it.
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class DeviceIteminfo;

class BvFaceConfigDateBaseModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Row
    {
        quint64 deviceId = 0;
        QString name;
        int state = 0;
    };

    explicit BvFaceConfigDateBaseModel(QObject *parent = nullptr);

    // Rows of the devices with face operations that are no IP cameras, in the order given.
    void initData(const QList<DeviceIteminfo *> &devices);
    const QList<Row> &rows() const { return m_rows; }
    // The device ID of a row; 0 for a row the table lacks.
    quint64 deviceIdAt(int row) const { return row >= 0 && row < m_rows.size() ? m_rows.at(row).deviceId : 0; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    QStringList m_header;
    QList<Row> m_rows;
};
