/*
 * Keeps the library's browsing state (open flag, type filter, search text, order, current row) and
 * turns every change of it into a new selection on its ClipRowsModel. select is the only path that
 * runs a query; it tries to keep the same clip current across the new rows and reports the row
 * through currentChanged.
 */
#include "data/ClipBase.h"

TClipBase::TClipBase(QSqlDatabase db, QObject *parent) : QObject(parent), model_(std::move(db)) {}

bool TClipBase::open()
{
    open_ = true;
    model_.forgetSearchTexts();
    return select();
}

void TClipBase::close()
{
    model_.clear();
    open_ = false;
    currentRow_ = -1;
}

bool TClipBase::setTypeFilter(const QString &type)
{
    filtered_ = !type.isEmpty();
    type_ = type;
    return select();
}

bool TClipBase::setSearchText(const QString &text)
{
    if (text == search_)
        return true;
    search_ = text;
    emit searchTextChanged(search_);
    return select();
}

bool TClipBase::prepareSearch()
{
    return !open_ || model_.prepareSearch(lastError_);
}

bool TClipBase::setIdOrder(bool byId)
{
    if (byId == byId_)
        return true;
    byId_ = byId;
    return select();
}

bool TClipBase::refresh()
{
    model_.forgetSearchTexts();
    return select();
}

void TClipBase::refreshClip(int clipId)
{
    model_.refreshClip(clipId);
}

bool TClipBase::select()
{
    if (!open_)
        return false;
    const int keep = currentClipId();
    const bool ok = model_.select({filtered_, type_, search_, byId_}, lastError_);
    const int row = keep >= 0 ? model_.rowOfClip(keep) : -1;
    // This reset is needed because the model was reset, so even the same row number must be
    // announced again. When no rows remain, setCurrentRow(0) becomes -1, equals this value and
    // emits nothing, hence the emit below.
    currentRow_ = -1;
    setCurrentRow(row >= 0 ? row : 0);
    if (currentRow_ < 0)
        emit currentChanged(-1);
    return ok;
}

void TClipBase::setCurrentRow(int row)
{
    if (row < 0 || row >= model_.rowCount())
        row = -1;
    if (row == currentRow_)
        return;
    currentRow_ = row;
    emit currentChanged(row);
}

bool TClipBase::locate(int clipId)
{
    const int row = model_.rowOfClip(clipId);
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

int TClipBase::currentClipId() const
{
    return currentRow_ < 0 ? -1 : model_.clipAt(currentRow_).ClipID;
}

ClipRecord TClipBase::clipAt(int row) const
{
    return model_.clipAt(row);
}
