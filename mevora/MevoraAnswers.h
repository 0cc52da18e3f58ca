#pragma once

#include <functional>
#include <string>

// Reads one MediaInfoLib field: stream kind ("General", "Video", "Audio"),
// field name. Empty when the file has no such stream or field.
using MediaField = std::function<std::string(const std::string &stream, const std::string &field)>;

// The value of one of Mevora's keys, in the forms the station's probing
// compares against ("MPEG-2 Video", "MPEG-1 Audio layer 2", "AC3", "00:01:05").
std::string AnswerKey(const std::string &key, const MediaField &field);

// Milliseconds as hh:mm:ss; empty for text that is no number.
std::string DurationText(const std::string &milliseconds);
