// The sprite table, loading the sprites and drawing them, one by one or in batches.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "local.h"
#include "visuals.h"

using namespace visuals_local;

namespace {

// Maps sprite numbers to picture files, turns the decoded pictures into textures and draws them as
// batches of textured triangles. Loading walks the table in order, takes each file's decoded
// picture from the row that first lists it, and fills the numbered record in Sprites. A draw binds
// the texture and settles filter and blending in BeginSpriteDraw, collects triangles in
// PieceCorners and PieceTextureCorners, sends them with DrawPieces, and restores blending in
// EndSpriteDraw. Those two vectors and BlendingPaused are shared by the sprite draws, so one draw
// has to finish before the next begins. The fade overlay bypasses this path and draws its texture
// directly.
struct SpriteRow {
    int number;
    const char* file;  // under data/graphics/
};

// Images listed under several numbers get a texture per number, so each number
// keeps attributes of its own.
constexpr SpriteRow kSpriteTable[] = {
    {kFadeSprite, "Screen-Fade.png"},
    {1, "Screen-Fade.png"},
    {kMakerLogoSprite, "Quillnorth-Logo.png"},
    {kControlsSprite, "Keyboard-Controls.png"},
    {kArcadeRoomSprite, "Arcade-Room-01.png"},
    {kStaticSprite, "TV_Static.png"},
    {kTelevisionSprite, "TV.png"},
    {kTextLogoSprite, "ChomprixHero-Text-Logo.png"},
    {kPartnerLogoSprite, "Kelvo-Logo.png"},
    {kFirstHeroSprite, "Player_UP1.png"},
    {11, "Player_UP2.png"},
    {12, "Player_UP3.png"},
    {13, "Player_UP4.png"},
    {14, "Player_UP5.png"},
    {15, "Player_Die.png"},
    {20, "Player_RIGHT1.png"},
    {21, "Player_RIGHT2.png"},
    {22, "Player_RIGHT3.png"},
    {23, "Player_RIGHT4.png"},
    {24, "Player_RIGHT5.png"},
    {25, "Player_Die.png"},
    {30, "Player_DOWN1.png"},
    {31, "Player_DOWN2.png"},
    {32, "Player_DOWN3.png"},
    {33, "Player_DOWN4.png"},
    {34, "Player_DOWN5.png"},
    {35, "Player_Die.png"},
    {40, "Player_LEFT1.png"},
    {41, "Player_LEFT2.png"},
    {42, "Player_LEFT3.png"},
    {43, "Player_LEFT4.png"},
    {44, "Player_LEFT5.png"},
    {45, "Player_Die.png"},
    {kFirstFlashSprite, "Player_UP3.png"},
    {47, "Player_RIGHT3.png"},
    {48, "Player_DOWN3.png"},
    {49, "Player_LEFT3.png"},
    {kFirstGhostSprite, "Ghost_Red1.png"},
    {61, "Ghost_Red2.png"},
    {62, "Ghost_Orange1.png"},
    {63, "Ghost_Orange2.png"},
    {64, "Ghost_Cyan1.png"},
    {65, "Ghost_Cyan2.png"},
    {66, "Ghost_Yellow1.png"},
    {67, "Ghost_Yellow2.png"},
    {68, "Ghost_Green1.png"},
    {69, "Ghost_Green2.png"},
    {70, "Ghost_Blue1.png"},
    {71, "Ghost_Blue2.png"},
    {72, "Ghost_Purple1.png"},
    {73, "Ghost_Purple2.png"},
    {74, "Ghost_Black1.png"},
    {75, "Ghost_Black2.png"},
    {kScaredGhostSprite, "Ghost_Scared1.png"},
    {77, "Ghost_Scared2.png"},
    {kFirstEyesSprite, "Ghost_Eyes_UP.png"},
    {79, "Ghost_Eyes_RIGHT.png"},
    {80, "Ghost_Eyes_DOWN.png"},
    {81, "Ghost_Eyes_LEFT.png"},
    {kMapDotSprite, "Map_Pellet.png"},
    {kMapBackgroundSprite, "MapBG.png"},
    {kMapPlayerSprite, "Map_Chomprix.png"},
    {kPelletSprite, "Pellet.png"},
    {kPowerPelletSprite, "Power_Pellet.png"},
    {kWallSprite, "BoundaryLEGO.png"},
    {kSupermarketSprite, "Supermarket.png"},
    {kWarehouseSprite, "Warehouse.png"},
    {kSunriseSprite, "Warehouse_Sunrise.png"},
    {kHeroSprite, "Chomprix_Right.png"},
    {123, "Chomprix2.png"},
    {kWomanSprite, "MsChomprix.png"},
    {kOpeningGhostSprite, "Ghost_Character.png"},
    {kEndingGhostSprite, "Ghost_Character2.png"},
};
constexpr int kSpriteTableRows = sizeof kSpriteTable / sizeof kSpriteTable[0];
// A row added or removed has to be matched here, or the build stops.
static_assert(kSpriteTableRows == 73, "one row per sprite number that holds an image");

// Loading walks the numbers in ascending order, so the first failure leaves
// every higher number untouched.
constexpr bool SpriteNumbersAscendWithinStore() {
    for (int row = 0; row < kSpriteTableRows; row++) {
        if (kSpriteTable[row].number < 0 || kSpriteTable[row].number >= kNumberOfSprites)
            return false;
        // Strictly greater, so a number listed twice is refused as well as one out of order. The
        // first row has no predecessor and is checked for range alone.
        if (row > 0 && kSpriteTable[row].number <= kSpriteTable[row - 1].number) return false;
    }
    return true;
}
static_assert(SpriteNumbersAscendWithinStore(), "sprite numbers ascend and stay below 500");

// 99 tiles of 64 by 64 units, centred from (0, 0) to (640, 512), cover the whole picture.
constexpr int kFadeTileUnits = 64;
// Exclusive ends for the tile centres: x runs 0, 64 ... 640 and y runs 0, 64 ... 512, which makes
// 11 columns by 9 rows.
constexpr int kFadeTilesEndX = 704;
constexpr int kFadeTilesEndY = 544;

// Tells the loader whether a decoded picture is still needed after this row. Player_Die.png stands
// under 15, 25, 35 and 45: the answer is true for the first three and false for 45, where the
// surface can go.
bool FileListedLater(int row) {
    for (int later = row + 1; later < kSpriteTableRows; later++)
        if (std::strcmp(kSpriteTable[later].file, kSpriteTable[row].file) == 0) return true;
    return false;
}

}  // namespace

