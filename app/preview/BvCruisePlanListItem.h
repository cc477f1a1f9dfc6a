#pragma once
// One row of the tour list: check box (hidden on the default tour), name, modify button.
#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidgetItem;
class SSToolButton;

class BvCruisePlanListItem : public QWidget
{
    Q_OBJECT
public:
    BvCruisePlanListItem(const QString &name, QListWidgetItem *item, QWidget *parent, bool bDefault);

    void ShowOrHideOpBtn(bool show);
    // Ignored on the default tour's row.
    void setCheckBoxState(bool checked);
    bool getCheckBoxState() const;
    void setPlanName(const QString &name);

    QListWidgetItem *listItem() const { return m_item; }
    bool isDefault() const { return m_bDefault; }
    QCheckBox *checkBox() const { return m_pChkSel; }
    QLabel *nameLabel() const { return m_pLabName; }
    SSToolButton *modifyButton() const { return m_pBtnModify; }

signals:
    void modifyItemReq(BvCruisePlanListItem *item);
    void stateChangeReq(int state);

private:
    QCheckBox *m_pChkSel = nullptr;
    QLabel *m_pLabSpace = nullptr;
    QLabel *m_pLabName = nullptr;
    SSToolButton *m_pBtnModify = nullptr;
    QListWidgetItem *m_item = nullptr;
    bool m_bDefault = false;
};
