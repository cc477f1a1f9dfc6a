#pragma once
// A label whose mouse press asks to open the file it shows.
#include <QLabel>

class Picture_label : public QLabel
{
    Q_OBJECT
public:
    explicit Picture_label(QWidget *parent = nullptr);

signals:
    void openFileReq();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
