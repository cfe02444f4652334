/*
 * Applies an edit style to one editor: its colours go into a palette rebuilt from the
 * application's, and its weight goes into the editor's current font, so size and family stay.
 */
#include "TEditStyle.h"

#include <QApplication>
#include <QWidget>

void TEditStyle::ApplyTo(QWidget* editor) const
{
    // From the application's palette, so that a style applied before leaves nothing behind.
    QPalette palette = QApplication::palette(editor);
    if (Color.isValid()) {
        palette.setColor(QPalette::Base, Color);
        palette.setColor(QPalette::Button, Color);
    }
    if (TextColor.isValid()) {
        palette.setColor(QPalette::Text, TextColor);
        palette.setColor(QPalette::ButtonText, TextColor);
    }
    editor->setPalette(palette);
    QFont font = editor->font();
    font.setBold(Bold);
    editor->setFont(font);
    // Checked first because setProperty on a widget without this property would add a dynamic
    // property instead of doing nothing.
    if (editor->metaObject()->indexOfProperty("readOnly") >= 0)
        editor->setProperty("readOnly", ReadOnly);
}
