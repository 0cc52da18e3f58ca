#pragma once

#include "controls/DesignedControls.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimeEdit;
class QWidget;
class TColorBox;

// The designed page of the overlay settings dialog, "OsdPanel": one channel's
// overlay fields in five groups. Further channels get copies of it.
QWidget *BuildOsdPanel();

// The controls of one page, found by their design names followed by the page's
// suffix ("" on the first page, "1" on the second, ...).
struct OsdPageControls {
    QWidget *OsdPanel = nullptr;
    TColorBox *ColorBoxFrame = nullptr;
    TColorBox *ColorBoxRect = nullptr;
    TColorBox *ColorBoxText = nullptr;
    QSlider *TrackBarFontSize = nullptr;
    QLabel *LabelFontSize = nullptr;
    QPushButton *SB_FontName = nullptr;
    QLabel *LabelFontMissing = nullptr;
    QSlider *TrackBarSpeed = nullptr;
    QLabel *LabelSpeed = nullptr;
    QLineEdit *EditAdFile = nullptr;
    QPushButton *SB_AdFile = nullptr;
    QSpinBox *SpinEditADX = nullptr;
    QSpinBox *SpinEditADY = nullptr;
    QComboBox *CB_OsdText = nullptr;
    QPushButton *SB_OsdText = nullptr;
    QSpinBox *SpinEditTextX = nullptr;
    QLineEdit *EditStopTVFile = nullptr;
    QPushButton *SB_StopFile = nullptr;
    QTimeEdit *DTP_StopTime = nullptr;
    QCheckBox *CB_TimeShow = nullptr;
    QCheckBox *CB_ShowLogo = nullptr;
    QCheckBox *CB_ShowRect = nullptr;
    QCheckBox *CB_ShowText = nullptr;
    QCheckBox *CB_ShowAdImg = nullptr;
    QGroupBox *RG_InSideOsdDir = nullptr;
    QGroupBox *RG_TimeType = nullptr;

    // False when a control is missing from the page.
    bool find(QWidget *window, const QString &suffix);
};

// The label's hint (its tool tip, such as "文字大小[%d]") filled with the position.
void ShowTrackBarHint(QLabel *label, int position);
