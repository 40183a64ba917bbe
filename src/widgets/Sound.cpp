// The exclamation sound.
#include "Sound.h"

#include <QApplication>

namespace {
int gPlayed = 0;
}

void PlayExclamation() {
    // Counted before the beep, so ExclamationCount reflects every call.
    ++gPlayed;
    QApplication::beep();
}

int ExclamationCount() {
    return gPlayed;
}
