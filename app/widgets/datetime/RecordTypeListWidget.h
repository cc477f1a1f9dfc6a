#pragma once
// The drop-down list of the record-type combo box: it reports when it goes away, so the combo
// can write its summary however the list was closed.
#include <QListWidget>

class RecordTypeListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit RecordTypeListWidget(QWidget *parent = nullptr) : QListWidget(parent) {}

signals:
    void listWidgetHide();

protected:
    void hideEvent(QHideEvent *event) override
    {
        emit listWidgetHide();
        QListWidget::hideEvent(event);
    }
};
