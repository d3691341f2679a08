/*
 * Writes a DeviceSettings record as a line-based text file and parses such a file back.
 * WriteSettingsFile emits a version line, device keys and an optional driver-wide section, quoting
 * names with escapes. ParseSettingsFile strips a byte order mark, checks that the text is UTF-8
 * and checks the version line. It then passes each line to a LineParser, which tokenizes the line,
 * checks each value's form and range, and rejects repeated keys, pins, crosspoints and echo items.
 * SettingsLoadBack checks values read from a device against the same gain and amplification bounds
 * the parser enforces, plus the stored delay maximum.
 */
#include "settings/SettingsFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "mixer/MixerRules.h"

namespace {

constexpr std::string_view kDriverWideHeader = "[driver-wide]";

// The mixer's names are ASCII.
std::string Narrow(const wchar_t* text) {
  std::string narrow;
  // Each wide character is cut to its low byte, which keeps ASCII text unchanged.
  for (; *text != L'\0'; ++text) narrow.push_back(static_cast<char>(*text));
  return narrow;
}

std::string DestinationName(std::uint32_t pin) {
  MixerText text;
  DestinationPinName(pin, text);
  return Narrow(text);
}

std::string SourceName(std::uint32_t pin) {
  MixerText text;
  SourcePinName(pin, text);
  return Narrow(text);
}

// Channels are one-based in the name: channel 0 is "Channel 1". ParseEcho compares against this
// same text.
std::string ChannelName(std::uint32_t channel) { return "Channel " + std::to_string(channel + 1); }

std::string GainText(int gain) {
  MixerText text;
  WeightGainText(gain, text);
  return Narrow(text);
}

std::string IdText(std::uint32_t id) {
  char text[16];
  // Always 0x and eight uppercase digits, for example 0x0000001A. Id reads this back and also
  // takes 1 to 8 digits in either case.
  std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(id));
  return text;
}

std::string AmplificationText(std::uint32_t value) {
  char text[24];
  // The value is in thousandths: 750 prints "0.750" and 1000 prints "1.000". This is the
  // three-decimal form that Fixed reads back to the same integer.
  std::snprintf(text, sizeof(text), "%u.%03u", static_cast<unsigned>(value / 1000),
                static_cast<unsigned>(value % 1000));
  return text;
}

// Control characters (a device's name may hold a tab) as escapes, so each
// item stays on one line.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Quotes and backslashes are escaped so the tokenizer can find the closing quote. Other
    // control bytes become \xHH, which Unescape accepts only below 0x20.
    if (c == '"' || c == '\\') {
      quoted += {'\\', c};
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof(escape), "\\x%02X", static_cast<unsigned>(byte));
      quoted += escape;
    } else {
      quoted.push_back(c);
    }
  }
  return quoted + "\"";
}

int HexDigit(char c) {
  // Gives -1 for anything that is not a hexadecimal digit, so callers can test for < 0.
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                : -1;
}

const char* OnOff(bool on) { return on ? "on" : "off"; }

// Length of the valid UTF-8 sequence at text[i], or 0.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  // Returns 0 for a stray continuation byte or an unknown lead byte, a truncated sequence, a wrong
  // continuation byte, an overlong form (C0 80 decodes to 0, below 0x80), a surrogate, or a value
  // above 0x10FFFF.
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t code = 0;
  std::uint32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1Fu, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0Fu, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07u, minimum = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3Fu);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// Offset of the first byte that does not begin valid UTF-8, or npos.
std::size_t FirstInvalidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) return i;
    i += length;
  }
  return std::string_view::npos;
}

struct Token {
  std::string text;
  bool quoted = false;
};

// Parses one file line at a time into the record it was given, keeping the current line number and
// the driver-wide flag between lines, along with the sets used to catch repeats. The first fault
// stops parsing and is kept in problem_.
class LineParser {
 public:
  explicit LineParser(DeviceSettings& settings) : settings_(settings) {}

