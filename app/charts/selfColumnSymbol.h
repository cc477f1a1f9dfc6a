#pragma once
// One bar of a statistics chart: a plain filled box with its value written above it.
#include <QColor>
#include <QRectF>

#include <qwt_column_symbol.h>

class selfColumnSymbol : public QwtColumnSymbol
{
public:
    selfColumnSymbol(int value, QColor color);
    ~selfColumnSymbol() override;

    void draw(QPainter *painter, const QwtColumnRect &rect) const override;

    // Where the value goes for a bar rectangle: 13 px above it, 10 px high, at least 50 px wide
    // and then centred on the bar.
    static QRectF labelRect(const QRectF &bar);

    int value() const { return m_value; }
    QColor color() const { return m_color; }

private:
    QColor m_color;
    int m_value = 0;
};
