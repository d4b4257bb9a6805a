// The label every control of a window form becomes. It looks exactly as a QLabel with its
// background in the palette and autoFillBackground on, but repaints far cheaper: the background
// colour lives outside the palette and an unchanged write does nothing, and a captioned label
// paints one picture of its look (caption, colours, font, size, pixel ratio), taken from the
// window's buffer the first time the look was painted the QLabel way and shared by every label
// with that look, opaquely, over nothing beneath it. Colours are opaque.
#pragma once

#include <QColor>
#include <QLabel>
#include <memory>

#include "shell/window_form.h"

class TileLabel : public QLabel {
    Q_OBJECT

public:
    // `form` holds the stored settings the label was built from; a clone shares its source's.
    TileLabel(QWidget* parent, std::shared_ptr<const ControlForm> form);
    ~TileLabel() override;

    const std::shared_ptr<const ControlForm>& form() const { return form_; }

    QColor background() const { return background_; }
    // Marks the label for repainting only when the colour changes.
    void setBackground(const QColor& colour);

    // The looks whose pictures are kept at most.
    static constexpr int kMaxCachedLooks = 24;
    // How many looks have a picture now, for tests.
    static int cachedLooks();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const ControlForm> form_;
    QColor background_;
};
