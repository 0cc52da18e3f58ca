/*
 * Shows a modal dialog with one spin box per card decoder property, labelled by the property's
 * nick, with the property's own integer range and its current value. On OK every box's value is
 * written back to the decoder, then brightness_, saturation_ and contrast_ are reread from it.
 * Cancel changes nothing.
 */
#include "player/CardDecoderProperties.h"
#include "player/DSVodPlayer.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

#include <vector>

// The card decoder's own property page: its picture, audio-channel and
// output-format controls, applied when the page is confirmed.
void TDSVodPlayer::ShowDecoderProperties(QWidget *parent)
{
    GstElement *decoder = chain_.cardDecoder;
    // With no card decoder in the chain, no dialog is shown.
    if (!decoder)
        return;
    QDialog page(parent);
    gchar *name = gst_object_get_name(GST_OBJECT(decoder));
    page.setWindowTitle(QString::fromUtf8(name));
    g_free(name);
    auto *form = new QFormLayout(&page);
    struct Control {
        const char *property;
        QSpinBox *box;
    };
    std::vector<Control> controls;
    for (const char *property : {kCardBrightness, kCardSaturation, kCardContrast, kCardAudioChannel, kCardOutFormat}) {
        GParamSpec *spec = g_object_class_find_property(G_OBJECT_GET_CLASS(decoder), property);
        auto *box = new QSpinBox(&page);
        // Each property is read as an integer spec, so its minimum and maximum bound the box.
        const auto *range = G_PARAM_SPEC_INT(spec);
        box->setRange(range->minimum, range->maximum);
        int value = 0;
        g_object_get(decoder, property, &value, nullptr);
        box->setValue(value);
        form->addRow(QString::fromUtf8(g_param_spec_get_nick(spec)), box);
        controls.push_back({property, box});
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &page);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &page, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &page, &QDialog::reject);
    if (page.exec() != QDialog::Accepted)
        return;
    for (const Control &c : controls)
        g_object_set(decoder, c.property, c.box->value(), nullptr);
    // The members are read back from the decoder, not copied from the boxes, so they hold what the
    // decoder kept after the set.
    g_object_get(decoder, kCardBrightness, &brightness_, kCardSaturation, &saturation_, kCardContrast, &contrast_, nullptr);
}
