// The single-copy lock as a named mutex: a holder in another process that is killed leaves no
// trace behind. What every system's lock promises is in tests/platform/single_copy_lock_test.cpp.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/sdl/system.h"

namespace {

using platform::detail::SingleCopyLock;
using namespace std::chrono_literals;

// A name of this process's own, so that a running game or a parallel test is left alone.
std::string TestName(const char* what) {
    return std::string("Local\\marumichi-test-") + what + "-" +
           std::to_string(GetCurrentProcessId());
}

// single_copy_holder.exe, built beside this test, holding name until it is ended.
class Holder {
public:
    explicit Holder(const std::string& name) {
        char path[MAX_PATH];
        const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string folder(path, length);
        folder.resize(folder.find_last_of('\\') + 1);
        std::string command = "\"" + folder + "single_copy_holder.exe\" " + name;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &process_)) {
            CloseHandle(process_.hThread);
            started_ = true;
        }
    }
    ~Holder() { Kill(); }

    bool Started() const { return started_; }
    bool Running() const {
        return started_ && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
    }

    // As a crash would: no chance to release anything.
    void Kill() {
        if (started_) {
            TerminateProcess(process_.hProcess, 3);
            WaitForSingleObject(process_.hProcess, INFINITE);
            CloseHandle(process_.hProcess);
            started_ = false;
        }
    }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

TEST(SingleCopyLockWindows, AnotherProcessHoldsItUntilItIsKilled) {
    const std::string name = TestName("process");
    Holder holder(name);
    ASSERT_TRUE(holder.Started());
    // Opening an existing mutex does not create one, so the holder is never raced.
    const auto end = std::chrono::steady_clock::now() + 20s;
    HANDLE seen = nullptr;
    while (seen == nullptr && holder.Running() && std::chrono::steady_clock::now() < end) {
        seen = OpenMutexA(SYNCHRONIZE, FALSE, name.c_str());
        if (seen == nullptr) {
            std::this_thread::sleep_for(20ms);
        }
    }
    ASSERT_NE(seen, nullptr) << "the other process never took the lock";
    CloseHandle(seen);
    SingleCopyLock lock;
    EXPECT_FALSE(lock.Acquire(name.c_str()));
    holder.Kill();
    EXPECT_TRUE(lock.Acquire(name.c_str()));
}

}  // namespace
