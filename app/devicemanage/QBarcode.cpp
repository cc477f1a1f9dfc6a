#include "devicemanage/QBarcode.h"

#include <QHBoxLayout>
#include <QPainter>

#include <qrencode.h>

QBarcode::QBarcode(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    m_square = new QWidget(this);
    m_square->setFixedSize(90, 90);
    // The square only reserves the place the code is painted in; under the application's style
    // sheet (a background for every QWidget) it would paint that background over the code.
    m_square->setStyleSheet(QStringLiteral("background: transparent;"));
    layout->addStretch();
    layout->addWidget(m_square);
    layout->addStretch();
}

QBarcode::~QBarcode()
{
    if (m_code)
        QRcode_free(m_code);
}

void QBarcode::setString(const QString &text)
{
    m_text = text;
    if (m_code) {
        QRcode_free(m_code);
        m_code = nullptr;
    }
    const QByteArray utf8 = text.toUtf8();
    // Version 2 is the least; libqrencode picks a larger one when the text needs it.
    m_code = QRcode_encodeString(utf8.constData(), 2, QR_ECLEVEL_H, QR_MODE_8, 1);
    update();
}

int QBarcode::codeWidth() const
{
    return m_code ? m_code->width : 0;
}

int QBarcode::codeVersion() const
{
    return m_code ? m_code->version : 0;
}

QSize QBarcode::sizeHint() const
{
    if (!m_code)
        return QSize(50, 50);
    const int side = m_code->width > 0 ? 4 * m_code->width : 4;
    return QSize(side, side);
}

QSize QBarcode::minimumSizeHint() const
{
    if (!m_code)
        return QSize(50, 50);
    const int side = qMax(1, m_code->width);
    return QSize(side, side);
}

void QBarcode::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF area(m_square->geometry());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(area);
    if (!m_code)
        return;
    const int n = m_code->width > 0 ? m_code->width : 1;
    const qreal mw = area.width() / n;
    const qreal mh = area.height() / n;
    painter.setBrush(Qt::black);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            if (m_code->data[r * n + c] & 1)
                painter.drawRect(QRectF(area.x() + c * mw, area.y() + r * mh, mw, mh));
        }
    }
}
