// Writes the demo workspace's images (SVG) and audio clip (WAV) into the given folder. Run at
// build time, so no media file is kept in the repository.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Opens in binary mode and truncates any old file. Returns false if opening or writing put the
// stream in a failed state.
bool write(const fs::path& file, const std::string& content) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
  return static_cast<bool>(out);
}

// Builds a 600×800 cover: a diagonal gradient from one colour to the other, the motif drawn over
// it, then the title and subtitle near the bottom. All strings are inserted as given, so they must
// already be valid SVG text.
std::string cover(const std::string& title, const std::string& subtitle, const char* from,
                  const char* to, const std::string& motif) {
  return R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="600" height="800" viewBox="0 0 600 800">
<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">
<stop offset="0" stop-color=")svg" +
         std::string(from) + R"svg("/><stop offset="1" stop-color=")svg" + to + R"svg("/>
</linearGradient></defs>
<rect width="600" height="800" fill="url(#g)"/>
)svg" + motif +
         R"svg(
<text x="50" y="640" font-family="Georgia, serif" font-size="54" fill="#faf8f4">)svg" +
         title + R"svg(</text>
<text x="52" y="700" font-family="Helvetica, Arial, sans-serif" font-size="26" fill="#faf8f4" opacity="0.8">)svg" +
         subtitle + R"svg(</text>
</svg>
)svg";
}

// Places count circles around (300,300) at distance 160, each 0.9 radians further round, with
// radii cycling 30, 38, 46, 54. For i=1: cx=300+int(99.46)=399, cy=300+int(125.33)=425, r=38. The
// casts truncate toward zero.
std::string circles(int count, const char* colour) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += "<circle cx=\"" + std::to_string(300 + static_cast<int>(160 * std::cos(i * 0.9))) +
           "\" cy=\"" + std::to_string(300 + static_cast<int>(160 * std::sin(i * 0.9))) +
           "\" r=\"" + std::to_string(30 + 8 * (i % 4)) + "\" fill=\"" + colour +
           "\" opacity=\"0.35\"/>\n";
  }
  return out;
}

// A 128-pixel square with corners rounded by 24, with the letter centred on it.
std::string logo(const std::string& letter, const char* colour) {
  return R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
<rect width="128" height="128" rx="24" fill=")svg" +
         std::string(colour) + R"svg("/>
<text x="64" y="86" text-anchor="middle" font-family="Georgia, serif" font-size="72" fill="#faf8f4">)svg" +
         letter + R"svg(</text>
</svg>
)svg";
}

std::string rays_figure() {
  std::string rays;
  // Seven rays leave (80,200) and end at x=720, with y running from 50 (i=-3) to 350 (i=3) in
  // steps of 50.
  for (int i = -3; i <= 3; ++i) {
    rays += R"(<line x1="80" y1="200" x2="720" y2=")" + std::to_string(200 + i * 50) +
            "\" stroke=\"#e6b800\" stroke-width=\"3\"/>\n";
  }
  return R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="400" viewBox="0 0 800 400">
<rect width="800" height="400" fill="#faf8f4"/>
)svg" + rays +
         R"svg(<polygon points="420,200 720,150 720,250" fill="#111113" opacity="0.25"/>
<circle cx="80" cy="200" r="30" fill="#e6b800"/>
<circle cx="420" cy="200" r="40" fill="#8f1e1e"/>
<text x="400" y="380" text-anchor="middle" font-family="Helvetica, Arial, sans-serif" font-size="22" fill="#111113">lamp · ball · shadow</text>
</svg>
)svg";
}

std::string prism_figure() {
  const char* colours[] = {"#e53935", "#fb8c00", "#fdd835", "#43a047",
                           "#1e88e5", "#3949ab", "#8e24aa"};
  std::string spectrum;
  // Seven coloured lines fan out from (430,210) to x=760, with y from 150 to 282 (i=6) in steps of
  // 22.
  for (int i = 0; i < 7; ++i) {
    spectrum += R"(<line x1="430" y1="210" x2="760" y2=")" + std::to_string(150 + i * 22) +
                "\" stroke=\"" + colours[i] + "\" stroke-width=\"6\"/>\n";
  }
  return R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="400" viewBox="0 0 800 400">
