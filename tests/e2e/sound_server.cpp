// A private PulseAudio with a null sink for the game to play into, and the recording of it.
#include "sound_server.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>

#include "game_process.h"
#include "test_paths.h"

namespace {

// Forks a PulseAudio process, waits for its socket, and hands out the environment by which clients
// reach it. One such client is the recorder forked for the sink's monitor: its output comes back
// through a pipe, and a reader thread turns it into samples, with a clock offset that dates them.
// Opens of the client settings file are counted through inotify, and a narrowed processor set is
// passed on to children by inheritance, so that object has to exist before the processes it is to
// confine. Server, recorder and busy loops are all ended and reaped by one helper.
constexpr const char* kSinkName = "chomprix";
constexpr int kServerStartMilliseconds = 10000;

bool FileExists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// The pid is taken by reference and set to -1 once the process is reaped, so a second call does
// nothing. The guard also matters for kill itself, where 0 or -1 would address a whole group of
// processes. The wait blocks until the process has really ended.
void StopProcess(pid_t& pid, int signal) {
    if (pid <= 0) return;
    kill(pid, signal);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

std::string ClientSettingsFileOf(const std::string& directory) {
    return directory + "/client.conf";
}

// The client settings of a private server: its socket, and no server started on demand.
std::vector<std::pair<std::string, std::string>> ClientEnvironmentOf(const std::string& directory) {
    return {{"PULSE_SERVER", "unix:" + directory + "/native"},
            {"PULSE_CLIENTCONFIG", ClientSettingsFileOf(directory)},
            {"PULSE_RUNTIME_PATH", directory + "/run"},
            {"XDG_RUNTIME_DIR", directory + "/run"}};
}

// The result of mkdir is ignored, so a directory that is already there does no harm; the tests
// prepare the same one several times.
void PrepareClientFiles(const std::string& directory) {
    mkdir((directory + "/run").c_str(), 0700);
    WriteTextFile(ClientSettingsFileOf(directory), "autospawn = no\n");
}

}  // namespace

SoundServer::SoundServer() : directory_(MakeTemporaryDirectory()), pid_(-1), ready_(false) {
    PrepareClientFiles(directory_);
    mkdir((directory_ + "/home").c_str(), 0700);
    Start();
}

void SoundServer::Start() {
    const std::string socket = directory_ + "/native";
    // A killed server leaves its socket behind, which would pass for the new one's.
    unlink(socket.c_str());
    // Both results of an earlier start are cleared, so that after a restart they tell of the new
    // attempt alone.
    ready_ = false;
    startProblem_.clear();
    pid_ = fork();
    if (pid_ == 0) {
        // Appending keeps the output of the earlier server in the log across a restart.
        const int log =
            open((directory_ + "/server.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        setenv("HOME", (directory_ + "/home").c_str(), 1);
        for (const auto& [name, value] : ClientEnvironmentOf(directory_))
            setenv(name.c_str(), value.c_str(), 1);
        // With -n the default startup script is skipped, so the two modules given here are the
        // ones loaded. The idle time of -1 keeps the server up while no client is connected.
        ExecProgram("/usr/bin/pulseaudio",
                    {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                     "--log-target=stderr", "-L",
                     "module-native-protocol-unix auth-anonymous=1 socket=" + socket, "-L",
                     std::string("module-null-sink sink_name=") + kSinkName + " rate=" +
                         std::to_string(kRate) + " channels=" + std::to_string(kChannels)});
    }
    const double started = SteadyClockMilliseconds();
    int status = 0;
    pid_t ended = 0;
    // waitpid gives 0 while the child runs, so the loop ends early if the server dies, and leaves
    // its pid in `ended`. After a plain timeout `ended` is still 0.
    while (SteadyClockMilliseconds() < started + kServerStartMilliseconds &&
           (ended = waitpid(pid_, &status, WNOHANG)) == 0) {
        if (FileExists(socket)) {
            ready_ = true;
            break;
        }
        SleepMilliseconds(20);
    }
    if (ready_) return;
    // Why it did not come up, after what its own log says.
    const std::string waited =
        std::to_string(static_cast<long>(SteadyClockMilliseconds() - started)) + " ms";
    if (ended == pid_) {
        // This is the raw wait status, not the exit code: an exit with code 1 reads as 256.
        startProblem_ = "the server ended with status " + std::to_string(status) + " after " +
                        waited + ", before its socket was made";
        // The loop's waitpid has already reaped the child, so its pid must not be signalled or
        // waited for again.
        pid_ = -1;
    } else {
        // The pid is kept here, so that the destructor or a restart still stops the slow server.
        startProblem_ = "no socket after " + waited + "; the server still runs";
    }
}

SoundServer::~SoundServer() {
    StopProcess(pid_, SIGTERM);
}

std::string SoundServer::Log() const {
    return ReadTextFile(directory_ + "/server.log") + startProblem_;
}

void SoundServer::Kill() {
    StopProcess(pid_, SIGKILL);
}

bool SoundServer::Restart() {
    StopProcess(pid_, SIGKILL);
    Start();
    return ready_;
}

std::vector<std::pair<std::string, std::string>> SoundServer::ClientEnvironment() const {
    return ClientEnvironmentOf(directory_);
}

std::string SoundServer::ClientSettingsFile() const {
    return ClientSettingsFileOf(directory_);
}

// The watch needs the settings file to exist, which the server's constructor sees to. The
// descriptor is non-blocking so that counting can empty the queue and return at once.
ClientTries::ClientTries(const SoundServer& server)
    : notifications_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), count_(0) {
    if (notifications_ >= 0)
        inotify_add_watch(notifications_, server.ClientSettingsFile().c_str(), IN_OPEN);
}

ClientTries::~ClientTries() {
    if (notifications_ >= 0) close(notifications_);
}

// Drains the events queued since the last call and adds them to the running total. Without a
// descriptor the total stays 0.
int ClientTries::Count() {
    alignas(inotify_event) char buffer[4096];
    ssize_t length = 0;
    while (notifications_ >= 0 && (length = read(notifications_, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The kernel can also report events that were not asked for, such as the end of a
            // watch; these are passed over.
            if (event->mask & IN_OPEN) count_++;
            // Records vary in length: a fixed header, then `len` bytes of name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return count_;
}

std::vector<std::pair<std::string, std::string>> SoundServer::MissingServerEnvironment(
    const std::string& directory) {
    PrepareClientFiles(directory);
    return ClientEnvironmentOf(directory);
}

double SteadyClockMilliseconds() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const char* PulseAudioDriverName() {
    // The classic SDL 1.2 calls its PulseAudio driver "pulse"; SDL 2, under the
    // SDL 1.2 interface, "pulseaudio".
    const SDL_version* version = SDL_Linked_Version();
    // Patch level 49 of 1.2 still gives "pulse", while 50 gives "pulseaudio".
    const bool classic = version->major == 1 && version->minor == 2 && version->patch < 50;
    return classic ? "pulse" : "pulseaudio";
}

MonitorRecording::MonitorRecording(const SoundServer& server)
    : pid_(-1), pipe_(-1), clockOffsetMilliseconds_(std::numeric_limits<double>::max()) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) std::abort();
    const auto environment = server.ClientEnvironment();
    pid_ = fork();
    if (pid_ == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        // Small capture fragments, so that a frame's arrival tells when it was played;
        // a queue length meant for the game would make them large.
        unsetenv("PULSE_LATENCY_MSEC");
        ExecProgram("/usr/bin/parec",
                    {std::string("--device=") + kSinkName + ".monitor", "--raw", "--format=s16le",
                     "--rate=" + std::to_string(SoundServer::kRate),
                     "--channels=" + std::to_string(SoundServer::kChannels), "--latency-msec=5"});
    }
    // The parent must give up its copy of the write end. Otherwise the reader would never see the
    // end of the pipe once the recorder is gone, and Stop() would hang in its join.
    close(pipeEnds[1]);
    pipe_ = pipeEnds[0];
    reader_ = std::thread([this] { ReadUntilEnd(); });
}

MonitorRecording::~MonitorRecording() {
    Stop();
}

void MonitorRecording::ReadUntilEnd() {
    char buffer[4096];
    std::string pending;
    size_t frames = 0;
    for (;;) {
        const ssize_t count = read(pipe_, buffer, sizeof buffer);
        if (count <= 0) break;
        // Taken before the lock, so that waiting for a caller who is copying the samples does not
        // count as lateness.
        const double arrival = SteadyClockMilliseconds();
        pending.append(buffer, static_cast<size_t>(count));
        // A read may end in the middle of a sample. Of 4095 pending bytes, 4094 become 2047
        // samples, and the last byte waits for the next read.
        const size_t whole = pending.size() / sizeof(std::int16_t) * sizeof(std::int16_t);
        std::lock_guard<std::mutex> lock(mutex_);
        const size_t first = samples_.size();
        samples_.resize(first + whole / sizeof(std::int16_t));
        std::copy(pending.data(), pending.data() + whole,
                  reinterpret_cast<char*>(samples_.data() + first));
        pending.erase(0, whole);
        frames = samples_.size() / SoundServer::kChannels;
        // Each read suggests when frame 0 was played, and the smallest value wins. If 44100 frames
        // are in at 6000 ms, the offset is 5000; if 48510 are in at 6130 ms, that suggests 5030,
        // so 5000 stays.
        clockOffsetMilliseconds_ =
            std::min(clockOffsetMilliseconds_,
                     arrival - 1000.0 * static_cast<double>(frames) / SoundServer::kRate);
    }
}

// The order matters: ending the recorder closes the pipe's last write end, the reader takes what
// is left and finishes, and only then is the read end closed. Each step checks its own state, so
// the destructor may call this again after an explicit stop.
void MonitorRecording::Stop() {
    StopProcess(pid_, SIGTERM);
    if (reader_.joinable()) reader_.join();
    if (pipe_ >= 0) close(pipe_);
    pipe_ = -1;
}

std::vector<std::int16_t> MonitorRecording::Samples() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return samples_;
}

// Frame 22050 lies 500 ms after the offset. The offset can still fall while recording goes on, so
// times are final only after Stop().
double MonitorRecording::FrameTimeMilliseconds(size_t frame) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return clockOffsetMilliseconds_ + 1000.0 * static_cast<double>(frame) / SoundServer::kRate;
}

// Takes the first two processors the caller may use: from 2, 3 and 5 it keeps 2 and 3. The mask is
// set on the calling thread and inherited through fork.
ProcessorLoad::ProcessorLoad() : previous_(), processors_(0) {
    sched_getaffinity(0, sizeof previous_, &previous_);
    cpu_set_t loaded;
    CPU_ZERO(&loaded);
    for (int cpu = 0; cpu < CPU_SETSIZE && processors_ < 2; cpu++) {
        if (!CPU_ISSET(cpu, &previous_)) continue;
        CPU_SET(cpu, &loaded);
        processors_++;
    }
    sched_setaffinity(0, sizeof loaded, &loaded);
}

ProcessorLoad::~ProcessorLoad() {
    // The busy loops never end by themselves, so they are killed before the caller gets its former
    // processors back.
    for (pid_t& pid : busyLoops_)
        StopProcess(pid, SIGKILL);
    sched_setaffinity(0, sizeof previous_, &previous_);
}

void ProcessorLoad::StartBusyLoops(int count) {
    for (int loop = 0; loop < count; loop++) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The child stays in this loop and so never returns into the test's code. The volatile
            // counter keeps the compiler from dropping the work.
            for (volatile unsigned spin = 0;; spin = spin + 1) {
            }
        }
        // A failed fork stores -1 here, which StopProcess later skips.
        busyLoops_.push_back(pid);
    }
}
