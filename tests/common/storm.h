#pragma once

// A seeded storm of random input: a table of step kinds, each with a weight and what it does,
// drawn one after another from one seed, with checks after every step. A failure names the
// seed, the step and the steps that led to it, so that the same run can be replayed:
//
//   TABLI_STORM_SEED=N    runs only that seed (in place of the test's own set)
//   TABLI_STORM_STEPS=K   runs K steps of each seed
//   TABLI_STORM_TRACE=1   prints every step as it is taken
//
// A part's steps may add their own settings (the grid's TABLI_STORM_SHOTS keeps the pictures of
// a failing screen check).
//
// The storm knows nothing of what it drives: the grid's steps are in tests/widgets/gridstorm.h,
// and other parts of the program add their own step kinds to the same storm.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <stdexcept>

namespace storm {

// The random source of one storm. Every draw goes through it, so one seed gives one run.
class Random
{
public:
    explicit Random(std::uint32_t seed) : m_engine(seed) { }

    // A whole number from 0 to n - 1.
    int below(int n)
    {
        if (n <= 0)
            throw std::invalid_argument("storm: nothing to choose from");
        return int(m_engine() % std::uint32_t(n));
    }
    // A whole number from low to high, both included.
    int between(int low, int high) { return low + below(high - low + 1); }
    // True in `percent` of the draws.
    bool chance(int percent) { return below(100) < percent; }
    template<typename T>
    const T &pick(const QList<T> &items)
    {
        return items.at(below(int(items.size())));
    }

private:
    std::mt19937 m_engine;
};

// Thrown by a step or a check that finds the program in a wrong state.
struct Failure
{
    QString what;
};

class Storm
{
public:
    // A step does something random and says what it did, in words that make it replayable by
    // hand. A check says what is wrong, or nothing.
    using Step = std::function<QString(Random &)>;
    using Check = std::function<QString()>;

    explicit Storm(std::uint32_t seed) : m_seed(seed), m_random(seed) { }

    // A kind of step, drawn with a chance in proportion to its weight. A step that finds
    // nothing to do (a scroll bar that is hidden) returns an empty text and another is drawn.
    void addStep(const QString &name, int weight, Step step) { m_steps.append({name, weight, std::move(step)}); }
    // A check runs after every step, or with `every` after every so many steps (a costly one).
    void addCheck(const QString &name, Check check, int every = 1)
    {
        m_checks.append({name, std::move(check), std::max(1, every)});
    }

    // Runs the checks due at this step; a step may call it in its middle too (a drag while the
    // button is held).
    void verify(const QString &when)
    {
        for (const NamedCheck &check : m_checks) {
            if (m_step % check.every != 0)
                continue;
            const QString wrong = check.check();
            if (!wrong.isEmpty())
                throw Failure {QStringLiteral("%1 %2: %3").arg(check.name, when, wrong)};
        }
    }

    // Empty after `steps` steps with every check passing; otherwise the report of the failure.
    QString run(int steps)
    {
        try {
            verify(QStringLiteral("at the start"));
            while (m_step < steps)
                takeStep();
        } catch (const Failure &failure) {
            return report(failure.what);
        } catch (const std::exception &error) {
            return report(QStringLiteral("exception: %1").arg(QString::fromLocal8Bit(error.what())));
        }
        return QString();
    }

    // Draws one step, takes it and runs the checks after it; throws Failure. A storm driven
    // from the event loop calls it once a turn. A step that opens a window with a loop of its
    // own (a modal dialog) returns only when that window closes: the steps meanwhile are
    // taken from inside that loop, and this step's checks run after them.
    void takeStep()
    {
        const int number = ++m_step;
        int total = 0;
        for (const NamedStep &step : m_steps)
            total += step.weight;
        QString done;
        for (int attempt = 0; done.isEmpty() && attempt < 100; ++attempt) {
            int ticket = m_random.below(total);
            const NamedStep *chosen = nullptr;
            for (const NamedStep &step : m_steps) {
                if (ticket < step.weight) {
                    chosen = &step;
                    break;
                }
                ticket -= step.weight;
            }
            done = chosen->step(m_random);
            if (!done.isEmpty())
                done = chosen->name + QStringLiteral(": ") + done;
        }
        if (done.isEmpty())
            throw Failure {QStringLiteral("no step could be taken")};
        remember(number, done);
        if (m_trace)
            std::fprintf(stderr, "storm %u step %d: %s\n", m_seed, number, qPrintable(done));
        verify(number == m_step ? QStringLiteral("after the step") : QStringLiteral("after step %1").arg(number));
    }

    // What a failure found at the current step reports: the seed, the step, the steps before
    // and how to replay it.
    QString report(const QString &what) const
    {
        return QStringLiteral("storm seed %1, step %2: %3\nthe steps before:\n  %4\nreplay: TABLI_STORM_SEED=%1 "
                              "TABLI_STORM_STEPS=%2 TABLI_STORM_TRACE=1")
            .arg(m_seed)
            .arg(m_step)
            .arg(what, m_recent.join(QStringLiteral("\n  ")));
    }

    std::uint32_t seed() const { return m_seed; }
    int step() const { return m_step; }

private:
    struct NamedStep
    {
        QString name;
        int weight;
        Step step;
    };
    struct NamedCheck
    {
        QString name;
        Check check;
        int every;
    };

    void remember(int number, const QString &done)
    {
        m_recent.append(QStringLiteral("%1. %2").arg(number).arg(done));
        if (m_recent.size() > recentKept)
            m_recent.removeFirst();
    }

    static constexpr qsizetype recentKept = 15;
    std::uint32_t m_seed;
    Random m_random;
    QList<NamedStep> m_steps;
    QList<NamedCheck> m_checks;
    QStringList m_recent;
    int m_step = 0;
    bool m_trace = qEnvironmentVariableIntValue("TABLI_STORM_TRACE") != 0;
};

// The seeds to run: the one TABLI_STORM_SEED names, or else the given set.
inline QList<std::uint32_t> seeds(const QList<std::uint32_t> &fixed)
{
    bool ok = false;
    const std::uint32_t chosen = qEnvironmentVariable("TABLI_STORM_SEED").toUInt(&ok);
    return ok ? QList<std::uint32_t> {chosen} : fixed;
}

// The steps of each seed: TABLI_STORM_STEPS, or else the given number.
inline int steps(int fixed)
{
    bool ok = false;
    const int chosen = qEnvironmentVariable("TABLI_STORM_STEPS").toInt(&ok);
    return ok && chosen > 0 ? chosen : fixed;
}

} // namespace storm
