#pragma once

#include "editors/ClipLibraryServices.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTimer;
class QToolButton;

enum class ClipEditorState { Adding, Editing };

// TClipManageForm, the single-clip editor: every field of one clip, its
// media file probed when chosen, and saving with the library's checks. In
// editing state it works on the shared dataset's current clip and can step
// to the previous and next one.
class TClipManageForm : public QDialog {
    Q_OBJECT
public:
    // presetType: the type chosen at first (none when it is not in the type list).
    TClipManageForm(ClipLibraryServices &services, ClipEditorState state, const QString &presetType,
                    QWidget *parent = nullptr);

    ClipEditorState state() const { return state_; }

    QToolButton *SP_Tool_Close = nullptr;
    QToolButton *SP_Tool_Save = nullptr;
    QToolButton *SP_Tool_Pre = nullptr;
    QToolButton *SP_Tool_Next = nullptr;
    QLineEdit *EditFileName = nullptr;
    QToolButton *SB_File = nullptr;
    QLineEdit *EditClipName = nullptr;
    QComboBox *CB_ClipType = nullptr;
    QSpinBox *SE_Volume = nullptr;
    QComboBox *CB_Balance = nullptr;
    QLineEdit *EditAuthor = nullptr;
    QLineEdit *EditClipOsd = nullptr;
    QLabel *ImageClip = nullptr;
    QLabel *LabelLen = nullptr;
    QLabel *LabelLoudness = nullptr;  // the clip's measured loudness
    QLabel *LabelNotice = nullptr;
    QLineEdit *EditCNPY = nullptr;    // hidden: abbreviation of the name
    QLineEdit *EditCNLen = nullptr;   // hidden: its length
    QLineEdit *EditSRPY = nullptr;    // hidden: abbreviation of the author
    QTimer *TimerNotice = nullptr;

    // What the next save stores as measured from the file.
    int keptLength() const { return length_; }
    int keptFrames() const { return frames_; }
    const QString &keptFormat() const { return format_; }
    const ClipLoudness &keptLoudness() const { return loudness_; }

    // Takes fileName as if chosen with "...".
    void takeFile(const QString &fileName);
    bool save();

private:
    void SB_FileClick();
    void loadCurrentClip();
    void step(int by);
    void showThumbnail(const QString &mediaFile);
    void refuse(QWidget *field, const QString &text);
    void showLoudness(const ClipLoudness &loudness);

    ClipLibraryServices &services_;
    ClipEditorState state_;
    int clipId_ = -1;
    int rowVersion_ = 0;  // of the clip as it was read; a save over a newer one is refused
    int length_ = 0;
    int frames_ = 0;
    QString format_;
    ClipLoudness loudness_;
};