namespace visuals_local {

int SpriteTableRows() {
    return kSpriteTableRows;
}

// Takes a row index, not a sprite number, and does not check it: the caller stays within 0 to
// SpriteTableRows() - 1.
const char* SpriteRowFile(int row) {
    return kSpriteTable[row].file;
}

int FirstRowOfFile(int row) {
    return FirstRowOfTheSameFile(kSpriteTable, row);
}

}  // namespace visuals_local

// Searches by sprite number, since the numbers have gaps and cannot index the table. A number
// without a row, such as 16, gives null.
const char* Visuals::SpriteImageFile(int number) {
    for (const SpriteRow& row : kSpriteTable)
        if (row.number == number) return row.file;
    return nullptr;
}

// Needs a GL context, because each picture is uploaded as it is taken. On failure the rows already
// done keep their new textures, so false can leave the store partly loaded.
bool Visuals::LoadSpritesIntoMemoryAndInitialize() {
    if (!HasGLContext()) {
        StopDecodingSprites();
        return false;
    }
    StartDecodingSprites();
    for (int index = 0; index < kSpriteTableRows; index++) {
        const SpriteRow& row = kSpriteTable[index];
        // A picture listed under several numbers is decoded once, kept until its last row.
        DecodedPicture& picture = TakeDecodedSprite(FirstRowOfFile(index));
        SDL_Surface* surface = picture.Surface;
        if (!surface) {
            // The decoder prints nothing itself; its reasons travel with the picture and are
            // printed here.
            std::fputs(picture.Failure.c_str(), stdout);
            StopDecodingSprites();
            return false;
        }

        Sprite& sprite = Sprites[row.number];
        // On a reload the record still holds the previous texture, which must go before its name
        // is overwritten. The context was checked on entry, hence the plain true.
        DeleteTexture(sprite.OGL_Texture, true);
        // The pixel format follows the surface: an opaque picture kept as three-byte RGB must not
        // be read as four bytes per texel.
        sprite.OGL_Texture = UploadSurfaceAsTexture(
            surface, surface->format->BytesPerPixel == 3 ? GL_RGB : GL_RGBA, GL_NEAREST);
        // From here the drawing attributes return to their defaults, so a reload discards any
        // position, scale, colour or flip set earlier.
        sprite.ScreenX = kScreenUnitsWide / 2;
        sprite.ScreenY = kScreenUnitsHigh / 2;
        sprite.ScaleX = 1.0f;
        sprite.ScaleY = 1.0f;
        sprite.RotationDegree = 0.0f;
        sprite.Transparency = 1.0f;
        sprite.redHue = 1.0f;
        sprite.greenHue = 1.0f;
        sprite.blueHue = 1.0f;
        sprite.Smooth = true;
        sprite.FlipX = false;
        sprite.FlipY = false;
        sprite.Width = surface->w;
        sprite.Height = surface->h;
        sprite.CenterX = surface->w / 2;
        sprite.CenterY = surface->h / 2;
        sprite.AnimationTimer = 0;
        // These findings belong to the decoded picture, so numbers that share a file receive the
        // same values.
        sprite.Visible = picture.Visible;
        sprite.Hole = picture.Hole;
        sprite.Opaque = picture.Opaque;
        sprite.Uniform = picture.Uniform;
        sprite.Black = picture.Black;
        // Both filters must agree with the one given to the upload: BeginSpriteDraw sends a filter
        // to GL only when it differs from BoundFilter.
        sprite.Filter = GL_NEAREST;
        sprite.BoundFilter = GL_NEAREST;
        if (!FileListedLater(index)) {
            SDL_FreeSurface(surface);
            // The record outlives this step, so it must not keep a pointer to the freed surface.
            picture.Surface = nullptr;
        }
    }
    StopDecodingSprites();
    std::printf("Loaded and initialized all sprite images into memory\n");
    return true;
}

