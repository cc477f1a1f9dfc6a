#pragma once
// The common base of combo boxes: editable with a read-only text field, so the text can be
// styled and set freely while the user only picks from the list.
#include <QComboBox>

class bvBaseComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit bvBaseComboBox(QWidget *parent = nullptr);

    // Lets the user type into the text field.
    void setReadAndWrite();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
