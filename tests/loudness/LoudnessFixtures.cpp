/*
 * Makes the media files the loudness tests read, by running ffmpeg on synthetic tone and
 * test-picture sources. The files go into the directory named by RAVELLE_LOUDNESS_FIXTURES and are
 * reused once they exist. produce() holds a lock file per name, so test processes that ask for the
 * same file at once make it only once. Each file is written under a ".part" name and renamed only
 * after ffmpeg succeeds, so a half-written file is never taken as done. The public functions
 * return the file's path, or an empty string when making it failed.
 */
#include "LoudnessFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>

#include <cmath>

namespace {

QString fixtureDir()
{
    const QString dir = QStringLiteral(RAVELLE_LOUDNESS_FIXTURES);
    QDir().mkpath(dir);
    return dir;
}

// A 997 Hz sine at dbfs in every one of channels channels.
QStringList tone(double dbfs, int channels, double seconds)
{
    // The level in dBFS becomes a linear amplitude, 10^(dbfs/20); e.g. -20 gives 0.1, and 0 gives
    // full scale.
    const QString wave = QStringLiteral("%1*sin(2*PI*997*t)").arg(std::pow(10.0, dbfs / 20.0), 0, 'g', 10);
    QStringList waves;
    for (int c = 0; c < channels; ++c)
        waves << wave;
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("aevalsrc=exprs=%1:s=48000:d=%2").arg(waves.join(QLatin1Char('|'))).arg(seconds)};
}

QStringList lavfi(const QString &graph)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), graph};
}

QStringList sdPicture(int seconds)
{
    return lavfi(QStringLiteral("testsrc=size=720x576:rate=25:duration=%1").arg(seconds));
}

QStringList split(const char *text)
{
    // Splits only on spaces, so none of the arguments given here may contain one.
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// MPEG-2 video at 4 Mb/s with MP2 audio at 256 kb/s in a DVD-style MPEG program stream.
const char *const kSdCoding = "-c:v mpeg2video -b:v 4M -c:a mp2 -b:a 256k -f dvd";

bool runFfmpeg(const QStringList &arguments, const QString &output)
{
    QProcess ffmpeg;
    // -y lets a leftover .part file be overwritten. A run counts only if it ends normally with
    // code 0 within 300 s.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error")} + arguments +
                     QStringList{output});
    return ffmpeg.waitForFinished(300000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

bool write(LoudClip clip, const QString &path)
{
    switch (clip) {
    case LoudClip::Tone23Wave:
        return runFfmpeg(tone(-23, 2, 20) + split("-c:a pcm_f32le -f wav"), path);
    case LoudClip::Sd14:
        return runFfmpeg(sdPicture(10) + tone(-14, 2, 10) + split(kSdCoding), path);
    case LoudClip::Sd24:
        return runFfmpeg(sdPicture(10) + tone(-24, 2, 10) + split(kSdCoding), path);
    case LoudClip::Sd34:
        return runFfmpeg(sdPicture(10) + tone(-34, 2, 10) + split(kSdCoding), path);
    case LoudClip::SdPeaky34: {
        // A steady 997 Hz sine, plus a 500 Hz burst at 0.87 amplitude during the first 2 ms of
        // each second. The commas inside if() are backslash-escaped because a bare comma separates
        // filters in a filter graph.
        const QString wave = QStringLiteral("0.019952623*sin(2*PI*997*t)+if(lt(mod(t\\,1)\\,0.002)\\,0.87*sin(2*PI*500*t)\\,0)");
        return runFfmpeg(sdPicture(10) + lavfi(QStringLiteral("aevalsrc=exprs=%1|%1:s=48000:d=10").arg(wave)) + split(kSdCoding),
                         path);
    }
    case LoudClip::SdNoAudio:
        return runFfmpeg(sdPicture(3) + split("-c:v mpeg2video -b:v 4M -an -f dvd"), path);
    case LoudClip::SdSilent:
        return runFfmpeg(sdPicture(3) + lavfi(QStringLiteral("anullsrc=r=48000:cl=stereo:d=3")) + split(kSdCoding), path);
    case LoudClip::Ac3SixChannels:
        // Six channels of the -30 dBFS tone, encoded as AC-3 with a 5.1 layout.
        return runFfmpeg(sdPicture(5) + tone(-30, 6, 5) +
                             split("-c:v mpeg2video -b:v 4M -c:a ac3 -channel_layout 5.1 -b:a 448k -f dvd"),
                         path);
    case LoudClip::TwoTracks:
        // Inputs 1 and 2 become two separate audio streams, at -20 and -30 dBFS, beside the
        // picture from input 0.
        return runFfmpeg(sdPicture(5) + tone(-20, 2, 5) + tone(-30, 2, 5) +
                             split("-map 0 -map 1 -map 2 -c:v mpeg2video -b:v 4M -c:a mp2 -b:a 256k -f dvd"),
                         path);
    case LoudClip::ToneShort:
        return runFfmpeg(tone(-20, 2, 0.3) + split("-c:a pcm_s16le -f wav"), path);
    case LoudClip::NotMedia: {
        // Plain text behind a media file name, for input that cannot be decoded.
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("This is a note, not a programme.\n") > 0;
    }
    }
    // Reached only for a value outside the listed cases, which then counts as a failed write.
    return false;
}

const char *nameOf(LoudClip clip)
{
    switch (clip) {
    case LoudClip::Tone23Wave: return "tone-23.wav";
    case LoudClip::Sd14: return "sd-14.mpg";
    case LoudClip::Sd24: return "sd-24.mpg";
    case LoudClip::Sd34: return "sd-34.mpg";
    case LoudClip::SdPeaky34: return "sd-peaky-34.mpg";
    case LoudClip::SdNoAudio: return "sd-no-audio.mpg";
    case LoudClip::SdSilent: return "sd-silent.mpg";
    case LoudClip::Ac3SixChannels: return "sd-ac3-51.mpg";
    case LoudClip::TwoTracks: return "sd-two-tracks.mpg";
    case LoudClip::ToneShort: return "tone-short.wav";
    case LoudClip::NotMedia: return "notes.mpg";
    }
    return "unknown";
}

template <typename Writer>
QString produce(const QString &name, Writer writer)
{
    const QString path = QDir(fixtureDir()).filePath(name);
    QLockFile lock(path + QStringLiteral(".lock"));
    // The lock is held until this function returns, so a second process waits here and then finds
    // the finished file.
    lock.lock();  // other test processes make the same file at the same time
    // A non-empty file is reused; an empty or missing one is made again.
    if (QFileInfo(path).size() > 0)
        return path;
    const QString partial = path + QStringLiteral(".part");
    // On failure the partial file is removed, so the next call starts over instead of reusing a
    // broken result.
    if (!writer(partial) || !QFile::rename(partial, path)) {
        QFile::remove(partial);
        return {};
    }
    return path;
}

}  // namespace

QString LoudFixture(LoudClip clip)
{
    return produce(QString::fromLatin1(nameOf(clip)), [clip](const QString &path) { return write(clip, path); });
}

QString LongSdFixture(int seconds)
{
    // The length is part of the name, so each length is made once and cached separately.
    return produce(QStringLiteral("sd-long-%1.mpg").arg(seconds), [seconds](const QString &path) {
        return runFfmpeg(sdPicture(seconds) + tone(-20, 2, seconds) + split(kSdCoding), path);
    });
}
