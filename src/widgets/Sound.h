// The platform's exclamation sound.
//
// There may be no audio device, so the sound is the application's beep; every play is counted so
// that tests can observe that a sound was made.
#pragma once

// Plays the exclamation sound.
void PlayExclamation();

// How many times the sound has been played since the program started.
int ExclamationCount();
