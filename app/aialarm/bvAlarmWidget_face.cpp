// The face recognition page (the face-group alarm table) and the face attendance section of the
// AI alarm tab.
#include "aialarm/bvAlarmWidget.h"

#include "aialarm/bvalarmFDmodel.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>

void bvAlarmWidget::updateInterfacedetection(int kind)
{
    if (kind != FaceDetection)
        return;
    hideWidget();
    if (m_fdGroupValue.isEmpty()) {
        m_pLaNopermission->setText(LoadStringFromID(1147));
        m_pLaNopermission->show();
        return;
    }
    m_pFDModel->setAlarmInfo(m_fdGroupValue);
    paintEditor(m_pFDModel->rowCount() - 1);
    m_FDtabelView->show();
    m_pBtnFDSave->show();
}

void bvAlarmWidget::paintEditor(int last)
{
    const int rows = m_pFDModel->rowCount();
    const bool skipLast = last < m_fdGroupValue.size() - 1;
    for (int r = 0; r < rows; ++r) {
        if (skipLast && r == rows - 1)
            break;
        for (int c : {0, 4, 1, 2})
            m_FDtabelView->openPersistentEditor(m_pFDModel->index(r, c));
        // The view selects the text of a line edit it opens: every name would read as chosen.
        if (auto *name = qobject_cast<QLineEdit *>(m_FDtabelView->indexWidget(m_pFDModel->index(r, 1))))
            name->deselect();
        // A group whose policy the device fixes ("CanDel" 0: the stranger group, built-in ones)
        // shows its policy as text; a box over it would have no entry to show and hide the name.
        // A group that can change gets the box with allow and deny; a stranger policy on it is
        // neither, so the box shows no entry, and the choice cannot make it a stranger group.
        if (r >= 3 && m_pFDModel->rows().value(r).value(QStringLiteral("CanDel")).toInt() != 0)
            m_FDtabelView->openPersistentEditor(m_pFDModel->index(r, 3));
    }
}

// ---- face attendance

QList<QCheckBox *> bvAlarmWidget::attendanceBoxes(const QString &key) const
{
    if (key == QLatin1String("working_days"))
        return m_faDayBoxes;
    if (key == QLatin1String("channel"))
        return m_faChannelBoxes;
    return m_faGroupBoxes;
}

QCheckBox *bvAlarmWidget::attendanceAllBox(const QString &key) const
{
    if (key == QLatin1String("working_days"))
        return m_pCboxAllDays;
    if (key == QLatin1String("channel"))
        return m_pCboxAllChannel;
    return m_pCboxAllGroup;
}

int bvAlarmWidget::attendanceChoices(const QString &key) const
{
    return aialarm::rangeChoices(m_faRange.value(key)).size();
}

void bvAlarmWidget::clearAttendanceBoxes()
{
    for (QList<QCheckBox *> *list : {&m_faDayBoxes, &m_faChannelBoxes, &m_faGroupBoxes}) {
        qDeleteAll(*list);
        list->clear();
    }
}

void bvAlarmWidget::clearAttendancePage()
{
    clearAttendanceBoxes();
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_pLaEnable, m_pBtnEnable, m_pLaEmailTime, m_pTeditSendEmail, m_pLaOnWork, m_pTeditOnWork, m_pLaOffWork,
             m_pTeditOffWork, m_pLaMode, m_pComBoxMode, m_pComBoxSubMode, m_pLaWorkingDays, m_pCboxAllDays,
             m_pLaFAChannel, m_pCboxAllChannel, m_pLaGroup, m_pCboxAllGroup, m_pBtnFASave})
        w->hide();
}

void bvAlarmWidget::attendanceBoxToggled(const QString &key, int state)
{
    int &counter = key == QLatin1String("working_days") ? m_faDaysChecked
                   : key == QLatin1String("channel")    ? m_faChnChecked
                                                        : m_faGroupChecked;
    if (state == Qt::Checked)
        ++counter;
    else if (state == Qt::Unchecked)
        --counter;
    QCheckBox *all = attendanceAllBox(key);
    all->setCheckState(counter == attendanceChoices(key) ? Qt::Checked : Qt::Unchecked);
}

