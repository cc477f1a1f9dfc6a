/*
 * Applies the common margins and height at construction, so derived fields start with both.
 */
#include "widgets/inputs/bvBaseLineEdit.h"

bvBaseLineEdit::bvBaseLineEdit(QWidget *parent) : QLineEdit(parent)
{
    setTextMargins(10, 10, 10, 5);
    setFixedHeight(35);
}
