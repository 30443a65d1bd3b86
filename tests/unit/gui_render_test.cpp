// The headless twin's pictures: OpenGL 3 on llvmpipe through EGL, at the
// window's pixel size, with textures, premultiplied blending, the font atlas
// and PNG files; and frames that run without any GL at all.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "gui/headless/twin.h"
#include "gui/theme.h"
#include "windows_fonts.h"

namespace zv::gui {
namespace {

class Painted : public App {
 public:
  explicit Painted(std::function<void(Ui&)> paint) : paint_(std::move(paint)) {}
  void update(Ui& ui) override { paint_(ui); }

 private:
  std::function<void(Ui&)> paint_;
};

AppCreator painting(std::function<void(Ui&)> paint) {
  return [paint](Toolkit&) { return Created{std::make_unique<Painted>(paint), {}}; };
}

// 0xRRGGBBAA of an opaque #RRGGBB.
constexpr uint32_t opaque(uint32_t rrggbb) { return rrggbb << 8 | 0xFF; }

int channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

class Pictures : public ::testing::TestWithParam<float> {
 protected:
  float scale() const { return GetParam(); }
  HeadlessWindow window_{{.width = 400, .height = 300, .pixel_scale = GetParam()}};
  Image image_;

  void draw() {
    window_.frame();
    ASSERT_TRUE(window_.render(image_)) << window_.error();
  }
  // The pixel at a point given in logical points.
  uint32_t at(float x, float y) const {
    return image_.pixel(static_cast<int>(x * scale()), static_cast<int>(y * scale()));
  }
};

TEST_P(Pictures, AFilledRectangleHasItsColourAtItsPixelsAndEdges) {
  ASSERT_TRUE(window_.create(painting([](Ui& ui) {
    ImDrawList& p = ui.painter();
    p.AddRectFilled({0, 0}, {400, 300}, rgb(0xE6EAEE));
    p.AddRectFilled({100, 50}, {300, 150}, rgb(0xD7263D));
  })));
  draw();
  EXPECT_EQ(image_.width, static_cast<int>(400 * scale()));
  EXPECT_EQ(image_.height, static_cast<int>(300 * scale()));
  EXPECT_EQ(at(150, 100), opaque(0xD7263D));
  EXPECT_EQ(at(50, 25), opaque(0xE6EAEE));
  // The rectangle covers whole pixels from its top-left corner on, and not
  // one pixel more (rows top to bottom).
  const int s = static_cast<int>(scale());
  EXPECT_EQ(image_.pixel(100 * s, 50 * s), opaque(0xD7263D));
  EXPECT_EQ(image_.pixel(100 * s - 1, 50 * s), opaque(0xE6EAEE));
  EXPECT_EQ(image_.pixel(100 * s, 50 * s - 1), opaque(0xE6EAEE));
  EXPECT_EQ(image_.pixel(300 * s - 1, 150 * s - 1), opaque(0xD7263D));
  EXPECT_EQ(image_.pixel(300 * s, 150 * s - 1), opaque(0xE6EAEE));
  EXPECT_EQ(image_.pixel(300 * s - 1, 150 * s), opaque(0xE6EAEE));
}

TEST_P(Pictures, ATextureIsSampledLinearlyWithClampedEdgesAndBlendedPremultiplied) {
  // Two texels: opaque red, then fully transparent, stretched over 200 × 100
  // points on white; then a half-transparent grey on black after it.
  Texture texture;
  ASSERT_TRUE(window_.create([&](Toolkit& toolkit) {
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 0, 0};
    texture = toolkit.upload_texture("two", 2, 1, pixels);
    return Created{std::make_unique<Painted>([&](Ui& ui) {
                     ImDrawList& p = ui.painter();
                     p.AddRectFilled({0, 0}, {400, 300}, rgb(0xFFFFFF));
                     ui.paint_texture(texture, {0, 0, 200, 100});
                     p.AddRectFilled({0, 200}, {400, 300}, rgb(0x000000));
                     p.AddRectFilled({0, 200}, {400, 300}, IM_COL32(128, 128, 128, 128));
                   }),
                   {}};
  }));
  draw();
  // At the left edge the red texel alone (a wrapping sampler would mix in
  // the transparent one), at the right edge only the white below.
  EXPECT_EQ(at(0.5f, 50), opaque(0xFF0000));
  EXPECT_EQ(at(199.5f, 50), opaque(0xFFFFFF));
  // Half way: half of the red over half of the white. Premultiplied that is
  // full red with half green and blue; blended as straight alpha it would
  // be a darker (191, 128, 128).
  const uint32_t middle = at(100, 50);
  EXPECT_NEAR(channel(middle, 24), 255, 3);
  EXPECT_NEAR(channel(middle, 16), 128, 3);
  EXPECT_NEAR(channel(middle, 8), 128, 3);
  // After the texture the blending is straight again: grey at half alpha
  // over black is 64, not 128.
  EXPECT_NEAR(channel(at(200, 250), 24), 64, 1);
}

TEST_P(Pictures, TextIsDrawnFromTheAtlasAlsoAfterTheScaleChanges) {
  ASSERT_TRUE(window_.create([](Toolkit& toolkit) {
    FontDefinitions fonts;
    fonts.fonts.push_back(
        {"regular", testing::host_file_bytes("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf")});
    fonts.proportional = {"regular"};
    toolkit.install_fonts(std::move(fonts));
    return Created{std::make_unique<Painted>([](Ui& ui) {
                     ImDrawList& p = ui.painter();
                     p.AddRectFilled({0, 0}, {400, 300}, rgb(0xFFFFFF));
                     const Font f = ui.font(FontFamily::Regular, 14);
                     p.AddText(f.face, f.size, {10, 10}, rgb(0x000000), "MWMW Zarvelin MWMW");
                   }),
                   {}};
  }));
  auto dark_pixels = [&] {
    int n = 0;
    for (int y = 0; y < image_.height; ++y) {
      for (int x = 0; x < image_.width; ++x) n += channel(image_.pixel(x, y), 24) < 128;
    }
    return n;
  };
  draw();
  const int first = dark_pixels();
  EXPECT_GT(first, static_cast<int>(150 * scale() * scale())) << "the glyphs are there";
  // Another density bakes another atlas, which the next picture uploads.
  const float other = scale() == 1.0f ? 2.0f : 1.0f;
  window_.set_pixel_scale(other);
  window_.frame();
  ASSERT_TRUE(window_.render(image_)) << window_.error();
  EXPECT_EQ(image_.width, static_cast<int>(400 * other));
  const double ratio = static_cast<double>(dark_pixels()) / first;
  EXPECT_NEAR(ratio, other * other / (scale() * scale()), 0.25 * other * other / (scale() * scale()));
}

TEST_P(Pictures, ATextureUploadedAfterTheFirstPictureIsDrawnToo) {
  Texture late;
  ASSERT_TRUE(window_.create(painting([&](Ui& ui) {
    ui.painter().AddRectFilled({0, 0}, {400, 300}, rgb(0x000000));
    ui.paint_texture(late, {10, 10, 110, 110});
  })));
  draw();
  EXPECT_EQ(at(60, 60), opaque(0x000000));
  Toolkit toolkit(window_.core());
  const uint8_t green[] = {0, 255, 0, 255};
  late = toolkit.upload_texture("late", 1, 1, green);
  draw();
  EXPECT_EQ(at(60, 60), opaque(0x00FF00));
}

INSTANTIATE_TEST_SUITE_P(Scales, Pictures, ::testing::Values(1.0f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& param_info) {
                           return param_info.param == 1.0f ? std::string("x1") : std::string("x2");
                         });

TEST(Screenshot, WritesTheLastFrameAsAPngOfThePixelSize) {
  HeadlessWindow window({.width = 120, .height = 80, .pixel_scale = 2});
  ASSERT_TRUE(window.create(painting([](Ui& ui) {
    ui.painter().AddRectFilled({0, 0}, {120, 80}, rgb(0x1F2327));
    ui.painter().AddRectFilled({60, 0}, {120, 80}, rgb(0x9FC2F5));
  })));
  window.frame();
  const std::string path = ::testing::TempDir() + "/zv-screenshot-" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(window.screenshot(path)) << window.error();
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 3);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 240);
  EXPECT_EQ(h, 160);
  EXPECT_EQ(channels, 3) << "an opaque picture";
  auto rgb_at = [&](int x, int y) {
    const unsigned char* p = pixels + (y * w + x) * 3;
    return static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
  };
  EXPECT_EQ(rgb_at(10, 150), 0x1F2327u);
  EXPECT_EQ(rgb_at(230, 10), 0x9FC2F5u);
  stbi_image_free(pixels);
  std::remove(path.c_str());

  EXPECT_FALSE(window.screenshot("/nonexistent-folder/x.png"));
  EXPECT_NE(window.error().find("/nonexistent-folder/x.png"), std::string::npos);
}

