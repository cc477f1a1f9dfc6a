#pragma once
// The combo box of most forms and item delegates: black highlighted text and a plain list
// view as drop-down, so the application style sheet's list rules apply to it.
#include "widgets/inputs/bvBaseComboBox.h"

class BvXPComboBox : public bvBaseComboBox
{
    Q_OBJECT
public:
    explicit BvXPComboBox(QWidget *parent = nullptr);
};
