/*
 * Checks the validator on the editor the delegate creates for the hours column. Each data row
 * passes one text to that validator and compares the state it returns. The delegate gets two empty
 * datasets, and the model is a single standard row as wide as the group model's columns, since
 * only the hours editor is exercised.
 */
#include "TAbsenceGridDelegate.h"
#include "TAbsenceGroupModel.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QValidator>

#include <memory>

using namespace Qt::StringLiterals;

// The hours cell takes what the text check understands: the input mask's "HH : MM", "H:MM"
// and whole hours; anything else never reaches the row.
class tst_TAbsenceGridDelegate : public QObject
{
    Q_OBJECT

private slots:
    void hoursText_data();
    void hoursText();
};

void tst_TAbsenceGridDelegate::hoursText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::newRow("mask form") << u"12 : 05"_s << int(QValidator::Acceptable);
    QTest::newRow("plain") << u"7:30"_s << int(QValidator::Acceptable);
    QTest::newRow("whole hours") << u"8"_s << int(QValidator::Acceptable);
    // Four-digit hours are accepted and five digits are not ("five-digit hours"), which marks the
    // upper limit of the hours part.
    QTest::newRow("four-digit hours") << u"1234:00"_s << int(QValidator::Acceptable);
    QTest::newRow("minutes above 59") << u"7:60"_s << int(QValidator::Invalid);
    QTest::newRow("letters") << u"ab"_s << int(QValidator::Invalid);
    QTest::newRow("negative") << u"-1:00"_s << int(QValidator::Invalid);
    QTest::newRow("five-digit hours") << u"12345"_s << int(QValidator::Invalid);
}

void tst_TAbsenceGridDelegate::hoursText()
{
    QFETCH(QString, text);
    QFETCH(int, state);
    TClientDataSet codes;
    TClientDataSet periods;
    TAbsenceGridDelegate delegate(&codes, &periods);
    QStandardItemModel model(1, TAbsenceGroupModel::colCount);
    QWidget parent;
    // parent is declared first and so outlives the editor, which the unique_ptr destroys at the
    // end of the test.
    const std::unique_ptr<QWidget> editor(
        delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, TAbsenceGroupModel::colHours)));
    auto* edit = qobject_cast<QLineEdit*>(editor.get());
    QVERIFY(edit);
    // validate() takes the cursor position by reference; its value plays no part in the states
    // checked here.
    int position = 0;
    QCOMPARE(int(edit->validator()->validate(text, position)), state);
}

QTEST_MAIN(tst_TAbsenceGridDelegate)
#include "tst_TAbsenceGridDelegate.moc"
