// Loading pictures: bad files, the cache, the transparent colour and tiles.
#include "platform/picture.h"

#include <vector>

#include "tests/platform/video_fixture.h"

namespace {

using namespace video_test;

// Adds nothing to VideoTest but a suite name. The tests count on the platform running when their
// body starts: they call StartPlatform themselves only after a StopPlatform, and a load while it
// is stopped gives -1.
class PictureTest : public VideoTest {};

// Each bad path is loaded whole, as tiles and whole again, and drawn at two scales. The back
// buffer is examined once after the loop, so a stray pixel from any case fails the test.
TEST_F(PictureTest, BadFilesGiveMinusOneAndDrawNothing) {
    std::string good = WriteSolidPng("good.png", 20, 20, Argb(255, 0, 0));
    std::vector<char> bytes = ReadBytes(good);
    // The cuts below need this much. With 61 bytes the loop runs from 40 to 48 and changes 9
    // bytes; with fewer than 12 the unsigned subtraction would wrap round.
    ASSERT_GT(bytes.size(), 60u);
    std::vector<char> truncated(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2));
    std::vector<char> corrupt = bytes;
    // The first 40 bytes hold the PNG signature and the header chunk (8 + 25 bytes), and the last
    // 12 are the end chunk. Both stay intact, so the file still looks like a whole PNG and fails
    // only when its contents are decoded.
    for (std::size_t i = 40; i < corrupt.size() - 12; ++i) {
        corrupt[i] = char(corrupt[i] ^ 0x5A);
    }
    // 24 bytes end right after the width and height: 8 of signature, 8 of chunk length and type, 4
    // + 4 of size. The size can be read, but nothing after it.
    std::vector<char> headerOnly(bytes.begin(), bytes.begin() + 24);
    // Longer than headerOnly, so the expected reason is the wrong opening bytes and not a short
    // file.
    std::vector<char> notPng = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

