/*
 * Appends debug and exception lines to the log files named by the TGlobals instance, starting a
 * missing file and folder with a boxed header. HandleException turns "number|text" messages into
 * warnings, then hands every error to LogException.
 */
#include "Logging.h"

#include "ELvxError.h"
#include "TDialogs.h"
#include "TGlobals.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kBorder = u"+-------------------------------------------------------+"_s;
const QString kDebugTitle = u"|         Velmo Software Application Debug Log          |"_s;
const QString kExceptionTitle = u"|         Velmo Software Application Exception Log      |"_s;
const QString kProduct = u"|         LVX2006  - Win. App.                          |"_s;

QString Now()
{
    return QDateTime::currentDateTime().toString(u"dd/MM/yyyy hh:mm"_s);
}

QString ClassName(const QObject* object)
{
    return QString::fromLatin1(object->metaObject()->className());
}

// Opening failures are ignored: a log that cannot be written must not stop the operation it records.
void AppendToLog(const QString& fileName, const QString& title, const QStringList& lines)
{
    if (fileName.isEmpty())
        return;
    QStringList text;
    // The header is written once, when the file is first created, ahead of the first lines.
    if (!QFileInfo::exists(fileName)) {
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        const QString created = QLocale::system().toString(QDateTime::currentDateTime(), u"ddd dd MMMM yyyy hh:mm"_s);
        text << kBorder << title << kProduct << u"| Created "_s + created + u"\t\t\t|"_s << kBorder << QString();
    }
    text << lines;
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        file.write((text.join(u'\n') + u'\n').toUtf8());
}

QString ObjectChain(const QList<const QObject*>& objects)
{
    QString chain;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // A null entry adds nothing but still gets its separator: {a, nullptr, b} gives "|A(a)
        // -->  --> |B(b) ".
        if (const QObject* object = objects[i])
            chain += u'|' + ClassName(object) + u'(' + object->objectName() + u") "_s;
        if (i + 1 < objects.size())
            chain += u" --> "_s;
    }
    return chain;
}

} // namespace

void LogDebug(const QList<const QObject*>& objects, const QString& text, const QString& info)
{
    const TGlobals* globals = TGlobals::Instance();
    if (!globals)
        return;
    // An empty list also counts as all null, giving the bare date-time line.
    const bool allEmpty = std::all_of(objects.begin(), objects.end(), [](const QObject* o) { return !o; });
    const QString line = allEmpty ? Now() : Now() + u"\t|"_s + info + u'\t' + ObjectChain(objects) + u'|' + text;
    AppendToLog(globals->DebugFile(), kDebugTitle, {line});
}

void LogDebug(const QObject* object, const QString& text, const QString& info)
{
    LogDebug(QList<const QObject*>{object}, text, info);
}

void LogException(const QObject* sender, const std::exception& error)
{
    const TGlobals* globals = TGlobals::Instance();
    if (!globals)
        return;
    QStringList classes;
    QStringList names;
    // Walks from the sender up its parents, so classes.first() is the sender and classes.last()
    // the topmost owner.
    for (const QObject* owner = sender; owner; owner = owner->parent()) {
        classes << ClassName(owner);
        names << owner->objectName();
    }
    if (!sender) {
        classes << u"N/A"_s;
        names << u"N/A"_s;
    }
    const QString message = ELvxError::MessageOf(error);
    QStringList lines{QString(), Now() + u'\t' + classes.first() + u"\t("_s + names.first() + u") "_s + message};
    // Sender Button in Dialog in Window gives "+- Window", then "|- Dialog" and "|- Button",
    // topmost first; a sender without parent gets only the first line.
    if (classes.size() > 1) {
        lines << u"\t\t\t+- "_s + classes.last() + u"\t("_s + names.last() + u')';
        for (qsizetype i = classes.size() - 2; i >= 0; --i)
            lines << u"\t\t\t|- "_s + classes[i] + u"\t("_s + names[i] + u')';
    }
    AppendToLog(globals->ExceptionFile(), kExceptionTitle, lines);
    if (message.contains(u"ntdll.dll"_s))
        TDialogs::Instance().ShowInformation(
            u"A system library failed. Please close LVX and try to reproduce the error."_s);
}

void HandleException(const QObject* sender, const std::exception& error)
{
    if (!TGlobals::Instance())
        return;
    const QString message = ELvxError::MessageOf(error);
    const qsizetype bar = message.indexOf(u'|');
    bool isNumber = false;
    // "123|Text" gives prefix 123 and isNumber true; "abc|x" or a message without '|' leaves
    // isNumber false, so nothing is shown and the error is only logged. "0|x" still shows, with OK
    // only.
    const int prefix = bar < 0 ? 0 : message.left(bar).toInt(&isNumber);
    if (isNumber) {
        const int own = ELvxError::HelpContextOf(error);
        // A help context stored on the error wins over the prefix; the shown text drops the
        // prefix.
        TDialogs::Instance().ShowWarning(message.mid(bar + 1), own != 0 ? own : prefix);
    }
    LogException(sender, error);
}
