/*
 * Turns a close request into a hide; ignoring the event also keeps a delete-on-close setting from
 * destroying the menu.
 */
#include "widgets/menus/bvPopMenuWidget.h"

#include <QCloseEvent>

bvPopMenuWidget::bvPopMenuWidget(QWidget *parent) : QMenu(parent) {}

void bvPopMenuWidget::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}