    // The files are written while the array is built, before any capture of standard error begins.
    // The reason is searched for as a part of the message, so a case may give just its beginning.
    struct Case {
        const char* what;
        std::string path;
        const char* reason;  // what the line on standard error says after the path
    } cases[] = {
        {"missing", PathOf("nothing-here.png"), "missing"},
        {"empty", WriteBytes("empty.png", {}), "empty"},
        {"truncated", WriteBytes("truncated.png", truncated), "truncated"},
        {"corrupt", WriteBytes("corrupt.png", corrupt), "undecodable"},
        {"header only", WriteBytes("header.png", headerOnly), "truncated"},
        {"not a PNG", WriteBytes("not.png", notPng), "not a PNG"},
        // Real, decodable pictures: only the size check refuses them.
        {"9000 wide", WriteSolidPng("wide.png", 9000, 1, Argb(255, 0, 0)),
         "too large (9000 x 1 pixels; at most 8192 a side)"},
        {"9000 tall", WriteSolidPng("tall.png", 1, 9000, Argb(255, 0, 0)), "too large (1 x 9000"},
        {"folder", PathOf(""), "a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Captured anew for each case, so that the checks below see the output of one path alone.
        testing::internal::CaptureStderr();
        int handle = platform::LoadImageFile(c.path.c_str(), 0);
        EXPECT_EQ(handle, -1);
        platform::DrawImageCentered(240, 320, 1.0, 0, handle, 1, 0);
        platform::DrawImageCentered(240, 320, 2.5, 0, handle, 1, 0);
        // Filled with 7 so that a -1 afterwards must have been written by the failed call.
        int tiles[2] = {7, 7};
        EXPECT_EQ(platform::LoadImageTiles(c.path.c_str(), 2, 2, 1, 10, 10, tiles, 0), -1);
        EXPECT_EQ(tiles[0], -1);
        EXPECT_EQ(tiles[1], -1);
        EXPECT_EQ(platform::LoadImageFile(c.path.c_str(), 0), -1);
        // One line for the path, however often it is loaded, and as whole file or as tiles.
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string start = "Marumichi: cannot load picture " + c.path + ": ";
        // rfind with position 0 tries only the start of the text, so this asks whether the output
        // begins with the expected words.
        EXPECT_EQ(said.rfind(start, 0), 0u) << said;
        EXPECT_NE(said.find(c.reason, start.size()), std::string::npos) << said;
        // The first line break must be the last character, which means exactly one line. For empty
        // output both sides would be npos and agree; the check on the start is what rules silence
        // out.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    }
    EXPECT_GE(platform::LoadImageFile(good.c_str(), 0), 0);
    // 8192 is the limit itself and must still load; the 9000 cases above lie beyond it.
    EXPECT_GE(platform::LoadImageFile(WriteSolidPng("edge.png", 8192, 1, Argb(1, 2, 3)).c_str(), 0),
              0);
    Capture();
    EXPECT_TRUE(BoundingBox().Empty());
}

// A failure is remembered by path and shared by LoadImageFile and LoadImageTiles, until
// StopPlatform forgets it.
TEST_F(PictureTest, AFailedPathIsNotDecodedAgain) {
    // The file is mended after its first load: the failure stays, as a success would.
    std::string path = WriteBytes("later.png", {'x'});
    // Captured only to keep the expected message out of the test's output; the text is dropped.
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::LoadImageFile(path.c_str(), 0), -1);
    testing::internal::GetCapturedStderr();
    WriteSolidPng("later.png", 4, 4, Argb(9, 9, 9));
    EXPECT_EQ(platform::LoadImageFile(path.c_str(), 0), -1);
    int tiles[2] = {7, 7};
    // The mended 4 x 4 picture has room for two 2 x 2 tiles, so only the remembered failure can
    // refuse this.
    EXPECT_EQ(platform::LoadImageTiles(path.c_str(), 2, 2, 1, 2, 2, tiles, 0), -1);
    // A new run of the platform tries again.
    platform::StopPlatform();
    ASSERT_EQ(platform::StartPlatform(), 0);
    EXPECT_GE(platform::LoadImageFile(path.c_str(), 0), 0);
}

// At 4 bytes a pixel, 8192 x 8192 pixels take 268435456 bytes, exactly 256 MiB, so after the first
// picture not even a 2 x 2 one of 16 bytes fits.
TEST_F(PictureTest, DecodedPicturesShareAMemoryBudget) {
    // 256 MiB in all: one picture of the largest size fills it.
    std::string first = WriteSolidPng("huge1.png", 8192, 8192, Argb(1, 2, 3));
    std::string second = PathOf("huge2.png");
    // Pictures are told apart by path, not by content: the copy counts as a second picture and
    // needs memory of its own.
    std::filesystem::copy_file(first, second);
    std::string small = WriteSolidPng("small.png", 2, 2, Argb(1, 2, 3));
    EXPECT_GE(platform::LoadImageFile(first.c_str(), 0), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::LoadImageFile(second.c_str(), 0), -1);
    EXPECT_EQ(platform::LoadImageFile(small.c_str(), 0), -1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(second + ": too large for the memory left to pictures (256 MiB in all)"),
              std::string::npos)
        << said;
    // The same picture again costs nothing: it is decoded once.
    EXPECT_GE(platform::LoadImageFile(first.c_str(), 0), 0);
    platform::StopPlatform();
    ASSERT_EQ(platform::StartPlatform(), 0);
    // Passes only if the stop gave back the memory and also forgot that small.png had failed.
    EXPECT_GE(platform::LoadImageFile(small.c_str(), 0), 0);
}

// Two tiles of 75 need 150 columns and the picture has 149. Such a failure belongs to the grid
// asked for, not to the path, so the whole picture still loads afterwards.
TEST_F(PictureTest, TilesTooSmallForTheirGridSayWhy) {
    std::string path = WriteSolidPng("narrow.png", 149, 75, Argb(5, 5, 5));
    int tiles[2] = {7, 7};
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::LoadImageTiles(path.c_str(), 2, 2, 1, 75, 75, tiles, 0), -1);
    EXPECT_EQ(platform::LoadImageTiles(path.c_str(), 2, 2, 1, 75, 75, tiles, 0), -1);
    // The whole text is compared, so the second, identical call must have added no line.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Marumichi: cannot load picture " + path +
                  ": 149 x 75 pixels, too small for 2 x 1 tiles of 75 x 75\n");
    // The picture itself is fine.
    EXPECT_GE(platform::LoadImageFile(path.c_str(), 0), 0);
}

TEST_F(PictureTest, UnknownHandlesDrawNothing) {
    int handle = platform::LoadImageFile(WriteSolidPng("a.png", 8, 8, Argb(9, 9, 9)).c_str(), 0);
    ASSERT_GE(handle, 0);
    // -1 is what a failed load returns, handle + 1 lies just past the one picture loaded here, and
    // 1 << 30 far past it.
    for (int bad : {-1, -2, handle + 1, 1 << 30}) {
        platform::DrawImageCentered(240, 320, 1.0, 0, bad, 1, 0);
    }
    Capture();
    EXPECT_TRUE(BoundingBox().Empty());
}

