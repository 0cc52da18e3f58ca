#pragma once

#include <QString>

#include <vector>

// One entry of a channel's manual playlist.
struct ManualEntry {
    QString ClipName;
    QString ClipType;
    int Duration = 0;       // seconds
    QString FileName;       // the file as found, or the "file missing" text
    int PlayMode = 0;       // 0 next, 1 loop, 2 stop after
    int ClipID = -1;
    int Balance = 0;        // audio track
    int TotalFrame = 0;
    QString ClipOsd;
    int Marker = -1;        // 3 on the current entry
};

inline const QString kMissingClipFile = QStringLiteral("节目文件不存在，请检查文件路径！");

// The rows of a channel's manual playlist, in play order, with the selected
// row and the current-entry marker. Widget-free: the channel page shows it.
class ManualPlaylist {
public:
    const std::vector<ManualEntry> &rows() const { return rows_; }
    int count() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    const ManualEntry &at(int row) const { return rows_.at(std::size_t(row)); }

    int selected() const { return selected_; }
    void select(int row) { selected_ = row >= 0 && row < count() ? row : -1; }

    void assign(std::vector<ManualEntry> rows);
    // Inserts after the given row, or appends for -1; the new row is selected. Returns its row.
    int insert(int after, ManualEntry entry);
    void remove(int row);
    void clear() { rows_.clear(); selected_ = -1; }
    // The two rows exchange places whole; the row now at b is selected.
    void swap(int a, int b);
    void setPlayMode(int row, int mode);

    // The row gets the marker, every other row loses its marker.
    void mark(int row, int marker);
    void clearMarkers();
    // The first row whose marker is 0 or above, else -1.
    int findMarked() const;
    // The row that playing with this step (0 the current entry, 1 the one
    // after it) takes: from the marked row, else the selected row above 0, else 0.
    int rowForStep(int step) const;
    // The play mode of the first row marked 3, else 0.
    int markedEntryMode() const;

    // A row whose name begins with this clip name, letter case ignored.
    bool hasEntryStartingWith(const QString &clipName) const;
    int totalSeconds() const;

private:
    std::vector<ManualEntry> rows_;
    int selected_ = -1;
};