  // One line without its end; false with problem_ set on a fault.
  bool Parse(int line, std::string_view text) {
    line_ = line;
    if (!Tokenize(text)) return false;
    if (tokens_.empty()) return true;
    const Token& key = tokens_[0];
    if (key.quoted) return Fail("a line must begin with a key, not with quoted text");
    // Only a first token that begins with '#' makes a comment. A '#' later on the line is ordinary
    // text.
    if (key.text[0] == '#') return true;
    // The header must stand alone on its line. Every line after it is read as driver-wide, so
    // device keys placed after it are refused as unknown.
    if (key.text == kDriverWideHeader) {
      if (!ExpectCount(1)) return false;
      if (inDriverWide_) return Fail("the driver-wide section is given twice");
      inDriverWide_ = true;
      return true;
    }
    return inDriverWide_ ? ParseDriverWide(key.text) : ParseDevice(key.text);
  }

  const SettingsProblem& Problem() const { return problem_; }

 private:
  bool Fail(std::string what) {
    problem_ = SettingsProblem{line_, std::move(what)};
    return false;
  }

  bool Tokenize(std::string_view text) {
    tokens_.clear();
    std::size_t i = 0;
    while (true) {
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
      if (i == text.size()) return true;
      Token token;
      if (text[i] == '"') {
        token.quoted = true;
        ++i;
        while (true) {
          // Raw control characters, tabs included, are refused inside quotes, so a name's tab must
          // be written as \t. Quoted produces exactly that form.
          if (i == text.size()) return Fail("quoted text is not closed");
          const char c = text[i++];
          if (c == '"') break;
          if (static_cast<unsigned char>(c) < 0x20) return Fail("quoted text holds a control character");
          if (c == '\\') {
            if (!Unescape(text, &i, &token.text)) return Fail("unknown escape in quoted text");
          } else {
            token.text.push_back(c);
          }
        }
        // A closing quote must be followed by a space, a tab or the end of the line. A quote
        // followed directly by other text is refused.
        if (i < text.size() && text[i] != ' ' && text[i] != '\t') return Fail("no space after quoted text");
      } else {
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') token.text.push_back(text[i++]);
      }
      tokens_.push_back(std::move(token));
    }
  }

  // The escape after a backslash at text[*i]: \" \\ \t \r \n or \x and two
  // hexadecimal digits of a control character.
  static bool Unescape(std::string_view text, std::size_t* i, std::string* out) {
    if (*i == text.size()) return false;
    const char c = text[(*i)++];
    switch (c) {
      case '"':
      case '\\':
        out->push_back(c);
        return true;
      case 't':
        out->push_back('\t');
        return true;
      case 'r':
        out->push_back('\r');
        return true;
      case 'n':
        out->push_back('\n');
        return true;
      case 'x': {
        if (text.size() - *i < 2) return false;
        const int high = HexDigit(text[*i]);
        const int low = HexDigit(text[*i + 1]);
        // Only escapes for control characters are accepted: \x41 is refused even though it is
        // valid hexadecimal.
        if (high < 0 || low < 0 || high * 16 + low >= 0x20) return false;
        out->push_back(static_cast<char>(high * 16 + low));
        *i += 2;
        return true;
      }
      default:
        return false;
    }
  }

  bool ExpectCount(std::size_t count) {
    // The count includes the key: 5 tokens means the key plus 4 values.
    if (tokens_.size() < count)
      return Fail("the line ends early: \"" + tokens_[0].text + "\" needs " + std::to_string(count - 1) + " values");
    if (tokens_.size() > count) return Fail("unexpected text after the values of \"" + tokens_[0].text + "\"");
    return true;
  }

  // The key of an item given once; false when it was given before.
  bool Once(std::string_view key) {
    // One list holds both the device keys and the driver-wide keys given once. Their names differ,
    // so a key only collides with itself.
    for (const auto& [seen, line] : singles_) {
      if (seen == key) return Fail(std::string(key) + " is given twice (first on line " + std::to_string(line) + ")");
    }
    singles_.emplace_back(std::string(key), line_);
    return true;
  }

  const std::string* Plain(std::size_t index, const char* what) {
    if (tokens_[index].quoted) {
      Fail(std::string(what) + " must not be quoted");
      return nullptr;
    }
    return &tokens_[index].text;
  }

  bool Quoted(std::size_t index, const char* what, std::string* text) {
    if (!tokens_[index].quoted) return Fail(std::string(what) + " must be quoted text");
    *text = tokens_[index].text;
    return true;
  }