void bvAlarmWidget::updateFAInterface()
{
    if (m_curType != FaceAttendance)
        return;
    hideWidget();
    if (m_faRange.isEmpty()) {
        m_pLaFAResHint->setText(LoadStringFromID(1147));
        m_pLaFAResHint->show();
        return;
    }
    m_pLaFAResHint->hide();
    m_pBtnFASave->show();
    clearAttendanceBoxes();
    const QString word = LoadStringFromID(1573);
    auto makeBox = [this](const QString &text, const QString &key) {
        auto *b = new QCheckBox(text, scrollArea_FA);
        b->setTristate(false);
        connect(b, &QCheckBox::stateChanged, this, [this, key](int s) { attendanceBoxToggled(key, s); });
        return b;
    };
    for (auto it = m_faRange.begin(); it != m_faRange.end(); ++it) {
        const QString &key = it.key();
        if (key == QLatin1String("mode")) {
            const QString mode = m_faValue.value(key).toString();
            const int text = mode == QLatin1String("Day")     ? 999
                             : mode == QLatin1String("Week")  ? 1001
                             : mode == QLatin1String("Month") ? 1002
                                                              : 0;
            if (text) {
                QSignalBlocker block(m_pComBoxMode);
                m_pComBoxMode->setCurrentText(LoadStringFromID(text));
            }
            m_pLaMode->show();
            m_pComBoxMode->show();
            currentModeChange(m_pComBoxMode->currentText());
        } else if (key == QLatin1String("send_email") || key == QLatin1String("on_duty_time") ||
                   key == QLatin1String("off_duty_time")) {
            QLabel *label = key == QLatin1String("send_email")     ? m_pLaEmailTime
                            : key == QLatin1String("on_duty_time") ? m_pLaOnWork
                                                                   : m_pLaOffWork;
            QTimeEdit *edit = key == QLatin1String("send_email")     ? m_pTeditSendEmail
                              : key == QLatin1String("on_duty_time") ? m_pTeditOnWork
                                                                     : m_pTeditOffWork;
            const QTime t = QTime::fromString(m_faValue.value(key).toString(), QStringLiteral("HH:mm:ss"));
            if (t.isValid())
                edit->setTime(t);
            label->show();
            edit->show();
        } else if (key == QLatin1String("working_days")) {
            m_faDaysChecked = 0;
            const QJsonArray chosen = m_faValue.value(key).toJsonArray();
            // Monday first, Sunday last, as the row reads.
            for (int text : {1326, 1327, 1328, 1329, 1330, 1331, 1325}) {
                QCheckBox *b = makeBox(LoadStringFromID(text), key);
                m_DaysLayout->insertWidget(m_DaysLayout->count() - 1, b);
                m_faDayBoxes << b;
                b->setChecked(chosen.contains(m_weekDays.value(LoadStringFromID(text))));
            }
            m_pCboxAllDays->blockSignals(true);
            m_pCboxAllDays->setCheckState(m_faDaysChecked == attendanceChoices(key) ? Qt::Checked : Qt::Unchecked);
            m_pCboxAllDays->blockSignals(false);
            m_pLaWorkingDays->show();
            m_pCboxAllDays->show();
        } else if (key == QLatin1String("channel")) {
            m_faChnChecked = 0;
            const QStringList choices = aialarm::rangeChoices(it.value());
            const QJsonArray chosen = m_faValue.value(key).toJsonArray();
            for (int i = 0; i < choices.size(); ++i) {
                QCheckBox *b = makeBox(aialarm::displayChannel(choices.at(i), word), key);
                m_ChannelLayout->addWidget(b, i / 8, i % 8);
                m_faChannelBoxes << b;
                b->setProperty("choice", choices.at(i));
                b->setChecked(chosen.contains(choices.at(i)));
            }
            m_pCboxAllChannel->blockSignals(true);
            m_pCboxAllChannel->setCheckState(m_faChnChecked == choices.size() ? Qt::Checked : Qt::Unchecked);
            m_pCboxAllChannel->blockSignals(false);
            m_pLaFAChannel->show();
            m_pCboxAllChannel->show();
        } else if (key == QLatin1String("group")) {
            m_faGroupChecked = 0;
            const QStringList choices = aialarm::rangeChoices(it.value());
            const QJsonArray chosen = m_faValue.value(key).toJsonArray();
            for (const QString &c : choices) {
                // The device's choices are group ids; the box names the group as the device
                // names it, its id where it names none.
                QString name;
                bool isId = false;
                const qint64 id = c.toLongLong(&isId);
                if (isId && m_curDev)
                    name = m_curDev->m_faceGroupMap.value(id).value(QLatin1String("Name")).toString();
                QCheckBox *b = makeBox(name.isEmpty() ? c : name, key);
                m_GroupLayout->insertWidget(m_GroupLayout->count() - 1, b);
                m_faGroupBoxes << b;
                b->setProperty("choice", c);
                if (chosen.contains(c)) {
                    b->setChecked(true);
                } else if (c == QLatin1String("3")) {
                    b->setEnabled(false);  // group 3 is the device's own and is not offered to tick
                    ++m_faGroupChecked;
                }
            }
            m_pCboxAllGroup->blockSignals(true);
            m_pCboxAllGroup->setCheckState(m_faGroupChecked == choices.size() ? Qt::Checked : Qt::Unchecked);
            m_pCboxAllGroup->blockSignals(false);
            m_pLaGroup->show();
            m_pCboxAllGroup->show();
        }
    }
    m_pLaEnable->show();
    m_pBtnEnable->setBtnStatus(m_faValue.value(QStringLiteral("enable")).toBool());
    m_pBtnEnable->show();
}

