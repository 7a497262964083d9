// The in-game pictures under data/graphics/ checked for what the playing screen relies on:
// sizes, the television frame leaving the play area clear, a dark wall with a lit edge,
// ghosts told apart by shape, eyes that stay on every body, and hero frames in chomping order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "SDL.h"
#include "SDL_image.h"
#include "test_pictures.h"

namespace {

Picture LoadGraphic(const std::string& name) {
    return LoadPicture("data/graphics/" + name);
}

int SolidCount(const Picture& picture) {
    int count = 0;
    for (const Rgba& p : picture.pixels)
        count += p.a > 128;
    return count;
}

int ShapeDifference(const Picture& a, const Picture& b) {
    int count = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        count += (a.pixels[i].a > 128) != (b.pixels[i].a > 128);
    return count;
}

struct SizeCase {
    const char* file;
    int width, height;
};
constexpr SizeCase kSizes[] = {
    {"Screen-Fade.png", 64, 64},  {"TV_Static.png", 1024, 512},  {"TV.png", 1024, 512},
    {"Player_UP1.png", 64, 64},   {"Player_RIGHT3.png", 64, 64}, {"Player_DOWN5.png", 64, 64},
    {"Player_LEFT4.png", 64, 64}, {"Player_Die.png", 64, 64},    {"Ghost_Red1.png", 64, 64},
    {"Ghost_Black2.png", 64, 64}, {"Ghost_Scared2.png", 64, 64}, {"Ghost_Eyes_UP.png", 64, 64},
    {"Map_Pellet.png", 4, 4},     {"MapBG.png", 128, 128},       {"Map_Chomprix.png", 8, 8},
    {"Pellet.png", 64, 64},       {"Power_Pellet.png", 64, 64},  {"BoundaryLEGO.png", 64, 64},
};

constexpr const char* kGhostBodies[] = {
    "Ghost_Red",  "Ghost_Orange", "Ghost_Cyan",  "Ghost_Yellow", "Ghost_Green",
    "Ghost_Blue", "Ghost_Purple", "Ghost_Black", "Ghost_Scared",
};  // the scared ghost last: it has no head cue
static_assert(sizeof kGhostBodies / sizeof kGhostBodies[0] == 9, "eight ghosts and the scared one");

constexpr const char* kLooks[] = {"UP", "RIGHT", "DOWN", "LEFT"};

struct Facing {
    const char* name;
    int forwardX, forwardY;
};
constexpr Facing kFacings[] = {{"UP", 0, -1}, {"RIGHT", 1, 0}, {"DOWN", 0, 1}, {"LEFT", -1, 0}};

// The frame sprite's placement on the 640x480 playing screen.
constexpr float kTvCentreX = 420.0f;
constexpr float kTvCentreY = 290.0f;
constexpr float kTvScale = 1.6f;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kBezelAtLeast = 6;  // screen units along every edge that must be covered
constexpr int kClearBeyond = 18;  // screen units from an edge where the play area starts
constexpr int kCornerReach = 40;  // the rounded corners may reach this far along both edges
constexpr int kScoreLineY = 40;   // the score, level and lives are written from here down
struct Columns {
    int left, right;
};
constexpr Columns kCaptionColumns[] = {{30, 150}, {260, 380}, {490, 610}};

}  // namespace

TEST(SpritePictures, EveryPictureHasTheSizeTheScreensDrawItAt) {
    for (const SizeCase& c : kSizes) {
        const Picture picture = LoadGraphic(c.file);
        ASSERT_TRUE(picture.Loaded()) << c.file << ": " << IMG_GetError();
        EXPECT_EQ(picture.width, c.width) << c.file;
        EXPECT_EQ(picture.height, c.height) << c.file;
    }
    SDL_Surface* icon = SDL_LoadBMP("data/graphics/Icon.bmp");
    ASSERT_NE(icon, nullptr) << SDL_GetError();
    EXPECT_EQ(icon->w, 32);
    EXPECT_EQ(icon->h, 32);
    SDL_FreeSurface(icon);
}

