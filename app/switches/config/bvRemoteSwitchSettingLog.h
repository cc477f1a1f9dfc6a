#pragma once
// The log page of the switch settings dialog: a search by time range and main type, the answer
// kept by sub type and port on this side, shown in pages of 30 and exported whole as a
// spreadsheet. The dialog posts the search and hands the reply back.
#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class BvDateTimeEdit;
class BvXPComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

struct _BvSwitchInfoLog
{
    QString mainType;
    QString subType;
    QString logTime;
    QString logDate;
    int port = -1;
    QString ip;
};

class BvSwitchSettingLogModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit BvSwitchSettingLogModel(QObject *parent = nullptr);
    void SetLoginfo(QList<_BvSwitchInfoLog> list);
    void setPortCount(int count) { m_portCount = count; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    static QString portText(int port, int portCount);

private:
    QList<_BvSwitchInfoLog> m_logs;
    QStringList m_titles;
    int m_portCount = 9;
};

class bvRemoteSwitchSettingLog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPageRows = 30;
    explicit bvRemoteSwitchSettingLog(QWidget *parent = nullptr);

    QJsonObject getSwitchLogObj() const;
    void AnalysisSwitchLog(const QJsonObject &reply);
    void setPortSubInfo(quint64 modelCode);
    static QString Conversionformat(const QString &text);
    // Where the export goes ("" cancels); tests replace it.
    static std::function<QString()> s_chooseFile;

    // For the tests.
    BvXPComboBox *mainType() const { return m_main; }
    BvXPComboBox *subType() const { return m_sub; }
    BvXPComboBox *portType() const { return m_port; }
    BvDateTimeEdit *startEdit() const { return m_start; }
    BvDateTimeEdit *endEdit() const { return m_end; }
    QPushButton *searchButton() const { return m_search; }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *filterButton() const { return m_filter; }
    QToolButton *pageButton(int i) const { return m_pages[i]; }  // first, previous, next, last
    QLineEdit *pageField() const { return m_pageEdit; }
    QLabel *pageLabel() const { return m_pageLabel; }
    QLineEdit *pathField() const { return m_path; }
    BvSwitchSettingLogModel *model() const { return m_model; }
    const QList<_BvSwitchInfoLog> &shownLogs() const { return m_shown; }
    int curPage() const { return m_curPage; }

signals:
    void SearchSwitchLogReq();

public slots:
    void SetSubType(int MainType);
    void OnPageBtnClick();
    void exportSwitchLog();
    void FilterLogInfo();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void init();
    void CreateConnect();
    bool passes(const _BvSwitchInfoLog &log) const;
    void updatePageCountRsp(int count);
    void showPage();

    QList<_BvSwitchInfoLog> m_all, m_shown;
    int m_pageCount = 0, m_curPage = 0;
    BvSwitchSettingLogModel *m_model = nullptr;
    BvXPComboBox *m_main = nullptr, *m_sub = nullptr, *m_port = nullptr;
    BvDateTimeEdit *m_start = nullptr, *m_end = nullptr;
    QPushButton *m_search = nullptr, *m_filter = nullptr, *m_export = nullptr;
    QLineEdit *m_path = nullptr, *m_pageEdit = nullptr;
    QLabel *m_pageLabel = nullptr;
    QTableView *m_table = nullptr;
    QToolButton *m_pages[4] = {};
};
