/*
 * Tests TMyReconcileErrorForm, the dialog that shows one refused update of a TClientDataSet and
 * lets the user pick a reconcile action. Fixture builds a two-field data set and a TReconcileError
 * for it. Each test wraps that error in TReconcileErrorLogic, builds the form over the logic, and
 * inspects child widgets by object name. The checks cover captions and layout, how radio buttons
 * and check boxes change the logic and its field grid, the delete variant, opening through the
 * installed TDialogs via ShowUpdateErrorDialog, and an invalid correction keeping the form open.
 */
#include "ShowUpdateErrorDialog.h"
#include "TClientDataSet.h"
#include "TField.h"
#include "TMyReconcileErrorForm.h"
#include "TQtDialogs.h"
#include "TReconcileError.h"
#include "TReconcileErrorLogic.h"
#include "TReconcileFieldModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
using Value = std::optional<QVariant>;

// A refused modification of NAME; the server now holds "Server" in NAME.
struct Fixture {
    TClientDataSet ds;
    std::unique_ptr<TReconcileError> error;

    explicit Fixture(TUpdateKind kind = ukModify)
    {
        ds.setObjectName(u"cDS_Years"_s);
        ds.FieldDefs().Add(u"YEAR_CODE"_s, ftInteger);
        ds.FieldDefs().Add(u"DESCRIPT"_s, ftString, 20);
        ds.CreateDataSet();
        // The default kind ukModify gives a modify error; the delete test passes ukDelete.
        error = std::make_unique<TReconcileError>(&ds, kind, u"Record changed by another user"_s, 0, u"LVX_YEARS"_s);
        // An empty Value (no value at all) differs from a null QVariant. YEAR_CODE has an original
        // value only, so it is neither changed nor conflicting. DESCRIPT has an original, a new
        // (except for deletes) and a server value.
        error->addField(ds.FieldByName(u"YEAR_CODE"_s), Value(3), Value(), Value());
        error->addField(ds.FieldByName(u"DESCRIPT"_s), Value(u"Old"_s),
                        kind == ukDelete ? Value() : Value(u"New"_s), Value(u"Server"_s));
    }
};

template <typename T> T* child(QWidget* form, const char* name)
{
    // A missing widget calls qFatal, which aborts the run at once instead of handing back a null
    // that would crash later.
    T* widget = form->findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

// Clicks the named button of the modal dialog once it is up.
void clickInModal(const char* button, std::function<void(QWidget*)> before = {})
{
    // A zero-delay single shot runs inside the event loop of the dialog the caller opens next, so
    // clickInModal must be called before the blocking open.
    QTimer::singleShot(0, [button, before] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        if (before)
            before(modal);
        child<QPushButton>(modal, button)->click();
    });
}
}

class tst_TMyReconcileErrorForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheRefusedRow();
    void controlsDriveTheLogic();
    void deleteOffersNoChangedFilter();
    void openedByNameThroughTheDialogs_data();
    void openedByNameThroughTheDialogs();
    void invalidCorrectionKeepsTheFormOpen();
};

void tst_TMyReconcileErrorForm::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void tst_TMyReconcileErrorForm::showsTheRefusedRow()
{
    Fixture fixture;
    TReconcileErrorLogic logic(*fixture.error);
    TMyReconcileErrorForm form(&logic);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), u"Update Error - cDS_Years"_s);
    // Equal minimum and maximum sizes mean the form has a fixed size.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(child<QLabel>(&form, "lblUpdateType")->text(), u"Update Type:"_s);
    auto* kind = child<QLabel>(&form, "lblUpdateTypeValue");
    QCOMPARE(kind->text(), u"Modified"_s);
    QVERIFY(kind->font().bold());
    auto* message = child<QPlainTextEdit>(&form, "edErrorMessage");
    QCOMPARE(message->toPlainText(), u"Record changed by another user\nLVX_YEARS"_s);
    QVERIFY(message->isReadOnly());
    QCOMPARE(child<QGroupBox>(&form, "rgAction")->title(), u" Reconcile Action "_s);
    QStringList actions;
    for (QRadioButton* button : child<QGroupBox>(&form, "rgAction")->findChildren<QRadioButton*>())
        actions << button->text();
    QCOMPARE(actions, QStringList({u"Skip"_s, u"Cancel"_s, u"Correct"_s, u"Refresh"_s, u"Merge"_s}));
    QVERIFY(child<QRadioButton>(&form, "rbSkip")->isChecked());
    auto* conflicting = child<QCheckBox>(&form, "cbConflictingOnly");
    QVERIFY(conflicting->isEnabled() && conflicting->isChecked());
    auto* changed = child<QCheckBox>(&form, "cbChangedOnly");
    QVERIFY(changed->isEnabled() && !changed->isChecked());
    auto* grid = child<QTableView>(&form, "grdFields");
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), u"Conflicting Value"_s);
    // Rows are the font height plus 7 pixels. The value columns share one width, and the name
    // column plus three value widths must fit the viewport.
    QCOMPARE(grid->rowHeight(0), grid->fontMetrics().height() + 7);
    QCOMPARE(grid->columnWidth(1), grid->columnWidth(2));
    QVERIFY(grid->columnWidth(0) + 3 * grid->columnWidth(1) <= grid->viewport()->width());
    QVERIFY(child<QPushButton>(&form, "btnOK")->isDefault());
}

