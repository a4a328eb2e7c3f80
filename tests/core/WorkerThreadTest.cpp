// CWorkerThread: the started flag follows the thread, and destruction never ends a
// thread from outside (so never while it holds a lock).

#include "core/services/WorkerThread.h"

#include "core/services/WindowsHeaders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <new>

namespace {

// A worker that can be held inside Run, optionally holding a critical section.
class HeldWorker : public CWorkerThread {
public:
    HeldWorker(CRITICAL_SECTION* lock, std::atomic<int>* finished)
        : lock_(lock), finished_(finished)
    {
        inside_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        release_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
    ~HeldWorker() override
    {
        WaitForThread();  // Run uses the events below
        CloseHandle(inside_);
        CloseHandle(release_);
    }

    HANDLE inside() const { return inside_; }
    HANDLE release() const { return release_; }

protected:
    DWORD Run() override
    {
        if (lock_)
            EnterCriticalSection(lock_);
        SetEvent(inside_);
        WaitForSingleObject(release_, INFINITE);
        if (finished_)
            finished_->store(1);
        if (lock_)
            LeaveCriticalSection(lock_);
        CWorkerThread::Run();
        return 42;
    }

private:
    CRITICAL_SECTION* lock_;
    std::atomic<int>* finished_;
    HANDLE inside_;
    HANDLE release_;
};

// Keeps a copy of the thread handle so the exit code can be read after destruction.
HANDLE DuplicateThreadHandle(const CWorkerThread& worker)
{
    HANDLE copy = nullptr;
    DuplicateHandle(GetCurrentProcess(), worker.GetThreadHandle(), GetCurrentProcess(), &copy,
                    0, FALSE, DUPLICATE_SAME_ACCESS);
    return copy;
}

DWORD ExitCodeOf(HANDLE thread)
{
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    return code;
}

TEST(WorkerThreadTest, NeverStartedWorkerIsDestroyedQuietly)
{
    CWorkerThread* worker = new CWorkerThread;
    EXPECT_FALSE(worker->IsStarted());
    EXPECT_EQ(worker->GetThreadHandle(), nullptr);
    EXPECT_EQ(worker->GetThreadId(), 0u);
    delete worker;
}

// Workers also live inside other objects and on the stack: no field may rely on a
// zero-filled allocation.
TEST(WorkerThreadTest, ConstructorSetsEveryFieldOnDirtyMemory)
{
    alignas(CWorkerThread) unsigned char storage[sizeof(CWorkerThread)];
    std::memset(storage, 0xA5, sizeof(storage));
    CWorkerThread* worker = new (storage) CWorkerThread;
    EXPECT_FALSE(worker->IsStarted());
    EXPECT_EQ(worker->GetThreadHandle(), nullptr);
    EXPECT_EQ(worker->GetThreadId(), 0u);
    worker->~CWorkerThread();
}

TEST(WorkerThreadTest, StartedFlagFollowsTheThread)
{
    HeldWorker worker(nullptr, nullptr);
    HANDLE thread = worker.Start(0);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(worker.GetThreadHandle(), thread);
    EXPECT_EQ(worker.GetThreadId(), GetThreadId(thread));
    ASSERT_EQ(WaitForSingleObject(worker.inside(), 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(worker.IsStarted());

    // A worker runs once.
    EXPECT_EQ(worker.Start(0), nullptr);
    EXPECT_EQ(worker.GetThreadHandle(), thread);

    SetEvent(worker.release());
    ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    EXPECT_FALSE(worker.IsStarted());
    EXPECT_EQ(ExitCodeOf(thread), 42u);
}

TEST(WorkerThreadTest, BaseRunEndsAtOnceAndClearsTheFlag)
{
    CWorkerThread worker;
    HANDLE thread = worker.Start(0);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    EXPECT_FALSE(worker.IsStarted());
    EXPECT_EQ(ExitCodeOf(thread), 0u);
}

TEST(WorkerThreadTest, SuspendedStartIsStartedButDoesNotRunYet)
{
    HeldWorker worker(nullptr, nullptr);
    HANDLE thread = worker.Start(CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(worker.IsStarted());
    EXPECT_EQ(WaitForSingleObject(worker.inside(), 100), static_cast<DWORD>(WAIT_TIMEOUT));
    ResumeThread(thread);
    EXPECT_EQ(WaitForSingleObject(worker.inside(), 10000), WAIT_OBJECT_0);
    SetEvent(worker.release());
}

TEST(WorkerThreadTest, DestroyingAnEndedWorkerKeepsItsExitCode)
{
    HeldWorker* worker = new HeldWorker(nullptr, nullptr);
    worker->Start(0);
    HANDLE copy = DuplicateThreadHandle(*worker);
    SetEvent(worker->release());
    ASSERT_EQ(WaitForSingleObject(copy, 10000), WAIT_OBJECT_0);
    delete worker;
    EXPECT_EQ(ExitCodeOf(copy), 42u);  // ended by itself, not terminated
    CloseHandle(copy);
}

struct ReleaseLater {
    HANDLE event;
};

DWORD WINAPI ReleaseAfterAWhile(LPVOID param)
{
    Sleep(200);
    SetEvent(static_cast<ReleaseLater*>(param)->event);
    return 0;
}

// The worker holds a lock when its owner destroys it: the destructor lets it finish its
// locked step instead of killing it there, so the lock is free afterwards.
TEST(WorkerThreadTest, DestroyingARunningWorkerNeverLeavesItsLockHeld)
{
    CRITICAL_SECTION lock;
    InitializeCriticalSection(&lock);
    std::atomic<int> finished(0);
    HeldWorker* worker = new HeldWorker(&lock, &finished);
    worker->Start(0);
    ASSERT_EQ(WaitForSingleObject(worker->inside(), 10000), WAIT_OBJECT_0);
    HANDLE copy = DuplicateThreadHandle(*worker);

    ReleaseLater releaser{worker->release()};
    HANDLE helper = CreateThread(nullptr, 0, ReleaseAfterAWhile, &releaser, 0, nullptr);
    delete worker;  // returns only once Run has left the lock and ended

    EXPECT_EQ(finished.load(), 1);
    EXPECT_EQ(WaitForSingleObject(copy, 0), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(copy), 42u);
    ASSERT_TRUE(TryEnterCriticalSection(&lock));
    LeaveCriticalSection(&lock);

    WaitForSingleObject(helper, 10000);
    CloseHandle(helper);
    CloseHandle(copy);
    DeleteCriticalSection(&lock);
}

// A worker left suspended would never end by itself; destroying it must not hang.
TEST(WorkerThreadTest, DestroyingASuspendedWorkerLetsItEnd)
{
    std::atomic<int> finished(0);
    HeldWorker* worker = new HeldWorker(nullptr, &finished);
    worker->Start(CREATE_SUSPENDED);
    HANDLE copy = DuplicateThreadHandle(*worker);
    SetEvent(worker->release());
    delete worker;
    EXPECT_EQ(WaitForSingleObject(copy, 0), WAIT_OBJECT_0);
    EXPECT_EQ(finished.load(), 1);
    CloseHandle(copy);
}

}  // namespace
