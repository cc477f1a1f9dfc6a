/*
 * Reports a press of any mouse button, then continues QLabel's own handling.
 */
#include "widgets/messages/Picture_label.h"

Picture_label::Picture_label(QWidget *parent) : QLabel(parent) {}

void Picture_label::mousePressEvent(QMouseEvent *event)
{
    emit openFileReq();
    QLabel::mousePressEvent(event);
}
