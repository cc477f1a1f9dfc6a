#pragma once
// The crowd density and queue detection rule page (the host makes one of each and binds each to
// its own requests): per channel the enable switch, sensitivity, dynamic marking, pixel bounds,
// detection number and time, full-screen or customised detection range, and one detection area, a
// closed polygon of eight corners that the user places click by click over the live picture.
#include "aisetup/BvAreaPage.h"

#include <memory>

class QHBoxLayout;

class bvSetupCDWidget : public BvAreaPage
{
    Q_OBJECT
public:
    struct Ui
    {
        QLabel *m_LabChannel_3, *m_LabCDEnable, *m_LabCDSensitivity, *m_LabDMarking_3, *m_LabMinpixel, *m_LabMaxpixel,
            *m_LabDTypenumber, *m_LabMaxPro, *m_LabDTyperange, *m_LabRuleNumber, *m_LabRuleSwitch;
        BvXPComboBox *m_ComboxChannel_3, *m_ComboxCDSensitivity, *m_ComboxDTyperange, *m_ComboxRuleNumber;
        BvAlarmConfigBtn *m_BtnCDEnable, *m_BtnDMaking_3, *m_BtnRuleSwitch;
        QSpinBox *m_SpinBoxMinpix, *m_SpinBoxMaxpix, *m_spinBoxDType, *m_spinBoxMaxTime;
        QLabel *m_LabMinScope, *m_LabMaxScope, *m_LabMaxDetectScope, *m_LabMaxProScope, *m_LabResHint_3;
        QPushButton *m_BtnSave_3, *m_BtnRefresh_3, *m_BtnDelete_3, *m_BtnDeleteAll_3;
        QHBoxLayout *hLayout_deleteButton_3;
        QMap<int, QSpacerItem *> rowSpacers;
        QSpacerItem *hintSpacer, *bottomSpacer;
    };

    explicit bvSetupCDWidget(QWidget *parent = nullptr);
    ~bvSetupCDWidget() override;

    void setPixmap(const QPixmap &picture);
    void analysisCDRange(const QJsonObject &reply);
    void analysisCDData(const QJsonObject &reply);
    void updateCDInterface(const QString &name);
    QJsonObject getJsonObject() const;
    void refreshTimeOut();

    void hideWidget();
    void changeLayout();
    void saveCDChannelConfig(const QString &name);
    void deleteRect();

    const Ui &form() const { return *ui; }

signals:
    void channelChange(const QString &name);
    void saveCDReq();
    void refreshCdReq();

public slots:
    void setBtnstatus(bool status);
    void currentChannelChange(const QString &curChannel);
    void ChangeMode(const QString &Mode);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool areaShown() const override { return !fullScreen(); }

private:
    void buildForm();
    void init();
    void createConnect();
    bool fullScreen() const;

    std::unique_ptr<Ui> ui;
};
