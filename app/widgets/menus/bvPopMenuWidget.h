#pragma once
// A menu that hides instead of closing, so its actions and embedded widgets stay as they
// are between two showings.
#include <QMenu>

class bvPopMenuWidget : public QMenu
{
    Q_OBJECT
public:
    explicit bvPopMenuWidget(QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;
};
