/*
 * Builds one channel page as a tree of named widgets and turns a channel's stream state into the
 * text of its stream line. BuildChannelPanel stacks the status bar, a hidden alert label and a
 * hidden stream label. Below them sits a tab widget for the manual page (button row plus playlist)
 * and the automatic page (the two schedule lists), with a level meter beside it. The helpers in
 * the anonymous namespace each build one part with its object name, captions and column widths.
 * setColumn finds lists by object name, so WidenChannelColumnsFor1280 only works on a panel that
 * BuildChannelPanel has already made.
 */
#include "app/ChannelPage.h"

#include "app/LevelMeter.h"
#include "controls/PanelStatusBar.h"
#include "i18n/LanguageTexts.h"
#include "player/StreamState.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// One header column: its caption as UTF-8 and its width in pixels.
struct Column {
    const char *caption;
    int width;
};

// Captions and widths come from the same list, so column i gets the i-th caption and the i-th
// width. An empty caption still takes a column.
QTreeWidget *reportList(const char *name, const QString &hint, std::initializer_list<Column> columns, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setToolTip(hint);
    // A flat list: rows have no expand indent on the left.
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setUniformRowHeights(true);
    QStringList captions;
    for (const Column &c : columns)
        captions << QString::fromUtf8(c.caption);
    list->setHeaderLabels(captions);
    // Without stretching, the last column keeps its given width instead of filling the rest of the
    // view.
    list->header()->setStretchLastSection(false);
    int i = 0;
    for (const Column &c : columns)
        list->setColumnWidth(i++, c.width);
    return list;
}

// The schedule lists: grid lines, dark grey background, white text.
// Draws each cell with grid lines at its right and bottom edge.
class GridLineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base paint runs first so the lines lie over the cell's background. Only the right and
    // bottom edges are drawn, and a neighbour's right line forms the next cell's left border.
    // save/restore keeps the grey pen from leaking into later painting.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(QColor(0x7a, 0x7a, 0x7a));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

// The schedule lists: grid lines, white text on dark grey; rows may paint their own colours.
void scheduleLook(QTreeWidget *list)
{
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, QColor(0x53, 0x53, 0x53));
    palette.setColor(QPalette::Text, Qt::white);
    list->setPalette(palette);
    // The delegate is parented to the list, so it is deleted with it.
    list->setItemDelegate(new GridLineDelegate(list));
}

// The tag property numbers the buttons within a group. The three mode buttons carry 0, 1 and 2,
// the two move buttons 0 and 1, and the three transport buttons 0, 1 and 2.
QToolButton *button(const char *name, const char *caption, int tag, QWidget *parent, QLayout *layout)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(caption));
    b->setProperty("tag", tag);
    b->setAutoRaise(true);
    layout->addWidget(b);
    return b;
}

QWidget *buildButtonRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("PanelCtronl"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 2, 2, 2);
    button("SB_AddIcon", "添加节目", 0, row, layout);
    button("SB_DelIcon", "删除节目", 0, row, layout);
    button("SB_ClsIcon", "清空节目", 0, row, layout);
    button("SB_NorIcon", "顺播", 0, row, layout);
    button("SB_CycIcon", "循环播放", 1, row, layout);
    button("SB_StopIcon", "播放后暂停", 2, row, layout);
    button("SB_Up", "向上移动", 0, row, layout);
    button("SB_Down", "向下移动", 1, row, layout);
    button("SB_VodPlay", "播放", 0, row, layout);
    button("SB_VodPause", "暂停", 1, row, layout);
    button("SB_VodStop", "停止", 2, row, layout);

    auto *volume = new QSlider(Qt::Horizontal, row);
    volume->setObjectName(QStringLiteral("TB_Volume"));
    volume->setToolTip(QStringLiteral("音量调节"));
    // Volume runs 0 to 100 and starts full; ChannelPagesView::volumeBar also reports 100 for a
    // channel without controls.
    volume->setRange(0, 100);
    volume->setValue(100);
    layout->addWidget(volume);

    auto *position = new QSlider(Qt::Horizontal, row);
    position->setObjectName(QStringLiteral("TB_Pos"));
    // The maximum of 1000 is only the starting range; ChannelPagesView::statusChanged resets the
    // maximum from the channel's position range.
    position->setRange(0, 1000);
    layout->addWidget(position);

    auto *track = new QComboBox(row);
    track->setObjectName(QStringLiteral("CB_AudioChannel"));
    // Three tracks, indices 0 to 2; statusChanged maps any other track number to index 0.
    track->addItems({QStringLiteral("轨道一(左)"), QStringLiteral("轨道二(右)"), QStringLiteral("轨道三(双)")});
    layout->addWidget(track);

    auto *duration = new QLabel(QStringLiteral("时间总长度：00:00:00  "), row);
    duration->setObjectName(QStringLiteral("LabelDuration"));
    layout->addWidget(duration);
    layout->addStretch(1);
    return row;
}

