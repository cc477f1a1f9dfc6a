// Every descriptor page of the page table on a 64-channel NVR's records: the query conversion
// (records to the answer text) and the save conversion (that text parsed and written back into
// copies of the records), against what any converter of the same data must do at least: a
// memcpy of the same bytes, a jsoncpp parse of the same answers and a FastWriter write of the
// parsed values, in the same run. Goal: the total within 2.5 times the baseline; the "ratio_N"
// counters show each page, "ratio" the total. BV_BENCH_ROUNDS sets the rounds (default 300).
#include "sdkwrapper/brevanto/DeviceManager/ParamRouter.h"
#include "sdkwrapper/brevanto/DeviceManager/SysParamUSer.h"
#include "sdkwrapper/brevanto/parampages/AlarmPages.h"
#include "sdkwrapper/brevanto/parampages/HeadListPage.h"
#include "sdkwrapper/brevanto/parampages/HeadPage.h"
#include "sdkwrapper/brevanto/parampages/NetBase.h"
#include "sdkwrapper/brevanto/parampages/PageTable.h"
#include "sdkwrapper/brevanto/parampages/Pages.h"
#include "sdkwrapper/brevanto/parampages/RecordPages.h"

#include "Common/JsonRead.h"

#include <benchmark/benchmark.h>
#include <json/writer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace parampages;

