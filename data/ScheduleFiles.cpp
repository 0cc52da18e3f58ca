/*
 * Reads and writes a channel's day schedules: program lists (.lst) and OSD lists. Each row is one
 * line of tab-separated fields, in GBK with CRLF line ends. Loading cuts each line with
 * ScheduleLineCutter, skips empty lines and numbers the rows in order. Saving first makes sure
 * every field can be encoded in GBK, refuses the whole list otherwise, and writes the file
 * atomically. A program list's end row lives only in memory and is never written; AppendEndRow
 * adds it back. ScheduleFileName builds a day's path from the channel's own directory or a default
 * under the program directory.
 */
#include "data/ScheduleFiles.h"

#include "platform/AtomicFile.h"
#include "data/DateTimeText.h"
#include "data/ScheduleLineCutter.h"
#include "data/ScheduleTime.h"
#include "platform/GbkText.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// The lines of a file; false when it does not exist or cannot be read.
bool readLines(const QString &path, QStringList &lines)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // A final line break leaves an empty last piece, and the loaders skip lines the cutter finds
    // empty.
    lines = gbkToUnicode(file.readAll()).split(lineBreak);
    return true;
}

// A field must not carry the separators of the file into it.
QString fieldText(const QString &text)
{
    // Tabs and line breaks become spaces; a tab inside a name would shift every later field when
    // the line is read back.
    QString field = text;
    for (QChar &c : field) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return field;
}

bool writeLines(const QString &path, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += unicodeToGbk(line) + "\r\n";
    return WriteFileAtomically(path, bytes);
}

QString joinFields(const QStringList &fields)
{
    QStringList parts;
    for (const QString &field : fields)
        parts << fieldText(field);
    return parts.join(QLatin1Char('\t'));
}

std::size_t rowsToWrite(const ProgramSchedule &list)
{
    // The end row stays in memory: a list [a, b, end] writes two lines, and an empty list writes
    // none.
    return !list.empty() && list.back().isEndRow() ? list.size() - 1 : list.size();
}

QStringList programFields(const ScheduleEntry &row, const QString &stamp)
{
    // A row without a fixed time gets the save stamp in that column; the loader clears it again
    // unless the mode is a timed one.
    return {row.Name, row.Mode, row.Duration, row.FixedTime.isEmpty() ? stamp : row.FixedTime,
            row.FileName, row.Offset, row.TotalFrame, row.Balance, row.ClipOsd};
}

QStringList osdFields(const OsdEntry &row)
{
    return {row.StartTime, row.Mode, row.Seconds, row.Passes, row.Kind, row.Content};
}

// The whole list is checked at once; only a list that fails is searched field by field.
template <typename Fields>
std::optional<UnsavableText> findUnsavable(std::size_t rows, Fields fieldsOf)
{
    // One pass over the joined text is cheap when all of it is GBK. Only then does the row-by-row
    // search run, reporting the first row and field by position.
    QString all;
    for (std::size_t i = 0; i < rows; ++i)
        all += fieldsOf(i).join(QLatin1Char('\t'));
    if (FirstCharacterOutsideGbk(all).isEmpty())
        return std::nullopt;
    for (std::size_t i = 0; i < rows; ++i) {
        if (auto found = FindUnsavableText(fieldsOf(i), int(i)))
            return found;
    }
    return std::nullopt;
}

}  // namespace

