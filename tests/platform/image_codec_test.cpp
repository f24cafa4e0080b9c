/*
 * Checks the Base64 and JPEG encoders from the outside: the first against known strings, the
 * second by decoding its output with libjpeg and comparing size and colour, and by giving it
 * pictures it must turn down.
 */
#include "platform/image_codec.h"

#include <cstdio>  // Required for: FILE [jpeglib.h uses it without including it]
#include <string>

#include <gtest/gtest.h>
#include <jpeglib.h>

namespace {

TEST(Base64Encode, FollowsTheStandardAlphabetAndPadding) {
    // The test vectors of RFC 4648, and the two characters past the letters and digits.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff\xbf", "+/+/"},
    };
    for (const auto& [in, out] : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(in.data());
        EXPECT_EQ(platform::Base64Encode({bytes, in.size()}), out) << in;
    }
}

TEST(EncodeJpeg, GivesAPictureThatDecodesToTheSameSizeAndColour) {
    platform::Texture picture{"p", 40, 24, std::vector<uint32_t>(40 * 24, 0xFF2060E0u)};
    const std::vector<uint8_t> jpeg = platform::EncodeJpeg(picture, 75);
    ASSERT_GT(jpeg.size(), 4u);

    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    // The error handler must be in place before the decompressor is created, since creation
    // already reports through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    // Set after the header is read, which fills in the default, and before decompression starts,
    // which uses it.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    EXPECT_EQ(info.output_width, 40u);
    EXPECT_EQ(info.output_height, 24u);
    std::vector<unsigned char> row(info.output_width * 3);
    JSAMPROW rows[] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    // 0xFF2060E0 is red 0xE0, green 0x60, blue 0x20; a flat picture survives nearly unchanged.
    EXPECT_NEAR(row[0], 0xE0, 4);
    EXPECT_NEAR(row[1], 0x60, 4);
    EXPECT_NEAR(row[2], 0x20, 4);
    // One of the 24 rows has been read. Finishing normally with rows outstanding is an error in
    // libjpeg, so the decompression is aborted instead.
    jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
}

TEST(EncodeJpeg, RefusesPicturesItCannotEncode) {
    EXPECT_TRUE(platform::EncodeJpeg(platform::Texture{}, 75).empty());
    // Claims 16 pixels but holds one; encoding it would read past the end of the data.
    EXPECT_TRUE(platform::EncodeJpeg(platform::Texture{"p", 4, 4, {0u}}, 75).empty());
    // The pixel data is complete, but JPEG stores the width in 16 bits, and 70000 is more than
    // 65535.
    EXPECT_TRUE(
        platform::EncodeJpeg(platform::Texture{"p", 70000, 1, std::vector<uint32_t>(70000)}, 75)
            .empty());
}

}  // namespace