PanelStatusBar *buildStatusBar(QWidget *parent)
{
    // Panels: labels and values alternate; 1, 3 and 5 host the volume, position and track controls.
    auto *bar = new PanelStatusBar({60, 110, 40, 160, 40, 100, 40, 40, 60, 70, 60, 70, 50, 0}, parent);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    const char *texts[] = {"音量控制", "", "进度", "", "声道", "", "模式", "手动",
                           "节目长度", "00:00:00", "已播时间", "00:00:00", "文件名", ""};
    // The bound 14 must match both the width list and texts; adding a panel means changing all
    // three. Panels 9, 11 and 13 are rewritten by ChannelPagesView::statusChanged.
    for (int i = 0; i < 14; ++i)
        bar->setPanelText(i, QString::fromUtf8(texts[i]));
    return bar;
}

QWidget *buildManualPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("TabSheetManual"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildButtonRow(page));
    auto *list = reportList("LV_Manual", QStringLiteral("双击条目,进行节目播放!"),
                            {{"节目名", 250}, {"节目类型", 150}, {"时间长度", 80}, {"文件名", 470}, {"", 25}}, page);
    // Stretch 1 gives the playlist all height left over by the button row.
    layout->addWidget(list, 1);
    return page;
}

QWidget *buildAutoPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("TabSheetAuto"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString hint = QStringLiteral("双击弹出设计模块");

    auto *program = new QGroupBox(QStringLiteral("自动节目单"), page);
    program->setObjectName(QStringLiteral("GB_Program"));
    auto *programLayout = new QVBoxLayout(program);
    auto *schedule = reportList("LV_AutoSchedule", hint,
                                {{"序号", 45}, {"节目名称", 170}, {"播出模式", 100}, {"设定播出时间", 120},
                                 {"媒体长度", 90}, {"结束时间", 90}, {"实际播出时间", 120}, {"播出文件", 250}},
                                program);
    // Only the two schedule lists get the dark look; the manual playlist keeps the default
    // palette.
    scheduleLook(schedule);
    programLayout->addWidget(schedule);
    // Added without stretch, so extra height goes to the subtitle group added below with stretch
    // 1.
    layout->addWidget(program);

    auto *osd = new QGroupBox(QStringLiteral("自动字幕单"), page);
    osd->setObjectName(QStringLiteral("GB_Osd"));
    auto *osdLayout = new QVBoxLayout(osd);
    auto *osdList = reportList("LV_ScheduleOSD", hint,
                               {{"序号", 45}, {"开始时间", 120}, {"字幕模式", 120}, {"播放时长(秒)", 120},
                                {"滚动次数", 100}, {"字幕内容", 450}},
                               osd);
    scheduleLook(osdList);
    osdLayout->addWidget(osdList);
    layout->addWidget(osd, 1);
    return page;
}

// What the operator must hear of the channel: a clip that does not open, an
// as-run log that cannot be written. Shown only while there is something to
// say; the hidden labels hold the texts it is made of, so that the language
// file carries them.
QWidget *buildAlert(QWidget *panel)
{
    // Red comes through the palette's WindowText role. Plain text format shows file names
    // literally even if they look like markup. The label stays hidden until showAlert has lines to
    // show.
    auto *alert = new QLabel(panel);
    alert->setObjectName(QStringLiteral("LabelAlert"));
    alert->setWordWrap(true);
    alert->setTextFormat(Qt::PlainText);
    QPalette palette = alert->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    alert->setPalette(palette);
    QFont font = alert->font();
    font.setBold(true);
    alert->setFont(font);
    alert->hide();
    return alert;
}

