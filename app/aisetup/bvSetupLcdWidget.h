#pragma once
// The line crossing rule page: per channel the enable switch, sensitivity, scene, dynamic marking,
// detection type and up to four rules, each with its own switch, crossing direction and line. The
// lines are drawn over the live picture with their side marks "A" and "B" and direction arrows;
// the rule chosen in the rule number box is the one a new line is drawn for.
#include "aisetup/BvRulePage.h"

#include <QRect>

#include <array>
#include <memory>

class QHBoxLayout;
class QVBoxLayout;

class bvSetupLcdWidget : public BvRulePage
{
    Q_OBJECT
public:
    static constexpr int kRules = 4;

    struct Ui
    {
        QLabel *m_LabChannel, *m_LabEnable, *m_LabSensitivity, *m_LabScene, *m_LabDMarking, *m_LabDType, *m_LabRNumber,
            *m_LabRSwitch, *m_LabRType, *m_LabResHint;
        BvXPComboBox *m_ComboxChannel, *m_ComboxSensitivity, *m_ComboxScene, *m_ComboxDType, *m_ComboxRNumber, *m_ComboxRType;
        BvAlarmConfigBtn *m_BtnEnable, *m_BtnDMaking, *m_BtnRSwitch;
        QPushButton *m_BtnSave, *m_BtnRefresh, *m_BtnDelete, *m_BtnDeleteAll;
        QVBoxLayout *vLayout_deleteButton;
        QHBoxLayout *hLayout_deleteButton;
        QMap<int, QSpacerItem *> rowSpacers;
        QSpacerItem *hintSpacer;
    };

    explicit bvSetupLcdWidget(QWidget *parent = nullptr);
    ~bvSetupLcdWidget() override;

    void setPixmap(const QPixmap &picture);
    void analysisRange(const QJsonObject &reply);
    void analysisValue(const QJsonObject &reply);
    void updateInterface(const QString &name);
    QJsonObject getHttpObject() const;
    void refreshTimeOut();

    void hideWidget();
    void changeLayout();
    void saveChannelConfig(const QString &name);
    void deleteLine(int n);

    const Ui &form() const { return *ui; }
    QString currentRuleNumber() const { return m_curRuleNumber; }
    bool isSelected(int n) const { return m_bSelected[std::size_t(n - 1)]; }
    bool isLineDone(int n) const { return m_bLineDone[std::size_t(n - 1)]; }
    QRect selectBox(int n) const { return m_selectBox[std::size_t(n - 1)]; }
    int editMode() const { return m_nEditMode; }

signals:
    void refreshReq();
    void saveReq();
    void channelChange(const QString &name);

public slots:
    void OnEnableBtnClicked(bool state);
    void rNumberItemChange(const QString &curItem);
    void rTypeChange(const QString &curType);
    void OnDeleteBtnClicked();
    void OnDeleteAllBtnClicked();
    void curChannelChange(const QString &curChannel);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();
    void init();
    void createConnect();
    static QString ruleKey(int n) { return QStringLiteral("rule_number%1").arg(n); }
    QJsonObject ruleLine(int n) const;
    void storeRuleLine(int n, const QJsonObject &line);

    std::unique_ptr<Ui> ui;
    QString m_curRuleNumber;
    bool m_bDrawing = false;
    int m_nEditMode = -1;
    QPoint m_pressPoint;
    QPoint m_curPoint;
    QPoint m_lastPoint;
    std::array<bool, kRules> m_bSelected{};
    std::array<bool, kRules> m_bLineDone{};
    std::array<QRect, kRules> m_selectBox{};
};