void Visuals::UnloadSpritesFromMemory() {
    // Pictures decoded in advance go too: a later load reads the files again.
    StopDecodingSprites();
    // DeleteTexture leaves 0 behind even when the context is gone, and the draw methods take 0 as
    // nothing to draw.
    for (Sprite& sprite : Sprites)
        DeleteTexture(sprite.OGL_Texture, HasGLContext());
    std::printf("Unloaded all sprite images from memory\n");
}

void Visuals::DrawSpriteOntoScreenBuffer(Uint16 number) {
    if (number >= kNumberOfSprites || !HasGLContext()) return;
    Sprite& sprite = Sprites[number];
    if (sprite.OGL_Texture == 0) return;

    glPushMatrix();
    // Applied in this order the picture turns about its centre first, is then
    // stretched along the screen's axes and last moved into place.
    glTranslatef(sprite.ScreenX, sprite.ScreenY, 0.0f);
    glScalef(sprite.ScaleX, sprite.ScaleY, 1.0f);
    glRotatef(sprite.RotationDegree, 0.0f, 0.0f, 1.0f);
    const bool blending =
        BeginSpriteDraw(sprite, TexelsLandOnPixels(sprite, sprite.ScreenX, sprite.ScreenY));
    // The offsets are zero because the matrix above already places the sprite.
    AddSpritePieces(sprite, blending, 0.0f, 0.0f);
    DrawPieces();
    EndSpriteDraw();
    glPopMatrix();
}

// True when texels and pixels match one to one, so that nearest filtering can replace linear
// without changing the picture. The sizes must be even because the quad is built from whole
// halves: a width of 65 would give 2 * 32 = 64 units for 65 texels.
bool Visuals::TexelsLandOnPixels(const Sprite& sprite, float x, float y) const {
    return ScreenWidth == kDefaultWindowWidth && ScreenHeight == kDefaultWindowHeight &&
           sprite.ScaleX == 1.0f && sprite.ScaleY == 1.0f && sprite.RotationDegree == 0.0f &&
           sprite.Width % 2 == 0 && sprite.Height % 2 == 0 && x == std::floor(x) &&
           y == std::floor(y);
}

