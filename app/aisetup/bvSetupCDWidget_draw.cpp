// The crowd or queue detection area on the picture: the shared eight-corner area, flagged when
// its edges cross, hidden while the detection range is the full screen.
#include "aisetup/bvSetupCDWidget.h"

#include "base/XmlLanguage.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QPainter>

bool bvSetupCDWidget::fullScreen() const
{
    return ui->m_ComboxDTyperange->currentText() == LoadStringFromID(1624);
}

void bvSetupCDWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QWidget *channelBox = ui->m_ComboxChannel_3;
    if (beginPicture(p, channelBox->x() + channelBox->width() + 30))
        paintArea(p);
}

void bvSetupCDWidget::deleteRect()
{
    deleteArea();
}
