// Reading and converting WAV files; nothing here needs an OpenAL device.
#include "audio/waveform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "audio/wav_bytes.h"
#include "support/capture.h"
#include "support/data_root.h"

using testing_support::ByteWriter;
using testing_support::OutputCapture;
using testing_support::TempDataRoot;
using testing_support::UnseekableStream;
using namespace wav_bytes;

namespace {

// Exposes the stream reader, so tests can hand it streams of every kind.
struct ReadableWaveform : Waveform {
  using Waveform::load_wav;
};

using Samples = std::vector<std::int16_t>;

// Builds a byte string from values written as unsigned bytes, so values above 0x7f need no casts.
std::string bytes(std::initializer_list<unsigned char> b) {
  return std::string(b.begin(), b.end());
}

// A "fmt " chunk of the extensible format with the given sub-format code.
std::string extensible_fmt(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                           std::uint16_t sub_format) {
  // Sixteen format bytes, then an extension size of 22, the valid bits, a channel mask of 0, and
  // the sub-format code. Fourteen filler bytes complete the 16-byte sub-format field. The cases
  // that pass show the reader takes only the code from it.
  return chunk("fmt ", ByteWriter()
                           .raw(fmt_body(Waveform::kFormatExtensible, channels, rate, bits))
                           .u16(22)
                           .u16(bits)
                           .u32(0)
                           .u16(sub_format)
                           .raw(std::string(14, 'g'))
                           .str());
}

// 3-byte little-endian containers, the low 24 bits of each value.
std::string pcm24(const std::vector<std::int32_t>& containers) {
  // For example -256 (0xFFFFFF00) becomes the bytes 00 FF FF.
  std::string out;
  for (std::int32_t v : containers)
    for (int shift : {0, 8, 16})
      out.push_back(static_cast<char>(static_cast<std::uint32_t>(v) >> shift & 0xff));
  return out;
}

// A stream whose every read fails without reaching an end.
class BrokenStream : public std::istream {
 public:
  BrokenStream() : std::istream(&buffer_) {}

 private:
  struct Buffer : std::streambuf {
    // Each attempt to fill the buffer throws. The istream catches this and sets badbit, so reads
    // fail without ever reaching end-of-file.
    int_type underflow() override { throw std::ios_base::failure("device error"); }
  } buffer_;
};

}  // namespace

TEST(Waveform, ConvertsEachSampleFormatTo16Bits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::string file;
    Samples expected;
  };
  // Worked values. Unsigned 8-bit is shifted by 128 and scaled by 64: 0xff gives 127 * 64 = 8128.
  // For 24-bit, 56 34 12 is 0x123456 and keeps 0x1234, while fe dc ba keeps 0xfedc, which is -292.
  // Floats are scaled by 32767 and rounded: 0.5 gives 16384, 0.25 gives 8192. Out-of-range values
  // and infinity clamp to ±32767, and NaN becomes 0.
  const Case cases[] = {
      {"unsigned 8-bit, 128 is zero",
       file(1, 1, 8000, 8, bytes({0x80, 0xff, 0x00})),
       {0, 8128, -8192}},
      {"16-bit as it is",
       file(1, 1, 8000, 16, pcm16({-32768, -1, 0, 32767})),
       {-32768, -1, 0, 32767}},
      {"24-bit, the top 16 bits",
       file(1, 1, 8000, 24, bytes({0x56, 0x34, 0x12, 0xba, 0xdc, 0xfe})),
       {0x1234, -292}},
      {"32-bit integers, the top 16 bits",
       file(1, 1, 8000, 32, ByteWriter().u32(0x12345678).u32(0x80000000).u32(0xffffffff)),
       {0x1234, -32768, -1}},
      {"floats scaled by 32767, clamped, NaN silent",
       file(3, 1, 8000, 32, floats({0.0f, 0.5f, -1.0f, 1.0f, 2.0f, -3.0f, nan, inf})),
       {0, 16384, -32767, 32767, 32767, -32767, 0, 32767}},
      {"a constant float signal",
       file(3, 1, 8000, 32, floats({0.25f, 0.25f, 0.25f})),
       {8192, 8192, 8192}},
      {"extensible floats",
       riff(extensible_fmt(1, 8000, 32, 3) + chunk("data", floats({0.5f, -0.25f}))),
       {16384, -8192}},
      {"extensible 24-bit integers",
       riff(extensible_fmt(1, 8000, 24, 1) +
            chunk("data", bytes({0x00, 0x00, 0x80, 0xff, 0xff, 0x7f}))),
       {-32768, 32767}},
  };
  // Each file goes through both steps: load_wav_string reads the chunks and post_load converts the
  // samples.
  for (const Case& c : cases) {
    Waveform w;
    ASSERT_EQ(w.load_wav_string(c.file), 0) << c.what;
    EXPECT_EQ(w.post_load(), 0) << c.what;
    ASSERT_EQ(w.channel_samples().size(), 1u) << c.what;
    EXPECT_EQ(w.channel_samples()[0], c.expected) << c.what;
    EXPECT_EQ(w.bits_per_sample(), 16) << c.what;
  }
}

