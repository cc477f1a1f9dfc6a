#pragma once
// The copy dialog of page 7: the device and channel tree with a check box on every device node
// and channel. The checks live in the tree model (its alarm-copy check); the dialog only lets
// the operator set them and ends with OK (1) or Cancel (-1).
#include "widgets/dialogs/Widget_DialogBase.h"

class BvAlarmConfigDelege;
class BvTreeView;
class QPushButton;
class bvTreeModelProxy;

class BvCopyAlarmConfig : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit BvCopyAlarmConfig(QWidget *parent = nullptr);

    // Runs the dialog in its frame (title 509); true when it ended with OK.
    static bool run(QWidget *page);

    BvTreeView *treeView() const { return m_tree; }
    QPushButton *yesButton() const { return m_yes; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    void ConfirmCopyConfig();

private:
    void InitWidget();

    BvTreeView *m_tree = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_cancel = nullptr;
    bvTreeModelProxy *m_proxy = nullptr;
    BvAlarmConfigDelege *m_delegate = nullptr;
};
