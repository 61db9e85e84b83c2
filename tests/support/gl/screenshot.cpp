/*
 * Captures the screen by running xwd on the root window into a temporary file, parses the file's
 * header and TrueColor or DirectColor pixels into an Image of 0xRRGGBB words, and measures such
 * images for the tests' checks. read_xwd checks every header field that sizes or addresses memory
 * before it allocates or indexes. It then builds one lookup table per channel that maps the masked
 * bits to 8 bits, and copies only the requested rectangle, clipped to the pixmap.
 * window_screenshot asks x_windows for the window's on-screen rectangle and passes it to
 * screenshot as the crop.
 */
#include "support/gl/screenshot.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/gl/x_windows.h"
#include "support/time_limit.h"

namespace testing_support {

namespace {

// The fields of xwd's header, 32-bit big-endian words in this order.
enum XwdField {
  kHeaderSize,
  kFileVersion,
  kPixmapFormat,
  kPixmapDepth,
  kPixmapWidth,
  kPixmapHeight,
  kXOffset,
  kByteOrder,
  kBitmapUnit,
  kBitmapBitOrder,
  kBitmapPad,
  kBitsPerPixel,
  kBytesPerLine,
  kVisualClass,
  kRedMask,
  kGreenMask,
  kBlueMask,
  kBitsPerRgb,
  kColormapEntries,
  kColourCount,
  // The header is 25 words (100 bytes); only the fields named above are used, and the rest are
  // read but ignored.
  kXwdFields = 25
};
constexpr std::uint32_t kXwdVersion = 7;
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kTrueColor = 4;
constexpr std::uint32_t kDirectColor = 5;
constexpr std::uint32_t kColourEntrySize = 12;

// The caller must make sure that offset + 4 fits in bytes; the first byte is the most significant,
// so 00 00 00 07 gives 7.
std::uint32_t big_endian_word(const std::string& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return v;
}

}  // namespace

// Clips the rectangle to the image and returns an empty Image when nothing is left; on a 100x50
// image, crop(-10, 40, 30, 20) gives x 0..20 and y 40..50, which is 20x10 pixels.
Image Image::crop(int x, int y, int w, int h) const {
  Image part;
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
  if (x1 <= x0 || y1 <= y0) return part;
  part.width = x1 - x0;
  part.height = y1 - y0;
  part.pixels.reserve(static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height));
  for (int row = y0; row < y1; ++row)
    for (int col = x0; col < x1; ++col) part.pixels.push_back(at(col, row));
  return part;
}

std::optional<Image> read_xwd(const std::string& bytes, int x, int y, int w, int h) {
  // Reading the 25 words needs at least 100 bytes.
  if (bytes.size() < kXwdFields * 4) return std::nullopt;
  std::array<std::uint32_t, kXwdFields> field{};
  for (std::size_t i = 0; i < field.size(); ++i) field[i] = big_endian_word(bytes, 4 * i);
  const std::uint32_t visual = field[kVisualClass];
  // The header-size check keeps the pixel start at or beyond the parsed words.
  if (field[kFileVersion] != kXwdVersion || field[kPixmapFormat] != kZPixmap ||
      (visual != kTrueColor && visual != kDirectColor) || field[kHeaderSize] < kXwdFields * 4)
    return std::nullopt;
  // These are 64-bit, so products such as line * height cannot wrap before they are compared with
  // the buffer's size.
  const std::uint64_t width = field[kPixmapWidth], height = field[kPixmapHeight];
  const std::uint64_t line = field[kBytesPerLine];
  // A screen, not a poster: bounds every size before anything is allocated.
  if (width == 0 || height == 0 || width > 16384 || height > 16384) return std::nullopt;
  // Pixels of three or four bytes; a line may be padded beyond them.
  const std::uint64_t step = field[kBitsPerPixel] / 8;
  // The % 8 test rejects widths such as 28 bits, which would pass as step 3; for 32 bits and width
  // 1920, a line needs at least 7680 bytes.
  if ((step != 3 && step != 4) || field[kBitsPerPixel] % 8 != 0 || line < width * step)
    return std::nullopt;
  const std::uint64_t colours = field[kColourCount];
  const std::uint64_t start = std::uint64_t(field[kHeaderSize]) + colours * kColourEntrySize;
  // Once start + line * height fits in bytes, every pixel read below stays inside the buffer,
  // because each row reads at most width * step <= line bytes.
  if (colours > 65536 || start + line * height > bytes.size()) return std::nullopt;

  // Each channel's value to 8 bits, looked up; direct colour goes through
  // the colour map (16-bit values).
  const std::array<std::uint32_t, 3> masks{field[kRedMask], field[kGreenMask], field[kBlueMask]};
  std::array<int, 3> shifts{};
  std::array<std::vector<std::uint8_t>, 3> to_8_bits;
  for (int c = 0; c < 3; ++c) {
    const std::uint32_t mask = masks[c];
    // Shift counts the zero bits below the mask: 0xFF0000 gives shift 16 and max 255, so the table
    // is the identity; a 5-bit mask 0xF800 gives max 31, where 31 maps to 255 and 16 to 131.
    if (mask == 0 || (mask >> shifts[c]) == 0) return std::nullopt;
    while (!((mask >> shifts[c]) & 1u)) ++shifts[c];
    const std::uint32_t max = mask >> shifts[c];
    // This bounds each table at 65536 entries.
    if (max > 0xFFFF) return std::nullopt;
    to_8_bits[c].resize(max + 1);
    for (std::uint32_t v = 0; v <= max; ++v) {
      std::uint32_t value = v * 255u / max;
      // Values at or beyond the colour count keep their scaled value.
      if (visual == kDirectColor && v < colours) {
        // Entries follow the header at 12 bytes each, with the red, green and blue 16-bit values
        // at +4, +6 and +8; the first byte of each is its high byte, so 8 bits. Because v <
        // colours, the entry lies below start.
        const std::size_t entry = field[kHeaderSize] + v * kColourEntrySize + 4 + 2 * c;
        value = static_cast<unsigned char>(bytes[entry]);
      }
      to_8_bits[c][v] = static_cast<std::uint8_t>(value);
    }
  }
  x = std::max(x, 0);
  y = std::max(y, 0);
  // The sums are 64-bit, so a huge w cannot overflow int; a w or h that is negative or zero yields
  // nullopt.
  const int x1 = std::min<std::int64_t>(std::int64_t(x) + w, std::int64_t(width));
  const int y1 = std::min<std::int64_t>(std::int64_t(y) + h, std::int64_t(height));
  if (x1 <= x || y1 <= y) return std::nullopt;
  const bool lsb_first = field[kByteOrder] == 0;
  Image image;
  image.width = x1 - x;
  image.height = y1 - y;
  image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
  for (int row = y; row < y1; ++row) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + start +
                             std::uint64_t(row) * line + std::uint64_t(x) * step;
    for (int col = x; col < x1; ++col, p += step) {
      std::uint32_t pixel = 0;
      // Byte order 0 is LSBFirst: the bytes 11 22 33 44 make 0x44332211, and 0x11223344 otherwise.
      for (std::size_t b = 0; b < step; ++b)
        pixel |= lsb_first ? std::uint32_t(p[b]) << (8 * b)
                           : std::uint32_t(p[b]) << (8 * (step - 1 - b));
      image.pixels.push_back(std::uint32_t(to_8_bits[0][(pixel & masks[0]) >> shifts[0]]) << 16 |
                             std::uint32_t(to_8_bits[1][(pixel & masks[1]) >> shifts[1]]) << 8 |
                             to_8_bits[2][(pixel & masks[2]) >> shifts[2]]);
    }
  }
  return image;
}