// Prepares GL for one sprite and returns whether its pieces will really be blended, which decides
// if AddSpritePieces may leave out clear texels. Pair it with EndSpriteDraw, which undoes the
// pause in blending.
bool Visuals::BeginSpriteDraw(Sprite& sprite, bool landsOnPixels) {
    glBindTexture(GL_TEXTURE_2D, sprite.OGL_Texture);
    glEnable(GL_TEXTURE_2D);
    glColor4f(sprite.redHue, sprite.greenHue, sprite.blueHue, sprite.Transparency);
    if (sprite.Smooth) {
        EnableBlending();
        // Stored in the sprite, so the linear filter outlasts this draw.
        sprite.Filter = GL_LINEAR;
    }
    // A linear filter that samples every texel at its centre reads that texel alone.
    const GLint filter = landsOnPixels ? GL_NEAREST : sprite.Filter;
    // The filter is a property of the texture, so it is sent again only when it changes.
    if (filter != sprite.BoundFilter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        sprite.BoundFilter = filter;
    }
    // Asked of GL rather than taken from Smooth: an unsmoothed sprite draws with whatever blending
    // state was left before it.
    const bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    // An opaque picture at full opacity blends into itself: the same pixels unblended.
    BlendingPaused = blending && sprite.Opaque && sprite.Transparency >= 1.0f;
    if (BlendingPaused) glDisable(GL_BLEND);
    return blending && !BlendingPaused;
}

// Turns blending back on only if BeginSpriteDraw paused it; blending that was already off stays
// off.
void Visuals::EndSpriteDraw() {
    if (BlendingPaused) glEnable(GL_BLEND);
    BlendingPaused = false;
}

// Draws one sprite at many places with a single draw call where it can, the offsets standing in
// for a matrix per position.
void Visuals::DrawSpriteAtEach(Uint16 number, const std::vector<ScreenPoint>& positions) {
    // An empty list must stop here, since the last position is read at the end.
    if (number >= kNumberOfSprites || !HasGLContext() || positions.empty()) return;
    Sprite& sprite = Sprites[number];
    if (sprite.OGL_Texture == 0) return;
    // Unturned and unscaled, a corner's place is its position plus its offset,
    // which is what the model-view matrix of a single draw would compute.
    const bool placedByOffset =
        sprite.RotationDegree == 0.0f && sprite.ScaleX == 1.0f && sprite.ScaleY == 1.0f;
    if (!placedByOffset) {
        // A turned or scaled sprite needs its own matrix, so each position becomes a full single
        // draw.
        for (const ScreenPoint& position : positions) {
            sprite.ScreenX = position.X;
            sprite.ScreenY = position.Y;
            DrawSpriteOntoScreenBuffer(number);
        }
        return;
    }
    // The batch shares one filter, so a single position off the pixel grid sends the whole batch
    // to the sprite's own filter.
    bool landsOnPixels = true;
    for (const ScreenPoint& position : positions)
        landsOnPixels = landsOnPixels && TexelsLandOnPixels(sprite, position.X, position.Y);
    const bool blending = BeginSpriteDraw(sprite, landsOnPixels);
    for (const ScreenPoint& position : positions)
        AddSpritePieces(sprite, blending, position.X, position.Y);
    DrawPieces();
    EndSpriteDraw();
    // Leaves the sprite at the last position, as drawing them one by one does.
    sprite.ScreenX = positions.back().X;
    sprite.ScreenY = positions.back().Y;
}

// Answers whether the sprite paints over its whole box, leaving nothing behind it showing. It
// leans to false: any turn or scale, even an enlargement, is refused.
bool Visuals::SpriteHidesItsBox(Uint16 number) const {
    if (number >= kNumberOfSprites) return false;
    const Sprite& sprite = Sprites[number];
    return sprite.OGL_Texture != 0 && sprite.Opaque && sprite.Transparency >= 1.0f &&
           sprite.RotationDegree == 0.0f && sprite.ScaleX == 1.0f && sprite.ScaleY == 1.0f;
}

