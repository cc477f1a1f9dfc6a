#include "bv_png.h"

#include <png.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
std::atomic<bool> s_png_init_success {false};
}

int bv_png::load_dll(const char*)
{
    s_png_init_success = true;
    return 0;
}

bool bv_png::ready()
{
    return s_png_init_success;
}

__BV_DEC_FRAME_S__* bv_png::read_from_memory(const char* data, int length, int recordSize)
{
    if (!data || length < 8 || !s_png_init_success || png_sig_cmp(reinterpret_cast<png_const_bytep>(data), 0, 8) != 0)
        return nullptr;
    if (recordSize < static_cast<int>(sizeof(__BV_DEC_FRAME_S__)))
        recordSize = sizeof(__BV_DEC_FRAME_S__);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, static_cast<size_t>(length))) {
        std::printf("Error reading the PNG file.");
        return nullptr;
    }
    // Every picture comes out as R, G, B, A whatever the file holds (grey, palette, no alpha):
    // the overlay drawing reads four bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    const size_t stride = PNG_IMAGE_ROW_STRIDE(image);
    if (image.width == 0 || image.height == 0 || image.width > 8192 || image.height > 8192) {
        png_image_free(&image);
        std::printf("Error reading the PNG file.");
        return nullptr;
    }
    const size_t total = static_cast<size_t>(recordSize) + stride * image.height;
    auto* block = static_cast<uint8_t*>(std::calloc(1, total));
    if (!block) {
        png_image_free(&image);
        std::printf("Out of memory");
        return nullptr;
    }
    uint8_t* pixels = block + recordSize;
    if (!png_image_finish_read(&image, nullptr, pixels, static_cast<png_int_32>(stride), nullptr)) {
        png_image_free(&image);
        std::free(block);
        std::printf("Error reading the PNG file.");
        return nullptr;
    }
    auto* rec = reinterpret_cast<__BV_DEC_FRAME_S__*>(block);
    rec->yPlane = pixels;
    rec->width = static_cast<int32_t>(image.width);
    rec->height = static_cast<int32_t>(image.height);
    rec->yStride = static_cast<int32_t>(stride);
    rec->uvStride = 0;
    rec->flags = 1u << 8;  // second byte: has alpha
    return rec;
}
