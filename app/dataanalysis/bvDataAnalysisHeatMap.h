#pragma once
// The heat-map tab of page 19: one channel checked in the tree, its device asked whether the
// channel keeps heat maps and then for a space map (drawn over the channel's picture) or a
// time map (charted as bars and exported) of a day, week, month or year.
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"

#include <QJsonObject>
#include <QMetaObject>
#include <QModelIndex>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class BvDateTimeEdit;
class BvTreeView;
class BvXPComboBox;
class QAction;
class QLabel;
class QPushButton;
class QStackedWidget;
class QwtPlot;
class QwtPlotGrid;
class bvBaseLineEdit;
class bvHeatMapViewer;
class bvTreeModel;
class bvTreeModelProxy;
class selfMultiBarChart;

class bvDataAnalysisHeatMap : public QWidget
{
    Q_OBJECT
public:
    explicit bvDataAnalysisHeatMap(QWidget *parent = nullptr, bvTreeModel *tree = nullptr);
    ~bvDataAnalysisHeatMap() override;

    void onChannelChecked(bvChannelData *channel, bool checked);

    const QList<int> &heatValues() const { return m_listHeatValue; }
    const QStringList &axisTexts() const { return m_listTime; }
    BvXPComboBox *reportBox() const { return m_comboBox; }
    BvXPComboBox *mapTypeBox() const { return m_comboBox2; }
    BvXPComboBox *detectionBox() const { return m_comboBox3; }
    BvDateTimeEdit *dateBox() const { return m_dateTimeEdit; }
    bvBaseLineEdit *startHour() const { return m_LineStartTime; }
    bvBaseLineEdit *endHour() const { return m_LineEndTime; }
    QPushButton *searchButton() const { return m_SearchBtn; }
    QPushButton *exportButton() const { return m_ExportBtn; }
    QStackedWidget *stack() const { return m_stackedWidget; }
    bvHeatMapViewer *viewer() const { return m_pheatMapWidget; }
    QWidget *chartArea() const { return m_pheatMapChart; }
    selfMultiBarChart *barChart() const { return m_pBarChart; }

signals:
    void startWaitsig(QWidget *parent = nullptr);
    void stopWaitsig();

public slots:
    void OnBtnExportClick();
    void curHeatTypeChange(int index);
    void SearchHeatMap();
    void recHttpResp(int index, QJsonObject obj, int res);
    void onTreeViewDoubleClicked(const QModelIndex &index);
    void heatMapTimeChange(int index);

private:
    void buildForm();
    void init();
    void CreateConnect();
    void analyzeSuport(const QJsonObject &obj);
    void getheatMapInfo();
    void analyzeHeatMap(const QJsonObject &obj);
    void setHistogram();
    void showHours(bool shown);

    bvTreeModel *m_tree = nullptr;
    // A channel removed from the tree (its device deleted) lets go of the page by itself.
    QPointer<bvChannelData> m_pCurChannel;
    QPointer<DeviceIteminfo> m_pCurDevice;
    QMetaObject::Connection m_replies;
    QStringList m_listTime;
    QList<int> m_listHeatValue;
    bvTreeModelProxy *m_pProxyModel = nullptr;
    QAction *m_pSearchAction = nullptr;
    selfMultiBarChart *m_pBarChart = nullptr;
    QwtPlotGrid *m_pGrid = nullptr;

    bvBaseLineEdit *m_FilterHeapEdit = nullptr;
    BvTreeView *m_pGrpTree = nullptr;
    QLabel *m_labType = nullptr;
    QLabel *m_labMapType = nullptr;
    QLabel *m_labDetectionType = nullptr;
    QLabel *m_labTime = nullptr;
    QLabel *m_labStartTime = nullptr;
    QLabel *m_labEndTime = nullptr;
    BvXPComboBox *m_comboBox = nullptr;
    BvXPComboBox *m_comboBox2 = nullptr;
    BvXPComboBox *m_comboBox3 = nullptr;
    BvDateTimeEdit *m_dateTimeEdit = nullptr;
    bvBaseLineEdit *m_LineStartTime = nullptr;
    bvBaseLineEdit *m_LineEndTime = nullptr;
    QPushButton *m_SearchBtn = nullptr;
    QPushButton *m_ExportBtn = nullptr;
    QStackedWidget *m_stackedWidget = nullptr;
    QWidget *m_pheatMapChart = nullptr;
    QwtPlot *m_qwtPlot = nullptr;
    bvHeatMapViewer *m_pheatMapWidget = nullptr;
};