namespace {

constexpr int kChannels = 64;
constexpr int kUsers = 32;

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// An unset variable, text that atoi cannot read, zero and negative numbers all give 300, so the
// result is at least 1 and no page is timed over zero rounds.
int rounds()
{
    const char* v = std::getenv("BV_BENCH_ROUNDS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 300;
}

// A record as a device fills it: short texts (ASCII names, some full-width), numbers of a
// pattern that differs by channel, the size word in front.
Record patterned(const std::vector<FieldTable>& tables, size_t size, int channel)
{
    // Starting from zeros matters for the text fields: only the copied bytes are written below, so
    // what follows them stays NUL.
    Record r(size, 0);
    for (const FieldTable& t : tables) {
        // Offsets hold only within a record of the table's own size, so filling from another
        // record's table could write past the end of r.
        if (t.recordSize != size)
            continue;  // another record of the page (a search entry, an area form)
        for (const Field* f = t.begin; f != t.end; ++f) {
            // A count or inner of 0 stands for one, not none: count 4 with inner 0 gives 4
            // elements, count 16 with inner 8 gives 128.
            const uint32_t elements = (f->count ? f->count : 1u) * (f->inner ? f->inner : 1u);
            for (uint32_t e = 0; e < elements; ++e) {
                // Elements lie back to back, with nested arrays flattened: at offset 100 and width
                // 32, element 2 starts at byte 164.
                uint8_t* at = r.data() + f->offset + size_t(e) * f->width;
                if (f->kind == Kind::Text) {
                    // Channels 2, 5, 8 and so on take the non-ASCII prefix. Both prefixes are
                    // seven bytes long, so the choice changes the characters but not the length of
                    // the text.
                    const std::string s = (channel % 3 == 2 ? std::string("\xE5\x89\x8D\xE9\x96\x80-") : "Camera-") +
                                          std::to_string(channel) + "-" + std::to_string(e);
                    // Copying at most width - 1 bytes leaves the last byte zero as terminator. In
                    // a field of width 8, "Camera-12-0" is cut to "Camera-".
                    std::memcpy(at, s.data(), std::min<size_t>(s.size(), f->width - 1));
                } else {
                    // Every byte stays within 0 to 96, so the top bit of a number is clear at any
                    // width. Channels are 7 apart modulo 97, so the 64 channels all differ at a
                    // given position: offset 10 holds 10 for channel 0 and 31 for channel 3.
                    for (uint32_t b = 0; b < f->width; ++b)
                        at[b] = uint8_t((f->offset + b + e + unsigned(channel) * 7u) % 97u);
                }
            }
        }
    }
    // This comes after the fill because a field at offset 0 would otherwise leave its pattern in
    // the size word. The record must have at least four bytes.
    putU32(r.data(), uint32_t(size));
    return r;
}

// One page's two conversions on its records; both return the bytes they produced or read.
struct Case
{
    // Names the page's "ratio_N" counter and its entry in the printed line.
    int id = 0;
    // Sets the length of the baseline's memcpy, so it has to cover each record the conversions
    // work on.
    size_t bytes = 0;                             // the records' bytes
    std::function<std::string()> query;           // records to the answer text
    std::function<bool(const std::string&)> save; // that text into copies of the records
};

// The id must belong to a ListPage, since the cast result is used without a check; cases() tests
// the type before calling.
Case listCase(int id)
{
    // The empty deleter keeps the shared_ptr from freeing a page that was only looked up; the
    // pointer just lets both closures hold it in the same way as the records.
    auto page = std::shared_ptr<ListPage>(dynamic_cast<ListPage*>(find_param_page(id)), [](ListPage*) {});
    auto records = std::make_shared<std::vector<Record>>();
    for (int ch = 0; ch < kChannels; ++ch) {
        records->push_back(patterned(page->tables(), page->recordSize(), ch));
        // Has to follow patterned(), which fills whatever field lies at this offset.
        if (id == 725)
            putU32(records->back().data() + 8, 16);  // the polygon's points in use: all
    }
    Case c;
    c.id = id;
    c.bytes = page->recordSize() * records->size();
    // The closures capture the shared pointers by value, so page and records outlive this function
    // and stay valid when the Case is copied into the list.
    c.query = [page, records] {
        Json::Value a(Json::arrayValue);
        for (size_t i = 0; i < records->size(); ++i)
            a.append(page->object((*records)[i], int(i)));
        return writeAnswer(a);
    };
    c.save = [page, records](const std::string& text) {
        Json::Value root;
        if (!bvcommon::json::parse(text, &root) || !root.isArray())
            return false;
        // Each call works on new copies, so every round starts from the same records and the
        // query's answer does not drift. The copying is part of the save's measured time.
        std::vector<Record> copy = *records;
        std::string bad;
        // Indexing copy by the array's position relies on the text coming from query, which
        // appends exactly one entry per record.
        for (Json::ArrayIndex i = 0; i < root.size(); ++i)
            if (!page->apply(root[i], copy[i], &bad))
                return false;
        // Nothing reads the copies afterwards; this keeps the compiler from dropping the writes
        // into them.
        benchmark::DoNotOptimize(copy.data());
        return true;
    };
    return c;
}

// One record for the whole device, filled as channel 0, with SysParamDst's static functions called
// directly instead of through a page object.
Case generalCase()
{
    auto rec = std::make_shared<Record>(patterned({SysParamDst::fields()}, SysParamDst::fields().recordSize, 0));
    Case c;
    c.id = 524;
    c.bytes = rec->size();
    c.query = [rec] { return writeAnswer(SysParamDst::object(*rec)); };
    c.save = [rec](const std::string& text) {
        Json::Value root;
        if (!bvcommon::json::parse(text, &root))
            return false;
        Record copy = *rec;
        std::string bad;
        const bool ok = SysParamDst::apply(root, copy, &bad);
        benchmark::DoNotOptimize(copy.data());
        return ok;
    };
    return c;
}

// Two records share one JSON object: the query writes both field tables into it, and the save
// reads the same object once for each table.
Case identityCase()
{
    const FieldTable& first = CSysInfBase::fields();
    const FieldTable& second = CSysInfBase::secondFields();
    auto rec = std::make_shared<Record>(patterned({first}, first.recordSize, 0));
    auto rec2 = std::make_shared<Record>(patterned({second}, second.recordSize, 0));
    Case c;
    c.id = 502;
    c.bytes = rec->size() + rec2->size();
    c.query = [rec, rec2, first, second] {
        Json::Value o(Json::objectValue);
        toJson(first, rec->data(), o);
        toJson(second, rec2->data(), o);
        // The check gets a copy, so whatever it does to the bytes cannot reach the held record and
        // alter later rounds. Its cost counts towards the query.
        Record checked = *rec;
        CSysInfBase::checkP2pId(checked);
        benchmark::DoNotOptimize(checked.data());
        return writeAnswer(o);
    };
    c.save = [rec, rec2, first, second](const std::string& text) {
        Json::Value root;
        if (!bvcommon::json::parse(text, &root) || !root.isObject())
            return false;
        Record a = *rec, b = *rec2;
        std::string bad;
        // The second record is converted only if the first succeeds, so a refusal there ends the
        // save early.
        const bool ok = fromJson(first, root, a.data(), &bad) && fromJson(second, root, b.data(), &bad);
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
        return ok;
    };
    return c;
}

// Unlike the other cases, the userrecords functions take and return the text itself, so there is
// no separate parse or writeAnswer step here.
Case usersCase()
{
    const SysParamUSer page;
    auto records = std::make_shared<std::vector<userrecords::Record>>();
    for (int u = 0; u < kUsers; ++u) {
        const Record r = patterned(page.tables(), userrecords::kRecordSize, u);
        userrecords::Record ur {};
        // patterned() returns a resizable Record while the converter takes its own record type, so
        // the bytes are moved across. The length is the target's size, which the source must at
        // least match.
        std::memcpy(ur.data(), r.data(), ur.size());
        records->push_back(ur);
    }
    Case c;
    c.id = 505;
    c.bytes = records->size() * userrecords::kRecordSize;
    c.query = [records] { return userrecords::toJson(*records); };
    c.save = [records](const std::string& text) {
        std::vector<userrecords::Record> copy = *records;
        const bool ok = userrecords::fromJson(text, copy);
        benchmark::DoNotOptimize(copy.data());
        return ok;
    };
    return c;
}

// The PTZ linkage: 64 channel records and the 65544-byte preset table, answered as one object
// with 256 x 256 numbers; the save takes the records' array.
Case ptzCase()
{
    auto page = std::make_shared<AlarmPtz>();
    auto records = std::make_shared<std::vector<Record>>();
    for (int ch = 0; ch < kChannels; ++ch)
        records->push_back(patterned(page->tables(), page->recordSize(), ch));
    auto presets = std::make_shared<Record>(AlarmPtz::kPresetTableSize);
    // Gives the repeating bytes 1, 0, 0, so a third of the table is set and the answer holds both
    // values.
    for (size_t i = 0; i < presets->size(); ++i)
        (*presets)[i] = uint8_t(i % 3 == 0);
    Case c;
    c.id = 814;
    // The preset table is counted although the save applies only the channel records, because the
    // query reads it.
    c.bytes = page->recordSize() * records->size() + presets->size();
    c.query = [page, records, presets] { return writeAnswer(page->answer(*records, *presets)); };
    c.save = [page, records](const std::string& text) {
        Json::Value root;
        // The isObject test must come first: jsoncpp's operator[] with a name is not valid on an
        // array or a number. A missing "AllChData" reads as null and is refused by the isArray
        // test.
        if (!bvcommon::json::parse(text, &root) || !root.isObject() || !root["AllChData"].isArray())
            return false;
        const Json::Value& all = root["AllChData"];
        std::vector<Record> copy = *records;
        std::string bad;
        for (Json::ArrayIndex i = 0; i < all.size() && i < copy.size(); ++i)
            if (!page->apply(all[i], copy[i], &bad))
                return false;
        benchmark::DoNotOptimize(copy.data());
        return true;
    };
    return c;
}

// A page of one record per device.
Case headCase(int id)
{
    // As in listCase, the page is only borrowed, and the caller must have checked that it is a
    // HeadPage.
    auto page = std::shared_ptr<HeadPage>(dynamic_cast<HeadPage*>(find_param_page(id)), [](HeadPage*) {});
    auto rec = std::make_shared<Record>(patterned(page->tables(), page->recordSize(), 0));
    Case c;
    c.id = id;
    c.bytes = rec->size();
    c.query = [page, rec] { return writeAnswer(page->object(*rec)); };
    c.save = [page, rec](const std::string& text) {
        Json::Value root;
        if (!bvcommon::json::parse(text, &root))
            return false;
        Record copy = *rec;
        std::string bad;
        const bool ok = page->apply(root, copy, &bad);
        benchmark::DoNotOptimize(copy.data());
        return ok;
    };
    return c;
}

// A head record with one record per channel.
Case headListCase(int id)
{
    auto page = std::shared_ptr<HeadListPage>(dynamic_cast<HeadListPage*>(find_param_page(id)), [](HeadListPage*) {});
    auto held = std::make_shared<HeadListHeld>();
    // Head and items have different layouts, so each is filled from its own field table at that
    // table's record size.
    held->head = patterned({page->headFields()}, page->headFields().recordSize, 0);
    for (int ch = 0; ch < kChannels; ++ch)
        held->records.push_back(patterned({page->itemFields()}, page->itemFields().recordSize, ch));
    Case c;
    c.id = id;
    c.bytes = held->head.size() + held->records.size() * page->itemFields().recordSize;
    c.query = [page, held] {
        // Each array entry is built from the shared head together with one channel's record, so
        // the head is converted again for every channel.
        Json::Value a(Json::arrayValue);
        for (size_t i = 0; i < held->records.size(); ++i)
            a.append(page->object(held->head, held->records[i], int(i)));
        return writeAnswer(a);
    };
    c.save = [page, held](const std::string& text) {
        Json::Value root;
        if (!bvcommon::json::parse(text, &root))
            return false;
        HeadListHeld copy = *held;
        std::string bad;
        // The whole array goes to the page in one call, unlike listCase, which applies entry by
        // entry.
        const bool ok = page->apply(root, copy, &bad);
        benchmark::DoNotOptimize(copy.head.data());
        return ok;
    };
    return c;
}

// The network page's three records.
Case networkCase()
{
    const std::vector<FieldTable> t = NetBase().tables();
    auto held = std::make_shared<NetBaseHeld>();
    // Depends on the order of NetBase's tables: the first five describe the 460-byte record, the
    // sixth the 136-byte one and the seventh the 88-byte one. patterned() skips a table of any
    // other size, so a reordering would leave fields zero.
    held->base = patterned({t.begin(), t.begin() + 5}, 460, 0);
    held->ipv6 = patterned({t[5]}, 136, 0);
    held->rtsp = patterned({t[6]}, 88, 0);
    // Overrides one patterned byte, so it must come after the fill, which replaces the whole
    // record.
    held->base[265] = 1;
    Case c;
    c.id = 511;
    c.bytes = 460 + 136 + 88;
    c.query = [held] { return writeAnswer(NetBase::object(*held)); };
    c.save = [held](const std::string& text) {
        Json::Value root;
        if (!bvcommon::json::parse(text, &root))
            return false;
        NetBaseHeld copy = *held;
        std::string bad;
        const bool ok = NetBase::apply(root, copy, &bad);
        benchmark::DoNotOptimize(copy.base.data());
        return ok;
    };
    return c;
}

// The first matching branch wins. 814 is tested ahead of the class checks so that it gets its own
// builder whatever its class, and the remaining ids are reached only by pages of none of the three
// list or head classes.
std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const PageRow& row : pageTable()) {
        CParamBase* page = find_param_page(row.id);
        if (row.id == 814)
            all.push_back(ptzCase());
        else if (dynamic_cast<ListPage*>(page))
            all.push_back(listCase(row.id));
        else if (dynamic_cast<HeadPage*>(page))
            all.push_back(headCase(row.id));
        else if (dynamic_cast<HeadListPage*>(page))
            all.push_back(headListCase(row.id));
        else if (row.id == 511)
            all.push_back(networkCase());
        else if (row.id == 524)
            all.push_back(generalCase());
        else if (row.id == 502)
            all.push_back(identityCase());
        else if (row.id == 505)
            all.push_back(usersCase());
        // Pages without records of their own (JSON pass-through, the device log) have nothing to convert.
    }
    return all;
}