void bvAlarmWidget::checkAllAttendance(const QString &key, int state)
{
    const int counter = key == QLatin1String("working_days") ? m_faDaysChecked
                        : key == QLatin1String("channel")    ? m_faChnChecked
                                                             : m_faGroupChecked;
    const int full = key == QLatin1String("working_days") ? m_weekDays.size() : attendanceChoices(key);
    const QList<QCheckBox *> boxes = attendanceBoxes(key);
    if (state == Qt::Checked) {
        for (QCheckBox *b : boxes)
            if (b->isEnabled() || key != QLatin1String("group"))
                b->setChecked(true);
    } else if (state == Qt::Unchecked && counter == full) {
        for (QCheckBox *b : boxes)
            if (b->isEnabled() || key != QLatin1String("group"))
                b->setChecked(false);
    }
    update();
}

void bvAlarmWidget::OnCBoxAllDaysChick(int state) { checkAllAttendance(QStringLiteral("working_days"), state); }
void bvAlarmWidget::OnCBoxAllChannelChick(int state) { checkAllAttendance(QStringLiteral("channel"), state); }
void bvAlarmWidget::OnCBoxAllGroupChick(int state) { checkAllAttendance(QStringLiteral("group"), state); }

void bvAlarmWidget::currentModeChange(const QString &curMode)
{
    if (curMode == LoadStringFromID(999)) {
        m_pComBoxSubMode->hide();
    } else if (curMode == LoadStringFromID(1001)) {
        static const char *const keys[] = {"Mon.", "Tue.", "Wed.", "Thu.", "Fri.", "Sat."};
        const QString stored = m_faValue.value(QStringLiteral("mode_week")).toString();
        int text = 1325;
        for (int i = 0; i < 6; ++i)
            if (stored == QLatin1String(keys[i]))
                text = 1326 + i;
        m_pComBoxSubMode->clear();
        m_pComBoxSubMode->addItems({LoadStringFromID(1326), LoadStringFromID(1327), LoadStringFromID(1328),
                                    LoadStringFromID(1329), LoadStringFromID(1330), LoadStringFromID(1331),
                                    LoadStringFromID(1325)});
        m_pComBoxSubMode->show();
        m_pComBoxSubMode->setCurrentText(LoadStringFromID(text));
    } else if (curMode == LoadStringFromID(1002)) {
        const QString stored = m_faValue.value(QStringLiteral("mode_month_day")).toString();
        const QStringList days = aialarm::rangeChoices(m_faRange.value(QStringLiteral("mode_month_day")));
        m_pComBoxSubMode->clear();
        m_pComBoxSubMode->addItems(days);
        m_pComBoxSubMode->show();
        if (days.contains(stored))
            m_pComBoxSubMode->setCurrentText(stored);
    }
}

