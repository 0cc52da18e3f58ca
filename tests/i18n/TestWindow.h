/*
 * Builds a dialog named TTestForm with Chinese captions on one control of each kind the language
 * step reads and writes. It covers a menu with an item and separator, an action in no menu, labels
 * with tooltips, buttons, a group box of radio buttons and a tab page. It also has tree and table
 * headers, status panels, a buddy label, a combo box, a checked list and a label inside a frame
 * marked as embedded. Passing false leaves out the menu bar for the no-menu test. Tests reach the
 * controls they check through the public pointer fields.
 */
#pragma once

#include "controls/PanelStatusBar.h"
#include "i18n/LanguageSection.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// A window with one named control of every kind the language files reach.
class TestWindow : public QDialog {
public:
    explicit TestWindow(bool withMenu = true)
    {
        setObjectName("TTestForm");
        setWindowTitle(QStringLiteral("测试窗口"));
        auto *layout = new QVBoxLayout(this);
        if (withMenu) {
            auto *bar = new QMenuBar(this);
            layout->setMenuBar(bar);
            QMenu *file = bar->addMenu(QStringLiteral("文件"));
            file->setObjectName("ID_File");
            QAction *open = file->addAction(QStringLiteral("打开"));
            open->setObjectName("ID_Open");
            open->setToolTip(QStringLiteral("打开文件"));
            // The separator is named like the other items, even though it shows no text.
            file->addSeparator()->setObjectName("N1");
        }
        // The action is owned by the window but placed in no menu or widget.
        save = new QAction(QStringLiteral("保存"), this);
        save->setObjectName("ActSave");

        label = add<QLabel>("Label1", QStringLiteral("名称"));
        label->setToolTip(QStringLiteral("节目名称"));
        button = add<QPushButton>("Button1", QStringLiteral("确定"));
        add<QCheckBox>("CB_Loop", QStringLiteral("循环"));

        radioGroup = new QGroupBox(QStringLiteral("模式"), this);
        radioGroup->setObjectName("RG_Mode");
        auto *radios = new QVBoxLayout(radioGroup);
        // The radio buttons get captions but no object names.
        for (const QString &caption : {QStringLiteral("一"), QStringLiteral("二")})
            radios->addWidget(new QRadioButton(caption, radioGroup));
        layout->addWidget(radioGroup);

        pages = new QTabWidget(this);
        pages->setObjectName("PC_Pages");
        // The page is created without a parent, and addTab reparents it under the tab widget.
        auto *page = new QWidget;
        page->setObjectName("TabSheet1");
        pages->addTab(page, QStringLiteral("第一页"));
        layout->addWidget(pages);

        list = new QTreeWidget(this);
        list->setObjectName("LV_List");
        list->setHeaderLabels({QStringLiteral("甲"), QStringLiteral("乙")});
        layout->addWidget(list);

        grid = new QTableWidget(0, 2, this);
        grid->setObjectName("Grid1");
        grid->setHorizontalHeaderLabels({QStringLiteral("列一"), QStringLiteral("列二")});
        layout->addWidget(grid);

        // Panel 1 is left without text, so only panels 0 and 2 carry captions.
        status = new PanelStatusBar({50, 50, 0}, this);
        status->setObjectName("StatusBar1");
        status->setPanelText(0, QStringLiteral("音量"));
        status->setPanelText(2, QStringLiteral("文件名"));
        layout->addWidget(status);

        edit = new QLineEdit(this);
        edit->setObjectName("LE_Name");
        editLabel = new QLabel(QStringLiteral("姓名"), this);
        // The label is tied to the edit as its buddy but is given no object name of its own.
        editLabel->setBuddy(edit);
        layout->addWidget(editLabel);
        layout->addWidget(edit);

        combo = new QComboBox(this);
        combo->setObjectName("CB_Kind");
        // The items are Latin letters and index 1 is current, unlike the other controls' Chinese
        // captions.
        combo->addItems({"a", "b", "c"});
        combo->setCurrentIndex(1);
        layout->addWidget(combo);

        days = new QListWidget(this);
        days->setObjectName("CLB_Days");
        for (const char *day : {"一", "二"}) {
            auto *item = new QListWidgetItem(QString::fromUtf8(day), days);
            // Every day item is checkable and starts checked.
            item->setCheckState(Qt::Checked);
        }
        layout->addWidget(days);

        auto *frame = new QWidget(this);
        frame->setObjectName("FrameClips");
        // The frame is marked before its child label is created. frameLabel lets tests see what
        // the language step does to a label inside such a frame.
        MarkEmbeddedFrame(frame);
        frameLabel = new QLabel(QStringLiteral("片段"), frame);
        frameLabel->setObjectName("LabelTitle");
        layout->addWidget(frame);
    }

    template <typename T>
    T *add(const char *name, const QString &caption)
    {
        // T must take (caption, parent), as QLabel, QPushButton and QCheckBox do. layout() is the
        // QVBoxLayout set in the constructor, so add may only be called after it exists.
        auto *control = new T(caption, this);
        control->setObjectName(name);
        layout()->addWidget(control);
        return control;
    }

    // The controls the tests inspect, each owned by the dialog through Qt parenting, so the
    // pointers live as long as the window.
    QAction *save = nullptr;
    QLabel *label = nullptr;
    QPushButton *button = nullptr;
    QGroupBox *radioGroup = nullptr;
    QTabWidget *pages = nullptr;
    QTreeWidget *list = nullptr;
    QTableWidget *grid = nullptr;
    PanelStatusBar *status = nullptr;
    QLineEdit *edit = nullptr;
    QLabel *editLabel = nullptr;
    QComboBox *combo = nullptr;
    QListWidget *days = nullptr;
    QLabel *frameLabel = nullptr;
};
