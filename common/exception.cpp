/*
 * Keeps the text as a QString; raise() and clone() both work from the dynamic object's own type.
 */
#include "common/exception.h"

namespace tesyra::common {

// A null pointer gives an empty message.
Exception::Exception(const char* message)
    : m_message(message ? QString::fromUtf8(message) : QString())
{
}

Exception::Exception(const QString& message)
    : m_message(message)
{
}

Exception::~Exception() = default;

void Exception::raise() const
{
    throw *this;
}

Exception* Exception::clone() const
{
    return new Exception(*this);
}

const char* Exception::what() const noexcept
{
    return "Unknown exception";
}

} // namespace tesyra::common