  bool Switch(std::size_t index, const char* on, const char* off, bool* value) {
    const std::string* text = Plain(index, "a switch");
    if (text == nullptr) return false;
    if (*text == on) {
      *value = true;
    } else if (*text == off) {
      *value = false;
    } else {
      return Fail("\"" + *text + "\" is neither " + on + " nor " + off);
    }
    return true;
  }

  bool Unsigned(std::size_t index, const char* what, std::uint32_t* value) {
    const std::string* text = Plain(index, what);
    if (text == nullptr) return false;
    std::uint64_t number = 0;
    for (char c : *text) {
      if (c < '0' || c > '9') return Fail(std::string(what) + " \"" + *text + "\" is not a whole number");
      number = number * 10 + static_cast<unsigned>(c - '0');
      // The number is kept in 64 bits, so the check catches 4294967296 before it could wrap.
      if (number > 0xFFFFFFFFu) return Fail(std::string(what) + " " + *text + " is too large");
    }
    *value = static_cast<std::uint32_t>(number);
    return true;
  }

  bool Id(std::size_t index, std::uint32_t* id) {
    const std::string* text = Plain(index, "a pin id");
    if (text == nullptr) return false;
    // Two to ten characters with a lowercase 0x prefix, so 1 to 8 digits. "0x" alone and nine
    // digits are both refused.
    const bool shaped = text->size() > 2 && text->size() <= 10 && (*text)[0] == '0' && (*text)[1] == 'x';
    std::uint32_t value = 0;
    for (std::size_t i = 2; shaped && i < text->size(); ++i) {
      const char c = (*text)[i];
      const int digit = HexDigit(c);
      if (digit < 0) return Fail("the pin id \"" + *text + "\" is not 0x and 1 to 8 hexadecimal digits");
      value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    if (!shaped) return Fail("the pin id \"" + *text + "\" is not 0x and 1 to 8 hexadecimal digits");
    *id = value;
    return true;
  }

  // A fixed-point number with exactly `decimals` digits after the point, as
  // an integer in units of the last digit.
  bool Fixed(std::size_t index, const char* what, int decimals, bool signedValue, long* value) {
    const std::string* text = Plain(index, what);
    if (text == nullptr) return false;
    std::string_view rest = *text;
    bool negative = false;
    if (signedValue && !rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
      negative = rest[0] == '-';
      rest.remove_prefix(1);
    }
    const std::size_t point = rest.find('.');
    // Requires 1 to 4 digits before the point and exactly `decimals` after it: with 2 decimals
    // "-12.50" gives -1250, while ".5" and "12.5" are refused. A sign is accepted only when
    // signedValue is set.
    const bool shaped = point != std::string_view::npos && point >= 1 && point <= 4 &&
                        rest.size() - point - 1 == static_cast<std::size_t>(decimals);
    long number = 0;
    for (std::size_t i = 0; shaped && i < rest.size(); ++i) {
      if (i == point) continue;
      if (rest[i] < '0' || rest[i] > '9') return Fail(std::string(what) + " \"" + *text + "\" is not a number");
      number = number * 10 + (rest[i] - '0');
    }
    if (!shaped) {
      return Fail(std::string(what) + " \"" + *text + "\" is not a number with " + std::to_string(decimals) +
                  " decimals");
    }
    *value = negative ? -number : number;
    return true;
  }

  bool Gain(std::size_t index, std::int16_t* gain) {
    long value = 0;
    // The gain is held in hundredths of a dB.
    if (!Fixed(index, "the gain", 2, true, &value)) return false;
    if (value < kSettingsMinGain || value > kSettingsMaxGain) {
      return Fail("the gain " + tokens_[index].text + " dB is outside -60.00 to 6.00 dB");
    }
    *gain = static_cast<std::int16_t>(value);
    return true;
  }

  bool PinName(std::size_t index, std::uint32_t id, const std::string& expected) {
    std::string name;
    if (!Quoted(index, "a pin name", &name)) return false;
    if (name != expected) {
      return Fail("the name \"" + name + "\" does not match the pin " + IdText(id) + " (\"" + expected + "\")");
    }
    return true;
  }

  bool ParseDevice(const std::string& key) {
    if (key == "serial" || key == "name") {
      if (!ExpectCount(2) || !Once(key)) return false;
      return Quoted(1, key.c_str(), key == "serial" ? &settings_.serial : &settings_.name);
    }
    if (key == "volume-bypass") {
      if (!ExpectCount(2) || !Once(key) || !Switch(1, "on", "off", &settings_.volumeBypass.value)) return false;
      settings_.volumeBypass.present = true;
      settings_.volumeBypass.line = line_;
      return true;
    }
    if (key == "volume") return ParseVolume();
    if (key == "weight") return ParseWeight();
    if (key == "echo-delay") return ParseEcho(kWavbusEchoDelayMs);
    if (key == "echo-amplification") return ParseEcho(kWavbusEchoAmplification);
    if (key == "sample-rate" || key == "driver-buffer" || key == "asio-buffer" || key == "forbid-rate-change") {
      return Fail("\"" + key + "\" belongs in the driver-wide section");
    }
    return Fail("unknown key \"" + key + "\"");
  }

  bool ParseVolume() {
    SettingsVolume volume;
    volume.line = line_;
    // The id at index 2 is read before the name at index 1, because the expected name is worked
    // out from the id.
    if (!ExpectCount(5) || !Id(2, &volume.pin) || !PinName(1, volume.pin, DestinationName(volume.pin)) ||
        !Gain(3, &volume.volume) || !Switch(4, "muted", "unmuted", &volume.muted)) {
      return false;
    }
    // Only the first volume for a pin is accepted. A repeat is refused with the current line.
    if (!volumePins_.insert(volume.pin).second) return Fail("the volume of " + IdText(volume.pin) + " is given twice");
    settings_.volumes.push_back(volume);
    return true;
  }

  bool ParseWeight() {
    SettingsWeight weight;
    weight.line = line_;
    if (!ExpectCount(7) || !Id(2, &weight.outputPin) ||
        !PinName(1, weight.outputPin, DestinationName(weight.outputPin)) || !Id(4, &weight.inputPin) ||
        !PinName(3, weight.inputPin, SourceName(weight.inputPin)) || !Gain(5, &weight.weight) ||
        !Switch(6, "active", "inactive", &weight.active)) {
      return false;
    }
    // The output pin goes in the high 32 bits and the input pin in the low 32 bits, so each pair
    // gets its own key.
    const std::uint64_t crosspoint = std::uint64_t{weight.outputPin} << 32 | weight.inputPin;
    if (!crosspoints_.insert(crosspoint).second) {
      return Fail("the crosspoint " + IdText(weight.outputPin) + " " + IdText(weight.inputPin) + " is given twice");
    }
    settings_.weights.push_back(weight);
    return true;
  }

  bool ParseEcho(std::uint32_t parameter) {
    SettingsEchoValue echo;
    echo.parameter = parameter;
    echo.line = line_;
    if (!ExpectCount(4) || !Unsigned(2, "the echo channel", &echo.channel)) return false;
    // Channels must lie below kWavbusMaxPluginEntries, the same bound ReadEchoChannels uses to cap
    // the device's count.
    if (echo.channel >= kWavbusMaxPluginEntries) {
      return Fail("the echo channel " + std::to_string(echo.channel) + " is above " +
                  std::to_string(kWavbusMaxPluginEntries - 1));
    }
    std::string name;
    if (!Quoted(1, "a channel name", &name)) return false;
    if (name != ChannelName(echo.channel)) {
      return Fail("the name \"" + name + "\" does not match the echo channel " + std::to_string(echo.channel));
    }
    if (parameter == kWavbusEchoDelayMs) {
      if (!Unsigned(3, "the echo delay", &echo.value)) return false;
    } else {
      long value = 0;
      // Three decimals, unsigned: "0.500" gives 500.
      if (!Fixed(3, "the echo amplification", 3, false, &value)) return false;
      if (value > static_cast<long>(kSettingsMaxAmplification)) {
        return Fail("the echo amplification " + tokens_[3].text + " is above 1.000");
      }
      echo.value = static_cast<std::uint32_t>(value);
    }
    // Delay and amplification share this set, with the parameter in the high word, so each channel
    // may have one of each.
    if (!echoItems_.insert(std::uint64_t{parameter} << 32 | echo.channel).second) {
      return Fail("\"" + tokens_[0].text + "\" of channel " + std::to_string(echo.channel) + " is given twice");
    }
    settings_.echo.push_back(echo);
    return true;
  }

  bool ParseDriverWide(const std::string& key) {
    DriverWideSettings& wide = settings_.driverWide;
    if (key != "sample-rate" && key != "driver-buffer" && key != "asio-buffer" && key != "forbid-rate-change") {
      return Fail("unknown key \"" + key + "\" in the driver-wide section");
    }
    if (!ExpectCount(2) || !Once(key)) return false;
    if (key == "sample-rate") {
      if (!Unsigned(1, "the sample rate", &wide.sampleRate.value)) return false;
      // Rate 0 is refused here. Any other number is left for CheckDriverWide to compare with the
      // rates the driver offers.
      if (wide.sampleRate.value == 0) return Fail("the sample rate 0 Hz is out of range");
      wide.sampleRate.present = true;
      wide.sampleRate.line = line_;
      return true;
    }
    if (key == "driver-buffer" || key == "asio-buffer") {
      const bool driver = key == "driver-buffer";
      SettingsOptional<std::uint32_t>& step = driver ? wide.driverBufferStep : wide.asioBufferStep;
      const std::uint32_t steps = driver ? kSettingsDriverBufferSteps : kSettingsAsioBufferSteps;
      if (!Unsigned(1, "the buffer step", &step.value)) return false;
      // Steps count from 0, so with N steps the highest accepted is N - 1.
      if (step.value >= steps) {
        return Fail("the buffer step " + tokens_[1].text + " is above " + std::to_string(steps - 1));
      }
      step.present = true;
      step.line = line_;
      return true;
    }
    if (!Switch(1, "on", "off", &wide.forbidRateChange.value)) return false;
    wide.forbidRateChange.present = true;
    wide.forbidRateChange.line = line_;
    return true;
  }

  DeviceSettings& settings_;
  int line_ = 0;
  bool inDriverWide_ = false;
  std::vector<Token> tokens_;
  std::vector<std::pair<std::string, int>> singles_;
  std::set<std::uint32_t> volumePins_;
  std::set<std::uint64_t> crosspoints_;
  std::set<std::uint64_t> echoItems_;
  SettingsProblem problem_;
};

}  // namespace

