#pragma once
// The custom layout editor: up to five named layouts of the user's own, each a square grid of
// 3 × 3 to 8 × 8 cells with merged windows. The layouts live in the class-wide list
// m_CustomWidgets for the whole process (position k = custom slot k = catalogue entry 21 + k);
// ImportInfo fills it from "screen.xml" at start-up and ExportInfo writes it back.
#include "videowindow/bvCustomScreen.h"
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QList>

class BvXPComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class bvBaseLineEdit;

class bvcustomcutwidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kMaxLayouts = 5;

    explicit bvcustomcutwidget(const QString &unused = QString(), QWidget *parent = nullptr);

    void InitCustomWidget();
    void SaveCurLayout();
    void SetBtnEnable(bool enable);

    // The stored layouts, owned by the list.
    static QList<bvCustomScreen *> m_CustomWidgets;
    // Writes every stored layout to the file, replacing it only once the new content is
    // complete; false (and the old file kept) when it cannot be written.
    static bool ExportInfo();
    // Reads the file into m_CustomWidgets and the custom slots of the catalogue. A layout whose
    // grid size, cell count or windows do not make a valid grid is skipped.
    static void ImportInfo();
    // "screen.xml" beside the executable; tests point it elsewhere.
    static QString filePath();
    static void setFilePath(const QString &path);
    // Deletes every stored layout (shut-down and tests).
    static void clearStoredLayouts();

    QListWidget *listWidget() const { return m_list; }
    bvCustomScreen *grid() const { return m_grid; }
    BvXPComboBox *sizeBox() const { return m_sizeBox; }
    bvBaseLineEdit *nameEdit() const { return m_nameEdit; }
    QPushButton *addButton() const { return m_addBtn; }
    QPushButton *deleteButton() const { return m_deleteBtn; }
    QPushButton *mergeButton() const { return m_mergeBtn; }
    QPushButton *unmergeButton() const { return m_unmergeBtn; }
    QPushButton *saveButton() const { return m_saveBtn; }

public slots:
    void SwitchScreen(int sizeIndex);
    void MergeScreen();
    void UnmergeScreen();
    void ChangeLayout(int index);
    void AddLayout();
    void DelLayout();
    void MoveWindow(QPoint point);
    void closeDialog();

private slots:
    void onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void onSave();

private:
    void InitText();
    void CreatConnect();
    // The stored layout of that row takes the grid's cells, name, size and windows.
    void storeGridInto(int row);
    void setSizeBoxSilently(int rows);

    QPushButton *m_addBtn = nullptr;
    QPushButton *m_deleteBtn = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_cutName = nullptr;
    bvBaseLineEdit *m_nameEdit = nullptr;
    BvXPComboBox *m_sizeBox = nullptr;
    QPushButton *m_mergeBtn = nullptr;
    QPushButton *m_unmergeBtn = nullptr;
    bvCustomScreen *m_grid = nullptr;
    QPushButton *m_saveBtn = nullptr;
};
