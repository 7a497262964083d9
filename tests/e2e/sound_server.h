// A private PulseAudio with a null sink for the game to play into, recorded from its monitor.
#ifndef CHOMPRIX_SOUND_SERVER_H
#define CHOMPRIX_SOUND_SERVER_H

#include <sched.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A player's sound server for the game to play into: a user-level PulseAudio of its own
// (own runtime directory and HOME) whose only output is a null sink, so that what the
// game plays can be recorded from the sink's monitor. Stopped by its process id.
class SoundServer {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // False when the server did not come up; Log() then says why.
    bool Ready() const { return ready_; }
    std::string Log() const;
    // Ends the server at once, as a crash of the sound system does.
    void Kill();
    // Starts the server again where it was, as a player's restart of the sound system
    // does after Kill(); false when it did not come up.
    bool Restart();
    // What a client needs to find this server and no other (and never start one itself).
    std::vector<std::pair<std::string, std::string>> ClientEnvironment() const;
    // The client settings file, which each client reads on every try to reach the server.
    std::string ClientSettingsFile() const;
    // A client environment whose server is not there.
    static std::vector<std::pair<std::string, std::string>> MissingServerEnvironment(
        const std::string& directory);

private:
    void Start();

    std::string directory_;
    pid_t pid_;
    bool ready_;
    std::string startProblem_;  // why the last start did not come up, else empty
};

// Counts the tries of the server's clients to reach it from the moment it is made: each
// try reads the client settings afresh, which the kernel reports.
class ClientTries {
public:
    explicit ClientTries(const SoundServer& server);
    ~ClientTries();
    ClientTries(const ClientTries&) = delete;
    ClientTries& operator=(const ClientTries&) = delete;

    // The tries so far.
    int Count();

private:
    int notifications_;
    int count_;
};

// The steady clock, in milliseconds, that a recording times its frames by: a cause
// timed by it can be set beside the frame in which it was heard.
double SteadyClockMilliseconds();

// The SDL audio driver that talks to PulseAudio, by the name the SDL runtime in use gives it.
const char* PulseAudioDriverName();

// Records the sink's monitor, as 16-bit stereo frames, with the time each frame was heard.
class MonitorRecording {
public:
    explicit MonitorRecording(const SoundServer& server);
    ~MonitorRecording();
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;

    // Stops recording; the samples stay.
    void Stop();
    // Interleaved left and right samples so far.
    std::vector<std::int16_t> Samples() const;
    // The steady-clock time, in milliseconds, at which the frame was played. Reads arrive
    // late by varying amounts; the earliest arrival over the whole recording fixes the clock.
    double FrameTimeMilliseconds(size_t frame) const;

private:
    void ReadUntilEnd();

    pid_t pid_;
    int pipe_;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<std::int16_t> samples_;
    double clockOffsetMilliseconds_;  // arrival time minus played frames, at its smallest
};

// The load of a busy desktop, the same on every machine: the game and its sound server
// kept on two processors (one where only one is there) with busy loops beside them.
class ProcessorLoad {
public:
    // Processes forked while the object lives run on the loaded processors.
    ProcessorLoad();
    ~ProcessorLoad();
    ProcessorLoad(const ProcessorLoad&) = delete;
    ProcessorLoad& operator=(const ProcessorLoad&) = delete;

    // Starts the busy loops, each a process of its own on the loaded processors.
    void StartBusyLoops(int count);
    int Processors() const { return processors_; }

private:
    cpu_set_t previous_;
    int processors_;
    std::vector<pid_t> busyLoops_;
};

#endif
