#pragma once

#include <QString>

#include <optional>

// A play request of the play queue: row, audio track, overlay text and file
// joined by "||".
struct PlayRequest {
    int row = -1;
    int track = 0;
    QString overlayText;
    QString file;
};

QString JoinPlayRequest(int row, const QString &track, const QString &overlayText, const QString &file);

// Splits a request; a text without "||" is none. In a hand-edited schedule the
// track may not be a whole number: it then reads as track 0; a row that is not
// one reads as -1.
std::optional<PlayRequest> SplitPlayRequest(const QString &text);
