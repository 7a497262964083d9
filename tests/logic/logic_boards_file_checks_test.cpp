// The start-up check of the board pictures: the committed boards pass, and a damaged
// header or an oversized file is refused before the picture is allocated.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "headless_game.h"
#include "logic.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

// Runs CheckAllBoardPictures on the committed boards and on copies in which one board's header or
// length was changed. Each damaged copy lives in its own temporary tree, which becomes the working
// directory during the check. The verdict, the printed error and the growth of the process's peak
// memory are then compared, the last to show that a refused picture was never allocated. The peak
// never falls, so only the difference between two readings says something about one case.
long PeakResidentKilobytes() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Overwrites four bytes in place, lowest first, so the string must already reach offset + 4.
// Negative values keep their two's complement form: -27 becomes E5 FF FF FF.
void PutLittleEndian32(std::string& bytes, size_t offset, std::int32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes[offset + static_cast<size_t>(shift / 8)] = static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

TEST(BoardFileChecks, TheCommittedBoardsPass) {
    HeadlessGame objects;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(logic->CheckAllBoardPictures());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(BoardFileChecks, ABoardWhoseHeaderOrSizeDoesNotFitIsRefusedBeforeItIsAllocated) {
    const std::string real = ReadTextFile(SourceDirectory() + "/data/boards/Level2.bmp");
    // The size fits a 27 by 27 picture with 8 bits per pixel: 54 header bytes, 1024 for the
    // palette, and 27 rows of 27 bytes padded to 28, or 756.
    ASSERT_EQ(real.size(), 1834u);
    struct Case {
        const char* name;
        std::int32_t width;
        std::int32_t height;  // negative: stored top-down
        size_t extraBytes;    // appended to the file
        bool accepted;
    };
    const Case cases[] = {
        {"the real board", 27, 27, 0, true},
        {"stored top-down", 27, -27, 0, true},
        {"header claims 30000 by 30000", 30000, 30000, 0, false},
        {"header claims 27 by -30000", 27, -30000, 0, false},
        {"header claims 30000 by 27", 30000, 27, 0, false},
        {"larger than a board can be", 27, 27, 1 << 20, false},
    };
    for (const Case& test : cases) {
        const std::string root = MakeTemporaryDirectory();
        fs::create_directories(root + "/data");
        // All the boards are copied because the check goes through all of them; only Level2
        // differs, so a refusal can be traced to it.
        fs::copy(SourceDirectory() + "/data/boards", root + "/data/boards");
        std::string damaged = real;
        // In a BMP header the width is at byte 18 and the height at byte 22.
        PutLittleEndian32(damaged, 18, test.width);
        PutLittleEndian32(damaged, 22, test.height);
        damaged.append(test.extraBytes, '\0');
        WriteTextFile(root + "/data/boards/Level2.bmp", damaged);

        const long peakBefore = PeakResidentKilobytes();
        bool accepted;
        std::string output;
        {
            // The objects are declared after the directory change, so they are destroyed before it
            // ends.
            ScopedWorkingDirectory inTree(root);
            testing::internal::CaptureStdout();
            HeadlessGame objects;
            accepted = logic->CheckAllBoardPictures();
            output = testing::internal::GetCapturedStdout();
        }
        const long grownKilobytes = PeakResidentKilobytes() - peakBefore;

        EXPECT_EQ(accepted, test.accepted) << test.name << "\n" << output;
        EXPECT_EQ(
            output.find("ERROR: Couldn't load board data/boards/Level2.bmp\n") != std::string::npos,
            !test.accepted)
            << test.name << "\n"
            << output;
        // A 27 by 27 board needs a few kilobytes; 30000 by 30000 would be 900 MB.
        EXPECT_LT(grownKilobytes, 64 * 1024) << test.name;
        fs::remove_all(root);
    }
}
