#pragma once
// The strip of counts over the bottom of a scene video cell: available, entered, left and
// staying, each a number over its caption. It is a frameless window of its own so that it can
// lie over the native video surface; its cell places it.
#include "aiscene/SceneCounts.h"

#include <QWidget>

class QGridLayout;
class QLabel;

class bvDisplayNumbar : public QWidget
{
    Q_OBJECT
public:
    explicit bvDisplayNumbar(QWidget *parent = nullptr);

    void setNumber(displayNumbar number);
    displayNumbar getNumber() const { return m_number; }
    // 0 full (four columns), 1 compact (entered and left only); other values take every label
    // out of the grid.
    void setLayout(int layout);
    int currentLayout() const { return m_layout; }
    // Shows (true) or hides the available and staying columns.
    void hideSome(bool show);

    QLabel *countLabel(int column) const { return m_labels[2 * column]; }
    QLabel *captionLabel(int column) const { return m_labels[2 * column + 1]; }
    QGridLayout *grid() const { return m_grid; }

signals:
    void sendTonumber(displayNumbar number);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    displayNumbar m_number;
    QLabel *m_labels[8] = {};
    QGridLayout *m_grid = nullptr;
    int m_layout = 0;
};
