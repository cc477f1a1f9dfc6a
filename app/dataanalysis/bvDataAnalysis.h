/*
 * Declares the page widget, which routes tab clicks to the stack and wait signals to a single
 * dialog. Buttons, pages and timer are created during construction and owned through Qt parents,
 * so the plain pointers to them stay valid as long as the page does. The tree and the registry are
 * handed in and not deleted here.
 */
#pragma once
// Page 19, data analysis: a column of five icon tabs over a stack of the statistics pages
// (face, human and vehicle, heat map, cross counting, attendance) and the one waiting dialog
// that the four statistics pages ask for, closed by them or after 90 s.
#include <QPointer>
#include <QWidget>

class DeviceIteminfo;
class QPushButton;
class QStackedWidget;
class QTimer;
#include "widgets/dialogs/WaitingDialog.h"
class bvDataAnalysisCross;
class bvDataAnalysisFace;
class bvDataAnalysisHeatMap;
class bvDataAnalysisHumanVehicle;
class BvEquipmentModel;
class bvAttendanceDataAnalysis;
class bvTreeModel;

class bvDataAnalysis : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWaitMs = 90000;
    // Button order, which also indexes kTabs. These are not stack page numbers: HeatMapTab is 3
    // but its page is 2.
    enum Tab { FaceTab = 0, HumanVehicleTab = 1, CrossTab = 2, HeatMapTab = 3, AttendanceTab = 4 };

    explicit bvDataAnalysis(QWidget *parent = nullptr, bvTreeModel *tree = nullptr, BvEquipmentModel *registry = nullptr);
    ~bvDataAnalysis() override;

    static void setbuttonUpdata(QWidget *button, bool selected);
    Q_INVOKABLE void quickSetCurDevice(DeviceIteminfo *device);

    // No range check: tab must be 0 to 4.
    QPushButton *tabButton(int tab) const { return m_buttons[tab]; }
    QStackedWidget *stack() const { return m_stackedWidget; }
    bvDataAnalysisCross *crossPage() const { return m_pWidgetCross; }
    bvDataAnalysisFace *facePage() const { return m_pWidgetFace; }
    bvDataAnalysisHeatMap *heatMapPage() const { return m_pWidgetHeatMap; }
    bvDataAnalysisHumanVehicle *humanVehiclePage() const { return m_pWidgetHumanVehicle; }
    bvAttendanceDataAnalysis *attendancePage() const { return m_pWidgetAttendance; }
    // Null while no wait is running.
    WaitingDialog *waitingDialog() const { return m_pWaitingDialog; }
    QTimer *waitTimer() const { return m_pWaitTimer; }

public slots:
    void onAttendanceBtnClicked();
    void startWaitForDialg(QWidget *parent = nullptr);
    void stopWaitForDialg();

private:
    void buildForm();
    void init();
    void CreateConnect();
    void select(int tab);

    bvTreeModel *m_tree = nullptr;
    BvEquipmentModel *m_registry = nullptr;
    QPushButton *m_buttons[5] = {};
    QStackedWidget *m_stackedWidget = nullptr;
    bvDataAnalysisFace *m_pWidgetFace = nullptr;
    bvDataAnalysisHumanVehicle *m_pWidgetHumanVehicle = nullptr;
    bvDataAnalysisHeatMap *m_pWidgetHeatMap = nullptr;
    bvDataAnalysisCross *m_pWidgetCross = nullptr;
    bvAttendanceDataAnalysis *m_pWidgetAttendance = nullptr;
    // A QPointer, because the dialog can be deleted elsewhere; it then reads as null instead of
    // dangling.
    QPointer<WaitingDialog> m_pWaitingDialog;
    QTimer *m_pWaitTimer = nullptr;
};
