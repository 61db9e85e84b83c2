// Reading the program's screen for the selected item of the dialog that
// takes the keys: a green item text with the Enter key's picture beside it.
// A step's panel stays lit behind an open menu, and balls, the cue and the
// room's lights lie anywhere beside a text, so the picture is told by its
// shape (a key cap: a light grey rectangle with the letters "ENTER" in it)
// and not by light pixels alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "support/gl/screenshot.h"

namespace screen_panels {

using testing_support::Box;
using testing_support::Image;

// The pure green of a dialog's selected item (brighter in the engine's
// selected dialog; the felt always has some red and blue), and the light
// neutral grey of a key picture's cap.
inline bool selected_green(std::uint32_t p) {
  return testing_support::green(p) >= 120 && testing_support::red(p) <= 30 &&
         testing_support::blue(p) <= 30;
}
inline bool key_cap(std::uint32_t p) {
  const int r = testing_support::red(p), g = testing_support::green(p),
            b = testing_support::blue(p);
  return std::min({r, g, b}) >= 180 && std::max({r, g, b}) - std::min({r, g, b}) <= 25;
}

inline int count(const Image& image, bool (*test)(std::uint32_t)) {
  return static_cast<int>(std::count_if(image.pixels.begin(), image.pixels.end(), test));
}

// The selected item of the dialog that takes the keys: where its green
// text is, and whether the Enter key's picture stands just right of it,
// level with it.
struct Panel {
  Box box;
  int green = 0;
  bool key_picture = false;
  bool one() const { return green >= 30; }
  int centre_x() const { return (box.x0 + box.x1) / 2; }
  int centre_y() const { return (box.y0 + box.y1) / 2; }
  // Another panel, or this one moved or resized: what a key that moves the
  // selection, opens a menu or goes to another step shows.
  bool differs_from(const Panel& before) const {
    if (!before.one()) return true;
    return std::abs(centre_x() - before.centre_x()) + std::abs(centre_y() - before.centre_y()) >
               20 ||
           std::abs(box.width() - before.box.width()) > 10 ||
           std::abs(box.height() - before.box.height()) > 6;
  }
};

// The boxes of the separate patches of pixels for which the test holds:
// the rows that hold such pixels make bands (a gap of more than four rows
// ends one), and within a band the columns that hold them make runs (a gap
// wider than the band is high ends one; the space between words is
// narrower), so that one item's text is one box.
inline std::vector<Box> patches(const Image& image, bool (*test)(std::uint32_t)) {
  std::vector<Box> boxes;
  const auto row_holds = [&](int y) {
    for (int x = 0; x < image.width; ++x)
      if (test(image.at(x, y))) return true;
    return false;
  };
  for (int y = 0; y < image.height;) {
    if (!row_holds(y)) {
      ++y;
      continue;
    }
    int end = y;
    for (int gap = 0, row = y + 1; row < image.height && gap <= 4; ++row) {
      if (row_holds(row)) {
        end = row;
        gap = 0;
      } else {
        ++gap;
      }
    }
    const int band_height = end - y + 1;
    Box run;
    for (int x = 0; x < image.width; ++x) {
      int top = -1, bottom = -1;
      for (int row = y; row <= end; ++row)
        if (test(image.at(x, row))) {
          if (top < 0) top = row;
          bottom = row;
        }
      if (top < 0) {
        if (!run.empty() && x - run.x1 > band_height) {
          boxes.push_back(run);
          run = {};
        }
        continue;
      }
      if (run.empty()) run = {x, top, x, bottom};
      run.x1 = x;
      run.y0 = std::min(run.y0, top);
      run.y1 = std::max(run.y1, bottom);
    }
    if (!run.empty()) boxes.push_back(run);
    y = end + 1;
  }
  return boxes;
}

// A patch of key-cap pixels, joined side to side, that lies wholly inside
// the area: its box, and whether it is shaped as the Enter key's cap. The
// cap is wider than tall (a 176 x 104 key, drawn a little wider), from a
// third of the item's height (the power slider is a tall item) to one and
// a half times it, a full rectangle but for its rounded corners (each row
// of its middle spans nearly as much as its widest row: a ball's disc, or
// a part of one, spans much less away from its widest row), and it holds
// the darker letters of "ENTER" (a plain light rectangle, a lamp or a
// wall's edge, has none).
struct CapPatch {
  Box box;
  bool enter_key = false;
};

// The pixels of an area already taken into a patch.
class AreaMask {
 public:
  explicit AreaMask(const Box& area)
      : area_(area), taken_(static_cast<std::size_t>(area.width() * area.height())) {}
  bool inside(int x, int y) const {
    return x >= area_.x0 && x <= area_.x1 && y >= area_.y0 && y <= area_.y1;
  }
  bool on_border(int x, int y) const {
    return x == area_.x0 || x == area_.x1 || y == area_.y0 || y == area_.y1;
  }
  char& taken(int x, int y) {
    return taken_[static_cast<std::size_t>((y - area_.y0) * area_.width() + (x - area_.x0))];
  }
  const Box& area() const { return area_; }