bool IsScheduleFileName(const QString &fileName, const QString &ext)
{
    static const QRegularExpression day(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    // Only four digits, two and two joined by dashes, then the extension in any letter case;
    // whether the day exists is not checked.
    return fileName.size() > ext.size() && fileName.endsWith(ext, Qt::CaseInsensitive) &&
           day.match(fileName.left(fileName.size() - ext.size())).hasMatch();
}

std::optional<UnsavableText> FindUnsavableText(const QStringList &texts, int row)
{
    for (const QString &text : texts) {
        const QString character = FirstCharacterOutsideGbk(text);
        if (!character.isEmpty())
            return UnsavableText{row, text, character};
    }
    return std::nullopt;
}

std::optional<UnsavableText> FindUnsavableText(const ProgramSchedule &list)
{
    return findUnsavable(rowsToWrite(list), [&list](std::size_t i) { return programFields(list[i], QString()); });
}

std::optional<UnsavableText> FindUnsavableText(const OsdSchedule &list)
{
    return findUnsavable(list.size(), [&list](std::size_t i) { return osdFields(list[i]); });
}

QString ScheduleFileName(const Station &station, int channel, int month, int day, bool useToday, const QString &ext,
                         const QDate &today)
{
    // useToday takes month and day from today; the year always comes from today, whatever month
    // and day are given.
    if (useToday) {
        month = today.month();
        day = today.day();
    }
    // Any extension but .lst counts as an OSD file.
    const bool program = ext.compare(QStringLiteral(".lst"), Qt::CaseInsensitive) == 0;
    QString directory;
    // A channel outside the station's list, or one without its own directory, uses DB/<channel>/
    // or Osd/<channel>/ under the program directory.
    if (channel >= 0 && std::size_t(channel) < station.channels.size()) {
        const TPlayerProperty &record = station.channels[std::size_t(channel)];
        directory = program ? record.ScheduleDir : record.OsdDir;
    }
    if (directory.isEmpty())
        directory = station.paths.programDir + (program ? QStringLiteral("DB/%1/") : QStringLiteral("Osd/%1/")).arg(channel);
    // Month and day are zero-padded: channel 2, month 3, day 7 with ".lst" gives
    // "DB/2/<year>-03-07.lst" by default.
    return directory + QString::asprintf("%.4d-%.2d-%.2d", today.year(), month, day) + ext;
}

bool LoadProgramSchedule(ProgramSchedule &list, const QString &path)
{
    // The list is emptied first, so a file that cannot be read leaves it empty and returns false.
    list.clear();
    QStringList lines;
    if (!readLines(path, lines))
        return false;
    for (const QString &line : lines) {
        ScheduleLineCutter cutter(line);
        if (cutter.isEmpty())
            continue;
        ScheduleEntry row;
        for (QString *field : {&row.Name, &row.Mode, &row.Duration, &row.FixedTime, &row.FileName, &row.Offset, &row.TotalFrame})
            cutter.cut(*field);
        const QString &rest = cutter.rest();
        // Balance and ClipOsd share what is left after seven fields; a line without a further tab
        // has no ClipOsd.
        if (const qsizetype tab = rest.indexOf(QLatin1Char('\t')); tab >= 0) {
            row.Balance = rest.left(tab);
            row.ClipOsd = ScheduleLineCutter::trimControls(rest.mid(tab + 1));
        } else {
            row.Balance = rest;
        }
        row.Row = int(list.size());
        // Each row starts out at 00:00:00, and EndTime holds its length in seconds, e.g. "90" for
        // a length that reads as 90 seconds.
        row.StartTime = QStringLiteral("00:00:00");
        // A length that does not read leaves the end empty; ComputeTimes reports it.
        if (const std::optional<int> length = ParseSeconds(row.Duration))
            row.EndTime = QString::number(*length);
        const int mode = ModeIndex(row.Mode);
        // Only the timed modes keep a fixed time; for the others the column holds the save stamp,
        // which is dropped here.
        if (mode != ModeTimedStart && mode != ModeTimedInsert && mode != ModeTimedRelay)
            row.FixedTime.clear();
        list.push_back(std::move(row));
    }
    return true;
}

void AppendEndRow(ProgramSchedule &list, bool clearFirst)
{
    if (clearFirst)
        list.clear();
    ScheduleEntry end;
    // The end row takes the next row number and an empty Offset.
    end.Row = int(list.size());
    end.Name = kEndRowName;
    end.Offset.clear();
    list.push_back(std::move(end));
}

bool SaveProgramSchedule(const ProgramSchedule &list, const QString &path, const QDateTime &now)
{
    // One field outside GBK refuses the whole save and leaves the file as it was.
    if (FindUnsavableText(list))
        return false;
    const QString stamp = DateTimeText(now);
    QStringList lines;
    for (std::size_t i = 0; i < rowsToWrite(list); ++i)
        lines << joinFields(programFields(list[i], stamp));
    return writeLines(path, lines);
}

bool LoadOsdSchedule(OsdSchedule &list, const QString &path)
{
    list.clear();
    QStringList lines;
    if (!readLines(path, lines))
        return false;
    for (const QString &line : lines) {
        ScheduleLineCutter cutter(line);
        if (cutter.isEmpty())
            continue;
        // A short line keeps the defaults of the fields it lacks and reads its rest as text.
        OsdEntry row;
        // Seconds, Passes and Kind stay "0" when the line stops early.
        row.Seconds = row.Passes = row.Kind = QStringLiteral("0");
        for (QString *field : {&row.StartTime, &row.Mode, &row.Seconds, &row.Passes, &row.Kind})
            cutter.cut(*field);
        // Content is all that follows the fifth field, tabs included.
        row.Content = cutter.rest();
        row.Row = int(list.size());
        list.push_back(std::move(row));
    }
    return true;
}

bool SaveOsdSchedule(const OsdSchedule &list, const QString &path)
{
    if (FindUnsavableText(list))
        return false;
    QStringList lines;
    for (const OsdEntry &row : list)
        lines << joinFields(osdFields(row));
    return writeLines(path, lines);
}
