/*
 * Encodes 8-bit RGBA pictures as PNG and decodes that same narrow kind back. Encoding filters each
 * row, compresses the rows as one zlib stream and wraps it in checksummed chunks; decoding checks
 * and gathers the chunks, inflates them and undoes the filters from the top row down. The file
 * functions are layers over the in-memory ones. Both directions share the signature, side limit
 * and Paeth predictor, so a change there affects writing and reading alike. Failures are logged
 * and reported as an empty result or false.
 */
#include "platform/render/Png.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

namespace rb {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Far beyond any screen; keeps a damaged header from asking for gigabytes.
constexpr uint32_t kMaxSide = 16384;

// Most significant byte first, as PNG requires: 300 is written as 0, 0, 1, 44.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// Needs four readable bytes at `p`. Widening before the shift avoids moving a bit into the sign of
// an int.
uint32_t GetU32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    PutU32(out, static_cast<uint32_t>(size));
    // Marks the type field, where the CRC begins. The length field counts the data alone, while
    // the CRC covers type and data, hence size + 4 below.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, static_cast<uInt>(size + 4));
    PutU32(out, static_cast<uint32_t>(crc));
}

// Picks whichever of left, above and upper left is nearest to a + b - c. For 10, 20 and 12 the
// estimate is 18, with distances 8, 2 and 6, so 20 is chosen. Ties must resolve in the order a, b,
// c, or other PNG readers would restore different pixels.
uint8_t Paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    if (pb <= pc) return static_cast<uint8_t>(b);
    return static_cast<uint8_t>(c);
}

// Filters one row with filter type `type`; `prev` is the unfiltered row above (zeros for the first).
// Returns the sum of |signed output bytes|, the usual measure of how well the row will compress.
template <int type>
uint64_t FilterRow(const uint8_t* row, const uint8_t* prev, size_t bytes, uint8_t* out) {
    // Bytes per pixel, so the left neighbour is the same channel of the previous pixel; the first
    // pixel uses 0 instead.
    constexpr size_t bpp = 4;
    uint64_t sum = 0;
    for (size_t i = 0; i < bytes; ++i) {
        const int x = row[i];
        int predicted = 0;
        if constexpr (type == 1) {
            predicted = i >= bpp ? row[i - bpp] : 0;
        } else if constexpr (type == 2) {
            predicted = prev[i];
        } else if constexpr (type == 3) {
            predicted = ((i >= bpp ? row[i - bpp] : 0) + prev[i]) / 2;
        } else if constexpr (type == 4) {
            predicted = Paeth(i >= bpp ? row[i - bpp] : 0, prev[i], i >= bpp ? prev[i - bpp] : 0);
        }
        // The difference wraps modulo 256: 5 predicted as 10 is stored as 251, which counts as 5
        // in the sum.
        const uint8_t v = static_cast<uint8_t>(x - predicted);
        out[i] = v;
        sum += v < 128 ? v : 256 - v;
    }
    return sum;
}

// Picks the instantiation once per row, so the byte loop has no branch on the type. The default
// case serves type 4.
uint64_t FilterRow(int type, const uint8_t* row, const uint8_t* prev, size_t bytes, uint8_t* out) {
    switch (type) {
        case 0:
            return FilterRow<0>(row, prev, bytes, out);
        case 1:
            return FilterRow<1>(row, prev, bytes, out);
        case 2:
            return FilterRow<2>(row, prev, bytes, out);
        case 3:
            return FilterRow<3>(row, prev, bytes, out);
        default:
            return FilterRow<4>(row, prev, bytes, out);
    }
}

// Works in place from left to right, because the left neighbour must already be restored when it
// is used; `prev` must be a restored row as well. Addition wraps back: 251 plus a prediction of 10
// gives 5.
bool UnfilterRow(int type, uint8_t* row, const uint8_t* prev, size_t bytes) {
    constexpr size_t bpp = 4;
    for (size_t i = 0; i < bytes; ++i) {
        int a = i >= bpp ? row[i - bpp] : 0;
        int b = prev[i];
        int c = i >= bpp ? prev[i - bpp] : 0;
        switch (type) {
            case 0:
                break;
            case 1:
                row[i] = static_cast<uint8_t>(row[i] + a);
                break;
            case 2:
                row[i] = static_cast<uint8_t>(row[i] + b);
                break;
            case 3:
                row[i] = static_cast<uint8_t>(row[i] + (a + b) / 2);
                break;
            case 4:
                row[i] = static_cast<uint8_t>(row[i] + Paeth(a, b, c));
                break;
            default:
                return false;
        }
    }
    return true;
}

