/*
 * Holds the clip library's shared rules as free functions: naming a clip from its file path,
 * mapping probe format codes to names and back, checking names and files before they are stored,
 * and building the record a bulk add appends. BulkAddedClip draws on the others: its name comes
 * from BulkAddedName, its format name from VideoFormatName and its stored length from
 * StoredDuration, and its author, abbreviation and track rule come from the BulkAddRules it is
 * given.
 */
#include "editors/ClipLibrary.h"
#include "i18n/LanguageTexts.h"

#include "platform/PinyinComponent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>

namespace {

// Indexed by probe format code, so the order carries meaning: code 3 gives MP3 and code 7 gives
// MP4.
const std::array<const char *, 10> kFormatNames = {"MPEG1", "MPEG2", "DIVX", "MP3",  "WAVE",
                                                   "DIVXMP3", "MP12A", "MP4", "MKV", "RMVB"};

}  // namespace

QString VideoFormatName(int formatCode)
{
    if (formatCode < 0 || formatCode >= int(kFormatNames.size()))
        return QString();
    return QString::fromLatin1(kFormatNames[std::size_t(formatCode)]);
}

int VideoFormatIndex(const QString &formatName)
{
    for (std::size_t i = 0; i < kFormatNames.size(); ++i) {
        if (formatName == QLatin1String(kFormatNames[i]))
            return int(i);
    }
    // An unknown name gives 0, the same index as the first entry, so callers cannot tell the two
    // apart.
    return 0;
}

QString FileTitle(const QString &file)
{
    return QFileInfo(file).completeBaseName();
}

QString DefaultClipName(const QString &file)
{
    const QFileInfo info(file);
    const QString folder = QDir(info.path()).dirName();
    // A bare file name has the path ".", whose dirName is ".", so film.mpg gives film; /film.mpg
    // lies in the root and also gives film.
    const bool inRoot = QDir(info.path()).isRoot() || folder.isEmpty() || folder == QLatin1String(".");
    return inRoot ? info.completeBaseName() : folder + QLatin1Char('_') + info.completeBaseName();
}

namespace {

bool holdsLineBreakOrTab(const QString &text)
{
    return text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

}  // namespace

QString ClipNameProblem(const QString &name)
{
    return holdsLineBreakOrTab(name) ? LanguageText("ClipNameBadCharacters") : QString();
}

QString ClipTypeNameProblem(const QString &name)
{
    return holdsLineBreakOrTab(name) ? LanguageText("TypeNameBadCharacters") : QString();
}

QString MediaFileProblem(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return LanguageText("FileMissing").arg(file);
    if (!info.isFile())
        return LanguageText("NotMediaFile").arg(file);
    QFile f(file);
    // The file is opened only to test that it can be read; QFile closes it when f goes out of
    // scope.
    if (!f.open(QIODevice::ReadOnly))
        return LanguageText("FileUnreadable").arg(file);
    if (info.size() == 0)
        return LanguageText("FileEmpty").arg(file);
    return QString();
}

BulkAddRules ManagerBulkAddRules()
{
    return {false, QStringLiteral("佚名"), QStringLiteral("YM"), false};
}

BulkAddRules PaneBulkAddRules()
{
    return {true, QStringLiteral("No Name"), QStringLiteral("YM"), true};
}

QString BulkAddedName(const QString &file, const BulkAddRules &rules)
{
    return rules.folderInName ? DefaultClipName(file) : FileTitle(file);
}

ClipRecord BulkAddedClip(const QString &file, const QString &type, const ProbedClip &probe, const BulkAddRules &rules)
{
    ClipRecord clip;
    clip.ClipName = BulkAddedName(file, rules);
    clip.CN_PY = PinyinAbbreviation(clip.ClipName);
    clip.CN_Len = int(clip.CN_PY.size());
    clip.ClipType = type;
    clip.Volume = 50;
    clip.Singer_Role = rules.author;
    clip.SR_PY = rules.authorAbbreviation;
    clip.FileName = file;
    clip.Duration = StoredDuration(probe.length);
    clip.PaiHang = 0;
    clip.Videofmt = VideoFormatName(probe.formatCode);
    clip.TotalFrame = probe.frames;
    // With trackFromFormat, format code 7 gives (7 + 1) % 2 = 0 and code 4 gives 1; without it the
    // clip takes index 0.
    clip.Balance = rules.trackFromFormat ? (probe.formatCode + 1) % 2 : 0;
    clip.loudness = probe.loudness;
    return clip;
}
