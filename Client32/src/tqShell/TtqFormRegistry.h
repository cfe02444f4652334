#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class TtqShellForm;

// The module form classes known by name, so that a node's FormClass can name one. Start-up
// registers every module form class under its class name before the main window is created.
class TtqFormRegistry
{
public:
    using TFactory = std::function<std::unique_ptr<TtqShellForm>()>;

    static void Register(const QString& className, TFactory factory);
    template <typename T>
    static void Register(const QString& className)
    {
        Register(className, [] { return std::make_unique<T>(); });
    }
    static void Unregister(const QString& className);
    static bool IsRegistered(const QString& className);
    // A new form of the class without arguments, or nullptr when the class is unknown.
    static std::unique_ptr<TtqShellForm> Create(const QString& className);

private:
    static QHash<QString, TFactory>& Factories();
};

// The interface factory: a new module of the named class with the arguments text as its lines
// and INI, owned by the caller. A blank name gives nullptr silently; an unknown one beeps, shows
// "CreateInterface - UNKNOWN form type: <name>" and gives nullptr.
std::unique_ptr<TtqShellForm> CreateInterface(const QString& formClass, const QString& arguments);
