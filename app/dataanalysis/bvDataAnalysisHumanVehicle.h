#pragma once
// The human and vehicle tab of page 19: the channels checked in the tree (one device), the
// object types of the chooser and a day, week, month, quarter or year; the device's counts per
// slot charted as bars and exported.
#include "devices/DeviceIteminfo.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class BvDateTimeEdit;
class BvTreeView;
class BvXPComboBox;
class QPushButton;
class QwtPlot;
class QwtPlotGrid;
class bvBaseLineEdit;
class bvChannelData;
class bvIntelligentWidget;
class bvTreeModel;
class bvTreeModelProxy;
class selfMultiBarChart;

class bvDataAnalysisHumanVehicle : public QWidget
{
    Q_OBJECT
public:
    explicit bvDataAnalysisHumanVehicle(QWidget *parent = nullptr, bvTreeModel *tree = nullptr);
    ~bvDataAnalysisHumanVehicle() override;

    // What the tree's face-statistics checks tell the page: the device of the checked channels.
    void onFaceStatisticsChanged(DeviceIteminfo *device);
    // Lets the searched device go: its replies no longer reach the page, Export has nothing to
    // write until the next search, and the tree's face-statistics checks are cleared.
    void setCurDevice();
    // The checked channels (the tree's face-statistics list; tests hand their own).
    void setCheckedChannels(std::function<QList<bvChannelData *>()> source) { m_checked = std::move(source); }

    const QList<int> &counts() const { return m_listCount; }
    const QStringList &labels() const { return m_listTimeLabel; }
    const QMap<QString, qint64> &objectTypes() const { return m_mapIntelligentType; }
    BvXPComboBox *periodBox() const { return m_comboBoxVehicleType; }
    BvDateTimeEdit *dateBox() const { return m_dateTimeEdit; }
    QPushButton *searchButton() const { return m_BtnVehicleSearch; }
    QPushButton *exportButton() const { return m_ExportVehicle; }
    QWidget *chartArea() const { return m_pHumanChart; }
    bvIntelligentWidget *chooser() const { return m_pIntelligentWidget; }
    selfMultiBarChart *barChart() const { return m_pBarChart; }

signals:
    void startWaitsig(QWidget *parent = nullptr);
    void stopWaitsig();

public slots:
    void VehicleSearchRes();
    void OnFaceBtnIntelligent();
    void getIntelligentType(QMap<QString, qint64> types);
    void OnExportVehicle();
    void recHttpResp(int index, QJsonObject obj, int res);

private:
    void buildForm();
    void init();
    void CreateConnect();
    void setVehicleWidgetType();
    void analyzeHumanAndVehicleinfo(const QJsonObject &obj);
    QDateTime slotStart(int i) const;

    bvTreeModel *m_tree = nullptr;
    std::function<QList<bvChannelData *>()> m_checked;
    QPointer<DeviceIteminfo> m_pCurDevice;
    QPointer<DeviceIteminfo> m_pReplyDevice;
    QMetaObject::Connection m_replies;
    QMap<QString, qint64> m_mapIntelligentType;
    int m_nReportType = 0;
    QDateTime m_startTime;
    QStringList m_listTimeLabel;
    QList<int> m_listCount;
    QString m_strDevName;
    bvTreeModelProxy *m_pTreeProxy = nullptr;
    selfMultiBarChart *m_pBarChart = nullptr;
    QwtPlotGrid *m_pGrid = nullptr;

    bvBaseLineEdit *m_FilterVehicleEdit = nullptr;
    BvTreeView *m_pVehicleTree = nullptr;
    BvXPComboBox *m_comboBoxVehicleType = nullptr;
    QPushButton *m_btnVehicleIntelligent = nullptr;
    BvDateTimeEdit *m_dateTimeEdit = nullptr;
    QPushButton *m_BtnVehicleSearch = nullptr;
    QPushButton *m_ExportVehicle = nullptr;
    QWidget *m_pHumanChart = nullptr;
    QwtPlot *m_qwtPlot = nullptr;
    bvIntelligentWidget *m_pIntelligentWidget = nullptr;
};
