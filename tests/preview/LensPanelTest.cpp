// The zoom and focus panel offscreen: press and hold on the step buttons, slider releases, the
// mode selectors, capability replies; the manual alarm outputs' order and replies.
#include "NumberedTexts.h"

#include "preview/bvmanualAlarmWidget.h"
#include "preview/previewPTZ.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QApplication>
#include <QJsonDocument>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace lens_panel_test {

QJsonObject lensJson(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// A shown panel in HTTP mode with its commands recorded.
class LensPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel.setHttpConnect(true);
        panel.resize(300, 400);
        panel.show();
    }
    void move(QWidget *w)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(3, 3), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    const previewPTZ::Form &ui() const { return panel.form(); }

    NumberedTexts texts;
    previewPTZ panel;
};

TEST_F(LensPanelTest, HoldingAStepButtonMovesTheSliderAndSendsStartsThenAStop)
{
    ui().m_CBxZoStepNum->setCurrentIndex(1);  // step level 1
    QSignalSpy sent(&panel, &previewPTZ::NewptzNormalCtrl);
    QTest::mousePress(ui().m_pBtnZoStepAdd, Qt::LeftButton);
    move(ui().m_pBtnZoStepAdd);
    QTest::mouseRelease(ui().m_pBtnZoStepAdd, Qt::LeftButton);
    ASSERT_EQ(sent.count(), 3);
    EXPECT_EQ(sent.at(0), (QList<QVariant>{10, true, 1, QStringLiteral("Ptz_Cmd_ZoomAdd")}));
    EXPECT_TRUE(sent.at(1).at(1).toBool());
    EXPECT_FALSE(sent.at(2).at(1).toBool());
    EXPECT_EQ(ui().m_HSZoStep->value(), 53);
    EXPECT_FALSE(ui().m_HSZoStep->isEnabled()) << "all controls wait for an answer";

    // Step level 0 moves nothing.
    panel.SetButtonDiasbled(false, true);
    ui().m_CBxFoStepNum->setCurrentIndex(0);
    QTest::mousePress(ui().m_pBtnFoStepRe, Qt::LeftButton);
    EXPECT_EQ(ui().m_HSFoStep->value(), 50);
    EXPECT_EQ(sent.last(), (QList<QVariant>{12, true, 0, QStringLiteral("Ptz_Cmd_FocusMinus")}));
}

TEST_F(LensPanelTest, SliderReleaseSendsThePositionAndPollsUntilIsctl)
{
    QSignalSpy sent(&panel, &previewPTZ::NewptzNormalCtrl);
    QSignalSpy polls(&panel, &previewPTZ::getPTZstat);
    QSlider *zoom = ui().m_HSZoStep;
    QTest::mouseRelease(zoom, Qt::LeftButton, {}, QPoint(zoom->width() / 4, zoom->height() / 2));
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).toInt(), 21);
    EXPECT_EQ(sent.at(0).at(2).toInt(), zoom->value());
    EXPECT_TRUE(panel.pollTimer()->isActive());
    EXPECT_EQ(panel.statType(), QStringLiteral("other"));
    EXPECT_EQ(panel.pollTimer()->interval(), 1000);
    panel.analyPTZData(lensJson(R"({"zoom_slider": 30})"));
    EXPECT_TRUE(panel.pollTimer()->isActive()) << "no isctl yet";
    panel.analyPTZData(lensJson(R"({"isctl": false, "zoom_slider": 30, "focus_slider": 70})"));
    EXPECT_FALSE(panel.pollTimer()->isActive());
    EXPECT_TRUE(zoom->isEnabled());
    EXPECT_EQ(zoom->value(), 30);
    EXPECT_EQ(ui().m_HSFoStep->value(), 70);

    // Beyond the end: the slider clamps, the command carries the computed value.
    QTest::mouseRelease(zoom, Qt::LeftButton, {}, QPoint(zoom->width() * 2, 5));
    EXPECT_EQ(zoom->value(), 100);
    EXPECT_EQ(sent.last().at(2).toInt(), 200);
}