std::string WriteSettingsFile(const DeviceSettings& settings) {
  std::string file;
  // Each line ends in CRLF, and the parser also accepts bare LF.
  const auto line = [&file](const std::string& text) { file += text + "\r\n"; };
  line(std::string(kSettingsFileVersionLine));
  // Serial and name are always written, even when they are empty.
  line("serial " + Quoted(settings.serial));
  line("name " + Quoted(settings.name));
  if (settings.volumeBypass.present) line(std::string("volume-bypass ") + OnOff(settings.volumeBypass.value));
  for (const SettingsVolume& volume : settings.volumes) {
    line("volume " + Quoted(DestinationName(volume.pin)) + " " + IdText(volume.pin) + " " + GainText(volume.volume) +
         (volume.muted ? " muted" : " unmuted"));
  }
  for (const SettingsWeight& weight : settings.weights) {
    line("weight " + Quoted(DestinationName(weight.outputPin)) + " " + IdText(weight.outputPin) + " " +
         Quoted(SourceName(weight.inputPin)) + " " + IdText(weight.inputPin) + " " + GainText(weight.weight) +
         (weight.active ? " active" : " inactive"));
  }
  for (const SettingsEchoValue& echo : settings.echo) {
    const bool delay = echo.parameter == kWavbusEchoDelayMs;
    line((delay ? "echo-delay " : "echo-amplification ") + Quoted(ChannelName(echo.channel)) + " " +
         std::to_string(echo.channel) + " " + (delay ? std::to_string(echo.value) : AmplificationText(echo.value)));
  }
  const DriverWideSettings& wide = settings.driverWide;
  // Without any driver-wide value the header is left out, so the loader has nothing to offer for
  // that section.
  if (!wide.Any()) return file;
  line(std::string(kDriverWideHeader));
  if (wide.sampleRate.present) line("sample-rate " + std::to_string(wide.sampleRate.value));
  if (wide.driverBufferStep.present) line("driver-buffer " + std::to_string(wide.driverBufferStep.value));
  if (wide.asioBufferStep.present) line("asio-buffer " + std::to_string(wide.asioBufferStep.value));
  if (wide.forbidRateChange.present) line(std::string("forbid-rate-change ") + OnOff(wide.forbidRateChange.value));
  return file;
}