TEST(Waveform, ReadsSamplesOfNoWholeBytesByTheirContainer) {
  // 12 bits in 2-byte containers: the container is the 16-bit sample. Four
  // channels of nine frames, each value a whole 12-bit step.
  Samples twelve(9 * 4);
  for (std::size_t i = 0; i < twelve.size(); ++i)
    twelve[i] = static_cast<std::int16_t>((static_cast<int>(i) - 18) * 912);
  std::vector<Samples> twelve_channels(4);
  for (std::size_t i = 0; i < twelve.size(); ++i) twelve_channels[i % 4].push_back(twelve[i]);
  // 20 bits in 3-byte containers: the top 16 bits of the container.
  const std::vector<std::int32_t> twenty = {0x12345 << 4, -0x80000 * 16, 0x7ffff << 4, -16, 0,
                                            0x10 << 4};
  struct Case {
    const char* what;
    std::string file;
    std::vector<Samples> expected;
    int read = 0;
  };
  // The last case states a 400-byte data chunk but holds 10 bytes. Only two whole 4-byte frames
  // are kept, so 0x1230 is dropped. The read returns 1, yet nothing goes to the error stream and
  // post_load succeeds.
  const Case cases[] = {
      {"12-bit, mono: the extremes, one step each way and zero",
       file(1, 1, 8000, 12, bytes({0xf0, 0x7f, 0x00, 0x80, 0x10, 0x00, 0xf0, 0xff, 0x00, 0x00})),
       {{32752, -32768, 16, -16, 0}}},
      {"12-bit, 4 channels",
       riff(chunk("fmt ", fmt_body(1, 4, 8000, 12, 8)) + chunk("data", pcm16(twelve))),
       twelve_channels},
      {"20-bit, 2 channels",
       riff(chunk("fmt ", fmt_body(1, 2, 8000, 20, 6)) + chunk("data", pcm24(twenty))),
       {{0x1234, 32767, 0}, {-32768, -1, 1}}},
      {"12-bit stereo cut short: the whole frames of 4 bytes that are there",
       riff(chunk("fmt ", fmt_body(1, 2, 8000, 12)) +
            chunk("data", pcm16({0x7ff0, -16, 16, 0, 0x1230}), 400)),
       {{32752, 16}, {-16, 0}},
       1},
  };
  for (const Case& c : cases) {
    Waveform w;
    OutputCapture cap;
    ASSERT_EQ(w.load_wav_string(c.file), c.read) << c.what;
    EXPECT_EQ(w.post_load(), 0) << c.what;
    EXPECT_EQ(w.channel_samples(), c.expected) << c.what;
    EXPECT_EQ(w.bits_per_sample(), 16) << c.what;
    EXPECT_EQ(cap.err(), "") << c.what;
  }
}

