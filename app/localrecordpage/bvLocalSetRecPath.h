#pragma once
// The save-path dialog's content: shown before the local recording page opens while no save path
// is in use. Overwrite policy, the save paths (or the default folder when none is stored), a
// folder chooser per row (double click on the path), and Save, which stores them like the record
// manager does and ends the dialog with 1, also when the save was refused.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <functional>

class BvLocalRecordService;
class QComboBox;
class QTableWidget;

class bvLocalSetRecPath : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int Accepted = 1;
    bvLocalSetRecPath(BvLocalRecordService *service, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    QComboBox *policyBox() const { return m_policy; }
    // The folder "localRecordFile" in the data folder, made when missing.
    static QString defaultFolder();
    // Runs the dialog in its frame (title text 1181); true when it ended accepted.
    static bool ask(BvLocalRecordService *service, QWidget *parent);
    // The folder chooser: parent and start folder in, the chosen folder out (empty: none); tests
    // answer it themselves.
    static std::function<QString(QWidget *, const QString &)> &folderPrompt();
    // Runs the framed dialog and gives its result (exec by default); tests of the window answer it.
    static std::function<int(QWidget *frame)> &runner();

public slots:
    void ModifyVideoPath(int Row);
    void SaveDiskChange();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    BvLocalRecordService *m_service;
    QComboBox *m_policy = nullptr;
    QTableWidget *m_table = nullptr;
};
