#pragma once
#include <QThread>

#include <thread>
#include <type_traits>
#include <utility>

// A thread that is joined when it goes out of scope, also while an exception
// passes: a second reader or measurer beside the main thread.
class JoiningThread {
public:
    JoiningThread() = default;
    template <class Body, class = std::enable_if_t<!std::is_same_v<std::decay_t<Body>, JoiningThread>>>
    explicit JoiningThread(Body&& body)
        : m_thread(std::forward<Body>(body))
    {
    }
    ~JoiningThread() { join(); }
    JoiningThread(const JoiningThread&) = delete;
    JoiningThread& operator=(const JoiningThread&) = delete;

    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // Whether a second processor is there for this process (its affinity
    // counts) to run one beside the main thread.
    static bool Worthwhile() { return QThread::idealThreadCount() > 1; }

private:
    std::thread m_thread;
};