TEST(Waveform, ReadsFramesOfAStatedBlockSmallerThanTheirContainersAsContainers) {
  // Writers that leave the block size 0, or state it in bits, samples or
  // anything short of a frame: the frames are the channels' containers.
  const std::vector<std::int32_t> twenty_four = {0x123456, -0x800000, 0x7fffff, -256, 0, 0x10000};
  struct Case {
    const char* what;
    std::string file;
    std::vector<Samples> expected;
  };
  // The stated block sizes (0, 2, 6 and 4) are all smaller than a frame of containers, so each
  // frame is read as one container per channel.
  const Case cases[] = {
      {"8-bit mono, block and byte rate 0",
       riff(chunk("fmt ", ByteWriter().u16(1).u16(1).u32(11025).u32(0).u16(0).u16(8).str()) +
            chunk("data", bytes({0x80, 0xff, 0x00}))),
       {{0, 8128, -8192}}},
      {"16-bit stereo, block 0",
       riff(chunk("fmt ", fmt_body(1, 2, 8000, 16, 0)) + chunk("data", pcm16(ramp(3, 2)))),
       {{0, 2, 4}, {1, 3, 5}}},
      {"16-bit stereo, block 2",
       riff(chunk("fmt ", fmt_body(1, 2, 8000, 16, 2)) + chunk("data", pcm16(ramp(3, 2)))),
       {{0, 2, 4}, {1, 3, 5}}},
      {"12-bit, 4 channels, block of 12 bits a sample",
       riff(chunk("fmt ", fmt_body(1, 4, 8000, 12, 6)) + chunk("data", pcm16(ramp(2, 4)))),
       {{0, 4}, {1, 5}, {2, 6}, {3, 7}}},
      {"24-bit, 3 channels, block 4",
       riff(chunk("fmt ", fmt_body(1, 3, 8000, 24, 4)) + chunk("data", pcm24(twenty_four))),
       {{0x1234, -1}, {-32768, 0}, {32767, 0x100}}},
  };
  for (const Case& c : cases) {
    Waveform w;
    OutputCapture cap;
    ASSERT_EQ(w.load_wav_string(c.file), 0) << c.what;
    EXPECT_EQ(w.post_load(), 0) << c.what;
    EXPECT_EQ(w.channel_samples(), c.expected) << c.what;
    EXPECT_EQ(cap.err(), "") << c.what;
  }
}

TEST(Waveform, LoadsAMonoFileByNameInAnyCase) {
  TempDataRoot root;
  root.write("SOUND.WAV", file(1, 1, 22050, 16, pcm16(ramp(1000, 1))));
  Waveform w;
  OutputCapture cap;
  // The name is upper case, yet the extension is still recognised.
  EXPECT_EQ(w.load("SOUND.WAV", true, false, false), 0);
  EXPECT_EQ(cap.out(), "Loading SOUND.WAV\n");
  EXPECT_EQ(w.format_tag(), 1);
  EXPECT_EQ(w.sample_rate(), 22050u);
  EXPECT_EQ(w.block_align(), 2);
  ASSERT_EQ(w.channel_samples().size(), 1u);
  EXPECT_EQ(w.channel_samples()[0], ramp(1000, 1));
  EXPECT_EQ(w.samples(), ramp(1000, 1));
  EXPECT_DOUBLE_EQ(w.duration(), 1000.0 / 22050.0);
  EXPECT_EQ(w.al_format(), 0x1101);

  // Dropping the CPU copy also clears the format and duration derived from it.
  w.clear_cpu_memory();
  EXPECT_TRUE(w.raw_data().empty());
  EXPECT_TRUE(w.samples().empty());
  EXPECT_EQ(w.al_format(), 0);
  EXPECT_EQ(w.duration(), 0.0);
}

TEST(Waveform, RefusesNamesWithoutWavAndMissingFiles) {
  TempDataRoot root;
  root.write("sound.ogg", file(1, 1, 22050, 16, pcm16(ramp(10, 1))));
  Waveform w;
  OutputCapture cap;
  // The .ogg name is refused with -1 before any read, and no data is kept.
  EXPECT_EQ(w.load("sound.ogg", true, true, false), -1);
  EXPECT_EQ(cap.err(), "Error: sound.ogg type not supported\n");
  EXPECT_TRUE(w.raw_data().empty());
  cap.reset();
  // Nothing to upload: the buffer is never asked for.
  EXPECT_EQ(w.load("missing.wav", true, true, false), 1);
  EXPECT_EQ(cap.err(), "Error loading missing.wav\n");
  EXPECT_EQ(w.id(), 0u);
}

TEST(Waveform, KeepsStereoChannelsApartAndInterleavesThemAgain) {
  // ramp(50, 2) puts frame i's left and right samples at 2i and 2i + 1. The test expects them
  // split per channel and then interleaved back unchanged.
  const Samples frames = ramp(50, 2);
  Waveform w;
  ASSERT_EQ(w.load_wav_string(file(1, 2, 44100, 16, pcm16(frames))), 0);
  ASSERT_EQ(w.post_load(), 0);
  ASSERT_EQ(w.channel_samples().size(), 2u);
  for (std::size_t i = 0; i < 50; ++i) {
    EXPECT_EQ(w.channel_samples()[0][i], frames[2 * i]);
    EXPECT_EQ(w.channel_samples()[1][i], frames[2 * i + 1]);
  }
  w.interleave();
  EXPECT_EQ(w.samples(), frames);
  EXPECT_EQ(w.al_format(), 0x1103);
  // Interleaving no channels gives no samples.
  EXPECT_EQ(Waveform::interleave({}), Samples());
}

