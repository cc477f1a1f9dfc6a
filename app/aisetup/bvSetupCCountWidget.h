#pragma once
// The cross counting rule page: per channel the enable switch, sensitivity, dynamic marking, what
// is counted, an alarm number, a time window, and one rule made of a counting line with a
// direction and a four-corner zone laid around it, drawn and edited with the mouse over the live
// picture. Channels are listed by a display name ("CH" replaced by its UI text); the Set body
// uses the device's "CH" keys again.
#include "aisetup/BvCountingRulePage.h"

#include <memory>

class BvAlarmConfigBtn;
class BvXPComboBox;
class QHBoxLayout;
class QPushButton;
class QSpinBox;
class QTimeEdit;

class bvSetupCCountWidget : public BvCountingRulePage
{
    Q_OBJECT
public:
    struct Ui
    {
        QLabel *m_LabCCchannel, *m_LabCCenable, *m_LabCCsensitivity, *m_LabCCdynamic, *m_LabCCtype, *m_LabCCalarmType,
            *m_LabCCstartTime, *m_LabCCendTime, *m_LabCCruleNumber, *m_LabCCruleSwitch, *m_LabCCruleType;
        BvXPComboBox *m_CombCCchannel, *m_CombCCsensitivity, *m_CombCCtype, *m_CombCCruleNumber, *m_CombCCruleType;
        BvAlarmConfigBtn *m_BtnCCenable, *m_BtnCCdynamic, *m_BtnCCruleSwitch;
        QSpinBox *m_SpinbCCalarmNumber;
        QLabel *m_LabCCalarmNumberRange, *m_LabCCResHint;
        QTimeEdit *m_TimeCCstartTime, *m_TimeCCendTime;
        QPushButton *m_BtnCCsave, *m_BtnCCrefresh, *m_BtnCCresetCount, *m_BtnDelete, *m_BtnDeleteAll;
        QHBoxLayout *layout_deleteButton;
        QHBoxLayout *m_LayoutCCtype;
        // The spacers that end the rows of the grid, by row, and that of the hint row.
        QMap<int, QSpacerItem *> rowSpacers;
        QSpacerItem *hintSpacer;
    };

    explicit bvSetupCCountWidget(QWidget *parent = nullptr);
    ~bvSetupCCountWidget() override;

    // The host's operations.
    void setPixmap(const QPixmap &picture);
    void analysisCCRange(const QJsonObject &reply);
    void analysisCCData(const QJsonObject &reply);
    void updateCCInterface(const QString &name);
    QJsonObject getJsonObject() const;
    void refreshTimeOut();

    void hideWidget();
    void changeLayout();
    void saveCCountChannelConfig(const QString &name);

    const Ui &form() const { return *ui; }
    // The display name of a device channel key, and back.
    static QString displayName(const QString &key);
    static QString channelKey(const QString &displayName);

signals:
    void refreshCCReq();
    void saveCCountReq();
    void channelChange(const QString &name);

public slots:
    void currentChannelChange(const QString &name);
    void setBtnstatus(bool on);
    void ruleTypeChange(const QString &text);

protected:
    QPoint pictureOriginNow() override;

private:
    void buildForm();
    void init();
    void createConnect();
    void resetCount();

    std::unique_ptr<Ui> ui;
};
