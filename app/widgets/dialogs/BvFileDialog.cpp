#include "widgets/dialogs/BvFileDialog.h"

#include "widgets/delegates/BvItemDelegate.h"

#include "base/XmlLanguage.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDir>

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
    if (m_chooser->exec() == QDialog::Accepted) {
        selectedFiles = m_chooser->selectedFiles();
        selectedFile = selectedFiles.value(0);
        selectedNameFilter = m_chooser->selectedNameFilter();
    }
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
