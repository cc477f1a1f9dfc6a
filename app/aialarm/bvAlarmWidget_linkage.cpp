// The linkage section of the AI alarm tab: one channel of a detection function at a time, its
// actions in switches and combo boxes, the record channels as buttons, the alarm outputs in a
// chooser, and the copy of a channel's settings to other channels. Edits go into the function's
// value map; Save sends every channel of it.
#include "aialarm/bvAlarmWidget.h"

#include "aisetup/bvAlarmOutWidget.h"
#include "aisetup/bvSetupCopyWidget.h"
#include "base/XmlLanguage.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

#include <memory>

namespace {

QString timeText(const QString &seconds)
{
    return aialarm::timeText(seconds, LoadStringFromID(1098), LoadStringFromID(1586), LoadStringFromID(1587));
}

QString seconds(const QString &text)
{
    return aialarm::secondsFromText(text, LoadStringFromID(1586), LoadStringFromID(1587));
}

QStringList strings(const QJsonArray &a)
{
    QStringList out;
    for (const QJsonValue &v : a)
        out << v.toString();
    return out;
}

// Output names as shown ("CH" and "Local" in the UI's words) and back.
QString shownOutput(QString name)
{
    if (name.contains(QLatin1String("CH")))
        return name.replace(QStringLiteral("CH"), LoadStringFromID(1573));
    if (name.contains(QLatin1String("Local")))
        return name.replace(QStringLiteral("Local"), LoadStringFromID(1660));
    return name;
}

QString deviceOutput(QString name)
{
    const QString ch = LoadStringFromID(1573), local = LoadStringFromID(1660);
    if (!ch.isEmpty() && name.contains(ch))
        return name.replace(ch, QStringLiteral("CH"));
    if (!local.isEmpty() && name.contains(local))
        return name.replace(local, QStringLiteral("Local"));
    return name;
}

}  // namespace

void bvAlarmWidget::updateSharedInterface(int index, const QString &channelIn)
{
    const aialarm::RangeMap *range = rangeOf(index);
    const aialarm::ValueMap *values = valuesOf(index);
    if (!range || !values)
        return;
    hideWidget();
    if (range->isEmpty()) {
        showHintRow(1147);
        return;
    }
    const QString channel = channelIn.isEmpty() ? range->firstKey() : channelIn;
    const QMap<QString, QJsonObject> desc = range->value(channel);
    const QMap<QString, QVariant> set = values->value(channel);
    m_curChannel = channel;
    m_pLaChannel->show();
    m_pComboxChannel->clear();
    m_pComboxChannel->addItems(range->keys());
    m_pComboxChannel->setCurrentText(channel);
    m_pComboxChannel->show();
    openRowSpacer(m_channelSpacer);
    m_pBtnSharedSave->show();
    m_pBtnSharedCopy->show();
    m_pBtnSharedAlarmOut->show();
    for (auto k = set.begin(); k != set.end(); ++k) {
        const QString &key = k.key();
        if (key == QLatin1String("alarm_type")) {
            BvXPComboBox *c = m_rowCombos.value(key);
            c->clear();
            c->addItems({LoadStringFromID(42), LoadStringFromID(1588), LoadStringFromID(1589)});
            const QString v = k.value().toString();
            c->setCurrentIndex(v == QLatin1String("Close") ? 0 : v == QLatin1String("NO Mask") ? 1 : 2);
            showRow(m_rowLabels.value(key), c, m_comboSpacers.value(key));
        } else if (m_rowCombos.contains(key)) {
            BvXPComboBox *c = m_rowCombos.value(key);
            c->clear();
            const QStringList offered = strings(desc.value(key).value(QStringLiteral("items")).toArray());
            int current = 0;
            for (int i = 0; i < offered.size(); ++i) {
                c->addItem(timeText(offered.at(i)));
                if (offered.at(i) == k.value().toString())
                    current = i;
            }
            c->setCurrentIndex(offered.isEmpty() ? -1 : current);
            showRow(m_rowLabels.value(key), c, m_comboSpacers.value(key));
        } else if (m_rowSwitches.contains(key)) {
            showRow(m_rowLabels.value(key), m_rowSwitches.value(key));
            m_rowSwitches.value(key)->setBtnStatus(k.value().toBool());
        } else if (key == QLatin1String("record_channel")) {
            buildRecordButtons(aialarm::rangeChoices(desc.value(key)), strings(k.value().toJsonArray()));
        }
    }
}

