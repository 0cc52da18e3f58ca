#pragma once

#include <QString>

// What the media-information library tells about a file, folded as the
// playout classification needs it. mediaCode: high byte video kind, low byte
// audio kind.
struct MediaDescription {
    bool ok = false;
    int videoKind = 0;
    int audioKind = 0;
    int audioCount = 0;
    int audioBitRate = 0;
    int samplingRate = 0;
    int width = 0;
    int height = 0;
    int durationSeconds = 0;
    double frameRate = 0;
    int mediaCode() const { return ((videoKind & 0xFF) << 8) | (audioKind & 0xFF); }
};

// The library's answer to one key (at most 50 characters).
using MediaKeyReader = QString (*)(const char *key);

// Asks Mevora about fileName.
MediaDescription QueryMediaInfo(const QString &fileName);

// The format class for the decoder card (-1: not playable on the card) and
// for HD output, from a description; a failed description gives -1.
int ClassifyForCard(const MediaDescription &media);
int ClassifyForHd(const MediaDescription &media);

inline int ClassifyForCard(const QString &fileName, int *audioCount = nullptr)
{
    const MediaDescription media = QueryMediaInfo(fileName);
    if (audioCount)
        *audioCount = media.audioCount;
    return ClassifyForCard(media);
}
inline int ClassifyForHd(const QString &fileName)
{
    return ClassifyForHd(QueryMediaInfo(fileName));
}