bool SettingsLoadBack(const DeviceSettings& settings, SettingsProblem* problem) {
  const auto refuse = [problem](std::string what) {
    *problem = SettingsProblem{0, std::move(what)};
    return false;
  };
  const auto inRange = [](int gain) { return gain >= kSettingsMinGain && gain <= kSettingsMaxGain; };
  constexpr const char* kGainRange = " dB, outside -60.00 to 6.00 dB";
  for (const SettingsVolume& volume : settings.volumes) {
    if (inRange(volume.volume)) continue;
    return refuse("the volume of " + Quoted(DestinationName(volume.pin)) + " " + IdText(volume.pin) + " is " +
                  GainText(volume.volume) + kGainRange);
  }
  for (const SettingsWeight& weight : settings.weights) {
    if (inRange(weight.weight)) continue;
    return refuse("the weight to " + Quoted(DestinationName(weight.outputPin)) + " " + IdText(weight.outputPin) +
                  " from " + Quoted(SourceName(weight.inputPin)) + " " + IdText(weight.inputPin) + " is " +
                  GainText(weight.weight) + kGainRange);
  }
  for (const SettingsEchoValue& echo : settings.echo) {
    const std::string channel = " of channel " + std::to_string(echo.channel + 1) + " is ";
    if (echo.parameter == kWavbusEchoAmplification && echo.value > kSettingsMaxAmplification) {
      return refuse("the echo amplification" + channel + AmplificationText(echo.value) + ", above 1.000");
    }
    // The delay is compared with the maximum stored in settings, which ReadEchoSettings reads from
    // the device.
    if (echo.parameter == kWavbusEchoDelayMs && echo.value > settings.echoMaxDelayMs) {
      return refuse("the echo delay" + channel + std::to_string(echo.value) + " ms, above this device's maximum of " +
                    std::to_string(settings.echoMaxDelayMs) + " ms");
    }
  }
  return true;
}