void tst_TMyReconcileErrorForm::controlsDriveTheLogic()
{
    Fixture fixture;
    TReconcileErrorLogic logic(*fixture.error);
    TMyReconcileErrorForm form(&logic);
    form.show();
    auto* grid = child<QTableView>(&form, "grdFields");
    // Conflicting-only is on at start, so only DESCRIPT, which has a server value, is listed.
    // Unchecking it shows both rows.
    QCOMPARE(grid->model()->rowCount(), 1);
    child<QCheckBox>(&form, "cbConflictingOnly")->click();
    QVERIFY(!logic.conflictingOnly());
    QCOMPARE(grid->model()->rowCount(), 2);
    child<QRadioButton>(&form, "rbCorrect")->click();
    QCOMPARE(logic.selectedAction(), raCorrect);
    // Correct makes column 1 editable in the DESCRIPT row. Merge shows the server value in column
    // 3 and makes column 1 read-only again.
    QVERIFY(grid->model()->flags(grid->model()->index(1, 1)) & Qt::ItemIsEditable);
    child<QRadioButton>(&form, "rbMerge")->click();
    QCOMPARE(grid->model()->index(1, 3).data().toString(), u"Server"_s);
    QVERIFY(!(grid->model()->flags(grid->model()->index(1, 1)) & Qt::ItemIsEditable));
    // Changed-only drops YEAR_CODE, which has no new value, so row 0 becomes DESCRIPT.
    child<QCheckBox>(&form, "cbChangedOnly")->click();
    QVERIFY(logic.changedOnly());
    QCOMPARE(grid->model()->index(0, 0).data().toString(), u"DESCRIPT"_s);
}

void tst_TMyReconcileErrorForm::deleteOffersNoChangedFilter()
{
    Fixture fixture(ukDelete);
    TReconcileErrorLogic logic(*fixture.error);
    TMyReconcileErrorForm form(&logic);
    // A delete carries no new values, so the changed-only filter is disabled and column 1 is
    // titled Original Value.
    QVERIFY(!child<QCheckBox>(&form, "cbChangedOnly")->isEnabled());
    QCOMPARE(child<QLabel>(&form, "lblUpdateTypeValue")->text(), u"Deleted"_s);
    QCOMPARE(logic.model()->headerData(1, Qt::Horizontal).toString(), u"Original Value"_s);
}

void tst_TMyReconcileErrorForm::openedByNameThroughTheDialogs_data()
{
    QTest::addColumn<QByteArray>("radio");
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<int>("expected");
    QTest::newRow("Cancel chosen, OK") << QByteArray("rbCancel") << QByteArray("btnOK") << int(raCancel);
    QTest::newRow("Refresh chosen, OK") << QByteArray("rbRefresh") << QByteArray("btnOK") << int(raRefresh);
    // The Cancel button gives raAbort even though Merge was chosen first.
    QTest::newRow("Cancel button") << QByteArray("rbMerge") << QByteArray("btnCancel") << int(raAbort);
}

void tst_TMyReconcileErrorForm::openedByNameThroughTheDialogs()
{
    QFETCH(QByteArray, radio);
    QFETCH(QByteArray, button);
    QFETCH(int, expected);
    TQtDialogs dialogs;
    // Register makes the form reachable through dialogs. Install returns the dialogs it replaces,
    // and they are restored below.
    TMyReconcileErrorForm::Register(dialogs);
    TDialogs* previous = TDialogs::Install(&dialogs);
    Fixture fixture;
    // The click is queued before ShowUpdateErrorDialog blocks in the modal form.
    clickInModal(button.constData(), [radio](QWidget* form) {
        child<QRadioButton>(form, radio.constData())->click();
    });
    const TReconcileAction action = ShowUpdateErrorDialog(*fixture.error);
    // The previous dialogs are restored before QCOMPARE, because a failing comparison returns
    // early. That would leave the local dialogs installed after they are destroyed.
    TDialogs::Install(previous);
    QCOMPARE(int(action), expected);
}

void tst_TMyReconcileErrorForm::invalidCorrectionKeepsTheFormOpen()
{
    Fixture fixture;
    TReconcileErrorLogic logic(*fixture.error);
    TMyReconcileErrorForm form(&logic);
    form.show();
    // Unchecking conflicting-only lists both fields, so row 0 is the integer YEAR_CODE.
    child<QCheckBox>(&form, "cbConflictingOnly")->click();
    child<QRadioButton>(&form, "rbCorrect")->click();
    QAbstractItemModel* model = child<QTableView>(&form, "grdFields")->model();
    // The grid accepts any text. It is checked only when OK is pressed.
    QVERIFY(model->setData(model->index(0, 1), u"not a number"_s));
    child<QPushButton>(&form, "btnOK")->click();
    // OK with a non-number leaves the form open, and its result stays Rejected.
    QVERIFY(form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QVERIFY(model->setData(model->index(0, 1), u"2025"_s));
    child<QPushButton>(&form, "btnOK")->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // NewValue(0) is YEAR_CODE's corrected value, now the integer 2025.
    QCOMPARE(fixture.error->NewValue(0)->toLongLong(), 2025);
}

QTEST_MAIN(tst_TMyReconcileErrorForm)
#include "tst_TMyReconcileErrorForm.moc"
