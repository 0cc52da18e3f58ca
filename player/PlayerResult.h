#pragma once

#include <QString>

// Why a player could not do what it was asked. Each kind keeps the number the
// player's callers have always read for it (Open's result codes).
enum class PlayerFailure {
    None,
    NoOutput,         // -100: no output device, or no card chain takes the format
    NoFile,           // -200: no file name, or no such file
    FilterRaised,     // -300: a filter module raised an error while the chain was built
    NoVideoStream,    // -5: the source gave no stream to decode (or a card filter refused one)
    DecoderNoInput,   // -111: the video decoder has no input pin
    DecoderRefused,   // -11: the video decoder refused the stream
    RendererRefused,  // -12: the video renderer refused the decoded pictures
    ChainFailed,      // another negative code of a decoder-card chain
    NoData,           // -400: the file gave nothing within the open's time (a hung share, a pipe)
};

struct PlayerResult {
    PlayerFailure kind = PlayerFailure::None;
    int code = 0;     // Open's number: 0 or above on success, negative on failure
    QString message;  // for the operator's log: what failed, and on which file

    bool ok() const { return kind == PlayerFailure::None; }

    static PlayerResult success(int code = 0) { return {PlayerFailure::None, code, {}}; }
    static PlayerResult failure(PlayerFailure kind, const QString &file, const QString &detail = {});
    // A chain's negative code (or 0 and above for success) as its kind.
    static PlayerResult fromCode(int code, const QString &file, const QString &detail = {});
};


// Each kind with its number, its name and what it means.
namespace player_result {

struct KindRow {
    PlayerFailure kind;
    int code;
    const char *name;
    const char *what;
};

inline constexpr KindRow kKinds[] = {
    {PlayerFailure::None, 0, "ok", "opened"},
    {PlayerFailure::NoOutput, -100, "no-output", "no output device takes the file"},
    {PlayerFailure::NoFile, -200, "no-file", "no such file"},
    {PlayerFailure::FilterRaised, -300, "filter-raised", "a filter module raised an error"},
    {PlayerFailure::NoVideoStream, -5, "no-video-stream", "no stream to decode"},
    {PlayerFailure::DecoderNoInput, -111, "decoder-no-input", "the video decoder has no input"},
    {PlayerFailure::DecoderRefused, -11, "decoder-refused", "the video decoder refused the stream"},
    {PlayerFailure::RendererRefused, -12, "renderer-refused", "the video renderer refused the pictures"},
    {PlayerFailure::ChainFailed, -1, "chain-failed", "the decoder card's chain could not be built"},
    {PlayerFailure::NoData, -400, "no-data", "the file gave no data in time"},
};

inline const KindRow &row(PlayerFailure kind)
{
    for (const player_result::KindRow &r : player_result::kKinds) {
        if (r.kind == kind)
            return r;
    }
    return kKinds[0];
}

}  // namespace player_result

// The number a kind of failure is reported as.
inline int PlayerFailureCode(PlayerFailure kind)
{
    return player_result::row(kind).code;
}

// A short English name of the kind, for logs ("no-video-stream").
inline const char *PlayerFailureName(PlayerFailure kind)
{
    return player_result::row(kind).name;
}

inline PlayerResult PlayerResult::failure(PlayerFailure kind, const QString &file, const QString &detail)
{
    return fromCode(PlayerFailureCode(kind), file, detail);
}

inline PlayerResult PlayerResult::fromCode(int code, const QString &file, const QString &detail)
{
    if (code >= 0)
        return success(code);
    PlayerFailure kind = PlayerFailure::ChainFailed;
    for (const player_result::KindRow &r : player_result::kKinds) {
        if (r.code == code && r.kind != PlayerFailure::ChainFailed)
            kind = r.kind;
    }
    QString message = QStringLiteral("%1 (%2): %3").arg(QString::fromLatin1(player_result::row(kind).what)).arg(code).arg(file);
    if (!detail.isEmpty())
        message += QStringLiteral(" - ") + detail;
    return {kind, code, message};
}