// Needs DISPLAY; the process id in the file name keeps test processes that run side by side from
// writing the same file.
std::optional<Image> screenshot(int x, int y, int w, int h) {
  if (!std::getenv("DISPLAY")) return std::nullopt;
  const std::string path =
      (std::filesystem::temp_directory_path() / ("xwd_root_" + std::to_string(::getpid()) + ".xwd"))
          .string();
  const std::string command =
      until_time_limit("xwd -root -silent -out '" + path + "'") + " 2>/dev/null";
  std::optional<Image> image;
  // The file is read only when the command exits with status 0; it is removed either way.
  if (std::system(command.c_str()) == 0) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    image = read_xwd(bytes.str(), x, y, w, h);
  }
  std::remove(path.c_str());
  return image;
}

std::optional<Image> window_screenshot(unsigned long window) {
  const std::optional<WindowRect> rect = window_rect(window);
  if (!rect) return std::nullopt;
  return screenshot(rect->x, rect->y, rect->width, rect->height);
}

// Writes a binary P6 with a maximum value of 255 and three bytes per pixel; the stream's state is
// the result, so a failed open or write gives false.
bool write_ppm(const Image& image, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << image.width << " " << image.height << "\n255\n";
  for (const std::uint32_t p : image.pixels) {
    const char rgb[3] = {static_cast<char>(red(p)), static_cast<char>(green(p)),
                         static_cast<char>(blue(p))};
    out.write(rgb, 3);
  }
  return static_cast<bool>(out);
}

std::uint8_t red(std::uint32_t rgb) {
  return static_cast<std::uint8_t>(rgb >> 16);
}
std::uint8_t green(std::uint32_t rgb) {
  return static_cast<std::uint8_t>(rgb >> 8);
}
std::uint8_t blue(std::uint32_t rgb) {
  return static_cast<std::uint8_t>(rgb);
}
// Rec. 601 weights, so white gives 255 and black 0.
double luma(std::uint32_t rgb) {
  return 0.299 * red(rgb) + 0.587 * green(rgb) + 0.114 * blue(rgb);
}

// Returns the fraction of pixels for which test holds; an empty image gives 0 rather than dividing
// by zero.
double share(const Image& image, const std::function<bool(std::uint32_t)>& test) {
  if (image.pixels.empty()) return 0.0;
  const auto n = std::count_if(image.pixels.begin(), image.pixels.end(), test);
  return static_cast<double>(n) / static_cast<double>(image.pixels.size());
}

Box bounding_box(const Image& image, const std::function<bool(std::uint32_t)>& test) {
  // Starts inverted, so the first matching pixel sets all four edges; x1 and y1 are inclusive.
  Box box{image.width, image.height, -1, -1};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (test(image.at(x, y))) {
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x);
        box.y1 = std::max(box.y1, y);
      }
  // No match leaves x1 at -1 and returns a default Box.
  if (box.x1 < 0) return Box{};
  return box;
}

double changed_share(const Image& a, const Image& b, int tolerance) {
  // Different sizes or an empty image count as wholly changed.
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 1.0;
  std::size_t changed = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const std::uint32_t p = a.pixels[i], q = b.pixels[i];
    // A pixel counts as changed when any channel differs by more than tolerance: with tolerance 2,
    // a red of 100 against 103 counts.
    if (std::abs(int(red(p)) - int(red(q))) > tolerance ||
        std::abs(int(green(p)) - int(green(q))) > tolerance ||
        std::abs(int(blue(p)) - int(blue(q))) > tolerance)
      ++changed;
  }
  return static_cast<double>(changed) / static_cast<double>(a.pixels.size());
}

}  // namespace testing_support