// Empties the picture, so a failed decode leaves no partial result with the caller.
bool Fail(Image& out, const char* why) {
    out = Image{};
    LogWarning("PNG: ", why);
    return false;
}

}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgba) {
    // `rgba` must hold width * height * 4 bytes; its length cannot be checked here.
    if (width <= 0 || height <= 0 || static_cast<uint32_t>(width) > kMaxSide ||
        static_cast<uint32_t>(height) > kMaxSide || !rgba) {
        LogWarning("PNG: cannot encode a ", width, "x", height, " picture");
        return {};
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // A filter type byte precedes each row: a 2x2 picture takes 2 * (8 + 1) = 18 bytes.
    std::vector<uint8_t> raw((rowBytes + 1) * height);
    std::vector<uint8_t> zeros(rowBytes, 0), trial(rowBytes);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + y * rowBytes;
        // Prediction uses the original pixels above, not their filtered form, since those are what
        // the decoder will have restored by then.
        const uint8_t* prev = y > 0 ? rgba + (y - 1) * rowBytes : zeros.data();
        uint8_t* dst = &raw[y * (rowBytes + 1)];
        // The usual heuristic: keep the filter whose output has the smallest sum of |signed bytes|.
        uint64_t best = UINT64_MAX;
        for (int type = 0; type < 5; ++type) {
            const uint64_t sum = FilterRow(type, row, prev, rowBytes, trial.data());
            // The strict comparison keeps the lowest type on a tie.
            if (sum < best) {
                best = sum;
                dst[0] = static_cast<uint8_t>(type);
                std::memcpy(dst + 1, trial.data(), rowBytes);
            }
        }
    }
    // Worst-case size for the buffer; compress2 replaces it with the real length, to which the
    // buffer is then cut.
    uLongf zsize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(zsize);
    if (compress2(z.data(), &zsize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
        LogWarning("PNG: compression failed");
        return {};
    }
    z.resize(zsize);

    std::vector<uint8_t> out(kSignature, kSignature + 8);
    uint8_t ihdr[13];
    for (int i = 0; i < 4; ++i) {
        ihdr[i] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (24 - 8 * i));
        ihdr[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (24 - 8 * i));
    }
    ihdr[8] = 8;   // bit depth
    ihdr[9] = 6;   // colour type RGBA
    ihdr[10] = 0;  // deflate
    ihdr[11] = 0;  // adaptive filtering
    ihdr[12] = 0;  // no interlace
    PutChunk(out, "IHDR", ihdr, sizeof ihdr);
    PutChunk(out, "IDAT", z.data(), z.size());
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

bool WritePng(const std::string& path, const Image& image) {
    // EncodePng sees a bare pointer, so the buffer length has to be matched to the dimensions
    // here.
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        LogWarning("PNG: nothing to write to ", path);
        return false;
    }
    std::vector<uint8_t> bytes = EncodePng(image.width, image.height, image.rgba.data());
    if (bytes.empty()) return false;
    // Writing beside the target and renaming at the end leaves an existing picture untouched if
    // the write fails halfway.
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        LogWarning("PNG: cannot open ", tmp, " for writing");
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered data may fail to reach the disk only at flush or close, so both results count. The
    // calls stand before `&& ok` so that they run, and the file is closed, even after an earlier
    // failure.
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(tmp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        std::filesystem::remove(tmp, ec);
        LogWarning("PNG: writing ", path, " failed");
    }
    return ok;
}

bool DecodePng(const uint8_t* data, size_t size, Image& out) {
    // Cleared before reading, so `data` must not point into `out`.
    out = Image{};
    if (!data || size < 8 || std::memcmp(data, kSignature, 8) != 0) return Fail(out, "not a PNG file");
    size_t pos = 8;
    uint32_t width = 0, height = 0;
    bool haveHeader = false, ended = false;
    std::vector<uint8_t> z;
    // 12 bytes is the smallest chunk: length, type and CRC around an empty body.
    while (pos + 12 <= size) {
        uint32_t len = GetU32(data + pos);
        // Subtracting from the size, which the loop condition keeps from going below zero, avoids
        // the overflow that adding to `pos` could cause. With size 100 and pos 8, len may be at
        // most 80.
        if (len > size - pos - 12) return Fail(out, "chunk runs past the end of the file");
        const uint8_t* type = data + pos + 4;
        const uint8_t* body = data + pos + 8;
        uLong crc = crc32(crc32(0L, Z_NULL, 0), type, len + 4);
        if (static_cast<uint32_t>(crc) != GetU32(body + len)) return Fail(out, "chunk CRC mismatch");
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (len != 13) return Fail(out, "bad IHDR");
            width = GetU32(body);
            height = GetU32(body + 4);
            if (body[8] != 8 || body[9] != 6 || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return Fail(out, "only 8-bit RGBA non-interlaced PNGs are read");
            if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
                return Fail(out, "bad picture size");
            haveHeader = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (!haveHeader) return Fail(out, "IDAT before IHDR");
            // The compressed stream may be split across several IDAT chunks at any byte, so the
            // pieces are joined before inflating.
            z.insert(z.end(), body, body + len);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
            break;
        } else if (!(type[0] & 0x20)) {
            // A lower-case first letter, bit 0x20, marks a chunk that readers may skip: tEXt is
            // passed over, whereas an unknown type starting with a capital ends the read.
            return Fail(out, "unknown critical chunk");
        }
        pos += 12 + static_cast<size_t>(len);
    }
    // Input that stops between or inside chunks leaves the loop without reaching IEND.
    if (!haveHeader || !ended) return Fail(out, "truncated file");

    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> raw((rowBytes + 1) * height);
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // rawSize goes in as the capacity and comes back as the length produced; a stream that yields
    // too few rows is refused as well.
    if (uncompress(raw.data(), &rawSize, z.data(), static_cast<uLong>(z.size())) != Z_OK ||
        rawSize != raw.size())
        return Fail(out, "bad image data");

    Image img;
    img.width = static_cast<int>(width);
    img.height = static_cast<int>(height);
    img.rgba.resize(rowBytes * height);
    std::vector<uint8_t> zeros(rowBytes, 0);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* src = &raw[y * (rowBytes + 1)];
        uint8_t* row = &img.rgba[y * rowBytes];
        std::memcpy(row, src + 1, rowBytes);
        // Points at the row above in the output, already restored by the previous pass.
        const uint8_t* prev = y > 0 ? row - rowBytes : zeros.data();
        if (!UnfilterRow(src[0], row, prev, rowBytes)) return Fail(out, "bad row filter");
    }
    // Reached once all rows have succeeded, so the caller receives a complete picture.
    out = std::move(img);
    return true;
}

bool ReadPng(const std::string& path, Image& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out = Image{};
        LogWarning("PNG: cannot open ", path);
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty file arrives with size 0 and is turned down by the signature check.
    return DecodePng(bytes.data(), bytes.size(), out);
}

}  // namespace rb