bool ParseSettingsFile(std::string_view text, DeviceSettings* settings, SettingsProblem* problem) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  const std::size_t invalid = FirstInvalidUtf8(text);
  if (invalid != std::string_view::npos) {
    const auto lines = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(invalid), '\n');
    *problem = SettingsProblem{static_cast<int>(lines) + 1, "the text is not valid UTF-8"};
    return false;
  }
  // Lines go into a local record, and settings is replaced only when the whole file parses, so a
  // failure leaves the caller's record untouched.
  DeviceSettings parsed;
  LineParser parser(parsed);
  int number = 0;
  while (!text.empty() || number == 0) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (number == 1) {
      if (line == kSettingsFileVersionLine) continue;
      // A first line that matches in every character but the last is taken as another version of
      // this format, and is reported differently from text that is not a settings file at all.
      const bool otherVersion = line.substr(0, kSettingsFileVersionLine.size() - 1) ==
                                kSettingsFileVersionLine.substr(0, kSettingsFileVersionLine.size() - 1);
      *problem = SettingsProblem{1, otherVersion ? "this version of the settings file is not supported"
                                                 : "not a settings file: the first line must be \"" +
                                                       std::string(kSettingsFileVersionLine) + "\""};
      return false;
    }
    if (!parser.Parse(number, line)) {
      *problem = parser.Problem();
      return false;
    }
  }
  *settings = std::move(parsed);
  return true;
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string utf8;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t code = text[i];
    // A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600, written as four bytes.
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00u);
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      // A lone surrogate becomes U+FFFD, so the output is always valid UTF-8 that FirstInvalidUtf8
      // accepts.
      code = 0xFFFD;
    }
    if (code < 0x80) {
      utf8.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      utf8.push_back(static_cast<char>(0xC0 | code >> 6));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      utf8.push_back(static_cast<char>(0xE0 | code >> 12));
      utf8.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      utf8.push_back(static_cast<char>(0xF0 | code >> 18));
      utf8.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return utf8;
}
