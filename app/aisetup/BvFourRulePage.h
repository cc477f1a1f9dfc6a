#pragma once
// A rule page with up to four rules per channel (line crossing, perimeter intrusion): the enable
// switch, sensitivity, scene, dynamic marking and detection type of the channel, and per rule its
// switch, direction and one shape ("rule_line" or "rule_rect") drawn over the live picture. The
// rule chosen in the rule number box is the one whose switch and direction show and for which a
// new shape is drawn. The pages differ in their shape and its editing; this class holds the form,
// the two maps, the store-back and the Set body.
#include "aisetup/BvRulePage.h"

#include <QRect>

#include <array>
#include <memory>

class QHBoxLayout;
class QVBoxLayout;

class BvFourRulePage : public BvRulePage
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

    ~BvFourRulePage() override;

    void setPixmap(const QPixmap &picture);
    void analysisRange(const QJsonObject &reply);
    void analysisValue(const QJsonObject &reply);
    void updateInterface(const QString &name);
    QJsonObject getHttpObject() const;
    void refreshTimeOut();

    void hideWidget();
    void changeLayout();
    void saveChannelConfig(const QString &name);

    const Ui &form() const { return *ui; }
    QString currentRuleNumber() const { return m_curRuleNumber; }
    bool isSelected(int n) const { return m_bSelected[std::size_t(n - 1)]; }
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
    // What sets one page's rules apart from the other's.
    struct Kind
    {
        const char *shape;    // "rule_line" or "rule_rect"
        int points;           // its points "x1".."y<points>"
        const char *page;     // the Set body's "page"
        bool ruleNumberIsKey; // "rule" -> "rule_number" is the rule's key, else its number
    };
    BvFourRulePage(const Kind &kind, QWidget *parent);

    static QString ruleKey(int n) { return QStringLiteral("rule_number%1").arg(n); }
    // A rule of the shown channel, and its shape; storing the shape writes it into the rule.
    QJsonObject rule(int n) const;
    QJsonObject ruleShape(int n) const;
    void storeRuleShape(int n, const QJsonObject &shape);
    // The shape's points all zero, the rule's selection forgotten. A rule the channel does not
    // have is not made up.
    void deleteRule(int n);
    // A rule as the Set body's "rule_info" sends it (a zone the device would refuse goes as zeros).
    virtual QJsonObject sentRule(const QJsonObject &rule) const { return rule; }

    const Kind m_kind;
    std::unique_ptr<Ui> ui;
    QString m_curRuleNumber;
    bool m_bDrawing = false;
    int m_nEditMode = -1;
    QPoint m_pressPoint;
    QPoint m_curPoint;
    QPoint m_lastPoint;
    std::array<bool, kRules> m_bSelected{};
    std::array<bool, kRules> m_bDone{};
    std::array<QRect, kRules> m_selectBox{};

private:
    void buildForm();
    void init();
    void createConnect();
};
