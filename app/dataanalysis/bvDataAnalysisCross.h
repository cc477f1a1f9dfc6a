#pragma once
// The cross-counting tab of page 19: one channel checked in the tree, its device asked which
// channels count crossings and then for the report of a day, week, month or year, the counts
// drawn as bars or a line above a table, and exported to a spreadsheet.
#include <QJsonObject>
#include <QMetaObject>
#include <QModelIndex>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class BvDateTimeEdit;
class BvTreeView;
class BvXPComboBox;
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
class QAction;
class QLabel;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QwtPlot;
class QwtPlotCurve;
class QwtPlotGrid;
class bvBaseLineEdit;
class bvTreeModel;
class bvTreeModelProxy;
class selfMultiBarChart;

class bvDataAnalysisCross : public QWidget
{
    Q_OBJECT
public:
    // The tree model is the shared one (null in tests that check a channel themselves).
    explicit bvDataAnalysisCross(QWidget *parent = nullptr, bvTreeModel *tree = nullptr);
    ~bvDataAnalysisCross() override;

    // What the tree's check of a channel does (the tree model's cross-counting signal).
    void onChannelChecked(bvChannelData *channel, bool checked);

    const QList<int> &counts() const { return m_listCount; }
    const QStringList &axisTexts() const { return m_listAxisText; }
    DeviceIteminfo *device() const { return m_pDevice; }
    bvChannelData *channel() const { return m_pCurChannel; }

    BvXPComboBox *reportBox() const { return m_comboBox; }
    BvXPComboBox *detectionBox() const { return m_comboBox3; }
    BvXPComboBox *directionBox() const { return m_comboBox4; }
    BvXPComboBox *chartBox() const { return m_comboBox5; }
    BvDateTimeEdit *dateBox() const { return m_dateTimeEdit; }
    QPushButton *searchButton() const { return m_SearchBtn; }
    QPushButton *exportButton() const { return m_ExportBtn; }
    QWidget *chartArea() const { return m_pheatMapChart; }
    QStackedWidget *chartStack() const { return m_stackedWidget; }
    QTableView *table() const { return m_tableView; }
    QStandardItemModel *tableModel() const { return m_pTableModel; }
    QwtPlot *barPlot() const { return m_qwtPlotBar; }
    QwtPlot *linePlot() const { return m_qwtPlotLine; }
    selfMultiBarChart *barChart() const { return m_pBarChart; }
    QwtPlotCurve *lineCurve() const { return m_pLineCurve; }
    BvTreeView *tree() const { return m_pGrpTree; }

signals:
    void startWaitsig(QWidget *parent = nullptr);
    void stopWaitsig();

public slots:
    void onSreachClicked();
    void OnBtnExportClick();
    void corssChartChange(int index);
    void heatMapTimeChange(int index);
    void onTreeViewDoubleClicked(const QModelIndex &index);
    void recHttpResp(int index, QJsonObject obj, int res);

private:
    void buildForm();
    void init();
    void CreateConnect();
    void getCCInfo();
    void analyzeSuport(const QJsonObject &obj);
    void analyzeCross(const QJsonObject &obj);
    void setHistogram();
    void settablemodel();
    bool post(const QString &path, const QJsonObject &data, int index);
    void showResult(bool shown);

    bvTreeModel *m_tree = nullptr;
    QPointer<DeviceIteminfo> m_pDevice;
    QMetaObject::Connection m_replies;
    // A channel removed from the tree (its device deleted) lets go of the page by itself.
    QPointer<bvChannelData> m_pCurChannel;
    QList<int> m_listCount;
    QStringList m_listAxisText;
    QStandardItemModel *m_pTableModel = nullptr;
    bvTreeModelProxy *m_pProxyModel = nullptr;
    QAction *m_pSearchAction = nullptr;
    selfMultiBarChart *m_pBarChart = nullptr;
    QwtPlotCurve *m_pLineCurve = nullptr;
    QwtPlotGrid *m_pGrid = nullptr;
    QwtPlotGrid *m_pLineGrid = nullptr;

    bvBaseLineEdit *m_FilterHeapEdit = nullptr;
    BvTreeView *m_pGrpTree = nullptr;
    QLabel *m_labChartType = nullptr;
    QLabel *m_labType = nullptr;
    QLabel *m_labDetectionType = nullptr;
    QLabel *m_labCrossType = nullptr;
    QLabel *m_labTime = nullptr;
    BvXPComboBox *m_comboBox5 = nullptr;
    BvXPComboBox *m_comboBox = nullptr;
    BvXPComboBox *m_comboBox3 = nullptr;
    BvXPComboBox *m_comboBox4 = nullptr;
    BvDateTimeEdit *m_dateTimeEdit = nullptr;
    QPushButton *m_SearchBtn = nullptr;
    QPushButton *m_ExportBtn = nullptr;
    QWidget *m_pheatMapChart = nullptr;
    QStackedWidget *m_stackedWidget = nullptr;
    QwtPlot *m_qwtPlotBar = nullptr;
    QwtPlot *m_qwtPlotLine = nullptr;
    QTableView *m_tableView = nullptr;
};
