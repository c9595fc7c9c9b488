#pragma once
// Finds the DAQ among the sound devices by name: the ultrasonic DAQ among the
// driver devices and the acoustic DAQ among the wave-input devices. Probes
// create and delete a port without opening the device. Window thread.

// Index of the last driver device with inputs that is the ultrasonic DAQ; -1
// when none.
int FindDAQAsioDriver();
// Index of the last wave-input device that is the acoustic DAQ; -1 when none.
int FindDAQWaveInDevice();
