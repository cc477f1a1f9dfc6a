// The heat map area on the picture: the shared four-corner area drawn where the page's picture
// stands, under the delete buttons.
#include "aisetup/bvSetupHMWidget.h"

#include <QPainter>
#include <QPushButton>

void bvSetupHMWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (beginPicture(p, ui->m_BtnDelete->x() - (m_pixmap.width() - 180) / 2))
        paintArea(p);
}

void bvSetupHMWidget::deleteRect()
{
    deleteArea();
}
