#include "sdkwrapper/brevanto/parampages/AreaPages.h"

#include "BvNet/BvNet.h"

#include <algorithm>
#include <set>

namespace parampages {

namespace {

// ---- disks ----
constexpr Field kHddHead[] = {
    u8("OverWrite", 4), u8("RecordState", 5).kept(), u8("ESataRecEnable", 7),
    text("OverWriteList", 528, 16).array(24).kept(),
};
constexpr Field kHddDisk[] = {
    u32("HddState", 8).kept(), u32("HddFreeRecord", 32).kept(), u8("HddType", 40).kept(), u8("HddNo", 41).kept(),
    u8("HddFreeRecord_Min", 42).kept(),
};
uint64_t hddGet64(const uint8_t* at) { return uint64_t(getU32(at)) | (uint64_t(getU32(at + 4)) << 32); }

// ---- PTZ ----
constexpr size_t kPtzSize = 1300;
constexpr Field kPtz[] = {
    u32("StructSize", 0).kept(), u8("Protocol", 8), u8("Baudrate", 9), u8("DataBit", 10), u8("StopBit", 11),
    u8("Check", 12), u8("EnablePtzCruise", 13), bitsOf("SignalType", 15, 1, 6, 2), bitsOf("FocusMode", 15, 1, 5, 1),
    u32("Number", 16),
};
constexpr Field kPtzCruise[] = {u8("ChnCruiseTime", 20).array(256).kept()};
constexpr uint32_t kTours = 276;
constexpr const char* kTourKeys[] = {"preset", "speed", "delay", "reservel"};

// ---- covers ----
constexpr size_t kCoverSize = 308;
constexpr Field kCover[] = {
    bitsOf("VideoCoverSwitch", 8, 1, 0, 2), bitsOf("ShelterMode", 8, 1, 2, 2).kept(), u8("VideoCoverNum", 9).kept(),
    u8("mosaicLevel", 11).present(), u32("resWidth", 300).kept(), u32("resHeight", 304).kept(),
};
constexpr Field kCoverGrid[] = {u8("regionSonix", 12).array(48)};
constexpr uint32_t kCoverAreas = 12, kCoverAreaCount = 8, kCoverAreas2 = 204, kCoverArea2Count = 4;
constexpr const char* kCoverAreaKeys[] = {"CoverSwitch", "x", "y", "w", "h"};

Json::Value coverAreaValue(const Record& r, uint32_t at, bool zero)
{
    Json::Value o(Json::objectValue);
    for (uint32_t k = 0; k < 5; ++k)
        o[kCoverAreaKeys[k]] = zero ? 0 : int32_t(getU32(r.data() + at + 4 + 4 * k));
    return o;
}

// The areas given (at most `room`) into the record; the others stay.
bool writeCoverAreas(const Json::Value& v, Record& r, uint32_t at, uint32_t room)
{
    if (v.isNull())
        return true;
    if (!v.isArray() || v.size() > room)
        return false;
    for (Json::ArrayIndex k = 0; k < v.size(); ++k) {
        if (!v[k].isObject() && !v[k].isNull())
            return false;
        for (uint32_t f = 0; f < 5; ++f) {
            uint64_t n = 0;
            if (!readInteger(v[k].isObject() ? v[k].get(kCoverAreaKeys[f], Json::Value()) : Json::Value(), &n))
                return false;
            putU32(r.data() + at + 24 * k + 4 + 4 * f, uint32_t(n));
        }
    }
    return true;
}

// ---- regions of interest ----
constexpr size_t kRoiSize = 208;
constexpr Field kRoi[] = {u32("StreamType", 4), u8("Maxfps", 200)};
// Region k at 8 + 24 k (here region 0; its index is its position).
constexpr Field kRoiRegion[] = {
    u8("RoiSwitch", 9), u8("IsAbsQp", 10), u8("ROILevel", 11), u8("ROIBgFrameRate", 12), u32("Rect_x", 16),
    u32("Rect_y", 20), u32("Rect_w", 24), u32("Rect_h", 28),
};
constexpr uint32_t kRoiStreams = 7;  // streams 0, 1 and 2

}  // namespace

// ---- disks ----

SysInfHdd::SysInfHdd() : HeadListPage(503, table(kHddHead, 912), table(kHddDisk, 48)) { noCondition_ = true; }

Json::Value SysInfHdd::object(const Record& head, const Record& item, int /*index*/) const
{
    Json::Value o(Json::objectValue);
    toJson(headFields(), head.data(), o);
    toJson(itemFields(), item.data(), o);
    // Sizes in KiB, answered in MiB.
    o["HddTotalSize"] = Json::UInt(uint32_t(hddGet64(item.data() + 16) >> 10));
    o["HddFreeSize"] = Json::UInt(uint32_t(hddGet64(item.data() + 24) >> 10));
    return o;
}

bool SysInfHdd::applyHead(const Json::Value& root, Record& head, std::string* badKey) const
{
    if (!root.isArray() || root.empty()) {
        *badKey = "(root)";
        return false;
    }
    if (!fromJson(headFields(), root[0], head.data(), badKey))
        return false;
    putU32(head.data(), uint32_t(headFields().recordSize));
    return true;
}

int SysInfHdd::SaveAll(std::string data)
{
    HeadListHeld* h = held<HeadListHeld>();
    if (!h)
        return 0;
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    Record head = h->head;
    std::string bad;
    if (!applyHead(root, head, &bad))
        return refuse(bad);
    const int sdk = send(503, &head, nullptr);
    if (sdk != 0 && sdk != 2)
        h->head = head;
    return saveAnswer(sdk);
}

// ---- PTZ ----

SysParamPTZ::SysParamPTZ() : ListPage(510, table(kPtz, kPtzSize), "ch", true) {}

std::vector<FieldTable> SysParamPTZ::tables() const
{
    return {fields_, table(kPtzCruise, kPtzSize)};
}

bool SysParamPTZ::addressTwice(const std::vector<Record>& records, int analog, int uiType)
{
    if (uiType == 50 || uiType == 52)
        return false;
    std::set<uint32_t> seen;
    // Only the records held: a device with fewer records than analog channels has no more.
    const size_t n = std::min(records.size(), size_t(std::max(analog, 0)));
    for (size_t i = 0; i < n; ++i) {
        const uint32_t address = records[i][13] == 1 ? getU32(records[i].data() + 16) : 0;
        if (address != 0 && !seen.insert(address).second)
            return true;
    }
    return false;
}

int SysParamPTZ::SaveAll(std::string data)
{
    ListHeld* h = held<ListHeld>();
    if (!h || !h->full || h->records.empty())
        return 0;
    Json::Value root;
    if (!parseSaveArray(data, h->records.size(), &root))
        return 0;
    std::vector<Record> records = h->records;
    std::string bad;
    for (Json::ArrayIndex i = 0; i < root.size(); ++i)
        if (!apply(root[i], records[i], &bad))
            return refuse(bad);
    const LoginFields login = loginFields();
    if (addressTwice(records, login.analogChNum, login.uiType))
        return kAddressTwice;
    const int sdk = send(510, nullptr, &records);
    if (sdk != 0 && sdk != 2)
        h->records = std::move(records);
    return saveAnswer(sdk);
}

std::string SysParamPTZ::QueryOne(int channel)
{
    return querySingle(channel, uint32_t(kPtzSize));
}

int SysParamPTZ::SaveOne(int channel, std::string data)
{
    // Sends the record fetched for this very channel: another channel's would carry its line
    // settings under this channel's mask.
    return saveSingle(channel, data);
}

Json::Value SysParamPTZ::singleObject(const Record& record, int /*channel*/) const
{
    Json::Value o(Json::objectValue);
    toJson(table(kPtzCruise, kPtzSize), record.data(), o);
    Json::Value tours(Json::arrayValue);
    for (uint32_t t = 0; t < 8; ++t) {
        Json::Value tour(Json::arrayValue);
        for (uint32_t i = 0; i < 32; ++i) {
            const uint8_t* p = record.data() + kTours + 128 * t + 4 * i;
            Json::Value point(Json::objectValue);
            for (uint32_t k = 0; k < 4; ++k)
                point[kTourKeys[k]] = p[k];
            tour.append(point);
        }
        tours.append(tour);
    }
    o["Tour"] = tours;
    return o;
}

bool SysParamPTZ::applySingle(const Json::Value& root, Record& record, int channel, std::string* badKey) const
{
    *badKey = "Tour";
    if (!root.isObject())
        return false;
    const Json::Value tours = root.get("Tour", Json::Value());
    if (!tours.isNull() && !(tours.isArray() && tours.size() <= 8))
        return false;
    for (Json::ArrayIndex t = 0; t < 8; ++t) {
        const Json::Value tour = tours.isArray() && t < tours.size() ? tours[t] : Json::Value();
        if (!tour.isNull() && !(tour.isArray() && tour.size() <= 32))
            return false;
        for (Json::ArrayIndex i = 0; i < 32; ++i) {
            const Json::Value point = tour.isArray() && i < tour.size() ? tour[i] : Json::Value();
            if (!point.isObject() && !point.isNull())
                return false;
            for (uint32_t k = 0; k < 4; ++k) {
                uint64_t v = 0;
                if (!readInteger(point.isObject() ? point.get(kTourKeys[k], Json::Value()) : Json::Value(), &v))
                    return false;
                record[kTours + 128 * t + 4 * i + k] = uint8_t(v);
            }
        }
    }
    putU32(record.data(), uint32_t(kPtzSize));
    putU32(record.data() + 4, channelMask(channel));
    badKey->clear();
    return true;
}

// ---- covers ----

VideoCover::VideoCover() : ListPage(509, table(kCover, kCoverSize), "ch", true) {}

std::vector<FieldTable> VideoCover::tables() const
{
    return {fields_, table(kCoverGrid, kCoverSize)};
}

Json::Value VideoCover::object(const Record& record, int index) const
{
    Json::Value o = ListPage::object(record, index);
    const uint8_t mode = (record[8] >> 2) & 3;
    if (mode <= 1) {
        Json::Value areas(Json::arrayValue);
        for (uint32_t k = 0; k < kCoverAreaCount; ++k)
            areas.append(coverAreaValue(record, kCoverAreas + 24 * k, mode == 1));
        o["VideoCoverArea"] = areas;
        Json::Value grid(Json::arrayValue);
        for (uint32_t b = 0; b < 48; ++b)
            grid.append(mode == 1 ? record[kCoverAreas + b] : 0);
        o["regionSonix"] = grid;
    }
    Json::Value areas2(Json::arrayValue);
    for (uint32_t k = 0; k < kCoverArea2Count; ++k)
        areas2.append(coverAreaValue(record, kCoverAreas2 + 24 * k, false));
    o["VideoCoverArea2"] = areas2;
    return o;
}

bool VideoCover::apply(const Json::Value& element, Record& record, std::string* badKey) const
{
    if (!ListPage::apply(element, record, badKey))
        return false;
    // Which of the two shapes the bytes at 12 hold is the device's (its shelter mode).
    const uint8_t mode = (record[8] >> 2) & 3;
    const auto member = [&](const char* k) { return element.isObject() ? element.get(k, Json::Value()) : Json::Value(); };
    if (mode == 0 && !writeCoverAreas(member("VideoCoverArea"), record, kCoverAreas, kCoverAreaCount)) {
        *badKey = "VideoCoverArea";
        return false;
    }
    if (mode == 1 && !fromJson(table(kCoverGrid, kCoverSize), element, record.data(), badKey))
        return false;
    if (!writeCoverAreas(member("VideoCoverArea2"), record, kCoverAreas2, kCoverArea2Count)) {
        *badKey = "VideoCoverArea2";
        return false;
    }
    badKey->clear();
    return true;
}

std::string VideoCover::QueryOne(int channel)
{
    std::vector<Record> got;
    const int r = queryList(509, false, channel, kCoverSize, &got);
    if (r == 0 || r == 2)
        return r == 0 ? "err" : "no_right";
    ListHeld* h = held<ListHeld>();
    if (got.empty())
        return h && h->full && size_t(channel) < h->records.size() ? writeAnswer(object(h->records[size_t(channel)], channel))
                                                                     : "err";
    // Only the channel asked is replaced, whatever else the reply's mask names.
    if (h && h->full && channel >= 0 && size_t(channel) < h->records.size()) {
        h->records[size_t(channel)] = got.back();
        return writeAnswer(object(h->records[size_t(channel)], channel));
    }
    return writeAnswer(object(got.back(), channel));
}

// ---- regions of interest ----

VideoRoi::VideoRoi() : ListPage(591, table(kRoi, kRoiSize), nullptr, false) {}

std::vector<FieldTable> VideoRoi::tables() const
{
    return {fields_, table(kRoiRegion, kRoiSize)};
}

Json::Value VideoRoi::answer(const std::vector<Record>& records)
{
    Json::Value data(Json::arrayValue);
    for (const Record& r : records) {
        Json::Value o(Json::objectValue);
        toJson(table(kRoi, kRoiSize), r.data(), o);
        Json::Value roi(Json::arrayValue);
        for (uint32_t k = 0; k < 8; ++k) {
            Json::Value region(Json::objectValue);
            region["RoiIndex"] = r[8 + 24 * k];
            toJson(table(kRoiRegion, kRoiSize), r.data() + 24 * k, region);
            roi.append(region);
        }
        o["roi"] = roi;
        data.append(o);
    }
    Json::Value out(Json::objectValue);
    out["data"] = data;
    return out;
}

bool VideoRoi::applyAll(const Json::Value& root, std::vector<Record>& records, std::string* badKey)
{
    const Json::Value data = root.isObject() ? root.get("data", Json::Value()) : Json::Value(Json::arrayValue);
    if (!root.isObject() || !(data.isNull() || data.isArray())) {
        *badKey = "data";
        return false;
    }
    for (size_t i = 0; i < records.size(); ++i) {
        const Json::Value e = data.isArray() && i < data.size() ? data[Json::ArrayIndex(i)] : Json::Value();
        Record& r = records[i];
        if (!fromJson(table(kRoi, kRoiSize), e, r.data(), badKey))
            return false;
        const Json::Value roi = e.isObject() ? e.get("roi", Json::Value()) : Json::Value();
        if (!roi.isNull() && !(roi.isArray() && roi.size() <= 8)) {
            *badKey = "roi";
            return false;
        }
        for (uint32_t k = 0; k < 8; ++k) {
            // A region's index is its position, whatever the text says.
            r[8 + 24 * k] = uint8_t(k);
            // The region table's offsets are region 0's: region k lies 24 k further on.
            if (!fromJson(FieldTable{kRoiRegion, kRoiRegion + 8, kRoiSize - 24 * k},
                          roi.isArray() && k < roi.size() ? roi[k] : Json::Value(), r.data() + 24 * k, badKey))
                return false;
        }
        putU32(r.data(), uint32_t(kRoiSize));
    }
    return true;
}

namespace {

struct RoiCollector
{
    std::vector<Record>* records = nullptr;
    static void onItem(void* record, void* user)
    {
        auto* c = static_cast<RoiCollector*>(user);
        if (!record || !c || !c->records)
            return;
        const auto* p = static_cast<const uint8_t*>(record);
        c->records->emplace_back(p, p + kRoiSize);
    }
};

}  // namespace

std::string VideoRoi::QueryAll(bool /*defaults*/)
{
    // One record per stream: the condition names streams 0, 1 and 2.
    Record condition = conditionRecord(0);
    putU32(condition.data() + 4, kRoiStreams);
    std::vector<Record> records;
    RoiCollector c;
    c.records = &records;
    BvNetQueryParamParam q {};
    q.code = 591;
    q.request = condition.data();
    q.itemSize = uint32_t(kRoiSize);
    q.itemCallback = &RoiCollector::onItem;
    q.userData = &c;
    const int r = BvNetQueryParam(handle(), &q);
    if (r == 0 || r == 2 || records.empty()) {
        release();
        return r == 2 ? "no_right" : "err";
    }
    auto state = std::make_unique<ListHeld>();
    state->full = true;
    state->records = std::move(records);
    ListHeld& h = hold(std::move(state));
    return writeAnswer(answer(h.records));
}

int VideoRoi::SaveAll(std::string data)
{
    ListHeld* h = held<ListHeld>();
    if (!h || !h->full)
        return 0;
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    std::vector<Record> records = h->records;
    std::string bad;
    if (!applyAll(root, records, &bad))
        return refuse(bad);
    const int sdk = send(591, nullptr, &records);
    if (sdk != 0 && sdk != 2)
        h->records = std::move(records);
    return saveAnswer(sdk);
}

}  // namespace parampages
