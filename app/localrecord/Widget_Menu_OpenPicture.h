#pragma once
// The local picture viewer: one capture or snapshot in an 800 x 600 area (stretched to it), with
// a chooser of other pictures above it. Its callers make one per picture and frame it.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QPixmap>

class BvFileComboBox;
class QLabel;

class Widget_Menu_OpenPicture : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_Menu_OpenPicture(QObject *owner = nullptr, QWidget *parent = nullptr);

    void openNewPicture(const QString &path);
    BvFileComboBox *selectPicture() const { return m_select; }
    QLabel *pictureLabel() const { return m_label; }
    const QPixmap &picture() const { return m_picture; }

public slots:
    void OpenFile(const QString &path);

private:
    BvFileComboBox *m_select = nullptr;
    QLabel *m_label = nullptr;
    QPixmap m_picture;
};
