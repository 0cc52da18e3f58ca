/*
 * Builds a grid of checkable tool buttons inside a framed panel and keeps at most one of them
 * down. appendButton creates each button and binds its index into the button's click and
 * context-menu handlers, so buttons are only ever added or removed at the end of buttons_. Every
 * setter that changes the geometry ends in layoutButtons, which places each button by its index
 * and fixes the panel's size to the grid. One pop-up menu moves between the panel (menu_) and the
 * slot of the pressed button, and a right-click shows it wherever it is held at that moment.
 */
#include "controls/SpeedButtonsPanel.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QToolButton>

namespace {

// The number of buttons the panel starts with; setButtonCount later refuses any count below 1, so
// the grid is never empty.
constexpr int kDefaultCount = 10;
constexpr int kMaxColumns = 50;

}  // namespace

TSpeedButtonsPanel::TSpeedButtonsPanel(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Raised);
    for (int i = 0; i < kDefaultCount; ++i)
        appendButton();
    layoutButtons();
}

QToolButton *TSpeedButtonsPanel::button(int index) const
{
    return index >= 0 && index < ButtonCount() ? buttons_[std::size_t(index)].button : nullptr;
}

QMenu *TSpeedButtonsPanel::buttonPopupMenu(int index) const
{
    return index >= 0 && index < ButtonCount() ? buttons_[std::size_t(index)].menu.data() : nullptr;
}

void TSpeedButtonsPanel::appendButton()
{
    const int index = ButtonCount();
    auto *b = new QToolButton(this);
    b->setProperty("tag", index);
    b->setCheckable(true);
    b->setAutoRaise(flat_);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // value() gives an empty caption when the caption list is shorter than the row of buttons.
    b->setText(captions_.value(index));
    if (images_ && index < images_->images.size())
        b->setIcon(images_->images.at(index));
    b->setEnabled(isEnabled());
    b->setContextMenuPolicy(Qt::CustomContextMenu);
    // The lambdas capture the index at creation; it stays correct because setButtonCount only
    // removes buttons from the end.
    connect(b, &QToolButton::clicked, this, [this, index] { buttonClicked(index); });
    // Only a button whose slot holds the menu shows it; a right-click on any other button does
    // nothing.
    connect(b, &QWidget::customContextMenuRequested, this, [this, index, b](const QPoint &at) {
        if (QMenu *menu = buttonPopupMenu(index))
            menu->popup(b->mapToGlobal(at));
    });
    b->show();
    buttons_.push_back(Slot{b, nullptr});
}

void TSpeedButtonsPanel::setButtonCount(int count)
{
    if (count <= 0 || count == ButtonCount())
        return;
    while (ButtonCount() < count)
        appendButton();
    while (ButtonCount() > count) {
        Slot &last = buttons_.back();
        // When the panel holds no menu, a removed button that held one hands it back, so the menu
        // can still be reached from the panel's empty area.
        if (last.menu && !menu_)
            menu_ = last.menu;
        delete last.button;
        buttons_.pop_back();
    }
    // A pressed button that is gone leaves none pressed.
    if (downIndex_ >= count)
        downIndex_ = -1;
    applyDown();
    layoutButtons();
}

void TSpeedButtonsPanel::setColumn(int column)
{
    if (column < 1 || column > kMaxColumns)
        return;
    column_ = column;
    layoutButtons();
}

void TSpeedButtonsPanel::setDownIndex(int index)
{
    if (index < -1 || index >= ButtonCount())
        return;
    downIndex_ = index;
    applyDown();
    moveMenuToPressed();
}

void TSpeedButtonsPanel::setDistanceH(int distance)
{
    if (distance < 0)
        return;
    distanceH_ = distance;
    layoutButtons();
}

void TSpeedButtonsPanel::setDistanceW(int distance)
{
    if (distance < 0)
        return;
    distanceW_ = distance;
    layoutButtons();
}

void TSpeedButtonsPanel::setButtonWidth(int width)
{
    if (width < 0)
        return;
    buttonWidth_ = width;
    layoutButtons();
}

