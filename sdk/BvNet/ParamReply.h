#pragma once
// Parameter replies of the private protocol: the body of a parameter query (total,
// head record, list bytes, entries of stride and item) and of a temporary query, cut
// into records that are adapted to the size the caller was built with. Every size in
// a body comes from the device and is checked against the body before it is used.
#include "BvNet.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace bvnet {

// Parameter code whose records carry something other than their size in the first word.
constexpr uint32_t kParamCodeKeepsFirstWord = 524;

// Walks a parameter reply body: `head` gets the head record and its own size, `item`
// each list item, its own size and its entry's stride, in body order. False at the first
// size that leaves the body (items before it were handed on). `item` may be empty: the
// list is not read.
bool WalkParamReply(uint8_t* body, uint32_t length, const std::function<void(uint8_t*, uint32_t)>& head,
                    const std::function<void(uint8_t*, uint32_t, uint32_t)>& item);

// A parameter query's reply: the head record to `dest` (when set) or the head callback,
// the items to the item callback, each adapted to the client size. 1 well formed, else 0.
int ParseParamRsp(uint8_t* body, uint32_t length, void* dest, uint32_t headSize, BvNetParamHeadCallback headCb,
                  uint32_t itemSize, BvNetParamItemCallback itemCb, void* user, uint32_t code);

// A temporary query's reply of sub type 0. An empty body gives 1.
int ParseTemporaryParamRsp(uint8_t* body, uint32_t length, void* dest, uint32_t headSize,
                           BvNetParamItemCallback headCb, uint32_t itemSize, BvNetParamItemCallback itemCb,
                           void* user);

// The body of a parameter set: total, the head record (or a 4-byte empty record), and
// with items the list bytes and per item its size and bytes (every item as long as the first).
std::vector<uint8_t> MakeReqData(const void* head, const void* items, uint32_t count);

// A length-prefixed block as a body: its length L (the block's first word) and its L bytes.
// Empty for a null block or a length below 4.
std::vector<uint8_t> LengthPrefixedBody(const void* block);

}  // namespace bvnet
