#pragma once
// The widget the UI embeds: shows its render view's finished picture. Its
// render view is registered with the play library for the widget's lifetime.
#include "BvRenderView.h"

#include <QWidget>

class BvRenderWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BvRenderWidget(QWidget* parent = nullptr);
    ~BvRenderWidget() override;

    BvRenderView* view() { return &m_view; }
    // The handle to give BvPlaySetPlayWnd.
    void* playWindow() { return m_view.playWindow(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    BvRenderView m_view;
};
