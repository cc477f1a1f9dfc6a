#pragma once
// The face statistics tab of page 19: the recognitions of chosen face groups on the checked
// channels of one AI device, per hour, day or month of a day, week, month, quarter or year, as
// bars, a pie of the groups with its legend rows, and a spreadsheet.
#include "devices/DeviceIteminfo.h"

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

class AlarmGrpWidget;
class BvDateTimeEdit;
class BvPieProportionItem;
class BvTreeView;
class BvXPComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QwtPlot;
class QwtPlotGrid;
class bvBaseLineEdit;
class bvChannelData;
class bvHollowPieChart;
class bvTreeModel;
class bvTreeModelProxy;
class selfMultiBarChart;

class bvDataAnalysisFace : public QWidget
{
    Q_OBJECT
public:
    explicit bvDataAnalysisFace(QWidget *parent = nullptr, bvTreeModel *tree = nullptr);
    ~bvDataAnalysisFace() override;

    void onFaceStatisticsChanged(DeviceIteminfo *device);
    void setCheckedChannels(std::function<QList<bvChannelData *>()> source) { m_checked = std::move(source); }

    const QVector<int> &slotCounts() const { return m_slotCounts; }
    const QMap<int, int> &groupCounts() const { return m_groupCounts; }
    const QList<qint64> &groupIds() const { return m_groupIds; }
    int total() const { return m_total; }
    BvXPComboBox *reportBox() const { return m_comboBoxFaceType; }
    BvDateTimeEdit *dateBox() const { return m_dateTimeEdit; }
    QPushButton *searchButton() const { return m_FaceSearch; }
    QPushButton *groupButton() const { return m_btnGroup; }
    QPushButton *exportButton() const { return m_ExportFace; }
    AlarmGrpWidget *groupChooser() const { return m_groupChooser; }
    bvHollowPieChart *pie() const { return m_pFacePieChart; }
    QListWidget *legend() const { return m_pieListWidget; }
    selfMultiBarChart *barChart() const { return m_barChart; }
    // The colours of the face groups, in the order of their Ids; a group beyond them is drawn in
    // the last one.
    static QList<QColor> groupPalette();

signals:
    void startWaitsig(QWidget *parent = nullptr);
    void stopWaitsig();

public slots:
    void FaceSearchRes();
    void OnFaceBtnGroup();
    void getFaceGroupId(QList<QListWidgetItem *> rows);
    void updateFaceGrpInfo(quint64 id);
    void delFaceDevByIDRes(quint64 id);
    void OnExportFacePie();
    void recHttpResp(int index, QJsonObject obj, int res);

private:
    void buildForm();
    void init();
    void CreateConnect();
    void analyzeFaceSearch(const QJsonObject &obj);
    void analyzeFaceStatisticsInfo(const QJsonObject &obj);
    void DrawPieRes();
    QDateTime slotStart(int s) const;
    QDateTime slotEnd(int s) const;

    bvTreeModel *m_tree = nullptr;
    std::function<QList<bvChannelData *>()> m_checked;
    QPointer<DeviceIteminfo> m_curDevice;
    QPointer<DeviceIteminfo> m_searchDevice;
    QMetaObject::Connection m_replies;
    QList<qint64> m_groupIds;
    // The chooser's rows as last built, and the Name of the device they belong to: reopening the
    // chooser for the same device keeps the rows and the operator's ticks.
    QList<QListWidgetItem *> m_groupItems;
    QString m_groupItemsDevice;
    QMetaObject::Connection m_groupWatch;
    int m_reportType = 0;
    QStringList m_xLabels;
    QDateTime m_rangeStart;
    QVector<int> m_slotCounts;
    QVector<QMap<int, int>> m_slotGroupCounts;
    QMap<int, int> m_groupCounts;
    int m_total = 0;
    QList<QColor> m_colorList;
    QList<BvPieProportionItem *> m_legendRows;
    bvTreeModelProxy *m_pTreeProxy = nullptr;
    selfMultiBarChart *m_barChart = nullptr;
    QwtPlotGrid *m_pGrid = nullptr;

    bvBaseLineEdit *m_FilterFaceEdit = nullptr;
    BvTreeView *m_pFaceTree = nullptr;
    BvXPComboBox *m_comboBoxFaceType = nullptr;
    QPushButton *m_btnGroup = nullptr;
    BvDateTimeEdit *m_dateTimeEdit = nullptr;
    QPushButton *m_FaceSearch = nullptr;
    QPushButton *m_ExportFace = nullptr;
    QwtPlot *m_pFaceChart = nullptr;
    bvHollowPieChart *m_pFacePieChart = nullptr;
    QListWidget *m_pieListWidget = nullptr;
    AlarmGrpWidget *m_groupChooser = nullptr;
};