// Seconds summed over all rounds, not per round. Both sides run the same number of rounds, so they
// can be divided directly.
struct Times
{
    double pages = 0;
    double baseline = 0;
};

// `n` rounds of one page: its conversions, then the baseline on the same bytes and texts.
Times run(const Case& c, int n)
{
    Times t;
    // Made before the clock starts: it serves both as the check below and as the fixed text the
    // baseline parses.
    const std::string answer = c.query();
    // A refused save returns early and would look fast, so the run stops instead of reporting a
    // flattering ratio.
    if (!c.save(answer)) {
        std::fprintf(stderr, "page %d: its own answer was refused\n", c.id);
        std::exit(1);
    }
    auto start = Clock::now();
    for (int i = 0; i < n; ++i) {
        // The text is built anew each round, so the time covers the full way from records to text
        // and back.
        const std::string text = c.query();
        benchmark::DoNotOptimize(c.save(text));
    }
    t.pages = seconds(start);

    // Buffers and reader are set up before the second clock starts, so the baseline is charged
    // only for the copy, the parse and the write.
    const std::vector<uint8_t> from(c.bytes, 0x5A);
    std::vector<uint8_t> to(c.bytes);
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    start = Clock::now();
    for (int i = 0; i < n; ++i) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        Json::Value v;
        reader->parse(answer.data(), answer.data() + answer.size(), &v, nullptr);
        std::string out = Json::FastWriter().write(v);
        benchmark::DoNotOptimize(out);
    }
    t.baseline = seconds(start);
    return t;
}