void TSpeedButtonsPanel::setButtonHeight(int height)
{
    if (height < 0)
        return;
    buttonHeight_ = height;
    layoutButtons();
}

void TSpeedButtonsPanel::setFlatStyle(bool flat)
{
    flat_ = flat;
    for (const Slot &slot : buttons_)
        slot.button->setAutoRaise(flat);
    layoutButtons();
}

void TSpeedButtonsPanel::setButtonsCaption(const QStringList &captions)
{
    captions_ = captions;
    applyCaptions();
}

void TSpeedButtonsPanel::setImages(TImageList *images)
{
    if (images_)
        disconnect(images_, nullptr, this, nullptr);
    images_ = images;
    if (images)
        connect(images, &QObject::destroyed, this, &TSpeedButtonsPanel::applyGlyphs);
    applyGlyphs();
}

void TSpeedButtonsPanel::applyCaptions()
{
    for (int i = 0; i < ButtonCount(); ++i)
        buttons_[std::size_t(i)].button->setText(captions_.value(i));
}

// Also runs when the image list is being destroyed; images_ is already null then.
void TSpeedButtonsPanel::applyGlyphs()
{
    const QList<QIcon> glyphs = images_ ? images_->images : QList<QIcon>();
    for (int i = 0; i < ButtonCount(); ++i)
        buttons_[std::size_t(i)].button->setIcon(glyphs.value(i));
}

void TSpeedButtonsPanel::applyDown()
{
    for (int i = 0; i < ButtonCount(); ++i)
        buttons_[std::size_t(i)].button->setChecked(i == downIndex_);
}

// The menu opens only on the pressed button; with none pressed it stays where it is.
void TSpeedButtonsPanel::moveMenuToPressed()
{
    if (downIndex_ < 0)
        return;
    // Takes the menu from whichever slot holds it (otherwise the panel's own menu_), clears every
    // slot, then gives it to the pressed button; the panel then holds none, so contextMenuEvent
    // shows nothing on the empty area.
    for (Slot &slot : buttons_) {
        if (slot.menu)
            menu_ = slot.menu;
        slot.menu = nullptr;
    }
    buttons_[std::size_t(downIndex_)].menu = menu_;
    menu_ = nullptr;
}

void TSpeedButtonsPanel::layoutButtons()
{
    const int count = ButtonCount();
    // Example: 10 buttons in 3 columns give (10-1)/3+1 = 4 rows; with the default 25-pixel buttons
    // and 2-pixel gaps the panel is 2+3*27 = 83 wide and 2+4*27 = 110 high, and button 7 sits in
    // row 2, column 1.
    const int rows = (count - 1) / column_ + 1;
    setFixedSize(distanceW_ + column_ * (buttonWidth_ + distanceW_), distanceH_ + rows * (buttonHeight_ + distanceH_));
    for (int k = 0; k < count; ++k) {
        const int row = k / column_;
        const int column = k % column_;
        buttons_[std::size_t(k)].button->setGeometry(distanceW_ + column * (buttonWidth_ + distanceW_),
                                                     distanceH_ + row * (buttonHeight_ + distanceH_), buttonWidth_,
                                                     buttonHeight_);
    }
}

void TSpeedButtonsPanel::buttonClicked(int index)
{
    // A checkable button unchecks itself when it is clicked while down; applyDown checks it again
    // and no signal goes out.
    if (index == downIndex_) {
        // The pressed button stays down.
        applyDown();
        return;
    }
    // setDownIndex runs first, so receivers of the signal already see the new DownIndex and the
    // moved menu.
    setDownIndex(index);
    emit OnButtonsClick(this, index, buttons_[std::size_t(index)].button->text());
}

void TSpeedButtonsPanel::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // New buttons copy isEnabled() in appendButton; this keeps the existing ones following the
    // panel.
    if (event->type() == QEvent::EnabledChange) {
        for (const Slot &slot : buttons_)
            slot.button->setEnabled(isEnabled());
    }
}

void TSpeedButtonsPanel::contextMenuEvent(QContextMenuEvent *event)
{
    if (menu_)
        menu_->popup(event->globalPos());
    else
        QFrame::contextMenuEvent(event);
}
