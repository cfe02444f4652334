/*
 * Saves a grid style to an ini file section named after the style, reads it back, and puts it on
 * an item view. ReadFrom starts from a base style, so missing or unreadable keys keep the base
 * values. WriteTo writes every key, so a later read restores the whole style. An invalid colour is
 * stored as the text "none" and read back as an invalid colour.
 */
#include "TGridStyle.h"

#include "TMemIniFile.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// An empty key keeps the fallback and "none" gives an invalid colour. Text QColor cannot parse,
// such as "bogus", also keeps the fallback, while "#ff0000" gives red.
QColor ReadColor(const TMemIniFile& ini, const QString& section, const QString& key, const QColor& fallback)
{
    const QString text = ini.ReadString(section, key, QString());
    if (text.isEmpty())
        return fallback;
    if (text == u"none"_s)
        return QColor();
    const QColor color = QColor::fromString(text);
    return color.isValid() ? color : fallback;
}

QString ColorText(const QColor& color)
{
    return color.isValid() ? color.name() : u"none"_s;
}

QHeaderView* HeaderOf(QAbstractItemView* view)
{
    if (auto* table = qobject_cast<QTableView*>(view))
        return table->horizontalHeader();
    if (auto* tree = qobject_cast<QTreeView*>(view))
        return tree->header();
    return nullptr;
}

} // namespace

void TGridStyle::WriteTo(TMemIniFile& ini) const
{
    ini.WriteString(Name, u"Font"_s, Font.toString());
    ini.WriteString(Name, u"Content"_s, ColorText(Content));
    ini.WriteString(Name, u"ContentText"_s, ColorText(ContentText));
    ini.WriteString(Name, u"Odd"_s, ColorText(Odd));
    ini.WriteString(Name, u"Header"_s, ColorText(Header));
    ini.WriteString(Name, u"HeaderText"_s, ColorText(HeaderText));
    ini.WriteString(Name, u"Selection"_s, ColorText(Selection));
    ini.WriteString(Name, u"SelectionText"_s, ColorText(SelectionText));
}

TGridStyle TGridStyle::ReadFrom(const TMemIniFile& ini, const QString& section, const TGridStyle& base)
{
    TGridStyle style = base;
    style.Name = section;
    QFont font;
    // The font changes only when the stored text parses; otherwise the base font stays.
    if (font.fromString(ini.ReadString(section, u"Font"_s, QString())))
        style.Font = font;
    style.Content = ReadColor(ini, section, u"Content"_s, base.Content);
    style.ContentText = ReadColor(ini, section, u"ContentText"_s, base.ContentText);
    style.Odd = ReadColor(ini, section, u"Odd"_s, base.Odd);
    style.Header = ReadColor(ini, section, u"Header"_s, base.Header);
    style.HeaderText = ReadColor(ini, section, u"HeaderText"_s, base.HeaderText);
    style.Selection = ReadColor(ini, section, u"Selection"_s, base.Selection);
    style.SelectionText = ReadColor(ini, section, u"SelectionText"_s, base.SelectionText);
    return style;
}

void TGridStyle::ApplyTo(QAbstractItemView* view) const
{
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, Content);
    palette.setColor(QPalette::Text, ContentText);
    palette.setColor(QPalette::Highlight, Selection);
    palette.setColor(QPalette::HighlightedText, SelectionText);
    // Only Odd is checked here: when it is invalid, alternating row colours are switched off
    // instead of being set.
    if (Odd.isValid())
        palette.setColor(QPalette::AlternateBase, Odd);
    view->setPalette(palette);
    view->setFont(Font);
    view->setAlternatingRowColors(Odd.isValid());
    // Header sections paint with the Button roles, so the header gets its own palette; other view
    // types get no header colours.
    if (QHeaderView* header = HeaderOf(view)) {
        QPalette headerPalette = header->palette();
        headerPalette.setColor(QPalette::Button, Header);
        headerPalette.setColor(QPalette::ButtonText, HeaderText);
        header->setPalette(headerPalette);
    }
}