TEST_F(PictureTest, SamePathGivesSameHandleWithoutDecodingAgain) {
    std::string path = WriteSolidPng("cached.png", 10, 10, Argb(255, 0, 0));
    std::string other = WriteSolidPng("other.png", 10, 10, Argb(0, 255, 0));
    int first = platform::LoadImageFile(path.c_str(), 0);
    ASSERT_GE(first, 0);
    // A changed file is not read again: the cached picture is handed back.
    WriteSolidPng("cached.png", 10, 10, Argb(0, 0, 255));
    EXPECT_EQ(platform::LoadImageFile(path.c_str(), 0), first);
    int second = platform::LoadImageFile(other.c_str(), 0);
    EXPECT_GE(second, 0);
    EXPECT_NE(second, first);
    // The file is blue by now; red on the screen shows that the pixels of the first load are still
    // in use.
    platform::DrawImageCentered(100, 100, 1.0, 0, first, 1, 0);
    Capture();
    EXPECT_EQ(Pixel(100, 100), Argb(255, 0, 0));

    int tiles[2] = {-1, -1};
    int again[2] = {-1, -1};
    // Both tiles have the same colour and still need different handles. That last check also rules
    // out two arrays that agree only because they were left at -1.
    std::string strip = WriteSolidPng("strip.png", 20, 10, Argb(1, 1, 1));
    ASSERT_EQ(platform::LoadImageTiles(strip.c_str(), 2, 2, 1, 10, 10, tiles, 0), 0);
    ASSERT_EQ(platform::LoadImageTiles(strip.c_str(), 2, 2, 1, 10, 10, again, 0), 0);
    EXPECT_EQ(tiles[0], again[0]);
    EXPECT_EQ(tiles[1], again[1]);
    EXPECT_NE(tiles[0], tiles[1]);
}

TEST_F(PictureTest, StopForgetsEveryPicture) {
    std::string path = WriteSolidPng("p.png", 4, 4, Argb(200, 0, 0));
    int before = platform::LoadImageFile(path.c_str(), 0);
    ASSERT_GE(before, 0);
    platform::StopPlatform();
    EXPECT_EQ(platform::LoadImageFile(path.c_str(), 0), -1);  // not started
    ASSERT_EQ(platform::StartPlatform(), 0);
    WriteSolidPng("p.png", 4, 4, Argb(0, 200, 0));
    // The -1 from the load while stopped must not be remembered, or this would fail too.
    int after = platform::LoadImageFile(path.c_str(), 0);
    ASSERT_GE(after, 0);
    platform::ClearBackBuffer();
    platform::DrawImageCentered(50, 50, 1.0, 0, after, 1, 0);
    Capture();
    // The colour tells the new picture from the old one. The handles cannot, because numbering
    // starts again with each run and both may be the same number.
    EXPECT_EQ(Pixel(50, 50), Argb(0, 200, 0));
}

TEST_F(PictureTest, TransparentColourOnlyWithoutAlphaChannel) {
    platform::SetClearColor(0, 0, 200);
    platform::ClearBackBuffer();
    const std::uint32_t key = Argb(128, 128, 128);
    // One step of blue away from the key: the match must be exact, so this pixel is drawn.
    const std::uint32_t nearKey = Argb(128, 128, 129);
    const std::vector<std::uint32_t> row = {key, nearKey, Argb(10, 20, 30), key};
    int rgb = platform::LoadImageFile(WritePng("rgb.png", 4, 1, row, false).c_str(), 0);
    // One pixel each for the key colour at full alpha, alpha 0, half alpha and a plain opaque
    // colour.
    std::vector<std::uint32_t> withAlpha = {key, Argb(255, 0, 0, 0), Argb(255, 255, 255, 128),
                                            Argb(10, 20, 30)};
    int rgba = platform::LoadImageFile(WritePng("rgba.png", 4, 1, withAlpha, true).c_str(), 0);
    ASSERT_GE(rgb, 0);
    ASSERT_GE(rgba, 0);
    // Width 4, height 1: columns x - 2 .. x + 1.
    platform::DrawImageCentered(12, 10, 1.0, 0, rgb, 1, 0);
    platform::DrawImageCentered(12, 20, 1.0, 0, rgba, 1, 0);
    // Transparency off: the keyed pixels are drawn in their own colour.
    platform::DrawImageCentered(12, 30, 1.0, 0, rgb, 0, 0);
    Capture();
    const std::uint32_t background = Argb(0, 0, 200);
    EXPECT_EQ(Pixel(10, 10), background);
    EXPECT_EQ(Pixel(11, 10), nearKey);
    EXPECT_EQ(Pixel(12, 10), Argb(10, 20, 30));
    EXPECT_EQ(Pixel(13, 10), background);

    EXPECT_EQ(Pixel(10, 20), key);  // an alpha channel overrides the transparent colour
    EXPECT_EQ(Pixel(11, 20), background);
    EXPECT_NEAR(Red(Pixel(12, 20)), 128, 2);
    // White at alpha 128 over blue 200 gives about 128 + 100 = 228, and the formula gives 227; the
    // margin of 2 allows for rounding.
    EXPECT_NEAR(Blue(Pixel(12, 20)), (255 + 200) / 2, 2);
    EXPECT_EQ(Pixel(13, 20), Argb(10, 20, 30));

    EXPECT_EQ(Pixel(10, 30), key);
    EXPECT_EQ(Pixel(13, 30), key);
}

