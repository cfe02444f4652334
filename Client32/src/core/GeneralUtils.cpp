/*
 * Maps slash-separated keys onto the per-user native QSettings store and appends lines to text
 * files; a failed append is itself recorded in a fallback log, whose own failure is ignored.
 */
#include "GeneralUtils.h"

#include "TDialogs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<QSettings> OpenRegistryKey(const QString& key)
{
    // Empty segments are dropped, so "Velmo Software/lvx Ver 1/shellSideBar" gives organisation
    // "Velmo Software", application "lvx Ver 1" and group "shellSideBar"; missing parts become
    // empty.
    const QStringList parts = key.split(u'/', Qt::SkipEmptyParts);
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, parts.value(0),
                                                parts.value(1));
    const QString group = parts.mid(2).join(u'/');
    if (!group.isEmpty())
        settings->beginGroup(group);
    return settings;
}

bool AppendLine(const QString& fileName, const QString& line, QString& error)
{
    QFile file(fileName);
    // An existing read-only file gets owner write permission so the append can open it.
    if (file.exists())
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        error = file.errorString();
        return false;
    }
    if (file.write((line + u'\n').toUtf8()) < 0 || !file.flush()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

namespace GeneralUtils {

QString ProgramRegistryKey()
{
    QString exeName = u"lvx"_s;
    // Without an application object the name falls back to "lvx".
    if (QCoreApplication::instance())
        exeName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return u"Velmo Software/"_s + u"%1 Ver %2"_s.arg(exeName).arg(1);
}

QString SideBarRegistryKey()
{
    return ProgramRegistryKey() + u"/shellSideBar"_s;
}

QString ReadRegistryValue(const QString& key, const QString& name)
{
    return OpenRegistryKey(key)->value(name).toString();
}

bool WriteRegistryValue(const QString& key, const QString& name, const QString& value)
{
    auto settings = OpenRegistryKey(key);
    // Nothing is written to a read-only store; otherwise the result is the store's status after
    // sync.
    if (!settings->isWritable()) {
        TDialogs::Instance().ShowInformation(u"Error in Registry Key"_s);
        return false;
    }
    settings->setValue(name, value);
    settings->sync();
    return settings->status() == QSettings::NoError;
}

QString TimeStamp()
{
    return QDateTime::currentDateTime().toString(u"dd\\MM\\yy hh:mm:ss:zzz"_s);
}

bool SaveStringToFile(const QString& fileName, const QString& text, bool withTimeStamp)
{
    QString error;
    const QString line = withTimeStamp ? TimeStamp() + u"   "_s + text : text;
    if (AppendLine(fileName, line, error))
        return true;
    // The report names the file and the text; the file error is appended after it.
    const QString problem = u"Problem with SaveStringTofile. Filename: \"%1\", Message: \"%2\". "_s.arg(fileName, text);
    QString ignored;
    // A relative name, so it lands in the current folder; its result is ignored.
    AppendLine(u"tqExceptEXTRA.log"_s, TimeStamp() + u"   "_s + problem + error, ignored);
    return false;
}

} // namespace GeneralUtils