void bvAlarmWidget::showRow(QWidget *label, QWidget *control, QSpacerItem *spacer)
{
    if (label)
        label->show();
    if (control)
        control->show();
    openRowSpacer(spacer);
}

void bvAlarmWidget::openRowSpacer(QSpacerItem *spacer)
{
    if (!spacer)
        return;
    spacer->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pLaResHint->parentWidget()->layout()->invalidate();
}

void bvAlarmWidget::showHintRow(int text)
{
    m_hintSpacer->changeSize(0, 5, QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pLaResHint->parentWidget()->layout()->invalidate();
    m_pLaResHint->setText(LoadStringFromID(text));
    m_pLaResHint->show();
}

void bvAlarmWidget::buildRecordButtons(const QStringList &names, const QStringList &selected)
{
    for (QPushButton *b : m_recordChnBtns.keys())
        delete b;
    m_recordChnBtns.clear();
    m_recordChnChecked = 0;
    for (int i = 0; i < names.size(); ++i) {
        const int n = aialarm::firstNumber(names.at(i));
        auto *b = new QPushButton(n > 0 ? QString::number(n) : QString(), m_pCboxAll->parentWidget());
        b->setObjectName(QStringLiteral("RecordButton"));
        b->setFixedSize(24, 24);
        b->setCheckable(true);
        m_BtnLayout->addWidget(b, i / 8, i % 8);
        m_recordChnBtns.insert(b, names.at(i));
        connect(b, &QPushButton::toggled, this, &bvAlarmWidget::recordToggled);
        b->setChecked(selected.contains(names.at(i)));
        b->show();
    }
    {
        QSignalBlocker block(m_pCboxAll);
        m_pCboxAll->setChecked(m_recordChnChecked == m_recordChnBtns.size());
    }
    m_pLaRecordChannel->show();
    m_pCboxAll->show();
    openRowSpacer(m_recordSpacers[0]);
    openRowSpacer(m_recordSpacers[1]);
}

void bvAlarmWidget::recordToggled(bool on)
{
    m_recordChnChecked += on ? 1 : -1;
    m_pCboxAll->setChecked(m_recordChnChecked == m_recordChnBtns.size());
}

void bvAlarmWidget::OnCheckBoxAllChick(int state)
{
    if (state == Qt::Checked) {
        for (QPushButton *b : m_recordChnBtns.keys())
            b->setChecked(true);
    } else if (state == Qt::Unchecked && m_recordChnChecked == m_recordChnBtns.size()) {
        for (QPushButton *b : m_recordChnBtns.keys())
            b->setChecked(false);
    }
    update();
}

void bvAlarmWidget::saveChannelConfig(int index, const QString &channel)
{
    aialarm::ValueMap *values = valuesOf(index);
    if (!values || !values->contains(channel) || values->value(channel).isEmpty())
        return;
    QMap<QString, QVariant> set = values->take(channel);
    for (auto k = set.begin(); k != set.end(); ++k) {
        const QString &key = k.key();
        if (key == QLatin1String("alarm_type")) {
            const int i = m_rowCombos.value(key)->currentIndex();
            k.value() = i == 0   ? QStringLiteral("Close")
                        : i == 1 ? QStringLiteral("NO Mask")
                                 : QStringLiteral("Wear Mask");
        } else if (m_rowCombos.contains(key)) {
            k.value() = seconds(m_rowCombos.value(key)->currentText());
        } else if (m_rowSwitches.contains(key)) {
            k.value() = m_rowSwitches.value(key)->getBtnStatus();
        } else if (key == QLatin1String("record_channel")) {
            QJsonArray chosen;
            for (auto b = m_recordChnBtns.begin(); b != m_recordChnBtns.end(); ++b)
                if (b.key()->isChecked())
                    chosen.append(b.value());
            k.value() = chosen;
        }
    }
    values->insert(channel, set);
}

void bvAlarmWidget::currentChannelChange(const QString &curChannel)
{
    saveChannelConfig(m_curType, m_curChannel);
    updateSharedInterface(m_curType, curChannel);
}

void bvAlarmWidget::OnSharedAlarmOutChick()
{
    const QString channel = m_pComboxChannel->currentText();
    aialarm::RangeMap *range = rangeOf(m_curType);
    aialarm::ValueMap *values = valuesOf(m_curType);
    if (channel.isEmpty() || !range || !values)
        return;
    QStringList outputs, preselected;
    for (const QString &n : aialarm::rangeChoices(range->value(channel).value(QStringLiteral("alarm_out"))))
        outputs << shownOutput(n);
    QMap<QString, QVariant> set = values->take(channel);
    for (const QString &n : strings(set.value(QStringLiteral("alarm_out")).toJsonArray()))
        preselected << shownOutput(n);
    std::unique_ptr<bvAlarmOutWidget> chooser(new bvAlarmOutWidget(outputs, preselected, false));
    if (runDialog(chooser.get(), LoadStringFromID(1562)) == 0) {
        QJsonArray chosen;
        for (const QString &n : chooser->getSelectedItems())
            chosen.append(deviceOutput(n));
        set.insert(QStringLiteral("alarm_out"), chosen);
    }
    // The map may have been replaced while the chooser ran (a reply of another exchange); the
    // held set goes back into what the function holds now.
    if (aialarm::ValueMap *now = valuesOf(m_curType))
        now->insert(channel, set);
}

void bvAlarmWidget::OnSharedCopyChick()
{
    aialarm::RangeMap *range = rangeOf(m_curType);
    if (!range)
        return;
    std::unique_ptr<bvAlarmCopyWidget> content(new bvAlarmCopyWidget(nullptr));
    content->setItems(range->keys(), m_pComboxChannel->currentText(), LoadStringFromID(808));
    QString from;
    QStringList to;
    connect(content.get(), &bvAlarmCopyWidget::copyRequest, this, [&](const QString &f, const QStringList &t) {
        from = f;
        to = t;
    });
    runDialog(content.get(), LoadStringFromID(1576));
    content.reset();
    aialarm::ValueMap *values = valuesOf(m_curType);
    range = rangeOf(m_curType);
    if (from.isEmpty() || to.isEmpty() || !range || !values)
        return;
    for (const QString &t : to) {
        if (t == from)
            continue;
        range->insert(t, range->value(from));
        values->insert(t, values->value(from));
    }
    updateSharedInterface(m_curType, m_pComboxChannel->currentText());
}

void bvAlarmWidget::OnSharedRefreshChick()
{
    static const int codes[] = {-1, 9, 12, 15, 18, 21, -1, 29, 32, 35, 38};
    if (m_curType < 1 || m_curType >= kFunctions || codes[m_curType] < 0)
        return;
    m_bRefreshing = true;
    sendHttpReq(codes[m_curType]);
}

void bvAlarmWidget::OnSharedSaveChick()
{
    static const int codes[] = {-1, 11, 14, 17, 20, 23, -1, 31, 34, 37, 40};
    const QString channel = m_pComboxChannel->currentText();
    if (channel.isEmpty() || m_curType < 1 || m_curType >= kFunctions || codes[m_curType] < 0)
        return;
    saveChannelConfig(m_curType, channel);
    m_bSaving = true;
    sendHttpReq(codes[m_curType]);
}
