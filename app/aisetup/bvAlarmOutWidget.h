#pragma once
// A multiple choice with a preselection: a check-all box, the names as check boxes and OK /
// Cancel. The opener reads the ticked names after the frame closed with OK (alarm outputs,
// channels of a face-group row, an attendance scene's channels and groups).
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QPushButton;

class bvAlarmOutWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    bvAlarmOutWidget(const QStringList &allItems, const QStringList &selectedItems, bool bWhiteText, QWidget *parent = nullptr);

    // The ticked names, in the order they were given.
    QStringList getSelectedItems() const;
    QCheckBox *checkAllBox() const { return m_pCheckAllBox; }
    QList<QCheckBox *> itemBoxes() const { return m_itemBoxes; }
    QPushButton *okButton() const { return m_pOkBtn; }

private:
    int m_nChecked = 0;
    QList<QCheckBox *> m_itemBoxes;
    QCheckBox *m_pCheckAllBox = nullptr;
    QPushButton *m_pOkBtn = nullptr;
    QPushButton *m_pCancelBtn = nullptr;
};
