#pragma once
// The statistics page of the counting scenario: up to 8 channels or any of the 8 groups, a day,
// week, month or year and an object type; the device's entries, exits and people staying as
// three pies (with totals and averages) and, for one channel or group at a time, as bars, lines
// or a table, exported to a spreadsheet. The host binds the device and hands it the real-time
// replies (its channel list) and the statistics reply of its own request.
#include "devices/DeviceIteminfo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

class BvDateTimeEdit;
class BvXPComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QwtPlot;
class QwtPlotCurve;
class QwtPlotGrid;
class bvHollowPieChart;
class selfMultiBarChart;

class bvSceneSearch : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxChannels = 8;
    static constexpr int kGroups = 8;

    explicit bvSceneSearch(QWidget *parent = nullptr);
    ~bvSceneSearch() override;

    void analyseAppealobj(const QJsonObject &reply);
    void analyseSearchCCScenario(const QJsonObject &reply);

    // The average of a count over the report's points (hours begun today, days begun this week,
    // months begun this year for the current period); the clock is injectable for tests.
    double setAverage(double value, int points) const;
    QStringList getTypeTime(int points) const;
    void setNow(const QDateTime &now) { m_now = now; }
    // The date and points a search records (tests set them without a device).
    void setSearch(const QDate &date, int points)
    {
        m_strSearchDate = date.toString(QStringLiteral("yyyy-MM-dd"));
        m_nPointCount = points;
    }

    const QList<int> &enterSeries() const { return m_listEnter; }
    const QList<int> &exitSeries() const { return m_listExit; }
    const QList<int> &staySeries() const { return m_listStay; }
    const QList<int> &channelIds() const { return m_listChannelId; }
    int pointCount() const { return m_nPointCount; }
    QListWidget *channelList() const { return m_pListWidgetChannel; }
    QListWidget *groupList() const { return m_pListWidgetGroup; }
    QTabWidget *tabs() const { return m_tabWidget; }
    BvXPComboBox *reportBox() const { return m_pComDate; }
    BvXPComboBox *typeBox() const { return m_pComType; }
    BvXPComboBox *seriesBox() const { return m_pComSelect; }
    BvDateTimeEdit *dateBox() const { return m_pDateTimeEdit; }
    QPushButton *searchButton() const { return m_pBtnSearch; }
    QPushButton *exportButton() const { return m_pBtnExport; }
    bvHollowPieChart *enterPie() const { return m_pWidEnter; }
    bvHollowPieChart *exitPie() const { return m_pWidExit; }
    bvHollowPieChart *stayPie() const { return m_pWidInside; }
    QTableView *table() const { return m_tableView; }
    QwtPlot *barPlot() const { return m_qwtPlotBar; }
    selfMultiBarChart *barChart() const { return m_pBarChart; }

    QPointer<DeviceIteminfo> m_pCurDevice;

signals:
    void startWaitsig(QWidget *parent);

public slots:
    void onSearchClicked();
    void onExportClicked();
    void selectChannelList(QListWidgetItem *item);
    void selectGroupList(QListWidgetItem *item);
    void curChartChnChange(const QString &text);
    void setAverageData(QMap<quint64, double> values, double total);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void init();
    void CreateConnect();
    void setItemdate();
    void setCurChart(int id);
    void setCurChartData(QList<int> enter, QList<int> exit, QList<int> stay);
    void setAxes(QwtPlot *plot, int maxValue, int points);
    void fitColumns();
    QDateTime now() const;

    QList<int> m_listChannelId;
    QString m_strSearchDate;
    QMap<quint64, QJsonArray> m_mapChannelNum;
    QMap<quint64, QJsonArray> m_mapGroupNum;
    QList<int> m_listEnter, m_listExit, m_listStay;
    int m_nPointCount = 0;
    QList<QColor> m_listPieColor;
    selfMultiBarChart *m_pBarChart = nullptr;
    QwtPlotGrid *m_pGridBar = nullptr;
    QwtPlotGrid *m_pGridLine = nullptr;
    QwtPlotCurve *m_pEnterCurve = nullptr;
    QwtPlotCurve *m_pStayCurve = nullptr;
    QwtPlotCurve *m_pExitCurve = nullptr;
    QDateTime m_now;

    bvHollowPieChart *m_pWidEnter = nullptr;
    bvHollowPieChart *m_pWidExit = nullptr;
    bvHollowPieChart *m_pWidInside = nullptr;
    QTabWidget *m_tabWidget = nullptr;
    QListWidget *m_pListWidgetChannel = nullptr;
    QListWidget *m_pListWidgetGroup = nullptr;
    QLabel *m_pLabDate = nullptr;
    QLabel *m_pLabType = nullptr;
    QLabel *m_pLabSelect = nullptr;
    BvXPComboBox *m_pComDate = nullptr;
    BvXPComboBox *m_pComType = nullptr;
    BvXPComboBox *m_pComSelect = nullptr;
    BvDateTimeEdit *m_pDateTimeEdit = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    QWidget *m_pColorList = nullptr;
    QPushButton *m_pBtnBarChart = nullptr;
    QPushButton *m_pBtnLineChart = nullptr;
    QPushButton *m_pBtnTable = nullptr;
    QPushButton *m_pBtnExport = nullptr;
    QStackedWidget *m_stackedWidget = nullptr;
    QwtPlot *m_qwtPlotBar = nullptr;
    QwtPlot *m_qwtPlotLine = nullptr;
    QTableView *m_tableView = nullptr;
};
