// The face-attribute filter: each box's value code and request member, the select-all boxes,
// and the simulator's answers to a search on each single code (every capture found carries an
// attribute value of that code; the age in years lies in the code's range).
#include "FaceSimFixture.h"

#include "faceui/BvAttributesWidget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>

namespace face_client_sim_test {
namespace {

struct Code
{
    BvAttributesWidget::Attribute row;
    const char *box;
    const char *member;
    int code;
    int low, high;  // the record values the code stands for
};
// The devices' own numbering of the values.
const Code kCodes[] = {
    {BvAttributesWidget::Gender, "m_CheMale", "Gender", 0, 0, 0},
    {BvAttributesWidget::Gender, "m_CheFemale", "Gender", 1, 1, 1},
    {BvAttributesWidget::Age, "m_CheUnder18", "fAttrAge", 0, 0, 17},
    {BvAttributesWidget::Age, "m_Che1825", "fAttrAge", 1, 18, 25},
    {BvAttributesWidget::Age, "m_Che2630", "fAttrAge", 2, 26, 30},
    {BvAttributesWidget::Age, "m_Che3135", "fAttrAge", 3, 31, 35},
    {BvAttributesWidget::Age, "m_Che3640", "fAttrAge", 4, 36, 40},
    {BvAttributesWidget::Age, "m_Che4150", "fAttrAge", 5, 41, 50},
    {BvAttributesWidget::Age, "m_CheOn51", "fAttrAge", 6, 51, 200},
    {BvAttributesWidget::MouthMask, "m_CheNoMask", "MouthMask", 0, 0, 0},
    {BvAttributesWidget::MouthMask, "m_CheExistMask", "MouthMask", 1, 1, 1},
    {BvAttributesWidget::Glasses, "m_CheNoGlasses", "GlassesType", 0, 0, 0},
    {BvAttributesWidget::Glasses, "m_CheExistGlasses", "GlassesType", 1, 1, 1},
    {BvAttributesWidget::Expression, "m_CheExpress", "Expression", 0, 0, 0},
    {BvAttributesWidget::Expression, "m_CheSmile", "Expression", 1, 1, 1},
    {BvAttributesWidget::Expression, "m_CheLaugh", "Expression", 2, 2, 2},
};

QJsonArray valuesOf(const BvAttributesWidget &w, BvAttributesWidget::Attribute row)
{
    QJsonArray out[BvAttributesWidget::AttributeCount];
    w.getBvAttributesValue(out[0], out[1], out[2], out[3], out[4]);
    return out[row];
}

}  // namespace

TEST_F(FaceClientSimTest, EachAttributeCodeFiltersTheDevicesCapturesToItsValues)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = webDevice(sim, {"--ai-faces", "400/h", "--ai-seed", "7"});
    ASSERT_NE(d, nullptr);
    const QDateTime end = QDateTime::currentDateTimeUtc();
    const auto text = [](const QDateTime &t) { return t.toString("yyyy-MM-dd hh:mm:ss"); };
    for (const Code &c : kCodes) {
        SCOPED_TRACE(c.box);
        BvAttributesWidget w;
        QCheckBox *box = w.findChild<QCheckBox *>(QLatin1String(c.box));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(w.options(c.row).indexOf(box), c.code);
        box->click();
        const QJsonArray codes = valuesOf(w, c.row);
        ASSERT_EQ(codes, QJsonArray{c.code});
        EXPECT_TRUE(codes.at(0).isDouble()) << "codes go as numbers";

        QJsonObject search{{"MsgId", "FaceID_searchSnapedFaces_VMS"}, {"StartTime", text(end.addSecs(-3600))},
                           {"EndTime", text(end)},  {"Chn", QJsonArray{0, 1}}, {"Similarity", -1}};
        search.insert(QLatin1String(c.member), codes);
        const int count = ask(d, "/API/AI/SnapedFaces/Search", envelope("AI_searchSnapedFaces", search)).value("Count").toInt(-1);
        ASSERT_GT(count, 0);
        const QJsonArray list = ask(d, "/API/AI/SnapedFaces/GetByIndex",
                                    envelope("AI_getSnapedFaces", {{"MsgId", "FaceID_getSnapedFaces_VMS"},
                                                                   {"StartIndex", 0}, {"Count", qMin(count, 30)},
                                                                   {"SimpleInfo", 1}}))
                                    .value("SnapedFaceInfo").toArray();
        QJsonArray ids;
        for (const QJsonValue &v : list)
            ids.append(v.toObject().value("UUId"));
        const QJsonArray records = ask(d, "/API/AI/SnapedFaces/GetById",
                                       envelope("AI_getSnapedFacesById", {{"MsgId", "FaceID_getSnapedFacesById_VMS"},
                                                                          {"UUIds", ids}}))
                                       .value("SnapedFaceInfo").toArray();
        ASSERT_EQ(records.size(), ids.size());
        for (const QJsonValue &v : records) {
            const int value = v.toObject().value(QLatin1String(c.member)).toInt(-100);
            EXPECT_TRUE(value >= c.low && value <= c.high) << value;
        }
    }
}

TEST(FaceAttributeFilterTest, SelectAllBoxesFollowAndSetTheirRow)
{
    BvAttributesWidget w;
    QJsonArray g, a, m, gl, e;
    w.getBvAttributesValue(g, a, m, gl, e);
    EXPECT_TRUE(g.isEmpty() && a.isEmpty() && m.isEmpty() && gl.isEmpty() && e.isEmpty());

    QCheckBox *ageAll = w.selectAll(BvAttributesWidget::Age);
    ageAll->click();
    EXPECT_EQ(valuesOf(w, BvAttributesWidget::Age), (QJsonArray{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ageAll->checkState(), Qt::Checked);
    ageAll->click();
    EXPECT_TRUE(valuesOf(w, BvAttributesWidget::Age).isEmpty());
    EXPECT_EQ(ageAll->checkState(), Qt::Unchecked);

    w.options(BvAttributesWidget::Gender).at(0)->click();
    EXPECT_EQ(w.selectAll(BvAttributesWidget::Gender)->checkState(), Qt::PartiallyChecked);
    w.options(BvAttributesWidget::Gender).at(1)->click();
    EXPECT_EQ(valuesOf(w, BvAttributesWidget::Gender), (QJsonArray{0, 1}));
    EXPECT_EQ(w.selectAll(BvAttributesWidget::Gender)->checkState(), Qt::Checked);

    // Laugh, then smile: the codes still come in row order; the select-all then checks all three.
    w.options(BvAttributesWidget::Expression).at(2)->click();
    w.options(BvAttributesWidget::Expression).at(1)->click();
    EXPECT_EQ(valuesOf(w, BvAttributesWidget::Expression), (QJsonArray{1, 2}));
    w.selectAll(BvAttributesWidget::Expression)->click();
    EXPECT_EQ(valuesOf(w, BvAttributesWidget::Expression), (QJsonArray{0, 1, 2}));
    EXPECT_EQ(w.selectAll(BvAttributesWidget::Expression)->checkState(), Qt::Checked);

    // A close only hides: the marks stay.
    w.show();
    QCloseEvent close;
    QCoreApplication::sendEvent(&w, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(valuesOf(w, BvAttributesWidget::Gender), (QJsonArray{0, 1}));
}

}  // namespace face_client_sim_test
