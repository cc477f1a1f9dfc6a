#pragma once
// A tool button whose whole look comes from a picture strip or separate state pictures,
// with optional status icons; it can report the pointer entering and leaving.
#include "widgets/buttons/StatusIcons.h"

#include <QToolButton>

class SSToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit SSToolButton(QWidget *parent = nullptr, bool hoverSignals = false);

    void setBorderImage(const QString &path, const int &direction, const int &step,
                        const int &kind, const int &firstSlice);
    void setSSText(const QString &sliceList, int kind, int firstSlice);
    void setImage(const QString &normal, const QString &hover, const QString &pressed,
                  const QString &disabled);
    void setStatusIcon(const QString &normal, const QString &hover, const QString &pressed,
                       const QString &disabled);
    void switchStatusIcon();
    void setListButtonHidden(bool hidden, QWidget *list);
    void Init();

    QString normalPath() const { return m_icons.normal; }
    QString hoverPath() const { return m_icons.hover; }

signals:
    void MouseEnter();
    void MouseLeave();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StatusIcons m_icons;
    bool m_hoverSignals = false;
};
