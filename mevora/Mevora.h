#pragma once

// Mevora: describes one media file at a time.
//
//   OpenMediaInfo(file)      > 0: bit 0 the file has video, bit 1 it has audio; <= 0: not readable
//   GetMediaInfo(key, 0, b)  writes the key's value into b (51 bytes) as zero-terminated text
//   CloseMediaInfo()         ends the query
//
// File names and values are UTF-8. Calls come from one thread at a time.

#define MEVORA_API extern "C" __attribute__((visibility("default")))

constexpr int kMevoraBufferSize = 51;

MEVORA_API int OpenMediaInfo(const char *fileName);
MEVORA_API void GetMediaInfo(const char *key, int index, char *buffer);
MEVORA_API void CloseMediaInfo();
