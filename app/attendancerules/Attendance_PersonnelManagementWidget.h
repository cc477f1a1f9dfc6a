#pragma once
// The personnel tab of the attendance rules: the persons of one device's face library as the
// attendance personnel list (the shared person model), fetched again from the device on demand,
// exported to a spreadsheet, edited in the face library's person dialog, deleted from the device
// one by one, and each person's manual corrections opened in the correction editor.
#include "devices/DeviceIteminfo.h"
#include "widgets/dialogs/WaitingDialog.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class QPushButton;
class QTableView;
class QTimer;
class BvXPComboBox;
class BvEquipmentModel;
class BvPersonManagementModel;
class AttendanceCheckHeader;
class SSPushButton;
class bvAttendanceConfigTable;
class BvFaceConfigAddFaceDialog;

// The operations column of the personnel table: edit, corrections and delete buttons.
class BvPersonnelManagementDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit BvPersonnelManagementDelegate(QObject *parent = nullptr);
    ~BvPersonnelManagementDelegate() override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    // The three 24 x 24 buttons of a cell, 30 pixels apart, centred.
    static QRect buttonRect(const QRect &cell, int i);

signals:
    void ModifyInfo(int row);
    void RemoteInfo(int row);
    void deleteInfo(int row);

private:
    std::unique_ptr<SSPushButton> m_buttons[3];
    int m_pressState = -1;
    QPoint m_mouse;
};

class Attendance_PersonnelManagementWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRequestIndex = 101;
    static constexpr int kWaitMs = 60000;

    explicit Attendance_PersonnelManagementWidget(QWidget *parent = nullptr, BvEquipmentModel *registry = nullptr,
                                                  bvAttendanceConfigTable *store = nullptr);
    ~Attendance_PersonnelManagementWidget() override;

    void quickOpenSelectDev(DeviceIteminfo *dev);
    // The leave types the correction editor offers, as the leave page holds them now (the tab
    // stores them only when the window closes); unset, the editor reads the stored ones.
    void setLeaveTypesSource(std::function<QMap<QString, QStringList>()> source) { m_leaveTypes = std::move(source); }
    // Runs the correction editor's frame; replaceable (tests).
    static std::function<void(QWidget *editor)> &runEditorSeam();
    // Runs the person dialog's frame and gives its result; replaceable (tests).
    static std::function<int(BvFaceConfigAddFaceDialog *dialog)> &runPersonDialogSeam();

    DeviceIteminfo *shownDevice() const { return m_device; }
    bool isWaiting() const { return m_wait != nullptr; }
    QTableView *table() const { return m_table; }
    BvXPComboBox *deviceBox() const { return m_devices; }
    QPushButton *obtainButton() const { return m_btnObtain; }
    QPushButton *exportButton() const { return m_btnExport; }

public slots:
    void ModifyInfo(int row);
    void deleteInfo(int row);
    void FillCheckSetting(int row);
    void RecvDevFaceInfo();
    void Personnel_rspSlot(QJsonObject obj);
    void ParsePersonnelObj_GetAddedFacesId(QJsonObject data);
    void ParsePersonnelObj_GetAddedFacesById(QJsonObject data);
    void ParsePersonnelObj_GetAddedFaceById(QJsonObject data);
    void ParsePersonnelObj_RemoveFace(QJsonObject data);
    void updataDevLogin();
    void exportFaceInfo();
    void stopWaitForDialg();
    void OnSwitchDevslot(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showDevice(DeviceIteminfo *dev);
    void sendIdList();
    void GetFaceInfos(const QJsonArray &ids);
    void GetFaceInfo(int faceId);
    void startWait();
    QList<DeviceIteminfo *> allDevices() const;

    BvEquipmentModel *m_registry = nullptr;
    bvAttendanceConfigTable *m_store = nullptr;
    std::function<QMap<QString, QStringList>()> m_leaveTypes;
    BvXPComboBox *m_devices = nullptr;
    QPushButton *m_btnObtain = nullptr;
    QPushButton *m_btnExport = nullptr;
    QTableView *m_table = nullptr;
    BvPersonManagementModel *m_model = nullptr;
    AttendanceCheckHeader *m_header = nullptr;
    BvPersonnelManagementDelegate *m_delegate = nullptr;
    QJsonArray m_faceIds;
    QPointer<DeviceIteminfo> m_device;
    QMetaObject::Connection m_replies;
    QPointer<WaitingDialog> m_wait;
    QTimer *m_waitTimer = nullptr;
    quint64 m_chosenId = 0;
};
