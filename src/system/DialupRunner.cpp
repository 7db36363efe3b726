#include "system/DialupRunner.h"

namespace tolvar {

DialupRunner::DialupRunner(QObject* parent) : QObject(parent), phonebook_(this), tool_(this) {}

void DialupRunner::Dial(const std::string& entry, Done done) {
    const unsigned dial = ++dial_;
    phonebook_.Read([this, dial, entry, done = std::move(done)](const Phonebook& phonebook,
                                                                const DialTools& tools) {
        if (dial != dial_) {
            return;
        }
        const DialPlan plan = PlanDial(entry, phonebook, tools);
        if (plan.argv.empty()) {
            done(plan.refusal);
            return;
        }
        const int seconds = (timeoutMs_ + 999) / 1000;
        tool_.Run(plan.argv, timeoutMs_, [seconds, done](const ToolOutcome& run) {
            DialResult result;
            result.started = run.started;
            result.startError = run.startError;
            result.timedOut = run.timedOut;
            result.crashed = run.crashed;
            result.exitCode = run.exitCode;
            result.errorText = run.errorOutput.empty() ? run.output : run.errorOutput;
            result.timeoutSeconds = seconds;
            done(DialFailureMessage(result));
        });
    });
}

}  // namespace tolvar
