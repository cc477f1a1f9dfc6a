#pragma once
// The pager under a thumbnail grid: a spin box of the page (from 1) and "page/count".
#include <QWidget>

class QLabel;
class QSpinBox;

class Widget_FileSearch_Paging : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_FileSearch_Paging(QWidget *parent = nullptr);
    void resetWidget();
    QSpinBox *spinBox() const { return m_spin; }
    QLabel *label() const { return m_label; }

public slots:
    void setPages(int count);
    void SpinBoxValueChange(int value);

signals:
    // A page counted from 0.
    void openPage(int page);

private:
    QSpinBox *m_spin = nullptr;
    QLabel *m_label = nullptr;
    int m_pageCount = 0;
    int m_firstPage = 0;
};