TEST(Waveform, ReadsFormatChunksOfEverySize) {
  const std::string base = fmt_body(1, 1, 8000, 16);
  struct Case {
    const char* what;
    std::string fmt;
    std::uint16_t extra_size;
    std::string after_data = "";
  };
  // An extension stated larger than its chunk is read up to the chunk's
  // end: the next chunk starts where the chunk's size says.
  const Case cases[] = {
      {"16 bytes, no extension", base, 0},
      {"18 bytes, an empty extension", ByteWriter().raw(base).u16(0), 0},
      {"20 bytes, a 2-byte extension", ByteWriter().raw(base).u16(2).u16(0x7777), 2},
      {"20 bytes, an empty extension and 2 bytes of rest", ByteWriter().raw(base).u16(0).u16(9), 0},
      {"18 bytes stating an extension of 63,592", ByteWriter().raw(base).u16(63592), 63592},
      {"18 bytes stating 4, a chunk after the data", ByteWriter().raw(base).u16(4), 4,
       chunk("LIST", "INFOabcd")},
      {"20 bytes stating 40", ByteWriter().raw(base).u16(40).u16(0x7777), 40},
  };
  for (const Case& c : cases) {
    Waveform w;
    OutputCapture cap;
    ASSERT_EQ(w.load_wav_string(
                  riff(chunk("fmt ", c.fmt) + chunk("data", pcm16({7, -7})) + c.after_data)),
              0)
        << c.what;
    EXPECT_EQ(w.extra_size(), c.extra_size) << c.what;
    EXPECT_EQ(w.post_load(), 0) << c.what;
    EXPECT_EQ(w.channel_samples()[0], Samples({7, -7})) << c.what;
    EXPECT_EQ(cap.out(), "") << c.what;
  }
}

TEST(Waveform, SkipsOtherChunksWithTheirPadBytes) {
  const std::string fmt = chunk("fmt ", fmt_body(1, 1, 8000, 8));
  const std::string data = chunk("data", "\x81\x82\x83");
  struct Case {
    const char* what;
    std::string file;
  };
  // An odd chunk is followed by a pad byte that must be skipped. Several data chunks are joined in
  // order. The last chunk may lack its pad.
  const Case cases[] = {
      {"an odd LIST chunk before the data", riff(fmt + chunk("LIST", "abc") + data)},
      {"data chunks appended in order",
       riff(fmt + chunk("data", "\x81") + chunk("fact", "xxxx") + chunk("data", "\x82\x83"))},
      {"no pad byte after the last chunk", riff(fmt + data.substr(0, data.size() - 1))},
  };
  for (const Case& c : cases) {
    Waveform w;
    OutputCapture cap;
    EXPECT_EQ(w.load_wav_string(c.file), 0) << c.what;
    EXPECT_EQ(w.raw_data(), std::vector<char>({'\x81', '\x82', '\x83'})) << c.what;
    EXPECT_EQ(cap.out(), "") << c.what;
  }
}

TEST(Waveform, ReportsMalformedFilesFromAnyStream) {
  const std::string fmt = chunk("fmt ", fmt_body(1, 2, 8000, 16));
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
    std::size_t data_kept;
  };
  // data_kept shows the whole frames kept before the error. Ten bytes of 4-byte stereo frames keep
  // 8. A RIFF size beyond the file keeps the complete 4-byte data chunk, then fails looking for
  // the next chunk.
  const Case cases[] = {
      {"empty", "", "Unexpected EOF while reading from file", 0},
      {"another container", ByteWriter().raw("RIFX").u32(4).raw("WAVE"), "File is not a RIFF file",
       0},
      {"another form", ByteWriter().raw("RIFF").u32(4).raw("AVI "), "File is not a WAV file", 0},
      {"two format chunks", riff(fmt + fmt + chunk("data", pcm16({1, 2}))),
       "More than one FMT chunk encountered", 0},
      {"a cut header", std::string("RIFF\x10\x00", 6), "Unexpected EOF while reading from file", 0},
      {"a cut format chunk", riff(fmt).substr(0, 20), "Unexpected EOF while reading from file", 0},
      {"a chunk larger than the file", riff(fmt + chunk("LIST", "abcd", 100000)),
       "Unexpected EOF while reading from file", 0},
      {"data cut short, kept in whole frames",
       riff(fmt + chunk("data", pcm16({1, 2, 3, 4, 5}), 400)),
       "Unexpected EOF while reading from file", 8},
      {"a RIFF size beyond the file", riff(fmt + chunk("data", pcm16({1, 2})), 1000),
       "Unexpected EOF while reading from file", 4},
  };
  for (const Case& c : cases) {
    std::istringstream seekable(c.bytes);
    UnseekableStream unseekable(c.bytes);
    // Each case must fail the same way whether or not the stream can seek. The message goes to
    // standard output with an "Error! " prefix.
    for (std::istream* in :
         {static_cast<std::istream*>(&seekable), static_cast<std::istream*>(&unseekable)}) {
      ReadableWaveform w;
      std::vector<char> data;
      OutputCapture cap;
      EXPECT_EQ(w.load_wav(*in, data), 1) << c.what;
      EXPECT_EQ(cap.out(), std::string("Error! ") + c.message + "\n") << c.what;
      EXPECT_EQ(data.size(), c.data_kept) << c.what;
    }
  }
  // The stream's failure is reported apart from end-of-file.
  BrokenStream broken;
  ReadableWaveform w;
  std::vector<char> data;
  OutputCapture cap;
  EXPECT_EQ(w.load_wav(broken, data), 1);
  EXPECT_EQ(cap.out(), "Error! Unable to read from file\n");
}

