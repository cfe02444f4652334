/*
 * Carries a QString message and a help context, and reads both back from any std::exception.
 */
#include "ELvxError.h"

ELvxError::ELvxError(const QString& message, int helpContext)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_helpContext(helpContext)
{
}

QString ELvxError::MessageOf(const std::exception& error)
{
    // Only an ELvxError has its own message and context; others fall back to what() or 0.
    if (const auto* own = dynamic_cast<const ELvxError*>(&error))
        return own->Message();
    return QString::fromUtf8(error.what());
}

int ELvxError::HelpContextOf(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const ELvxError*>(&error))
        return own->HelpContext();
    return 0;
}
