#include "localrecordpage/bvLocalSetRecPath.h"

#include "localrecordpage/bvLocalRecordSchedule.h"

#include "base/XmlLanguage.h"
#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/BvLocalRecordService.h"
#include "localrecord/bvLocalDiskMng.h"
#include "settings/BvAppSettings.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QTableWidget>
#include <QVBoxLayout>

bvLocalSetRecPath::bvLocalSetRecPath(BvLocalRecordService *service, QWidget *parent) : Widget_DialogBase(parent), m_service(service)
{
    setObjectName(QStringLiteral("bvLocalSetRecPath"));
    setMinimumSize(1015, 300);
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(LoadStringFromID(1097), this));
    m_policy = new QComboBox(this);
    m_policy->setObjectName(QStringLiteral("m_pComOverWrite"));
    m_policy->setMinimumSize(100, 35);
    bvLocalRecManger::fillPolicies(m_policy);
    top->addWidget(m_policy);
    top->addStretch();
    auto *save = new QPushButton(LoadStringFromID(224), this);
    save->setObjectName(QStringLiteral("tablebtn"));
    top->addWidget(save);
    v->addLayout(top);

    m_table = new QTableWidget(0, 5, this);
    m_table->setObjectName(QStringLiteral("m_pTableDisk"));
    m_table->setHorizontalHeaderLabels({QStringLiteral(" "), LoadStringFromID(1115), LoadStringFromID(1117), LoadStringFromID(1118),
                                        LoadStringFromID(1119)});
    m_table->verticalHeader()->hide();
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(m_table, 1);

    const QVector<LocalSavePath> paths = service->disks()->savePaths();
    for (const LocalSavePath &p : paths) {
        if (p.status == 3)
            continue;
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        bvLocalRecManger::setDiskRow(m_table, row, p.path, p.status != 0, p.reservedMiB);
    }
    if (m_table->rowCount() == 0) {
        // Nothing stored: the default folder, unchecked, keeping 9 GiB free (less on a small volume).
        const QString dir = defaultFolder();
        const qint64 freeMiB = QStorageInfo(dir).bytesAvailable() >> 20;
        m_table->insertRow(0);
        bvLocalRecManger::setDiskRow(m_table, 0, dir, false, freeMiB < 12288 ? std::max<qint64>(0, freeMiB - 1024) : 9216);
    }
    connect(save, &QPushButton::clicked, this, &bvLocalSetRecPath::SaveDiskChange);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == 1)
            ModifyVideoPath(row);
    });
}

QString bvLocalSetRecPath::defaultFolder()
{
    const BvAppSettings *s = BvAppSettings::instance();
    const QString dir = (s ? s->dataFolder() : QDir::homePath()) + QStringLiteral("/localRecordFile");
    QDir().mkpath(dir);
    return dir;
}

std::function<QString(QWidget *, const QString &)> &bvLocalSetRecPath::folderPrompt()
{
    static std::function<QString(QWidget *, const QString &)> prompt = [](QWidget *parent, const QString &start) {
        return QFileDialog::getExistingDirectory(parent, LoadStringFromID(1181), start, QFileDialog::ShowDirsOnly);
    };
    return prompt;
}

void bvLocalSetRecPath::ModifyVideoPath(int Row)
{
    if (Row < 0 || Row >= m_table->rowCount())
        return;
    const QString old = m_table->item(Row, 1)->text();
    const QString start = QDir(old).exists() ? old : old.left(3);
    const QString chosen = folderPrompt() ? folderPrompt()(this, start) : QString();
    if (chosen.isEmpty())
        return;
    // A save path stays on its volume: its reserve and sizes were taken there.
    const auto &volume = BvLocalRecordFileInfoTable::volumeOf();
    if (volume(chosen) != volume(old)) {
        Msg() << LoadStringFromID(1123);
        return;
    }
    m_table->item(Row, 1)->setText(chosen);
}

void bvLocalSetRecPath::SaveDiskChange()
{
    bvLocalRecManger::saveDiskTable(m_service, m_table, m_policy->currentData().toInt());
    emit doneRequest(Accepted, nullptr);
}

void bvLocalSetRecPath::resizeEvent(QResizeEvent *e)
{
    Widget_DialogBase::resizeEvent(e);
    m_table->setColumnWidth(0, 20);
    m_table->setColumnWidth(1, 300);
    const int rest = std::max(60, (m_table->width() - 320) / 3);
    for (int c = 2; c < 4; ++c)
        m_table->setColumnWidth(c, rest);
}

bool bvLocalSetRecPath::ask(BvLocalRecordService *service, QWidget *parent)
{
    auto *content = new bvLocalSetRecPath(service, nullptr);
    Dialog_Base frame(content, LoadStringFromID(1181), parent);
    frame.setModal(true);
    return (runner() ? runner()(&frame) : frame.exec()) == Accepted;
}

std::function<int(QWidget *)> &bvLocalSetRecPath::runner()
{
    static std::function<int(QWidget *)> run;
    return run;
}
