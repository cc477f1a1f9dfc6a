#include "sdkwrapper/brevanto/parampages/SchedulePages.h"

namespace parampages {

namespace {

constexpr uint32_t kScheduleBlocks = 8;

// The first kind of each page clears the whole byte, the others OR their bit in: bits no kind
// names come out cleared.
constexpr DayKind kCaptureKinds[] = {
    {"Normal", "NormalLo", "NormalHi", 0, DayWrite::Replace},
    {"Motion", "MotionLo", "MotionHi", 1, DayWrite::Or},
    {"Alarm", "AlarmLo", "AlarmHi", 2, DayWrite::Or},
    {"Intelligent", "IntelligentLo", "IntelligentHi", 3, DayWrite::Or},
    {"Pir", "PirLo", "PirHi", 7, DayWrite::Or},
};
constexpr Field kCaptureFields[] = {u8("PageBit", 392).kept()};

constexpr DayKind kAlarmPlan[] = {
    {"Alarm1", "AlarmLo", "AlarmHi", 0, DayWrite::Replace}, {"Alarm2", "AlarmLo", "AlarmHi", 1, DayWrite::Or},
    {"Alarm3", "AlarmLo", "AlarmHi", 2, DayWrite::Or},      {"Alarm4", "AlarmLo", "AlarmHi", 3, DayWrite::Or},
    {"Alarm5", "AlarmLo", "AlarmHi", 4, DayWrite::Or},      {"Alarm6", "AlarmLo", "AlarmHi", 5, DayWrite::Or},
    {"Alarm7", "AlarmLo", "AlarmHi", 6, DayWrite::Or},      {"Alarm8", "AlarmLo", "AlarmHi", 7, DayWrite::Or},
};

// Bit 5 shows twice; the save takes it from "Pir" ("JEQAlarm2" is shown only).
constexpr DayKind kEmailKinds[] = {
    {"Motion", "MotionLo", "MotionHi", 0, DayWrite::Replace},
    {"Alarm", "AlarmLo", "AlarmHi", 1, DayWrite::Or},
    {"JEQEvent", "EventLo", "EventHi", 2, DayWrite::Or},
    {"Intelli", "IntelliLo", "IntelliHi", 3, DayWrite::Or},
    {"JEQAlarm1", "AlarmLo", "AlarmHi", 4, DayWrite::Or},
    {"Pir", "PirLo", "PirHi", 5, DayWrite::Or},
    {"JEQAlarm3", "AlarmLo", "AlarmHi", 6, DayWrite::Or},
};
constexpr DayKind kEmailShownOnly = {"JEQAlarm2", "AlarmLo", "AlarmHi", 5, DayWrite::Or};
constexpr DayKind kEmailEvent = {"Event", "EventLo", "EventHi", 0, DayWrite::Whole};
constexpr uint32_t kEventBase = 4;

// Field tables need a row; these pages' records have none beyond the size word.
constexpr Field kScheduleNoFields[] = {u32("reserved", 4).kept().saveOnly()};

}  // namespace

SchedulePage::SchedulePage(int id, FieldTable fields, const DayKind* kinds, size_t count, uint32_t base)
    : TypedListPage(id, fields, "ch", true), kinds_(kinds), count_(count), base_(base)
{
}

Json::Value SchedulePage::object(const Record& record, int index) const
{
    Json::Value o = ListPage::object(record, index);
    for (size_t k = 0; k < count_; ++k)
        o[kinds_[k].key] = dayKindJson(kinds_[k], record.data() + base_, 1);
    return o;
}

bool SchedulePage::apply(const Json::Value& e, Record& record, std::string* badKey) const
{
    if (!ListPage::apply(e, record, badKey))
        return false;
    if (!e.isObject() && !e.isNull()) {
        *badKey = "(element)";
        return false;
    }
    for (size_t k = 0; k < count_; ++k)
        if (!dayKindApply(kinds_[k], member(e, kinds_[k].key), record.data() + base_, 1, badKey))
            return false;
    return true;
}

CaptureJh::CaptureJh()
    : SchedulePage(599, table(kCaptureFields, 396), kCaptureKinds, sizeof kCaptureKinds / sizeof kCaptureKinds[0], kScheduleBlocks)
{
}

AlarmPlan::AlarmPlan()
    : SchedulePage(716, table(kScheduleNoFields, 392), kAlarmPlan, sizeof kAlarmPlan / sizeof kAlarmPlan[0], kScheduleBlocks)
{
}

EmailPlan::EmailPlan()
    : SchedulePage(578, table(kScheduleNoFields, 392), kEmailKinds, sizeof kEmailKinds / sizeof kEmailKinds[0], kScheduleBlocks)
{
}

Json::Value EmailPlan::objectWithHead(const Record& record, const Record& head, int index) const
{
    Json::Value o = object(record, index);
    o[kEmailShownOnly.key] = dayKindJson(kEmailShownOnly, record.data() + kScheduleBlocks, 1);
    o[kEmailEvent.key] = dayKindJson(kEmailEvent, head.data() + kEventBase, 1);
    return o;
}

bool EmailPlan::applyHead(const Json::Value& first, Record& head, std::string* badKey)
{
    if (!dayKindApply(kEmailEvent, member(first, kEmailEvent.key), head.data() + kEventBase, 1, badKey))
        return false;
    putU32(head.data(), uint32_t(kHeadSize));
    return true;
}

std::string EmailPlan::QueryAll(bool defaults)
{
    std::vector<Record> got;
    Record head;
    const int r = queryList(578, defaults, -1, recordSize(), &got, kHeadSize, &head);
    if (r == 0 || r == 2) {
        release();
        return r == 0 ? "err" : "no_right";
    }
    auto h = std::make_unique<EmailHeld>();
    h->full = true;
    h->records = std::move(got);
    h->head = head.size() == kHeadSize ? head : Record(kHeadSize, 0);
    if (head.size() != kHeadSize)
        putU32(h->head.data(), uint32_t(kHeadSize));
    EmailHeld& held = hold(std::move(h));
    Json::Value a(Json::arrayValue);
    for (size_t i = 0; i < held.records.size(); ++i)
        a.append(objectWithHead(held.records[i], held.head, int(i)));
    return writeAnswer(a);
}

int EmailPlan::SaveAll(std::string data)
{
    auto* h = dynamic_cast<EmailHeld*>(records());
    if (!h)
        return 0;
    Json::Value root;
    if (!parseSaveArray(data, h->records.size(), &root))
        return 0;
    std::vector<Record> copy = h->records;
    Record head = h->head;
    std::string bad;
    for (Json::ArrayIndex i = 0; i < root.size(); ++i)
        if (!apply(root[i], copy[i], &bad))
            return refuse(bad);
    // The event schedule comes from the first element alone (none: cleared).
    if (!applyHead(root.empty() ? Json::Value() : root[0], head, &bad))
        return refuse(bad);
    const int sdk = send(578, &head, &copy);
    if (sdk != 0 && sdk != 2) {
        h->records = std::move(copy);
        h->head = std::move(head);
    }
    return saveAnswer(sdk);
}

// ---- 522 ----

namespace {

constexpr uint32_t kSlotBytes = 348;
constexpr uint32_t kSlotWords = 732;
constexpr int kScheduleKindShift = 40;

constexpr DayKind kIntelligentWord = {"Intelligent", "IntelligentLow", "IntelligentHi", 0, DayWrite::Bit};
constexpr DayKind kIntelligentByte = {"Intelligent", "IntelligentLow", "IntelligentHi", 3, DayWrite::Bit};
constexpr DayKind kAi[] = {
    {"AI_FD", "AI_FDLow", "AI_FDHi", 1, DayWrite::Bit},
    {"AI_PD", "AI_PDLow", "AI_PDHi", 2, DayWrite::Bit},
    {"aiIntelligent", "aiIntelligentLow", "aiIntelligentHi", 3, DayWrite::Bit},
};

Json::Value emptyDays(const DayKind& kind)
{
    Json::Value a(Json::arrayValue);
    for (int d = 0; d < 7; ++d) {
        Json::Value o(Json::objectValue);
        o[kind.lo] = 0u;
        o[kind.hi] = 0u;
        a.append(o);
    }
    return a;
}

}  // namespace

IntelligentPlan::IntelligentPlan() : TypedListPage(522, table(kScheduleNoFields, 2268), "ch", true) {}

bool IntelligentPlan::intelligentInBytes() const
{
    const LoginFields f = login();
    return ((f.devType >> kScheduleKindShift) & 0xF) == 6 && f.uiType != 50 && f.uiType != 52;
}

bool IntelligentPlan::aiKinds() const
{
    return ((login().devType >> kScheduleKindShift) & 0xF) != 4;
}

Json::Value IntelligentPlan::object(const Record& record, int index) const
{
    Json::Value o = ListPage::object(record, index);
    o["Intelligent"] = intelligentInBytes() ? dayKindJson(kIntelligentByte, record.data() + kSlotBytes, 1)
                                            : dayKindJson(kIntelligentWord, record.data() + kSlotWords, 4);
    for (const DayKind& k : kAi)
        o[k.key] = aiKinds() ? dayKindJson(k, record.data() + kSlotWords, 4) : emptyDays(k);
    return o;
}

bool IntelligentPlan::apply(const Json::Value& e, Record& record, std::string* badKey) const
{
    if (!ListPage::apply(e, record, badKey))
        return false;
    if (!e.isObject() && !e.isNull()) {
        *badKey = "(element)";
        return false;
    }
    const bool bytes = intelligentInBytes();
    if (!dayKindApply(bytes ? kIntelligentByte : kIntelligentWord, member(e, "Intelligent"),
                      record.data() + (bytes ? kSlotBytes : kSlotWords), bytes ? 1 : 4, badKey))
        return false;
    if (aiKinds())
        for (const DayKind& k : kAi)
            if (!dayKindApply(k, member(e, k.key), record.data() + kSlotWords, 4, badKey))
                return false;
    return true;
}

}  // namespace parampages
