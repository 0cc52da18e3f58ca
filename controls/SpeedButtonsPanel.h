#pragma once

#include <QFrame>
#include <QIcon>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QStringList>

#include <vector>

class QToolButton;

// A window's list of glyphs. Controls that take their glyphs from it drop them
// when it is destroyed.
class TImageList : public QObject {
    Q_OBJECT
public:
    explicit TImageList(QList<QIcon> glyphs = {}, QObject *parent = nullptr) : QObject(parent), images(std::move(glyphs)) {}
    QList<QIcon> images;
};

// TSpeedButtonsPanel: a grid of push buttons of which at most one is down,
// such as the 31 day buttons of a schedule designer. Button k (its tag) sits
// in row k div Column, column k mod Column; the panel sizes itself to the
// grid. The panel's pop-up menu follows the pressed button.
//
// Setters ignore refused values: ButtonCount below 1, Column outside 1..50,
// DownIndex outside -1..count-1, negative gaps and sizes.
class TSpeedButtonsPanel : public QFrame {
    Q_OBJECT
public:
    explicit TSpeedButtonsPanel(QWidget *parent = nullptr);

    int ButtonCount() const { return int(buttons_.size()); }
    void setButtonCount(int count);
    int Column() const { return column_; }
    void setColumn(int column);
    int DownIndex() const { return downIndex_; }
    void setDownIndex(int index);
    int DistanceH() const { return distanceH_; }
    void setDistanceH(int distance);
    int DistanceW() const { return distanceW_; }
    void setDistanceW(int distance);
    int ButtonWidth() const { return buttonWidth_; }
    void setButtonWidth(int width);
    int ButtonHeight() const { return buttonHeight_; }
    void setButtonHeight(int height);
    bool FlatStyle() const { return flat_; }
    void setFlatStyle(bool flat);
    const QStringList &ButtonsCaption() const { return captions_; }
    void setButtonsCaption(const QStringList &captions);
    TImageList *Images() const { return images_; }
    void setImages(TImageList *images);

    // The panel's pop-up menu while no button holds it.
    QMenu *PopupMenu() const { return menu_; }
    void setPopupMenu(QMenu *menu) { menu_ = menu; }

    QToolButton *button(int index) const;
    QMenu *buttonPopupMenu(int index) const;

signals:
    // A click that changed the pressed button; DownIndex is already the new index.
    void OnButtonsClick(TSpeedButtonsPanel *sender, int index, const QString &caption);

protected:
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    struct Slot {
        QToolButton *button = nullptr;
        QPointer<QMenu> menu;
    };

    void appendButton();
    void applyCaptions();
    void applyGlyphs();
    void applyDown();
    void moveMenuToPressed();
    void layoutButtons();
    void buttonClicked(int index);

    std::vector<Slot> buttons_;
    int column_ = 1;
    int downIndex_ = -1;
    int distanceH_ = 2;
    int distanceW_ = 2;
    int buttonWidth_ = 25;
    int buttonHeight_ = 25;
    bool flat_ = false;
    QStringList captions_;
    QPointer<TImageList> images_;
    QPointer<QMenu> menu_;
};
