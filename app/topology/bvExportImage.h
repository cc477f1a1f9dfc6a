#pragma once
// Saves the scene the view shows (the tree or a path) as a PDF: a file name typed or chosen,
// ".pdf" added when it has no suffix, one landscape A4 page.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QString>

#include <functional>

class QGraphicsScene;
class QLabel;
class QPushButton;
class bvBaseLineEdit;

class bvExportImage : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit bvExportImage(QWidget *parent = nullptr);

    // A null scene is not taken.
    void setScene(QGraphicsScene *scene);
    bvBaseLineEdit *pathEdit() const { return m_pLinePath; }
    QPushButton *saveButton() const { return m_pBtnSave; }

    // The save chooser (tests replace it): the chosen name, empty when cancelled.
    static std::function<QString(QWidget *parent, const QString &folder)> &chooseFile();

public slots:
    void selectFile();
    void saveImage();

private:
    QGraphicsScene *m_pExportScene = nullptr;
    QLabel *m_pLabSelectName = nullptr;
    bvBaseLineEdit *m_pLinePath = nullptr;
    QPushButton *m_pBtnSelectFile = nullptr;
    QPushButton *m_pBtnSave = nullptr;
};
