#pragma once

#include "data/ClipRecord.h"
#include "data/ClipRowsModel.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>

// The browsing dataset of the clip library: every clip by name, or only the
// clips of one type, narrowed by a search text; in ClipID order while clips
// are being added. One exists per data module; its filters and its current row
// are shared by every window that shows the library, so a type chosen in one
// window is the filter the next window finds.
class TClipBase : public QObject {
    Q_OBJECT
public:
    TClipBase(QSqlDatabase db, QObject *parent = nullptr);

    // The rows for views; clips are read as views scroll to them.
    ClipRowsModel *model() { return &model_; }

    bool open();
    bool isOpen() const { return open_; }
    void close();

    // Shows only the clips whose ClipType is exactly type; the empty text shows all.
    bool setTypeFilter(const QString &type);
    bool filtered() const { return filtered_; }
    const QString &typeFilter() const { return type_; }
    // Shows only the clips whose name, author or abbreviations hold text
    // (ignoring case, taken literally); the empty text shows all.
    bool setSearchText(const QString &text);
    const QString &searchText() const { return search_; }
    // Reads what a search looks through, so that the first keystroke is as quick as the next.
    bool prepareSearch();
    // ClipID order (while adding clips) or name order.
    bool setIdOrder(bool byId);
    bool idOrder() const { return byId_; }

    // Runs the query again, staying on the current clip when it is still there.
    bool refresh();
    // Reads one clip again (its play count changed); the rows stay as they are.
    void refreshClip(int clipId);

    int currentRow() const { return currentRow_; }
    void setCurrentRow(int row);
    // Moves to the clip; false when the filtered rows do not hold it.
    bool locate(int clipId);
    int currentClipId() const;
    ClipRecord clipAt(int row) const;
    ClipRecord currentClip() const { return clipAt(currentRow_); }
    int rowCount() const { return model_.rowCount(); }

    const QString &lastError() const { return lastError_; }

signals:
    // The current row changed (also to -1 when no row is left).
    void currentChanged(int row);
    void searchTextChanged(const QString &text);

private:
    bool select();

    ClipRowsModel model_;
    bool open_ = false;
    bool filtered_ = false;
    QString type_;
    QString search_;
    bool byId_ = false;
    int currentRow_ = -1;
    QString lastError_;
};
