#include "Seams.h"

#include <utility>

namespace lc {

namespace {

Seams &current()
{
    static Seams installed;
    return installed;
}

} // namespace

const Seams &seams()
{
    return current();
}

Seams installSeams(Seams seams)
{
    return std::exchange(current(), std::move(seams));
}

ScopedSeams::ScopedSeams()
    : m_saved(current())
{}

ScopedSeams::~ScopedSeams()
{
    current() = std::move(m_saved);
}

Seams *ScopedSeams::operator->()
{
    return &current();
}

Seams &ScopedSeams::operator*()
{
    return current();
}

ScopedFault::ScopedFault(FaultRule rule)
    : m_previous(std::exchange(current().fileFault, std::move(rule)))
{}

ScopedFault::~ScopedFault()
{
    current().fileFault = std::move(m_previous);
}

} // namespace lc
