#pragma once
// The person/vehicle and the licence-plate detection rule pages (one class, two instances bound
// to their own paths): per channel the switch, dynamic marking, snapshot mode, number and
// interval, detection mode and type, object size limits, sensitivity, and the detection range,
// full screen or a custom four-corner area drawn over the live picture. What an instance shows
// follows only from its Range: a setting the Range does not describe gets no row.
#include "aisetup/BvAreaPage.h"

#include <memory>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

class bvSetupPVDWidget : public BvAreaPage
{
    Q_OBJECT
public:
    struct Ui
    {
        QLabel *m_LabPVDchannel, *m_LabPVDenable, *m_LabPVDsensitivity, *m_LabPVDdynamic, *m_LabPVDsnapMode, *m_LabPVDsnapNum,
            *m_LabPVDsnapFrequency, *m_LabPVDminPixel, *m_LabPVDmaxPixel, *m_LabPVDdetectionType, *m_LabPVDdetectionMode,
            *m_LabPVDdetectionRange, *m_LabPVDResHint;
        QLabel *m_LabPVDsensitivityRange, *m_LabPVDsnapFrequencyRange, *m_LabPVDminPixelRange, *m_LabPVDmaxPixelRange;
        BvXPComboBox *m_CombPVDchannel, *m_CombPVDsnapMode, *m_CombPVDsnapNum, *m_CombPVDdetectionType, *m_CombPVDdetectionMode,
            *m_CombPVDdetectionRange;
        QSpinBox *m_SpinbPVDsensitivity, *m_SpinbPVDsnapFrequency, *m_SpinbPVDminPixel, *m_SpinbPVDmaxPixel;
        BvAlarmConfigBtn *m_BtnPVDenable, *m_BtnPVDdynamic;
        QPushButton *m_BtnPVDsave, *m_BtnPVDrefresh;
        QHBoxLayout *m_LayoutPVDsnapNum;
        QGridLayout *grid;
        QHBoxLayout *typeRow;
        QMap<int, QSpacerItem *> rowSpacers;
        QSpacerItem *hintSpacer;
    };

    explicit bvSetupPVDWidget(QWidget *parent = nullptr);
    ~bvSetupPVDWidget() override;

    void setPixmap(const QPixmap &picture);
    void analysisPVDRange(const QJsonObject &reply);
    void analysisPVDData(const QJsonObject &reply);
    void updatePVDInterface(const QString &name);
    QJsonObject getJsonObject() const;
    void refreshTimeOut();
    void hideWidget();
    void savePVDChannelConfig(const QString &name);

    const Ui &form() const { return *ui; }
    QCheckBox *pedestrianBox() const { return m_pChkPedestrian; }
    QCheckBox *motorVehicleBox() const { return m_pChkMotorVehicle; }
    QCheckBox *nonMotorVehicleBox() const { return m_pChkNonMotorVehicle; }

signals:
    void refreshPVDReq();
    void savePVDReq();
    void channelChange(const QString &name);

public slots:
    void setBtnstatus(bool status);
    void ChangePVDmodel(const QString &ComboxText);
    void currentChannelChange(const QString &curChannel);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool areaShown() const override;

private:
    void buildForm();
    void init();
    void createConnect();

    std::unique_ptr<Ui> ui;
    QCheckBox *m_pChkPedestrian = nullptr;
    QCheckBox *m_pChkMotorVehicle = nullptr;
    QCheckBox *m_pChkNonMotorVehicle = nullptr;
    QVBoxLayout *m_pTypeChkLayout = nullptr;
};