void bvAlarmWidget::currentSubModeChange(const QString &subMode)
{
    if (subMode.isEmpty())
        return;
    if (m_pComBoxMode->currentText() == LoadStringFromID(1001)) {
        static const char *const keys[] = {"Mon.", "Tue.", "Wed.", "Thu.", "Fri.", "Sat."};
        QString day = QStringLiteral("Sun.");
        for (int i = 0; i < 6; ++i)
            if (subMode == LoadStringFromID(1326 + i))
                day = QLatin1String(keys[i]);
        m_faValue.insert(QStringLiteral("mode_week"), day);
    } else if (m_pComBoxMode->currentText() == LoadStringFromID(1002)) {
        m_faValue.insert(QStringLiteral("mode_month_day"), subMode);
    }
}

void bvAlarmWidget::saveFAConfig()
{
    if (m_curType != FaceAttendance)
        return;
    const QString word = LoadStringFromID(1573);
    for (auto it = m_faValue.begin(); it != m_faValue.end(); ++it) {
        const QString &key = it.key();
        if (key == QLatin1String("enable")) {
            it.value() = m_pBtnEnable->getBtnStatus();
        } else if (key == QLatin1String("mode")) {
            const QString t = m_pComBoxMode->currentText();
            it.value() = t == LoadStringFromID(999)    ? QStringLiteral("Day")
                         : t == LoadStringFromID(1001) ? QStringLiteral("Week")
                                                       : QStringLiteral("Month");
        } else if (key == QLatin1String("send_email")) {
            it.value() = m_pTeditSendEmail->text();
        } else if (key == QLatin1String("on_duty_time")) {
            it.value() = m_pTeditOnWork->text();
        } else if (key == QLatin1String("off_duty_time")) {
            it.value() = m_pTeditOffWork->text();
        } else if (key == QLatin1String("working_days") || key == QLatin1String("channel") ||
                   key == QLatin1String("group")) {
            // Ticks count whether or not the switch left the boxes enabled: attendance switched off
            // keeps its days, channels and groups for when it is switched on again.
            const QStringList choices = aialarm::rangeChoices(m_faRange.value(key));
            QJsonArray chosen;
            for (QCheckBox *b : attendanceBoxes(key)) {
                if (!b->isChecked())
                    continue;
                const QString v = key == QLatin1String("working_days") ? m_weekDays.value(b->text())
                                                                       : b->property("choice").toString();
                if (choices.contains(v))
                    chosen.append(v);
            }
            it.value() = chosen;
        }
    }
}

void bvAlarmWidget::setFAWidgetStatus(bool status)
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_pTeditSendEmail, m_pTeditOnWork, m_pTeditOffWork, m_pComBoxMode,
                                          m_pComBoxSubMode, m_pCboxAllDays, m_pCboxAllChannel, m_pCboxAllGroup})
        w->setEnabled(status);
    for (const QList<QCheckBox *> &list : {m_faDayBoxes, m_faChannelBoxes, m_faGroupBoxes})
        for (QCheckBox *b : list)
            b->setEnabled(status && !(list == m_faGroupBoxes && b->property("choice").toString() == QLatin1String("3")));
}
