#pragma once
// The content of the about box: the program's icon, name and version, and in some editions a
// support contact and the toolkit notice. Shown in a Dialog_Base frame by the title bar.
#include "widgets/dialogs/Widget_DialogBase.h"

class QLabel;

class Widget_About : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_About(QWidget *parent = nullptr);

    // The executable's file name without its folder and without ".exe".
    static QString programName(const QString &applicationFilePath);
    // The encoded picture of a file, in the format named by its last three characters.
    static QByteArray encodedPicture(const QString &path);

    QLabel *nameValue() const { return m_LabName; }
    QLabel *versionValue() const { return m_LabVersion; }
    QLabel *emailValue() const { return m_LabEmail; }
    QLabel *iconLabel() const { return m_LabIcon; }
    QByteArray iconBytes() const { return m_iconBytes; }

private:
    void setupUi();
    void Init();

    QLabel *m_LabIcon = nullptr;
    QLabel *m_NameLab = nullptr;
    QLabel *m_LabName = nullptr;
    QLabel *m_VersionLab = nullptr;
    QLabel *m_LabVersion = nullptr;
    QLabel *m_EmailLab = nullptr;
    QLabel *m_LabEmail = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *label = nullptr;
    QByteArray m_iconBytes;
};