TEST_F(LensPanelTest, CapabilitiesFillTheStepListsAndHideMissingSliders)
{
    panel.analyPTZData(lensJson(R"({"zoom_minus_add": {"a": 1}, "zoom_step": {"items": []},
        "focus_slider": {"min": 2, "max": 9}, "focus_step": {"items": [2, 4]}, "btn_refresh": {"a": 1}})"));
    EXPECT_TRUE(ui().m_HSZoStep->isHidden());
    EXPECT_EQ(ui().m_CBxZoStepNum->count(), 0);
    EXPECT_EQ(ui().m_HSFoStep->maximum(), 9);
    EXPECT_EQ(ui().m_CBxFoStepNum->currentText(), QStringLiteral("2"));
    EXPECT_FALSE(ui().m_pBtnRefresh->isHidden());
    EXPECT_TRUE(ui().m_pBtnAutoFocus->isHidden());
    int zs = -1, zv = 0, fs = 0, fv = 0;
    panel.getCurZoFo(zs, zv, fs, fv);
    EXPECT_EQ(zs, 0) << "an empty step list sends step 0";
    EXPECT_EQ(fs, 2);
}

TEST_F(LensPanelTest, RefreshAndOneShotButtons)
{
    QSignalSpy sent(&panel, &previewPTZ::NewptzNormalCtrl);
    panel.doRefresh();
    EXPECT_EQ(panel.statType(), QStringLiteral("Ptz_Btn_Refresh"));
    EXPECT_FALSE(panel.pollTimer()->isActive());
    ui().m_pBtnAutoFocus->click();
    ASSERT_EQ(sent.count(), 2);
    EXPECT_EQ(sent.at(1), (QList<QVariant>{19, true, 50, QStringLiteral("Ptz_Btn_AutoFocus")}));
    EXPECT_TRUE(panel.pollTimer()->isActive());
    panel.httpError();
    EXPECT_FALSE(panel.pollTimer()->isActive());
    EXPECT_TRUE(ui().m_pBtnRestore->isEnabled());
}

TEST_F(LensPanelTest, ModeSelectorsNeedTheEdition)
{
    panel.setmodeHide(true);
    EXPECT_TRUE(ui().m_comboBoxAFMode->isHidden());
    ui().m_comboBoxAFMode->setCurrentIndex(0);  // OFF disables the lens controls
    EXPECT_FALSE(ui().m_HSZoStep->isEnabled());
    EXPECT_TRUE(ui().m_comboBoxAFMode->isEnabled());
    ui().m_comboBoxAFMode->setCurrentIndex(1);  // MANUAL: only TDN AF off
    EXPECT_TRUE(ui().m_HSZoStep->isEnabled());
    EXPECT_FALSE(ui().m_comboBoxTDNAF->isEnabled());
}

// A manual alarm panel without a device, its replies fed by the test.
class ManualOutputsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = bvmanualAlarmWidget::toastSink();
        bvmanualAlarmWidget::toastSink() = [this](int id) { toasts.append(id); };
    }
    void TearDown() override { bvmanualAlarmWidget::toastSink() = saved; }

    NumberedTexts texts;
    std::function<void(int)> saved;
    QList<int> toasts;
};

TEST_F(ManualOutputsTest, RepliesAndOrder)
{
    bvmanualAlarmWidget w(nullptr);
    w.analyseManualinfo(182, lensJson(R"({"result": "success", "data": {}})"), 0);
    EXPECT_EQ(toasts, QList<int>{2035});
    EXPECT_EQ(w.listWidget()->count(), 0);
    w.analyseManualinfo(182, lensJson(R"({"result": "failed"})"), 0);
    w.analyseManualinfo(183, lensJson(R"({"result": "success"})"), -1);
    EXPECT_EQ(toasts, QList<int>({2035, 2033, 2034}));
    w.analyseManualinfo(183, lensJson(R"({"result": "success"})"), 0);
    EXPECT_EQ(toasts.size(), 3) << "a successful write shows nothing";

    using Info = bvmanualAlarmWidget::_ManualAlarmInfo;
    const Info a{QStringLiteral("Out2"), false}, b{QStringLiteral("CH2"), false}, c{QStringLiteral("CH10"), false};
    EXPECT_TRUE(bvmanualAlarmWidget::SortManualData(a, b));
    EXPECT_TRUE(bvmanualAlarmWidget::SortManualData(c, b));
    EXPECT_FALSE(bvmanualAlarmWidget::SortManualData(b, a));
}

}  // namespace lens_panel_test