// Every screen pixel is looked up in the frame picture through the sprite's transform: the
// window's edges must be covered by the bezel, the score line, board and mini-map left clear
// but for the captions in the band above the score, the level and the lives.
TEST(SpritePictures, TelevisionFrameCoversOnlyTheWindowEdges) {
    const Picture tv = LoadGraphic("TV.png");
    ASSERT_TRUE(tv.Loaded());
    int uncoveredEdge = 0;
    int coveredPlay = 0;
    char first[160] = "";
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const int u =
                static_cast<int>(std::floor(tv.width / 2 + (x + 0.5f - kTvCentreX) / kTvScale));
            const int v =
                static_cast<int>(std::floor(tv.height / 2 + (y + 0.5f - kTvCentreY) / kTvScale));
            const bool inside = u >= 0 && v >= 0 && u < tv.width && v < tv.height;
            const int alpha = inside ? tv.At(u, v).a : 0;
            const int edgeX = std::min(x, kScreenWidth - 1 - x);
            const int edgeY = std::min(y, kScreenHeight - 1 - y);
            const int edge = std::min(edgeX, edgeY);
            const bool inCorner = edgeX < kCornerReach && edgeY < kCornerReach;
            if (edge < kBezelAtLeast && alpha != 255) {
                if (uncoveredEdge++ == 0)
                    snprintf(first, sizeof first, "edge pixel (%d, %d) has alpha %d", x, y, alpha);
            }
            const bool caption =
                y < kScoreLineY &&
                std::any_of(std::begin(kCaptionColumns), std::end(kCaptionColumns),
                            [x](const Columns& c) { return x >= c.left && x <= c.right; });
            if (edge >= kClearBeyond && !inCorner && !caption && alpha != 0) {
                if (coveredPlay++ == 0)
                    snprintf(first, sizeof first, "play pixel (%d, %d) has alpha %d", x, y, alpha);
            }
        }
    }
    EXPECT_EQ(uncoveredEdge, 0) << first;
    EXPECT_EQ(coveredPlay, 0) << first;
}

double RelativeLuminance(const Rgba& p) {
    return RelativeLuminance(p.r, p.g, p.b);
}

// The wall fills half the picture and is multiplied by the level's tint, down to (1, 0.2, 0.2):
// it must stay a dark block behind every actor whose brightness lies in the red every tint
// keeps, so the last board's walls do not sink into the floor, with a lit edge that shows its
// shape.
TEST(SpritePictures, WallBlockIsOpaqueDarkAndCarriedByRedWithALitEdge) {
    const Picture wall = LoadGraphic("BoundaryLEGO.png");
    ASSERT_TRUE(wall.Loaded());
    double luminance = 0.0, red = 0.0, green = 0.0, blue = 0.0;
    for (const Rgba& p : wall.pixels) {
        ASSERT_EQ(p.a, 255) << "a hole in the wall";
        luminance += RelativeLuminance(p);
        red += p.r;
        green += p.g;
        blue += p.b;
    }
    const double count = static_cast<double>(wall.pixels.size());
    EXPECT_LT(luminance / count, 0.2) << "darker than the hero and the ghosts";
    EXPECT_GT(red, green * 2) << "the tint takes the green away";
    EXPECT_GT(red, blue * 1.2) << "the tint takes the blue away";
    // The top edge catches the light, the middle of the face does not.
    double edge = 0.0, face = 0.0;
    for (int x = 8; x < wall.width - 8; ++x) {
        edge += RelativeLuminance(wall.At(x, 1));
        face += RelativeLuminance(wall.At(x, wall.height / 2));
    }
    EXPECT_GT(edge, 2.5 * face) << "a lit bevel along the edge";
}

// Both pellet pictures seen over the floor: the power pellet about two to three times the
// ordinary pellet across, inside a glow wider still.
TEST(SpritePictures, PowerPelletIsTwoToThreeTimesThePelletWithAGlow) {
    const auto across = [](const Picture& picture, bool core) {
        int count = 0;
        for (const Rgba& p : picture.pixels) {
            const double over = p.a / 255.0;
            const Rgba seen = {static_cast<Uint8>(p.r * over + 18 * (1 - over)),
                               static_cast<Uint8>(p.g * over + 22 * (1 - over)),
                               static_cast<Uint8>(p.b * over + 32 * (1 - over)), 255};
            count += core ? RelativeLuminance(seen) > 0.4 : p.a > 40;
        }
        return 2.0 * std::sqrt(count / 3.14159265);
    };
    const Picture pellet = LoadGraphic("Pellet.png");
    const Picture power = LoadGraphic("Power_Pellet.png");
    ASSERT_TRUE(pellet.Loaded() && power.Loaded());
    const double pelletAcross = across(pellet, true), powerAcross = across(power, true);
    EXPECT_GE(pelletAcross, 8.0) << "an ordinary pellet reads on the floor";
    EXPECT_GE(powerAcross, 2.0 * pelletAcross);
    EXPECT_LE(powerAcross, 3.0 * pelletAcross);
    EXPECT_GE(across(power, false), 1.5 * powerAcross) << "the glow around the power pellet";
}

// The backdrop is the corridor floor: the black ghost and the pellets must read on it.
TEST(SpritePictures, FloorBackdropIsDarkAndOpaque) {
    const Picture floor = LoadGraphic("TV_Static.png");
    ASSERT_TRUE(floor.Loaded());
    constexpr int kBrightestSpeck = 80;
    constexpr double kDarkestMean = 32.0;
    double sum = 0.0;
    for (const Rgba& p : floor.pixels) {
        ASSERT_EQ(p.a, 255);
        ASSERT_LE(std::max({p.r, p.g, p.b}), kBrightestSpeck);
        sum += (p.r + p.g + p.b) / 3.0;
    }
    EXPECT_LE(sum / floor.pixels.size(), kDarkestMean);
}