 private:
  Box area_;
  std::vector<char> taken_;
};

// The patch of key-cap pixels that holds (x, y), taken into the mask.
inline CapPatch cap_patch(const Image& image, int x, int y, AreaMask& mask, int text_height) {
  const Box& area = mask.area();
  CapPatch patch;
  Box& b = patch.box;
  b = {x, y, x, y};
  bool cut = false;  // running into the area's border
  // Each row's leftmost and rightmost pixel of the patch, by row of the area.
  std::vector<int> first(static_cast<std::size_t>(area.height()), area.x1 + 1);
  std::vector<int> last(first.size(), -1);
  std::vector<std::pair<int, int>> stack{{x, y}};
  mask.taken(x, y) = 1;
  while (!stack.empty()) {
    const auto [px, py] = stack.back();
    stack.pop_back();
    b = {std::min(b.x0, px), std::min(b.y0, py), std::max(b.x1, px), std::max(b.y1, py)};
    const auto row = static_cast<std::size_t>(py - area.y0);
    first[row] = std::min(first[row], px);
    last[row] = std::max(last[row], px);
    if (mask.on_border(px, py)) cut = true;
    for (const auto& [nx, ny] : {std::pair{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}}) {
      if (!mask.inside(nx, ny) || mask.taken(nx, ny) || !key_cap(image.at(nx, ny))) continue;
      mask.taken(nx, ny) = 1;
      stack.push_back({nx, ny});
    }
  }
  const int w = b.width(), h = b.height();
  if (cut || h < 3 || 10 * h < 3 * text_height || 2 * h > 3 * text_height || 10 * w < 14 * h ||
      10 * w > 32 * h)
    return patch;
  // The span of each row of the patch, and the darker pixels inside the
  // spans: the letters. A panel turned a little shows the cap turned as
  // much, each row shifted a pixel or two and its top and bottom rows cut
  // short, so the rows of the middle three fifths need only span nearly as
  // much as the widest row.
  int widest = 0, narrowest = w;
  long letters = 0;
  for (int r = 0; r < h; ++r) {
    const auto i = static_cast<std::size_t>(b.y0 + r - area.y0);
    const int span = last[i] < 0 ? 0 : last[i] - first[i] + 1;
    widest = std::max(widest, span);
    if (5 * r >= h && 5 * r < 4 * h) narrowest = std::min(narrowest, span);
    for (int px = first[i]; px <= last[i]; ++px) letters += !key_cap(image.at(px, b.y0 + r));
  }
  const long area_px = static_cast<long>(w) * h;
  patch.enter_key =
      10 * (narrowest + 1) >= 9 * widest && 100 * letters >= 4 * area_px && letters >= 2;
  return patch;
}

// Whether the Enter key's picture stands just right of the text: a key cap
// starting within three text heights of it, level with it.
inline bool enter_key_beside(const Image& image, const Box& text) {
  const int h = text.height();
  const Box area{text.x1 + 1, std::max(0, text.y0 - h / 2),
                 std::min(image.width - 1, text.x1 + 5 * h),
                 std::min(image.height - 1, text.y1 + h / 2)};
  if (area.empty() || area.y1 < area.y0) return false;
  AreaMask mask(area);
  for (int y = area.y0; y <= area.y1; ++y)
    for (int x = area.x0; x <= area.x1; ++x) {
      if (mask.taken(x, y) || !key_cap(image.at(x, y))) continue;
      const CapPatch patch = cap_patch(image, x, y, mask, h);
      if (patch.enter_key && patch.box.x0 <= text.x1 + 3 * h) return true;
    }
  return false;
}

// Of the green item texts on the screen (a wizard's step stays lit behind
// an open menu), the one with the Enter key's picture beside it, within a
// dialog's size however far the dialog stands; none when no text, or more
// than one, has the picture.
inline Panel selected_panel(const Image& image) {
  Panel found;
  int with_picture = 0;
  for (const Box& box : patches(image, selected_green)) {
    if (box.width() > image.width * 2 / 5 || box.height() > image.height / 8) continue;
    Panel panel;
    panel.box = box;
    panel.green = count(image.crop(box.x0, box.y0, box.width(), box.height()), selected_green);
    panel.key_picture = enter_key_beside(image, box);
    if (panel.one() && panel.key_picture) {
      found = panel;
      ++with_picture;
    }
  }
  return with_picture == 1 ? found : Panel{};
}

}  // namespace screen_panels
