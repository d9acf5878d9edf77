/*
 * Writes a tiny image to disk and reads it back, then checks that a bad path or size is refused.
 */
#include "platform/sdl/PngFile.h"
#include "platform/sdl/TestGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using platform::sdl::PngFile;

TEST(PngFile, WritesTheImageTopRowFirstAndReadsBackTheSame) {
    const int w = 3, h = 2;
    // GL order: row 0 is the bottom (red), row 1 the top (blue).
    std::vector<uint8_t> px = {255, 0, 0,   255, 255, 0, 0,   255, 255, 0, 0,   255,
                               0,   0, 255, 255, 0,   0, 255, 255, 0,   0, 255, 255};
    // Swaps the two rows in place, so blue comes first in the buffer as in the file.
    PngFile::FlipRows(px, w, h);
    auto dir = std::filesystem::temp_directory_path() / ("rumbo-png-" + std::to_string(getpid()));
    // The sub directory does not exist yet, so Write has to create it.
    auto file = dir / "sub" / "shot.png";
    std::string why;
    ASSERT_TRUE(PngFile::Write(file, w, h, px, why)) << why;
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
    auto back = sdltest::LoadPng(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, w);
    EXPECT_EQ(back->height, h);
    EXPECT_EQ(back->rgba[2], 255); // the file's first row is the top: blue
    EXPECT_EQ(back->rgba[0], 0);
    // A row is 3 pixels of 4 bytes, so byte 12 starts the second row.
    EXPECT_EQ(back->rgba[w * 4 + 0], 255); // then red
    std::filesystem::remove_all(dir);
}

TEST(PngFile, ReportsWhatItCannotWrite) {
    std::string why;
    std::vector<uint8_t> px(16, 255);
    EXPECT_FALSE(PngFile::Write("/proc/definitely/not/here.png", 2, 2, px, why));
    EXPECT_NE(why.find("not/here.png"), std::string::npos);
    // The buffer has 16 bytes, enough for 2 by 2 pixels; 4 by 4 needs 64.
    EXPECT_FALSE(PngFile::Write("/tmp/x.png", 4, 4, px, why)); // fewer pixels than the size says
    EXPECT_FALSE(PngFile::Write("/tmp/x.png", 0, 4, px, why));
}
