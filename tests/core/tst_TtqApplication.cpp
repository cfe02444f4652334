/*
 * Tests TtqApplication, which main creates before running the slots. Widgets whose event handlers
 * throw check that an exception escaping event delivery is caught and written to the exception
 * file of a TGlobals built per test. For some messages it is also shown through the dialogs.
 * Another slot checks that the application's Qt dialogs are the ones TDialogs::Instance returns.
 * Settings and standard paths point at test locations for the whole run.
 */
#include "ELvxError.h"
#include "TGlobals.h"
#include "TQtDialogs.h"
#include "TScriptedDialogs.h"
#include "TtqApplication.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

enum class Thrown { Lvx, Foreign, NotStd };

// This covers the three cases the tests tell apart: the program's own error, another
// std::exception, and a thrown value that is no exception class at all.
void Throw(Thrown kind, const QString& message)
{
    switch (kind) {
    case Thrown::Lvx:
        throw ELvxError(message);
    case Thrown::Foreign:
        throw std::runtime_error(message.toStdString());
    case Thrown::NotStd:
        throw 42;
    }
}

} // namespace

// A widget whose event handlers fail, as a faulty module form would.
class TThrowingWidget : public QWidget
{
    Q_OBJECT

public:
    Thrown kind = Thrown::Lvx;
    QString message;

protected:
    // Both handlers throw, so the exception leaves either a synchronous mouse click or a posted
    // event that the event loop delivers later.
    void mousePressEvent(QMouseEvent*) override { Throw(kind, message); }
    void customEvent(QEvent*) override { Throw(kind, message); }
};

class tst_TtqApplication : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void installsQtDialogs();
    void notifyHandlesEscapingErrors_data();
    void notifyHandlesEscapingErrors();

private:
    QString ExceptionLog() const;

    QTemporaryDir m_registry;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TGlobals> m_globals;
};

void tst_TtqApplication::initTestCase()
{
    // This runs once before any slot, so settings and standard paths go to test locations instead
    // of the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_registry.path());
}

void tst_TtqApplication::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_globals = std::make_unique<TGlobals>(m_dir->path());
}

void tst_TtqApplication::cleanup()
{
    // TGlobals is released first because it was built on the folder's path, and the folder is
    // deleted next.
    m_globals.reset();
    m_dir.reset();
}

QString tst_TtqApplication::ExceptionLog() const
{
    QFile file(m_globals->ExceptionFile());
    // A missing or unreadable log reads as empty, so contains fails and QTRY keeps polling.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void tst_TtqApplication::installsQtDialogs()
{
    auto* application = qobject_cast<TtqApplication*>(qApp);
    QVERIFY(application);
    QCOMPARE(&TDialogs::Instance(), static_cast<TDialogs*>(&application->Dialogs()));
}

void tst_TtqApplication::notifyHandlesEscapingErrors_data()
{
    QTest::addColumn<bool>("posted");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("shown");
    // A number|text message is logged whole but shown without its prefix. Plain text such as Disk
    // full is logged and shows nothing. A non-std throw is logged as Unknown error.
    QTest::newRow("mouse click, help prefix") << false << int(Thrown::Lvx) << u"123|Boom"_s << u"123|Boom"_s << u"Boom"_s;
    QTest::newRow("posted event, plain") << true << int(Thrown::Lvx) << u"Disk full"_s << u"Disk full"_s << QString();
    QTest::newRow("foreign exception") << true << int(Thrown::Foreign) << u"0|Bad input"_s << u"0|Bad input"_s
                                       << u"Bad input"_s;
    QTest::newRow("not a std::exception") << false << int(Thrown::NotStd) << QString() << u"Unknown error"_s << QString();
}

void tst_TtqApplication::notifyHandlesEscapingErrors()
{
    QFETCH(bool, posted);
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(QString, logged);
    QFETCH(QString, shown);
    // Created for this test only; afterwards it is checked for which dialogs were shown.
    TScriptedDialogs dialogs;
    TThrowingWidget widget;
    widget.kind = Thrown(kind);
    widget.message = message;
    widget.resize(100, 100);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    if (posted)
        QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
    else
        QTest::mouseClick(&widget, Qt::LeftButton);

    // The expected entry has a tab, TtqApplication, a tab and "() " in front of the logged text.
    const QString entry = u"\tTtqApplication\t() "_s + logged;
    // This polls because a posted event is delivered only when the event loop runs, and it prints
    // the log on failure.
    QTRY_VERIFY2(ExceptionLog().contains(entry), qPrintable(ExceptionLog()));
    if (shown.isNull()) {
        QVERIFY(dialogs.Shown().isEmpty());
    } else {
        QCOMPARE(dialogs.Shown().size(), 1);
        QCOMPARE(dialogs.Last().text, shown);
    }
}

int main(int argc, char** argv)
{
    // Constructed first so that qApp is a TtqApplication when installsQtDialogs casts it.
    TtqApplication application(argc, argv);
    tst_TtqApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TtqApplication.moc"
