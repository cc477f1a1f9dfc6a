#pragma once
// The heat map rule page: per channel whether the device gathers heat-map statistics, and one
// detection area with its own switch, a four-corner zone placed click by click over the live
// picture, selected with its tick box, dragged by a corner or as a whole.
#include "aisetup/BvRulePage.h"

#include <QRect>

#include <memory>

class QHBoxLayout;

class bvSetupHMWidget : public BvRulePage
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

    void clearData();
    void setPixmap(const QPixmap &picture);
    void analysisHMRange(const QJsonObject &reply);
    void analysisHMData(const QJsonObject &reply);
    void updateHMInterface(const QString &name);
    QJsonObject getJsonObject() const;
    void refreshTimeOut();
    void hideWidget();
    void saveHMChannelConfig(const QString &name);

    const Ui &form() const { return *ui; }
    bool isSelected() const { return m_bSelected; }
    bool isAreaDone() const { return m_bAreaDone; }
    QRect selectBox() const { return m_selectBox; }
    int editMode() const { return m_nEditMode; }

signals:
    void refreshHMReq();
    void saveHMapReq();
    void channelChange(const QString &name);

public slots:
    void setBtnstatus(bool status);
    void currentChannelChange(const QString &curChannel);
    void deleteRect();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();
    void init();
    void createConnect();
    QJsonObject shownArea() const;
    void storeArea(const QJsonObject &area);

    std::unique_ptr<Ui> ui;
    bool m_bDrawing = false;
    int m_nPointCount = 0;
    int m_nEditMode = -1;
    QPoint m_pressPoint;
    QPoint m_curPoint;
    QPoint m_lastPoint;
    bool m_bSelected = false;
    bool m_bAreaDone = false;
    QRect m_selectBox;
};