<rect width="800" height="400" fill="#111113"/>
<line x1="40" y1="240" x2="330" y2="210" stroke="#faf8f4" stroke-width="6"/>
<polygon points="380,80 480,300 280,300" fill="#9ad" opacity="0.6" stroke="#faf8f4"/>
)svg" + spectrum +
         "</svg>\n";
}

// Two seconds of a 440 Hz sine tone, 16-bit mono PCM at 16 kHz, with short fades.
std::string tone_wav() {
  constexpr std::uint32_t rate = 16000;
  // 32000 samples, two seconds at this rate.
  constexpr std::uint32_t samples = rate * 2;
  std::string out;
  // WAV fields are little-endian, so the lowest byte goes first.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
  };
  out += "RIFF";
  // The RIFF size counts everything after this field. That is 36 header bytes ("WAVE" 4, the fmt
  // chunk 8+16, the data header 8) plus 64000 data bytes, giving 64036.
  u32(36 + samples * 2);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  // Byte rate is 16000 samples × 2 bytes = 32000; block align 2 and 16 bits follow.
  u32(rate * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(samples * 2);
  constexpr double pi = 3.14159265358979323846;
  for (std::uint32_t i = 0; i < samples; ++i) {
    // The fade rises over the first 800 samples (50 ms) and falls over the last 800. For example,
    // at i=400 it is 0.5. Since i < samples, the unsigned difference cannot wrap.
    const double fade = std::min({1.0, i / 800.0, (samples - i) / 800.0});
    // A peak of 9000 stays well inside the int16 range.
    const auto v = static_cast<std::int16_t>(fade * 9000 * std::sin(2 * pi * 440 * i / rate));
    // The cast keeps the two's-complement bits, so negative samples are written correctly.
    u16(static_cast<std::uint16_t>(v));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Anything but exactly one argument prints usage and exits with 2, apart from write failure's 1.
  if (argc != 2) {
    std::cerr << "usage: quillara-demo-assets OUTPUT_DIR\n";
    return 2;
  }
  const fs::path dir = argv[1];
  // Also creates missing parents. This overload throws if the folder cannot be made.
  fs::create_directories(dir);
  // Every file is built in memory before any is written.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"cover-light.svg",
       cover("Light and Colour", "Inkwell Editions", "#1c4a8f", "#8c45b5", circles(7, "#fdd835"))},
      {"cover-numbers.svg",
       cover("Numbers at Work", "Inkwell Editions", "#13a05a", "#064423", circles(5, "#faf8f4"))},
      {"cover-ocean.svg",
       cover("The Living Ocean", "Inkwell Editions", "#45b5a5", "#0e2a5a", circles(9, "#9ad"))},
      {"cover-harbor.svg",
       cover("Poems of the Harbor", "Harbor Books", "#d9a76e", "#8f1e1e", circles(4, "#111113"))},
      {"cover-weather.svg",
       cover("Weather Watch", "Inkwell Editions", "#6ea8d9", "#2d3f5a", circles(6, "#faf8f4"))},
      {"logo-inkwell.svg", logo("I", "#8f1e1e")},
      {"logo-harbor.svg", logo("H", "#1c4a8f")},
      {"figure-rays.svg", rays_figure()},
      {"figure-prism.svg", prism_figure()},
      {"tone.wav", tone_wav()},
  };
  // Stops at the first failed write and returns 1; files written before it stay.
  for (const auto& [name, content] : files) {
    if (!write(dir / name, content)) {
      std::cerr << "quillara-demo-assets: cannot write " << (dir / name).string() << '\n';
      return 1;
    }
  }
  return 0;
}
