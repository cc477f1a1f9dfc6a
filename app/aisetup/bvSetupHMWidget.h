#pragma once
// The heat map rule page: per channel whether the device gathers heat-map statistics, and one
// detection area with its own switch, a four-corner zone placed click by click over the live
// picture, selected with its tick box, dragged by a corner or as a whole.
#include "aisetup/BvAreaPage.h"

#include <memory>

class QHBoxLayout;

class bvSetupHMWidget : public BvAreaPage
{
    Q_OBJECT
public:
    struct Ui
    {
        QLabel *m_LabHMchannel, *m_LabHMenable, *m_LabHMruleNumber, *m_LabHMruleSwitch, *m_LabHMResHint;
        BvXPComboBox *m_CombHMchannel, *m_CombHMruleNumber;
        BvAlarmConfigBtn *m_BtnHMenable, *m_BtnHMruleSwitch;
        QPushButton *m_BtnHMsave, *m_BtnHMrefresh, *m_BtnDelete, *m_BtnDeleteAll;
        QHBoxLayout *Layout_deleteButton;
        QSpacerItem *channelSpacer, *ruleNumberSpacer, *hintSpacer;
    };

    explicit bvSetupHMWidget(QWidget *parent = nullptr);
    ~bvSetupHMWidget() override;

    void setPixmap(const QPixmap &picture);
    void analysisHMRange(const QJsonObject &reply);
    void analysisHMData(const QJsonObject &reply);
    void updateHMInterface(const QString &name);
    QJsonObject getJsonObject() const;
    void refreshTimeOut();
    void hideWidget();
    void saveHMChannelConfig(const QString &name);

    const Ui &form() const { return *ui; }

signals:
    void refreshHMReq();
    void saveHMapReq();
    void channelChange(const QString &name);

public slots:
    void setBtnstatus(bool status);
    void currentChannelChange(const QString &curChannel);
    void deleteRect();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();
    void init();
    void createConnect();

    std::unique_ptr<Ui> ui;
};
