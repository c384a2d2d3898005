/*
 * Exercises PNG encoding and decoding in memory and through files, using generated RGBA images as
 * the reference. Round trips must give back identical pixels, with the header fields checked byte
 * by byte as well. Damaged copies of one good encoding must be refused, leave the output image
 * empty and log a line containing "PNG". The file test covers a successful write, a missing
 * directory and an empty image.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/render/Png.h"

using namespace rb;

namespace {

// Flat areas, gradients and noise, so every row filter gets picked somewhere.
Image Pattern(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    // Widening w first makes the whole product size_t, so large dimensions can't overflow int.
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
            // Unsigned arithmetic wraps by definition, so the fixed seed yields the same noise on
            // each run. It advances for every pixel, including those outside the noise band.
            seed = seed * 1664525u + 1013904223u;
            // Integer division sets the bands: h = 3 gives one row of each kind, while h = 1 makes
            // both limits 0 and leaves only noise.
            if (y < h / 3) {
                p[0] = 200, p[1] = 30, p[2] = 30, p[3] = 255;
            } else if (y < 2 * h / 3) {
                // The casts keep the low 8 bits, so the ramps wrap: x = 100 gives 300, stored as
                // 44.
                p[0] = static_cast<uint8_t>(x * 3), p[1] = static_cast<uint8_t>(y * 2),
                p[2] = static_cast<uint8_t>(x + y), p[3] = static_cast<uint8_t>(255 - x);
            } else {
                p[0] = static_cast<uint8_t>(seed >> 24), p[1] = static_cast<uint8_t>(seed >> 16),
                p[2] = static_cast<uint8_t>(seed >> 8), p[3] = static_cast<uint8_t>(seed);
            }
        }
    return img;
}

uint32_t BigEndian(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

std::string TempPath(const std::string& name) {
    return (std::filesystem::path(::testing::TempDir()) / name).string();
}

}  // namespace

TEST(RenderPng, EncodeDecodeRoundTripsExactly) {
    for (auto [w, h] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{97, 61}, std::pair{320, 180}}) {
        Image img = Pattern(w, h);
        std::vector<uint8_t> bytes = EncodePng(w, h, img.rgba.data());
        ASSERT_FALSE(bytes.empty());
        const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        EXPECT_EQ(0, std::memcmp(bytes.data(), sig, 8));
        // The 8 signature bytes and a 4-byte chunk length come first, so the type is at 12, the
        // width at 16 and the height at 20.
        EXPECT_EQ(0, std::memcmp(bytes.data() + 12, "IHDR", 4));
        EXPECT_EQ(BigEndian(bytes.data() + 16), static_cast<uint32_t>(w));
        EXPECT_EQ(BigEndian(bytes.data() + 20), static_cast<uint32_t>(h));
        EXPECT_EQ(bytes[24], 8);  // bit depth
        EXPECT_EQ(bytes[25], 6);  // RGBA
        Image back;
        ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), back)) << w << "x" << h;
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, h);
        EXPECT_EQ(back.rgba, img.rgba);
    }
}

TEST(RenderPng, DamagedFilesAreRefusedWithALogLine) {
    Image img = Pattern(40, 30);
    const std::vector<uint8_t> good = EncodePng(40, 30, img.rgba.data());
    struct Damage {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Damage> cases;
    cases.push_back({"truncated", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}});
    cases.push_back({"signature only", {good.begin(), good.begin() + 8}});
    auto flipped = good;
    flipped[good.size() / 2] ^= 0x40;  // inside IDAT: the CRC no longer matches
    cases.push_back({"flipped bit", flipped});
    auto huge = good;
    // The width 40 is stored as 00 00 00 28, so changing its top byte gives 0x7f000028, or
    // 2130706472.
    huge[16] = 0x7f;  // a width near 2^31 with a valid CRC: only the size check stands in the way
    // A chunk's CRC covers its type and data but not its length: 4 + 13 = 17 bytes from offset 12.
    // The stored CRC therefore starts at 29, high byte first.
    uint32_t crc = static_cast<uint32_t>(crc32(crc32(0, Z_NULL, 0), huge.data() + 12, 17));
    for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    cases.push_back({"huge width", huge});
    cases.push_back({"empty", {}});

    log::SetCapture(true);
    for (const Damage& d : cases) {
        log::ClearCaptured();
        // Starting from a filled image shows that a failed decode clears the output rather than
        // leaving old pixels in it.
        Image out = Pattern(2, 2);
        // EXPECT rather than ASSERT lets the remaining cases run and makes sure the loop reaches
        // the call that turns capture off.
        EXPECT_FALSE(DecodePng(d.bytes.data(), d.bytes.size(), out)) << d.name;
        EXPECT_TRUE(out.empty()) << d.name;
        EXPECT_NE(log::Captured().find("PNG"), std::string::npos) << d.name;
    }
    log::SetCapture(false);
}

TEST(RenderPng, WritePngLeavesNoPartialFileOnFailure) {
    Image img = Pattern(16, 16);
    const std::string path = TempPath("render_png_write.png");
    ASSERT_TRUE(WritePng(path, img));
    Image back;
    ASSERT_TRUE(ReadPng(path, back));
    EXPECT_EQ(back.rgba, img.rgba);
    // A successful write must not leave its temporary file beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    const std::string bad = TempPath("no_such_dir/render.png");
    EXPECT_FALSE(WritePng(bad, img));
    EXPECT_FALSE(std::filesystem::exists(bad));
    EXPECT_FALSE(WritePng(path, Image{}));  // nothing to write; the old file stays
    ASSERT_TRUE(ReadPng(path, back));
    EXPECT_EQ(back.rgba, img.rgba);
    std::filesystem::remove(path);
}