// Draws just those areas of the sprite that fall inside the given boxes, which are in screen
// units. Boxes should not overlap, because a translucent sprite would be blended twice where they
// do.
void Visuals::DrawSpriteParts(Uint16 number, const std::vector<ScreenBox>& parts) {
    if (number >= kNumberOfSprites || !HasGLContext()) return;
    Sprite& sprite = Sprites[number];
    if (sprite.OGL_Texture == 0) return;
    // Uses the same whole half as AddSpritePiece, so this edge is where the quad really starts.
    const float left = sprite.ScreenX - static_cast<float>(sprite.Width / 2);
    const float top = sprite.ScreenY - static_cast<float>(sprite.Height / 2);
    // Boxes translate to texels only for a plain sprite whose corner lies on whole units; casting
    // to int and back tests that. Otherwise the entire sprite is drawn, beyond the boxes too.
    if (sprite.RotationDegree != 0.0f || sprite.ScaleX != 1.0f || sprite.ScaleY != 1.0f ||
        sprite.FlipX || sprite.FlipY || left != static_cast<float>(static_cast<int>(left)) ||
        top != static_cast<float>(static_cast<int>(top))) {
        DrawSpriteOntoScreenBuffer(number);
        return;
    }
    glPushMatrix();
    glTranslatef(sprite.ScreenX, sprite.ScreenY, 0.0f);
    BeginSpriteDraw(sprite, TexelsLandOnPixels(sprite, sprite.ScreenX, sprite.ScreenY));
    // Unturned and unscaled, a unit of the drawing space is a texel of the picture.
    auto texel = [](float at, float from, int size) {
        // Cuts off fractions and clamps to the picture. With a 64-wide sprite whose left is 100, a
        // box from 90 to 130 becomes texels 0 to 30; one from 200 to 300 becomes 64 to 64, which
        // AddSpritePiece drops as empty.
        return std::min(std::max(static_cast<int>(at - from), 0), size);
    };
    for (const ScreenBox& part : parts)
        AddSpritePiece(sprite, texel(part.Left, left, sprite.Width),
                       texel(part.Top, top, sprite.Height), texel(part.Right, left, sprite.Width),
                       texel(part.Bottom, top, sprite.Height), 0.0f, 0.0f);
    DrawPieces();
    EndSpriteDraw();
    glPopMatrix();
}

// Queues one rectangle of texels, right and bottom exclusive, as two triangles; nothing reaches GL
// until DrawPieces.
void Visuals::AddSpritePiece(const Sprite& sprite, int left, int top, int right, int bottom,
                             float offsetX, float offsetY) {
    // Callers rely on this: clamped boxes and strips around a hole may well come out empty.
    if (right <= left || bottom <= top) return;
    // The sprite's quad runs from -half to +half; a flip exchanges its edges.
    const float halfWidth = static_cast<float>(sprite.Width / 2);
    const float halfHeight = static_cast<float>(sprite.Height / 2);
    const float edgeLeft = sprite.FlipX ? halfWidth : -halfWidth;
    const float edgeTop = sprite.FlipY ? halfHeight : -halfHeight;
    // The span carries the direction: for a width of 64 it is +64 starting from -32, or -64
    // starting from +32 when flipped.
    const float spanX = -2.0f * edgeLeft;
    const float spanY = -2.0f * edgeTop;
    const float width = static_cast<float>(sprite.Width);
    const float height = static_cast<float>(sprite.Height);
    auto x = [&](int texel) {
        // For a width of 64, texel 16 lands at -32 + 64 * 16 / 64 = -16, or at +16 when flipped.
        return offsetX + edgeLeft + spanX * static_cast<float>(texel) / width;
    };
    auto y = [&](int texel) {
        return offsetY + edgeTop + spanY * static_cast<float>(texel) / height;
    };
    const GLfloat corners[] = {x(left), y(top), x(right), y(top),    x(right), y(bottom),
                               x(left), y(top), x(right), y(bottom), x(left),  y(bottom)};
    // Texture coordinates ignore the flips, since the corners already carry them; exchanging both
    // would cancel the flip.
    const float u0 = static_cast<float>(left) / width, u1 = static_cast<float>(right) / width;
    const float v0 = static_cast<float>(top) / height, v1 = static_cast<float>(bottom) / height;
    const GLfloat textureCorners[] = {u0, v0, u1, v0, u1, v1, u0, v0, u1, v1, u0, v1};
    // Both lists grow by six corners in the same order, which keeps each position paired with its
    // texture coordinate.
    PieceCorners.insert(PieceCorners.end(), std::begin(corners), std::end(corners));
    PieceTextureCorners.insert(PieceTextureCorners.end(), std::begin(textureCorners),
                               std::end(textureCorners));
}

