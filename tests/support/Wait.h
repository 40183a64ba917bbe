// Waiting in the event loop, for GUI tests. Each wait returns an assertion result, so a time-out
// fails the test where it is checked:
//
//   ASSERT_TRUE(WaitFor([&] { return list.Count() == 3; })) << "the list never showed the file";
//   ASSERT_TRUE(DrainQueued(&window)); // everything queued to the window before this point has run
//
// (Qt Test's QTRY_* and QVERIFY macros must not be used in these tests: outside a Qt Test function
// a failed check returns from the test without failing it.)
#pragma once

#include <gtest/gtest.h>

#include <functional>

class QObject;

// Processes events until `ready()` holds (checked first, then after each round of events) or
// `timeoutMs` has passed.
[[nodiscard]] ::testing::AssertionResult WaitFor(const std::function<bool()>& ready, int timeoutMs = 3000);

// Queues a marker to `receiver`'s thread and processes events until it has run: whatever was queued
// to that thread before the call (a re-read, an end notification) has run too. The positive signal
// to wait for before checking that something did not happen.
[[nodiscard]] ::testing::AssertionResult DrainQueued(QObject* receiver, int timeoutMs = 3000);

// Processes events for `ms` milliseconds; for pacing only, never as proof that nothing happened.
void ProcessEventsFor(int ms);
