// Every descriptor page's conversions over arbitrary bytes: the first byte picks a page, the
// rest is its record (cut or zero-filled to the page's size, in a buffer of exactly that size,
// so a read or write past the record is caught), answered as JSON, saved back and answered
// again; the same bytes are also taken as a save text written into the record. A first byte of
// 0xFF picks a page of records by its id (bytes 1 and 2) instead, with the device's login fields
// from bytes 3 to 6 (alarm outputs, kind, UI type, page control), and runs the page's own
// conversions: its answer of the record, that answer saved back, and the bytes as a save text.
#include "sdkwrapper/brevanto/parampages/PageTable.h"
#include "sdkwrapper/brevanto/parampages/Pages.h"
#include "sdkwrapper/brevanto/parampages/RecordPages.h"

#include "Common/JsonRead.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace parampages;

// The kinds no registered page uses yet, in one table of their own.
constexpr Field kSharedKinds[] = {
    dayMask("Normal", 8, 1, 0, DayWrite::Replace), dayMask("Pir", 8, 1, 7, DayWrite::Or),
    dayMask("Keep", 8, 1, 3), dayMask("Word", 344, 4, 6), dayMask("Smart", 1688, 1, 1, DayWrite::Whole, 0x3F),
    float32("Level", 2024), float32("Pair", 2028).array(2),
};
constexpr size_t kSharedKindsSize = 2040;

bool hasFloat(const FieldTable& t)
{
    for (const Field* f = t.begin; f != t.end; ++f)
        if (f->kind == Kind::Float)
            return true;
    return false;
}

std::vector<parampages::FieldTable>& allTables()
{
    static std::vector<parampages::FieldTable>* tables = [] {
        auto* t = new std::vector<parampages::FieldTable>;
        t->push_back(table(kSharedKinds, kSharedKindsSize));
        if (!check(t->back()).empty())
            std::abort();
        for (const auto& row : parampages::pageTable()) {
            auto page = row.make();
            if (const auto* p = dynamic_cast<const parampages::ParamPage*>(page.get()))
                for (const auto& table : p->tables())
                    t->push_back(table);
        }
        return t;
    }();
    return *tables;
}

// The pages whose records convert through their own object and apply (areas, outputs as many
// as the device has, segments, points), by page id: one record per channel or one for the
// whole device.
struct RecordPage
{
    int id = 0;
    std::unique_ptr<parampages::ParamPage> page;
    parampages::ListPage* list = nullptr;
    parampages::HeadPage* head = nullptr;

    size_t recordSize() const { return list ? list->recordSize() : head->recordSize(); }
    Json::Value object(const parampages::Record& r) const { return list ? list->object(r, 0) : head->object(r); }
    bool apply(const Json::Value& e, parampages::Record& r, std::string* bad) const
    {
        return list ? list->apply(e, r, bad) : head->apply(e, r, bad);
    }
};

std::vector<RecordPage>& recordPages()
{
    static auto* pages = [] {
        auto* v = new std::vector<RecordPage>;
        for (const auto& row : parampages::pageTable()) {
            auto page = row.make();
            auto* list = dynamic_cast<parampages::ListPage*>(page.get());
            auto* head = dynamic_cast<parampages::HeadPage*>(page.get());
            if (!list && !head)
                continue;
            RecordPage p;
            p.id = row.id;
            p.list = list;
            p.head = head;
            p.page.reset(static_cast<parampages::ParamPage*>(page.release()));
            v->push_back(std::move(p));
        }
        return v;
    }();
    return *pages;
}

void runPage(const uint8_t* data, size_t size)
{
    auto& pages = recordPages();
    if (size < 7 || pages.empty())
        return;
    const int id = data[1] | (data[2] << 8);
    size_t pick = size_t(id) % pages.size();
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].id == id)
            pick = i;
    const RecordPage& page = pages[pick];
    LoginFields f;
    f.alarmOutNum = data[3];
    f.devType = uint64_t(data[4] & 0xF) << 40;
    f.uiType = data[5];
    f.pageControl = data[6];
    f.analogChNum = data[3];
    if (auto* typed = dynamic_cast<parampages::TypedListPage*>(page.list))
        typed->fixedLogin = f;
    data += 7;
    size -= 7;
    parampages::Record record(page.recordSize(), 0);
    std::memcpy(record.data(), data, std::min(size, record.size()));
    const std::string text = parampages::writeAnswer(page.object(record));
    Json::Value parsed;
    std::string bad;
    if (bvcommon::json::parse(text, &parsed))
        page.apply(parsed, record, &bad);  // refused only where a device count passes the room
    Json::Value save;
    if (bvcommon::json::parse(reinterpret_cast<const char*>(data), size, &save))
        page.apply(save, record, &bad);
    if (record.size() != page.recordSize())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] == 0xFF) {
        runPage(data, size);
        return 0;
    }
    const auto& tables = allTables();
    const parampages::FieldTable& t = tables[data[0] % tables.size()];
    std::unique_ptr<uint8_t[]> record(new uint8_t[t.recordSize]);
    std::memset(record.get(), 0, t.recordSize);
    std::memcpy(record.get(), data + 1, std::min(size - 1, t.recordSize));

    Json::Value answer(Json::objectValue);
    parampages::toJson(t, record.get(), answer);
    const std::string text = parampages::writeAnswer(answer);
    Json::Value parsed;
    std::string bad;
    if (bvcommon::json::parse(text, &parsed) && !parampages::fromJson(t, parsed, record.get(), &bad))
        std::abort();  // a page's own answer is always a save it takes
    // Saved back, the record answers the same again; the losses are device text that is not
    // UTF-8, which comes out as replacement characters that may not fit the field, and floats.
    Json::Value again(Json::objectValue);
    parampages::toJson(t, record.get(), again);
    const bool replaced = text.find("\xEF\xBF\xBD") != std::string::npos || text.find("\\ufffd") != std::string::npos;
    // Floats answer rounded to four decimals: a large one saved back rounds to another float.
    if (!(again == answer) && !replaced && !hasFloat(t))
        std::abort();

    Json::Value save;
    if (bvcommon::json::parse(reinterpret_cast<const char*>(data + 1), size - 1, &save))
        parampages::fromJson(t, save, record.get(), &bad);
    return 0;
}
