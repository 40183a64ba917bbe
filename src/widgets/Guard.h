// Event handlers never let an exception reach the Qt event loop: each runs its work through
// GuardHandler, which shows whatever the work raised and goes on.
#pragma once

#include <exception>
#include <functional>

// Runs `work`; an exception it raises is shown to the user (see ReportException) and swallowed.
void GuardHandler(const std::function<void()>& work);

// Shows an exception caught by a handler.
void ReportException(std::exception_ptr error);
