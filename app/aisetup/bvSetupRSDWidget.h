#pragma once
// The RSD detection page: per channel an on/off switch, a sensitivity slider and one check box
// per detection type the device offers. No picture: everything, the types included, comes from
// the device's Range reply.
#include "aisetup/BvRulePage.h"

#include <QList>

#include <memory>

class QCheckBox;
class QGridLayout;
class QSlider;

class bvSetupRSDWidget : public BvRulePage
{
    Q_OBJECT
public:
    struct Ui
    {
        QLabel *m_LabRSDchannel, *m_LabRSDenable, *m_LabSensitivity, *m_LabRSDdetectionType, *m_LabRSDResHint;
        BvXPComboBox *m_CombRSDchannel;
        BvAlarmConfigBtn *m_BtnRSDenable;
        QSlider *m_HSliderSensitivity;
        QGridLayout *gridLayout;
        QPushButton *m_BtnRSDsave, *m_BtnRSDrefresh;
        QSpacerItem *hintSpacer;
    };

    explicit bvSetupRSDWidget(QWidget *parent = nullptr);
    ~bvSetupRSDWidget() override;

    void analysisRSDRange(const QJsonObject &reply);
    void analysisRSDData(const QJsonObject &reply);
    void updateRSDInterface(const QString &name);
    QJsonObject getJsonObject() const;
    void refreshTimeOut();
    void hideWidget();
    void saveRSDChannelConfig(const QString &name);

    const Ui &form() const { return *ui; }
    QList<QCheckBox *> typeBoxes() const { return m_typeBoxes; }

signals:
    void saveRSDReq();
    void refreshRSDReq();
    void channelChange(const QString &curChannel);

public slots:
    void setBtnstatus(bool status);
    void currentChannelChange(const QString &curChannel);

private:
    void buildForm();

    std::unique_ptr<Ui> ui;
    QList<QCheckBox *> m_typeBoxes;
};
