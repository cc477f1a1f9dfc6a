#pragma once
// The common single-line text field: fixed height 35 and the common text margins.
#include <QLineEdit>

class bvBaseLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit bvBaseLineEdit(QWidget *parent = nullptr);
};
