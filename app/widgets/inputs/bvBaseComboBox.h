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

    // Wide enough for the longest choice inside the text field's margins (the box's own hint
    // counts the text alone); the least size stays the box's own.
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