TEST(Waveform, ReadsDataOfUnknownSizeToTheEndOfTheFile) {
  // Streamed files state 0xFFFFFFFF; the sizes must cost nothing up front.
  const std::string fmt = chunk("fmt ", fmt_body(1, 2, 8000, 16));
  // Ten data bytes under unknown sizes keep 8, two whole stereo frames.
  const std::string bytes = ByteWriter()
                                .raw("RIFF")
                                .u32(0xFFFFFFFF)
                                .raw("WAVE")
                                .raw(fmt)
                                .raw("data")
                                .u32(0xFFFFFFFF)
                                .raw(pcm16({1, 2, 3, 4, 5}));
  std::istringstream seekable(bytes);
  UnseekableStream unseekable(bytes);
  for (std::istream* in :
       {static_cast<std::istream*>(&seekable), static_cast<std::istream*>(&unseekable)}) {
    ReadableWaveform w;
    std::vector<char> data;
    OutputCapture cap;
    EXPECT_EQ(w.load_wav(*in, data), 0);
    EXPECT_EQ(cap.out(), "");
    EXPECT_EQ(data.size(), 8u);  // two whole stereo frames
    // The capacity limit shows that no buffer was reserved from the stated 0xFFFFFFFF.
    EXPECT_LE(data.capacity(), std::size_t(1) << 20);
  }
}

TEST(Waveform, PostLoadRefusesWhatItCannotConvert) {
  struct Case {
    const char* what;
    std::string file;
    int result;
    const char* err;
  };
  // Code 1 covers an incomplete frame, no samples and no sample rate. Code 2 covers a format, size
  // or layout the converter does not take, including a block larger than its containers. Only the
  // partial-frame cases write to the error stream, and every failure leaves the duration at 0.
  const Case cases[] = {
      {"a partial frame", file(1, 1, 8000, 16, "\x01\x02\x03"), 1,
       "Error, samples = 1 is not divisible by bytes 2 and number of channels 1\n"},
      {"no samples", file(1, 1, 8000, 16, ""), 1, ""},
      {"no channels", file(1, 0, 8000, 16, pcm16({1})), 2, ""},
      {"no sample size", file(1, 1, 8000, 4, pcm16({1})), 2, ""},
      {"64-bit floats", file(3, 1, 8000, 64, std::string(16, '\0')), 2, ""},
      {"16-bit floats", file(3, 1, 8000, 16, pcm16({1})), 2, ""},
      {"a compressed format (mu-law)", file(7, 1, 8000, 8, "\x11\x22"), 2, ""},
      {"24-bit in blocks of 4 bytes",
       riff(chunk("fmt ", fmt_body(1, 1, 8000, 24, 4)) + chunk("data", std::string(12, '\x01'))),
       2, ""},
      {"a partial frame in blocks stated as 0",
       riff(chunk("fmt ", fmt_body(1, 2, 8000, 16, 0)) + chunk("data", pcm16({1, 2, 3}))), 1,
       "Error, samples = 1 is not divisible by bytes 2 and number of channels 2\n"},
      {"no sample rate", file(1, 1, 0, 16, pcm16({1})), 1, ""},
  };
  for (const Case& c : cases) {
    Waveform w;
    ASSERT_EQ(w.load_wav_string(c.file), 0) << c.what;
    OutputCapture cap;
    EXPECT_EQ(w.post_load(), c.result) << c.what;
    EXPECT_EQ(cap.err(), c.err) << c.what;
    EXPECT_EQ(w.duration(), 0.0) << c.what;
  }
}

