/*
 * Holds the one registered services pointer in a file-local variable. A destroyed instance clears
 * it only while it is still the registered one.
 */
#include "TtqShellAdvanced.h"

namespace {

TtqShellAdvanced* g_instance = nullptr;

} // namespace

TtqShellAdvanced::~TtqShellAdvanced()
{
    if (g_instance == this)
        g_instance = nullptr;
}

TtqShellAdvanced* TtqShellAdvanced::Instance()
{
    return g_instance;
}

void TtqShellAdvanced::Register(TtqShellAdvanced* services)
{
    g_instance = services;
}
