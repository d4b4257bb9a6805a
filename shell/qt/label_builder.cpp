// Labels built from their forms.
#include "shell/qt/label_builder.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStringList>
#include <utility>

#include "shell/qt/tile_label.h"

// Reads the application palette on every call, so a palette set after start-up is followed rather
// than a colour kept from the first call.
QColor buttonFace() {
    return QApplication::palette().color(QPalette::Button);
}

TileLabel* buildLabel(QWidget& window, std::shared_ptr<const ControlForm> form,
                      const TileLabel* source) {
    auto* label = new TileLabel(&window, std::move(form));
    // The form was moved into the label, so its settings are read back through the label's own
    // pointer, the parameter now being empty.
    const ControlForm& settings = *label->form();
    label->setObjectName(QString::fromStdString(settings.name));
    label->setGeometry(settings.left, settings.top, settings.width, settings.height);
    // Plain text, so a caption holding markup characters is shown as typed rather than parsed as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setText(QString::fromStdString(settings.caption));
    // A source takes precedence over the form's font; with neither, the label keeps the font it
    // has from the window.
    if (source != nullptr) {
        label->setFont(source->font());
    } else if (settings.font) {
        QFont font = label->font();
        QStringList families;
        for (const std::string& family : settings.font->families) {
            families << QString::fromStdString(family);
        }
        font.setFamilies(families);
        // Sized in pixels rather than points, so the form's height is used as it stands.
        font.setPixelSize(settings.font->pixelHeight);
        // The form's number is passed to Qt unchanged, so it must already be on the scale
        // QFont::Weight uses.
        font.setWeight(static_cast<QFont::Weight>(settings.font->weight));
        font.setItalic(settings.font->italic);
        font.setUnderline(settings.font->underline);
        label->setFont(font);
    }
    if (source != nullptr) {
        // The same form, so the same text colour: the source's palette is taken as it is.
        label->setPalette(source->palette());
    } else {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, toQColor(settings.textColour));
        label->setPalette(palette);
    }
    // A form without a background falls back to the button face, the same colour the window itself
    // is given.
    label->setBackground(settings.background ? toQColor(*settings.background) : buttonFace());
    // Anything not centred sits at the top left, one line high since word wrap is off.
    label->setAlignment(settings.centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    label->setVisible(settings.visible);
    return label;
}
