#pragma once

#include "overlay/OsdDesign.h"

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <optional>

class OperatorMessages;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabBar;
class QTreeWidget;
class TSpeedButtonsPanel;

// What the overlay schedule designer works with. The main window fills it.
struct OsdDesignContext {
    Station *station = nullptr;
    OperatorMessages *messages = nullptr;
    std::function<QDateTime()> now;
    int currentChannel = 0;     // the channel tab shown first
    bool english = false;       // the language test
};

// TDesignOsdForm, "字幕制单模块": one channel's overlay schedule of one day of
// the current year. Entries are added, edited and deleted through the entry
// editor, saved as the day's file, and copied to other days or channels.
// Changing the month, day or channel reloads the list from disk.
class TDesignOsdForm : public QDialog {
    Q_OBJECT
public:
    explicit TDesignOsdForm(OsdDesignContext context, QWidget *parent = nullptr);

    QTabBar *TC_PlayerID = nullptr;
    QPushButton *SB_Close = nullptr;
    QPushButton *SB_AddOSD = nullptr;
    QPushButton *SB_ClsOSD = nullptr;
    QPushButton *SB_EditOSD = nullptr;
    QPushButton *SB_SaveOSD = nullptr;
    QLabel *LabelSave = nullptr;
    QPushButton *SB_CopyChannel = nullptr;
    QComboBox *CBMonth = nullptr;
    TSpeedButtonsPanel *SBPanelDate = nullptr;
    QTreeWidget *LV_ScheduleOSD = nullptr;
    QMenu *PM_Date = nullptr;
    QMenu *PM_CopyChannel = nullptr;

    const OsdDesign &design() const { return design_; }

    void SB_AddOSDClick();
    void SB_EditOSDClick();
    void SB_ClsOSDClick();
    void SB_SaveOSDClick();
    void copyToDates();
    void copyToMonth();
    void copyToAllMonths();
    void copyToChannel(int target);

    // The entry editor and the date list dialog, replaced by tests; none is a cancel.
    std::function<std::optional<OsdEntryDraft>(QWidget *parent, bool editing, const OsdEntryDraft &draft)> editEntry;
    std::function<std::optional<QStringList>(QWidget *parent)> pickDates;

private:
    void buildMenus();
    void loadShownDay();
    void showRows(int select);
    int selectedRow() const;
    void reportCopy(const OsdCopyReport &report, const QString &caption);

    OsdDesignContext context_;
    OsdDesign design_;
};