int SolidRowsAbove(const Picture& picture, int row) {
    int count = 0;
    for (int y = 0; y < row; ++y)
        for (int x = 0; x < picture.width; ++x)
            count += picture.Solid(x, y);
    return count;
}

// A player who cannot tell the colours apart tells the ghosts apart by their silhouettes:
// each of the eight wears its own cue on its head. The two pictures of every ghost differ by
// a similar small amount, so no skirt shimmers more than the others.
TEST(SpritePictures, EveryGhostHasItsOwnSilhouetteAndASkirtWiggle) {
    constexpr int kMinShapeDifference = 30;
    constexpr int kMinWiggle = 30;
    constexpr int kHeadCueRows = 6;  // the bare dome's rim starts below these rows
    constexpr int kMinHeadCue = 40;
    constexpr size_t kBodies = sizeof kGhostBodies / sizeof kGhostBodies[0];
    int leastWiggle = 64 * 64, mostWiggle = 0;
    for (size_t i = 0; i < kBodies; ++i) {
        const char* const a = kGhostBodies[i];
        const Picture a1 = LoadGraphic(std::string(a) + "1.png");
        const Picture a2 = LoadGraphic(std::string(a) + "2.png");
        ASSERT_TRUE(a1.Loaded() && a2.Loaded()) << a;
        const int wiggle = ShapeDifference(a1, a2);
        EXPECT_GE(wiggle, kMinWiggle) << a << ": frames 1 and 2 look alike";
        leastWiggle = std::min(leastWiggle, wiggle);
        mostWiggle = std::max(mostWiggle, wiggle);
        if (i + 1 < kBodies) {
            EXPECT_GE(SolidRowsAbove(a1, kHeadCueRows), kMinHeadCue) << a << " has no head cue";
        }
        for (size_t j = i + 1; j < kBodies; ++j) {
            const char* const b = kGhostBodies[j];
            const Picture b1 = LoadGraphic(std::string(b) + "1.png");
            EXPECT_GE(ShapeDifference(a1, b1), kMinShapeDifference)
                << a << " and " << b << " share a silhouette";
        }
    }
    EXPECT_LE(mostWiggle * 2, leastWiggle * 3)
        << "skirt wiggles from " << leastWiggle << " to " << mostWiggle << " pixels";
}

// The eyes are drawn over every body, scared ones included: none may stick out of a body.
TEST(SpritePictures, GhostEyesStayInsideEveryBody) {
    for (const char* look : kLooks) {
        const Picture eyes = LoadGraphic(std::string("Ghost_Eyes_") + look + ".png");
        ASSERT_TRUE(eyes.Loaded()) << look;
        ASSERT_GT(SolidCount(eyes), 100) << look << ": the eyes must read on their own";
        for (const char* body : kGhostBodies) {
            for (const char* frame : {"1.png", "2.png"}) {
                const Picture ghost = LoadGraphic(std::string(body) + frame);
                ASSERT_TRUE(ghost.Loaded());
                int outside = 0;
                for (int y = 0; y < eyes.height; ++y)
                    for (int x = 0; x < eyes.width; ++x)
                        outside += eyes.Solid(x, y) && !ghost.Solid(x, y);
                EXPECT_EQ(outside, 0) << look << " eyes stick out of " << body << frame;
            }
        }
    }
}

// Frame 3 is the closed mouth shown at tile centres, 1 the widest walking chomp, and the death
// frames 4, 5 keep tearing the mouth open; frame 1 opens towards the direction of travel.
TEST(SpritePictures, HeroFramesChompTowardsTheirDirection) {
    constexpr int kCentre = 32;
    constexpr int kProbe = 18;
    for (const Facing& facing : kFacings) {
        int solid[6] = {};
        Picture frames[6];
        for (int frame = 1; frame <= 5; ++frame) {
            char name[40];
            snprintf(name, sizeof name, "Player_%s%d.png", facing.name, frame);
            frames[frame] = LoadGraphic(name);
            ASSERT_TRUE(frames[frame].Loaded()) << name;
            solid[frame] = SolidCount(frames[frame]);
        }
        EXPECT_GT(solid[3], solid[2]) << facing.name;
        EXPECT_GT(solid[2], solid[1]) << facing.name;
        EXPECT_GT(solid[1], solid[4]) << facing.name;
        EXPECT_GT(solid[4], solid[5]) << facing.name;
        const Picture& open = frames[1];
        EXPECT_FALSE(
            open.Solid(kCentre + facing.forwardX * kProbe, kCentre + facing.forwardY * kProbe))
            << facing.name << ": the mouth is not in front";
        EXPECT_TRUE(
            open.Solid(kCentre - facing.forwardX * kProbe, kCentre - facing.forwardY * kProbe))
            << facing.name << ": the back of the head is missing";
    }
}
