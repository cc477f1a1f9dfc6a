#pragma once
// One page of the attendance data-analysis tab: the record page lists a device's matched face
// snapshots between two dates, the calculation page turns the same snapshots into one result
// per person and day. A search asks the device for the matches of its library persons, then
// fetches them in pages of 200 and fills the page's model; the buttons above the table export
// the checked rows (and, on the calculation page, a per-date report).
#include "devices/DeviceIteminfo.h"
#include "widgets/dialogs/WaitingDialog.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTableView;
class QTimer;
class BvDateTimeEdit;
class BvXPComboBox;
class bvBaseLineEdit;
class BvEquipmentModel;
class BvPersonData;
class BvAttendanceDataModel;
class BvAttendanceCalculationModel;
class BvRecordCalculationDelegate;
class AttendanceCheckHeader;
class bvAttendanceConfigTable;

class BvAttendanceRecordOrCalculation : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 200;
    static constexpr int kWaitMs = 60000;
    // What one search takes in at most (500 pages): a device cannot make the page ask forever.
    static constexpr int kMaxMatches = 100000;
    static constexpr int kSearchIndex[2] = {134, 133};  // calculation, record
    static constexpr int kPageIndex = 135;

    // registry: where the devices come from (the data-source box); store: the rules (null takes
    // the shared store).
    explicit BvAttendanceRecordOrCalculation(QWidget *parent = nullptr, BvEquipmentModel *registry = nullptr,
                                             bvAttendanceConfigTable *store = nullptr);
    ~BvAttendanceRecordOrCalculation() override;

    void SetAttendancePage(bool record);
    void quickSetCurDevice(DeviceIteminfo *device);
    // Makes the device the data source shown, without searching or reading its persons.
    void preselectDevice(DeviceIteminfo *device);

    // The file an export writes to: asked with a save dialog unless replaced (tests).
    static std::function<QString()> &saveFileSeam();

    bool isRecordPage() const { return m_record; }
    bool isWaiting() const { return m_wait != nullptr; }
    DeviceIteminfo *currentDevice() const { return m_curDevice; }
    BvAttendanceDataModel *recordModel() const { return m_recordModel; }
    BvAttendanceCalculationModel *calculationModel() const { return m_calcModel; }
    const QList<QJsonObject> &snapshots() const { return m_snapshots; }
    BvDateTimeEdit *startEdit() const { return m_start; }
    BvDateTimeEdit *endEdit() const { return m_end; }
    bvBaseLineEdit *nameEdit() const { return m_name; }
    BvXPComboBox *sourceBox() const { return m_source; }
    QPushButton *reportButton() const { return m_btnReport; }
    QPushButton *exportButton() const { return m_btnExport; }
    QTableView *table() const { return m_table; }
    int openPlayers() const { return m_openPlayers; }
    // The search "data" the page sends for the current choices (without the person part).
    QJsonObject searchData() const;

signals:
    void updataCurModel(DeviceIteminfo *dev);

public slots:
    void OnSearchAttendanceRecord();
    void updataDevLogin();
    void OnSwitchDevslot(int index);
    void RecordAnalysisRes(QJsonObject obj);
    void CalculatAnalysisRes(QJsonObject obj);
    void ParseRecord_SearchSnapedFaces(QJsonObject obj);
    void ParseRecord_GetSnapedFaces(QJsonObject obj);
    void stopWaitForDialg();
    void exportRows();
    void exportReport();
    // The replay of a record row: the recording of its channel around the capture, in one
    // player window at a time.
    void PlayRecordVideo(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void init();
    void attachDevice(DeviceIteminfo *device);
    QList<DeviceIteminfo *> allDevices() const;
    DeviceIteminfo *deviceById(quint64 id) const;
    QString msgPrefix() const { return m_record ? QStringLiteral("Clock") : QStringLiteral("Calculat"); }
    void requestPage();
    void complete();
    bool save(class BvSpreadsheet &book);
    void sizeColumns();

    BvEquipmentModel *m_registry = nullptr;
    bvAttendanceConfigTable *m_store = nullptr;
    BvDateTimeEdit *m_start = nullptr;
    BvDateTimeEdit *m_end = nullptr;
    BvXPComboBox *m_source = nullptr;
    bvBaseLineEdit *m_name = nullptr;
    QPushButton *m_btnSearch = nullptr;
    QPushButton *m_btnReport = nullptr;
    QPushButton *m_btnExport = nullptr;
    QTableView *m_table = nullptr;
    BvAttendanceDataModel *m_recordModel = nullptr;
    BvAttendanceCalculationModel *m_calcModel = nullptr;
    AttendanceCheckHeader *m_header = nullptr;
    BvRecordCalculationDelegate *m_delegate = nullptr;
    bool m_record = true;
    bool m_built = false;
    QPointer<DeviceIteminfo> m_curDevice;
    int m_openPlayers = 0;
    QMetaObject::Connection m_replies;
    QTimer *m_waitTimer = nullptr;
    QPointer<WaitingDialog> m_wait;
    int m_remaining = 0;
    int m_received = 0;
    bool m_paging = false;
    QList<QJsonObject> m_snapshots;
    QMap<int, BvPersonData *> m_persons;  // the person model's, re-read at completion
    QString m_nameFilter;
    quint64 m_chosenId = 0;
};
