#pragma once
// The AI schedule page: per channel and per detection type the device schedules, the half-hours
// of each day in which the detection runs, edited in the weekly grid one type at a time; chosen
// days of one channel copy to others. The Set body repeats the last Get reply's structure with
// the on/off values taken from the grids.
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

class BvXPComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpacerItem;
class bvSetupScheduleFrame;

class bvSetupScheduleWidget : public QWidget
{
    Q_OBJECT
public:
    struct Ui
    {
        QLabel *m_LabSchechannel, *m_LabScheResHint;
        BvXPComboBox *m_CombSchechannel;
        bvSetupScheduleFrame *m_ScheduleFram;
        QRadioButton *types[8];
        QPushButton *m_BtnSchesave, *m_BtnSchecopy, *m_BtnScherefresh;
        QSpacerItem *channelSpacer, *gridSpacer, *typesTop, *typesBottom, *hintSpacer;
    };

    explicit bvSetupScheduleWidget(QWidget *parent = nullptr);
    ~bvSetupScheduleWidget() override;

    void analysisScheRange(const QJsonObject &reply);
    void analysisScheData(const QJsonObject &reply);
    void updateScheInterface();
    QJsonObject getJsonObject() const;
    void refreshTimeOut();
    void hideWidget();
    void copyChannelConfig(const QString &fromChannel, const QStringList &toChannels, const QStringList &days);

    const Ui &form() const { return *ui; }
    QString currentChannel() const { return m_curChannel; }
    QStringList scheduleTypes() const { return m_types; }
    int rowsPerDay() const { return m_rows; }
    const std::vector<quint8> *grid(const QString &channel) const;
    QStringList dayNames() const { return m_days; }

signals:
    void refreshScheReq();
    void saveScheapReq();

public slots:
    void currentChannelChange(const QString &curChannel);
    void saveScheChannelConfig(quint8 *data);

private:
    void buildForm();
    void loadGrid();
    void openCopyDialog();

    std::unique_ptr<Ui> ui;
    int m_typeIndex = 0;
    QString m_curChannel;
    QString m_curType = QStringLiteral("fd");
    QStringList m_days;
    QStringList m_types;
    int m_rows = 0;
    QMap<QString, std::vector<quint8>> m_grids;
    QMap<QString, QMap<QString, QJsonObject>> m_rangeMap;
    QMap<QString, QMap<QString, QVariant>> m_dataMap;
    bool m_edited = false;
};

// Channel order of the lists: by the first number in the name ("CH2" before "CH10").
bool caseInsensitiveLessThan(const QString &a, const QString &b);
