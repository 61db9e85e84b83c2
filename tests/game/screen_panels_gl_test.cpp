// The end-to-end tests' reading of the screen on screenshots of the real
// program (tests/data/screens, parts of its 1280 x 720 window under Xvfb):
// the human's "Choose ball" beside the rack with the Enter key's picture,
// the main menu opened over it, the step still lit behind the menu with
// the rack's balls right beside its text, "Choose pocket" on panels turned
// a little either way (rising to the right, with the rack's white balls
// just under its picture, and falling), and the power slider selected.
// Only the text with the key's picture is the selected item; a ball's white
// beside a text is no picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/screen_panels.h"
#include "render/texture.h"

namespace {

using screen_panels::Panel;
using testing_support::Box;
using testing_support::Image;

std::optional<Image> read_screen(const std::string& name) {
  Texture t;
  const std::string path = std::string(VARNOX_TEST_DATA) + "/screens/" + name + ".png";
  if (t.load_png(path, false, false, false) != 0 || t.bytes_per_pixel() != Texture::kRGBA)
    return std::nullopt;
  Image image;
  image.width = static_cast<int>(t.width());
  image.height = static_cast<int>(t.height());
  const std::vector<unsigned char>& p = t.pixels();
  for (std::size_t i = 0; i + 3 < p.size(); i += 4)
    image.pixels.push_back(std::uint32_t(p[i]) << 16 | std::uint32_t(p[i + 1]) << 8 | p[i + 2]);
  return image;
}

// The green item texts of the screen, top to bottom.
std::vector<Box> texts(const Image& image) {
  return screen_panels::patches(image, screen_panels::selected_green);
}

bool at(const Panel& panel, const Box& text) {
  return panel.one() && panel.box.x0 == text.x0 && panel.box.y0 == text.y0 &&
         panel.box.x1 == text.x1 && panel.box.y1 == text.y1;
}

TEST(ScreenPanels, TheSelectedItemIsTheTextWithTheEnterKeysPictureNotOneBesideBalls) {
  const std::optional<Image> step = read_screen("choose_ball_beside_the_rack");
  const std::optional<Image> menu = read_screen("main_menu_over_choose_ball");
  const std::optional<Image> rising = read_screen("choose_pocket_rising");
  const std::optional<Image> falling = read_screen("choose_pocket_falling");
  const std::optional<Image> slider = read_screen("power_slider");
  ASSERT_TRUE(step && menu && rising && falling && slider);

  // The step alone: its text, with the picture and the rack beside it.
  const std::vector<Box> step_texts = texts(*step);
  ASSERT_EQ(step_texts.size(), 1u);
  EXPECT_TRUE(screen_panels::enter_key_beside(*step, step_texts[0]));
  EXPECT_TRUE(at(screen_panels::selected_panel(*step), step_texts[0]));

  // The menu over it: "Resume" with the picture, and the step's text lit
  // lower down with the rack's balls beside it and no picture.
  const std::vector<Box> menu_texts = texts(*menu);
  ASSERT_EQ(menu_texts.size(), 2u);
  const Box& resume = menu_texts[0];
  const Box& choose_ball = menu_texts[1];
  EXPECT_TRUE(screen_panels::enter_key_beside(*menu, resume));
  EXPECT_FALSE(screen_panels::enter_key_beside(*menu, choose_ball));
  EXPECT_TRUE(at(screen_panels::selected_panel(*menu), resume));

  // With the menu's picture gone (its light cap painted in the menu's dark
  // grey), no text has one: the balls do not stand in for it.
  Image without = *menu;
  const int h = resume.height();
  for (int y = resume.y0 - h / 2; y <= resume.y1 + h / 2; ++y)
    for (int x = resume.x1 + 1; x <= resume.x1 + 5 * h && x < without.width; ++x) {
      std::uint32_t& p = without.pixels[static_cast<std::size_t>(y * without.width + x)];
      if (screen_panels::key_cap(p)) p = 0x202020;
    }
  EXPECT_FALSE(screen_panels::enter_key_beside(without, resume));
  EXPECT_FALSE(screen_panels::selected_panel(without).one());

  // Panels turned a little, their pictures too (each row of the cap
  // shifted, its top and bottom rows cut short), and the power slider, a
  // green bar twice a text's height with a picture of an item's size
  // beside it.
  for (const Image* image : {&*rising, &*falling, &*slider}) {
    const std::vector<Box> one = texts(*image);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(at(screen_panels::selected_panel(*image), one[0]));
  }
}

TEST(ScreenPanels, BesideATextOnlyAWideKeyCapWithLettersIsTheEnterKeysPicture) {
  // Shapes drawn right of the step's text on the menu's screen, where only
  // small balls stand: a copy of the menu's own Enter picture reads as one,
  // and no light shape of a ball or of the room does. Sizes are in text
  // heights; "ink" is dark strokes inside, as letters or a ball's number.
  const std::optional<Image> menu = read_screen("main_menu_over_choose_ball");
  ASSERT_TRUE(menu);
  const std::vector<Box> menu_texts = texts(*menu);
  ASSERT_EQ(menu_texts.size(), 2u);
  const Box& resume = menu_texts[0];
  const Box& text = menu_texts[1];
  const int h = text.height();
  // The light cap of the menu's picture and a pixel round it.
  Box picture{menu->width, menu->height, -1, -1};
  for (int y = resume.y0; y <= resume.y1; ++y)
    for (int x = resume.x1 + 1; x < menu->width; ++x)
      if (screen_panels::key_cap(menu->at(x, y)))
        picture = {std::min(picture.x0, x - 1), std::min(picture.y0, y - 1),
                   std::max(picture.x1, x + 1), std::max(picture.y1, y + 1)};
  ASSERT_FALSE(picture.empty());
  ASSERT_LE(picture.height(), 2 * h);

  enum class Outline { ellipse, rectangle, disc_top, enter_picture };
  const struct {
    const char* name;
    Outline outline;
    float width, height;
    bool ink, picture;
  } cases[] = {
      {"a ball as high as the text", Outline::ellipse, 1.0f, 1.0f, false, false},
      {"a ball's number seen from the side", Outline::ellipse, 1.8f, 0.8f, true, false},
      {"the ivory top of a stripe ball", Outline::disc_top, 2.0f, 0.6f, false, false},
      {"a light rectangle with nothing in it", Outline::rectangle, 1.8f, 0.8f, false, false},
      {"a square key with letters (Esc)", Outline::rectangle, 1.1f, 1.0f, true, false},
      {"the menu's Enter picture", Outline::enter_picture, 0.0f, 0.0f, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Image image = *menu;
    const bool copy = c.outline == Outline::enter_picture;
    const int w = copy ? picture.width() : int(c.width * float(h));
    const int tall = copy ? picture.height() : int(c.height * float(h));
    // Half a text height right of the text, level with its middle.
    const int x0 = text.x1 + h / 2, y0 = (text.y0 + text.y1) / 2 - tall / 2;
    for (int y = 0; y < tall; ++y)
      for (int x = 0; x < w; ++x) {
        const float u = (float(x) + 0.5f) / float(w), v = (float(y) + 0.5f) / float(tall);
        std::uint32_t& p = image.pixels[static_cast<std::size_t>((y0 + y) * image.width + x0 + x)];
        if (copy) {
          p = menu->at(picture.x0 + x, picture.y0 + y);
          continue;
        }
        // The top of a disc as wide as the shape, so much of it as is high.
        const float dy = (float(y) + 0.5f - 0.5f * float(w)) / float(w);
        const bool inside =
            c.outline == Outline::rectangle ||
            (c.outline == Outline::ellipse &&
             (u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f) <= 0.25f) ||
            (c.outline == Outline::disc_top && (u - 0.5f) * (u - 0.5f) + dy * dy <= 0.25f);
        if (!inside) continue;
        const int column = int(6.0f * u);
        const bool stroke = c.ink && v > 0.25f && v < 0.75f && (column == 2 || column == 3);
        p = stroke ? 0x303030 : 0xe6e6e6;
      }
    EXPECT_EQ(screen_panels::enter_key_beside(image, text), c.picture);
  }
}

}  // namespace