void Visuals::AddSpritePieces(const Sprite& sprite, bool blending, float offsetX, float offsetY) {
    if (!blending) {
        // Without blending, transparent texels overwrite the screen like the others, so trimming
        // them would change the result.
        AddSpritePiece(sprite, 0, 0, sprite.Width, sprite.Height, offsetX, offsetY);
        return;
    }
    // Blended, fully transparent texels change nothing: only the box of the
    // visible ones, and around a clear middle only the four strips.
    const SDL_Rect& box = sprite.Visible;
    const int left = box.x, top = box.y, right = box.x + box.w, bottom = box.y + box.h;
    const SDL_Rect& hole = sprite.Hole;
    // A hole of zero width stands for no clear middle.
    if (hole.w == 0) {
        AddSpritePiece(sprite, left, top, right, bottom, offsetX, offsetY);
        return;
    }
    // Clamped to the visible box, so that no strip reaches outside it.
    const int holeLeft = std::max<int>(hole.x, left), holeRight = std::min(hole.x + hole.w, right);
    const int holeTop = std::max<int>(hole.y, top), holeBottom = std::min(hole.y + hole.h, bottom);
    // The top and bottom strips take the full width and the side strips only the rows between, so
    // no texel is blended twice. For a box of 64 by 64 with a hole from 16 to 48 both ways, 3072
    // of 4096 texels are drawn.
    AddSpritePiece(sprite, left, top, right, holeTop, offsetX, offsetY);
    AddSpritePiece(sprite, left, holeTop, holeLeft, holeBottom, offsetX, offsetY);
    AddSpritePiece(sprite, holeRight, holeTop, right, holeBottom, offsetX, offsetY);
    AddSpritePiece(sprite, left, holeBottom, right, bottom, offsetX, offsetY);
}

void Visuals::DrawPieces() {
    if (!PieceCorners.empty()) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // GL reads straight from the vectors during glDrawArrays, so they must not change between
        // here and that call.
        glVertexPointer(2, GL_FLOAT, 0, PieceCorners.data());
        glTexCoordPointer(2, GL_FLOAT, 0, PieceTextureCorners.data());
        // Two floats make a corner: one piece holds 12 floats and counts as 6 corners.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(PieceCorners.size() / 2));
    }
    // Emptied even when nothing was drawn, so the next sprite starts without leftovers.
    PieceCorners.clear();
    PieceTextureCorners.clear();
}

// Takes just the texture and the Uniform flag from the fade sprite; the opacity comes from the
// caller, and the sprite's own position, colour and transparency play no part.
void Visuals::DrawFadeOverlay(float opacity) {
    if (!HasGLContext()) return;
    const Sprite& fade = Sprites[kFadeSprite];
    const GLuint texture = fade.OGL_Texture;
    glEnable(GL_TEXTURE_2D);
    EnableBlending();
    glColor4f(1.0f, 1.0f, 1.0f, opacity);
    const float half = kFadeTileUnits / 2.0f;
    if (fade.Uniform) {
        // Tiles of one colour: a single quad over all of them is the same picture.
        const float lastX =
            static_cast<float>((kFadeTilesEndX - 1) / kFadeTileUnits * kFadeTileUnits);
        const float lastY =
            static_cast<float>((kFadeTilesEndY - 1) / kFadeTileUnits * kFadeTileUnits);
        // The last centres come to 640 and 512, so the quad spans -32 to 672 by -32 to 544, the
        // same area as the tiles.
        DrawTexturedQuad(texture, -half, -half, lastX + half, lastY + half);
        return;
    }
    for (int y = 0; y < kFadeTilesEndY; y += kFadeTileUnits) {
        for (int x = 0; x < kFadeTilesEndX; x += kFadeTileUnits) {
            // Saved and restored per tile, otherwise the translations would add up from one tile
            // to the next.
            glPushMatrix();
            glTranslatef(static_cast<float>(x), static_cast<float>(y), 0.0f);
            DrawTexturedQuad(texture, -half, -half, half, half);
            glPopMatrix();
        }
    }
}