TEST(Screenshot, WithoutAFrameThereIsNothingToDraw) {
  HeadlessWindow window({});
  Image image;
  EXPECT_FALSE(window.render(image));
  EXPECT_EQ(window.error(), "no frame has been run yet");
}

TEST(ScreenshotDeathTest, WithoutEglFramesStillRunAndThePictureSaysWhy) {
  // A fresh process with no EGL driver at all (GLVND finds no vendor).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl-vendor.json", 1);
        HeadlessWindow window({});
        Texture texture;
        const bool created = window.create([&](Toolkit& toolkit) {
          const uint8_t pixel[] = {1, 2, 3, 4};
          texture = toolkit.upload_texture("t", 1, 1, pixel);
          return Created{std::make_unique<Painted>([&](Ui& ui) { ui.paint_texture(texture, {0, 0, 10, 10}); }), {}};
        });
        window.frame();
        window.frame();
        Image image;
        const bool drawn = window.render(image);
        const bool drawn_again = window.render(image);
        std::fprintf(stderr, "reason: %s\n", window.error().c_str());
        const bool ok = created && texture.id && window.frames_run() == 2 && !drawn && !drawn_again &&
                        window.error().find("EGL") != std::string::npos;
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "reason: .*EGL");
}

}  // namespace
}  // namespace zv::gui
