#pragma once
// A counting group's map in the live page's map mode: the map area, and three buttons (a new
// picture, edit mode, full screen). The buttons work once a map reply was read. Leaving edit
// mode and a new picture ask the live page to save the map.
#include <QWidget>

#include <functional>

class QStackedWidget;
class SSToolButton;
class bvEditSceneGroupEmapWidget;
class bvSceneSingleEmap;

class bvSceneGroupEmap : public QWidget
{
    Q_OBJECT
public:
    explicit bvSceneGroupEmap(QWidget *parent = nullptr);

    void InitEmapWidget(bvSceneSingleEmap *emap, bool editable);
    bvEditSceneGroupEmapWidget *editor() const { return m_editor; }
    SSToolButton *addButton() const { return m_BtnAddEmap; }
    SSToolButton *editButton() const { return m_BtnEditEmap; }
    SSToolButton *fullButton() const { return m_BtnFullScreen; }
    bool isEditable() const { return m_bEditable; }
    bool isFull() const { return m_bGroupEmapFull; }

    // The picture file the add button asks for (a file dialog; tests give their own).
    std::function<QString()> chooseFile;

signals:
    void SendSetEmapSig();

public slots:
    void dofullOrRestoreScreen();
    void addPicture();
    void toggleEdit();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bvEditSceneGroupEmapWidget *m_editor = nullptr;
    SSToolButton *m_BtnAddEmap = nullptr;
    SSToolButton *m_BtnEditEmap = nullptr;
    SSToolButton *m_BtnFullScreen = nullptr;
    QStackedWidget *m_emapStack = nullptr;
    bool m_bGroupEmapFull = false;
    bool m_bEditable = false;
};