// The first palette entry is the transparent colour and the second is green. The file has no
// alpha, so the key must work on the colour an index stands for.
TEST_F(PictureTest, PalettePicturesTakeTheTransparentColourToo) {
    SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_NE(indexed, nullptr);
    const SDL_Color palette[2] = {{128, 128, 128, 255}, {0, 255, 0, 255}};
    SDL_SetPaletteColors(indexed->format->palette, palette, 0, 2);
    static_cast<Uint8*>(indexed->pixels)[0] = 0;
    static_cast<Uint8*>(indexed->pixels)[1] = 1;
    std::string path = PathOf("indexed.png");
    ASSERT_EQ(IMG_SavePNG(indexed, path.c_str()), 0);
    SDL_FreeSurface(indexed);
    int handle = platform::LoadImageFile(path.c_str(), 0);
    ASSERT_GE(handle, 0);
    platform::DrawImageCentered(11, 10, 1.0, 0, handle, 1, 0);  // columns 10 and 11
    Capture();
    EXPECT_EQ(Pixel(10, 10), kBackground);
    EXPECT_EQ(Pixel(11, 10), Argb(0, 255, 0));
}

TEST_F(PictureTest, TilesAreCutRowByRowFromTheTopLeft) {
    // A 3 x 2 sheet of 4 x 4 tiles, each a colour of its own, with a spare column on the right.
    const std::uint32_t colours[6] = {Argb(255, 0, 0),   Argb(0, 255, 0),   Argb(0, 0, 255),
                                      Argb(255, 255, 0), Argb(0, 255, 255), Argb(255, 0, 255)};
    std::vector<std::uint32_t> sheet(13 * 8, Argb(1, 1, 1));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 12; ++x) {
            // Rows are 13 wide, not 12, because of the spare column. For x = 5, y = 6 the index is
            // 83 and the colour (6 / 4) * 3 + 5 / 4 = 4, the middle tile of the lower row.
            sheet[std::size_t(y * 13 + x)] = colours[(y / 4) * 3 + x / 4];
        }
    }
    std::string path = WritePng("sheet.png", 13, 8, sheet, true);
    int handles[6];
    ASSERT_EQ(platform::LoadImageTiles(path.c_str(), 6, 3, 2, 4, 4, handles, 0), 0);
    for (int k = 0; k < 6; ++k) {
        platform::DrawImageCentered(20 + 10 * k, 20, 1.0, 0, handles[k], 1, 0);
    }
    Capture();
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        // A 4 x 4 tile centred on (cx, 20) covers cx - 2 .. cx + 1 and 18 .. 21.
        int cx = 20 + 10 * k;
        // Opposite corners are checked, because a tile cut one pixel off would show a neighbour's
        // colour or the spare column at one of them in most places.
        EXPECT_EQ(Pixel(cx - 2, 18), colours[k]);
        EXPECT_EQ(Pixel(cx + 1, 21), colours[k]);
        // The first column to the right of the tile; a tile cut too wide would reach it.
        EXPECT_EQ(Pixel(cx + 2, 20), kBackground);
    }
}