void BM_PagesAgainstBaseline(benchmark::State& state)
{
    const std::vector<Case> all = cases();
    const int n = rounds();
    // A tenth of the rounds, but at least one: 300 gives 30, while 5 would give 0 and is raised to
    // 1. The returned times are dropped.
    for (const Case& c : all)
        run(c, std::max(1, n / 10));  // warm-up
    for (auto _ : state) {
        Times total;
        std::string line;
        for (const Case& c : all) {
            const Times t = run(c, n);
            // The total ratio comes from summed times, so slow pages weigh more: 2 s against 1 s
            // and 0.1 s against 0.1 s give 2.1 / 1.1 = 1.91, not the mean of 1.5.
            total.pages += t.pages;
            total.baseline += t.baseline;
            const double ratio = t.baseline > 0 ? t.pages / t.baseline : 0;
            state.counters["ratio_" + std::to_string(c.id)] = ratio;
            // This page is printed on its own line and left out of the list, but its times are
            // already in the totals above.
            if (c.id == 814) {
                std::printf("PTZ linkage (%d channels and the 65544-byte preset table): page/baseline %.2f\n", kChannels,
                            ratio);
                continue;
            }
            char part[64];
            std::snprintf(part, sizeof part, " %d %.2f", c.id, ratio);
            line += part;
        }
        // Needed because of UseManualTime: the reported time is that of the conversions alone,
        // without the baseline or the setup.
        state.SetIterationTime(total.pages);
        const double ratio = total.baseline > 0 ? total.pages / total.baseline : 0;
        state.counters["ratio"] = ratio;
        state.counters["pages_s"] = total.pages;
        state.counters["baseline_s"] = total.baseline;
        std::printf("parameter pages, %d channels, %d rounds: page/baseline%s; total %.2f (goal <= 2.5)\n", kChannels,
                    n, line.c_str(), ratio);
    }
}
// One iteration is enough, as run() repeats the work itself; more would only overwrite the
// counters.
BENCHMARK(BM_PagesAgainstBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
