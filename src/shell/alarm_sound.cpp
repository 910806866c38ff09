/*
 * Plays the alarm through a QSoundEffect loaded once from a local WAV file, behind the AlarmSound
 * interface that SystemAlarmSound returns. Each play first asks the platform for audio outputs,
 * using the Qt 6 or the Qt 5 API by version, and returns false without playing when there are
 * none.
 */
#include "shell/alarm_sound.h"

#include <QSoundEffect>
#include <QUrl>
#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QAudioDevice>
#include <QMediaDevices>
#else
#include <QAudioDeviceInfo>
#endif

namespace darvex {

namespace {

bool HaveAudioOutput() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return !QMediaDevices::audioOutputs().isEmpty();
#else
    return !QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).isEmpty();
#endif
}

class QtAlarmSound : public AlarmSound {
public:
    explicit QtAlarmSound(const QString& wavFile) {
        effect_.setSource(QUrl::fromLocalFile(wavFile));
    }
    bool play() override {
        // The device list is read again on every play, so an output that appears after start is
        // found.
        if (!HaveAudioOutput()) return false;
        effect_.play();
        return true;
    }

private:
    QSoundEffect effect_;
};

}  // namespace

std::unique_ptr<AlarmSound> SystemAlarmSound(const QString& wavFile) {
    return std::make_unique<QtAlarmSound>(wavFile);
}

}  // namespace darvex
