/*
 * Maps class names to factories in a function-local static hash. CreateInterface uses it to turn a
 * node's form class name into a module: it trims the name, creates the form through the registry,
 * then runs Construct with the arguments text.
 */
#include "TtqFormRegistry.h"

#include "TDialogs.h"
#include "TtqShellForm.h"

#include <QApplication>

using namespace Qt::StringLiterals;

QHash<QString, TtqFormRegistry::TFactory>& TtqFormRegistry::Factories()
{
    // A function-local static is built on first use, so registrations made during static
    // initialisation find it ready.
    static QHash<QString, TFactory> factories;
    return factories;
}

void TtqFormRegistry::Register(const QString& className, TFactory factory)
{
    Factories().insert(className, std::move(factory));
}

void TtqFormRegistry::Unregister(const QString& className)
{
    Factories().remove(className);
}

bool TtqFormRegistry::IsRegistered(const QString& className)
{
    return Factories().contains(className);
}

std::unique_ptr<TtqShellForm> TtqFormRegistry::Create(const QString& className)
{
    const auto factory = Factories().constFind(className);
    if (factory == Factories().cend())
        return nullptr;
    std::unique_ptr<TtqShellForm> form = (*factory)();
    // An unnamed form takes the class name without its leading T, so TOrders becomes Orders. A
    // factory that names its form keeps that name.
    if (form && form->objectName().isEmpty())
        form->setObjectName(className.startsWith(u'T') ? className.mid(1) : className);
    return form;
}

std::unique_ptr<TtqShellForm> CreateInterface(const QString& formClass, const QString& arguments)
{
    const QString className = formClass.trimmed();
    // A blank or whitespace-only name returns nullptr without a message.
    if (className.isEmpty())
        return nullptr;
    std::unique_ptr<TtqShellForm> form = TtqFormRegistry::Create(className);
    if (!form) {
        QApplication::beep();
        TDialogs::Instance().MessageDlg(TDialogKind::Error, u"CreateInterface - UNKNOWN form type: "_s + className,
                                        TDialogButton::Ok);
        return nullptr;
    }
    form->Construct(arguments);
    return form;
}
