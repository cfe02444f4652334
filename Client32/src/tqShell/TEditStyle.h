#pragma once

#include <QColor>

class QWidget;

// The look of data editors in module forms: background, text colour and weight, and whether
// the editors are read-only. Invalid colours keep those of the application palette.
struct TEditStyle
{
    QColor Color;
    QColor TextColor;
    bool Bold = false;
    bool ReadOnly = false;

    // Sets the editor's palette and font from the application's, changed by this style, and
    // its readOnly property where it has one (line, text, spin and date editors).
    void ApplyTo(QWidget* editor) const;

    bool operator==(const TEditStyle&) const = default;
};
