#pragma once
// The table models of the face configuration pages: the recognition model of each channel, a
// device's face groups, and the devices a person is saved to.
#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "faceui/FaceLibraryRules.h"

#include <memory>
#include <vector>

class DeviceIteminfo;

// One channel row of the model table: the device's texts go back unchanged; only the switch is
// the operator's.
struct Configuration
{
    QString channel;
    QString face_recognition;
    QString face_detection;
    bool enable_face_recognition = false;
};

class BvFaceModelConfiguration : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kEnableRole = Qt::UserRole + 1;
    using QAbstractTableModel::QAbstractTableModel;

    // Takes the rows over (the ones held before go).
    void initData(std::vector<std::unique_ptr<Configuration>> rows);
    const std::vector<std::unique_ptr<Configuration>> &rows() const { return m_rows; }
    Configuration *row(int r) const;
    void setEnabled(int r, bool on);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::vector<std::unique_ptr<Configuration>> m_rows;
};

// Columns: 0 policy, 1 name, 2 delete, 3 edit, 4 enabled. Edits change the model's copies;
// they reach the device with a save.
class BvFaceGroupsConfigModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Roles { PolicyRole = 1280, CanDelRole, EditableRole, EnabledRole, IdRole };
    using QAbstractTableModel::QAbstractTableModel;

    void initData(const QList<QJsonObject> &groups);
    QList<QJsonObject> GetCurGroupsInfo() const { return m_groups; }
    int getGroupinfoCout() const { return m_groups.size(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<QJsonObject> m_groups;
};

// One row of the apply-to-device table. The device is held by ID; the registry resolves it.
struct ApplyToDevice
{
    quint64 deviceId = 0;
    QString name;
    QString result;
    bool usable = false;  // logged in with its face client when the rows were filled
};

// Columns: 0 check box (drawn by BvApplyToDeviceDelegate from CheckRole), 1 device name,
// 2 online state (1 or 0, drawn as an icon), 3 result text.
class BvApplyToDeviceModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // A role of its own, so that the view's standard check indicator stays out of the cell.
    static constexpr int CheckRole = 1280;
    using QAbstractTableModel::QAbstractTableModel;

    // The device whose row init checks.
    quint64 currentDeviceId = 0;
    // Refills from the face-capable devices (ascending ID), checks the current device's row.
    void init(const QList<DeviceIteminfo *> &devices);
    // Tells the header box the current check state.
    void updateHeaderView();
    // The checked rows in the order they were checked.
    QList<int> getChkLs() const { return m_checked; }
    // Forgets the checks without a signal; the views show it when they next repaint.
    void clearChk() { m_checked.clear(); }
    const QList<ApplyToDevice> &rowsList() const { return m_rows; }
    // What each checked device's save ended with, in the table's order as the user reads it
    // (`rows` gets their row numbers); a row succeeded when it says added or modified.
    QList<FaceLibraryRules::DeviceOutcome> checkedOutcomes(QList<int> *rows = nullptr) const;
    void setResult(int row, const QString &text);
    // Rows of the device: its result text.
    void setResultFor(quint64 deviceId, const QString &text);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

public slots:
    void headerViewStateToTable(int state);

signals:
    void checkStateToHeaderView(int state);

private:
    void reportChecks();
    QList<ApplyToDevice> m_rows;
    QList<int> m_checked;
};
