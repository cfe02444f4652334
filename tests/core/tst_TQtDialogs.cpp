/*
 * Tests TQtDialogs by driving its real modal dialogs. WhenModal arms a polling timer before each
 * blocking call. Once the dialog is up, the callback reads it and clicks or closes it, so the call
 * under test can return. The cases cover MessageDlg answers and icons, a Help click followed by a
 * second modal, InputQuery accept and reject, and forms built from factories registered by name.
 */
#include "ELvxError.h"
#include "TQtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

// Acts on the next modal dialog as soon as it is shown.
static void WhenModal(std::function<void(QWidget*)> act)
{
    // The timer is parented to the application so it outlives this call. The blocking dialog call
    // that follows runs a nested event loop, and the timer keeps firing every 10 ms inside it
    // until a modal widget is active.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // The timer is stopped before act runs so the same dialog is not handled twice while
            // it is still the active modal.
            timer->deleteLater();
            timer->stop();
            act(modal);
        }
    });
    timer->start();
}

static void ClickButton(QWidget* modal, QMessageBox::StandardButton button)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    // On failure QVERIFY leaves only this helper, but the failure is still recorded against the
    // running test.
    QVERIFY(box);
    QVERIFY(box->button(button));
    box->button(button)->click();
}

class tst_TQtDialogs : public QObject
{
    Q_OBJECT

private slots:
    void messageButtons_data();
    void messageButtons();
    void helpKeepsTheQuestionOpen();
    void inputQuery();
    void execFormUsesRegisteredFactory();
    void execFormUnknownName();

private:
    TQtDialogs m_dialogs;
};

void tst_TQtDialogs::messageButtons_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("icon");
    using B = TDialogButton;
    QTest::newRow("warning OK") << int(B::Ok) << int(QMessageBox::Ok) << int(B::Ok) << int(QMessageBox::Warning);
    QTest::newRow("Yes/No answered No") << int(B::Yes | B::No) << int(QMessageBox::No) << int(B::No)
                                        << int(QMessageBox::Question);
    QTest::newRow("Yes/No/Cancel answered Cancel") << int(B::Yes | B::No | B::Cancel) << int(QMessageBox::Cancel)
                                                   << int(B::Cancel) << int(QMessageBox::Question);
    QTest::newRow("Yes/No answered Yes") << int(B::Yes | B::No) << int(QMessageBox::Yes) << int(B::Yes)
                                         << int(QMessageBox::Question);
}

void tst_TQtDialogs::messageButtons()
{
    QFETCH(int, buttons);
    QFETCH(int, clicked);
    QFETCH(int, expected);
    QFETCH(int, icon);
    // The icon column also picks the kind: a Warning icon means a Warning dialog, and any other
    // row means a Confirmation.
    const TDialogKind kind = icon == QMessageBox::Warning ? TDialogKind::Warning : TDialogKind::Confirmation;
    QString caption;
    int shownIcon = -1;
    // This is armed before MessageDlg, because that call blocks until the box is closed.
    WhenModal([&](QWidget* modal) {
        caption = modal->windowTitle();
        shownIcon = qobject_cast<QMessageBox*>(modal)->icon();
        ClickButton(modal, QMessageBox::StandardButton(clicked));
    });
    // The buttons go in as flags, for example Yes|No|Cancel, and the answer must be the flag of
    // the button that was clicked.
    const TDialogButton answer = m_dialogs.MessageDlg(kind, u"Would you like to save changes?"_s,
                                                      TDialogButtons::fromInt(buttons));
    QCOMPARE(int(answer), expected);
    QCOMPARE(caption, TDialogs::Caption(kind));
    QCOMPARE(shownIcon, icon);
}

void tst_TQtDialogs::helpKeepsTheQuestionOpen()
{
    int shown = 0;
    WhenModal([&](QWidget* modal) {
        ++shown;
        // Help does not end the question: a second modal is expected and is closed with OK, so two
        // modals have been seen by the time ShowWarning returns.
        ClickButton(modal, QMessageBox::Help);
        WhenModal([&](QWidget* again) {
            ++shown;
            ClickButton(again, QMessageBox::Ok);
        });
    });
    m_dialogs.ShowWarning(u"Check the grade"_s, 123);
    QCOMPARE(shown, 2);
}

void tst_TQtDialogs::inputQuery()
{
    WhenModal([](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        QVERIFY(input);
        input->setTextValue(u"typed"_s);
        input->accept();
    });
    QString value = u"start"_s;
    QVERIFY(m_dialogs.InputQuery(u"Caption"_s, u"Prompt"_s, value));
    QCOMPARE(value, u"typed"_s);

    // A rejected dialog makes InputQuery return false and leaves value as it was.
    WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    QVERIFY(!m_dialogs.InputQuery(u"Caption"_s, u"Prompt"_s, value));
    QCOMPARE(value, u"typed"_s);
}

void tst_TQtDialogs::execFormUsesRegisteredFactory()
{
    QObject logic;
    // The factory receives the logic object passed to ExecForm. Its finished connection renames
    // that object, which proves this factory built the form.
    m_dialogs.RegisterForm(u"TfrmUpdateError"_s, [](QObject* formLogic, QWidget* parent) {
        auto* form = new QDialog(parent);
        QObject::connect(form, &QDialog::finished, formLogic, [formLogic] { formLogic->setObjectName(u"seen"_s); });
        return form;
    });
    QVERIFY(m_dialogs.HasForm(u"TfrmUpdateError"_s));
    WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->done(7); });
    // ExecForm returns the result code the dialog was closed with, here 7 from done.
    QCOMPARE(m_dialogs.ExecForm(u"TfrmUpdateError"_s, &logic), 7);
    QCOMPARE(logic.objectName(), u"seen"_s);
}

void tst_TQtDialogs::execFormUnknownName()
{
    // Asking for a name that was never registered throws ELvxError.
    QVERIFY_THROWS_EXCEPTION(ELvxError, m_dialogs.ExecForm(u"TfrmNobody"_s, nullptr));
}

QTEST_MAIN(tst_TQtDialogs)
#include "tst_TQtDialogs.moc"
