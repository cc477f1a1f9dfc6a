#pragma once
// The attendance page of the data-analysis window: the record page and the calculation page
// behind their buttons. When a page finds the person model holding another device's persons, the
// tab asks that device for its library faces (ids, then the faces), fills the person model and
// has the page search again.
#include "devices/DeviceIteminfo.h"
#include "widgets/dialogs/WaitingDialog.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class QStackedWidget;
class QTimer;
class BvFaceDevBtn;
class BvEquipmentModel;
class bvAttendanceConfigTable;
class BvAttendanceRecordOrCalculation;

class bvAttendanceDataAnalysis : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRequestIndex = 142;
    static constexpr int kWaitMs = 60000;

    explicit bvAttendanceDataAnalysis(QWidget *parent = nullptr, BvEquipmentModel *registry = nullptr,
                                      bvAttendanceConfigTable *store = nullptr);
    ~bvAttendanceDataAnalysis() override;

    void setCurDevice(DeviceIteminfo *device);

    BvAttendanceRecordOrCalculation *recordPage() const { return m_recordPage; }
    BvAttendanceRecordOrCalculation *calculationPage() const { return m_calcPage; }
    QStackedWidget *stack() const { return m_stack; }
    BvFaceDevBtn *pageButton(int i) const { return i >= 0 && i < 3 ? m_buttons[i] : nullptr; }
    bool isWaiting() const { return m_wait != nullptr; }

public slots:
    void OnAttendanceDataRecordClick();
    void OnAttendanceDataCalculationClick();
    void OnStatisticalReportClick();
    void GetFacesId(DeviceIteminfo *dev);
    void getCurModelAnalysisRes(QJsonObject obj);
    void getCurModel_GetAddedFacesId(QJsonObject data);
    void getCurModel_GetAddedFacesById(QJsonObject data);
    void GetFaceInfos(QJsonArray ids);
    void stopWaitForDialg();

private:
    void showPage(int page);

    BvFaceDevBtn *m_buttons[3] = {};
    QStackedWidget *m_stack = nullptr;
    BvAttendanceRecordOrCalculation *m_recordPage = nullptr;
    BvAttendanceRecordOrCalculation *m_calcPage = nullptr;
    QPointer<DeviceIteminfo> m_curDevice;
    QPointer<QObject> m_asking;
    QJsonArray m_faceIds;
    QMetaObject::Connection m_replies;
    QTimer *m_waitTimer = nullptr;
    QPointer<WaitingDialog> m_wait;
};
