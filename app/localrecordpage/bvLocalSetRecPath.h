#pragma once
// The save-path dialog's content: shown before the local recording page opens while no save path
// is in use. Overwrite policy, the save paths (the save-path model: the default folder when none
// is stored), a folder chooser per row (the edit button or a double click on the path), and
// Save, which stores them like the record manager does and ends the dialog with 1, also when the
// save was refused.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <functional>

class BvEquipmentHeadView;
class BvLocalRecordService;
class bvLocalRecDiskModel;
class bvlocaldiskdelegate;
class QComboBox;
class QTableView;

class bvLocalSetRecPath : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int Accepted = 1;
    bvLocalSetRecPath(BvLocalRecordService *service, QWidget *parent = nullptr);

    QTableView *table() const { return m_table; }
    bvLocalRecDiskModel *model() const { return m_model; }
    bvlocaldiskdelegate *delegate() const { return m_delegate; }
    QComboBox *policyBox() const { return m_policy; }
    // Runs the dialog in its frame (title text 1181); true when it ended accepted.
    static bool ask(BvLocalRecordService *service, QWidget *parent);
    // The folder chooser: parent and start folder in, the chosen folder out (empty: none); tests
    // answer it themselves.
    static std::function<QString(QWidget *, const QString &)> &folderPrompt();
    // Runs the framed dialog and gives its result (exec by default); tests of the window answer it.
    static std::function<int(QWidget *frame)> &runner();
    // A row's folder chosen anew, on either save-path screen: refused with text 1123 on another
    // volume; nothing is stored until the screen saves.
    static void chooseFolder(QWidget *parent, bvLocalRecDiskModel *model, int row);
    // The toast of a save on either save-path screen: a save with the success tick every other
    // success shows, a refusal without it.
    static void toastSaveResult(int text);
    // A save-path table over the model as both screens show it: check-box header, delegate.
    static QTableView *makeDiskTable(QWidget *parent, bvLocalRecDiskModel *model, bvlocaldiskdelegate *delegate);
    // Column widths of a save-path table: 20, 40, 150, 150, the rest shared; none narrower than
    // its title.
    static void fitColumns(QTableView *table);

public slots:
    void ModifyVideoPath(int Row);
    void SaveDiskChange();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    BvLocalRecordService *m_service;
    bvLocalRecDiskModel *m_model;
    QComboBox *m_policy = nullptr;
    bvlocaldiskdelegate *m_delegate = nullptr;
    QTableView *m_table = nullptr;
};