// A grid that fits exactly loads, and one pixel less in width or height refuses all of it: no tile
// is handed out, not even one that would fit.
TEST_F(PictureTest, TilesNeedTheWholeGrid) {
    struct Case {
        int width, height, across, down;
        int result;
    } cases[] = {
        {150, 75, 2, 1, 0},
        {149, 75, 2, 1, -1},
        {150, 74, 2, 1, -1},
        {75, 150, 1, 2, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // Each case has a file name of its own, so that no result remembered for an earlier path
        // can answer for it.
        std::string path =
            WriteSolidPng("tiles" + std::to_string(n++) + ".png", c.width, c.height, Argb(5, 5, 5));
        int handles[2] = {7, 7};
        EXPECT_EQ(platform::LoadImageTiles(path.c_str(), 2, c.across, c.down, 75, 75, handles, 0),
                  c.result);
        if (c.result < 0) {
            EXPECT_EQ(handles[0], -1);
            EXPECT_EQ(handles[1], -1);
        } else {
            EXPECT_GE(handles[0], 0);
            EXPECT_GE(handles[1], 0);
        }
    }
    int handles[3] = {7, 7, 7};
    // The 150 x 75 picture of the first case, which loaded well, so the refusals below come from
    // the arguments.
    std::string path = PathOf("tiles0.png");
    // More tiles than the grid holds, or nonsense sizes.
    EXPECT_EQ(platform::LoadImageTiles(path.c_str(), 3, 2, 1, 75, 75, handles, 0), -1);
    // The entry beyond the 2 x 1 grid is set as well: a failure writes -1 for the full count asked
    // for.
    EXPECT_EQ(handles[2], -1);
    EXPECT_EQ(platform::LoadImageTiles(path.c_str(), 2, 2, 1, 0, 75, handles, 0), -1);
    EXPECT_EQ(platform::LoadImageTiles(path.c_str(), 2, 2, 1, 75, -75, handles, 0), -1);
    // 2^20 tiles of 2^20 pixels make 2^40. Cut to 32 bits that is 0, which would seem to fit any
    // picture.
    EXPECT_EQ(platform::LoadImageTiles(path.c_str(), 2, 1 << 20, 1, 1 << 20, 75, handles, 0), -1);
}

TEST(PictureWithoutVideo, LoadsGiveTheSameHandlesAsWithVideo) {
    const test_support::ScratchFolder scratch("novideo");
    const std::string folder = scratch.Path().string();
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        paths.push_back(folder + "/p" + std::to_string(i) + ".png");
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, 4 + i, 4, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_EQ(IMG_SavePNG(surface, paths.back().c_str()), 0);
        SDL_FreeSurface(surface);
    }
    // One whole run of the platform, from start to stop. It must stop at the end so that the next
    // run numbers its handles from 0 again.
    auto loadAll = [&](platform::HeadlessVideo video) {
        platform::UseHeadless(video, false);
        EXPECT_EQ(platform::StartPlatform(), 0);
        std::vector<int> handles;
        handles.push_back(platform::LoadImageFile(paths[0].c_str(), 0));
        handles.push_back(platform::LoadImageFile((folder + "/missing.png").c_str(), 0));
        int tiles[2];
        // This pushes the call's own result, 0 for success; the two tile handles follow it.
        handles.push_back(platform::LoadImageTiles(paths[1].c_str(), 2, 2, 1, 2, 2, tiles, 0));
        handles.insert(handles.end(), tiles, tiles + 2);
        handles.push_back(platform::LoadImageFile(paths[2].c_str(), 0));
        handles.push_back(platform::LoadImageFile(paths[0].c_str(), 0));
        platform::DrawImageCentered(10, 10, 1.0, 0, handles[0], 1, 0);
        platform::FillRect(0, 0, 10, 10, platform::PackColor(255, 0, 0), 1);
        std::vector<std::uint32_t> frame(std::size_t(kWidth * kHeight));
        // A frame can be read only in the run with soft video. Without video, the drawing calls
        // above must simply do nothing.
        EXPECT_EQ(platform::ReadVisibleFrame(frame.data()),
                  video == platform::HeadlessVideo::kSoft);
        platform::StopPlatform();
        return handles;
    };
    std::vector<int> none = loadAll(platform::HeadlessVideo::kNone);
    std::vector<int> soft = loadAll(platform::HeadlessVideo::kSoft);
    // Both runs must give 0 for the first picture, -1 for the missing one, which uses up no
    // number, 0 for the tile call, 1 and 2 for its tiles, 3 for the last picture and 0 again for
    // the first.
    EXPECT_EQ(none, soft);
    EXPECT_EQ(none, (std::vector<int>{0, -1, 0, 1, 2, 3, 0}));
}

}  // namespace
