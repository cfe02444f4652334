/*
 * Checks the clock-in card dialog built by TfrmTQShell_Splash_TC: its card field, label and
 * default button, then that each button closes it with the matching result. The dialog is driven
 * only through its public accessors and child object names, so renaming editCN, lbCardNumber,
 * btnOK or btnCancel breaks these tests.
 */
#include "TfrmTQShell_Splash_TC.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// The clock-in card dialog: a card number of at most 30 characters, no check of its own.
class TestTfrmTQShell_Splash_TC : public QObject
{
    Q_OBJECT

private slots:
    void cardNumberField();
    void closesAsPressed_data();
    void closesAsPressed();
};

void TestTfrmTQShell_Splash_TC::cardNumberField()
{
    TfrmTQShell_Splash_TC dialog;
    QCOMPARE(dialog.findChild<QLineEdit*>(u"editCN"_s), dialog.editCN());
    QCOMPARE(dialog.findChild<QLabel*>(u"lbCardNumber"_s)->text(), u"Card Number :"_s);
    // Forty characters go in and thirty come back, so the field cuts the text to its maximum
    // length rather than rejecting it.
    dialog.editCN()->setText(QString(40, u'7'));
    QCOMPARE(dialog.editCN()->text(), QString(30, u'7'));
    QVERIFY(dialog.btnOK()->isDefault());
}

void TestTfrmTQShell_Splash_TC::closesAsPressed_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("card");
    QTest::addColumn<int>("result");
    QTest::newRow("OK with a number") << u"btnOK"_s << u"1001"_s << int(QDialog::Accepted);
    QTest::newRow("OK without a number") << u"btnOK"_s << u""_s << int(QDialog::Accepted);
    QTest::newRow("Cancel") << u"btnCancel"_s << u"1001"_s << int(QDialog::Rejected);
}

void TestTfrmTQShell_Splash_TC::closesAsPressed()
{
    QFETCH(QString, button);
    QFETCH(QString, card);
    TfrmTQShell_Splash_TC dialog;
    // The dialog is shown first, so the visibility check after the click proves that the button
    // hid it.
    dialog.show();
    dialog.editCN()->setText(card);
    QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
    QTEST(dialog.result(), "result");
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.editCN()->text(), card);
}

QTEST_MAIN(TestTfrmTQShell_Splash_TC)
#include "tst_TfrmTQShell_Splash_TC.moc"
