#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rb {

// An 8-bit RGBA picture, rows top to bottom, 4 bytes a pixel.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    const uint8_t* PixelAt(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// 8-bit RGBA, non-interlaced PNG with adaptive row filters. Returns an empty vector for a bad size.
std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgba);
// Writes through a temporary file and a rename, so a failed write never leaves half a picture behind.
// Returns false (and logs) on any failure.
bool WritePng(const std::string& path, const Image& image);

// Reads back the kind of PNG EncodePng writes (8-bit RGBA, no interlace, any row filter), checking
// every chunk's CRC. Anything else or anything damaged: logs, returns false and leaves `out` empty.
bool DecodePng(const uint8_t* data, size_t size, Image& out);
bool ReadPng(const std::string& path, Image& out);

}  // namespace rb
