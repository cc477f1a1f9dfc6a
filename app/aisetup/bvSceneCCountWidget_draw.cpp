// The scene rule popup's picture area: sized once, at the first paint, from the right edge of the
// controls to the popup's right edge over its whole height; the rule is drawn and edited there by
// the shared counting rule drawing.
#include "aisetup/bvSceneCCountWidget.h"

#include "base/XmlLanguage.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QLabel>
#include <QPainter>

QPoint bvSceneCCountWidget::pictureOriginNow()
{
    if (m_bFirstPaint) {
        m_bFirstPaint = false;
        const int right = ui->m_CombCCtype->x() + ui->m_CombCCtype->width() - 1;
        QPixmap grey(std::max(1, width() - right - 11), std::max(1, height()));
        grey.fill(Qt::gray);
        m_pixmap = grey;
        m_picOrigin = QPoint(right + 11, 0);
        ui->m_labHint->setFixedWidth(right + 1);
        s_pictureSize = (quint32(m_pixmap.width()) << 16) | quint32(m_pixmap.height() & 0xffff);
    }
    return m_picOrigin;
}

void bvSceneCCountWidget::drawWarning(QPainter &p)
{
    // The picture starts at the popup's top: the warning goes in its top strip, not above it.
    p.save();
    p.setClipRect(QRect(0, 0, 500, 30));
    p.setPen(QPen(Qt::black, 1));
    p.drawText(QPoint(5, 20), LoadStringFromID(1636));
    p.restore();
}

void bvSceneCCountWidget::resizeEvent(QResizeEvent *event)
{
    setFixedSize(1300, 700);
    BvCountingRulePage::resizeEvent(event);
}
