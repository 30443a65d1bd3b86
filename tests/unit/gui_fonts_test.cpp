// The program's fonts: the four families read from simulated fonts folders,
// the toolkit's family lists, font data the toolkit cannot bake, the sizes
// the views use baked 1:1, and item texts of any script.
#include <gtest/gtest.h>

#include <cfloat>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "gui/fonts.h"
#include "gui/headless/twin.h"
#include "sim_fixture.h"
#include "windows_fonts.h"

namespace zv::gui {
namespace {

using testing::host_file_bytes;

constexpr const char* kLiberation = "/usr/share/fonts/truetype/liberation/";

// Real font files under the Windows names, each name with bytes of its own,
// so that a test can tell which file a family was read from.
const std::map<std::string, std::string>& stand_ins() {
  static const std::map<std::string, std::string> files = {
      {"segoeui.ttf", std::string(kLiberation) + "LiberationSans-Regular.ttf"},
      {"seguisb.ttf", std::string(kLiberation) + "LiberationSans-Italic.ttf"},
      {"segoeuib.ttf", std::string(kLiberation) + "LiberationSans-Bold.ttf"},
      {"seguisym.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
      {"tahoma.ttf", "/usr/share/wine/fonts/tahoma.ttf"},
      {"tahomabd.ttf", "/usr/share/wine/fonts/tahomabd.ttf"},
      {"arial.ttf", std::string(kLiberation) + "LiberationSerif-Regular.ttf"},
      {"arialbd.ttf", std::string(kLiberation) + "LiberationSerif-Bold.ttf"},
  };
  return files;
}

const std::vector<uint8_t>& bytes_of(const std::string& windows_name) {
  static std::map<std::string, std::vector<uint8_t>> cache;
  auto [it, fresh] = cache.try_emplace(windows_name);
  if (fresh) it->second = host_file_bytes(stand_ins().at(windows_name));
  return it->second;
}

class FontsFolder : public testing::SimTest {
 protected:
  FontsFolder() { m_.set_env("SystemRoot", "C:\\Windows"); }

  void put(const std::vector<std::string>& names, const std::string& folder = "C:\\Windows\\Fonts") {
    m_.add_folder(folder);
    for (const std::string& name : names) m_.set_file_contents(folder + "\\" + name, bytes_of(name));
  }

  // The file whose bytes a font data holds, or absent.
  static std::optional<std::string> file_of(const FontDefinitions& d, const std::string& data_name) {
    for (const FontDefinitions::Data& data : d.fonts) {
      if (data.name != data_name) continue;
      for (const auto& [name, path] : stand_ins()) {
        if (bytes_of(name) == data.bytes) return name;
      }
      return "(other bytes)";
    }
    return std::nullopt;
  }
};

struct FolderCase {
  const char* what;
  std::vector<std::string> files;
  std::optional<std::string> regular, semi, bold, symbols;
};

class FontsFromFolder : public FontsFolder, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(FontsFromFolder, EachFamilyComesFromItsFirstReadableCandidate) {
  const FolderCase& c = GetParam();
  put(c.files);
  std::variant<FontDefinitions, std::string> loaded = load_program_fonts();
  ASSERT_TRUE(std::holds_alternative<FontDefinitions>(loaded)) << std::get<std::string>(loaded);
  const FontDefinitions& d = std::get<FontDefinitions>(loaded);
  EXPECT_EQ(file_of(d, "regular"), c.regular);
  EXPECT_EQ(file_of(d, "semi"), c.semi);
  EXPECT_EQ(file_of(d, "bold"), c.bold);
  EXPECT_EQ(file_of(d, "symbols"), c.symbols);
  EXPECT_EQ(d.fonts.size(), 1u + c.semi.has_value() + c.bold.has_value() + c.symbols.has_value());

  const std::vector<std::string> with_symbols = c.symbols ? std::vector<std::string>{"symbols"} : std::vector<std::string>{};
  auto list = [&](const char* first) {
    std::vector<std::string> l{first};
    l.insert(l.end(), with_symbols.begin(), with_symbols.end());
    return l;
  };
  EXPECT_EQ(d.proportional, list("regular"));
  EXPECT_EQ(d.monospace, list("regular"));
  EXPECT_EQ(d.semi, list(c.semi ? "semi" : "regular"));
  EXPECT_EQ(d.bold, list(c.bold ? "bold" : "regular"));
  EXPECT_TRUE(changes().empty());
  EXPECT_EQ(m_.open_handles(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, FontsFromFolder,
    ::testing::Values(
        FolderCase{"segoe_ui", {"segoeui.ttf", "seguisb.ttf", "segoeuib.ttf", "seguisym.ttf", "tahoma.ttf",
                                "tahomabd.ttf", "arial.ttf", "arialbd.ttf"},
                   "segoeui.ttf", "seguisb.ttf", "segoeuib.ttf", "seguisym.ttf"},
        FolderCase{"segoe_ui_without_semibold", {"segoeui.ttf", "segoeuib.ttf", "seguisym.ttf", "tahomabd.ttf"},
                   "segoeui.ttf", "segoeuib.ttf", "segoeuib.ttf", "seguisym.ttf"},
        FolderCase{"tahoma_only", {"tahoma.ttf", "tahomabd.ttf"}, "tahoma.ttf", "tahomabd.ttf", "tahomabd.ttf",
                   std::nullopt},
        FolderCase{"arial_only", {"arial.ttf", "arialbd.ttf"}, "arial.ttf", "arialbd.ttf", "arialbd.ttf",
                   std::nullopt},
        FolderCase{"regular_face_alone", {"tahoma.ttf", "seguisym.ttf"}, "tahoma.ttf", std::nullopt, std::nullopt,
                   "seguisym.ttf"},
        FolderCase{"a_bold_face_of_another_family", {"arial.ttf", "tahomabd.ttf"}, "arial.ttf", "tahomabd.ttf",
                   "tahomabd.ttf", std::nullopt}),
    [](const ::testing::TestParamInfo<FolderCase>& param_info) { return std::string(param_info.param.what); });

TEST_F(FontsFolder, WithoutARegularFaceCreationFailsWithTheFontText) {
  put({"segoeuib.ttf", "tahomabd.ttf", "arialbd.ttf", "seguisym.ttf"});
  std::variant<FontDefinitions, std::string> loaded = load_program_fonts();
  ASSERT_TRUE(std::holds_alternative<std::string>(loaded));
  EXPECT_EQ(std::get<std::string>(loaded), "Segoe UI, Tahoma, Arial: ?");

  HeadlessWindow window({});
  Toolkit toolkit(window.core());
  EXPECT_EQ(install_program_fonts(toolkit), "Segoe UI, Tahoma, Arial: ?");
}

TEST_F(FontsFolder, AnEmptyOrMissingFolderHasNoRegularFace) {
  EXPECT_TRUE(std::holds_alternative<std::string>(load_program_fonts()));
  m_.add_folder("C:\\Windows\\Fonts");
  EXPECT_TRUE(std::holds_alternative<std::string>(load_program_fonts()));
}

TEST_F(FontsFolder, TheFolderFollowsSystemRoot) {
  put({"arial.ttf"}, "D:\\WinNT\\Fonts");
  put({"tahoma.ttf"}, "C:\\Windows\\Fonts");
  m_.set_env("SystemRoot", "D:\\WinNT");
  EXPECT_EQ(fonts_folder(), "D:\\WinNT\\Fonts");
  EXPECT_EQ(file_of(std::get<FontDefinitions>(load_program_fonts()), "regular"), "arial.ttf");

  m_.unset_env("SystemRoot");
  EXPECT_EQ(fonts_folder(), "C:\\Windows\\Fonts");
  EXPECT_EQ(file_of(std::get<FontDefinitions>(load_program_fonts()), "regular"), "tahoma.ttf");

  // An empty value would make a relative path; it counts as unset.
  m_.set_env("SystemRoot", "");
  EXPECT_EQ(fonts_folder(), "C:\\Windows\\Fonts");
}

TEST_F(FontsFolder, AFileThatCannotBeReadOrHoldsNoFontIsPassedOver) {
  put({"segoeui.ttf", "tahoma.ttf", "arial.ttf"});
  // segoeui.ttf locked: the next candidate.
  m_.add_fault({sim::Call::OpenFile, "C:\\Windows\\Fonts\\segoeui.ttf", sys::err::sharing_violation});
  EXPECT_EQ(file_of(std::get<FontDefinitions>(load_program_fonts()), "regular"), "tahoma.ttf");
  // tahoma.ttf opens but fails while it is read.
  m_.add_fault({sim::Call::ReadFile, "C:\\Windows\\Fonts\\tahoma.ttf", sys::err::access_denied});
  EXPECT_EQ(file_of(std::get<FontDefinitions>(load_program_fonts()), "regular"), "arial.ttf");
  m_.clear_faults();

  // A cut-off copy and a file of something else under a font's name.
  std::vector<uint8_t> cut = bytes_of("segoeui.ttf");
  cut.resize(cut.size() / 2);
  m_.set_file_contents("C:\\Windows\\Fonts\\segoeui.ttf", cut);
  m_.set_file_contents("C:\\Windows\\Fonts\\tahoma.ttf", std::vector<uint8_t>(4096, 'x'));
  EXPECT_EQ(file_of(std::get<FontDefinitions>(load_program_fonts()), "regular"), "arial.ttf");
  EXPECT_EQ(m_.open_handles(), 0u);
}

TEST_F(FontsFolder, AFolderUnderAFontsNameIsPassedOver) {
  put({"tahoma.ttf"});
  m_.add_folder("C:\\Windows\\Fonts\\segoeui.ttf");
  EXPECT_EQ(file_of(std::get<FontDefinitions>(load_program_fonts()), "regular"), "tahoma.ttf");
}

TEST_F(FontsFolder, LoadingAFamilyReplacesItsDataAndFailingLeavesTheDefinitionsAsTheyWere) {
  put({"tahoma.ttf", "arial.ttf"});
  FontDefinitions d;
  d.fonts.push_back({"regular", {1, 2, 3}});
  d.fonts.push_back({"other", {4}});
  constexpr std::string_view kArial[] = {"missing.ttf", "arial.ttf"};
  EXPECT_TRUE(load_font_family("C:\\Windows\\Fonts", d, "regular", kArial));
  ASSERT_EQ(d.fonts.size(), 2u);
  EXPECT_EQ(file_of(d, "regular"), "arial.ttf");
  EXPECT_EQ(d.fonts[0].bytes, std::vector<uint8_t>{4});

  const FontDefinitions before = d;
  constexpr std::string_view kNone[] = {"missing.ttf", "gone.ttf"};
  EXPECT_FALSE(load_font_family("C:\\Windows\\Fonts", d, "semi", kNone));
  EXPECT_FALSE(load_font_family("", d, "semi", kArial)) << "no folder: nothing is read from the current directory";
  ASSERT_EQ(d.fonts.size(), before.fonts.size());
  for (size_t i = 0; i < d.fonts.size(); ++i) {
    EXPECT_EQ(d.fonts[i].name, before.fonts[i].name);
    EXPECT_EQ(d.fonts[i].bytes, before.fonts[i].bytes);
  }
}

TEST(FontFamilyList, OwnFaceOrRegularThenSymbols) {
  struct Case {
    const char* own;
    bool own_loaded, symbols_loaded;
    std::vector<std::string> list;
  };
  const Case cases[] = {
      {"semi", true, true, {"semi", "symbols"}},
      {"semi", false, true, {"regular", "symbols"}},
      {"bold", true, false, {"bold"}},
      {"bold", false, false, {"regular"}},
      {"regular", true, true, {"regular", "symbols"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(font_family_list(c.own, c.own_loaded, c.symbols_loaded), c.list)
        << c.own << " " << c.own_loaded << " " << c.symbols_loaded;
  }
}

TEST(FontData, OnlyFontsTheBakerCanReadAreUsable) {
  const std::vector<uint8_t> font = bytes_of("arial.ttf");
  EXPECT_TRUE(font_data_usable(font));
  EXPECT_TRUE(font_data_usable(bytes_of("seguisym.ttf")));
  EXPECT_FALSE(font_data_usable({}));
  EXPECT_FALSE(font_data_usable(std::vector<uint8_t>(font.begin(), font.begin() + 200))) << "table directory only";
  EXPECT_FALSE(font_data_usable(std::vector<uint8_t>(font.begin(), font.end() - 1))) << "last table cut off";
  std::vector<uint8_t> text(1000, 'A');
  EXPECT_FALSE(font_data_usable(text));
  // A collection header that points past its end.
  std::vector<uint8_t> collection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0x7F, 0, 0, 0};
  EXPECT_FALSE(font_data_usable(collection));
  // A collection whose first face is the font.
  collection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 16};
  std::vector<uint8_t> shifted = font;
  // The face's table offsets count from the file's start: move them by 16.
  const size_t tables = static_cast<size_t>(shifted[4] << 8 | shifted[5]);
  for (size_t i = 0; i < tables; ++i) {
    uint8_t* offset = &shifted[12 + i * 16 + 8];
    uint32_t v = static_cast<uint32_t>(offset[0]) << 24 | offset[1] << 16 | offset[2] << 8 | offset[3];
    v += 16;
    offset[0] = static_cast<uint8_t>(v >> 24);
    offset[1] = static_cast<uint8_t>(v >> 16);
    offset[2] = static_cast<uint8_t>(v >> 8);
    offset[3] = static_cast<uint8_t>(v);
  }
  collection.insert(collection.end(), shifted.begin(), shifted.end());
  EXPECT_TRUE(font_data_usable(collection));
}

// -- the fonts as the toolkit bakes them ---------------------------------------

class BakedFonts : public FontsFolder, public ::testing::WithParamInterface<float> {
 protected:
  BakedFonts() {
    testing::add_windows_fonts(m_, "C:\\Windows\\Fonts");
    Toolkit toolkit(window_.core());
    EXPECT_EQ(install_program_fonts(toolkit), std::nullopt);
    window_.set_pixel_scale(GetParam());
  }
  HeadlessWindow window_{{.width = 400, .height = 300}};
};

TEST_P(BakedFonts, EverySizeTheViewsUseIsBakedAtThePixelDensity) {
  const float scale = GetParam();
  window_.frame();
  struct Use {
    FontFamily family;
    float size;
  };
  // The sizes of the title bar, tiles, About view and footer, main view,
  // confirmation and results, widgets, item rows and the step list.
  const Use uses[] = {
      {FontFamily::Regular, 11.5f}, {FontFamily::Regular, 12.0f}, {FontFamily::Regular, 12.5f},
      {FontFamily::Regular, 13.0f}, {FontFamily::Regular, 14.0f}, {FontFamily::Regular, 14.5f},
      {FontFamily::Semi, 11.0f},    {FontFamily::Semi, 11.5f},    {FontFamily::Semi, 12.0f},
      {FontFamily::Semi, 12.5f},    {FontFamily::Semi, 13.0f},    {FontFamily::Semi, 13.5f},
      {FontFamily::Semi, 14.0f},    {FontFamily::Semi, 14.5f},    {FontFamily::Semi, 15.0f},
      {FontFamily::Semi, 15.5f},    {FontFamily::Semi, 18.0f},    {FontFamily::Semi, 21.0f},
      {FontFamily::Bold, 15.0f * 40.0f / 42.0f}, {FontFamily::Bold, 23.0f},
  };
  for (const Use& use : uses) {
    const Font font = window_.core().font(use.family, use.size);
    ASSERT_NE(font.face, nullptr);
    EXPECT_FLOAT_EQ(font.face->FontSize, use.size * scale)
        << "family " << static_cast<int>(use.family) << " size " << use.size << " is drawn scaled";
    EXPECT_EQ(font.size, use.size);
  }
}

TEST_P(BakedFonts, TheFamiliesDrawFromTheirOwnFiles) {
  window_.frame();
  const std::vector<testing::WindowsFont> fonts = testing::windows_fonts();
  auto size_of = [&](const char* windows_name) {
    for (const testing::WindowsFont& f : fonts) {
      if (f.windows_name == windows_name) return static_cast<int>(host_file_bytes(f.source).size());
    }
    return -1;
  };
  EXPECT_EQ(window_.core().font(FontFamily::Regular, 13).face->ConfigData->FontDataSize, size_of("arial.ttf"));
  EXPECT_EQ(window_.core().font(FontFamily::Semi, 13).face->ConfigData->FontDataSize, size_of("arialbd.ttf"));
  EXPECT_EQ(window_.core().font(FontFamily::Bold, 23).face->ConfigData->FontDataSize, size_of("arialbd.ttf"));
  // The symbol face is merged into each: two sources per face.
  EXPECT_EQ(window_.core().font(FontFamily::Regular, 12).face->ConfigDataCount, 2);
}

TEST_P(BakedFonts, ItemTextsOfAnyScriptDrawWithTheFallbackGlyphForWhatNoFaceHas) {
  // Item rows are regular 12: Latin, Greek, Cyrillic and the symbol face's
  // arrows are there; other scripts, emoji, unpaired surrogates and bytes
  // that are no UTF-8 become the fallback glyph, and nothing is a format.
  const std::string texts[] = {
      "C:\\Program Files\\Microsoft Office\\root\\Office16\\WINWORD.EXE",
      "Ελληνικά Ђорђе Tiếng Việt ẞ ₴ № → ⇄",
      "中文 العربية עברית ไทย हिन्दी 😀",
      "%s%n%d {} {0} %%",
      "\xED\xA0\x80 lone surrogate \xED\xBF\xBF",
      "\xFF\xFE\xC0\x80 \xE2\x82 cut",
      std::string("embedded\0nul", 12),
  };
  float widths[std::size(texts)] = {};
  ImFont* face = nullptr;
  struct Rows : App {
    const std::string* texts;
    size_t count;
    float* widths;
    ImFont** face;
    void update(Ui& ui) override {
      const Font f = ui.font(FontFamily::Regular, 12);
      *face = f.face;
      for (size_t i = 0; i < count; ++i) {
        const std::string& t = texts[i];
        ui.painter().AddText(f.face, f.size, {4, 4 + 20.0f * static_cast<float>(i)}, IM_COL32_BLACK, t.data(),
                             t.data() + t.size());
        widths[i] = f.face->CalcTextSizeA(f.size, FLT_MAX, 0, t.data(), t.data() + t.size()).x;
      }
      ui.tooltip(texts[2], 12);
    }
  };
  auto rows = std::make_unique<Rows>();
  rows->texts = texts;
  rows->count = std::size(texts);
  rows->widths = widths;
  rows->face = &face;
  ASSERT_TRUE(window_.create([&](Toolkit&) { return Created{std::move(rows), {}}; }));
  window_.frame();
  window_.frame();
  ASSERT_NE(face, nullptr);
  for (float w : widths) EXPECT_GT(w, 0);
  EXPECT_NE(face->FindGlyph(0x03B1), face->FallbackGlyph) << "Greek alpha";
  EXPECT_NE(face->FindGlyph(0x0402), face->FallbackGlyph) << "Cyrillic Dje";
  EXPECT_NE(face->FindGlyph(0x21C4), face->FallbackGlyph) << "an arrow of the symbol face";
  EXPECT_EQ(face->FindGlyph(0x4E2D), face->FallbackGlyph) << "CJK";
  EXPECT_EQ(face->FindGlyph(0xD800), face->FallbackGlyph) << "an unpaired surrogate";
  EXPECT_EQ(face->FallbackChar, 0xFFFD) << "the replacement mark of the symbol face";
}

INSTANTIATE_TEST_SUITE_P(Scales, BakedFonts, ::testing::Values(1.0f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& param_info) {
                           return param_info.param == 1.0f ? std::string("x1") : std::string("x2");
                         });

TEST(FontBake, DataTheBakerCannotReadIsLeftOutAndTheNextFontStandsIn) {
  HeadlessWindow window({.width = 200, .height = 100});
  FontDefinitions d;
  std::vector<uint8_t> cut = bytes_of("arial.ttf");
  cut.resize(cut.size() / 3);
  d.fonts.push_back({"regular", std::vector<uint8_t>(5000, 0x5A)});
  d.fonts.push_back({"semi", cut});
  d.fonts.push_back({"symbols", bytes_of("seguisym.ttf")});
  d.proportional = {"regular", "symbols"};
  d.semi = {"semi", "symbols"};
  d.bold = {"regular"};
  window.core().install_fonts(d);
  ASSERT_TRUE(window.core().build_fonts(1.0f));
  const int symbols = static_cast<int>(bytes_of("seguisym.ttf").size());
  EXPECT_EQ(window.core().font(FontFamily::Regular, 13).face->ConfigData->FontDataSize, symbols);
  EXPECT_EQ(window.core().font(FontFamily::Semi, 13).face->ConfigData->FontDataSize, symbols);
  // Nothing usable at all: the toolkit still has a face to draw with.
  const Font bold = window.core().font(FontFamily::Bold, 23);
  ASSERT_NE(bold.face, nullptr);
  EXPECT_TRUE(bold.face->IsLoaded());
}

}  // namespace
}  // namespace zv::gui
