// The system's look elsewhere: no dark app mode and no high contrast to follow.
#include "moxAppearance.h"

TmoxAppearanceFacts ReadSystemAppearanceFacts() noexcept;

TmoxAppearanceFacts ReadSystemAppearanceFacts() noexcept { return {}; }
