/*
 * Builds and runs the single-clip editor. The constructor lays out the fields and loads the
 * language file, then fills the type list, the title and the buttons that depend on the state.
 * Choosing a file probes it through the services and keeps its length, frames, format and loudness
 * in members, which save writes together with the fields. Save checks the name, type and file,
 * then inserts or updates through the data module, whose row version guards an edit against a
 * newer one; each kind of refusal is told to the operator. In editing state the previous and next
 * buttons move the shared dataset's current row and reload the fields from it.
 */
#include "editors/ClipManageForm.h"
#include "i18n/LanguageTexts.h"

#include "data/ScheduleTime.h"
#include "data/TDM.h"
#include "editors/AccessibleNames.h"
#include "editors/BulkAdd.h"
#include "editors/LoudnessText.h"
#include "editors/TextToolBar.h"
#include "i18n/Multilanguage.h"
#include "platform/OperatorMessages.h"
#include "platform/PinyinComponent.h"
#include "player/ClipProbe.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QPixmap>
#include <QVBoxLayout>

#include <type_traits>

namespace {

constexpr int kOsdLength = 20;
constexpr int kNoticeMs = 2500;
// Index of the both-tracks item in CB_Balance, which is the default and also the fallback for a
// stored balance outside 0 to 2.
constexpr int kBothTracks = 2;

QString editorFileFilter()
{
    return QStringLiteral("All Support format (*.mp1 *.mp2 *.dat *.mpg *.vob *.avi *.divx *.wmv *.mkv *.rmvb *.rm *.ogg "
                          "*.mov);;All format(*.*) (*)");
}

QString minutesAndSeconds(int seconds)
{
    // Minutes are not wrapped into hours: 3725 seconds gives 62:05.
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

TClipManageForm::TClipManageForm(ClipLibraryServices &services, ClipEditorState state, const QString &presetType,
                                 QWidget *parent)
    : QDialog(parent), services_(services), state_(state)
{
    setObjectName(QStringLiteral("TClipManageForm"));
    setWindowTitle(QStringLiteral("节目管理"));
    setModal(true);

    QToolBar *bar = MakeTextToolBar(this);
    SP_Tool_Close = AddToolButton(bar, "SP_Tool_Close", QStringLiteral("关闭(&X)"));
    SP_Tool_Save = AddToolButton(bar, "SP_Tool_Save", QStringLiteral("保存(&S)"));
    SP_Tool_Pre = AddToolButton(bar, "SP_Tool_Pre", QStringLiteral("上一个(&F)"));
    SP_Tool_Next = AddToolButton(bar, "SP_Tool_Next", QStringLiteral("下一个(&N)"));

    // Creates a widget of the pointer's own type with the dialog as parent and names it, so the
    // pointer member and the object name match.
    auto field = [this](auto *&widget, const char *name) {
        widget = new std::remove_reference_t<decltype(*widget)>(this);
        widget->setObjectName(QString::fromLatin1(name));
    };
    field(EditFileName, "EditFileName");
    EditFileName->setReadOnly(true);
    SB_File = new QToolButton(this);
    SB_File->setObjectName(QStringLiteral("SB_File"));
    SB_File->setText(QStringLiteral("..."));
    SB_File->setToolTip(QStringLiteral("选择节目文件"));
    field(EditClipName, "EditClipName");
    field(CB_ClipType, "CB_ClipType");
    field(SE_Volume, "SE_Volume");
    SE_Volume->setRange(10, 100);
    SE_Volume->setValue(50);
    field(CB_Balance, "CB_Balance");
    CB_Balance->addItems({QStringLiteral("左声道（音轨一）"), QStringLiteral("右声道（音轨二）"),
                          QStringLiteral("双声道（音轨三）")});
    CB_Balance->setCurrentIndex(kBothTracks);
    field(EditAuthor, "EditAuthor");
    field(EditClipOsd, "EditClipOsd");
    EditClipOsd->setMaxLength(kOsdLength);
    field(ImageClip, "ImageClip");
    ImageClip->setAccessibleName(QStringLiteral("ImageClip"));
    ImageClip->setFixedSize(240, 180);
    ImageClip->setFrameShape(QFrame::Box);
    ImageClip->setAlignment(Qt::AlignCenter);
    field(LabelLen, "LabelLen");
    LabelLen->setText(QStringLiteral("00:00:00"));
    field(LabelLoudness, "LabelLoudness");
    LabelLoudness->setWordWrap(true);
    field(LabelNotice, "LabelNotice");
    field(EditCNPY, "EditCNPY");
    field(EditCNLen, "EditCNLen");
    field(EditSRPY, "EditSRPY");
    // These hold the abbreviations and the name length that save reads; the textChanged
    // connections below fill them, and they stay hidden from the operator.
    for (QWidget *hidden : {static_cast<QWidget *>(EditCNPY), static_cast<QWidget *>(EditCNLen),
                            static_cast<QWidget *>(EditSRPY)})
        hidden->hide();

    auto *fields = new QGridLayout;
    int row = 0;
    // Adds one grid row: a label buddied to the widget in column 0, the widget in column 1, and an
    // optional extra widget in column 2.
    auto labelled = [&](const char *name, const QString &caption, QWidget *widget, QWidget *beside = nullptr) {
        auto *label = new QLabel(caption, this);
        label->setObjectName(QString::fromLatin1(name));
        label->setBuddy(widget);
        fields->addWidget(label, row, 0);
        fields->addWidget(widget, row, 1);
        if (beside)
            fields->addWidget(beside, row, 2);
        ++row;
    };
    labelled("LabelFile", QStringLiteral("节目文件："), EditFileName, SB_File);
    labelled("LabelName", QStringLiteral("节目名称："), EditClipName);
    labelled("LabelType", QStringLiteral("节目类型："), CB_ClipType);
    labelled("LabelVolume", QStringLiteral("缺省音量："), SE_Volume);
    labelled("LabelBalance", QStringLiteral("音轨选择："), CB_Balance);
    labelled("LabelAuthor", QStringLiteral("作者："), EditAuthor);
    labelled("LabelOsd", QStringLiteral("内置字幕："), EditClipOsd);
    labelled("LabelLength", QStringLiteral("节目长度："), LabelLen);
    labelled("LabelLoudnessCaption", QStringLiteral("响度："), LabelLoudness);

    auto *body = new QHBoxLayout;
    body->addLayout(fields, 1);
    body->addWidget(ImageClip, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addLayout(body);
    layout->addWidget(LabelNotice);

    TimerNotice = new QTimer(this);
    TimerNotice->setObjectName(QStringLiteral("TimerNotice"));
    // Single-shot: each save restarts it, and the notice clears 2.5 seconds after the last save.
    TimerNotice->setSingleShot(true);
    TimerNotice->setInterval(kNoticeMs);

    if (!services_.programDir.isEmpty())
        AttachMultilanguage(this, services_.programDir);
    NameFieldsByTheirLabels(this);

    // Texts of the state and the type list are set after the language file, which must not carry them.
    CB_ClipType->addItems(services_.dm->ClipTypes);
    // A preset type that is not in the list gives index -1, so nothing is selected, and save
    // refuses until a type is chosen.
    CB_ClipType->setCurrentIndex(int(services_.dm->ClipTypes.indexOf(presetType)));
    const bool editing = state_ == ClipEditorState::Editing;
    setWindowTitle(editing ? LanguageText("ClipEditorEditing") : LanguageText("ClipEditorAdding"));
    ShowToolButton(SP_Tool_Pre, editing);
    ShowToolButton(SP_Tool_Next, editing);

    // The name's abbreviation feeds EditCNPY, and each change of EditCNPY feeds EditCNLen, so the
    // length follows the abbreviation.
    connect(EditClipName, &QLineEdit::textChanged, this, [this] {
        EditCNPY->setText(PinyinAbbreviation(EditClipName->text()));
    });
    connect(EditCNPY, &QLineEdit::textChanged, this, [this] { EditCNLen->setText(QString::number(EditCNPY->text().size())); });
    connect(EditAuthor, &QLineEdit::textChanged, this, [this] { EditSRPY->setText(PinyinAbbreviation(EditAuthor->text())); });
    connect(EditClipOsd, &QLineEdit::textChanged, this, [this] {
        EditCNPY->setText(PinyinAbbreviation(EditClipName->text()));
    });
    connect(SB_File, &QToolButton::clicked, this, &TClipManageForm::SB_FileClick);
    // Close accepts the dialog without saving, so unsaved edits are dropped.
    connect(SP_Tool_Close, &QToolButton::clicked, this, &QDialog::accept);
    connect(SP_Tool_Save, &QToolButton::clicked, this, &TClipManageForm::save);
    connect(SP_Tool_Pre, &QToolButton::clicked, this, [this] { step(-1); });
    connect(SP_Tool_Next, &QToolButton::clicked, this, [this] { step(1); });
    connect(TimerNotice, &QTimer::timeout, LabelNotice, &QLabel::clear);

    // No textChanged has fired yet, so the length is set by hand to match the empty abbreviation.
    EditCNLen->setText(QStringLiteral("0"));
    showLoudness(loudness_);
    if (editing)
        loadCurrentClip();
}

// A label that shows a value keeps the value as its name.
void TClipManageForm::showLoudness(const ClipLoudness &loudness)
{
    loudness_ = loudness;
    // Without a loudnessSettings service the text is reckoned with default-constructed settings.
    const LoudnessSettings settings = services_.loudnessSettings ? services_.loudnessSettings() : LoudnessSettings{};
    LabelLoudness->setText(ClipLoudnessText(loudness, settings));
    LabelLoudness->setAccessibleName(LabelLoudness->text());
}

void TClipManageForm::SB_FileClick()
{
    // Without a chooser service the button does nothing; a cancelled dialog returns an empty list
    // and changes nothing.
    if (!services_.chooseFiles)
        return;
    const QStringList chosen = services_.chooseFiles(this, false, editorFileFilter());
    if (!chosen.isEmpty())
        takeFile(chosen.first());
}

void TClipManageForm::takeFile(const QString &fileName)
{
    // A file that fails these checks is refused before any field is cleared, so the form keeps its
    // previous file.
    if (const QString problem = MediaFileProblem(fileName); !problem.isEmpty()) {
        services_.messages->warning(this, windowTitle(), problem);
        return;
    }
    EditClipName->clear();
    EditAuthor->clear();
    EditFileName->clear();
    LabelLen->setText(QStringLiteral("00:00:00"));
    ImageClip->clear();
    EditFileName->setText(fileName);

    const ProbedClip measured = services_.probe ? ProbeBesideInterface(services_.probe, fileName) : ProbedClip{};
    // Both tests are needed: a length of 65536 is positive, but 65536 & 0xFFFF keeps 0 seconds,
    // and that is treated as unusable.
    if (measured.length > 0 && StoredDuration(measured.length) > 0) {
        length_ = StoredDuration(measured.length);
        frames_ = measured.frames;
        format_ = VideoFormatName(measured.formatCode);
        LabelLen->setText(FormatSeconds(length_));
        EditClipName->setText(DefaultClipName(fileName));
        // Format code 7 gives (7 + 1) % 2 = 0, the left track; code 4 gives 1, the right.
        CB_Balance->setCurrentIndex((measured.formatCode + 1) % 2);
        showLoudness(measured.loudness);
        showThumbnail(fileName);
    } else {
        // Nothing measured from this file may be saved under it.
        EditFileName->clear();
        length_ = 0;
        frames_ = 0;
        format_.clear();
        showLoudness({});
        services_.messages->warning(this, windowTitle(), LanguageText("NotMediaFile").arg(fileName));
    }
    EditClipName->setFocus();
}

void TClipManageForm::showThumbnail(const QString &mediaFile)
{
    ImageClip->clear();
    QPixmap picture;
    // The thumbnail is read from ThumbnailPath for the media file; a missing or unreadable picture
    // leaves the label empty.
    if (!mediaFile.isEmpty() && picture.load(ThumbnailPath(mediaFile)))
        ImageClip->setPixmap(picture.scaled(ImageClip->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TClipManageForm::loadCurrentClip()
{
    // Reads whatever row the shared dataset points at, so another window that moves the row
    // changes what this form loads next.
    const ClipRecord clip = services_.dm->ClipBase().currentClip();
    clipId_ = clip.ClipID;
    rowVersion_ = clip.RowVersion;
    // clipId_ and rowVersion_ are stored even when there is no current clip, so a later save in
    // editing state is refused by the clipId_ check, while the fields keep what they showed.
    if (clipId_ < 0)
        return;
    EditClipName->setText(clip.ClipName);
    CB_ClipType->setCurrentIndex(int(services_.dm->ClipTypes.indexOf(clip.ClipType)));
    SE_Volume->setValue(clip.Volume);
    // A stored balance outside 0 to 2 is shown as both tracks.
    CB_Balance->setCurrentIndex(clip.Balance >= 0 && clip.Balance <= kBothTracks ? clip.Balance : kBothTracks);
    EditAuthor->setText(clip.Singer_Role);
    EditFileName->setText(clip.FileName);
    EditClipOsd->setText(clip.ClipOsd);
    length_ = clip.Duration;
    frames_ = clip.TotalFrame;
    format_ = clip.Videofmt;
    LabelLen->setText(minutesAndSeconds(clip.Duration));
    showLoudness(clip.loudness);
    // A clip whose file is gone shows no thumbnail rather than an old one, because showThumbnail
    // clears the label first.
    showThumbnail(QFileInfo::exists(clip.FileName) ? clip.FileName : QString());
}

void TClipManageForm::step(int by)
{
    TClipBase &clips = services_.dm->ClipBase();
    // Past either end the row stays where it is, and the current clip is still reloaded, which
    // replaces any unsaved field edits.
    const int row = clips.currentRow() + by;
    if (row >= 0 && row < clips.rowCount())
        clips.setCurrentRow(row);
    loadCurrentClip();
}

void TClipManageForm::refuse(QWidget *field, const QString &text)
{
    services_.messages->warning(this, windowTitle(), text);
    // Focus goes to the field at fault so the operator can correct it at once.
    field->setFocus();
}

bool TClipManageForm::save()
{
    TDM &dm = *services_.dm;
    const QString name = EditClipName->text().trimmed();
    if (name.isEmpty()) {
        refuse(EditClipName, LanguageText("EnterClipName"));
        return false;
    }
    if (const QString problem = ClipNameProblem(name); !problem.isEmpty()) {
        refuse(EditClipName, problem);
        return false;
    }
    if (CB_ClipType->currentIndex() < 0) {
        refuse(CB_ClipType, LanguageText("ChooseClipTypeField"));
        return false;
    }
    if (EditFileName->text().trimmed().isEmpty()) {
        refuse(SB_File, LanguageText("ChooseFileName"));
        return false;
    }
    // An empty author is stored as No Name, and the author abbreviation follows through its
    // textChanged connection before it is read below.
    if (EditAuthor->text().trimmed().isEmpty())
        EditAuthor->setText(QStringLiteral("No Name"));
    const bool adding = state_ == ClipEditorState::Adding;
    // Only adding checks the name here; an edit keeps its own name, and the data module's own
    // DuplicateName refusal still covers both cases.
    if (adding && dm.ClipNameExists(name)) {
        refuse(EditClipName, LanguageText("ClipNameExists"));
        return false;
    }

    ClipRecord clip;
    clip.ClipID = clipId_;
    clip.ClipName = name;
    clip.CN_PY = EditCNPY->text();
    clip.CN_Len = int(clip.CN_PY.size());
    clip.ClipType = CB_ClipType->currentText();
    clip.Volume = SE_Volume->value();
    clip.Singer_Role = EditAuthor->text();
    clip.SR_PY = EditSRPY->text();
    clip.FileName = EditFileName->text();
    clip.ClipOsd = EditClipOsd->text();
    clip.Duration = length_;
    clip.TotalFrame = frames_;
    clip.Videofmt = format_;
    clip.PaiHang = 0;
    clip.Balance = CB_Balance->currentIndex();
    clip.loudness = loudness_;
    clip.RowVersion = rowVersion_;

    bool saved = false;
    if (adding) {
        const std::optional<int> id = dm.InsertClip(clip);
        saved = id.has_value();
        if (saved) {
            dm.ClipBase().refresh();
            dm.ClipBase().locate(*id);
        }
    } else {
        // A form with no loaded clip (clipId_ below 0) never updates.
        saved = clipId_ >= 0 && dm.UpdateClip(clip);
        if (saved) {
            rowVersion_ = clip.RowVersion + 1;  // this save's own version: saving again is no stale edit
            dm.ClipBase().refresh();
        }
    }
    if (!saved) {
        // lastRefusal says why the data module refused; None means the write itself failed, and
        // lastError gives the reason.
        switch (dm.lastRefusal()) {
        case LibraryRefusal::DuplicateName:
            refuse(EditClipName, LanguageText("ClipNameExists"));
            break;
        case LibraryRefusal::ChangedElsewhere:
            services_.messages->warning(this, windowTitle(), LanguageText("ClipChangedElsewhere"));
            break;
        case LibraryRefusal::Unreachable:
            services_.messages->warning(this, windowTitle(), LanguageText("LibraryUnreachable"));
            break;
        case LibraryRefusal::None:
            services_.messages->warning(this, windowTitle(), LanguageText("LibraryNotWritten").arg(dm.lastError()));
            break;
        }
        return false;
    }

    // After an add the form is emptied for the next clip, while the type, volume and track stay as
    // they were.
    if (adding) {
        EditClipName->clear();
        EditAuthor->clear();
        EditFileName->clear();
        EditClipOsd->clear();
        ImageClip->clear();
    } else if (services_.clipEdited) {
        services_.clipEdited(clip);
    }
    LabelNotice->setText(LanguageText("DataSaved"));
    TimerNotice->start();
    return true;
}
