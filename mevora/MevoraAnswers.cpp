/*
 * Turns MediaInfoLib field values into the answers of Mevora's keys. AnswerKey maps each key to a
 * small function that reads fields through the MediaField it was given, and only the function for
 * the asked key runs. Codec answers are rebuilt from format, version, profile and codec id into
 * single names; bit rates are cut to whole numbers; durations become hh:mm:ss. An unknown key, or
 * a field the file lacks, gives empty text.
 */
#include "mevora/MevoraAnswers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

bool hasWord(const std::string &text, const std::string &word)
{
    // Both sides are upper-cased, so the search ignores case: "Version 1" contains "1".
    return upper(text).find(upper(word)) != std::string::npos;
}

// MediaInfoLib names a codec by format, version and profile; the station
// knows the older single names.
std::string videoCodecName(const MediaField &field)
{
    const std::string format = field("Video", "Format");
    const std::string version = field("Video", "Format_Version");
    const std::string codecId = upper(field("Video", "CodecID"));
    if (format == "MPEG Video")
        return hasWord(version, "1") ? "MPEG-1 Video" : "MPEG-2 Video";
    if (format == "MPEG-4 Visual") {
        if (codecId == "XVID")
            return "XVID";
        if (codecId == "DIVX" || codecId == "DX50" || codecId == "DX40")
            return "DivX";
        return "MPEG-4 Visual";
    }
    // A codec id that starts with "RV" is enough, even when the format has another name.
    if (format == "RealVideo" || codecId.rfind("RV", 0) == 0)
        return "RealVideo";
    if (format == "WMV1" || format == "WMV2" || format == "WMV3")
        return "WMV";
    if (format == "FLV1" || format == "Sorenson Spark")
        return "FLASH";
    // Formats without a mapping are passed on as the library names them.
    return format;
}

std::string vcodecName(const MediaField &field)
{
    const std::string format = field("Video", "Format");
    if (format == "AVC")
        return "H264";
    if (format == "HEVC")
        return "H265";
    // Formats other than AVC and HEVC answer with the codec id, which may be empty.
    return field("Video", "CodecID");
}

std::string audioCodecName(const MediaField &field)
{
    const std::string format = field("Audio", "Format");
    const std::string version = field("Audio", "Format_Version");
    const std::string profile = field("Audio", "Format_Profile");
    if (format == "MPEG Audio") {
        const std::string mpeg = hasWord(version, "1") ? "MPEG-1" : "MPEG-2";
        // Layer 3 is checked before layer 2, and a profile mentioning neither gives layer 1:
        // "Layer 2" yields "MPEG-1 Audio layer 2" when the version contains "1".
        const std::string layer = hasWord(profile, "3") ? "3" : hasWord(profile, "2") ? "2" : "1";
        return mpeg + " Audio layer " + layer;
    }
    if (format == "AC-3")
        return "AC3";
    if (format == "E-AC-3")
        return "EAC3";
    if (format == "AAC") {
        // The additional features and the profile are searched together, so "LC" in either one
        // gives "AAC-LC".
        const std::string features = field("Audio", "Format_AdditionalFeatures") + profile;
        return hasWord(features, "LC") ? "AAC-LC" : "AAC";
    }
    if (format == "WMA" || format == "WMA2")
        return "WMA";
    if (format == "Cooker" || format == "RealAudio")
        return "RealAudio";
    return format;
}

std::string integerText(const std::string &number)
{
    char *end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    // Empty text or text that does not start with a number comes back unchanged.
    if (number.empty() || end == number.c_str())
        return number;
    // The cast truncates toward zero: "128000.6" becomes "128000".
    return std::to_string(static_cast<long long>(value));
}

}  // namespace

std::string DurationText(const std::string &milliseconds)
{
    char *end = nullptr;
    const double ms = std::strtod(milliseconds.c_str(), &end);
    // Empty, non-numeric and negative values give empty text.
    if (milliseconds.empty() || end == milliseconds.c_str() || ms < 0)
        return {};
    // Fractions of a second are dropped: "65432.7" becomes 65 seconds and so "00:01:05".
    const long long seconds = static_cast<long long>(ms) / 1000;
    char text[32];
    // Hours are not wrapped at a day, so 90000000 ms gives "25:00:00"; minutes and seconds stay
    // below 60.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

std::string AnswerKey(const std::string &key, const MediaField &field)
{
    using Answer = std::function<std::string()>;
    // The table is built on every call, and its functions capture field by reference, so they are
    // used only within this call.
    const std::map<std::string, Answer> answers = {
        {"DurationV", [&] { return DurationText(field("Video", "Duration")); }},
        {"DurationA", [&] { return DurationText(field("Audio", "Duration")); }},
        {"FileFormat", [&] { return field("General", "Format"); }},
        {"FileCodec", [&] { return field("General", "Format"); }},
        {"VideoCodec", [&] { return videoCodecName(field); }},
        {"VCodec", [&] { return vcodecName(field); }},
        {"Width", [&] { return field("Video", "Width"); }},
        {"Height", [&] { return field("Video", "Height"); }},
        {"FrameRate", [&] { return field("Video", "FrameRate"); }},
        {"Codec_Profile", [&] { return field("Audio", "Format_Settings_Mode"); }},
        {"AudioCodec", [&] { return audioCodecName(field); }},
        {"BitRateA", [&] { return integerText(field("Audio", "BitRate")); }},
        {"Channels", [&] { return field("Audio", "Channel(s)"); }},
        {"BitRateF", [&] { return integerText(field("General", "OverallBitRate")); }},
        {"AudioCount", [&] { return field("General", "AudioCount"); }},
        {"SamplingRate", [&] { return field("Audio", "SamplingRate"); }},
    };
    const auto answer = answers.find(key);
    return answer == answers.end() ? std::string() : answer->second();
}
