#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// TClipEditForm: one line for a clip type's name, with its prompt.
class TClipEditForm : public QDialog {
    Q_OBJECT
public:
    TClipEditForm(const QString &programDir, QWidget *parent = nullptr);

    // Sets caption, prompt and text, shows the dialog; the trimmed text, or empty when cancelled.
    QString ask(const QString &caption, const QString &prompt, const QString &text);

    QLabel *LabelPrompt = nullptr;
    QLineEdit *EditType = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;
};

// TClipSortForm: the clip types in a list, moved up and down one place at a time.
class TClipSortForm : public QDialog {
    Q_OBJECT
public:
    TClipSortForm(const QStringList &types, const QString &programDir, QWidget *parent = nullptr);

    QStringList types() const;

    QListWidget *LB_ClipTypes = nullptr;
    QPushButton *BtnUp = nullptr;
    QPushButton *BtnDown = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

private:
    void move(int by);
};
