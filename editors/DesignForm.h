#pragma once

#include "editors/ClipGridMenu.h"
#include "editors/ScheduleDesign.h"

#include <QDialog>

#include <functional>

class Clock;
class QAbstractItemView;
class QComboBox;
class QLabel;
class QMenu;
class QTabBar;
class QTimer;
class QToolButton;
class ClipGridView;
class ClipSearchField;
class ScheduleListView;
class TDM;
class TEditModeForm;
class TMultilanguage;
class TSelectCopyDateForm;
class TSpeedButtonsPanel;
struct Station;

// What the schedule designer works with, handed in by the window that opens it.
struct ScheduleDesignerServices {
    Station *station = nullptr;
    const Clock *clock = nullptr;
    TDM *dataModule = nullptr;      // the clip library, possibly without a connection
    // Message boxes: warning(parent, caption, text).
    std::function<void(QWidget *, const QString &, const QString &)> warning;
    // The main window's clip pop-up menu over the designer's grid and type tabs; none: no menu.
    ClipGridMenu clipMenu;
    // Runs a dialog of the designer modally; tests answer it in place of the operator.
    std::function<int(QDialog *)> runDialog = [](QDialog *dialog) { return dialog->exec(); };
};

// TDesignForm, "节目单设计": one channel's program schedule of one day, built
// by dragging clips from the library, saved as that day's file and copied to
// other days or channels. Saving an edit of today makes the engine reload
// the channel's schedule; the window then closes with OK.
class TDesignForm : public QDialog {
    Q_OBJECT
public:
    explicit TDesignForm(const ScheduleDesignerServices &services, QWidget *parent = nullptr);

    ScheduleDesign &design() { return design_; }
    // Selects a channel tab and loads its schedule of the shown day.
    void setChannel(int channel);

    QWidget *ToolBar1 = nullptr;
    QToolButton *SB_Close = nullptr;
    QToolButton *SB_Delete = nullptr;
    QToolButton *SB_Edit = nullptr;
    QToolButton *SB_Save = nullptr;
    QToolButton *SB_AddRelay = nullptr;
    QLabel *LabelNotice = nullptr;
    QToolButton *SB_CopyChannel = nullptr;
    QTabBar *TC_PlayerID = nullptr;
    QComboBox *CB_Month = nullptr;
    TSpeedButtonsPanel *SBPanelDate = nullptr;
    ScheduleListView *LV_Schedule = nullptr;
    QTabBar *TabCtrlClipTypes = nullptr;
    ClipSearchField *EditClipSearch = nullptr;
    ClipGridView *dxDBGridClip = nullptr;
    QMenu *PM_Date = nullptr;
    QMenu *PM_Channel = nullptr;
    QMenu *ID_CopyToChannel = nullptr;
    QTimer *TimerNotice = nullptr;

private:
    void FormShow();
    void loadShownDay();
    void selectDay(int month, int day);
    void refreshList(int selectRow);
    void buildChannelMenu();
    void TabCtrlClipTypesChange(int index);
    void insertClips(const QList<int> &clipIds, int before);
    void dxDBGridClipDblClick(int clipRow);
    void SB_EditClick();
    void SB_AddRelayClick();
    void SB_DeleteClick();
    void SB_SaveClick();
    void copyToDatesClick();
    void copyToMonthClick();
    void copyToAllMonthsClick();
    void copyToChannelClick(int target);
    void reportCopy(const ScheduleCopyReport &report, const QString &successCaption);
    void showNotice(const QString &text);
    void attachLanguage(QWidget *window);

    ScheduleDesignerServices services_;
    ScheduleDesign design_;
    TMultilanguage *Multilanguage1 = nullptr;
    QString helpNotice_;
};

// Opens TDesignForm modally over the main window's area (its height less 28
// pixels) with `channel` selected. True when an edit of today was saved.
bool ShowScheduleDesigner(const ScheduleDesignerServices &services, int channel, QWidget *mainWindow);