// The state of the channel's stream output, below the alert; hidden while the channel sends no stream.
QWidget *buildStreamLine(QWidget *panel)
{
    auto *line = new QLabel(panel);
    line->setObjectName(QStringLiteral("LabelStream"));
    line->setWordWrap(true);
    line->setTextFormat(Qt::PlainText);
    // Hidden until ShowStreamState gives it non-empty text.
    line->hide();
    return line;
}

void setColumn(QWidget *panel, const char *list, int column, int width)
{
    // findChild searches the whole subtree; a list that is not there is skipped silently.
    if (auto *view = panel->findChild<QTreeWidget *>(QString::fromLatin1(list)))
        view->setColumnWidth(column, width);
}

}  // namespace

QWidget *BuildChannelPanel()
{
    // Created without a parent: the caller must place it in a layout or otherwise take ownership.
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("PanelDupMain"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    layout->addWidget(buildStatusBar(panel));
    layout->addWidget(buildAlert(panel));
    layout->addWidget(buildStreamLine(panel));
    auto *pages = new QTabWidget(panel);
    pages->setObjectName(QStringLiteral("PC_PlayerCtrl"));
    pages->addTab(buildManualPage(pages), QStringLiteral("手动播放"));
    pages->addTab(buildAutoPage(pages), QStringLiteral("自动播放"));
    auto *meter = new LevelMeter(panel);
    meter->setObjectName(QStringLiteral("LevelMeter"));
    auto *body = new QHBoxLayout;
    // The tabs take all spare width; the level meter keeps its own size.
    body->addWidget(pages, 1);
    body->addWidget(meter);
    layout->addLayout(body, 1);
    return panel;
}

void WidenChannelColumnsFor1280(QWidget *panel)
{
    // Only these columns change; all others keep the widths given at build time.
    setColumn(panel, "LV_Manual", 0, 350);
    setColumn(panel, "LV_Manual", 2, 100);
    setColumn(panel, "LV_Manual", 3, 570);
    setColumn(panel, "LV_AutoSchedule", 7, 475);
    setColumn(panel, "LV_ScheduleOSD", 0, 150);
    setColumn(panel, "LV_ScheduleOSD", 5, 600);
}

QString StreamStateText(const StreamState &state, bool srt)
{
    // The rate is rounded to a whole number, e.g. 1499.6 kbps gives "1500". It is only used by the
    // Sending case.
    const QString rate = QString::number(qRound(state.kbps));
    switch (state.kind) {
    // Off yields empty text, which makes ShowStreamState hide the line.
    case StreamState::Kind::Off: return QString();
    case StreamState::Kind::Refused: return LanguageText("StreamRefusedLine").arg(state.detail);
    case StreamState::Kind::Sending: return LanguageText(srt ? "StreamSendingSrt" : "StreamSending").arg(rate);
    case StreamState::Kind::Waiting: return LanguageText("StreamWaiting");
    case StreamState::Kind::Failing: return LanguageText("StreamFailing").arg(state.detail);
    }
    // Reached only for a kind value outside the listed cases.
    return QString();
}

void ShowStreamState(QLabel *line, const StreamState &state, bool srt)
{
    // A missing label is ignored.
    if (!line)
        return;
    const QString text = StreamStateText(state, srt);
    const bool trouble = state.kind == StreamState::Kind::Refused || state.kind == StreamState::Kind::Failing;
    QPalette palette = line->palette();
    // Refused and Failing turn red; every other state takes the parent's text colour. This also
    // undoes the red once a fault clears. The label must have a parent widget, since it is
    // dereferenced here.
    palette.setColor(QPalette::WindowText, trouble ? QColor(Qt::red) : line->parentWidget()->palette().color(QPalette::WindowText));
    line->setPalette(palette);
    line->setText(text);
    line->setAccessibleName(text);
    // Visibility follows the text, so the Off state hides the line.
    line->setVisible(!text.isEmpty());
}
