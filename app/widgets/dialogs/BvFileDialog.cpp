#include "widgets/dialogs/BvFileDialog.h"

#include "widgets/delegates/BvItemDelegate.h"

#include "base/XmlLanguage.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDir>
#include <QHeaderView>
#include <QTreeView>

BvFileDialog::BvFileDialog(QObject *parent) : QObject(parent), directory(QDir::homePath()) {}

BvFileDialog::~BvFileDialog()
{
    delete m_chooser;
}

void BvFileDialog::showDialog()
{
    if (m_chooser)
        return;
    m_chooser = new QFileDialog(nullptr);
    m_chooser->setFileMode(fileMode);
    m_chooser->setDirectory(directory);
    m_chooser->setAcceptMode(acceptMode);
    // No focus frame on the chooser's items; the delegate lives as long as the chooser.
    auto *delegate = new BvItemDelegate();
    delegate->setParent(m_chooser);
    m_chooser->setItemDelegate(delegate);
    if (optionOn)
        m_chooser->setOption(option, true);
    if (fileMode != QFileDialog::Directory) {
        if (nameFilters.isEmpty())
            m_chooser->setNameFilter(nameFilter);
        else
            m_chooser->setNameFilters(nameFilters);
    }
    fitColumns(m_chooser);
    if (m_chooser->exec() == QDialog::Accepted) {
        selectedFiles = m_chooser->selectedFiles();
        selectedFile = selectedFiles.value(0);
        selectedNameFilter = m_chooser->selectedNameFilter();
    }
}

void BvFileDialog::fitColumns(QFileDialog *chooser)
{
    // The widget chooser's detail list; a native chooser has none and draws its own.
    auto *list = chooser ? chooser->findChild<QTreeView *>(QStringLiteral("treeView")) : nullptr;
    if (!list)
        return;
    QHeaderView *header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

void BvFileDialog::verifySuffix()
{
    const int dot = selectedFile.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot >= 0 ? selectedFile.mid(dot) : selectedFile;
    if (!nameFilter.isEmpty() && !nameFilter.contains(suffix)) {
        Msg() << LoadStringFromID(112);
        selectedFile.clear();
        selectedFiles.clear();
    }
}
