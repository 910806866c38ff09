#pragma once
// The alarm's sound, behind an interface the tests fake. How often it plays is the window's
// AlarmSoundGate's decision; this only plays it, and says when there is no audio device.

#include <QString>
#include <memory>

namespace darvex {

class AlarmSound {
public:
    virtual ~AlarmSound() = default;
    // Plays the sound once; false when there is no audio device to play it on.
    virtual bool play() = 0;
};

// `wavFile` (data/sounds/alarm.wav) through Qt Multimedia's QSoundEffect.
std::unique_ptr<AlarmSound> SystemAlarmSound(const QString& wavFile);

}  // namespace darvex
