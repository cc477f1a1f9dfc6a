#pragma once
// Pictures from a device written as files: to a temporary name beside the target, renamed
// once every byte is written, so a reader never sees a partial picture and a failure leaves
// nothing behind.
#include <cstddef>
#include <cstdint>
#include <string>

namespace bvnet {

// Pictures announced as larger than this are refused before anything is allocated.
constexpr uint32_t kMaxPictureBytes = 16u << 20;

bool WritePictureFile(const std::string& path, const uint8_t* data, size_t length);

// Standard Base64 (padding optional, no white space); false for anything else.
bool DecodeBase64(const std::string& text, std::string& out);

// The picture of an HTTP-API "/API/screenshots/Get" answer ("data"."img_data" in Base64, a
// "result" other than "success" refused); false for anything else or a picture above the cap.
bool ReadScreenshotAnswer(const std::string& reply, std::string& picture);

}  // namespace bvnet