TEST(Waveform, LoadNamesTheFileAndTheFormatItDoesNotConvert) {
  TempDataRoot root;
  struct Case {
    const char* name;
    std::string file;
    const char* holds;
  };
  // The message names the format code and the bits. An extensible file adds its sub-format. A
  // layout refusal adds the channels and the block size, which is 0 for silent.wav because 0
  // channels of 2 bytes make 0.
  const Case cases[] = {
      {"adpcm.wav",
       riff(chunk("fmt ", fmt_body(2, 1, 8000, 4, 256)) + chunk("data", std::string(256, 'a'))),
       "format 2, 4 bits"},
      {"mulaw.wav", file(7, 1, 8000, 8, "\x11\x22"), "format 7, 8 bits"},
      {"alaw.wav", file(6, 2, 8000, 8, "\x11\x22"), "format 6, 8 bits"},
      {"double.wav", file(3, 1, 8000, 64, std::string(16, '\0')), "format 3, 64 bits"},
      {"pcm4.wav", file(1, 1, 8000, 4, "\x12\x34"), "format 1, 4 bits"},
      {"pcm40.wav", file(1, 1, 8000, 40, std::string(10, '\0')), "format 1, 40 bits"},
      {"half.wav", file(3, 1, 8000, 16, pcm16({1})), "format 3, 16 bits"},
      {"ext-mulaw.wav", riff(extensible_fmt(1, 8000, 8, 7) + chunk("data", "\x11\x22")),
       "format 65534, sub-format 7, 8 bits"},
      {"pcm24.wav",
       riff(chunk("fmt ", fmt_body(1, 3, 8000, 24, 12)) + chunk("data", std::string(24, '\0'))),
       "format 1, 24 bits, 3 channels in blocks of 12 bytes"},
      {"wide.wav",
       riff(chunk("fmt ", fmt_body(1, 1, 8000, 16, 4)) + chunk("data", pcm16(ramp(4, 1)))),
       "format 1, 16 bits, 1 channel in blocks of 4 bytes"},
      {"silent.wav", file(1, 0, 8000, 16, pcm16({1})),
       "format 1, 16 bits, 0 channels in blocks of 0 bytes"},
  };
  for (const Case& c : cases) {
    root.write(c.name, c.file);
    Waveform w;
    OutputCapture cap;
    // Nothing to upload: the buffer is never asked for.
    EXPECT_EQ(w.load(c.name, true, true, false), 1) << c.name;
    EXPECT_EQ(cap.err(), std::string("Error: ") + c.name +
                             " holds samples this reader does not convert (" + c.holds + ")\n")
        << c.name;
    EXPECT_TRUE(w.channel_samples().empty()) << c.name;
    EXPECT_TRUE(w.samples().empty()) << c.name;
    EXPECT_EQ(w.id(), 0u) << c.name;
  }
}

TEST(Waveform, LoadTakesNothingFromAFileItDidNotRead) {
  // One object for every load: each file states its own format and samples.
  TempDataRoot root;
  root.write("good.wav", file(1, 1, 8000, 16, pcm16({5, -6})));
  // The format chunk breaks off after its format code (64-bit floats) and
  // channel count.
  root.write("cut.wav", riff(chunk("fmt ", fmt_body(3, 1, 8000, 64))).substr(0, 24));
  struct Case {
    const char* name;
    const char* err;
  };
  const Case cases[] = {
      {"cut.wav", "Error loading cut.wav\n"},
      {"missing.wav", "Error loading missing.wav\n"},
  };
  Waveform w;
  // Every failed load follows a good one into the same object. The test checks that no raw data,
  // samples or channel count survive from good.wav.
  for (const Case& c : cases) {
    OutputCapture cap;
    ASSERT_EQ(w.load("good.wav", true, false, false), 0) << c.name;
    ASSERT_EQ(w.samples(), Samples({5, -6})) << c.name;
    cap.reset();
    w.load(c.name, true, false, false);
    EXPECT_EQ(cap.err(), c.err) << c.name;
    EXPECT_TRUE(w.raw_data().empty()) << c.name;
    EXPECT_TRUE(w.samples().empty()) << c.name;
    EXPECT_EQ(w.channels(), 0) << c.name;
  }
}
