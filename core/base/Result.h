#pragma once
#include <QString>
#include <utility>

// The outcome of a core operation that can fail. A failed result holds the
// German message for the user: a sentence saying what failed, and where the
// database or the system gave a reason, that text after it. Windows show it
// with ShowError; core never shows anything itself.
class Result {
public:
    static Result Ok() { return Result(); }
    static Result Fail(QString message)
    {
        Result r;
        r.m_ok = false;
        r.m_message = std::move(message);
        return r;
    }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const QString& message() const { return m_message; }

private:
    Result() = default;
    bool m_ok = true;
    QString m_message;
};

// "What failed." followed by the engine's or system's own text on a line of
// its own, or the sentence alone when there is no such text.
QString WithReason(const QString& what, const QString& reason);
